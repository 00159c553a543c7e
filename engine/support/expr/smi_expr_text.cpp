// SMI expression text: the printer, the parenthesised forms and the flat form.
//
// The printer appends into one growing buffer instead of formatting each node into its own
// allocation; the text is the same as node-by-node formatting would give.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "smi_expr.h"
#include "smi_expr_internal.h"
#include "symlib.h"

namespace {

// Process-wide printer state: the mode (flat or normal) with its primed-identifier format, and
// the number of index and select steps printed since the flat printer last started.
bool g_flat_mode = false;
// Counted in print_rec and read by smi_expr_to_flat_string, which clears it first; the normal
// printing paths increment it too, without using the result.
int g_step_count = 0;

// The texts placed around an index and a component name. The pointers are borrowed, so the strings
// must outlive the print call.
struct Style {
  const char* index_open;
  const char* index_close;
  const char* select_separator;
  const char* select_end;
};

// Precedence used for wrapping. asl and asr print with their own parentheses, like functions, so
// they neither wrap their operand nor get wrapped; anything else would add PARENTHESES nodes when
// the text is parsed again.
inline int print_precedence(int type) {
  // Zero switches wrapping off in both directions, because each wrap test requires the parent's
  // and the node's precedence to be nonzero.
  if (type == SMI_EXPR_ASL || type == SMI_EXPR_ASR) return 0;
  return smi_expr_precedence(type);
}

// A parent_prec of 0 means the surrounding construct never forces parentheses round this node, as
// at the root of a tree or inside a function's argument list.
void print_rec(std::string& out, const SmiExpr* e, const Style& st, int parent_prec);

// A missing child prints nothing, so an incomplete tree still gives text instead of a crash.
inline void child(std::string& out, const SmiExpr* c, const Style& st, int prec) {
  if (c) print_rec(out, c, st, prec);
}

void print_name(std::string& out, const SmiExpr* e) {
  const char* name = smi_expr_name_get_NC(e);
  if (name) out += name;
}

// Operators for which a op (b op c) equals (a op b) op c.
inline bool is_associative(int type) {
  switch (type) {
    case SMI_EXPR_ADD: case SMI_EXPR_MUL: case SMI_EXPR_CONCAT:
    case SMI_EXPR_AND: case SMI_EXPR_OR: case SMI_EXPR_XOR: case SMI_EXPR_XNOR:
    case SMI_EXPR_A_AND: case SMI_EXPR_A_OR: case SMI_EXPR_A_XOR: case SMI_EXPR_A_XNOR:
      return true;
    default:
      return false;
  }
}

// Every binary operator parses left-associative, so a right operand of the same precedence that
// the tree holds without a PARENTHESES node (the simplifier builds such trees, e.g. x / (y * z))
// is wrapped: otherwise the text would read back as another expression. A chain of one
// associative operator prints flat.
// The operator text of a binary operator node, null for every other type.
const char* binary_operator(int type) {
  // Besides supplying the text, a non-null result is the test that sends a node to print_binary
  // and keeps its left-chain loop going. An operator added here also needs a nonzero entry in
  // smi_expr_precedence, or it will never be wrapped.
  switch (type) {
    case SMI_EXPR_EQU: return " = ";
    case SMI_EXPR_NEQ: return " /= ";
    case SMI_EXPR_LES: return " < ";
    case SMI_EXPR_LEQ: return " <= ";
    case SMI_EXPR_GRE: return " > ";
    case SMI_EXPR_GEQ: return " >= ";
    case SMI_EXPR_ADD: return " + ";
    case SMI_EXPR_SUB: return " - ";
    case SMI_EXPR_MUL: return " * ";
    case SMI_EXPR_DIV: return " / ";
    case SMI_EXPR_MOD: return " mod ";
    case SMI_EXPR_CONCAT: return " & ";
    case SMI_EXPR_AND: return " and ";
    case SMI_EXPR_OR: return " or ";
    case SMI_EXPR_IMP: return " -> ";
    case SMI_EXPR_NAND: return " nand ";
    case SMI_EXPR_NOR: return " nor ";
    case SMI_EXPR_XOR: return " xor ";
    case SMI_EXPR_XNOR: return " xnor ";
    case SMI_EXPR_A_AND: return " aAnd ";
    case SMI_EXPR_A_OR: return " aOr ";
    case SMI_EXPR_A_IMP: return " aImpl ";
    case SMI_EXPR_A_NAND: return " aNand ";
    case SMI_EXPR_A_NOR: return " aNor ";
    case SMI_EXPR_A_XOR: return " aXor ";
    case SMI_EXPR_A_XNOR: return " aXnor ";
    default: return nullptr;
  }
}

// Prints a binary operator node. The chain of binary operators down the left children is walked
// in a loop (a sum of a million terms is a left chain that deep); right operands recurse.
void print_binary(std::string& out, const SmiExpr* e, const Style& st, int parent_prec) {
  // One operator of the left chain that still owes its operator text, its right operand and, if
  // wrap is set, a closing parenthesis.
  struct Level {
    const SmiExpr* node;
    int prec;
    bool wrap;
  };
  std::vector<Level> levels;
  const SmiExpr* x = e;
  int outer = parent_prec;
  // Going down, only opening parentheses are written. For (a + b) * c the product has precedence
  // 103 and the sum 102, so the sum gets its '(' here, before a is printed.
  while (x && binary_operator(smi_expr_type_get(x))) {
    int prec = print_precedence(smi_expr_type_get(x));
    bool wrap = outer != 0 && prec != 0 && outer > prec;
    if (wrap) out += '(';
    levels.push_back({x, prec, wrap});
    outer = prec;
    x = x->left;
  }
  // The chain ends at the first node that is not a binary operator, which is the leftmost operand;
  // it is wrapped against the innermost operator, the last one visited.
  if (x) print_rec(out, x, st, outer);
  // Unwinding from the innermost operator outwards gives the text in reading order: for (a + b) *
  // c first " + b" and ")", then " * c".
  for (size_t k = levels.size(); k-- > 0;) {
    const Level& lv = levels[k];
    int type = smi_expr_type_get(lv.node);
    out += binary_operator(type);
    const SmiExpr* r = lv.node->right;
    bool same_level = r && lv.prec != 0 && print_precedence(smi_expr_type_get(r)) == lv.prec;
    bool keep_flat = r && smi_expr_type_get(r) == type && is_associative(type);
    // Raising the precedence by one makes an operand of equal level count as weaker, so it is
    // wrapped. a - (b - c) passes 103 to a node of 102 and keeps its parentheses, a + (b - c) does
    // too because the types differ, while a + (b + c) prints as a + b + c.
    child(out, r, st, same_level && !keep_flat ? lv.prec + 1 : lv.prec);
    if (lv.wrap) out += ')';
  }
}

// The node types printed through this and print_call2 have print precedence 0, so the arguments
// are not wrapped: the call's own parentheses already delimit them.
void print_call1(std::string& out, const SmiExpr* e, const Style& st, int prec, const char* name) {
  out += name;
  out += '(';
  child(out, e->left, st, prec);
  out += ')';
}

void print_call2(std::string& out, const SmiExpr* e, const Style& st, int prec, const char* name) {
  out += name;
  out += '(';
  child(out, e->left, st, prec);
  out += ',';
  child(out, e->right, st, prec);
  out += ')';
}

void print_double(std::string& out, double v) {
  // "%f" of a large value needs more than any fixed buffer: measure first.
  char buf[64];
  // snprintf returns the length the whole text needs even when it had to cut it, so this one call
  // both formats the usual short value and measures a long one. The largest double takes 316
  // characters.
  int n = snprintf(buf, sizeof buf, "%f", v);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof buf) {
    out.append(buf, n);
    return;
  }
  size_t at = out.size();
  // One extra byte is needed for the terminating zero that snprintf writes; the second resize
  // drops it so that it does not end up inside the text.
  out.resize(at + n + 1);
  snprintf(&out[at], n + 1, "%f", v);
  out.resize(at + n);
}

