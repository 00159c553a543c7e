// Guarded-command statements and programs: records, links and the head-keeping structure
// operations. See smilib.h for the record shapes and invariants.
#include "smilib.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Builds, queries, edits, cleans up and releases trees of guarded-command statements, with one
// record type serving statements, branches and whole programs. A type code selects the payload,
// below which nested blocks hang as doubly linked chains. Callers hold a block by its head record,
// so edits at the front move contents between records instead of replacing the head. Public
// functions mostly validate their arguments first and end the process on a bad one; internal
// helpers then relink, count or free recursively. A message switch and a release function for
// additional data are shared by the whole process.
struct smilib_statement {
  // The range checks rely on the numeric order of the codes: 1 to 7 are statements (1 assignment,
  // 4 and 5 the two cases, 6 while, 7 par), 8 is a guarded expression, 9 a par component and 10 a
  // program.
  int type;
  // Owned by the record. It is a heap string for assignment, break and skip, a CondBlock for while
  // and guarded expressions, a Program for programs, the first branch for the cases and par, and
  // the head of the block for a par component.
  void* payload;
  smilib_statement* next;
  // Null marks the head of a chain. check_head and the generators use this to tell a whole block
  // from a statement inside one.
  smilib_statement* previous;
  smilib_additional_data additional;
};

