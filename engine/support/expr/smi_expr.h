/*
 * smi_expr: symbolic expression trees (SMI expressions).
 *
 * Every symbolic value, path condition, guard, assignment, initial value and goal expression of
 * the engine is one SmiExpr tree. A node has a 32-bit header, a value, up to three children and
 * one client word:
 *
 *   header bits 0-2   value representation of object- and text-holding nodes:
 *                     0 none yet, 1 a bound symlib_object, 2 a name text (STRING nodes: always 2)
 *   header bit  3     SMI_EXPR_RANGE only: direction, 0 "to", 1 "downto"
 *   header bit  4     SMI_EXPR_COMPOUND only: 1 on the node that opens a compound value
 *   header bits 5-12  node type (SMI_EXPR_ASSIGNMENT .. SMI_EXPR_PARAMETER), a signed byte
 *
 * The value lives inside the node (an integer, a double, a text or an object), so a node is one
 * allocation. Children: left, middle (ITE and MUX only) and right.
 *
 * Shapes the engine relies on:
 *  - access path: IDENTIFIER (or PRIMED_IDENTIFIER) -> left INDEX/SELECT steps -> optional final
 *    RANGE; a[3].b is IDENTIFIER a -> INDEX (right 3) -> SELECT b;
 *  - compound value {a,b,c}: COMPOUND(head 1, right a) -> left COMPOUND(head 0, right b) -> ...;
 *  - parameter list f(x,y): FUNCTION f -> left PARAMETER(right x) -> left PARAMETER(right y);
 *  - truth values computed by the library are INTEGER 0 and 1.
 *
 * Ownership: a tree owns its children, its name texts and strings; a bound symlib_object belongs
 * to its symbol table (copies share it). Every operation returning a tree or a text returns a new
 * one that the caller frees (smi_expr_free, free), unless its name ends in _NC. Child setters store
 * the given pointer and neither free nor return the previous child. The additional-data word is
 * never interpreted; smi_expr_copy copies it as a word and smi_expr_free ignores it.
 *
 * A "place" is the address of the pointer that holds a tree; operations on a place may free the
 * tree there and store another one.
 *
 * Misuse ends the process: "SMIEXPR ERROR" on standard error with exit code -2 (memory), -3
 * (argument) or -4 (other); the parser ends it with 42, the scanner with 2. The parser, the
 * printer's mode and the verbosity are process-wide state: one thread at a time.
 */
#ifndef SMI_EXPR_H
#define SMI_EXPR_H

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "listlib.h"

struct symlib_object;
struct symlib_symtab;

/* A listlib container handle (lists of texts, expressions or objects). */
typedef list_t smi_expr_list;

/* Node types; the numbers are part of the header word and of the total order. */
enum {
  SMI_EXPR_ASSIGNMENT = 0,
  SMI_EXPR_RANGE_ASSIGNMENT = 1,
  SMI_EXPR_INDEX = 2,
  SMI_EXPR_SELECT = 3,
  SMI_EXPR_IDENTIFIER = 4,
  SMI_EXPR_PRIMED_IDENTIFIER = 5,
  SMI_EXPR_ENUM_COMPONENT = 6,
  SMI_EXPR_RANGE = 7,
  SMI_EXPR_INTEGER = 8,
  SMI_EXPR_STRING = 9,
  SMI_EXPR_FLOAT = 10,
  SMI_EXPR_COMPOUND = 11,
  SMI_EXPR_ABS = 12,
  SMI_EXPR_MAX = 13,
  SMI_EXPR_MIN = 14,
  SMI_EXPR_ASL = 15,
  SMI_EXPR_ASR = 16,
  SMI_EXPR_NOT = 17,
  SMI_EXPR_A_NOT = 18,
  SMI_EXPR_UPLUS = 19,
  SMI_EXPR_UMINUS = 20,
  SMI_EXPR_PARENTHESES = 21,
  SMI_EXPR_EQU = 22,
  SMI_EXPR_NEQ = 23,
  SMI_EXPR_LES = 24,
  SMI_EXPR_LEQ = 25,
  SMI_EXPR_GRE = 26,
  SMI_EXPR_GEQ = 27,
  SMI_EXPR_ADD = 28,
  SMI_EXPR_SUB = 29,
  SMI_EXPR_MUL = 30,
  SMI_EXPR_DIV = 31,
  SMI_EXPR_MOD = 32,
  SMI_EXPR_CONCAT = 33,
  SMI_EXPR_AND = 34,
  SMI_EXPR_OR = 35,
  SMI_EXPR_IMP = 36,
  SMI_EXPR_NAND = 37,
  SMI_EXPR_NOR = 38,
  SMI_EXPR_XOR = 39,
  SMI_EXPR_XNOR = 40,
  SMI_EXPR_A_AND = 41,
  SMI_EXPR_A_OR = 42,
  SMI_EXPR_A_IMP = 43,
  SMI_EXPR_A_NAND = 44,
  SMI_EXPR_A_NOR = 45,
  SMI_EXPR_A_XOR = 46,
  SMI_EXPR_A_XNOR = 47,
  SMI_EXPR_ITE = 48,
  SMI_EXPR_MUX = 49,
  SMI_EXPR_QUEUE_PUT = 50,
  SMI_EXPR_QUEUE_URGENT_PUT = 51,
  SMI_EXPR_QUEUE_GET = 52,
  SMI_EXPR_QUEUE_REMOVE = 53,
  SMI_EXPR_QUEUE_FLUSH = 54,
  SMI_EXPR_QUEUE_LENGTH = 55,
  SMI_EXPR_FUNCTION = 56,
  SMI_EXPR_PARAMETER = 57,
  SMI_EXPR_TYPE_COUNT = 58 /* number of node types; not a type */
};

