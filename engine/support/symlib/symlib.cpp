// Symbol tables and objects: reports, code names, accessors, client words, creation, release and
// reference counting.
#include "symlib.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "symlib_internal.h"

namespace symlib_detail {
namespace {

// Switches only the text of reports. An error still ends the process with its code when messages
// are off.
bool g_messages = true;
// These four functions hold for all tables of the process, not for one table. With the default
// free, a client word must point to memory from malloc or be null, and a null function means that
// the words are dropped without being released.
symlib_free_function g_free_interpretation = free;
symlib_free_function g_free_interpreter_data = free;
symlib_free_function g_free_additional_data = free;
symlib_free_function g_free_trace = free;

// exit() is declared not to throw, and the compiler would then drop the cleanups (the reader's
// tables and texts) of every caller of an error. A process that resumes after an exit (a driver
// that intercepts it and unwinds to its own frame) needs them: the call goes through a pointer the
// compiler cannot see through.
void (*volatile g_end_process)(int) = exit;

// Common end of the fatal reports. The reader is closed down and the streams are flushed before
// the exit call, because that call may unwind to a driver instead of ending the process. The call
// through the pointer is not known to the compiler as one that never returns, so abort keeps that
// promise.
[[noreturn]] void exit_with(int code) {
  end_reading();
  fflush(stdout);
  fflush(stderr);
  g_end_process(code);
  abort();
}

// Takes the word by reference and clears it, so a second release of the same word does nothing.
void release_word(void*& word, symlib_free_function f) {
  if (word && f) f(word);
  word = nullptr;
}

}  // namespace

bool messages_on() { return g_messages; }

// Asks for at least one byte, since malloc may answer a request for zero bytes with null, which
// would be taken for a lack of memory here. Callers need no null check.
void* xmalloc(std::size_t bytes) {
  void* p = malloc(bytes ? bytes : 1);
  if (!p) symlib_error_memory("[Malloc] not enough memory");
  return p;
}

// Returns zeroed memory, which the constructors below rely on for null pointers and zero counts.
// Either factor may be zero.
void* xcalloc(std::size_t n, std::size_t size) {
  void* p = calloc(n ? n : 1, size ? size : 1);
  if (!p) symlib_error_memory("[Malloc] not enough memory");
  return p;
}

// The block may move, so the caller has to store the result and give up the old pointer.
void* xrealloc(void* p, std::size_t bytes) {
  void* q = realloc(p, bytes ? bytes : 1);
  if (!q) symlib_error_memory("[Realloc] not enough memory");
  return q;
}

// Null passes through as null, which lets optional texts such as a short name or an initial value
// be copied without a test first.
char* xstrdup(const char* s) {
  if (!s) return nullptr;
  char* d = strdup(s);
  if (!d) symlib_error_memory("[Strdup] not enough memory");
  return d;
}

// Builds a new array with a closing null and leaves the list itself unchanged. The caller frees
// the array but not the objects in it. An empty list gives an array holding only the null.
symlib_object** ObjectList::release_array() const {
  auto** a = static_cast<symlib_object**>(xmalloc((items_.size() + 1) * sizeof(symlib_object*)));
  for (std::size_t i = 0; i < items_.size(); ++i) a[i] = items_[i];
  a[items_.size()] = nullptr;
  return a;
}

// The capacity counts objects, while allocated_ counts slots including one for the closing null.
// Growing a new table from 200 to 300 needs 301 slots, more than its 201, so it doubles to 402. A
// later step to 400 needs 401 and only changes the number. A smaller capacity never shrinks the
// memory.
void symtab_set_capacity(symlib_symtab* t, int capacity) {
  if (capacity + 1 > t->allocated_) {
    long room = 2L * t->allocated_;
    if (room < capacity + 1L) room = capacity + 1L;
    t->objects = static_cast<symlib_object**>(
        xrealloc(t->objects, static_cast<std::size_t>(room) * sizeof(symlib_object*)));
    t->allocated_ = static_cast<int>(room);
  }
  t->capacity = capacity;
}

// The index of an object is its position in the array, so objects must not be moved later without
// renumbering them. The null after the last object is rewritten at each append, and the extra slot
// kept by symtab_set_capacity makes room for it.
void symtab_append(symlib_symtab* t, symlib_object* o) {
  if (t->count >= t->capacity) symtab_set_capacity(t, t->capacity + 100);
  o->index = t->count;
  o->symtab = t;
  t->objects[t->count++] = o;
  t->objects[t->count] = nullptr;
}

void release_object_client_words(symlib_object* o) {
  release_word(o->interpretation, g_free_interpretation);
  release_word(o->interpreter_data, g_free_interpreter_data);
  release_word(o->additional_data, g_free_additional_data);
  release_word(o->trace, g_free_trace);
}

// Returns a literal that must not be freed. The public symlib_class_name hands out a copy of it
// instead.
const char* class_name_NC(int obj_class) {
  switch (obj_class) {
    case SYMLIB_CLASS_NONE: return "SYMLIB_CLASS_NONE";
    case SYMLIB_CLASS_TYPE_REFERENCE: return "SYMLIB_CLASS_TYPE_REFERENCE";
    case SYMLIB_CLASS_TYPE_DEFINITION: return "SYMLIB_CLASS_TYPE_DEFINITION";
    case SYMLIB_CLASS_VAR_REFERENCE: return "SYMLIB_CLASS_VAR_REFERENCE";
    case SYMLIB_CLASS_VAR_DEFINITION: return "SYMLIB_CLASS_VAR_DEFINITION";
    case SYMLIB_CLASS_FUNC_DEFINITION: return "SYMLIB_CLASS_FUNC_DEFINITION";
    case SYMLIB_CLASS_ENUM_COMPONENT: return "SYMLIB_CLASS_ENUM_COMPONENT";
    default: return "<undefined>";
  }
}

// Counts the entries before the closing null, and a null array counts as empty.
int null_terminated_length(void* const* array) {
  int n = 0;
  if (array)
    while (array[n]) ++n;
  return n;
}

}  // namespace symlib_detail

