// Nodes of SMI expression trees: creation, copy, release, fields, order and equality, and the
// library's reports and fatal exits.
#include "smi_expr.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "smi_expr_internal.h"
#include "symlib.h"

// ---- Reports and fatal exits ----

namespace {

// g_messages silences the text of a fatal exit, not the exit itself. g_verbosity governs the
// output to stdout: smi_expr_info needs at least 2, smi_expr_debug 3. Warnings depend on neither,
// only on the hook.
int g_messages = 1;
int g_verbosity = 1;
smi_expr_warning_hook g_warning_hook = nullptr;

[[noreturn]] void fatal_exit(const char* banner, int code, const char* format, va_list args) {
  // Pending normal output is written out first, so that it comes before the error text when both
  // streams go to one place.
  fflush(stdout);
  if (g_messages) {
    fputs(banner, stderr);
    smi_expr_vfprintf(stderr, format, args);
    fputs("\n\nExiting!\n\n", stderr);
  }
  fflush(stderr);
  // Ends the whole process, so callers need no path for a return, nor a va_end. On POSIX systems
  // the parent sees only the low eight bits of the code: -3 arrives as 253.
  exit(code);
}

// Indexed by the type number, so the order here has to match the numbering of the node types. A
// type added in the middle of one and not of the other would shift the names after it.
const char* const kTypeNames[SMI_EXPR_TYPE_COUNT] = {
    "SMI_EXPR_ASSIGNMENT",       "SMI_EXPR_RANGE_ASSIGNMENT", "SMI_EXPR_INDEX",
    "SMI_EXPR_SELECT",           "SMI_EXPR_IDENTIFIER",       "SMI_EXPR_PRIMED_IDENTIFIER",
    "SMI_EXPR_ENUM_COMPONENT",   "SMI_EXPR_RANGE",            "SMI_EXPR_INTEGER",
    "SMI_EXPR_STRING",           "SMI_EXPR_FLOAT",            "SMI_EXPR_COMPOUND",
    "SMI_EXPR_ABS",              "SMI_EXPR_MAX",              "SMI_EXPR_MIN",
    "SMI_EXPR_ASL",              "SMI_EXPR_ASR",              "SMI_EXPR_NOT",
    "SMI_EXPR_A_NOT",            "SMI_EXPR_UPLUS",            "SMI_EXPR_UMINUS",
    "SMI_EXPR_PARENTHESES",      "SMI_EXPR_EQU",              "SMI_EXPR_NEQ",
    "SMI_EXPR_LES",              "SMI_EXPR_LEQ",              "SMI_EXPR_GRE",
    "SMI_EXPR_GEQ",              "SMI_EXPR_ADD",              "SMI_EXPR_SUB",
    "SMI_EXPR_MUL",              "SMI_EXPR_DIV",              "SMI_EXPR_MOD",
    "SMI_EXPR_CONCAT",           "SMI_EXPR_AND",              "SMI_EXPR_OR",
    "SMI_EXPR_IMP",              "SMI_EXPR_NAND",             "SMI_EXPR_NOR",
    "SMI_EXPR_XOR",              "SMI_EXPR_XNOR",             "SMI_EXPR_A_AND",
    "SMI_EXPR_A_OR",             "SMI_EXPR_A_IMP",            "SMI_EXPR_A_NAND",
    "SMI_EXPR_A_NOR",            "SMI_EXPR_A_XOR",            "SMI_EXPR_A_XNOR",
    "SMI_EXPR_ITE",              "SMI_EXPR_MUX",              "SMI_EXPR_QUEUE_PUT",
    "SMI_EXPR_QUEUE_URGENT_PUT", "SMI_EXPR_QUEUE_GET",        "SMI_EXPR_QUEUE_REMOVE",
    "SMI_EXPR_QUEUE_FLUSH",      "SMI_EXPR_QUEUE_LENGTH",     "SMI_EXPR_FUNCTION",
    "SMI_EXPR_PARAMETER"};

}  // namespace

void smi_expr_vfprintf(FILE* stream, const char* format, va_list args) {
  vfprintf(stream, format, args);
}

void smi_expr_fprintf(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  smi_expr_vfprintf(stream, format, args);
  va_end(args);
}