/* Value representations (header bits 0-2). */
enum {
  SMI_EXPR_REPR_NONE = 0,
  SMI_EXPR_REPR_OBJECT = 1,
  SMI_EXPR_REPR_TEXT = 2
};

/* Type classes of smi_expr_var_type_get. */
enum {
  SMI_EXPR_VAR_TYPE_NONE = 0,
  SMI_EXPR_VAR_TYPE_BIT_ARRAY = 64,
  SMI_EXPR_VAR_TYPE_RECORD = 256,
  SMI_EXPR_VAR_TYPE_UNION = 512,
  SMI_EXPR_VAR_TYPE_ARRAY = 4096,
  SMI_EXPR_VAR_TYPE_UNBOUNDED_SCALAR = 8342,
  SMI_EXPR_VAR_TYPE_QUEUE = 16384,
  SMI_EXPR_VAR_TYPE_BOUNDED_SCALAR = 35881
};

/* The client word of a node: pointer-wide, owned by the caller. */
typedef void* smi_expr_additional_data;
typedef smi_expr_additional_data (*smi_expr_data_copy_function)(smi_expr_additional_data);
typedef void (*smi_expr_data_free_function)(smi_expr_additional_data);

typedef struct SmiExpr {
  uint32_t header;
  union {
    int32_t i;            /* SMI_EXPR_INTEGER */
    double d;             /* SMI_EXPR_FLOAT */
    char* s;              /* representation 2 */
    symlib_object* o;     /* representation 1 */
  } value;
  struct SmiExpr* left;
  struct SmiExpr* middle;
  struct SmiExpr* right;
  smi_expr_additional_data additional_data;
} SmiExpr;

/* ---- Nodes (creation, copy, release, fields) ---- */

/* A new node of the type with every header bit but the type clear, no children, a cleared
 * value. */
SmiExpr* smi_expr_new_node(int type);
/* Resets the node's value to the cleared value of its type; returns 1. */
int smi_expr_new_value(SmiExpr* e);
/* A new node over left and right; null (nothing made) when either is null. */
SmiExpr* smi_expr_new_binary(int type, SmiExpr* left, SmiExpr* right);
SmiExpr* smi_expr_new_ternary(int type, SmiExpr* left, SmiExpr* middle, SmiExpr* right);
/* Deep copy (null for null); objects are shared, texts duplicated, the client word copied. */
SmiExpr* smi_expr_copy(const SmiExpr* e);
/* As smi_expr_copy; each copy's client word is copy(source word), called for every node. */
SmiExpr* smi_expr_copy_with(const SmiExpr* e, smi_expr_data_copy_function copy);
/* Frees the tree (null does nothing); returns null. */
SmiExpr* smi_expr_free(SmiExpr* e);
/* As smi_expr_free; each non-zero client word is handed to free_data before its node goes. */
SmiExpr* smi_expr_free_with(SmiExpr* e, smi_expr_data_free_function free_data);

inline int smi_expr_type_get(const SmiExpr* e) { return (int)(int8_t)((e->header >> 5) & 0xffu); }
/* Changes the type in place, keeping an object or a text where the new type can hold it. */
int smi_expr_type_set(SmiExpr* e, int type);
/* "SMI_EXPR_ASSIGNMENT" .. "SMI_EXPR_PARAMETER"; null for any other number. */
const char* smi_expr_type_name(int type);
char* smi_expr_type_name_dup(int type);