using namespace symlib_detail;

// ---- Reports ----------------------------------------------------------------------------------

void symlib_error_arguments(const char* fmt, ...) {
  // Only the printing depends on the switch. The exit below is always reached, so callers may use
  // their arguments after a check without a further test.
  if (g_messages) {
    fputs("\nsymlib ERROR (argument(s) malformed) : ", stderr);
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputs("\n\nExiting!\n\n", stderr);
  }
  exit_with(SYMLIB_ERR_ARGUMENTS);
}

// The code chooses the heading and is also the exit status, so a code without a heading of its own
// still reaches the parent process unchanged.
void symlib_error(int code, const char* fmt, ...) {
  if (g_messages) {
    fputs("\nsymlib ERROR", stderr);
    switch (code) {
      case SYMLIB_ERR_LOOKUP: fputs(" (lookup) : ", stderr); break;
      case SYMLIB_ERR_CONSISTENCY: fputs(" (consistency) : ", stderr); break;
      case SYMLIB_ERR_USAGE: fputs(" (usage) : ", stderr); break;
      case SYMLIB_ERR_FILE_OPEN: fputs(" (file open) : ", stderr); break;
      case SYMLIB_ERR_PARSE: fputs(" (parse) : ", stderr); break;
      default: fprintf(stderr, " (<unknown>; %d) : ", code); break;
    }
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputs("\n\nExiting!\n\n", stderr);
  }
  exit_with(code);
}

// Prints the given text before the heading, the other way round from the reports above.
void symlib_error_memory(const char* fmt, ...) {
  if (g_messages) {
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputs("\nsymlib ERROR (memory allocation error)\n", stderr);
    fputs("\n\nExiting!\n\n", stderr);
  }
  exit_with(SYMLIB_ERR_MEMORY);
}

// Unlike the errors this returns to the caller, who has to carry on with a sensible state.
void symlib_warning(const char* fmt, ...) {
  if (!g_messages) return;
  fputs("\nsymlib WARNING: ", stderr);
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
  fputs("\n", stderr);
}

// Writes to standard output and adds no line end, so the format has to bring its own.
void symlib_verbose(const char* fmt, ...) {
  if (!g_messages) return;
  fputs("symlib VERBOSE: ", stdout);
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stdout, fmt, ap);
  va_end(ap);
}

// A plain switch without nesting: one call of symlib_messages_on undoes any number of calls that
// turned the messages off.
void symlib_messages_off(void) { g_messages = false; }
void symlib_messages_on(void) { g_messages = true; }

// ---- Code names -------------------------------------------------------------------------------

char* symlib_class_name(int obj_class) { return xstrdup(class_name_NC(obj_class)); }