void smi_expr_error_arguments(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fatal_exit("\n\nSMIEXPR ERROR: argument(s) malformed\n", -3, format, args);
}

void smi_expr_error(int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  fatal_exit("\n\nSMIEXPR ERROR: \n", code, format, args);
}

void smi_expr_error_memory(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fatal_exit("\n\nSMIEXPR ERROR: memory allocation_error\n", -2, format, args);
}

// Hands back the previous hook, so that a caller can install its own for a while and then restore
// the old one. A null hook drops warnings.
smi_expr_warning_hook smi_expr_warning_hook_set(smi_expr_warning_hook hook) {
  smi_expr_warning_hook old = g_warning_hook;
  g_warning_hook = hook;
  return old;
}

void smi_expr_warning(const char* format, ...) {
  if (!g_warning_hook) return;
  va_list args;
  va_start(args, format);
  g_warning_hook(format, args);
  va_end(args);
}

void smi_expr_info(const char* format, ...) {
  if (g_verbosity < 2) return;
  va_list args;
  va_start(args, format);
  vfprintf(stdout, format, args);
  va_end(args);
  fflush(stdout);
}

void smi_expr_debug(const char* format, ...) {
  if (g_verbosity < 3) return;
  va_list args;
  va_start(args, format);
  vfprintf(stdout, format, args);
  va_end(args);
  fflush(stdout);
}

// Only the upper end is checked, and a level above 3 ends the process with code -4. Any level
// below 2 means the same: neither info nor debug output.
void smi_expr_verbosity_set(int level) {
  if (level > 3) smi_expr_error(-4, "Unknown verbosity level.");
  g_verbosity = level;
}

int smi_expr_verbosity_get(void) { return g_verbosity; }
void smi_expr_messages_on(void) { g_messages = 1; }
void smi_expr_messages_off(void) { g_messages = 0; }
int smi_expr_messages_get(void) { return g_messages; }

// ---- Internal helpers shared by the library's files ----

void* smi_expr_xmalloc(size_t size, const char* who) {
  // Callers may use the result without a test, since running out of memory does not return. who
  // goes into the message only.
  void* p = malloc(size);
  if (!p) smi_expr_error_memory("%s: not enough memory!\n", who);
  return p;
}

char* smi_expr_xstrdup(const char* text) {
  // No text is not an error: null comes back as null, and smi_expr_name_get and
  // smi_expr_type_name_dup rely on this for nodes without a name and for unknown types.
  if (!text) return nullptr;
  char* p = strdup(text);
  if (!p) smi_expr_error_memory("%s", "");
  return p;
}

// For use in messages, where a null name must not reach a %s.
const char* smi_expr_type_name_safe(int type) {
  const char* name = smi_expr_type_name(type);
  return name ? name : "<unknown>";
}

// ---- Nodes ----

// Freed nodes are kept on a list of the thread (linked through `left`) for the next nodes made:
// conditions and solver queries make and free nodes by the million, and malloc's bookkeeping
// costs more than filling the node. Builds with a sanitizer take each node from malloc and give
// it back to free, so that their checks see every node's lifetime.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SMI_EXPR_NODE_LIST 0
#endif
#endif
#if !defined(SMI_EXPR_NODE_LIST) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define SMI_EXPR_NODE_LIST 0
#endif
#ifndef SMI_EXPR_NODE_LIST
#define SMI_EXPR_NODE_LIST 1
#endif

