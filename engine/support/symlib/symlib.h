/*
 * symlib: the engine's symbol tables.
 *
 * A table (symlib_symtab) is a flat, insertion-ordered array of named objects (symlib_object):
 * type definitions, type and variable references, variable definitions, function definitions and
 * enumeration elements. Objects refer to each other through their type reference (a variable's
 * type, an array's element type, a reference's target, an element's enumeration) and their
 * component array (a record's, union's or function's components, an enumeration's elements).
 * Every object carries a reference count: how many objects of the table reach it (itself
 * included). A name index of SYMLIB_HASH_TABLE_SIZE buckets finds objects by name.
 *
 * Invariants:
 *  - every object in a table's array has index == its position and symtab == the table; the
 *    array has room for capacity + 1 entries and a null entry behind the last object;
 *  - an indexed object's hash_value is its bucket and bucket_index its position in that bucket;
 *    both are -1 while the object is not indexed;
 *  - an object's components and type reference belong to the same table;
 *  - a deleted object keeps its place in the array with ref_count 0 and is out of the index;
 *  - enumeration elements are in the array and the index but are written only inside their
 *    enumeration type's definition.
 *
 * Ownership: a table owns its objects; an object owns its texts and its component array (not the
 * component objects). Getters ending in _NC return the stored value; their siblings return a new
 * copy (malloc) that the caller frees with free(). List queries return a new array (free it, not
 * the objects) with a null entry behind the last object.
 *
 * Misuse ends the process: "symlib ERROR" on standard error and exit codes -10 (parse), -11 (file
 * open), -12 (arguments), -13 (memory), -14 (usage), -15 (consistency), -16 (lookup).
 * symlib_messages_off silences the reports, never the exits. The library keeps process-wide state
 * (messages switch, release functions, reader and writer state): one thread at a time.
 */
#ifndef SYMLIB_H
#define SYMLIB_H

#include <cstdio>

/* Classes, one bit each. */
enum {
  SYMLIB_CLASS_NONE = 0,
  SYMLIB_CLASS_TYPE_REFERENCE = 1,
  SYMLIB_CLASS_TYPE_DEFINITION = 2,
  SYMLIB_CLASS_VAR_REFERENCE = 4,
  SYMLIB_CLASS_VAR_DEFINITION = 8,
  SYMLIB_CLASS_FUNC_DEFINITION = 16,
  SYMLIB_CLASS_ENUM_COMPONENT = 32
};

/* Object kinds of variables. */
enum {
  SYMLIB_OBJECT_NONE = 0,
  SYMLIB_OBJECT_DATA = 1,
  SYMLIB_OBJECT_EVENT = 2,
  SYMLIB_OBJECT_CONDITION = 4,
  SYMLIB_OBJECT_TIMER = 8
};

/* Modes of variables, one bit each. */
enum {
  SYMLIB_MODE_NONE = 0,
  SYMLIB_MODE_INPUT = 1,
  SYMLIB_MODE_OUTPUT = 2,
  SYMLIB_MODE_OUTPUT_LOCAL = 4,
  SYMLIB_MODE_INOUT = 8,
  SYMLIB_MODE_INOUT_LOCAL = 16,
  SYMLIB_MODE_LOCAL = 32,
  SYMLIB_MODE_AUXILIARY = 64,
  SYMLIB_MODE_OBSERVER = 128,
  SYMLIB_MODE_INSTANT_LOCAL = 256,
  SYMLIB_MODE_INSTANT_OUTPUT = 512,
  SYMLIB_MODE_CONSTANT = 1024
};