// Matches exactly one mode. A value that combines several modes gives <undefined>. The result is
// always a copy for the caller to free, even for an unknown value.
char* symlib_mode_name(int mode) {
  const char* n = "<undefined>";
  switch (mode) {
    case SYMLIB_MODE_NONE: n = "SYMLIB_MODE_NONE"; break;
    case SYMLIB_MODE_INPUT: n = "SYMLIB_MODE_INPUT"; break;
    case SYMLIB_MODE_OUTPUT: n = "SYMLIB_MODE_OUTPUT"; break;
    case SYMLIB_MODE_OUTPUT_LOCAL: n = "SYMLIB_MODE_OUTPUT_LOCAL"; break;
    case SYMLIB_MODE_INOUT: n = "SYMLIB_MODE_INOUT"; break;
    case SYMLIB_MODE_INOUT_LOCAL: n = "SYMLIB_MODE_INOUT_LOCAL"; break;
    case SYMLIB_MODE_LOCAL: n = "SYMLIB_MODE_LOCAL"; break;
    case SYMLIB_MODE_AUXILIARY: n = "SYMLIB_MODE_AUXILIARY"; break;
    case SYMLIB_MODE_OBSERVER: n = "SYMLIB_MODE_OBSERVER"; break;
    case SYMLIB_MODE_INSTANT_LOCAL: n = "SYMLIB_MODE_INSTANT_LOCAL"; break;
    case SYMLIB_MODE_INSTANT_OUTPUT: n = "SYMLIB_MODE_INSTANT_OUTPUT"; break;
    case SYMLIB_MODE_CONSTANT: n = "SYMLIB_MODE_CONSTANT"; break;
    default: break;
  }
  return xstrdup(n);
}

char* symlib_object_kind_name(int kind) {
  const char* n = "<undefined>";
  switch (kind) {
    case SYMLIB_OBJECT_NONE: n = "SYMLIB_OBJECT_NONE"; break;
    case SYMLIB_OBJECT_DATA: n = "SYMLIB_OBJECT_DATA"; break;
    case SYMLIB_OBJECT_EVENT: n = "SYMLIB_OBJECT_EVENT"; break;
    case SYMLIB_OBJECT_CONDITION: n = "SYMLIB_OBJECT_CONDITION"; break;
    case SYMLIB_OBJECT_TIMER: n = "SYMLIB_OBJECT_TIMER"; break;
    default: break;
  }
  return xstrdup(n);
}

// An unknown code gives a copied <undefined> and not null, so the result can be printed and freed
// without a test.
char* symlib_type_name(int type) {
  const char* n = "<undefined>";
  switch (type) {
    case SYMLIB_TYPE_NONE: n = "SYMLIB_TYPE_NONE"; break;
    case SYMLIB_TYPE_INTEGER: n = "SYMLIB_TYPE_INTEGER"; break;
    case SYMLIB_TYPE_UNBOUNDED_INTEGER: n = "SYMLIB_TYPE_UNBOUNDED_INTEGER"; break;
    case SYMLIB_TYPE_REAL: n = "SYMLIB_TYPE_REAL"; break;
    case SYMLIB_TYPE_STRING: n = "SYMLIB_TYPE_STRING"; break;
    case SYMLIB_TYPE_UNBOUNDED_STRING: n = "SYMLIB_TYPE_UNBOUNDED_STRING"; break;
    case SYMLIB_TYPE_BIT: n = "SYMLIB_TYPE_BIT"; break;
    case SYMLIB_TYPE_BIT_ARRAY: n = "SYMLIB_TYPE_BIT_ARRAY"; break;
    case SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY: n = "SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY"; break;
    case SYMLIB_TYPE_RECORD: n = "SYMLIB_TYPE_RECORD"; break;
    case SYMLIB_TYPE_UNION: n = "SYMLIB_TYPE_UNION"; break;
    case SYMLIB_TYPE_COMPONENT: n = "SYMLIB_TYPE_COMPONENT"; break;
    case SYMLIB_TYPE_CONDITION: n = "SYMLIB_TYPE_CONDITION"; break;
    case SYMLIB_TYPE_ARRAY: n = "SYMLIB_TYPE_ARRAY"; break;
    case SYMLIB_TYPE_UNBOUNDED_ARRAY: n = "SYMLIB_TYPE_UNBOUNDED_ARRAY"; break;
    case SYMLIB_TYPE_QUEUE: n = "SYMLIB_TYPE_QUEUE"; break;
    case SYMLIB_TYPE_ENUM: n = "SYMLIB_TYPE_ENUM"; break;
    default: break;
  }
  return xstrdup(n);
}