// Appends the text of any node. Binary operators go to print_binary, everything else is handled by
// the switch, where each child is printed with this node's precedence as its parent_prec.
void print_rec(std::string& out, const SmiExpr* e, const Style& st, int parent_prec) {
  int type = smi_expr_type_get(e);
  if (binary_operator(type)) {
    print_binary(out, e, st, parent_prec);
    return;
  }
  int prec = print_precedence(type);
  // A node is wrapped only when its parent binds tighter: the sum in -(a + b) has 102 under 104
  // and gets parentheses, the product in a + b * c has 103 under 102 and does not.
  bool wrap = parent_prec != 0 && prec != 0 && parent_prec > prec;
  if (wrap) out += '(';
  switch (type) {
    case SMI_EXPR_ASSIGNMENT:
    case SMI_EXPR_RANGE_ASSIGNMENT:
      out += "@[";
      child(out, e->left, st, prec);
      out += ',';
      child(out, e->right, st, prec);
      out += ']';
      break;
    // In a step of an access path, right holds the index and left the next step, so the rest of
    // the path is printed after the closing text.
    case SMI_EXPR_INDEX: {
      out += st.index_open;
      size_t at = out.size();
      child(out, e->right, st, prec);
      // A leading minus sign cannot stay in a flat name, so a[-1] becomes a__m_1_. Only the first
      // character of the index text is looked at, which is why its start is remembered before
      // printing.
      if (g_flat_mode && out.size() > at && out[at] == '-') out.replace(at, 1, "_m_");
      out += st.index_close;
      child(out, e->left, st, prec);
      ++g_step_count;
      break;
    }
    case SMI_EXPR_SELECT:
      out += st.select_separator;
      print_name(out, e);
      out += st.select_end;
      child(out, e->left, st, prec);
      ++g_step_count;
      break;
    case SMI_EXPR_IDENTIFIER:
    case SMI_EXPR_PRIMED_IDENTIFIER: {
      const char* name = smi_expr_name_get_NC(e);
      // Printing goes on with a placeholder, so a nameless identifier costs a warning and not the
      // whole text.
      if (!name) {
        smi_expr_warning("%s: empty identifier.Continue with underscore _ .\n\n", "se2str_rec");
        name = "_";
      }
      out += name;
      // The mark follows the name in normal mode and the complete path in flat mode: x$$[3]
      // against x_3_$$.
      if (type == SMI_EXPR_PRIMED_IDENTIFIER && !g_flat_mode) out += "$$";
      child(out, e->left, st, prec);
      if (type == SMI_EXPR_PRIMED_IDENTIFIER && g_flat_mode) out += "$$";
      break;
    }
    case SMI_EXPR_ENUM_COMPONENT:
    case SMI_EXPR_FUNCTION:
      print_name(out, e);
      if (type == SMI_EXPR_FUNCTION) {
        out += '(';
        child(out, e->left, st, prec);
        out += ')';
      }
      break;
    case SMI_EXPR_RANGE:
      out += '[';
      child(out, e->left, st, prec);
      out += (e->header & SMI_EXPR_DIR_BIT) ? " downto " : " to ";
      child(out, e->right, st, prec);
      out += ']';
      break;
    case SMI_EXPR_INTEGER: {
      // Sixteen bytes are enough for a 32-bit int, whose longest text, -2147483648, has 11
      // characters and a terminating zero.
      char buf[16];
      int n = snprintf(buf, sizeof buf, "%d", e->value.i);
      out.append(buf, n);
      break;
    }
    case SMI_EXPR_STRING:
      out += '"';
      if (e->value.s) out += e->value.s;
      out += '"';
      break;
    case SMI_EXPR_FLOAT:
      print_double(out, e->value.d);
      break;
    // A compound is a chain of nodes: right is the element, left the next node. The head bit marks
    // the first node, which opens the brace, and the node without a successor closes it, so {1,2}
    // is two nodes of which only the first carries the bit.
    case SMI_EXPR_COMPOUND:
      if (e->header & SMI_EXPR_HEAD_BIT) out += '{';
      child(out, e->right, st, prec);
      if (e->left) {
        out += ',';
        child(out, e->left, st, prec);
      } else {
        out += '}';
      }
      break;
    case SMI_EXPR_ABS: print_call1(out, e, st, prec, "abs"); break;
    case SMI_EXPR_ASL: print_call1(out, e, st, prec, "asl"); break;
    case SMI_EXPR_ASR: print_call1(out, e, st, prec, "asr"); break;
    case SMI_EXPR_MAX: print_call2(out, e, st, prec, "max"); break;
    case SMI_EXPR_MIN: print_call2(out, e, st, prec, "min"); break;
    case SMI_EXPR_NOT:
      out += "not ";
      child(out, e->left, st, prec);
      break;
    case SMI_EXPR_A_NOT:
      out += "aNot ";
      child(out, e->left, st, prec);
      break;
    case SMI_EXPR_UPLUS:
      out += '+';
      child(out, e->left, st, prec);
      break;
    case SMI_EXPR_UMINUS:
      out += '-';
      child(out, e->left, st, prec);
      break;
    case SMI_EXPR_PARENTHESES:
      out += '(';
      child(out, e->left, st, prec);
      out += ')';
      break;
    // The closing "fi" delimits the choice, so it has precedence 0 and needs no parentheses inside
    // another operator.
    case SMI_EXPR_ITE:
      out += "if ";
      child(out, e->left, st, prec);
      out += " then ";
      child(out, e->middle, st, prec);
      out += " else ";
      child(out, e->right, st, prec);
      out += " fi";
      break;
    case SMI_EXPR_MUX:
      out += "mux(";
      child(out, e->left, st, prec);
      out += ',';
      child(out, e->middle, st, prec);
      out += ',';
      child(out, e->right, st, prec);
      out += ')';
      break;
    case SMI_EXPR_QUEUE_PUT: print_call2(out, e, st, prec, "queue_put"); break;
    case SMI_EXPR_QUEUE_URGENT_PUT: print_call2(out, e, st, prec, "queue_urgent_put"); break;
    case SMI_EXPR_QUEUE_GET: print_call1(out, e, st, prec, "queue_get"); break;
    case SMI_EXPR_QUEUE_REMOVE: print_call1(out, e, st, prec, "queue_remove"); break;
    case SMI_EXPR_QUEUE_FLUSH: print_call1(out, e, st, prec, "queue_flush"); break;
    case SMI_EXPR_QUEUE_LENGTH: print_call1(out, e, st, prec, "queue_length"); break;
    // Arguments are chained like compound elements, with the value in right and the next argument
    // in left, but without braces of their own.
    case SMI_EXPR_PARAMETER:
      child(out, e->right, st, prec);
      if (e->left) {
        out += ',';
        child(out, e->left, st, prec);
      }
      break;
    default:
      break;
  }
  if (wrap) out += ')';
}