/* Types of type definitions, one bit each. */
enum {
  SYMLIB_TYPE_NONE = 0,
  SYMLIB_TYPE_INTEGER = 1,
  SYMLIB_TYPE_UNBOUNDED_INTEGER = 2,
  SYMLIB_TYPE_REAL = 4,
  SYMLIB_TYPE_STRING = 8,
  SYMLIB_TYPE_UNBOUNDED_STRING = 16,
  SYMLIB_TYPE_BIT = 32,
  SYMLIB_TYPE_BIT_ARRAY = 64,
  SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY = 128,
  SYMLIB_TYPE_RECORD = 256,
  SYMLIB_TYPE_UNION = 512,
  SYMLIB_TYPE_COMPONENT = 1024,
  SYMLIB_TYPE_CONDITION = 2048,
  SYMLIB_TYPE_ARRAY = 4096,
  SYMLIB_TYPE_UNBOUNDED_ARRAY = 8192,
  SYMLIB_TYPE_QUEUE = 16384,
  SYMLIB_TYPE_ENUM = 32768
};

/* Event speeds. */
enum { SYMLIB_EVENT_NONE = 0, SYMLIB_EVENT_FAST = 1, SYMLIB_EVENT_SLOW = 2 };

/* Direction of an array or bit array: 1 when left <= right, 2 when left > right. */
enum { SYMLIB_DIRECTION_TO = 1, SYMLIB_DIRECTION_DOWNTO = 2 };

/* File formats of a table's format cell (and of symlib_file_format_get). */
enum { SYMLIB_FORMAT_BINARY = 1, SYMLIB_FORMAT_ASCII = 2 };

/* Error codes (exit codes of the process). */
enum {
  SYMLIB_ERR_PARSE = -10,
  SYMLIB_ERR_FILE_OPEN = -11,
  SYMLIB_ERR_ARGUMENTS = -12,
  SYMLIB_ERR_MEMORY = -13,
  SYMLIB_ERR_USAGE = -14,
  SYMLIB_ERR_CONSISTENCY = -15,
  SYMLIB_ERR_LOOKUP = -16
};

/* Buckets of every name index. */
enum { SYMLIB_HASH_TABLE_SIZE = 211 };

struct symlib_symtab;
struct symlib_hash_table; /* the name index; opaque */

/* Release function of a client slot; null means the slot's values are never released. */
typedef void (*symlib_free_function)(void*);

struct symlib_object {
  char* name;                 /* owned; the key of the name index */
  char* shortname;            /* owned or null */
  int index;                  /* position in the table's array; -1 in no table */
  int obj_class;              /* SYMLIB_CLASS_* */
  int ref_count;              /* 0: nothing reaches it (new or deleted) */
  int object;                 /* SYMLIB_OBJECT_* (variable definitions) */
  int mode;                   /* SYMLIB_MODE_* (variable definitions) */
  int type;                   /* SYMLIB_TYPE_* (type definitions) */
  char* initexpr;             /* owned or null; SMI expression text */
  int components_count;
  int components_capacity;
  symlib_object** components; /* owned array, null entry behind the last; objects are the table's */
  int integer_lower_bound;
  int integer_upper_bound;
  int array_left_bound;
  int array_right_bound;
  int array_direction;        /* SYMLIB_DIRECTION_* */
  int string_length;
  int event_speed;            /* SYMLIB_EVENT_* */
  symlib_object* type_reference;
  symlib_object* instantiating_object; /* owner of a component or enumeration element */
  int hash_value;             /* bucket; -1 before indexing */
  int bucket_index;           /* position in the bucket; -1 before indexing */
  symlib_symtab* symtab;      /* owning table */
  void* interpretation;       /* the four client words */
  void* interpreter_data;
  void* additional_data;
  void* trace;
  int walk_mark;              /* 1 while a writer or collecting walk has visited the object */
  int walk_seen_;             /* internal: visited by the current collecting walk */
};

struct symlib_symtab {
  int* file_format;           /* owned cell: SYMLIB_FORMAT_BINARY or SYMLIB_FORMAT_ASCII */
  symlib_object** objects;    /* owned; room for capacity + 1; null entry behind the last */
  int count;                  /* objects in the array, deleted ones included */
  int capacity;               /* 200 for a new table, grows by 100 */
  symlib_hash_table* hash_table;
  void* additional_data;      /* the four client words */
  void* interpretation;
  void* interpreter_data;
  void* trace;
  int allocated_;             /* internal: entries the object array has room for (>= capacity + 1) */
};