// ---- Object getters ---------------------------------------------------------------------------

namespace {

// Null check and reference-count check shared by the getters.
symlib_object* checked(symlib_object* o, const char* op) {
  // The report does not return, so o is not null from here on.
  if (!o) symlib_error_arguments("(%s)", op);
  // A new object starts with a count of zero, so the getters refuse it until
  // symlib_object_recursive_ref has counted it. Code that is still building an object has to read
  // its fields directly.
  if (o->ref_count < 1)
    symlib_error(SYMLIB_ERR_CONSISTENCY, "(%s):\nargument-object \"%s\" has illegal ref-count %d",
                 op, text_or_empty(o->name), o->ref_count);
  return o;
}

// Check of the client-word accessors of objects.
symlib_object* checked_client(symlib_object* o, const char* op) {
  // Differs from the check above in refusing only a count of exactly zero.
  if (!o) symlib_error_arguments("(%s)", op);
  if (o->ref_count == 0)
    symlib_error(SYMLIB_ERR_USAGE, "(%s):\nillegal ref_count '0' for object \"%s\"", op,
                 text_or_empty(o->name));
  return o;
}

}  // namespace

// Getters for texts come in pairs: this form returns a copy that the caller frees, while the form
// ending in _NC returns the object's own text, which lives only as long as the object keeps it.
char* symlib_object_name_get(symlib_object* o) {
  return xstrdup(checked(o, "symlib_object_name_get")->name);
}
const char* symlib_object_name_get_NC(symlib_object* o) {
  return checked(o, "symlib_object_name_get_NC")->name;
}
char* symlib_object_shortname_get(symlib_object* o) {
  return xstrdup(checked(o, "symlib_object_shortname_get")->shortname);
}
const char* symlib_object_shortname_get_NC(symlib_object* o) {
  return checked(o, "symlib_object_shortname_get_NC")->shortname;
}
int symlib_object_class_get(symlib_object* o) {
  return checked(o, "symlib_object_class_get")->obj_class;
}
int symlib_object_object_get(symlib_object* o) {
  return checked(o, "symlib_object_object_get")->object;
}
int symlib_object_mode_get(symlib_object* o) { return checked(o, "symlib_object_mode_get")->mode; }
int symlib_object_type_get(symlib_object* o) { return checked(o, "symlib_object_type_get")->type; }
// Null when the object has no initial expression.
char* symlib_object_initexpr_get(symlib_object* o) {
  return xstrdup(checked(o, "symlib_object_initexpr_get")->initexpr);
}
const char* symlib_object_initexpr_get_NC(symlib_object* o) {
  return checked(o, "symlib_object_initexpr_get_NC")->initexpr;
}
int symlib_object_components_count_get(symlib_object* o) {
  return checked(o, "symlib_object_components_count_get")->components_count;
}
// Copies the pointers into a new null-ended array that the caller frees, while the components
// themselves stay shared. Copying ends at the count or at the first null entry, whichever comes
// first. An object without a component array gives null, not an empty array.
symlib_object** symlib_object_components_get(symlib_object* o) {
  checked(o, "symlib_object_components_get");
  if (!o->components) return nullptr;
  ObjectList list;
  for (int i = 0; i < o->components_count && o->components[i]; ++i) list.push(o->components[i]);
  return list.release_array();
}
int symlib_object_integer_lower_bound_get(symlib_object* o) {
  return checked(o, "symlib_object_integer_lower_bound_get")->integer_lower_bound;
}
int symlib_object_integer_upper_bound_get(symlib_object* o) {
  return checked(o, "symlib_object_integer_upper_bound_get")->integer_upper_bound;
}
int symlib_object_array_left_bound_get(symlib_object* o) {
  return checked(o, "symlib_object_array_left_bound_get")->array_left_bound;
}
int symlib_object_array_right_bound_get(symlib_object* o) {
  return checked(o, "symlib_object_array_right_bound_get")->array_right_bound;
}
int symlib_object_array_direction_get(symlib_object* o) {
  return checked(o, "symlib_object_array_direction_get")->array_direction;
}
int symlib_object_string_length_get(symlib_object* o) {
  return checked(o, "symlib_object_string_length_get")->string_length;
}
int symlib_object_speed_get(symlib_object* o) {
  return checked(o, "symlib_object_speed_get")->event_speed;
}
symlib_object* symlib_object_type_reference_get(symlib_object* o) {
  return checked(o, "symlib_object_type_reference_get")->type_reference;
}
symlib_symtab* symlib_object_symtab_get(symlib_object* o) {
  return checked(o, "symlib_object_symtab_get")->symtab;
}