const Style kNormal = {"[", "]", ".", ""};
// With these texts a[3].f prints as a_3__f: the index closes with one underscore and the component
// name starts with another.
const Style kFlat = {"_", "_", "_", ""};

// Returns a heap copy that belongs to the caller and is released with free(). Copying size() + 1
// bytes takes the terminating zero along.
char* to_new_text(const std::string& s) {
  char* p = static_cast<char*>(smi_expr_xmalloc(s.size() + 1, "se2str_rec"));
  memcpy(p, s.data(), s.size() + 1);
  return p;
}

std::string text_of(const SmiExpr* e) {
  // smi_expr_to_flat_string leaves the flag set when it returns, so normal printing has to clear
  // it before every run.
  g_flat_mode = false;
  std::string out;
  if (e) print_rec(out, e, kNormal, 0);
  return out;
}

// Wraps a new PARENTHESES node around the tree.
SmiExpr* parens(SmiExpr* e) {
  // The new node takes e over; freeing the result frees e as well.
  SmiExpr* p = smi_expr_new_node(SMI_EXPR_PARENTHESES);
  p->left = e;
  return p;
}

// A copy of the node with every child wrapped, recursively.
SmiExpr* parenthesize_rec(const SmiExpr* e) {
  // Builds a separate tree and leaves e as it is. The root itself gets no parentheses, its
  // children do at every level: a + b * c becomes (a) + ((b) * (c)).
  SmiExpr* c = smi_expr_copy_node_only(e);
  if (e->left) c->left = parens(parenthesize_rec(e->left));
  if (e->middle) c->middle = parens(parenthesize_rec(e->middle));
  if (e->right) c->right = parens(parenthesize_rec(e->right));
  return c;
}