/* An extract: a flat description of one object with names in place of references. */
struct symlib_object_extract {
  char* name;
  char* shortname;            /* or null */
  int obj_class;
  int object;
  int mode;
  int type;
  char* initexpr;             /* or null */
  int count;                  /* components, parameters or enumeration elements */
  char** components;          /* names, null entry behind the last; null when none */
  char** enum_shortnames;     /* enumerations: count entries (each text or null) + null entry */
  int integer_lower_bound;
  int integer_upper_bound;
  int array_left_bound;
  int array_right_bound;
  int array_direction;
  int string_length;
  int event_speed;
  char* referenced;           /* name of the type reference, or null */
};

#if defined(__GNUC__)
#define SYMLIB_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define SYMLIB_PRINTF(f, a)
#endif

/* ---- Reports ------------------------------------------------------------------------------ */

/* "\nsymlib ERROR (argument(s) malformed) : " text; exits with -12. */
[[noreturn]] void symlib_error_arguments(const char* fmt, ...) SYMLIB_PRINTF(1, 2);
/* "\nsymlib ERROR" + word for code + text; exits with code. */
[[noreturn]] void symlib_error(int code, const char* fmt, ...) SYMLIB_PRINTF(2, 3);
/* text + "\nsymlib ERROR (memory allocation error)\n"; exits with -13. */
[[noreturn]] void symlib_error_memory(const char* fmt, ...) SYMLIB_PRINTF(1, 2);
void symlib_warning(const char* fmt, ...) SYMLIB_PRINTF(1, 2);
void symlib_verbose(const char* fmt, ...) SYMLIB_PRINTF(1, 2);
void symlib_messages_off(void);
void symlib_messages_on(void);

/* ---- Code names (new copies; "<undefined>" for any other value) --------------------------- */

char* symlib_class_name(int obj_class);
char* symlib_mode_name(int mode);
char* symlib_object_kind_name(int kind);
char* symlib_type_name(int type);

/* ---- Object getters (null: argument error; ref_count < 1: exit -15) ------------------------ */

char* symlib_object_name_get(symlib_object* o);
const char* symlib_object_name_get_NC(symlib_object* o);
char* symlib_object_shortname_get(symlib_object* o);
const char* symlib_object_shortname_get_NC(symlib_object* o);
int symlib_object_class_get(symlib_object* o);
int symlib_object_object_get(symlib_object* o);
int symlib_object_mode_get(symlib_object* o);
int symlib_object_type_get(symlib_object* o);
char* symlib_object_initexpr_get(symlib_object* o);
const char* symlib_object_initexpr_get_NC(symlib_object* o);
int symlib_object_components_count_get(symlib_object* o);
/* New null-terminated array of the components (free the array only); null when none. */
symlib_object** symlib_object_components_get(symlib_object* o);
int symlib_object_integer_lower_bound_get(symlib_object* o);
int symlib_object_integer_upper_bound_get(symlib_object* o);
int symlib_object_array_left_bound_get(symlib_object* o);
int symlib_object_array_right_bound_get(symlib_object* o);
int symlib_object_array_direction_get(symlib_object* o);
int symlib_object_string_length_get(symlib_object* o);
int symlib_object_speed_get(symlib_object* o);
symlib_object* symlib_object_type_reference_get(symlib_object* o);
symlib_symtab* symlib_object_symtab_get(symlib_object* o);

/* ---- Further object operations ------------------------------------------------------------- */

int symlib_object_to_index(symlib_object* o);
int symlib_object_is_referenced(symlib_object* o);
/* Follows type references of type and variable references to the first object of another class. */
symlib_object* symlib_object_deref(symlib_object* o);
symlib_object* symlib_object_instantiating_object_get(symlib_object* o);
int symlib_mode_is_valid(int mode);
/* Removes blanks in place; returns the text, or null when it holds a character other than
   letters, digits, "_" and "^". */
