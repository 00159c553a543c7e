/*
 * smilib: programs of a small guarded-command language as linked statement records.
 *
 * A statement record has a type, an owned payload whose shape depends on the type, next and
 * previous links within its chain, and one client word (additional data, none initially).
 *
 *   type 1 assignment   payload: text
 *   type 2 break        payload: text "BREAK"
 *   type 3 skip         payload: text "SKIP"
 *   type 4 dcase        payload: first guarded expression (chain of type 8)
 *   type 5 ndcase       payload: first guarded expression (chain of type 8)
 *   type 6 while        payload: condition text, body code block
 *   type 7 par          payload: first par component (chain of type 9)
 *   type 8 guarded expr payload: condition text, code block
 *   type 9 par component payload: code block
 *   type 10 program     payload: name text, an integer cell holding 1, code block
 *
 * Invariants:
 *  - A code block is a chain of statements (types 1..7) and is referred to by its head, the record
 *    without previous. Every code block holds at least one record: an emptied block is one SKIP.
 *  - The head record of a block keeps its identity: operations that would make another record the
 *    head (inserting before the head, deleting the head) move record contents (type, payload,
 *    additional data) instead of relinking, so references to a block stay valid.
 *  - A case statement never loses its last guarded expression; a par statement never loses its
 *    last component.
 *  - Texts are owned by the payloads; getters of texts return new copies that the caller frees.
 *
 * Misuse (null or wrongly typed arguments, unknown types, no memory) ends the process with exit
 * codes -4, -6 and -5 respectively; the report goes to standard error while messages are on.
 */
#ifndef SMILIB_H
#define SMILIB_H

#include <cstdint>

typedef enum smilib_statement_type {
  SMILIB_ASSIGNMENT = 1,
  SMILIB_BREAK = 2,
  SMILIB_SKIP = 3,
  SMILIB_DCASE = 4,
  SMILIB_NDCASE = 5,
  SMILIB_WHILE = 6,
  SMILIB_PAR = 7,
  SMILIB_GUARDED_EXPRESSION = 8,
  SMILIB_PAR_COMPONENT = 9,
  SMILIB_PROGRAM = 10
} smilib_statement_type;

typedef struct smilib_statement smilib_statement;

/* The client word hung on a record. Released through the release function (initially free). */
typedef void* smilib_additional_data;
typedef void (*smilib_free_function)(void*);

/* Messages and errors. */
void smilib_messages_on(void);
void smilib_messages_off(void);
int smilib_messages_get(void);
[[noreturn]] void smilib_error_arguments(const char* text);
[[noreturn]] void smilib_error_memory(const char* text);
[[noreturn]] void smilib_error_unknown_statement(const char* text, int type);
void smilib_warning(const char* text, ...) __attribute__((format(printf, 1, 2)));

/* Release function of the additional-data word; null means none is set. Returns the function. */
smilib_free_function smilib_additional_data_free_function_set(smilib_free_function f);
smilib_free_function smilib_additional_data_free_function_get(void);

/* Constructors: each returns a new record with no next and no previous. */
smilib_statement* smilib_assignment_gen(const char* text);
smilib_statement* smilib_break_gen(void);
smilib_statement* smilib_skip_gen(void);
smilib_statement* smilib_while_gen(const char* condition, smilib_statement* body);
smilib_statement* smilib_guarded_expression_gen(const char* condition, smilib_statement* block);
smilib_statement* smilib_dcase_gen(void);
smilib_statement* smilib_ndcase_gen(void);
/* The name is copied with every "/" replaced by "X" and every "." by "Y". */
smilib_statement* smilib_program_gen(const char* name, smilib_statement* block);
/* Par statements and components (the library itself never creates them otherwise). The component
 * takes the block over; the par statement starts with the given component. */
smilib_statement* smilib_par_component_gen(smilib_statement* block);
smilib_statement* smilib_par_gen(smilib_statement* first_component);