namespace {

// Payload of while statements (condition, body) and guarded expressions (condition, block).
struct CondBlock {
  char* condition;
  // The generators refuse a null block and emptying a block leaves a skip in it, so the code
  // follows this pointer without a null test.
  smilib_statement* block;
};

// Payload of a program.
struct Program {
  char* name;
  int* cell;
  smilib_statement* block;
};

bool g_messages = true;
// Starts as free, so additional data has to come from malloc unless another function is set. Null
// means that nothing is released and a warning is printed instead.
smilib_free_function g_release = free;

// Callers use the result without a null test, because smilib_error_memory exits.
void* xmalloc(size_t n) {
  void* p = malloc(n);
  if (!p) smilib_error_memory("[Malloc] not enough memory");
  return p;
}

char* xstrdup(const char* s) {
  char* p = strdup(s);
  if (!p) smilib_error_memory("[Strdup] not enough memory");
  return p;
}

// Does not return, since smilib_error_arguments exits. Checks and switch branches can therefore
// end here without a result of their own.
[[noreturn]] void arg_error(const char* name) {
  char buf[160];
  snprintf(buf, sizeof buf, "(%s)", name);
  smilib_error_arguments(buf);
}

// The doubled percent sign survives the first formatting: for the name "f" the buffer holds "(f;
// %d)", which smilib_error_unknown_statement then uses as a format to print the type.
[[noreturn]] void unknown(const char* name, int type) {
  char buf[160];
  snprintf(buf, sizeof buf, "(%s; %%d)", name);
  smilib_error_unknown_statement(buf, type);
}

bool known(int t) { return t >= 1 && t <= 10; }
bool is_stmt(int t) { return t >= 1 && t <= 7; }

// A record of one of the types [lo, hi]; a dispatching operation reports types outside 1..10 as
// unknown statements.
void check(const smilib_statement* s, int lo, int hi, const char* name, bool dispatch = false) {
  // The order decides which error is reported. With dispatch set, type 12 is an unknown statement,
  // while type 8 passed where 1 to 7 is wanted is a malformed argument. Without dispatch both are
  // malformed arguments.
  if (!s) arg_error(name);
  if (dispatch && !known(s->type)) unknown(name, s->type);
  if (s->type < lo || s->type > hi) arg_error(name);
}

// A block must start at its head: a statement with a predecessor is refused, because the
// operations on blocks would otherwise miss what stands before it.
void check_head(const smilib_statement* b, const char* name) {
  check(b, 1, 7, name, true);
  if (b->previous) arg_error(name);
}

// Takes over the payload. malloc leaves the memory unset, so each field has to be written here.
// The null links make the new record a chain of its own, which the generators and check_head need.
smilib_statement* new_record(int type, void* payload) {
  auto* s = static_cast<smilib_statement*>(xmalloc(sizeof(smilib_statement)));
  s->type = type;
  s->payload = payload;
  s->next = nullptr;
  s->previous = nullptr;
  s->additional = nullptr;
  return s;
}

CondBlock* cond_block(const smilib_statement* s) { return static_cast<CondBlock*>(s->payload); }
Program* program(const smilib_statement* s) { return static_cast<Program*>(s->payload); }

// Linear in the length of the chain. The argument must not be null, and starting from a middle
// record reaches the same end.
smilib_statement* last_of(smilib_statement* s) {
  while (s->next) s = s->next;
  return s;
}

// Works on a private copy and replaces character by character, so the length stays the same:
// "a/b.c" becomes "aXbYc".
char* program_name(const char* name) {
  char* n = xstrdup(name);
  for (char* p = n; *p; ++p) {
    if (*p == '/') *p = 'X';
    else if (*p == '.') *p = 'Y';
  }
  return n;
}

// Without a release function the word stays attached, unlike in release_additional_on_free, so a
// record that lives on can still hand it out.
void release_additional(smilib_statement* s, const char* warning) {
  if (!s->additional) return;
  if (g_release) {
    g_release(s->additional);
    s->additional = nullptr;
  } else {
    smilib_warning("%s", warning);
  }
}

// Used while records are released: a word without release function is warned about and dropped.
void release_additional_on_free(smilib_statement* s) {
  if (!s->additional) return;
  if (g_release) {
    g_release(s->additional);
  } else {
    smilib_warning("(smilib_STATEMENT_free; internal)\nno free-function for additional-data given "
                   "but additional data found\nadditional data not freed, probably memory leaked!\n");
  }
  s->additional = nullptr;
}

// Declared early because release is mutually recursive: a chain frees its records, a record frees
// its payload, and a payload may hold further chains.
void free_chain(smilib_statement* s);

// Releases what hangs below the record (its payload), not the record and not its additional data.
void free_payload(smilib_statement* s) {
  switch (s->type) {
    case SMILIB_ASSIGNMENT:
    case SMILIB_BREAK:
    case SMILIB_SKIP:
      free(s->payload);
      break;
    case SMILIB_DCASE:
    case SMILIB_NDCASE:
    case SMILIB_PAR:
      free_chain(static_cast<smilib_statement*>(s->payload));
      break;
    case SMILIB_WHILE:
    case SMILIB_GUARDED_EXPRESSION: {
      CondBlock* cb = cond_block(s);
      // The condition and the block are reached through cb, so the holder itself has to go last.
      free(cb->condition);
      free_chain(cb->block);
      free(cb);
      break;
    }
    case SMILIB_PAR_COMPONENT:
      free_chain(static_cast<smilib_statement*>(s->payload));
      break;
    case SMILIB_PROGRAM: {
      Program* p = program(s);
      free(p->name);
      free(p->cell);
      free_chain(p->block);
      free(p);
      break;
    }
    default:
      unknown("smilib_statement_free", s->type);
  }
  // Some callers keep the record and refill it, as smilib_statement_delete does, so it must not go
  // on pointing to freed memory.
  s->payload = nullptr;
}

// Neighbours are not relinked here; whoever frees a single record has to take care of the chain
// around it.
void free_record(smilib_statement* s) {
  release_additional_on_free(s);
  free_payload(s);
  free(s);
}

void free_chain(smilib_statement* s) {
  while (s) {
    // The link is read before its record is freed. Siblings are handled by this loop and nested
    // blocks by recursion, so stack use grows with nesting depth, not with block length.
    smilib_statement* n = s->next;
    free_record(s);
    s = n;
  }
}

// Moves the contents of the record behind `s` into `s` and releases that record's shell.
void absorb_next(smilib_statement* s) {
  // Needs a successor, and the payload of s must be released beforehand because it is overwritten
  // here. The address and previous link of s stay, so a head remains a head, while pointers to the
  // absorbed record become invalid.
  smilib_statement* n = s->next;
  s->type = n->type;
  s->payload = n->payload;
  s->additional = n->additional;
  s->next = n->next;
  if (s->next) s->next->previous = s;
  // Only the shell is freed, since the payload and the additional data now belong to s.
  free(n);
}

// Exchanges type, payload and additional data but leaves both records' links alone. This lets a
// head record take on another statement while its address, which callers hold, stays the same.
void swap_contents(smilib_statement* a, smilib_statement* b) {
  int t = a->type;
  void* p = a->payload;
  smilib_additional_data d = a->additional;
  a->type = b->type;
  a->payload = b->payload;
  a->additional = b->additional;
  b->type = t;
  b->payload = p;
  b->additional = d;
}

// The old payload must already be released. The result matches what smilib_skip_gen makes, except
// that the links and the additional data are left as they are.
smilib_statement* skip_payload_into(smilib_statement* s) {
  s->type = SMILIB_SKIP;
  s->payload = xstrdup("SKIP");
  return s;
}

// Puts the whole chain headed by block behind s (position 2) or before it (position 1). For both
// positions the result is the record that followed s before the call, or null if there was none.
smilib_statement* chain_insert(smilib_statement* s, int position, smilib_statement* block,
                               const char* name) {
  smilib_statement* former_next = s->next;
  smilib_statement* bl = last_of(block);
  if (position == 2) {
    // The far end is joined first, because the old successor is read from s->next, which is
    // overwritten below.
    bl->next = s->next;
    if (s->next) s->next->previous = bl;
    s->next = block;
    block->previous = s;
  } else if (position == 1) {
    if (s->previous) {
      smilib_statement* p = s->previous;
      p->next = block;
      block->previous = p;
      bl->next = s;
      s->previous = bl;
    } else {
      // Keep the head record: it takes the first inserted statement, and the inserted block's
      // first record takes the old head's statement behind the inserted ones.
      smilib_statement* b2 = block->next;
      // Take s holding A with successor B, and a block X, Y. After the swap s holds X and the
      // block's record holds A; the links below then give X, Y, A, B. The caller's block pointer
      // now refers to A.
      swap_contents(s, block);
      if (b2) {
        s->next = b2;
        b2->previous = s;
        bl->next = block;
        block->previous = bl;
      } else {
        // With a single inserted statement bl and block are the same record, so the links of the
        // other branch would tie it to itself.
        s->next = block;
        block->previous = s;
      }
      // Uses the saved successor, because s->next has been changed by now.
      block->next = former_next;
      if (former_next) former_next->previous = block;
    }
  } else {
    arg_error(name);
  }
  return former_next;
}

int count_recursive(const smilib_statement* s);

// Counts the statement itself plus those in its nested blocks. Guarded expressions and par
// components add nothing of their own: a fresh case from smilib_dcase_gen gives 2, one for the
// case and one for the skip in its branch.
int count_one(const smilib_statement* s) {
  switch (s->type) {
    case SMILIB_ASSIGNMENT:
    case SMILIB_BREAK:
    case SMILIB_SKIP:
      return 1;
    case SMILIB_DCASE:
    case SMILIB_NDCASE: {
      int n = 1;
      for (auto* g = static_cast<const smilib_statement*>(s->payload); g; g = g->next)
        n += count_recursive(cond_block(g)->block);
      return n;
    }
    case SMILIB_WHILE:
      return 1 + count_recursive(cond_block(s)->block);
    case SMILIB_PAR: {
      int n = 1;
      for (auto* c = static_cast<const smilib_statement*>(s->payload); c; c = c->next)
        n += count_recursive(static_cast<const smilib_statement*>(c->payload));
      return n;
    }
    default:
      // Types 8 to 10 are valid records in the wrong place and count as malformed arguments;
      // anything beyond is an unknown statement.
      if (!known(s->type)) unknown("smilib_statement_count_get_recursive", s->type);
      arg_error("smilib_statement_count_get_recursive");
  }
}

int count_recursive(const smilib_statement* s) {
  int n = 0;
  for (; s; s = s->next) n += count_one(s);
  return n;
}

// Deletion of a guarded expression (guarded) or a par component. An only branch stays: a guarded
// expression with condition "0", a par component with its emptied block.
smilib_statement* branch_delete(smilib_statement* b, bool guarded, const char* warning) {
  release_additional(b, warning);
  smilib_statement** block_place =
      guarded ? &cond_block(b)->block : reinterpret_cast<smilib_statement**>(&b->payload);
  // Reduces the block to a single skip in its existing head record, so the owner's pointer needs
  // no update. If this turns out to be the only branch, that skip is its final content.
  smilib_empty_codeblock(*block_place);
  if (b->previous) {
    smilib_statement* n = b->next;
    b->previous->next = n;
    if (n) n->previous = b->previous;
    free_payload(b);
    free(b);
    // Null if the deleted branch was the last one, which ends a caller's loop over the branches.
    return n;
  }
  if (b->next) {
    // The first branch has to keep its record because the owner's payload points to it. It
    // therefore takes over the next branch, and the returned pointer is the same record with new
    // contents.
    free_payload(b);
    absorb_next(b);
    return b;
  }
  if (guarded) {
    // Condition "0" with a skip block is the state that smilib_dcase_gen starts from, so the owner
    // never loses its last branch.
    free(cond_block(b)->condition);
    cond_block(b)->condition = xstrdup("0");
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Messages and errors

void smilib_messages_on(void) { g_messages = true; }
void smilib_messages_off(void) { g_messages = false; }
int smilib_messages_get(void) { return g_messages ? 1 : 0; }

// The message switch affects the output only; the process ends in either case.
void smilib_error_arguments(const char* text) {
  if (g_messages) {
    fprintf(stderr, "\nsmilib ERROR (argument(s) malformed) : %s\n\nExiting!\n\n", text);
    fflush(stderr);
  }
  // POSIX systems pass on the low eight bits of the status, so -4 is seen as 252, and the -5 and
  // -6 of the next two functions as 251 and 250.
  exit(-4);
}

void smilib_error_memory(const char* text) {
  if (g_messages) {
    fprintf(stderr, "%s\nsmilib ERROR (memory allocation error)\n\nExiting!\n\n", text);
    fflush(stderr);
  }
  exit(-5);
}

// The text is a printf format that must hold exactly one %d for the type, as the helper unknown
// builds it.
void smilib_error_unknown_statement(const char* text, int type) {
  if (g_messages) {
    fputs("\nsmilib ERROR (unknown statement)\n", stderr);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    fprintf(stderr, text, type);
#pragma GCC diagnostic pop
    fputs("\nExiting!\n\n", stderr);
    fflush(stderr);
  }
  exit(-6);
}

// Unlike the error functions this one returns, so the operation that warned carries on.
void smilib_warning(const char* text, ...) {
  if (!g_messages) return;
  fputs("\nsmilib WARNING: ", stderr);
  va_list ap;
  va_start(ap, text);
  vfprintf(stderr, text, ap);
  va_end(ap);
  fputs("\n", stderr);
  fflush(stderr);
}

// Returns the function just set, not the one it replaces; a caller that wants to restore the old
// one must fetch it first. Null turns releasing off.
smilib_free_function smilib_additional_data_free_function_set(smilib_free_function f) {
  g_release = f;
  return f;
}

smilib_free_function smilib_additional_data_free_function_get(void) { return g_release; }

// ---------------------------------------------------------------------------------------------
// Constructors

smilib_statement* smilib_assignment_gen(const char* text) {
  if (!text) arg_error("smilib_assignment_gen");
  return new_record(SMILIB_ASSIGNMENT, xstrdup(text));
}

smilib_statement* smilib_break_gen(void) { return new_record(SMILIB_BREAK, xstrdup("BREAK")); }

smilib_statement* smilib_skip_gen(void) { return new_record(SMILIB_SKIP, xstrdup("SKIP")); }

smilib_statement* smilib_while_gen(const char* condition, smilib_statement* body) {
  // The body must be the head of a chain of statements. Its followers come along, and the new
  // record owns all of them from here on, while the condition is copied.
  if (!condition || !body || body->previous || !is_stmt(body->type)) arg_error("smilib_while_gen");
  auto* cb = static_cast<CondBlock*>(xmalloc(sizeof(CondBlock)));
  cb->condition = xstrdup(condition);
  cb->block = body;
  return new_record(SMILIB_WHILE, cb);
}

smilib_statement* smilib_guarded_expression_gen(const char* condition, smilib_statement* block) {
  if (!condition || !block || block->previous || !is_stmt(block->type))
    smilib_error_arguments("smilib_guarded_expression_gen)");
  auto* cb = static_cast<CondBlock*>(xmalloc(sizeof(CondBlock)));
  cb->condition = xstrdup(condition);
  cb->block = block;
  return new_record(SMILIB_GUARDED_EXPRESSION, cb);
}

// A case starts with one branch, condition "0" and a skip, so its payload is not null and
// append_branch has a last branch to link to. Later branches go behind it, and it stays until it
// is deleted.
smilib_statement* smilib_dcase_gen(void) {
  return new_record(SMILIB_DCASE, smilib_guarded_expression_gen("0", smilib_skip_gen()));
}

smilib_statement* smilib_ndcase_gen(void) {
  return new_record(SMILIB_NDCASE, smilib_guarded_expression_gen("0", smilib_skip_gen()));
}

smilib_statement* smilib_program_gen(const char* name, smilib_statement* block) {
  if (!name || !block || block->previous || !is_stmt(block->type)) arg_error("smilib_program_gen");
  auto* p = static_cast<Program*>(xmalloc(sizeof(Program)));
  p->name = program_name(name);
  p->cell = static_cast<int*>(xmalloc(sizeof(int)));
  *p->cell = 1;
  p->block = block;
  return new_record(SMILIB_PROGRAM, p);
}

// The block itself becomes the payload, with no holder between, since a component has no
// condition.
smilib_statement* smilib_par_component_gen(smilib_statement* block) {
  if (!block || block->previous || !is_stmt(block->type)) arg_error("smilib_par_component_gen");
  return new_record(SMILIB_PAR_COMPONENT, block);
}

smilib_statement* smilib_par_gen(smilib_statement* first_component) {
  // The component may already have followers, which then become further branches, but it must be
  // the first of its chain.
  if (!first_component || first_component->type != SMILIB_PAR_COMPONENT || first_component->previous)
    arg_error("smilib_par_gen");
  return new_record(SMILIB_PAR, first_component);
}

// ---------------------------------------------------------------------------------------------
// Accessors

int smilib_statement_type_get(const smilib_statement* s) {
  check(s, 1, 7, "smilib_statement_type_get", true);
  return s->type;
}

smilib_statement* smilib_statement_next_get(const smilib_statement* s) {
  check(s, 1, 7, "smilib_statement_next_get", true);
  return s->next;
}

smilib_statement* smilib_statement_previous_get(const smilib_statement* s) {
  check(s, 1, 7, "smilib_statement_previous_get", true);
  return s->previous;
}

char* smilib_assignment_text_get(const smilib_statement* s) {
  check(s, 1, 1, "smilib_assignment_text_get");
  // Hands out a copy that the caller has to free. The condition and name getters below do the
  // same, so later changes to the record do not reach the returned text.
  return xstrdup(static_cast<const char*>(s->payload));
}

char* smilib_while_condition_get(const smilib_statement* s) {
  check(s, 6, 6, "smilib_while_condition_get");
  return xstrdup(cond_block(s)->condition);
}

smilib_statement* smilib_while_codeblock_get(const smilib_statement* s) {
  check(s, 6, 6, "smilib_while_codeblock_get");
  // This is the record's own block, not a copy: edits through the pointer change the tree, and the
  // loop still owns it.
  return cond_block(s)->block;
}

smilib_statement* smilib_guarded_expression_first_get(const smilib_statement* cs) {
  check(cs, 4, 5, "smilib_guarded_expression_first_get");
  return static_cast<smilib_statement*>(cs->payload);
}

smilib_statement* smilib_guarded_expression_last_get(const smilib_statement* cs) {
  check(cs, 4, 5, "smilib_guarded_expression_last_get");
  return last_of(static_cast<smilib_statement*>(cs->payload));
}

smilib_statement* smilib_guarded_expression_next_get(const smilib_statement* ge) {
  check(ge, 8, 8, "smilib_guarded_expression_next_get");
  return ge->next;
}

char* smilib_guarded_expression_condition_get(const smilib_statement* ge) {
  check(ge, 8, 8, "smilib_guarded_expression_condition_get");
  return xstrdup(cond_block(ge)->condition);
}

smilib_statement* smilib_guarded_expression_codeblock_get(const smilib_statement* ge) {
  check(ge, 8, 8, "smilib_guarded_expression_codeblock_get");
  return cond_block(ge)->block;
}

smilib_statement* smilib_par_component_first_get(const smilib_statement* par) {
  check(par, 7, 7, "smilib_par_component_first_get");
  return static_cast<smilib_statement*>(par->payload);
}

smilib_statement* smilib_par_component_last_get(const smilib_statement* par) {
  check(par, 7, 7, "smilib_par_component_last_get");
  return last_of(static_cast<smilib_statement*>(par->payload));
}

smilib_statement* smilib_par_component_next_get(const smilib_statement* pc) {
  check(pc, 9, 9, "smilib_par_component_next_get");
  return pc->next;
}

smilib_statement* smilib_par_component_codeblock_get(const smilib_statement* pc) {
  check(pc, 9, 9, "smilib_par_component_codeblock_get");
  return static_cast<smilib_statement*>(pc->payload);
}

int smilib_par_component_count_get(const smilib_statement* par) {
  check(par, 7, 7, "smilib_par_component_count_get");
  int n = 0;
  for (auto* c = static_cast<const smilib_statement*>(par->payload); c; c = c->next) ++n;
  return n;
}

char* smilib_program_name_get(const smilib_statement* p) {
  check(p, 10, 10, "smilib_program_name_get");
  return xstrdup(program(p)->name);
}

smilib_statement* smilib_program_codeblock_get(const smilib_statement* p) {
  check(p, 10, 10, "smilib_program_codeblock_get");
  return program(p)->block;
}

int smilib_program_statement_count_get(const smilib_statement* p) {
  check(p, 10, 10, "smilib_program_statement_count_get");
  // Includes nested statements; for the top level alone, pass the program's block to
  // smilib_codeblock_statement_count_get.
  return count_recursive(program(p)->block);
}

smilib_statement* smilib_codeblock_statement_first_get(smilib_statement* block) {
  check_head(block, "smilib_codeblock_statement_first_get");
  // The head check has already proved that block is the first statement, so there is nothing to
  // search.
  return block;
}

smilib_statement* smilib_codeblock_statement_last_get(smilib_statement* block) {
  check_head(block, "smilib_codeblock_statement_last_get");
  return last_of(block);
}

int smilib_codeblock_statement_count_get(const smilib_statement* block) {
  check_head(block, "smilib_codeblock_statement_count_get");
  int n = 0;
  for (; block; block = block->next) ++n;
  return n;
}

int smilib_codeblock_statement_count_get_recursive(const smilib_statement* block) {
  check_head(block, "smilib_codeblock_statement_count_get_recursive");
  return count_recursive(block);
}

int is_codeblock_empty(const smilib_statement* block) {
  if (!block) arg_error("is_codeblock_empty");
  // A block counts as empty when it is a lone skip, since a block always keeps one record.
  // Additional data on that skip is not considered, and a skip with neighbours gives 0.
  return block->type == SMILIB_SKIP && !block->next && !block->previous ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Setters

char* smilib_assignment_text_set(smilib_statement* s, const char* text) {
  check(s, 1, 1, "smilib_assignment_text_set");
  if (!text) arg_error("smilib_assignment_text_set");
  // Copying before the release allows text to be the string that is stored now. The other text
  // setters keep the same order.
  char* t = xstrdup(text);
  free(s->payload);
  s->payload = t;
  // Returns the stored string itself, which the record still owns, whereas the getter returns a
  // copy for the caller to free.
  return t;
}

char* smilib_while_condition_set(smilib_statement* s, const char* text) {
  check(s, 6, 6, "smilib_while_condition_set");
  if (!text) arg_error("smilib_while_condition_set");
  char* t = xstrdup(text);
  free(cond_block(s)->condition);
  cond_block(s)->condition = t;
  return t;
}

char* smilib_guarded_expression_condition_set(smilib_statement* ge, const char* text) {
  check(ge, 8, 8, "smilib_guarded_expression_condition_set");
  if (!text) arg_error("smilib_guarded_expression_condition_set");
  char* t = xstrdup(text);
  free(cond_block(ge)->condition);
  cond_block(ge)->condition = t;
  return t;
}

char* smilib_program_name_set(smilib_statement* p, const char* name) {
  check(p, 10, 10, "smilib_program_name_set");
  if (!name) arg_error("smilib_program_name_set");
  char* t = program_name(name);
  free(program(p)->name);
  program(p)->name = t;
  return t;
}

// Changing the code is enough because both kinds of case keep their branches in the same payload
// shape.
smilib_statement* smilib_case_toggle(smilib_statement* s) {
  check(s, 4, 5, "smilib_case_toggle");
  s->type = s->type == SMILIB_DCASE ? SMILIB_NDCASE : SMILIB_DCASE;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Additional data

smilib_additional_data smilib_statement_additional_data_get(const smilib_statement* s) {
  check(s, 1, 7, "smilib_statement_additional_data_get", true);
  return s->additional;
}

smilib_additional_data smilib_guarded_expression_additional_data_get(const smilib_statement* ge) {
  check(ge, 8, 8, "smilib_guarded_expression_additional_data_get");
  return ge->additional;
}

smilib_additional_data smilib_par_component_additional_data_get(const smilib_statement* pc) {
  check(pc, 9, 9, "smilib_par_component_additional_data_get");
  return pc->additional;
}

smilib_additional_data smilib_program_additional_data_get(const smilib_statement* p) {
  check(p, 10, 10, "smilib_program_additional_data_get");
  return p->additional;
}

// Accepts each record type from 1 to 10. An earlier word is overwritten without being released, so
// delete it first if it is still owned here.
smilib_additional_data smilib_additional_data_set(smilib_statement* s, smilib_additional_data d) {
  check(s, 1, 10, "smilib_additional_data_set", true);
  s->additional = d;
  return d;
}

void smilib_statement_additional_data_delete(smilib_statement* s) {
  check(s, 1, 7, "smilib_statement_additional_data_delete", true);
  release_additional(s, "(smilib_statement_additional_data_delete)\nno free-function for "
                        "additional-data given but additional_data found\nNothing deleted "
                        "(probably memory leaked)\n");
}

void smilib_guarded_expression_additional_data_delete(smilib_statement* ge) {
  check(ge, 8, 8, "smilib_guarded_expression_additional_data_delete");
  release_additional(ge, "(smilib_guarded_expression_additional_data_delete)\nno free-function "
                         "for additional-data given but additional data found\nNothing deleted "
                         "(probably memory leaked)\n");
}

void smilib_par_component_additional_data_delete(smilib_statement* pc) {
  check(pc, 9, 9, "smilib_par_component_additional_data_delete");
  release_additional(pc, "(smilib_par_component_additional_data_delete)\nno free-function for "
                         "additional-data given but additional data found\nNothing deleted "
                         "(probably memory leaked)\n");
}

void smilib_program_additional_data_delete(smilib_statement* p) {
  check(p, 10, 10, "smilib_program_additional_data_delete");
  release_additional(p, "(smilib_program_additional_data_delete)\nno free-function for "
                        "additional-data given but additional data found\nNothing deleted "
                        "(probably memory leaked)\n");
}

// ---------------------------------------------------------------------------------------------
// Structure operations

smilib_statement* smilib_codeblock_statement_append(smilib_statement* block, int position,
                                                    smilib_statement* s) {
  check_head(block, "smilib_codeblock_statement_append");
  check(s, 1, 7, "smilib_codeblock_statement_append", true);
  if (s == block) arg_error("smilib_codeblock_statement_append");
  if (position == 1) {
    // Link behind the head, then exchange contents so the head record holds the new statement.
    s->previous = block;
    s->next = block->next;
    if (block->next) block->next->previous = s;
    block->next = s;
    // For a block A, B and a new statement X the links above give A, X, B, and the swap turns this
    // into X, A, B. Afterwards the caller's s refers to the record that holds A.
    swap_contents(block, s);
  } else if (position == 2) {
    smilib_statement* l = last_of(block);
    l->next = s;
    s->previous = l;
    // Exactly one statement is appended; whole chains are joined with smilib_codeblock_merge.
    s->next = nullptr;
  } else {
    arg_error("smilib_codeblock_statement_append");
  }
  return block;
}

// Here s may stand anywhere in its chain, while block must be the head of a different one.
smilib_statement* smilib_codeblock_insert(smilib_statement* s, int position, smilib_statement* block) {
  check(s, 1, 7, "smilib_codeblock_insert", true);
  check_head(block, "smilib_codeblock_insert");
  if (s == block) arg_error("smilib_codeblock_insert");
  return chain_insert(s, position, block, "smilib_codeblock_insert");
}

smilib_statement* smilib_statement_insert(smilib_statement* s, int position, smilib_statement* n) {
  // Unlike smilib_codeblock_insert, this takes a single detached statement, so a record with a
  // neighbour on either side is refused.
  if (!s || !n || !is_stmt(s->type) || !is_stmt(n->type) || n->next || n->previous || s == n)
    smilib_error_arguments("smilib_statement_insert");
  if (position != 1 && position != 2) smilib_error_arguments("smilib_statement_insert");
  return chain_insert(s, position, n, "smilib_statement_insert");
}

smilib_statement* smilib_codeblock_merge(smilib_statement* block1, smilib_statement* block2) {
  check_head(block1, "smilib_codeblock_merge");
  check_head(block2, "smilib_codeblock_merge");
  if (block1 == block2) arg_error("smilib_codeblock_merge");
  smilib_statement* l = last_of(block1);
  l->next = block2;
  // The head of block2 now has a predecessor, so it no longer passes as a block; the merged block
  // is reached through block1.
  block2->previous = l;
  return block1;
}

static smilib_statement* append_branch(smilib_statement* owner, smilib_statement* b) {
  smilib_statement* l = last_of(static_cast<smilib_statement*>(owner->payload));
  l->next = b;
  b->previous = l;
  b->next = nullptr;
  return owner;
}

// Both this function and its ndcase twin accept either kind of case, so branches can still be
// added after smilib_case_toggle.
smilib_statement* smilib_dcase_guarded_expression_insert(smilib_statement* cs, smilib_statement* ge) {
  check(cs, 4, 5, "smilib_dcase_guarded_expression_insert");
  check(ge, 8, 8, "smilib_dcase_guarded_expression_insert");
  return append_branch(cs, ge);
}

smilib_statement* smilib_ndcase_guarded_expression_insert(smilib_statement* cs, smilib_statement* ge) {
  check(cs, 4, 5, "smilib_ndcase_guarded_expression_insert");
  check(ge, 8, 8, "smilib_ndcase_guarded_expression_insert");
  return append_branch(cs, ge);
}

smilib_statement* smilib_par_component_insert(smilib_statement* par, smilib_statement* pc) {
  check(par, 7, 7, "smilib_par_component_insert");
  check(pc, 9, 9, "smilib_par_component_insert");
  return append_branch(par, pc);
}

// Transfers contents only: the links of both records stay, and what the target held before is not
// released. Both records point to the same payload afterwards, so only one of them may free it,
// while the additional data is left with the target alone.
void smilib_statement_move(smilib_statement* from, smilib_statement* to) {
  check(from, 1, 10, "smilib_statement_move", true);
  if (!to) arg_error("smilib_statement_move");
  to->type = from->type;
  to->payload = from->payload;
  to->additional = from->additional;
  from->additional = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Deletion

smilib_statement* smilib_statement_delete(smilib_statement* s) {
  check(s, 1, 7, "smilib_statement_delete", true);
  // Has to come before the record is refilled or freed, as the word would otherwise be lost or end
  // up on the replacement.
  smilib_statement_additional_data_delete(s);
  free_payload(s);
  if (!s->next && !s->previous) {  // the block's only statement stays, as a skip
    skip_payload_into(s);
    return nullptr;
  }
  // With a predecessor the record can simply be unlinked and freed. The result is the following
  // statement, or null at the end of the block.
  if (s->previous) {
    smilib_statement* n = s->next;
    s->previous->next = n;
    if (n) n->previous = s->previous;
    free(s);
    return n;
  }
  // A head with followers keeps its record and takes over the second statement, whose record is
  // freed. The returned pointer equals the argument but now stands for the next statement.
  absorb_next(s);
  return s;
}

smilib_statement* smilib_guarded_expression_delete(smilib_statement* ge) {
  check(ge, 8, 8, "smilib_guarded_expression_delete");
  return branch_delete(ge, true,
                       "(smilib_guarded_expression_additional_data_delete)\nno free-function for "
                       "additional-data given but additional data found\nNothing deleted "
                       "(probably memory leaked)\n");
}

smilib_statement* smilib_par_component_delete(smilib_statement* pc) {
  check(pc, 9, 9, "smilib_par_component_delete");
  return branch_delete(pc, false,
                       "(smilib_par_component_additional_data_delete)\nno free-function for "
                       "additional-data given but additional data found\nNothing deleted "
                       "(probably memory leaked)\n");
}

smilib_statement* smilib_empty_codeblock(smilib_statement* block) {
  check_head(block, "smilib_empty_codeblock");
  free_chain(block->next);
  // The followers are already freed. Without this, smilib_statement_delete would take the head for
  // one with a successor and absorb freed memory; with it, the head becomes a lone skip.
  block->next = nullptr;
  smilib_statement_delete(block);
  return block;
}

smilib_statement* smilib_statement_replace_by_codeblock(smilib_statement* s, smilib_statement* block) {
  check(s, 1, 7, "smilib_statement_replace_by_codeblock", true);
  check_head(block, "smilib_statement_replace_by_codeblock");
  // Read before the insertion, which puts the new block between s and this record. That also keeps
  // it valid when the deletion below absorbs the successor of s, which by then is the block's
  // head.
  smilib_statement* former_next = s->next;
  chain_insert(s, 2, block, "smilib_statement_replace_by_codeblock");
  // The insertion gave s a successor, so the deletion does not leave a skip. If s was a head, it
  // now holds the block's first statement and the record passed as block is gone.
  smilib_statement_delete(s);
  return former_next;
}

smilib_statement* smilib_statement_replace_by_statement(smilib_statement* s, smilib_statement* n) {
  check(s, 1, 7, "smilib_statement_replace_by_statement", true);
  check(n, 1, 7, "smilib_statement_replace_by_statement", true);
  if (n->next || n->previous || n == s) arg_error("smilib_statement_replace_by_statement");
  smilib_statement* former_next = s->next;
  chain_insert(s, 2, n, "smilib_statement_replace_by_statement");
  smilib_statement_delete(s);
  return former_next;
}

// ---------------------------------------------------------------------------------------------
// Clean-up

void smilib_statement_clean_up(smilib_statement* s) {
  // Works from s to the end of its chain, and each branch below yields the statement to look at
  // next. Head records keep their addresses, so a block pointer held by the caller stays valid.
  while (s) {
    if (!known(s->type)) unknown("smilib_statement_clean_up; internal", s->type);
    switch (s->type) {
      case SMILIB_ASSIGNMENT:
      case SMILIB_BREAK:
        s = s->next;
        break;
      case SMILIB_SKIP:
        // In A, SKIP, B this leaves A, B. If the skip was a head, the same record is returned with
        // the next statement and is examined again, so runs of skips vanish. A lone skip is made
        // anew and null ends the loop.
        s = smilib_statement_delete(s);
        break;
      case SMILIB_DCASE:
      case SMILIB_PAR: {
        const bool guarded = s->type == SMILIB_DCASE;
        bool kept = false;
        auto* b = static_cast<smilib_statement*>(s->payload);
        while (b) {
          smilib_statement* block =
              guarded ? cond_block(b)->block : static_cast<smilib_statement*>(b->payload);
          // The nested block is cleaned before the test below, so emptiness travels upwards: a
          // branch whose content reduces to a skip is removed in the same pass.
          smilib_statement_clean_up(block);
          if (is_codeblock_empty(block)) {
            // Deleting the first branch returns the same record with the next branch in it, so b
            // must not be advanced here. Null means that no branch is left to visit.
            b = guarded ? smilib_guarded_expression_delete(b) : smilib_par_component_delete(b);
          } else {
            kept = true;
            b = b->next;
          }
        }
        // If no branch had content, the deletions left one placeholder branch, and the whole
        // statement goes. If it was alone in its block it becomes a skip, which lets the enclosing
        // level see that block as empty.
        s = kept ? s->next : smilib_statement_delete(s);
        break;
      }
      case SMILIB_NDCASE:
        // An ndcase keeps each branch even when its block is only a skip; just the insides are
        // cleaned. The same holds for a while loop below.
        for (auto* g = static_cast<smilib_statement*>(s->payload); g; g = g->next)
          smilib_statement_clean_up(cond_block(g)->block);
        s = s->next;
        break;
      case SMILIB_WHILE:
        smilib_statement_clean_up(cond_block(s)->block);
        s = s->next;
        break;
      default: {
        // Types 8 to 10 are known but do not belong in a statement chain, so they are reported as
        // malformed arguments together with their number.
        char buf[96];
        snprintf(buf, sizeof buf, "(smilib_statement_clean_up; internal; %d)", s->type);
        smilib_error_arguments(buf);
      }
    }
  }
}

// The program's pointer to its block needs no update, because clean-up keeps the head record even
// if nothing but a skip remains.
smilib_statement* smilib_program_clean_up(smilib_statement* p) {
  check(p, 10, 10, "smilib_program_clean_up");
  smilib_statement_clean_up(program(p)->block);
  return p;
}

// ---------------------------------------------------------------------------------------------
// Release

void smilib_statement_free(smilib_statement* s) {
  check(s, 1, 7, "smilib_statement_free", true);
  // Frees this statement and what is nested in it, but not its followers, and does not relink its
  // neighbours. To remove a statement from a live block use smilib_statement_delete.
  free_record(s);
}

void smilib_codeblock_free(smilib_statement* block) {
  check_head(block, "smilib_codeblock_free");
  free_chain(block);
}

void smilib_guarded_expression_free(smilib_statement* ge) {
  check(ge, 8, 8, "smilib_guarded_expression_free");
  free_record(ge);
}

void smilib_par_component_free(smilib_statement* pc) {
  check(pc, 9, 9, "smilib_par_component_free");
  free_record(pc);
}

void smilib_program_free(smilib_statement* p) {
  check(p, 10, 10, "smilib_program_free");
  free_record(p);
}

void smilib_statement_free_recursive(smilib_statement* s) {
  // The range 1 to 9 admits statements, guarded expressions and par components; a program has to
  // go through smilib_program_free. The given record and its followers are freed, while a
  // predecessor is left untouched.
  check(s, 1, 9, "smilib_statement_free_recursive", true);
  free_chain(s);
}