namespace {

#if SMI_EXPR_NODE_LIST
// The list owns its nodes, and copying is disabled because two lists with the same head would free
// the nodes twice. Nodes still waiting when the thread ends are given back by the destructor.
struct FreeNodes {
  SmiExpr* head = nullptr;
  std::size_t count = 0;
  FreeNodes() = default;
  FreeNodes(const FreeNodes&) = delete;
  FreeNodes& operator=(const FreeNodes&) = delete;
  ~FreeNodes() {
    while (head) {
      SmiExpr* n = head;
      // The link lies inside the node, so it has to be read before the node is freed.
      head = n->left;
      free(n);
    }
    count = 0;
  }
};
// At most this many nodes wait on a thread's list; the others go back to free.
constexpr std::size_t kFreeNodesMost = std::size_t{1} << 16;
// One list per thread needs no lock. A node may be freed on a thread other than the one that made
// it; it then simply joins the list of the thread that freed it.
thread_local FreeNodes free_nodes;
#endif

// Room for one node (not filled), or null.
inline SmiExpr* node_memory() {
#if SMI_EXPR_NODE_LIST
  FreeNodes& list = free_nodes;
  if (SmiExpr* n = list.head) {
    list.head = n->left;
    --list.count;
    // The node still holds what its last user left in it. Both callers therefore set the complete
    // node: smi_expr_new_node clears it, copy_node assigns each field.
    return n;
  }
#endif
  return static_cast<SmiExpr*>(malloc(sizeof(SmiExpr)));
}

inline void release_node(SmiExpr* n) {
#if SMI_EXPR_NODE_LIST
  FreeNodes& list = free_nodes;
  if (list.count < kFreeNodesMost) {
    // Overwrites the left child, so the caller must have read its children, and freed a text it
    // owns, before releasing the node.
    n->left = list.head;
    list.head = n;
    ++list.count;
    return;
  }
#endif
  free(n);
}

}  // namespace

SmiExpr* smi_expr_new_node(int type) {
  SmiExpr* e = node_memory();
  if (!e) smi_expr_error_memory("%s: not enough memory!\n", "smi_expr_new_node");
  std::memset(static_cast<void*>(e), 0, sizeof(SmiExpr));
  // The type takes eight bits above the five lowest, which hold the marks: type 8 becomes 256. All
  // marks start out cleared.
  e->header = (static_cast<uint32_t>(type) & 0xffu) << 5;
  // A string node is marked as holding text from the start, even though the text is still null;
  // freeing it in that state is harmless, as free accepts null.
  if (type == SMI_EXPR_STRING) e->header |= SMI_EXPR_REPR_TEXT;
  return e;
}

int smi_expr_new_value(SmiExpr* e) {
  int type = smi_expr_type_get(e);
  // The text has to go before the marks are cleared below, because they record that the node owns
  // one. Children and client word are left alone.
  if (smi_expr_holds_text(e)) free(e->value.s);
  e->header &= ~(SMI_EXPR_REPR_MASK | SMI_EXPR_DIR_BIT | SMI_EXPR_HEAD_BIT);
  e->value.d = 0.0;
  e->value.s = nullptr;
  if (type == SMI_EXPR_STRING) e->header |= SMI_EXPR_REPR_TEXT;
  return 1;
}

SmiExpr* smi_expr_new_binary(int type, SmiExpr* left, SmiExpr* right) {
  // A null operand gives null back and frees nothing: the other operand still belongs to the
  // caller. The ternary form has no such test and accepts missing children.
  if (!left || !right) return nullptr;
  SmiExpr* e = smi_expr_new_node(type);
  e->left = left;
  e->right = right;
  return e;
}

SmiExpr* smi_expr_new_ternary(int type, SmiExpr* left, SmiExpr* middle, SmiExpr* right) {
  SmiExpr* e = smi_expr_new_node(type);
  e->left = left;
  e->middle = middle;
  e->right = right;
  return e;
}

namespace {

// Copies the node itself (header bits, value, client word) without children.
inline SmiExpr* copy_node(const SmiExpr* e) {
  SmiExpr* c = node_memory();
  if (!c) smi_expr_error_memory("%s: not enough memory!\n", "smi_expr_new_node");
  // Keeps the type and the five mark bits below it; any higher header bits are not carried over.
  c->header = e->header & (SMI_EXPR_TYPE_MASK | 0x1fu);
  c->value = e->value;
  // Each node frees its own text, so the copy needs a duplicate; with the pointer shared, the
  // second free would hit released memory. A symlib object is not owned by the node, and its
  // pointer is shared.
  if (smi_expr_holds_text(e)) c->value.s = smi_expr_xstrdup(e->value.s);
  c->left = c->middle = c->right = nullptr;
  c->additional_data = e->additional_data;
  return c;
}

}  // namespace

SmiExpr* smi_expr_copy_node_only(const SmiExpr* e) { return copy_node(e); }