bool is_operator(int type) {
  switch (type) {
    case SMI_EXPR_NOT:
    case SMI_EXPR_A_NOT:
    case SMI_EXPR_UPLUS:
    case SMI_EXPR_UMINUS:
    case SMI_EXPR_ITE:
      return true;
    default:
      // Relies on the numbering of the node types, with the operators lying between SMI_EXPR_EQU
      // and SMI_EXPR_A_XNOR; a type inserted in that range counts as an operator unless it is
      // excluded here as CONCAT is.
      return type >= SMI_EXPR_EQU && type <= SMI_EXPR_A_XNOR && type != SMI_EXPR_CONCAT;
  }
}

}  // namespace

// A higher number binds tighter, and 0 marks types that take no part in wrapping. Operators
// sharing a number are read from left to right, so moving one to another level changes where
// print_binary puts parentheses.
int smi_expr_precedence(int type) {
  switch (type) {
    case SMI_EXPR_IMP: return 91;
    case SMI_EXPR_OR: case SMI_EXPR_NOR: return 92;
    case SMI_EXPR_XOR: case SMI_EXPR_XNOR: return 93;
    case SMI_EXPR_AND: case SMI_EXPR_NAND: return 94;
    case SMI_EXPR_A_IMP: return 95;
    case SMI_EXPR_A_OR: case SMI_EXPR_A_NOR: return 96;
    case SMI_EXPR_A_XOR: case SMI_EXPR_A_XNOR: return 97;
    case SMI_EXPR_A_AND: case SMI_EXPR_A_NAND: return 98;
    case SMI_EXPR_EQU: case SMI_EXPR_NEQ: return 99;
    case SMI_EXPR_LES: case SMI_EXPR_LEQ: case SMI_EXPR_GRE: case SMI_EXPR_GEQ: return 100;
    case SMI_EXPR_ASL: case SMI_EXPR_ASR: return 101;
    case SMI_EXPR_ADD: case SMI_EXPR_SUB: case SMI_EXPR_CONCAT: return 102;
    case SMI_EXPR_MUL: case SMI_EXPR_DIV: case SMI_EXPR_MOD: return 103;
    case SMI_EXPR_UPLUS: case SMI_EXPR_UMINUS: return 104;
    case SMI_EXPR_NOT: case SMI_EXPR_A_NOT: return 105;
    default: return 0;
  }
}