inline SmiExpr* smi_expr_left_get(const SmiExpr* e) { return e->left; }
inline SmiExpr* smi_expr_middle_get(const SmiExpr* e) { return e->middle; }
inline SmiExpr* smi_expr_right_get(const SmiExpr* e) { return e->right; }
int smi_expr_left_set(SmiExpr* e, SmiExpr* child);
int smi_expr_right_set(SmiExpr* e, SmiExpr* child);
/* Only ITE and MUX have a middle child: 1 stored, 0 for other types (nothing changes). */
int smi_expr_middle_set(SmiExpr* e, SmiExpr* child);
smi_expr_additional_data smi_expr_additional_data_get(const SmiExpr* e);
int smi_expr_additional_data_set(SmiExpr* e, smi_expr_additional_data data);

/* INTEGER value, RANGE direction, COMPOUND head flag; other types: argument error. */
int smi_expr_val_get(const SmiExpr* e);
/* INTEGER, RANGE (0/1), COMPOUND (0/1): stores and returns 1; other types return 0. */
int smi_expr_val_set(SmiExpr* e, int value);
double smi_expr_dbl_get(const SmiExpr* e);
int smi_expr_dbl_set(SmiExpr* e, double value);
int smi_expr_range_dir_get(const SmiExpr* e);
int smi_expr_range_dir_set(SmiExpr* e, int dir);
/* The bound object (representation 1), else null. */
symlib_object* smi_expr_obj_get(const SmiExpr* e);
/* Binds an object-holding node (1; other types 0). A name text the node held is not freed: it
 * passes to the caller, who reads it (smi_expr_str_get) before binding. */
int smi_expr_obj_set(SmiExpr* e, symlib_object* obj);
/* The stored text (not copied), else null. */
char* smi_expr_str_get(const SmiExpr* e);
/* Takes the text over and frees the one held before. */
int smi_expr_str_set(SmiExpr* e, char* text);
/* The bound object's name or the stored text (not copied); null for other types. */
const char* smi_expr_name_get_NC(const SmiExpr* e);
char* smi_expr_name_get(const SmiExpr* e);

/* Total order: -1, 0, 1 (null first, then type number, names, values, children). */
int smi_expr_compare(const SmiExpr* a, const SmiExpr* b);
/* 1 when structurally equal (two nulls are equal), else 0. */
int smi_expr_is_equal(const SmiExpr* a, const SmiExpr* b);

/* ---- Reports, fatal exits and verbosity ---- */

/* The one formatted-output routine of the library's reports (also used by neighbouring
 * libraries' error exits). */