namespace {

// Both walk with an explicit stack: path conditions are long chains, leaning left or right.
SmiExpr* copy_tree(const SmiExpr* e) {
  // place is the pointer that will receive the copy: root for the top node, a child field of the
  // parent's copy for the others. The copies do not move when the stack grows, so these addresses
  // stay good.
  struct Item {
    const SmiExpr* source;
    SmiExpr** place;
  };
  SmiExpr* root = nullptr;
  SmiExprStack<Item> todo;
  if (e) todo.push({e, &root});
  while (!todo.empty()) {
    Item it = todo.pop();
    SmiExpr* c = copy_node(it.source);
    *it.place = c;
    // Pushed from right to left, so the left child is popped and copied first.
    if (it.source->right) todo.push({it.source->right, &c->right});
    if (it.source->middle) todo.push({it.source->middle, &c->middle});
    if (it.source->left) todo.push({it.source->left, &c->left});
  }
  return root;
}

void free_tree(SmiExpr* e) {
  SmiExprStack<SmiExpr*> todo;
  if (e) todo.push(e);
  while (!todo.empty()) {
    SmiExpr* n = todo.pop();
    // The children go on the stack before the node is released, because release_node reuses left
    // for its own list. Client words are not freed here; that takes smi_expr_free_with.
    for (SmiExpr* c : {n->right, n->middle, n->left}) {
      if (c) todo.push(c);
    }
    if (smi_expr_holds_text(n)) free(n->value.s);
    release_node(n);
  }
}

// With a client-word callback the nodes are visited in tree order: a node is copied before its
// left, middle and right subtrees, and freed after them. The left spine is still walked without
// recursion: the copies are first chained upward (each remembering its source in `middle`), then
// their middle and right subtrees are copied bottom-up while the chain is turned back.
SmiExpr* copy_tree_with(const SmiExpr* e, smi_expr_data_copy_function copy) {
  SmiExpr* up = nullptr;
  for (; e; e = e->left) {
    SmiExpr* c = copy_node(e);
    // The callback runs for each node, with a null client word too, whereas free_tree_with skips
    // null words.
    c->additional_data = copy(e->additional_data);
    // A loan only: the source is read back and middle gets its real value in the second loop, so
    // the const tree is never written through this pointer.
    c->middle = const_cast<SmiExpr*>(e);
    c->left = up;
    up = c;
  }
  // For a left chain A, B, C the first loop ends with up at C, whose left leads to B and on to A.
  // This loop turns the links back, C first, until down is A. Recursion happens for middle and
  // right children only, so a long left chain uses no call stack, but a long right chain does.
  SmiExpr* down = nullptr;
  while (up) {
    SmiExpr* parent = up->left;
    const SmiExpr* source = up->middle;
    up->middle = source->middle ? copy_tree_with(source->middle, copy) : nullptr;
    up->right = source->right ? copy_tree_with(source->right, copy) : nullptr;
    up->left = down;
    down = up;
    up = parent;
  }
  return down;
}

void free_tree_with(SmiExpr* e, smi_expr_data_free_function free_data) {
  SmiExpr* up = nullptr;  // the left spine, turned around
  while (e) {
    SmiExpr* next = e->left;
    e->left = up;
    up = e;
    e = next;
  }
  while (up) {
    // Read first, since release_node overwrites left. Walking up from the lowest node means that
    // the left subtree is already gone when a node's middle and right subtrees are freed.
    SmiExpr* parent = up->left;
    if (up->middle) free_tree_with(up->middle, free_data);
    if (up->right) free_tree_with(up->right, free_data);
    if (smi_expr_holds_text(up)) free(up->value.s);
    if (up->additional_data) free_data(up->additional_data);
    release_node(up);
    up = parent;
  }
}

}  // namespace

SmiExpr* smi_expr_copy(const SmiExpr* e) { return copy_tree(e); }

SmiExpr* smi_expr_copy_with(const SmiExpr* e, smi_expr_data_copy_function copy) {
  return copy ? copy_tree_with(e, copy) : copy_tree(e);
}

// Returns null so that a caller can write e = smi_expr_free(e) and keep no stale pointer.
SmiExpr* smi_expr_free(SmiExpr* e) {
  free_tree(e);
  return nullptr;
}

SmiExpr* smi_expr_free_with(SmiExpr* e, smi_expr_data_free_function free_data) {
  if (free_data) free_tree_with(e, free_data); else free_tree(e);
  return nullptr;
}