char* symlib_identifier_check(char* text);

/* ---- Client words ------------------------------------------------------------------------- */

void* symlib_object_interpretation_get(symlib_object* o);
void* symlib_object_interpretation_set(symlib_object* o, void* value);
void* symlib_object_interpreter_data_get(symlib_object* o);
void* symlib_object_interpreter_data_set(symlib_object* o, void* value);
void* symlib_object_additional_data_get(symlib_object* o);
void* symlib_object_additional_data_set(symlib_object* o, void* value);
void* symlib_object_trace_get(symlib_object* o);
void* symlib_object_trace_set(symlib_object* o, void* value);
void* symlib_symtab_interpretation_get(symlib_symtab* t);
void* symlib_symtab_interpretation_set(symlib_symtab* t, void* value);
void* symlib_symtab_interpreter_data_get(symlib_symtab* t);
void* symlib_symtab_interpreter_data_set(symlib_symtab* t, void* value);
void* symlib_symtab_additional_data_get(symlib_symtab* t);
void* symlib_symtab_additional_data_set(symlib_symtab* t, void* value);
void* symlib_symtab_trace_get(symlib_symtab* t);
void* symlib_symtab_trace_set(symlib_symtab* t, void* value);
/* Each returns the function it stored; initially free. */
symlib_free_function symlib_interpretation_free_function_set(symlib_free_function f);
symlib_free_function symlib_interpreter_data_free_function_set(symlib_free_function f);
symlib_free_function symlib_additional_data_free_function_set(symlib_free_function f);
symlib_free_function symlib_trace_free_function_set(symlib_free_function f);

/* ---- Creation, release, reference counting ------------------------------------------------ */

symlib_symtab* symlib_symtab_new(void);
/* New object with copies of the names, indexed and appended to the table; ref_count 0. */
symlib_object* symlib_object_alloc_and_initialize(symlib_symtab* t, const char* name,
                                                  const char* shortname);
symlib_object* symlib_object_new(void);
void symlib_object_free(symlib_object* o);
void symlib_symtab_free(symlib_symtab* t);
void symlib_object_recursive_ref(symlib_object* o);
void symlib_object_recursive_deref(symlib_object* o);

/* ---- Name index --------------------------------------------------------------------------- */

int symlib_object_hash(const char* name);
symlib_object* symlib_symtab_lookup(symlib_symtab* t, const char* name);
symlib_object* symlib_symtab_find(symlib_symtab* t, const char* name);
symlib_hash_table* symlib_hash_table_new(void);
void symlib_hash_table_free(symlib_hash_table* h);
symlib_object* symlib_hash_table_lookup(symlib_hash_table* h, const char* name);
symlib_object* symlib_hash_table_lookup_by_hash_value(symlib_hash_table* h, const char* name,
                                                      int bucket);
/* Appends to the bucket of the object's name without a name check; returns the bucket index. */
int symlib_hash_table_insert_item(symlib_hash_table* h, symlib_object* o);
/* -1 when the bucket holds the name already; else appends and returns the bucket index. */
int symlib_hash_table_insert_item_by_hash_value(symlib_hash_table* h, symlib_object* o, int bucket);
void symlib_hash_table_delete_item_by_hash_value_and_index(symlib_hash_table* h, symlib_object* o,
                                                           int bucket, int position);
void symlib_hash_table_delete_item(symlib_hash_table* h, symlib_object* o);
/* Entries and capacity of one bucket (for tests and statistics). */
int symlib_hash_table_bucket_count_get(symlib_hash_table* h, int bucket);
int symlib_hash_table_bucket_capacity_get(symlib_hash_table* h, int bucket);

/* ---- Building (each returns the new object, or null when the name exists) ------------------- */

symlib_object* symlib_symtab_insert_type_integer(symlib_symtab* t, const char* name,
                                                 const char* shortname, int lower, int upper);
