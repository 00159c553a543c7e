// smitools: expansion of array assignments, symbolic indexes and constant folding in the
// statements of guarded-command code blocks.
#include <cstdlib>
#include <string>

#include "smi_expr_expand.h"
#include "smi_expr_simplify.h"
#include "smitools.h"
#include "smitools_internal.h"

using namespace smitools_detail;

namespace {

// Applies the expansions to guarded-command blocks, whose statements hold their conditions and
// assignments as text. One routine, walk, serves three passes: it parses each text, lets the
// expression tools rewrite it, and stores the new text or puts new statements in place of the old
// one. Nested blocks are handled by recursion, statements of one block by a loop. The passes are
// meant to run in the order range, index, compute, since each can leave work for the next.
inline int block_type(const SmiExpr* e) { return smi_expr_type_get(e); }

// The shared notation for an assignment: target x and value 3 give "@[x,3]".
std::string assignment_text(const SmiExpr* target, const SmiExpr* value) {
  return format("@[%s,%s]", text(target).c_str(), text(value).c_str());
}

// Inserts the statement behind `after` and returns it.
smilib_statement* insert_after(smilib_statement* after, smilib_statement* s) {
  // Returning the new statement lets callers chain inserts, so elements end up in ascending order.
  smilib_statement_insert(after, 2, s);
  return s;
}

// A dcase whose branch `check` runs a skip and then the assignment.
smilib_statement* guarded_assignment(const std::string& check, const std::string& assignment) {
  // The skip gives the block a first statement to which the assignment can be appended.
  smilib_statement* block = smilib_skip_gen();
  smilib_codeblock_statement_append(block, 2, smilib_assignment_gen(assignment.c_str()));
  smilib_statement* d = smilib_dcase_gen();
  smilib_dcase_guarded_expression_insert(d, smilib_guarded_expression_gen(check.c_str(), block));
  return d;
}

}  // namespace

// =============================================================================================
// Assignments

smilib_statement* smi_assignment_from_texts(const char* target, const char* value) {
  // A null text is taken as empty, so std::string and the formatter do not see a null pointer.
  std::string t = format("@[%s,%s]", target ? target : "", value ? value : "");
  return smilib_assignment_gen(t.c_str());
}

// Takes over target and value, which must come from malloc, and frees them once the statement is
// built. The result is the statement that now follows s.
smilib_statement* smi_codeblock_assignment_insert(smilib_statement* s, char* target, char* value) {
  smilib_statement_insert(s, 2, smi_assignment_from_texts(target, value));
  free(target);
  free(value);
  return smilib_statement_next_get(s);
}