// Changes the type in place and keeps the value where the new type can hold it. An identifier with
// the text x turned into a string keeps the same buffer; turned into an integer it frees it.
// Children and client word stay.
int smi_expr_type_set(SmiExpr* e, int type) {
  uint32_t repr = e->header & SMI_EXPR_REPR_MASK;
  bool text_kept = false;
  bool object_kept = false;
  if (repr == SMI_EXPR_REPR_OBJECT && smi_expr_type_holds_object(type)) {
    object_kept = true;
  } else if (repr == SMI_EXPR_REPR_TEXT &&
             (smi_expr_type_holds_name(type) || type == SMI_EXPR_STRING)) {
    text_kept = true;
  } else if (smi_expr_holds_text(e)) {
    free(e->value.s);
  }
  auto kept = e->value;
  // The header is built anew, so the direction and head marks are lost. The value had to be saved
  // before this, and the mark that fits it is put back below.
  e->header = (static_cast<uint32_t>(type) & 0xffu) << 5;
  e->value.d = 0.0;
  e->value.s = nullptr;
  if (object_kept) {
    e->value.o = kept.o;
    e->header |= SMI_EXPR_REPR_OBJECT;
  } else if (text_kept) {
    e->value.s = kept.s;
    e->header |= SMI_EXPR_REPR_TEXT;
  } else if (type == SMI_EXPR_STRING) {
    e->header |= SMI_EXPR_REPR_TEXT;
  }
  return 1;
}

const char* smi_expr_type_name(int type) {
  if (type < 0 || type >= SMI_EXPR_TYPE_COUNT) return nullptr;
  return kTypeNames[type];
}

char* smi_expr_type_name_dup(int type) { return smi_expr_xstrdup(smi_expr_type_name(type)); }

// The former child is not freed, here or in the right and middle setters. A caller that replaces
// one has to take it out first or it is lost.
int smi_expr_left_set(SmiExpr* e, SmiExpr* child) {
  e->left = child;
  return 1;
}

int smi_expr_right_set(SmiExpr* e, SmiExpr* child) {
  e->right = child;
  return 1;
}

int smi_expr_middle_set(SmiExpr* e, SmiExpr* child) {
  int type = smi_expr_type_get(e);
  // Only these two types take a middle child through this setter. On 0 nothing was stored, and the
  // child still belongs to the caller.
  if (type != SMI_EXPR_ITE && type != SMI_EXPR_MUX) return 0;
  e->middle = child;
  return 1;
}

smi_expr_additional_data smi_expr_additional_data_get(const SmiExpr* e) {
  return e->additional_data;
}

int smi_expr_additional_data_set(SmiExpr* e, smi_expr_additional_data data) {
  e->additional_data = data;
  return 1;
}

// An integer is stored in the value, but the direction of a range and the head mark of a compound
// are single header bits, returned as 0 or 1. For other types the call ends the process.
int smi_expr_val_get(const SmiExpr* e) {
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_INTEGER:
      return e->value.i;
    case SMI_EXPR_RANGE:
      return (e->header & SMI_EXPR_DIR_BIT) ? 1 : 0;
    case SMI_EXPR_COMPOUND:
      return (e->header & SMI_EXPR_HEAD_BIT) ? 1 : 0;
    default:
      smi_expr_error_arguments("%s: node type \"%s\" has no value.\n", "smi_expr_val_get",
                               smi_expr_type_name_safe(smi_expr_type_get(e)));
  }
}

// The two kinds of misuse differ: a node type without such a value returns 0, while a value other
// than 0 or 1 for a range or compound ends the process.
int smi_expr_val_set(SmiExpr* e, int value) {
  switch (smi_expr_type_get(e)) {
    case SMI_EXPR_INTEGER:
      e->value.i = value;
      return 1;
    case SMI_EXPR_RANGE:
      if (value != 0 && value != 1)
        smi_expr_error_arguments("%s: node type \"%s\" has no value.\n", "smi_expr_val_set",
                                 "SMI_EXPR_RANGE");
      e->header = value ? (e->header | SMI_EXPR_DIR_BIT) : (e->header & ~SMI_EXPR_DIR_BIT);
      return 1;
    case SMI_EXPR_COMPOUND:
      if (value != 0 && value != 1)
        smi_expr_error_arguments("%s: SMI_EXPR_COMPOUND value has to be \"0\" or \"1\".\n",
                                 "smi_expr_val_set");
      e->header = value ? (e->header | SMI_EXPR_HEAD_BIT) : (e->header & ~SMI_EXPR_HEAD_BIT);
      return 1;
    default:
      return 0;
  }
}

