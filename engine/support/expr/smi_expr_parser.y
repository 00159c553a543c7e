/*
 * Parser of SMI expression text: an LALR(1) grammar over the scanner of smi_expr_scanner.l.
 * Parser and scanner keep their state in process-wide variables: one parse at a time.
 */
%require "3.0"
%define api.prefix {smiexpr_yy}

%code requires {
#include <cstdint>
#include "smi_expr.h"
}

%code provides {
int smiexpr_yylex(void);
void smiexpr_yyerror(const char* message);
}

%code {
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "smi_expr_internal.h"
#include "smi_expr_parse_state.h"
#include "symlib.h"

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

namespace {

// State of the current parse.
symlib_symtab* g_symtab = nullptr;
int g_mode = 1;
int g_unbound = 0;   // a name that mode 1 could not bind
int g_error = 0;     // a syntax error was reported
SmiExpr* g_result = nullptr;

void report(const char* message) {
  fprintf(stderr, "Error while parsing SMI expressions: %s\n", message);
  fprintf(stderr, "   at expr \"%s\"\n", smi_scan_token_text());
  fprintf(stderr, "   at line %d\n\n", smi_scan_line());
  g_error = 1;
}

// Binds the node to the table object of the name, or keeps the name as its text, by the mode.
void set_valid_node_name(SmiExpr* node, char* name) {
  switch (g_mode) {
    case 2:
      smi_expr_str_set(node, name);
      return;
    case 1:
    case 3: {
      symlib_object* obj = symlib_symtab_find(g_symtab, name);
      if (!obj) {
        if (g_mode == 1) {
          fprintf(stderr, "\nSMI_EXPR parser warning: line %d\n %s not in symbol table.\n\n",
                  smi_scan_line(), name);
          g_unbound = 1;
        }
        smi_expr_str_set(node, name);
        return;
      }
      if (smi_expr_is_identifier(node) &&
          symlib_object_class_get(obj) == SYMLIB_CLASS_ENUM_COMPONENT) {
        if (smi_expr_type_get(node) == SMI_EXPR_PRIMED_IDENTIFIER)
          fprintf(stderr,
                  "\nSMI_EXPR parser warning: line %d\n  %s is primed enum component.\n"
                  "  Switching to unprimed.\n\n",
                  smi_scan_line(), name);
        smi_expr_type_set(node, SMI_EXPR_ENUM_COMPONENT);
      }
      smi_expr_obj_set(node, obj);
      free(name);
      return;
    }
    default:
      fprintf(stderr, "SMI_EXPR, set_valid_node_name: internal parser error.\n");
      exit(42);
  }
}

SmiExpr* named(int type, char* name) {
  SmiExpr* e = smi_expr_new_node(type);
  set_valid_node_name(e, name);
  return e;
}

SmiExpr* node1(int type, SmiExpr* left) {
  SmiExpr* e = smi_expr_new_node(type);
  e->left = left;
  return e;
}

SmiExpr* node2(int type, SmiExpr* left, SmiExpr* right) {
  SmiExpr* e = smi_expr_new_node(type);
  e->left = left;
  e->right = right;
  return e;
}

SmiExpr* last_step(SmiExpr* var) {
  while (var->left) var = var->left;
  return var;
}

// The type that a step after `last` designates: the dereferenced type reference of the
// dereferenced object of `last`, or null.
symlib_object* next_step_object(const SmiExpr* last) {
  if (smi_expr_repr(last) != SMI_EXPR_REPR_OBJECT) return nullptr;
  symlib_object* ref = symlib_object_type_reference_get(symlib_object_deref(last->value.o));
  return ref ? symlib_object_deref(ref) : nullptr;
}

// An enumeration element is a value, not a variable: an index, component or range after it
// would be dropped by every operation, so the text is refused.
void check_steps_allowed(const SmiExpr* var) {
  if (smi_expr_type_get(var) == SMI_EXPR_ENUM_COMPONENT && !var->left)
    report("enumeration element with an index, a component or a range");
}

// Appends an index or range step at the end of the access path.
void append_step(SmiExpr* var, SmiExpr* step) {
  check_steps_allowed(var);
  SmiExpr* last = last_step(var);
  last->left = step;
  if (symlib_object* obj = next_step_object(last)) smi_expr_obj_set(step, obj);
}

// Appends a select step. After a bound step it is bound to the record's component of that name;
// otherwise the name is bound by the mode.
void append_select(SmiExpr* var, char* name) {
  check_steps_allowed(var);
  SmiExpr* last = last_step(var);
  SmiExpr* sel = smi_expr_new_node(SMI_EXPR_SELECT);
  last->left = sel;
  if (g_mode != 2) {
    if (symlib_object* record = next_step_object(last)) {
      symlib_object** components = symlib_object_components_get(record);
      symlib_object* found = nullptr;
      for (int k = 0; components && components[k]; ++k) {
        if (strcmp(symlib_object_name_get_NC(components[k]), name) == 0) {
          found = components[k];
          break;
        }
      }
      free(components);
      if (found) {
        smi_expr_obj_set(sel, found);
        free(name);
        return;
      }
    }
  }
  set_valid_node_name(sel, name);
}

// Compound and parameter chains are built newest element first, so that adding an element does
// not walk the chain; the finished chain is turned around once.
SmiExpr* chain_push(SmiExpr* chain, SmiExpr* element) {
  element->left = chain;
  return element;
}

SmiExpr* chain_reverse(SmiExpr* chain) {
  SmiExpr* done = nullptr;
  while (chain) {
    SmiExpr* next = chain->left;
    chain->left = done;
    done = chain;
    chain = next;
  }
  return done;
}

SmiExpr* compound_element(SmiExpr* value) {
  SmiExpr* e = smi_expr_new_node(SMI_EXPR_COMPOUND);
  e->right = value;
  return e;
}

SmiExpr* compound_head(SmiExpr* chain) {
  chain->header |= SMI_EXPR_HEAD_BIT;
  return chain;
}

inline bool has_text(int token) {
  return token == T_NAME || token == T_PNAME || token == T_STRING;
}

// Error recovery after "@[": reports, then skips every token up to the end of the text, freeing
// the texts of the pending lookahead and of the skipped tokens.
void assignment_error(int lookahead) {
  report("syntax error in assignment");
  if (has_text(lookahead)) free(smiexpr_yylval.sval);
  for (int token; (token = smiexpr_yylex()) != 0;) {
    if (has_text(token)) free(smiexpr_yylval.sval);
  }
}

}  // namespace
}