// Writes one statement per element behind the original and then deletes the original. When the
// target has no elements, only the array conditions inside a boolean value are expanded, and the
// statement keeps its place with a new text. Returning 0 means the block is untouched.
int smi_expr_expand_range_assign(const SmiExpr* assign, smilib_statement** place, symlib_symtab* symtab) {
  if (!assign || !place || !*place) smitools_error_arguments("(%s)", "smi_expr_expand_range_assign");
  const SmiExpr* target = assign->left;
  const SmiExpr* value = assign->right;
  symlib_object *ot, *ov;
  const SmiExpr *rt, *rv;
  int lot, hit, ct, lov, hiv, cv;
  SmiExpr** tl = smi_expr_expand_to_elements(target, &ot, &rt, &lot, &hit, &ct);
  if (!tl) {
    // A scalar target with a value that is not boolean has nothing for this pass; symbolic indexes
    // in it are left to the index pass.
    if (!value || !smi_expr_is_boolean(value)) return 0;
    SmiExpr* v = smi_expr_copy(value);
    bool changed = false;
    // Repeats because each index step removes only one symbolic index and an expanded comparison
    // may contain new ones.
    for (;;) {
      bool pass = false;
      if (SmiExpr* r = smi_expr_expand_index_condition(v, symtab)) {
        smi_expr_free(v);
        v = r;
        pass = true;
      }
      if (smi_expr_expand_range_conds(&v, symtab)) pass = true;
      if (!pass) break;
      changed = true;
    }
    if (changed) smilib_assignment_text_set(*place, assignment_text(target, v).c_str());
    smi_expr_free(v);
    return changed ? 1 : 0;
  }
  SmiExpr** vl = smi_expr_expand_to_elements(value, &ov, &rv, &lov, &hiv, &cv);
  // The original statement serves as anchor until all elements are inserted, so it must not be
  // deleted earlier.
  smilib_statement* last = *place;
  if (vl) {
    if (rt && rv) {
      // Slices are paired by offset. For a[0..1] assigned b[2..3], offset 1 checks "0+1 <= 1 and
      // 2+1 <= 3", while offset 2 fails with "0+2 <= 1" and gets no statement.
      for (int k = 0; k <= hit - lot && k < ct && k < cv; ++k) {
        std::string check = slice_check(rt, k) + " and " + slice_check(rv, k);
        if (check_is_false(check)) continue;
        last = insert_after(last, guarded_assignment(check, assignment_text(tl[k], vl[k])));
      }
    } else {
      for (int k = 0; k < ct && k < cv; ++k)
        last = insert_after(last, smilib_assignment_gen(assignment_text(tl[k], vl[k]).c_str()));
    }
  } else if (!scalar_operand(value)) {
    smitools_warning("smi_expr_expand_range_assign: unexpected expression on right hand side of "
                     "assignment\n%s\n  Try to continue.\n",
                     text(assign).c_str());
    free_list(tl);
    // Reports no change, so the walk moves on past this statement instead of meeting it again.
    return 0;
  } else if (!rt) {
    for (int k = 0; k < ct; ++k)
      last = insert_after(last, smilib_assignment_gen(assignment_text(tl[k], value).c_str()));
  } else {
    // A slice assigned a scalar: every array index k in the slice gets the value.
    SmiExpr* base = smi_expr_var_range_strip(target);
    for (int k = lot; k <= hit; ++k) {
      std::string check = index_in_slice(rt, k);
      if (check_is_false(check)) continue;
      SmiExpr* el = smi_expr_var_index_append(base, k);
      std::string a = assignment_text(el, value);
      smi_expr_free(el);
      // A guard is written only if the check is undecided. For a[1..2] with bounds 0..3, indexes 0
      // and 3 are dropped and 1 and 2 become plain assignments; with a symbolic end such as 1..e,
      // index 2 gets a dcase.
      last = insert_after(last, check_is_true(check) ? smilib_assignment_gen(a.c_str()) : guarded_assignment(check, a));
    }
    smi_expr_free(base);
  }
  // The new statements were made from texts, so the element trees are no longer needed.
  free_list(tl);
  free_list(vl);
  *place = smilib_statement_delete(*place);
  return 1;
}

// Makes a dcase with one branch per value of the first symbolic index. For a[i] assigned a[i]+1
// with bounds 0..1, the branches are i = 0 with a[0] assigned a[0]+1, and i = 1 with a[1] assigned
// a[1]+1. A different index, as in b[j], stays in the branches and is expanded when the walk
// enters the new dcase.
int smi_expr_expand_index_assign(const SmiExpr* assign, smilib_statement** place) {
  if (!assign || !place || !*place) smitools_error_arguments("(%s)", "smi_expr_expand_index_assign");
  SmiExpr* work = smi_expr_copy(assign);
  SmiExpr** inst = nullptr;
  int lo = 0, hi = -1;
  SmiExpr* idx = nullptr;
  if (!smi_expr_expand_index_to_list(work, &inst, &lo, &hi, &idx, nullptr)) {
    smi_expr_free(work);
    return 0;
  }
  SmiExpr* pattern = smi_expr_copy(idx->right);
  std::string idx_text = text(pattern);
  smilib_statement* d = smilib_dcase_gen();
  SmiExpr* k_node = smi_expr_new_integer(0);
  for (int j = 0; inst[j]; ++j) {
    int k = lo + j;
    smi_expr_val_set(k_node, k);
    // Replaces the remaining occurrences of the index expression, which the branch condition fixes
    // to k, so they need no further case split.
    smi_expr_subexpr_subst(&inst[j], pattern, k_node);
    smilib_statement* block = smilib_skip_gen();
    smilib_codeblock_statement_append(block, 2, smilib_assignment_gen(text(inst[j]).c_str()));
    std::string cond = format("%s = %d", idx_text.c_str(), k);
    smilib_dcase_guarded_expression_insert(d, smilib_guarded_expression_gen(cond.c_str(), block));
  }
  // Unlike in smi_expr_expand_index_condition, the instances were used only as text and are freed
  // with the array.
  free_list(inst);
  smi_expr_free(k_node);
  smi_expr_free(pattern);
  smi_expr_free(work);
  // The dcase is inserted before the deletion, so that the original still marks the spot.
  smilib_statement_insert(*place, 2, d);
  *place = smilib_statement_delete(*place);
  return 1;
}