double smi_expr_dbl_get(const SmiExpr* e) {
  // Reading from the wrong type is fatal, whereas smi_expr_dbl_set merely returns 0 for it; a
  // caller that is unsure must test the type before reading.
  if (smi_expr_type_get(e) != SMI_EXPR_FLOAT)
    smi_expr_error_arguments("%s: node type \"%s\" has no double value.\n", "smi_expr_dbl_get",
                             smi_expr_type_name_safe(smi_expr_type_get(e)));
  return e->value.d;
}

int smi_expr_dbl_set(SmiExpr* e, double value) {
  if (smi_expr_type_get(e) != SMI_EXPR_FLOAT) return 0;
  e->value.d = value;
  return 1;
}

int smi_expr_range_dir_get(const SmiExpr* e) {
  if (smi_expr_type_get(e) != SMI_EXPR_RANGE)
    smi_expr_error_arguments("%s: node type \"%s\" has no range direction.\n",
                             "smi_expr_range_dir_get",
                             smi_expr_type_name_safe(smi_expr_type_get(e)));
  return (e->header & SMI_EXPR_DIR_BIT) ? 1 : 0;
}

int smi_expr_range_dir_set(SmiExpr* e, int dir) {
  if (smi_expr_type_get(e) != SMI_EXPR_RANGE) return 0;
  if (dir != 0 && dir != 1)
    smi_expr_error_arguments("%s: node type \"%s\" has no value.\n", "smi_expr_range_dir_set",
                             "SMI_EXPR_RANGE");
  e->header = dir ? (e->header | SMI_EXPR_DIR_BIT) : (e->header & ~SMI_EXPR_DIR_BIT);
  return 1;
}

symlib_object* smi_expr_obj_get(const SmiExpr* e) {
  int type = smi_expr_type_get(e);
  if (!smi_expr_type_holds_object(type)) {
    smi_expr_warning("%s: node type \"%s\" has no value for symlib object pointer.\n",
                     "smi_expr_obj_get", smi_expr_type_name_safe(type));
    return nullptr;
  }
  // A type that could hold an object but holds a text, or nothing yet, gives null without a
  // warning.
  return smi_expr_repr(e) == SMI_EXPR_REPR_OBJECT ? e->value.o : nullptr;
}

int smi_expr_obj_set(SmiExpr* e, symlib_object* obj) {
  if (!smi_expr_type_holds_object(smi_expr_type_get(e))) return 0;
  // A text held before is not freed here: it stays with the caller (read it first).
  e->header = (e->header & ~SMI_EXPR_REPR_MASK) | SMI_EXPR_REPR_OBJECT;
  e->value.o = obj;
  return 1;
}

// The text still belongs to the node: a caller must not free it, and it ends when the node is
// freed or gets another text.
char* smi_expr_str_get(const SmiExpr* e) {
  int type = smi_expr_type_get(e);
  if (type == SMI_EXPR_STRING) return e->value.s;
  if (!smi_expr_type_holds_name(type)) {
    smi_expr_warning("%s: node type \"%s\" has no string value.\n", "smi_expr_str_get",
                     smi_expr_type_name_safe(type));
    return nullptr;
  }
  return smi_expr_repr(e) == SMI_EXPR_REPR_TEXT ? e->value.s : nullptr;
}

// Takes over the text on success, so it has to come from malloc, as the node later releases it
// with free. On 0 it stays with the caller.
int smi_expr_str_set(SmiExpr* e, char* text) {
  int type = smi_expr_type_get(e);
  if (type != SMI_EXPR_STRING && !smi_expr_type_holds_name(type)) return 0;
  // Setting the buffer that the node already holds must not free it, or the node would be left
  // with a dead pointer.
  if (smi_expr_repr(e) == SMI_EXPR_REPR_TEXT && e->value.s != text) free(e->value.s);
  e->header = (e->header & ~SMI_EXPR_REPR_MASK) | SMI_EXPR_REPR_TEXT;
  e->value.s = text;
  return 1;
}