// Prints with the caller's own index and select texts, null standing for an empty one. A null tree
// gives an empty string, not null, and the caller frees the result.
char* se2str_rec(const SmiExpr* e, const char* index_open, const char* index_close,
                 const char* select_separator, const char* select_end, int parent_precedence) {
  Style st = {index_open ? index_open : "", index_close ? index_close : "",
              select_separator ? select_separator : "", select_end ? select_end : ""};
  std::string out;
  if (e) print_rec(out, e, st, parent_precedence);
  return to_new_text(out);
}

char* smi_expr_to_string(const SmiExpr* e) { return to_new_text(text_of(e)); }

int smi_expr_fprint(FILE* stream, const SmiExpr* e) {
  std::string s = text_of(e);
  fwrite(s.data(), 1, s.size(), stream);
  return 1;
}

int smi_expr_print(const SmiExpr* e) { return smi_expr_fprint(stdout, e); }

SmiExpr* smi_expr_parenthesize(const SmiExpr* e) { return e ? parenthesize_rec(e) : nullptr; }

SmiExpr* smi_expr_parenthesize_operands(const SmiExpr* e) {
  if (!e) return nullptr;
  SmiExpr* c = smi_expr_copy_node_only(e);
  // The root's type decides only whether its direct operands are wrapped; below them everything
  // is. a + b & c has a CONCAT root, so it gives (a) + (b) & c, whereas a sum as root would wrap
  // both of its operands.
  bool wrap = is_operator(smi_expr_type_get(e));
  auto one = [wrap](const SmiExpr* child) -> SmiExpr* {
    if (!child) return nullptr;
    SmiExpr* p = parenthesize_rec(child);
    return wrap ? parens(p) : p;
  };
  c->left = one(e->left);
  c->middle = one(e->middle);
  c->right = one(e->right);
  return c;
}

// The parenthesised tree is a temporary copy, freed here once its text has been taken; the caller
// owns only the returned string.
char* smi_expr_to_string_parenthesized(const SmiExpr* e) {
  SmiExpr* p = smi_expr_parenthesize(e);
  char* s = smi_expr_to_string(p);
  smi_expr_free(p);
  return s;
}

// Returns 1 when the text contains at least one flattened index or component step, 0 for a plain
// name: a[3] gives a_3_ and 1, x gives x and 0. The caller frees the string stored in out.
int smi_expr_to_flat_string(const SmiExpr* e, char** out) {
  g_flat_mode = true;
  g_step_count = 0;
  std::string s;
  if (e) print_rec(s, e, kFlat, 0);
  *out = to_new_text(s);
  return g_step_count > 0 ? 1 : 0;
}