// =============================================================================================
// Code-block walks

namespace {

// Selects what walk does with each text: expand array comparisons and assignments, split symbolic
// indexes, or fold constants.
enum class Walk { kRange, kIndex, kCompute };

const char* walk_name(Walk w) {
  switch (w) {
    case Walk::kRange: return "smi_codeblock_smi_expr_expand";
    case Walk::kIndex: return "smi_codeblock_smi_expr_index_expand";
    default: return "smi_codeblock_compute_expressions";
  }
}

// Expands or folds one condition text; the new text when it changed, else empty.
bool condition_changed(const char* condition, Walk w, symlib_symtab* symtab, std::string* out) {
  SmiExpr* c = parse(condition, w == Walk::kCompute ? 3 : 1, symtab);
  // A condition that does not parse is left as it is.
  if (!c) return false;
  bool changed = false;
  switch (w) {
    case Walk::kRange:
      while (smi_expr_expand_range_conds(&c, symtab)) changed = true;
      break;
    case Walk::kIndex:
      // Each call splits one index, so the loop runs until no symbolic index is left in the
      // condition.
      while (SmiExpr* r = smi_expr_expand_index_condition(c, symtab)) {
        smi_expr_free(c);
        c = r;
        changed = true;
      }
      break;
    case Walk::kCompute:
      changed = smi_expr_compute(&c) > 0;
      break;
  }
  // The output is written only on a change; callers must look at the return value before using it.
  if (changed) *out = text(c);
  smi_expr_free(c);
  return changed;
}

// Goes through the chain of statements and calls itself for the blocks inside cases, loops and
// parallel components. A null block is accepted and gives 0.
int walk(smilib_statement* block, Walk w, symlib_symtab* symtab) {
  int result = 0;
  smilib_statement* s = block;
  while (s) {
    switch (smilib_statement_type_get(s)) {
      case SMILIB_ASSIGNMENT: {
        char* t = smilib_assignment_text_get(s);
        SmiExpr* a = parse(t, w == Walk::kCompute ? 3 : 1, symtab);
        free(t);
        // An assignment text that cannot be parsed stays unchanged, and the walk goes on with the
        // next statement.
        if (!a) {
          s = smilib_statement_next_get(s);
          break;
        }
        int changed = 0;
        // A separate pointer, since an expansion deletes s and moves place to what stands there
        // afterwards.
        smilib_statement* place = s;
        if (w == Walk::kRange) {
          changed = smi_expr_expand_range_assign(a, &place, symtab);
        } else if (w == Walk::kIndex) {
          changed = smi_expr_expand_index_assign(a, &place);
        } else if (smi_expr_compute(&a) > 0) {
          // Folding changes only the text, so the same statement stays in the chain and one visit
          // is enough.
          smilib_assignment_text_set(s, text(a).c_str());
          changed = 1;
        }
        smi_expr_free(a);
        if (changed) result = 1;
        // After an expansion go on with what now stands in the statement's place: the first
        // statement inserted for it, or the statement itself when only its text changed (it then
        // has nothing left to expand).
        s = changed && w != Walk::kCompute ? place : smilib_statement_next_get(s);
        break;
      }
      case SMILIB_DCASE:
      case SMILIB_NDCASE:
        for (smilib_statement* g = smilib_guarded_expression_first_get(s); g;
             g = smilib_guarded_expression_next_get(g)) {
          char* c = smilib_guarded_expression_condition_get(g);
          std::string n;
          // The condition is rewritten before the branch's block is walked; the two do not affect
          // each other.
          if (condition_changed(c, w, symtab, &n)) {
            smilib_guarded_expression_condition_set(g, n.c_str());
            if (w != Walk::kRange) result = 1;
          }
          free(c);
          walk(smilib_guarded_expression_codeblock_get(g), w, symtab);
        }
        s = smilib_statement_next_get(s);
        break;
      case SMILIB_WHILE: {
        char* c = smilib_while_condition_get(s);
        std::string n;
        if (condition_changed(c, w, symtab, &n)) {
          smilib_while_condition_set(s, n.c_str());
          if (w != Walk::kRange) result = 1;
        }
        free(c);
        walk(smilib_while_codeblock_get(s), w, symtab);
        s = smilib_statement_next_get(s);
        break;
      }
      case SMILIB_PAR:
        for (smilib_statement* c = smilib_par_component_first_get(s); c; c = smilib_par_component_next_get(c))
          walk(smilib_par_component_codeblock_get(c), w, symtab);
        s = smilib_statement_next_get(s);
        break;
      case SMILIB_BREAK:
      case SMILIB_SKIP:
        s = smilib_statement_next_get(s);
        break;
      default:
        fflush(stdout);
        fprintf(stderr, "%s: unknown smilib_statement_type.\n", walk_name(w));
        fflush(stderr);
        // An unknown type ends the process, as the loop would have no rule for moving past it.
        exit(42);
    }
  }
  return result;
}

smilib_statement* program_block(smilib_statement* program, const char* name) {
  // The name of the calling function goes into the message, and a null program ends the process
  // there.
  if (!program) smitools_error_arguments("(%s)", name);
  return smilib_program_codeblock_get(program);
}

}  // namespace