/* Accessors. Texts are new copies. */
int smilib_statement_type_get(const smilib_statement* s);
smilib_statement* smilib_statement_next_get(const smilib_statement* s);
smilib_statement* smilib_statement_previous_get(const smilib_statement* s);
char* smilib_assignment_text_get(const smilib_statement* s);
char* smilib_while_condition_get(const smilib_statement* s);
smilib_statement* smilib_while_codeblock_get(const smilib_statement* s);
smilib_statement* smilib_guarded_expression_first_get(const smilib_statement* cs);
smilib_statement* smilib_guarded_expression_last_get(const smilib_statement* cs);
smilib_statement* smilib_guarded_expression_next_get(const smilib_statement* ge);
char* smilib_guarded_expression_condition_get(const smilib_statement* ge);
smilib_statement* smilib_guarded_expression_codeblock_get(const smilib_statement* ge);
smilib_statement* smilib_par_component_first_get(const smilib_statement* par);
smilib_statement* smilib_par_component_last_get(const smilib_statement* par);
smilib_statement* smilib_par_component_next_get(const smilib_statement* pc);
smilib_statement* smilib_par_component_codeblock_get(const smilib_statement* pc);
int smilib_par_component_count_get(const smilib_statement* par);
char* smilib_program_name_get(const smilib_statement* p);
smilib_statement* smilib_program_codeblock_get(const smilib_statement* p);
int smilib_program_statement_count_get(const smilib_statement* p);
smilib_statement* smilib_codeblock_statement_first_get(smilib_statement* block);
smilib_statement* smilib_codeblock_statement_last_get(smilib_statement* block);
int smilib_codeblock_statement_count_get(const smilib_statement* block);
int smilib_codeblock_statement_count_get_recursive(const smilib_statement* block);
/* 1 when the block is a single SKIP statement. */
int is_codeblock_empty(const smilib_statement* block);

/* Setters: release the old text, store a copy of the new one and return the stored copy. */
char* smilib_assignment_text_set(smilib_statement* s, const char* text);
char* smilib_while_condition_set(smilib_statement* s, const char* text);
char* smilib_guarded_expression_condition_set(smilib_statement* ge, const char* text);
char* smilib_program_name_set(smilib_statement* p, const char* name);
/* dcase <-> ndcase; returns the statement. */
smilib_statement* smilib_case_toggle(smilib_statement* s);

/* Additional data. The library never sets the word except through these setters. */
smilib_additional_data smilib_statement_additional_data_get(const smilib_statement* s);
smilib_additional_data smilib_guarded_expression_additional_data_get(const smilib_statement* ge);
smilib_additional_data smilib_par_component_additional_data_get(const smilib_statement* pc);
smilib_additional_data smilib_program_additional_data_get(const smilib_statement* p);
/* Stores the word on any record (types 1..10); returns it. */
smilib_additional_data smilib_additional_data_set(smilib_statement* s, smilib_additional_data d);
void smilib_statement_additional_data_delete(smilib_statement* s);
void smilib_guarded_expression_additional_data_delete(smilib_statement* ge);
void smilib_par_component_additional_data_delete(smilib_statement* pc);
void smilib_program_additional_data_delete(smilib_statement* p);

/* Structure operations. */
/* position 1: front, 2: end. Returns the block. */
smilib_statement* smilib_codeblock_statement_append(smilib_statement* block, int position,
                                                    smilib_statement* s);
/* Inserts the whole block before (1) or after (2) the statement; returns the statement's former
 * next. */
smilib_statement* smilib_codeblock_insert(smilib_statement* s, int position, smilib_statement* block);
/* The same with one statement, which must have neither next nor previous. */
smilib_statement* smilib_statement_insert(smilib_statement* s, int position, smilib_statement* n);
/* Attaches block2 behind block1's last record; returns block1. */
smilib_statement* smilib_codeblock_merge(smilib_statement* block1, smilib_statement* block2);
smilib_statement* smilib_dcase_guarded_expression_insert(smilib_statement* cs, smilib_statement* ge);
smilib_statement* smilib_ndcase_guarded_expression_insert(smilib_statement* cs, smilib_statement* ge);
smilib_statement* smilib_par_component_insert(smilib_statement* par, smilib_statement* pc);
/* Copies type, payload and additional data from one record into another (whose own contents are
 * overwritten, not released) and clears the source's additional data. */
void smilib_statement_move(smilib_statement* from, smilib_statement* to);

/* Deletion: see the source for the exact rules; each keeps heads in place. */
smilib_statement* smilib_statement_delete(smilib_statement* s);
smilib_statement* smilib_guarded_expression_delete(smilib_statement* ge);
smilib_statement* smilib_par_component_delete(smilib_statement* pc);
smilib_statement* smilib_empty_codeblock(smilib_statement* block);
smilib_statement* smilib_statement_replace_by_codeblock(smilib_statement* s, smilib_statement* block);
smilib_statement* smilib_statement_replace_by_statement(smilib_statement* s, smilib_statement* n);

/* Removes skip statements and empty branches; returns the program. */
smilib_statement* smilib_program_clean_up(smilib_statement* p);
void smilib_statement_clean_up(smilib_statement* block);

/* Release. */
void smilib_statement_free(smilib_statement* s);
void smilib_codeblock_free(smilib_statement* block);
void smilib_guarded_expression_free(smilib_statement* ge);
void smilib_par_component_free(smilib_statement* pc);
void smilib_program_free(smilib_statement* p);
void smilib_statement_free_recursive(smilib_statement* s);

#endif