// ---- Further object operations ----------------------------------------------------------------

int symlib_object_to_index(symlib_object* o) {
  // Only null is refused. The count is not checked, so this also works on an object that has not
  // been counted yet, whose index is -1 until it is appended to a table.
  if (!o) symlib_error_arguments("(symlib_object_to_index)");
  return o->index;
}

// A count of 1 does not yet mean that something else uses the object, so only higher counts give
// 1.
int symlib_object_is_referenced(symlib_object* o) {
  if (!o) symlib_error_arguments("(symlib_object_is_referenced)");
  return o->ref_count > 1 ? 1 : 0;
}

symlib_object* symlib_object_deref(symlib_object* o) {
  if (!o) symlib_error_arguments("(symlib_object_deref)");
  // Follows references until a definition is reached. A reference with nothing behind it is
  // returned itself, so the result is never null but may still be a reference.
  while ((o->obj_class == SYMLIB_CLASS_TYPE_REFERENCE ||
          o->obj_class == SYMLIB_CLASS_VAR_REFERENCE) &&
         o->type_reference)
    o = o->type_reference;
  return o;
}

symlib_object* symlib_object_instantiating_object_get(symlib_object* o) {
  if (!o) symlib_error_arguments("(symlib_object_instantiating_object_get)");
  // The result can be null for a component that has not been attached to its type. Objects that
  // are not components are returned unchanged.
  if (o->obj_class == SYMLIB_CLASS_ENUM_COMPONENT) return o->instantiating_object;
  if (o->obj_class == SYMLIB_CLASS_TYPE_DEFINITION && o->type == SYMLIB_TYPE_COMPONENT)
    return o->instantiating_object;
  return o;
}

int symlib_mode_is_valid(int mode) {
  if (mode == 0) return 1;
  // Clearing the lowest set bit must leave nothing, so only single bits pass. For 4, 4 & 3 is 0
  // and the test holds, while for 6, 6 & 5 is 4 and the value is refused. The value 0 was accepted
  // above.
  return (mode > 0 && mode <= SYMLIB_MODE_CONSTANT && (mode & (mode - 1)) == 0) ? 1 : 0;
}

// Changes the name in place by removing its blanks. An illegal character is reported with the name
// as it was given, while a name of blanks only is reported as empty.
void symlib_name_check(char* name) {
  // Checked after the blanks are compacted away: a name of blanks only is empty too.
  if (!symlib_identifier_check(name) || !*name)
    symlib_error(SYMLIB_ERR_CONSISTENCY, "(symlib_symtab_read):\nillegal SMI-identifier \"%s\"", name);
}

char* symlib_identifier_check(char* text) {
  if (!text) symlib_error_arguments("(symlib_identifier_check)");
  // A rejected text is left as it was, so that messages can show it.
  for (const char* in = text; *in; ++in) {
    // The character tests are defined only for unsigned values, and a plain char may be negative
    // for letters outside ASCII.
    unsigned char c = static_cast<unsigned char>(*in);
    if (!(c == ' ' || c == '\t' || isalnum(c) || c == '_' || c == '^')) return nullptr;
  }
  // The write position never overtakes the read position, so one buffer is enough: "a b^" becomes
  // "ab^". The result is the argument itself and not a copy, and an empty text is accepted here.
  char* out = text;
  for (const char* in = text; *in; ++in)
    if (*in != ' ' && *in != '\t') *out++ = *in;
  *out = '\0';
  return text;
}

// ---- Client words -----------------------------------------------------------------------------