symlib_object* symlib_symtab_insert_type_unbounded_integer(symlib_symtab* t, const char* name,
                                                           const char* shortname);
symlib_object* symlib_symtab_insert_type_real(symlib_symtab* t, const char* name,
                                              const char* shortname);
symlib_object* symlib_symtab_insert_type_string(symlib_symtab* t, const char* name,
                                                const char* shortname, int length);
symlib_object* symlib_symtab_insert_type_unbounded_string(symlib_symtab* t, const char* name,
                                                          const char* shortname);
symlib_object* symlib_symtab_insert_type_bit_array(symlib_symtab* t, const char* name,
                                                   const char* shortname, int left, int right);
symlib_object* symlib_symtab_insert_type_unbounded_bit_array(symlib_symtab* t, const char* name,
                                                             const char* shortname);
symlib_object* symlib_symtab_insert_type_condition(symlib_symtab* t, const char* name,
                                                   const char* shortname);
symlib_object* symlib_symtab_insert_type_array(symlib_symtab* t, const char* name,
                                               const char* shortname, symlib_object* element,
                                               int left, int right);
symlib_object* symlib_symtab_insert_type_unbounded_array(symlib_symtab* t, const char* name,
                                                         const char* shortname,
                                                         symlib_object* element);
symlib_object* symlib_symtab_insert_type_queue(symlib_symtab* t, const char* name,
                                               const char* shortname, symlib_object* element);
symlib_object* symlib_symtab_insert_type_component(symlib_symtab* t, const char* name,
                                                   const char* shortname, symlib_object* type);
/* components: null-terminated array of component type definitions (at least one). */
symlib_object* symlib_symtab_insert_type_record(symlib_symtab* t, const char* name,
                                                const char* shortname,
                                                symlib_object* const* components);
symlib_object* symlib_symtab_insert_type_union(symlib_symtab* t, const char* name,
                                               const char* shortname,
                                               symlib_object* const* components);
/* names: null-terminated (at least two); shortnames: one entry (text or null) per name. */
symlib_object* symlib_symtab_insert_type_enum(symlib_symtab* t, const char* name,
                                              const char* shortname, const char* const* names,
                                              const char* const* shortnames);
/* parameters: null-terminated array of components; null or empty for none. */
symlib_object* symlib_symtab_insert_function(symlib_symtab* t, const char* name,
                                             const char* shortname,
                                             symlib_object* const* parameters);
symlib_object* symlib_symtab_insert_reference(symlib_symtab* t, const char* name,
                                              const char* shortname, symlib_object* target);
symlib_object* symlib_symtab_insert_variable(symlib_symtab* t, const char* name,
                                             const char* shortname, int kind, int mode,
                                             symlib_object* type, const char* initexpr,
                                             int speed);
symlib_object* symlib_symtab_insert_object(symlib_symtab* t, const char* name,
                                           const char* shortname, int kind, int mode,
                                           symlib_object* type, const char* initexpr, int speed);

/* 1 when removed (kept in the array with count 0), 0 while still referenced. */
int symlib_symtab_delete(symlib_symtab* t, symlib_object* o);

/* ---- Queries (new null-terminated arrays) ------------------------------------------------- */

symlib_object** symlib_symtab_variables_get(symlib_symtab* t, int kinds, int modes, int speeds);
symlib_object** symlib_symtab_variables_get_by_prefix(symlib_symtab* t, const char* prefix);
symlib_object** symlib_symtab_functions_get(symlib_symtab* t);
symlib_object** symlib_symtab_types_get(symlib_symtab* t, int types);
symlib_object** symlib_symtab_references_get(symlib_symtab* t, int classes);
symlib_object** symlib_symtab_references_get_reversed(symlib_symtab* t, int classes);
symlib_object** symlib_symtab_infinite_types_get(symlib_symtab* t);
symlib_object** symlib_symtab_infinite_inputs_get(symlib_symtab* t);
symlib_object** symlib_symtab_infinite_outputs_get(symlib_symtab* t);
symlib_object** symlib_symtab_infinite_output_locals_get(symlib_symtab* t);
symlib_object** symlib_symtab_infinite_inouts_get(symlib_symtab* t);
symlib_object** symlib_symtab_infinite_inout_locals_get(symlib_symtab* t);
symlib_object** symlib_symtab_infinite_locals_get(symlib_symtab* t);
int symlib_symtab_contains_infinite_objects(symlib_symtab* t);
int symlib_object_is_infinite(symlib_object* o);
int symlib_type_object_is_infinite(symlib_object* o);
/* Objects a writer writes: count != 0 and not enumeration elements. */
int symlib_symtab_external_entries_count_get(symlib_symtab* t);