int smi_codeblock_smi_expr_expand(smilib_statement* block, symlib_symtab* symtab) {
  return walk(block, Walk::kRange, symtab);
}

int smi_codeblock_smi_expr_index_expand(smilib_statement* block, symlib_symtab* symtab) {
  return walk(block, Walk::kIndex, symtab);
}

int smi_codeblock_compute_expressions(smilib_statement* block, symlib_symtab* symtab) {
  return walk(block, Walk::kCompute, symtab);
}

int smi_program_smi_expr_expand(smilib_statement* program, symlib_symtab* symtab) {
  return smi_codeblock_smi_expr_expand(program_block(program, "smi_program_smi_expr_expand"), symtab);
}

int smi_program_index_expand(smilib_statement* program, symlib_symtab* symtab) {
  return smi_codeblock_smi_expr_index_expand(program_block(program, "smi_program_index_expand"), symtab);
}

int smi_program_compute_expressions(smilib_statement* program, symlib_symtab* symtab) {
  return smi_codeblock_compute_expressions(program_block(program, "smi_program_compute_expressions"), symtab);
}

// The order matters: the range pass can produce elements such as a[s+1], whose symbolic index the
// index pass then splits into cases, and folding comes last to reduce the constant arithmetic that
// both leave behind.
smilib_statement* smi_codeblock_expand_all(smilib_statement* block, symlib_symtab* symtab) {
  smi_codeblock_smi_expr_expand(block, symtab);
  smi_codeblock_smi_expr_index_expand(block, symtab);
  smi_codeblock_compute_expressions(block, symtab);
  return block;
}

// Runs the same sequence on the program's block and cleans up only after all passes are done. Go
// on with the returned pointer, which is whatever the clean-up hands back.
smilib_statement* smi_program_expand_all(smilib_statement* program, symlib_symtab* symtab) {
  smilib_statement* block = program_block(program, "smi_program_expand_all");
  smi_codeblock_smi_expr_expand(block, symtab);
  smi_codeblock_smi_expr_index_expand(block, symtab);
  smi_codeblock_compute_expressions(block, symtab);
  return smilib_program_clean_up(program);
}