#define SYMLIB_CLIENT_WORD(field)                                                            \
  void* symlib_object_##field##_get(symlib_object* o) {                                      \
    return checked_client(o, "symlib_object_" #field "_get")->field;                         \
  }                                                                                          \
  void* symlib_object_##field##_set(symlib_object* o, void* value) {                         \
    return checked_client(o, "symlib_object_" #field "_set")->field = value;                 \
  }                                                                                          \
  void* symlib_symtab_##field##_get(symlib_symtab* t) {                                      \
    return checked_table(t, "symlib_symtab_" #field "_get")->field;                          \
  }                                                                                          \
  void* symlib_symtab_##field##_set(symlib_symtab* t, void* value) {                         \
    return checked_table(t, "symlib_symtab_" #field "_set")->field = value;                  \
  }

// Each of these lines defines a getter and a setter for objects and the same pair for tables. A
// setter stores the pointer and returns it without releasing the word it replaces, so the caller
// has to deal with the earlier one. The last word stored is released with its object or table.
SYMLIB_CLIENT_WORD(interpretation)
SYMLIB_CLIENT_WORD(interpreter_data)
SYMLIB_CLIENT_WORD(additional_data)
SYMLIB_CLIENT_WORD(trace)
#undef SYMLIB_CLIENT_WORD

symlib_free_function symlib_interpretation_free_function_set(symlib_free_function f) {
  // Returns the function just set and not the former one, so a caller who wants to restore the
  // former one has to remember it.
  return g_free_interpretation = f;
}
symlib_free_function symlib_interpreter_data_free_function_set(symlib_free_function f) {
  return g_free_interpreter_data = f;
}
symlib_free_function symlib_additional_data_free_function_set(symlib_free_function f) {
  return g_free_additional_data = f;
}
symlib_free_function symlib_trace_free_function_set(symlib_free_function f) {
  return g_free_trace = f;
}

// ---- Creation and release ---------------------------------------------------------------------

symlib_symtab* symlib_symtab_new(void) {
  // Starts from zeroed memory, so the client words are null and need no setting here.
  auto* t = static_cast<symlib_symtab*>(xcalloc(1, sizeof(symlib_symtab)));
  t->file_format = static_cast<int*>(xmalloc(sizeof(int)));
  *t->file_format = SYMLIB_FORMAT_BINARY;
  t->capacity = 200;
  // One slot more than the capacity, for the closing null. The array is zeroed, so even an empty
  // table is properly ended.
  t->allocated_ = 201;
  t->objects = static_cast<symlib_object**>(xcalloc(201, sizeof(symlib_object*)));
  t->count = 0;
  t->hash_table = symlib_hash_table_new();
  return t;
}

symlib_object* symlib_object_new(void) {
  auto* o = static_cast<symlib_object*>(xcalloc(1, sizeof(symlib_object)));
  // The three -1 values mark an object that is in no table and in no hash bucket, since 0 would be
  // a valid position. The reference count stays 0.
  o->index = -1;
  o->hash_value = -1;
  o->bucket_index = -1;
  return o;
}

symlib_object* symlib_object_alloc_and_initialize(symlib_symtab* t, const char* name,
                                                  const char* shortname) {
  // The short name may be null, but the name is needed for the hash value.
  if (!t || !name) symlib_error_arguments("(symlib_object_alloc_and_initialize)");
  symlib_object* o = symlib_object_new();
  o->name = xstrdup(name);
  o->shortname = xstrdup(shortname);
  o->hash_value = symlib_object_hash(o->name);
  o->bucket_index = symlib_hash_table_insert_item_by_hash_value(t->hash_table, o, o->hash_value);
  if (o->bucket_index < 0) o->hash_value = -1;  // name already indexed: the object stays out
  // The object joins the array even when its name was refused by the hash table, so it can still
  // be reached by index and is freed with the table. Its reference count is still 0, so it has to
  // be counted before the getters accept it.
  symtab_append(t, o);
  return o;
}

// Frees what the object owns: its texts, its component array and its client words. The component
// objects are only pointed to and are left alone. The object is not taken out of its table, so
// freeing a member directly would leave the table with a dead pointer.
void symlib_object_free(symlib_object* o) {
  if (!o) symlib_error_arguments("(symlib_object_free)");
  free(o->shortname);
  free(o->initexpr);
  free(o->components);
  release_object_client_words(o);
  free(o->name);
  free(o);
}