%union {
  int32_t ival;
  double dval;
  char* sval;
  SmiExpr* node;
}

%destructor { free($$); } <sval>
%destructor { smi_expr_free($$); } <node>

%token <ival> T_INTEGER
%token <dval> T_FLOAT
%token <sval> T_STRING T_NAME T_PNAME
%token T_INT_MIN_MAGNITUDE T_BAD_INTEGER
%token T_NEQ T_LEQ T_GEQ T_IMP T_ASSIGN
%token T_MOD T_AND T_OR T_NAND T_NOR T_XOR T_XNOR T_NOT
%token T_AAND T_AOR T_AIMPL T_ANAND T_ANOR T_AXOR T_AXNOR T_ANOT
%token T_ABS T_MAX T_MIN T_MUX T_ASL T_ASR T_IF T_THEN T_ELSE T_FI T_TO T_DOWNTO
%token T_QPUT T_QUPUT T_QGET T_QREMOVE T_QFLUSH T_QLENGTH

%type <node> assignment var name range compound elems params expr
%type <ival> dir

%left T_IMP
%left T_OR T_NOR
%left T_XOR T_XNOR
%left T_AND T_NAND
%left T_AIMPL
%left T_AOR T_ANOR
%left T_AXOR T_AXNOR
%left T_AAND T_ANAND
%left '=' T_NEQ
%left '<' T_LEQ '>' T_GEQ
%left '+' '-' '&'
%left '*' '/' T_MOD
%precedence T_NOT T_ANOT UNARY

%%

start
  : expr        { g_result = $1; }
  | assignment  { g_result = $1; }
  ;

assignment
  : T_ASSIGN var ',' expr ']'        { $$ = node2(SMI_EXPR_ASSIGNMENT, $2, $4); }
  | T_ASSIGN var range ',' expr ']'  { append_step($2, $3); $$ = node2(SMI_EXPR_RANGE_ASSIGNMENT, $2, $5); }
  | T_ASSIGN error                   { assignment_error(yychar); yyclearin; $$ = nullptr; }
  ;