/* ---- ASCII file --------------------------------------------------------------------------- */

/* Reads a binary or text table file; a text table gets format SYMLIB_FORMAT_ASCII. */
symlib_symtab* symlib_symtab_read(const char* path);
symlib_symtab* symlib_symtab_read_ascii_file(const char* path);
/* Parses from an open stream (left open); the table keeps format SYMLIB_FORMAT_BINARY. */
symlib_symtab* symlib_symtab_scan(FILE* stream);
/* Text form when the format cell is missing or ASCII, else binary. */
void symlib_symtab_write(const char* path, symlib_symtab* t);
void symlib_symtab_write_ascii(const char* path, symlib_symtab* t);
void symlib_symtab_dump(FILE* stream, symlib_symtab* t);
void symlib_symtab_dump_core(FILE* stream, symlib_symtab* t);
void symlib_object_dump(FILE* stream, symlib_symtab* t, symlib_object* o, int alone);
void symlib_symtab_dump_object_int(FILE* stream, symlib_object* o);
/* "parse error in line %d of file \"%s\"" for the current reading; exits with -10. */
[[noreturn]] void symlib_parse_error(void);

/* ---- Binary file -------------------------------------------------------------------------- */

/* 1 when the file opens, has 20 bytes or more and begins with the magic; else 2. */
int symlib_file_format_get(const char* path);
int symlib_ascii_format_code_get(void);
symlib_symtab* symlib_symtab_read_binary(const char* path);
void symlib_symtab_write_binary(const char* path, symlib_symtab* t);
void symlib_symtab_dump_binary(FILE* stream, symlib_symtab* t);
void symlib_symtab_dump_object_binary(symlib_object* o);

/* Writer's buffer (process-wide, one write at a time). */
void symlib_binary_buffer_reserve(long bytes);
void write_int_to_array(int value);
void write_byte_to_array(int value);
void write_string_to_array(const char* text);
long write_array_to_disk(FILE* stream, const unsigned char* buffer, long size);
void symlib_binary_write_buffer_scramble(long length);
/* Reader's buffer (process-wide, one read at a time). */
int read_int_from_array(void);
int read_byte_from_array(void);
char* read_string_from_array(void);
void read_array_from_disk(FILE* stream);
void symlib_binary_read_buffer_scramble(long length);

/* ---- Extracts and copies ------------------------------------------------------------------ */

symlib_object_extract* symlib_object_extract_new(void);
void symlib_object_extract_free(symlib_object_extract* e);
symlib_object_extract* symlib_object_extract_get(symlib_object* o);
symlib_object_extract* symlib_object_extract_get_by_name(symlib_symtab* t, const char* name);
symlib_object* symlib_object_extract_insert(symlib_symtab* t, symlib_object_extract* e);
void symlib_object_extract_consistency_check(symlib_symtab* t, symlib_object_extract* e);
void symlib_object_extract_type_check(symlib_symtab* t, symlib_object_extract* e);
void symlib_object_extract_var_check(symlib_symtab* t, symlib_object_extract* e);
void symlib_object_extract_func_check(symlib_symtab* t, symlib_object_extract* e);
symlib_symtab* symlib_symtab_copy(symlib_symtab* t);
void symlib_object_copy_recursive(symlib_object* o, symlib_symtab* source, symlib_symtab* target);

#endif