// Finds the name in the symlib object or in the node's own text, and gives null if neither was
// set. The result is not a copy; smi_expr_name_get returns one that the caller frees.
const char* smi_expr_name_get_NC(const SmiExpr* e) {
  if (!smi_expr_type_holds_name(smi_expr_type_get(e))) return nullptr;
  switch (smi_expr_repr(e)) {
    case SMI_EXPR_REPR_OBJECT:
      return symlib_object_name_get_NC(e->value.o);
    case SMI_EXPR_REPR_TEXT:
      return e->value.s;
    default:
      return nullptr;
  }
}

char* smi_expr_name_get(const SmiExpr* e) { return smi_expr_xstrdup(smi_expr_name_get_NC(e)); }

// ---- Order and equality ----

namespace {

// Null sorts before any text, and the result is brought to -1, 0 or 1, since strcmp promises only
// the sign.
inline int compare_texts(const char* a, const char* b) {
  if (a == b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  int c = strcmp(a, b);  // strcmp compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

namespace {

// The order of two nodes by their own parts (null, type, name or value), children not looked at.
int compare_node(const SmiExpr* a, const SmiExpr* b) {
if (a == b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  int ta = smi_expr_type_get(a), tb = smi_expr_type_get(b);
  if (ta != tb) return ta < tb ? -1 : 1;
  switch (ta) {
    case SMI_EXPR_SELECT:
    case SMI_EXPR_IDENTIFIER:
    case SMI_EXPR_PRIMED_IDENTIFIER:
    case SMI_EXPR_ENUM_COMPONENT:
    case SMI_EXPR_FUNCTION: {
      bool ba = smi_expr_repr(a) == SMI_EXPR_REPR_OBJECT;
      bool bb = smi_expr_repr(b) == SMI_EXPR_REPR_OBJECT;
      // The kind of name decides before the name itself: a text sorts before an object, even text
      // z before an object named a.
      if (ba != bb) return ba ? 1 : -1;
      int c;
      if (ba) {
        // Two different objects with the same name rank as equal in this order, while equal_node
        // compares the pointers. A result of 0 from smi_expr_compare therefore does not imply
        // smi_expr_is_equal.
        c = a->value.o == b->value.o
                ? 0
                : compare_texts(symlib_object_name_get_NC(a->value.o),
                                symlib_object_name_get_NC(b->value.o));
      } else {
        c = compare_texts(smi_expr_repr(a) == SMI_EXPR_REPR_TEXT ? a->value.s : nullptr,
                          smi_expr_repr(b) == SMI_EXPR_REPR_TEXT ? b->value.s : nullptr);
      }
      if (c) return c;
      break;
    }
    case SMI_EXPR_RANGE: {
      uint32_t da = a->header & SMI_EXPR_DIR_BIT, db = b->header & SMI_EXPR_DIR_BIT;
      if (da != db) return da ? 1 : -1;
      break;
    }
    case SMI_EXPR_INTEGER:
      // Compared rather than subtracted, as the difference of two far apart integers can overflow
      // and turn the sign.
      if (a->value.i != b->value.i) return a->value.i < b->value.i ? -1 : 1;
      break;
    case SMI_EXPR_STRING: {
      int c = compare_texts(a->value.s, b->value.s);
      if (c) return c;
      break;
    }
    case SMI_EXPR_FLOAT:
      if (a->value.d < b->value.d) return -1;
      if (a->value.d > b->value.d) return 1;
      break;
    default:
      break;
  }
  return 0;
}

inline bool is_leaf(const SmiExpr* e) { return !e || (!e->left && !e->middle && !e->right); }

}  // namespace

// Both walks visit the node, then its left, middle and right children, with an explicit stack:
// a path condition can be a chain a million nodes deep. Pairs of leaves are decided when their
// parent is visited, while it is in the cache; a difference found there is kept on the stack
// and counts only once everything before it in the order compared equal.
int smi_expr_compare(const SmiExpr* a, const SmiExpr* b) {
  struct Item {
    const SmiExpr* a;
    const SmiExpr* b;
    int decided;
  };
  SmiExprStack<Item> todo;
  // Either drops a pair, keeps its result or puts it off. Identical pointers need no visit, so a
  // shared subtree costs nothing.
  auto later = [&todo](const SmiExpr* x, const SmiExpr* y) {
    if (x == y) return;
    if (is_leaf(x) && is_leaf(y)) {
      if (int c = compare_node(x, y)) todo.push({nullptr, nullptr, c});
      return;
    }
    todo.push({x, y, 0});
  };
  todo.push({a, b, 0});
  while (!todo.empty()) {
    Item it = todo.pop();
    // Reaching a kept result means that whatever came before it was equal. Comparing x + 2 with y
    // + 1, the right leaves leave a 1 on the stack, but the left pair is popped first and returns
    // -1.
    if (it.decided) return it.decided;
    a = it.a;
    b = it.b;
    if (int c = compare_node(a, b)) return c;
    // Covers a shared node and also two nulls, which must not be dereferenced below. A single null
    // has already been decided by compare_node.
    if (a == b) continue;
    later(a->right, b->right);
    later(a->middle, b->middle);
    // The left pair goes on last and is popped next, so deciding its leaves early would gain
    // nothing.
    if (a->left || b->left) todo.push({a->left, b->left, 0});
  }
  return 0;
}

namespace {

// Structural equality of two non-null nodes by their own parts, children not looked at.
bool equal_node(const SmiExpr* a, const SmiExpr* b) {
  int type = smi_expr_type_get(a);
  if (type != smi_expr_type_get(b)) return false;
  switch (type) {
    case SMI_EXPR_RANGE:
      if ((a->header & (SMI_EXPR_REPR_MASK | SMI_EXPR_DIR_BIT)) !=
          (b->header & (SMI_EXPR_REPR_MASK | SMI_EXPR_DIR_BIT)))
        return false;
      break;
    case SMI_EXPR_COMPOUND:
      if ((a->header & SMI_EXPR_HEAD_BIT) != (b->header & SMI_EXPR_HEAD_BIT)) return false;
      break;
    case SMI_EXPR_SELECT:
    case SMI_EXPR_IDENTIFIER:
    case SMI_EXPR_PRIMED_IDENTIFIER:
    case SMI_EXPR_ENUM_COMPONENT:
    case SMI_EXPR_FUNCTION: {
      uint32_t repr = smi_expr_repr(a);
      // The same name held once as text and once as object is not equal here. Objects must be the
      // same object, while texts are compared by content.
      if (repr != smi_expr_repr(b)) return false;
      if (repr == SMI_EXPR_REPR_OBJECT && a->value.o != b->value.o) return false;
      if (repr == SMI_EXPR_REPR_TEXT && compare_texts(a->value.s, b->value.s) != 0) return false;
      break;
    }
    case SMI_EXPR_INTEGER:
      if (a->value.i != b->value.i) return false;
      break;
    case SMI_EXPR_STRING:
      if (compare_texts(a->value.s, b->value.s) != 0) return false;
      break;
    case SMI_EXPR_FLOAT:
      // Written with == so that a NaN equals nothing, itself included, while 0.0 and -0.0 are
      // equal.
      if (!(a->value.d == b->value.d)) return false;
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

int smi_expr_is_equal(const SmiExpr* a, const SmiExpr* b) {
  using Pair = std::pair<const SmiExpr*, const SmiExpr*>;
  SmiExprStack<Pair> todo;
  todo.push({a, b});
  while (!todo.empty()) {
    Pair p = todo.pop();
    a = p.first;
    b = p.second;
    // There is no shortcut for identical pointers: a tree compared with itself is walked in full,
    // and a NaN inside makes it unequal to itself.
    if (!a && !b) continue;
    if (!a || !b || !equal_node(a, b)) return 0;
    // A pair of leaves is checked at once, while its parent is in the cache.
    for (Pair child : {Pair{a->right, b->right}, Pair{a->middle, b->middle}}) {
      if (!child.first && !child.second) continue;
      if (!child.first || !child.second) return 0;
      if (is_leaf(child.first) && is_leaf(child.second)) {
        if (!equal_node(child.first, child.second)) return 0;
      } else {
        todo.push(child);
      }
    }
    if (a->left || b->left) todo.push({a->left, b->left});
  }
  return 1;
}