void smi_expr_vfprintf(FILE* stream, const char* format, va_list args);
void smi_expr_fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
/* Argument error: exit code -3. */
[[noreturn]] void smi_expr_error_arguments(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* General error with the given exit code (the library passes -4). */
[[noreturn]] void smi_expr_error(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));
/* Memory error: exit code -2. */
[[noreturn]] void smi_expr_error_memory(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Warnings go to a hook that prints nothing unless one is installed (null restores the silent
 * one). Returns the previous hook. */
typedef void (*smi_expr_warning_hook)(const char* format, va_list args);
smi_expr_warning_hook smi_expr_warning_hook_set(smi_expr_warning_hook hook);
void smi_expr_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Informative (levels 2, 3) and debug (level 3) messages to standard output. */
void smi_expr_info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void smi_expr_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Level 0..3, initially 1; above 3 is a general error. */
void smi_expr_verbosity_set(int level);
int smi_expr_verbosity_get(void);
/* Messages switch: off silences the reports of the fatal exits, not the exits. */
void smi_expr_messages_on(void);
void smi_expr_messages_off(void);
int smi_expr_messages_get(void);

/* ---- Text ---- */

char* smi_expr_to_string(const SmiExpr* e);
int smi_expr_fprint(FILE* stream, const SmiExpr* e);
int smi_expr_print(const SmiExpr* e);
char* smi_expr_to_string_parenthesized(const SmiExpr* e);
/* A copy in which every child of every node is wrapped in a PARENTHESES node. */
SmiExpr* smi_expr_parenthesize(const SmiExpr* e);
/* A copy in which the top node's operator operands are wrapped, deeper children as above. */
SmiExpr* smi_expr_parenthesize_operands(const SmiExpr* e);
/* Stores a new flat text in *out; 1 when it holds an index or select step, else 0. */
int smi_expr_to_flat_string(const SmiExpr* e, char** out);
/* The recursive printer behind the string forms. */
char* se2str_rec(const SmiExpr* e, const char* index_open, const char* index_close,
                 const char* select_separator, const char* select_end, int parent_precedence);
/* Printing precedence of a node type, 0 for types that never need parentheses. */
int smi_expr_precedence(int type);

/* ---- Comparison and evaluation ---- */

/* 1 when equal up to parentheses and (unless strict) the order of commutative operands. */
int smi_expr_is_equivalent(const SmiExpr* a, const SmiExpr* b, int strict);
/* One pair of a renaming found by smi_expr_match: owned texts. */
typedef struct smi_expr_match_pair {
  char* pattern_text;
  char* tree_text;
} smi_expr_match_pair;
/* 0 equal, 1 equal up to the renaming recorded in *pairs (a list of smi_expr_match_pair*,
 * created on first use), 2 different (*pairs is freed and set to null). */
int smi_expr_match(const SmiExpr* pattern, const SmiExpr* tree, smi_expr_list* pairs);
/* Folds constants in place; 0 when nothing changed, else a positive count. */
int smi_expr_compute(SmiExpr** place);
/* Folds one comparison of two constants at the place; 1 when folded. */
int smi_expr_compute_bool_cmp(SmiExpr** place, int type);
int smi_expr_is_boolean(const SmiExpr* e);
int smi_expr_is_const(const SmiExpr* e);
int smi_expr_is_extended(const SmiExpr* e);
/* 1 when a variable of the tree is in the list of texts. */
int smi_expr_has_var(const SmiExpr* e, smi_expr_list names);
int smi_expr_node_count(const SmiExpr* e);
/* Removes every PARENTHESES node in place; returns how many. */
int smi_expr_parentheses_remove(SmiExpr** place);

/* ---- Variables ---- */

int smi_expr_var_subst(SmiExpr** place, symlib_object* var, const SmiExpr* replacement);
int smi_expr_primedvar_subst(SmiExpr** place, symlib_object* var, const SmiExpr* replacement);
int smi_expr_subst_single_var(SmiExpr** place, const char* var_text, const SmiExpr* replacement);
int smi_expr_subexpr_subst(SmiExpr** place, const SmiExpr* pattern, const SmiExpr* replacement);
int smi_expr_symtab_var_rename(SmiExpr* e, symlib_object* old_obj, symlib_object* new_obj);
int smi_expr_var_deref(SmiExpr* e);
int smi_expr_var_prime(SmiExpr* e, int mode);
int smi_expr_var_prime_all(SmiExpr* e);
int smi_expr_var_unprime(SmiExpr* e);
char* smi_expr_name_prime(const char* var_text);
char* smi_expr_name_unprime(const char* var_text);
int smi_expr_var_deconst(SmiExpr** place);
int smi_expr_var_deconst_but_list(SmiExpr** place, smi_expr_list names);
SmiExpr* smi_expr_var_initexpr_get(const SmiExpr* access_path, const SmiExpr* init);
void smi_expr_primed_const_warning_on(void);
void smi_expr_primed_const_warning_off(void);
int smi_expr_primed_const_warning_get(void);
/* Type class of a variable's access path (SMI_EXPR_VAR_TYPE_...); out arguments may be null. */
int smi_expr_var_type_get(const SmiExpr* access_path, symlib_object** type_out, SmiExpr** range_out);

/* Result kinds of the variable collectors. */
enum { SE_VARS_EXPRESSIONS = 1, SE_VARS_OBJECTS = 2, SE_VARS_TEXTS = 3 };
smi_expr_list se_symtab_vars_get_list(const SmiExpr* e, int primed, int unprime, int deref, int objects_only,
                             int kind, int object_mask, int mode_mask, int speed_mask);
int se_symtab_vars_get_int(const SmiExpr* e, int primed, int unprime, int deref, int objects_only,
                           int kind, int object_mask, int mode_mask, int speed_mask, smi_expr_list list);
smi_expr_list se_symtab_vars_get(const SmiExpr* e, int primed, int deref, int kind, int object_mask,
                        int mode_mask, int speed_mask);
smi_expr_list se_symtab_vars_get_unprimed(const SmiExpr* e, int primed, int deref, int kind,
                                 int object_mask, int mode_mask, int speed_mask);
smi_expr_list se_symtab_var_names_get(const SmiExpr* e, int primed, int mode_class);
smi_expr_list se_symtab_var_names_get_unprimed(const SmiExpr* e, int primed, int mode_class);
int se_list_exists(smi_expr_list list, int (*predicate)(void* element));

/* ---- Parser ---- */

/* Name-binding modes: 1 bind, an unknown name fails the parse; 2 keep texts; 3 bind if known.
 * Errors are reported on standard error ("Error while parsing SMI expressions: ...") and give
 * null. Integer literals must fit 32 bits; 2147483648 is accepted only right after a unary minus
 * and gives the INTEGER -2147483648. A null text gives null. */
SmiExpr* smi_expr_parse(const char* text, int mode, symlib_symtab* symtab);
SmiExpr* smi_expr_parse_string(const char* text, symlib_symtab* symtab);
SmiExpr* smi_expr_parse_file(FILE* file, int mode, symlib_symtab* symtab);

#endif