var
  : name                { $$ = $1; }
  | var '[' expr ']'    { append_step($1, node2(SMI_EXPR_INDEX, nullptr, $3)); $$ = $1; }
  | var '.' T_NAME      { append_select($1, $3); $$ = $1; }
  ;

name
  : T_NAME   { $$ = named(SMI_EXPR_IDENTIFIER, $1); }
  | T_PNAME  { $$ = named(SMI_EXPR_PRIMED_IDENTIFIER, $1); }
  ;

range
  : '[' expr dir expr ']'  { $$ = node2(SMI_EXPR_RANGE, $2, $4); smi_expr_range_dir_set($$, $3); }
  ;

dir
  : T_TO      { $$ = 0; }
  | T_DOWNTO  { $$ = 1; }
  ;

compound
  : '(' elems ',' expr ')'  { $$ = compound_head(chain_reverse(chain_push($2, compound_element($4)))); }
  | '{' elems ',' expr '}'  { $$ = compound_head(chain_reverse(chain_push($2, compound_element($4)))); }
  | '{' expr '}'            { $$ = compound_head(compound_element($2)); }
  ;

elems
  : expr             { $$ = compound_element($1); }
  | elems ',' expr   { $$ = chain_push($1, compound_element($3)); }
  ;

params
  : %empty           { $$ = nullptr; }
  | expr             { $$ = node2(SMI_EXPR_PARAMETER, nullptr, $1); }
  | params ',' expr  { $$ = chain_push($1, node2(SMI_EXPR_PARAMETER, nullptr, $3)); }
  ;