void symlib_symtab_free(symlib_symtab* t) {
  if (!t) symlib_error_arguments("(symlib_symtab_free)");
  free(t->file_format);
  symlib_hash_table_free(t->hash_table);
  // Objects are freed by their position, once each and whatever their reference counts say. Types
  // point to each other freely, and this loop is the only owner that walks the table.
  for (int i = 0; i < t->count; ++i) symlib_object_free(t->objects[i]);
  free(t->objects);
  // The words of the table use the same release functions as those of its objects, so the
  // functions must suit both uses.
  release_word(t->interpretation, g_free_interpretation);
  release_word(t->interpreter_data, g_free_interpreter_data);
  release_word(t->additional_data, g_free_additional_data);
  release_word(t->trace, g_free_trace);
  free(t);
}

// ---- Reference counting -----------------------------------------------------------------------
// Both walks use an explicit stack: nesting depth of types is not bounded by the call stack.

void symlib_object_recursive_ref(symlib_object* start) {
  if (!start) symlib_error_arguments("(symlib_object_recursive_ref)");
  // Reused between calls (the library is used by one thread at a time).
  static std::vector<symlib_object*> pending;
  // Also throws away entries left behind by a call that ended in an error and was unwound, since
  // the stack outlives the call.
  pending.assign(1, start);
  while (!pending.empty()) {
    symlib_object* o = pending.back();
    pending.pop_back();
    // The inner loop follows the chain of type references directly, and only components go onto
    // the stack. There is no mark for visited objects, so an object is counted once for each path
    // to it: two components that refer to the same type raise its count by 2.
    while (o) {
      o->ref_count++;
      switch (o->obj_class) {
        case SYMLIB_CLASS_ENUM_COMPONENT:
          // An enumeration component is counted, but its type reference is not followed. Setting
          // the pointer to null ends the inner loop.
          o = nullptr;
          continue;
        case SYMLIB_CLASS_TYPE_DEFINITION:
        case SYMLIB_CLASS_FUNC_DEFINITION:
          // Pushed from last to first so that the first component is taken from the stack first.
          // They are visited after the type reference chain of the object itself has been
          // followed.
          if (o->components)
            for (int i = o->components_count - 1; i >= 0; --i)
              if (o->components[i]) pending.push_back(o->components[i]);
          break;
        case SYMLIB_CLASS_TYPE_REFERENCE:
        case SYMLIB_CLASS_VAR_REFERENCE:
        case SYMLIB_CLASS_VAR_DEFINITION:
          break;
        default:
          symlib_error(SYMLIB_ERR_USAGE,
                       "(symlib_object_recursive_ref):\nDon't know how to refererence Class %d "
                       "(\"%s\")",
                       o->obj_class, text_or_empty(o->name));
      }
      o = o->type_reference;
    }
  }
}

// Mirrors symlib_object_recursive_ref and takes back one count along the same paths. The links
// must be the same as when the counts were added, or some objects keep counts that nothing
// removes. Reaching zero frees nothing.
void symlib_object_recursive_deref(symlib_object* start) {
  if (!start) symlib_error_arguments("(symlib_object_recursive_deref)");
  static std::vector<symlib_object*> pending;
  pending.assign(1, start);
  while (!pending.empty()) {
    symlib_object* o = pending.back();
    pending.pop_back();
    // Stops at a count of zero, which keeps counts from going negative and also ends the walk
    // along that chain.
    while (o && o->ref_count != 0) {
      o->ref_count--;
      switch (o->obj_class) {
        case SYMLIB_CLASS_ENUM_COMPONENT:
          o = nullptr;
          continue;
        case SYMLIB_CLASS_TYPE_DEFINITION:
        case SYMLIB_CLASS_FUNC_DEFINITION:
          // Follows the same order as the counting walk. The entries are pushed even when the
          // count of this object has just dropped to zero, since its components still hold the
          // count they got through it.
          if (o->components)
            for (int i = o->components_count - 1; i >= 0; --i)
              if (o->components[i]) pending.push_back(o->components[i]);
          break;
        case SYMLIB_CLASS_TYPE_REFERENCE:
        case SYMLIB_CLASS_VAR_REFERENCE:
        case SYMLIB_CLASS_VAR_DEFINITION:
          break;
        default:
          symlib_error(SYMLIB_ERR_USAGE,
                       "(symlib_object_recursive_deref):\nDon't know how to refererence Class "
                       "%d; \"%s\" \n(\"%s\")",
                       o->obj_class, class_name_NC(o->obj_class), text_or_empty(o->name));
      }
      o = o->type_reference;
    }
  }
}