expr
  : compound         { $$ = $1; }
  | var              { $$ = $1; }
  | var range        { append_step($1, $2); $$ = $1; }
  | T_INTEGER        { $$ = smi_expr_new_node(SMI_EXPR_INTEGER); $$->value.i = $1; }
  | T_STRING         { $$ = smi_expr_new_node(SMI_EXPR_STRING); smi_expr_str_set($$, $1); }
  | T_FLOAT          { $$ = smi_expr_new_node(SMI_EXPR_FLOAT); $$->value.d = $1; }
  | '-' T_INT_MIN_MAGNITUDE  { $$ = smi_expr_new_node(SMI_EXPR_INTEGER); $$->value.i = INT32_MIN; }
  | T_ABS '(' expr ')'            { $$ = node1(SMI_EXPR_ABS, $3); }
  | T_MAX '(' expr ',' expr ')'   { $$ = node2(SMI_EXPR_MAX, $3, $5); }
  | T_MIN '(' expr ',' expr ')'   { $$ = node2(SMI_EXPR_MIN, $3, $5); }
  | T_ASL '(' expr ')'            { $$ = node1(SMI_EXPR_ASL, $3); }
  | T_ASR '(' expr ')'            { $$ = node1(SMI_EXPR_ASR, $3); }
  | T_NOT expr                    { $$ = node1(SMI_EXPR_NOT, $2); }
  | T_ANOT expr                   { $$ = node1(SMI_EXPR_A_NOT, $2); }
  | '+' expr %prec UNARY          { $$ = node1(SMI_EXPR_UPLUS, $2); }
  | '-' expr %prec UNARY          { $$ = node1(SMI_EXPR_UMINUS, $2); }
  | '(' expr ')'                  { $$ = node1(SMI_EXPR_PARENTHESES, $2); }
  | expr T_IMP expr    { $$ = node2(SMI_EXPR_IMP, $1, $3); }
  | expr T_OR expr     { $$ = node2(SMI_EXPR_OR, $1, $3); }
  | expr T_NOR expr    { $$ = node2(SMI_EXPR_NOR, $1, $3); }
  | expr T_XOR expr    { $$ = node2(SMI_EXPR_XOR, $1, $3); }
  | expr T_XNOR expr   { $$ = node2(SMI_EXPR_XNOR, $1, $3); }
  | expr T_AND expr    { $$ = node2(SMI_EXPR_AND, $1, $3); }
  | expr T_NAND expr   { $$ = node2(SMI_EXPR_NAND, $1, $3); }
  | expr T_AIMPL expr  { $$ = node2(SMI_EXPR_A_IMP, $1, $3); }
  | expr T_AOR expr    { $$ = node2(SMI_EXPR_A_OR, $1, $3); }
  | expr T_ANOR expr   { $$ = node2(SMI_EXPR_A_NOR, $1, $3); }
  | expr T_AXOR expr   { $$ = node2(SMI_EXPR_A_XOR, $1, $3); }
  | expr T_AXNOR expr  { $$ = node2(SMI_EXPR_A_XNOR, $1, $3); }
  | expr T_AAND expr   { $$ = node2(SMI_EXPR_A_AND, $1, $3); }
  | expr T_ANAND expr  { $$ = node2(SMI_EXPR_A_NAND, $1, $3); }
  | expr '=' expr      { $$ = node2(SMI_EXPR_EQU, $1, $3); }
  | expr T_NEQ expr    { $$ = node2(SMI_EXPR_NEQ, $1, $3); }
  | expr '<' expr      { $$ = node2(SMI_EXPR_LES, $1, $3); }
  | expr T_LEQ expr    { $$ = node2(SMI_EXPR_LEQ, $1, $3); }
  | expr '>' expr      { $$ = node2(SMI_EXPR_GRE, $1, $3); }
  | expr T_GEQ expr    { $$ = node2(SMI_EXPR_GEQ, $1, $3); }
  | expr '+' expr      { $$ = node2(SMI_EXPR_ADD, $1, $3); }
  | expr '-' expr      { $$ = node2(SMI_EXPR_SUB, $1, $3); }
  | expr '&' expr      { $$ = node2(SMI_EXPR_CONCAT, $1, $3); }
  | expr '*' expr      { $$ = node2(SMI_EXPR_MUL, $1, $3); }
  | expr '/' expr      { $$ = node2(SMI_EXPR_DIV, $1, $3); }
  | expr T_MOD expr    { $$ = node2(SMI_EXPR_MOD, $1, $3); }
  | T_IF expr T_THEN expr T_ELSE expr T_FI
      { $$ = smi_expr_new_ternary(SMI_EXPR_ITE, $2, $4, $6); }
  | T_MUX '(' expr ',' expr ',' expr ')'
      { $$ = smi_expr_new_ternary(SMI_EXPR_MUX, $3, $5, $7); }
  | T_QPUT '(' expr ',' expr ')'      { $$ = node2(SMI_EXPR_QUEUE_PUT, $3, $5); }
  | T_QUPUT '(' expr ',' expr ')'     { $$ = node2(SMI_EXPR_QUEUE_URGENT_PUT, $3, $5); }
  | T_QGET '(' expr ')'               { $$ = node1(SMI_EXPR_QUEUE_GET, $3); }
  | T_QREMOVE '(' expr ')'            { $$ = node1(SMI_EXPR_QUEUE_REMOVE, $3); }
  | T_QFLUSH '(' expr ')'             { $$ = node1(SMI_EXPR_QUEUE_FLUSH, $3); }
  | T_QLENGTH '(' expr ')'            { $$ = node1(SMI_EXPR_QUEUE_LENGTH, $3); }
  | T_NAME '(' params ')'
      { $$ = smi_expr_new_node(SMI_EXPR_FUNCTION); set_valid_node_name($$, $1); $$->left = chain_reverse($3); }
  ;

%%

void smiexpr_yyerror(const char* message) {
  if (strcmp(message, "memory exhausted") == 0) message = "parser stack overflow";
  else if (smi_scan_token_is_bad_integer()) message = "integer constant out of range";
  report(message);
}

namespace {

SmiExpr* run_parse(int mode, symlib_symtab* symtab) {
  g_symtab = symtab;
  g_mode = mode;
  g_unbound = 0;
  g_error = 0;
  g_result = nullptr;
  int rc = smiexpr_yyparse();
  smi_scan_end();
  SmiExpr* result = g_result;
  g_result = nullptr;
  if (rc != 0 || g_error || g_unbound) return smi_expr_free(result);
  return result;
}

}  // namespace

SmiExpr* smi_expr_parse(const char* text, int mode, symlib_symtab* symtab) {
  if (!text) return nullptr;
  smi_scan_begin_string(text);
  return run_parse(mode, symtab);
}

SmiExpr* smi_expr_parse_string(const char* text, symlib_symtab* symtab) {
  return smi_expr_parse(text, 1, symtab);
}

SmiExpr* smi_expr_parse_file(FILE* file, int mode, symlib_symtab* symtab) {
  if (!file) return nullptr;
  smi_scan_begin_file(file);
  return run_parse(mode, symtab);
}
