// Text form of the symbol tables: the reader (scanner and recursive-descent parser of the
// "symbol_table ... end" language) and the writers.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "symlib.h"
#include "symlib_internal.h"

using namespace symlib_detail;

namespace {

// ---- Reader state (process-wide: one reading at a time) ---------------------------------------

struct ReaderState {
  // True from the start of a read until end_reading(). read_stream() refuses to start while it is
  // set, because path and line exist only once.
  bool active = false;
  std::string path;
  int line = 1;
};
// Shared by the scanner, which advances the line, and by the error messages, which take path and
// line from here instead of having them passed down.
ReaderState g_reader;

// Fills the first %s of the reader's messages, so each format that is given kRead must begin with
// that placeholder.
const char* kRead = "(symlib_symtab_read):\n";

// T_EOF also serves as the scanner's token before the first next() and as the placeholder while no
// keyword has matched.
enum Tok {
  T_EOF,
  T_LPAREN,
  T_RPAREN,
  T_COMMA,
  T_NUMBER,
  T_STRING,
  T_SYMBOL_TABLE,
  T_END,
  T_INTEGER,
  T_UNBOUNDED_INTEGER,
  T_REAL,
  T_STRING_KW,
  T_UNBOUNDED_STRING,
  T_BIT,
  T_BIT_ARRAY,
  T_UNBOUNDED_BIT_ARRAY,
  T_RECORD,
  T_UNION,
  T_COMPONENT,
  T_CONDITION,
  T_ARRAY,
  T_UNBOUNDED_ARRAY,
  T_QUEUE,
  T_ENUM,
  T_REFERENCE,
  T_FUNCTION,
  T_DATA_ITEM,
  T_EVENT,
  T_TIMER,
  T_INPUT,
  T_OUTPUT,
  T_OUTPUT_LOCAL,
  T_INOUT,
  T_INOUT_LOCAL,
  T_LOCAL,
  T_AUXILIARY,
  T_OBSERVER,
  T_INSTANT_LOCAL,
  T_INSTANT_OUTPUT,
  T_CONSTANT,
  T_FAST,
  T_SLOW
};

// A text of the library's allocation (xstrdup), freed unless released into an object.
struct FreeText {
  // free() matches the malloc family behind xstrdup; the default deleter of unique_ptr would call
  // delete instead.
  void operator()(char* text) const { free(text); }
};
using OwnedText = std::unique_ptr<char, FreeText>;

struct Keyword {
  const char* text;
  Tok tok;
};

// The order of the entries has no effect, since next() keeps the longest match. A new keyword
// needs an entry here, a Tok value and a place in the parser that accepts it.
const Keyword kKeywords[] = {
    {"symbol_table", T_SYMBOL_TABLE},
    {"end", T_END},
    {"integer", T_INTEGER},
    {"unbounded_integer", T_UNBOUNDED_INTEGER},
    {"real", T_REAL},
    {"string", T_STRING_KW},
    {"unbounded_string", T_UNBOUNDED_STRING},
    {"bit", T_BIT},
    {"bit_array", T_BIT_ARRAY},
    {"unbounded_bit_array", T_UNBOUNDED_BIT_ARRAY},
    {"record", T_RECORD},
    {"union", T_UNION},
    {"component", T_COMPONENT},
    {"condition", T_CONDITION},
    {"array", T_ARRAY},
    {"unbounded_array", T_UNBOUNDED_ARRAY},
    {"queue", T_QUEUE},
    {"enum", T_ENUM},
    {"reference", T_REFERENCE},
    {"function", T_FUNCTION},
    {"data_item", T_DATA_ITEM},
    {"event", T_EVENT},
    {"timer", T_TIMER},
    {"input", T_INPUT},
    {"output", T_OUTPUT},
    {"output_local", T_OUTPUT_LOCAL},
    {"inout", T_INOUT},
    {"inout_local", T_INOUT_LOCAL},
    {"local", T_LOCAL},
    {"auxiliary", T_AUXILIARY},
    {"observer", T_OBSERVER},
    {"instant_local", T_INSTANT_LOCAL},
    {"instant_output", T_INSTANT_OUTPUT},
    {"constant", T_CONSTANT},
    {"fast", T_FAST},
    {"slow", T_SLOW},
};

// Scanner over the whole input held in memory. Longest match among the keywords; a keyword is not
// separated from following letters (they begin the next token).
class Scanner {
 public:
  explicit Scanner(std::string text) : text_(std::move(text)) {}

  // Reads the next token; the line counter of the reader rises with every line end skipped.
  Tok next() {
    for (;;) {
      // The position stays put at the end of the text, so further calls keep returning T_EOF.
      if (pos_ >= text_.size()) return tok_ = T_EOF;
      char c = text_[pos_];
      if (c == ' ' || c == '\t') {
        ++pos_;
      } else if (c == '\n') {
        ++pos_;
        g_reader.line++;
      } else if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
        // A CR LF pair counts as one line end. A CR without LF is not blank space: it leaves the
        // loop, matches no token and ends in a parse error.
        pos_ += 2;
        g_reader.line++;
      } else {
        break;
      }
    }
    char c = text_[pos_];
    switch (c) {
      case '(': ++pos_; return tok_ = T_LPAREN;
      case ')': ++pos_; return tok_ = T_RPAREN;
      case ',': ++pos_; return tok_ = T_COMMA;
      case '\'': return tok_ = scan_string();
      default: break;
    }
    // A minus sign is only valid directly in front of a digit; scan_number() refuses it otherwise.
    if (c == '-' || (c >= '0' && c <= '9')) return tok_ = scan_number();
    // The whole keyword list is tried and the longest hit wins. For "bit_array(" the entry "bit"
    // sets best to 3, then "bit_array" raises it to 9, so the next token starts at "(". Stopping
    // at the first hit would leave "_array" behind, which is no token.
    std::size_t best = 0;
    Tok best_tok = T_EOF;
    for (const Keyword& k : kKeywords) {
      std::size_t n = strlen(k.text);
      // Near the end of the text compare() sees fewer than n characters and reports a difference,
      // so a keyword cut short does not match and nothing is read past the end.
      if (n > best && text_.compare(pos_, n, k.text) == 0) {
        best = n;
        best_tok = k.tok;
      }
    }
    if (best == 0) symlib_parse_error();
    pos_ += best;
    return tok_ = best_tok;
  }

  Tok tok() const { return tok_; }
  // Holds the last NUMBER until another is scanned, so a caller needing two must copy the first
  // before moving on.
  int number() const { return number_; }
  // The value of the last STRING, handed over to the caller: owned until it is stored in an
  // object, so that a read refused on the way does not leave it allocated.
  OwnedText take_string() { return OwnedText(xstrdup(string_.c_str())); }
  // A short name; an empty one is none, as the binary form reads it.
  OwnedText take_short_name() { return OwnedText(string_.c_str()[0] ? xstrdup(string_.c_str()) : nullptr); }
  // Refers to the scanner's own buffer, which the next STRING overwrites. Callers that read on
  // before using the name take a copy.
  const std::string& string_value() const { return string_; }

 private:
  Tok scan_string() {
    // There are no escapes: the next quote ends the text, and a line end before it is a syntax
    // error. That is why the line counter needs no update here. With 'ab' starting at position 10,
    // end stops at 13, two characters are copied from 11, and scanning resumes at 14.
    std::size_t end = pos_ + 1;
    while (end < text_.size() && text_[end] != '\'' && text_[end] != '\n') ++end;
    if (end >= text_.size() || text_[end] != '\'') symlib_parse_error();
    string_.assign(text_, pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    return T_STRING;
  }

  Tok scan_number() {
    std::size_t p = pos_;
    bool negative = text_[p] == '-';
    if (negative) ++p;
    if (p >= text_.size() || text_[p] < '0' || text_[p] > '9') symlib_parse_error();
    // The check inside the loop stops the value just past 2147483648, so the multiplication cannot
    // overflow a long long however many digits follow. The limit is one above INT_MAX to let
    // "-2147483648" through; the same digits without the sign are refused by the second check,
    // after the sign is applied.
    long long v = 0;
    while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
      v = v * 10 + (text_[p++] - '0');
      // A number outside the 32-bit range has no value here: it is a syntax error.
      if (v > static_cast<long long>(INT_MAX) + 1) symlib_parse_error();
    }
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) symlib_parse_error();
    number_ = static_cast<int>(v);
    pos_ = p;
    return T_NUMBER;
  }

  std::string text_;
  std::size_t pos_ = 0;
  Tok tok_ = T_EOF;
  int number_ = 0;
  std::string string_;
};

// The table under construction: a new table (200 entries, growing by 100, and an empty index)
// that the parser fills directly.
struct Building {
  // Null before start() and again once parse_file() has handed the table over; the parser's
  // destructor relies on this to decide whether there is something to free.
  symlib_symtab* table = nullptr;
  // Points into the table and is not released separately.
  symlib_hash_table* index = nullptr;
};

// Recursive descent with one token of lookahead, held in the scanner. Semantic checks run while
// parsing, and names are resolved at once against the index, so an object can refer only to what
// was entered before it. The code after an error call relies on that call not returning.
class Parser {
 public:
  // Only a reference is kept, so the scanner must outlive the parser.
  explicit Parser(Scanner& s) : s_(s) {}
  // A read abandoned by an unwinding stack releases the table read so far.
  ~Parser() {
    if (b_.table) symlib_symtab_free(b_.table);
  }
  // A copy would hold the same table pointer and free it a second time.
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  symlib_symtab* parse_file() {
    // The parsing methods work on the current token, so one has to be loaded before the first
    // expect().
    s_.next();
    expect(T_SYMBOL_TABLE);
    start();
    s_.next();
    // The list may be missing altogether: "symbol_table end" gives an empty table. After a comma
    // another object is required, so a trailing comma is refused by parse_object().
    if (s_.tok() == T_LPAREN) {
      parse_object();
      while (s_.tok() == T_COMMA) {
        s_.next();
        parse_object();
      }
    }
    expect(T_END);
    // Apart from blank space and line ends, nothing may follow "end".
    if (s_.next() != T_EOF) symlib_parse_error();
    // Ownership passes to the caller here. Without clearing the pointer the destructor would free
    // the table being returned.
    symlib_symtab* t = b_.table;
    b_.table = nullptr;
    return t;
  }

 private:
  void expect(Tok t) {
    // Checks the current token without consuming it; moving on is left to the caller.
    if (s_.tok() != t) symlib_parse_error();
  }
  void advance_expect(Tok t) {
    s_.next();
    expect(t);
  }

  void start() {
    // Called after the opening keyword has been accepted, so input that does not start with it is
    // refused before a table exists.
    b_.table = symlib_symtab_new();
    b_.index = b_.table->hash_table;
  }

  // Adds to the table's object list only. The name becomes findable when the object is entered in
  // the index, in complete() or, for enum elements, in enum_elements().
  void append(symlib_object* o) { symtab_append(b_.table, o); }

  symlib_object* lookup(const std::string& name) {
    // Gives null for an unknown name. The object being defined is not in the index yet, so a
    // definition naming itself is not resolved to itself.
    return symlib_hash_table_lookup(b_.index, name.c_str());
  }

  // On entry the current token should be the object's "(". On return the token behind the
  // object's ")" is current.
  void parse_object() {
    expect(T_LPAREN);
    advance_expect(T_STRING);
    // The name must be taken before scanning on, because a short name would overwrite the
    // scanner's string.
    OwnedText name = s_.take_string();
    advance_expect(T_COMMA);
    OwnedText shortname;
    // The short name is optional but its comma is not. In ('clk','c',bit) the STRING is taken and
    // the next token is the comma; in ('clk',,bit) the comma is already current. Both forms meet
    // at the expect() below.
    if (s_.next() == T_STRING) {
      shortname = s_.take_short_name();
      s_.next();
    }
    expect(T_COMMA);
    symlib_object* o = symlib_object_new();
    o->shortname = shortname.release();
    // The object joins the table before its definition is parsed, so that an error further down
    // finds it owned by the table, which the destructor frees.
    append(o);
    o->name = name.release();
    symlib_name_check(o->name);
    s_.next();
    // Leaves the token behind the definition current, which has to be the closing parenthesis of
    // the object.
    parse_definition(o);
    expect(T_RPAREN);
    complete(o);
    s_.next();
  }

  void complete(symlib_object* o) {
    // Entered only after the definition has been parsed, so the duplicate check also sees the
    // object's own enum elements: an enumeration "e" with an element "e" is refused here, since
    // the element took the name first.
    int bucket = symlib_object_hash(o->name);
    if (symlib_hash_table_lookup_by_hash_value(b_.index, o->name, bucket))
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sobject \"%s\" declared more than once\nin symtab-file \"%s\"",
                   kRead, o->name, g_reader.path.c_str());
    // Hash value and bucket index are kept in the object to record where the index holds it.
    o->hash_value = bucket;
    o->bucket_index = symlib_hash_table_insert_item_by_hash_value(b_.index, o, bucket);
    symlib_object_recursive_ref(o);
    // variable() has already turned an empty initial text into null, so a constant written with ''
    // fails here just like one with no text at all.
    if (o->obj_class == SYMLIB_CLASS_VAR_DEFINITION && o->mode == SYMLIB_MODE_CONSTANT &&
        !o->initexpr)
      symlib_error(SYMLIB_ERR_USAGE, "%sno init-expression given for constant \"%s\" (input-line %d)",
                   kRead, o->name, g_reader.line - 1);
  }

  // "(" NUMBER "," NUMBER ")" after a keyword; the current token is the keyword.
  void two_numbers(int& a, int& b) {
    advance_expect(T_LPAREN);
    advance_expect(T_NUMBER);
    // Copied before the second NUMBER replaces it in the scanner. Both results are stored in the
    // order of the text, with no range check; that is up to the caller.
    a = s_.number();
    advance_expect(T_COMMA);
    advance_expect(T_NUMBER);
    b = s_.number();
    advance_expect(T_RPAREN);
  }

  // "(" STRING ")" after a keyword: the named object's name.
  std::string one_name() {
    advance_expect(T_LPAREN);
    advance_expect(T_STRING);
    // Taken as a copy, and the closing parenthesis stays current, as definition_body() promises to
    // leave the last token of a definition.
    std::string n = s_.string_value();
    advance_expect(T_RPAREN);
    return n;
  }

  static bool is_type(const symlib_object* o) {
    // A reference to a type may stand wherever a type may. Variables, functions and enum elements
    // do not count.
    return o->obj_class == SYMLIB_CLASS_TYPE_DEFINITION ||
           o->obj_class == SYMLIB_CLASS_TYPE_REFERENCE;
  }

  // A named element type of an array, unbounded array or queue.
  symlib_object* element_type(const std::string& type_name, const symlib_object* o,
                              const char* not_found, const char* illegal) {
    // Both messages are used as formats and receive three strings: the kRead prefix, the type name
    // and the object's name, in that order. The null check has to come first because is_type()
    // reads the object.
    symlib_object* r = lookup(type_name);
    if (!r) symlib_error(SYMLIB_ERR_LOOKUP, not_found, kRead, type_name.c_str(), o->name);
    if (!is_type(r)) symlib_error(SYMLIB_ERR_CONSISTENCY, illegal, kRead, type_name.c_str(), o->name);
    return r;
  }

  void add_component(symlib_object* o, symlib_object* c) {
    // Room grows from 0 to 10 and then by 5, always with one slot more than the capacity for the
    // closing null. Adding an eleventh component to a full 10 allocates 16 slots, sets the
    // capacity to 15 and puts the null at index 11.
    if (o->components_count >= o->components_capacity) {
      int grown = o->components_capacity == 0 ? 10 : o->components_capacity + 5;
      o->components = static_cast<symlib_object**>(
          xrealloc(o->components, (static_cast<std::size_t>(grown) + 1) * sizeof(symlib_object*)));
      o->components_capacity = grown;
    }
    o->components[o->components_count++] = c;
    o->components[o->components_count] = nullptr;
  }

  // name-list of a record, union or function; the current token is its first STRING.
  void name_list(symlib_object* o) {
    // At least one name is required. On return the token behind the last name is current, and the
    // caller checks that it is the closing parenthesis.
    for (;;) {
      expect(T_STRING);
      const std::string& n = s_.string_value();
      symlib_object* c = lookup(n);
      if (!c)
        symlib_error(SYMLIB_ERR_LOOKUP, "%sunable to find component \"%s\" referred by object \"%s\"",
                     kRead, n.c_str(), o->name);
      add_component(o, c);
      // A component belongs to one owner, so naming it in a second list, or twice in the same
      // list, is refused. Enum elements have their enumeration as owner and therefore fail with
      // this message, not with the one about not being a component.
      if (c->instantiating_object)
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%sattempt to instantiate component \"%s\" twice.\n[first reference by \"%s\", "
                     "second by \"%s\"]",
                     kRead, n.c_str(), text_or_empty(c->instantiating_object->name), o->name);
      // Set before the class check below; the refusal there ends the read in any case.
      c->instantiating_object = o;
      if (c->obj_class != SYMLIB_CLASS_TYPE_DEFINITION || c->type != SYMLIB_TYPE_COMPONENT)
        symlib_error(SYMLIB_ERR_CONSISTENCY,
                     "%sillegal component-ref in object \"%s\"\nobject \"%s\" is not a component",
                     kRead, o->name, n.c_str());
      if (s_.next() != T_COMMA) return;
      s_.next();
    }
  }

  // "enum" "(" element { "," element } ")"; the current token is "(" of the list.
  void enum_elements(symlib_object* o) {
    // Steps from the parenthesis of the list to that of the first element. An element is ('a','s')
    // or ('a',): the comma is required even without a short name.
    s_.next();
    for (;;) {
      expect(T_LPAREN);
      advance_expect(T_STRING);
      OwnedText owned_name = s_.take_string();
      advance_expect(T_COMMA);
      OwnedText shortname;
      if (s_.next() == T_STRING) {
        shortname = s_.take_short_name();
        s_.next();
      }
      expect(T_RPAREN);
      // In the table at once: a refused element goes with the table.
      symlib_object* el = symlib_object_new();
      append(el);
      el->shortname = shortname.release();
      el->name = owned_name.release();
      // Still owned by the element; this is only a shorter way to reach it.
      char* name = el->name;
      symlib_name_check(name);
      el->obj_class = SYMLIB_CLASS_ENUM_COMPONENT;
      el->instantiating_object = o;
      el->type_reference = o;
      // Elements follow the rules of the binary reader: a new name, unique in its enumeration.
      for (int k = 0; k < o->components_count; ++k)
        if (strcmp(o->components[k]->name, name) == 0)
          symlib_error(SYMLIB_ERR_CONSISTENCY, "%senum-element \"%s\" defined twice in\nenum-type \"%s\"",
                       kRead, name, o->name);
      // Looks at the whole table, so an element may not share its name with an object or with an
      // element of another enumeration. Repeats within this enumeration were caught by the loop
      // above, which has a message of its own.
      if (lookup(name))
        symlib_error(SYMLIB_ERR_LOOKUP, "%senumeration element \"%s\" already defined in symtab", kRead,
                     name);
      int bucket = symlib_object_hash(name);
      int position = symlib_hash_table_insert_item_by_hash_value(b_.index, el, bucket);
      // A negative position means there is no bucket place to record, and the two fields keep the
      // values the new object came with.
      if (position >= 0) {
        el->hash_value = bucket;
        el->bucket_index = position;
      }
      add_component(o, el);
      if (s_.next() != T_COMMA) break;
      s_.next();
    }
    expect(T_RPAREN);
    // Since the loop demands one element before anything else, the count refused here is 1.
    if (o->components_count < 2)
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal number of enum-elements (%d) for enum-type \"%s\"",
                   kRead, o->components_count, o->name);
  }

  int mode_of(Tok t) {
    // Counterpart of mode_word(): a new mode must be added to both, or written tables cannot be
    // read back.
    switch (t) {
      case T_INPUT: return SYMLIB_MODE_INPUT;
      case T_OUTPUT: return SYMLIB_MODE_OUTPUT;
      case T_OUTPUT_LOCAL: return SYMLIB_MODE_OUTPUT_LOCAL;
      case T_INOUT: return SYMLIB_MODE_INOUT;
      case T_INOUT_LOCAL: return SYMLIB_MODE_INOUT_LOCAL;
      case T_LOCAL: return SYMLIB_MODE_LOCAL;
      case T_AUXILIARY: return SYMLIB_MODE_AUXILIARY;
      case T_OBSERVER: return SYMLIB_MODE_OBSERVER;
      case T_INSTANT_LOCAL: return SYMLIB_MODE_INSTANT_LOCAL;
      case T_INSTANT_OUTPUT: return SYMLIB_MODE_INSTANT_OUTPUT;
      case T_CONSTANT: return SYMLIB_MODE_CONSTANT;
      default: symlib_parse_error();
    }
  }

  // kind "(" mode "," STRING "," [ STRING ] [ speed ] ")"; the current token is "(".
  void variable(symlib_object* o, int kind) {
    o->obj_class = SYMLIB_CLASS_VAR_DEFINITION;
    o->object = kind;
    o->mode = mode_of(s_.next());
    advance_expect(T_COMMA);
    advance_expect(T_STRING);
    // Copied because an initial text scanned next would overwrite it.
    std::string type_name = s_.string_value();
    advance_expect(T_COMMA);
    OwnedText init;
    // Text and speed can each be left out. For event(input,'t',,slow) the token after the third
    // comma is another comma, so no text is taken and the speed is read; for data_item(input,'t',)
    // it is the closing parenthesis and both are skipped.
    if (s_.next() == T_STRING) {
      init = s_.take_string();
      s_.next();
    }
    // Applies when no speed is written, whatever the kind of variable.
    int speed = SYMLIB_EVENT_FAST;
    if (s_.tok() == T_COMMA) {
      s_.next();
      if (s_.tok() == T_SLOW)
        speed = SYMLIB_EVENT_SLOW;
      else if (s_.tok() != T_FAST)
        symlib_parse_error();
      s_.next();
    }
    expect(T_RPAREN);
    o->event_speed = speed;
    // As in the binary form, an empty initial text is none.
    if (init && !*init) init.reset();
    o->initexpr = init.release();
    // The type is looked up after the closing parenthesis, so a syntax error in the variable is
    // reported ahead of an unknown type.
    symlib_object* type = lookup(type_name);
    if (!type)
      symlib_error(SYMLIB_ERR_LOOKUP, "%sType\"%s\" not found for Object \"%s\". Lookup failed",
                   kRead, type_name.c_str(), o->name);
    if (!is_type(type))
      symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal type-definition \"%s\" for\nvariable \"%s\"", kRead,
                   type_name.c_str(), o->name);
    o->type_reference = type;
  }

  void type_def(symlib_object* o, int type) {
    o->obj_class = SYMLIB_CLASS_TYPE_DEFINITION;
    o->type = type;
  }

  // The current token is the definition's first token; on return the token behind the definition.
  void parse_definition(symlib_object* o) {
    // "condition" alone is the type; followed by "(" it begins a variable of kind condition.
    if (s_.tok() == T_CONDITION) {
      // Telling the two uses apart takes the next token. For the bare type that token already lies
      // behind the definition, so this path returns without the step at the end that the other
      // paths need.
      if (s_.next() != T_LPAREN) {
        type_def(o, SYMLIB_TYPE_CONDITION);
        return;
      }
      // The "(" is current at this point, as variable() expects.
      variable(o, SYMLIB_OBJECT_CONDITION);
    } else {
      definition_body(o);
    }
    s_.next();
  }

  // All definitions but "condition"; the current token is the first one, on return the last one.
  void definition_body(symlib_object* o) {
    // A definition made of one keyword returns with that keyword current, the others with their
    // closing parenthesis; parse_definition() then steps past it.
    switch (s_.tok()) {
      case T_INTEGER: {
        type_def(o, SYMLIB_TYPE_INTEGER);
        two_numbers(o->integer_lower_bound, o->integer_upper_bound);
        // The upper bound must be greater than the lower one: integer(0,1) is accepted,
        // integer(0,0) is not.
        if (o->integer_upper_bound <= o->integer_lower_bound)
          symlib_error(SYMLIB_ERR_USAGE, "%sillegal range (%d, %d) for integer type \"%s\"", kRead,
                       o->integer_lower_bound, o->integer_upper_bound, o->name);
        return;
      }
      case T_UNBOUNDED_INTEGER: type_def(o, SYMLIB_TYPE_UNBOUNDED_INTEGER); return;
      case T_REAL: type_def(o, SYMLIB_TYPE_REAL); return;
      case T_UNBOUNDED_STRING: type_def(o, SYMLIB_TYPE_UNBOUNDED_STRING); return;
      case T_BIT: type_def(o, SYMLIB_TYPE_BIT); return;
      case T_UNBOUNDED_BIT_ARRAY: type_def(o, SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY); return;
      case T_STRING_KW: {
        type_def(o, SYMLIB_TYPE_STRING);
        advance_expect(T_LPAREN);
        advance_expect(T_NUMBER);
        o->string_length = s_.number();
        advance_expect(T_RPAREN);
        if (o->string_length <= 0)
          symlib_error(SYMLIB_ERR_USAGE, "%sillegal length %d for string-type-def \"%s\"", kRead,
                       o->string_length, o->name);
        return;
      }
      case T_BIT_ARRAY: {
        type_def(o, SYMLIB_TYPE_BIT_ARRAY);
        two_numbers(o->array_left_bound, o->array_right_bound);
        // The order of the bounds gives the direction: (7,0) is DOWNTO, (0,7) is TO, and equal
        // bounds such as (3,3) count as TO.
        o->array_direction = o->array_left_bound > o->array_right_bound ? SYMLIB_DIRECTION_DOWNTO
                                                                        : SYMLIB_DIRECTION_TO;
        return;
      }
      case T_RECORD:
      case T_UNION: {
        // The keyword has to be examined before the token advances, as it is all that separates
        // the two types.
        type_def(o, s_.tok() == T_RECORD ? SYMLIB_TYPE_RECORD : SYMLIB_TYPE_UNION);
        advance_expect(T_LPAREN);
        s_.next();
        name_list(o);
        expect(T_RPAREN);
        return;
      }
      case T_COMPONENT: {
        type_def(o, SYMLIB_TYPE_COMPONENT);
        std::string n = one_name();
        symlib_object* r = lookup(n);
        if (!r)
          symlib_error(SYMLIB_ERR_LOOKUP, "%sType\"%s\" not found for component \"%s\". Lookup failed",
                       kRead, n.c_str(), o->name);
        if (!is_type(r))
          symlib_error(SYMLIB_ERR_CONSISTENCY, "%sillegal type \"%s\" of component \"%s\"", kRead,
                       n.c_str(), o->name);
        o->type_reference = r;
        return;
      }
      case T_ARRAY: {
        type_def(o, SYMLIB_TYPE_ARRAY);
        advance_expect(T_LPAREN);
        advance_expect(T_STRING);
        std::string n = s_.string_value();
        advance_expect(T_COMMA);
        advance_expect(T_NUMBER);
        o->array_left_bound = s_.number();
        advance_expect(T_COMMA);
        advance_expect(T_NUMBER);
        o->array_right_bound = s_.number();
        advance_expect(T_RPAREN);
        o->array_direction = o->array_left_bound > o->array_right_bound ? SYMLIB_DIRECTION_DOWNTO
                                                                        : SYMLIB_DIRECTION_TO;
        // Resolved once the whole definition has been read, so the syntax is checked before the
        // name.
        o->type_reference =
            element_type(n, o, "%sType\"%s\" not found for array \"%s\". Lookup failed",
                         "%sillegal type \"%s\" for components of array-type \"%s\"");
        return;
      }
      case T_UNBOUNDED_ARRAY: {
        type_def(o, SYMLIB_TYPE_UNBOUNDED_ARRAY);
        std::string n = one_name();
        o->type_reference = element_type(
            n, o, "%sType\"%s\" not found for unbounded array-type \"%s\". Lookup failed",
            "%sillegal type \"%s\" for components of unbounded array-type \"%s\"");
        return;
      }
      case T_QUEUE: {
        type_def(o, SYMLIB_TYPE_QUEUE);
        std::string n = one_name();
        o->type_reference =
            element_type(n, o, "%sType\"%s\" not found for queue-type \"%s\". Lookup failed",
                         "%sillegal type \"%s\" for components of queue-type \"%s\"");
        return;
      }
      case T_ENUM: {
        type_def(o, SYMLIB_TYPE_ENUM);
        advance_expect(T_LPAREN);
        enum_elements(o);
        return;
      }
      case T_REFERENCE: {
        std::string n = one_name();
        symlib_object* r = lookup(n);
        if (!r)
          symlib_error(SYMLIB_ERR_LOOKUP, "%sReferenced Object \"%s\" not found. Lookup failed",
                       kRead, n.c_str());
        // The class follows the target: a type or type reference makes a type reference, a
        // variable or variable reference makes a variable reference. Functions and enum elements
        // cannot be referenced.
        if (is_type(r))
          o->obj_class = SYMLIB_CLASS_TYPE_REFERENCE;
        else if (r->obj_class == SYMLIB_CLASS_VAR_DEFINITION ||
                 r->obj_class == SYMLIB_CLASS_VAR_REFERENCE)
          o->obj_class = SYMLIB_CLASS_VAR_REFERENCE;
        else
          symlib_error(SYMLIB_ERR_USAGE,
                       "%sReference \"%s\" pointing to \"%s\"\n(Class %d; %s) not supported\n",
                       kRead, o->name, n.c_str(), r->obj_class, class_name_NC(r->obj_class));
        // Points to the named object itself, even if that is a reference too; chains are not
        // shortened.
        o->type_reference = r;
        return;
      }
      case T_FUNCTION: {
        o->obj_class = SYMLIB_CLASS_FUNC_DEFINITION;
        advance_expect(T_LPAREN);
        // Unlike a record or union, a function may have an empty list: for "function()" the
        // closing parenthesis is already current.
        if (s_.next() == T_STRING) name_list(o);
        expect(T_RPAREN);
        return;
      }
      case T_DATA_ITEM:
      case T_EVENT:
      case T_TIMER: {
        // Decided while the keyword is still the current token; the next step replaces it.
        int kind = s_.tok() == T_DATA_ITEM ? SYMLIB_OBJECT_DATA
                   : s_.tok() == T_EVENT   ? SYMLIB_OBJECT_EVENT
                                           : SYMLIB_OBJECT_TIMER;
        advance_expect(T_LPAREN);
        variable(o, kind);
        return;
      }
      default:
        symlib_parse_error();
    }
  }

  Scanner& s_;
  Building b_;
};

// Reads a whole stream into memory.
std::string slurp(FILE* f) {
  std::string text;
  char buf[65536];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

symlib_symtab* read_stream(FILE* f, const char* path_for_messages) {
  // Tested before the guard object exists, so a refused second read leaves the state of the
  // running one untouched.
  if (g_reader.active)
    symlib_error(SYMLIB_ERR_USAGE, "symlib_init:\n%s", "symlib already initialized");
  // The reading state ends with the read, also when an unwinding stack ends it.
  struct Active {
    Active(const char* path) {
      g_reader.active = true;
      g_reader.path = path;
      g_reader.line = 1;
    }
    ~Active() { end_reading(); }
  } active(path_for_messages);
  // The guard, the scanner and the parser are destroyed in reverse order: an unfinished table is
  // freed first, and the reading state is reset last.
  Scanner scanner(slurp(f));
  Parser parser(scanner);
  return parser.parse_file();
}

}  // namespace

void symlib_detail::end_reading() {
  // Clearing path and line along with the flag keeps the position of a finished read out of later
  // messages.
  g_reader.active = false;
  g_reader.path.clear();
  g_reader.line = 1;
}

// ---- Reading ----------------------------------------------------------------------------------

void symlib_parse_error(void) {
  // The line is the one the scanner has reached, that of the last token read. A parenthesis
  // missing at the end of a line is therefore reported on the line of the token that follows.
  symlib_error(SYMLIB_ERR_PARSE, "parse error in line %d of file \"%s\"", g_reader.line,
               g_reader.path.c_str());
}

symlib_symtab* symlib_symtab_read_ascii_file(const char* path) {
  if (!path) symlib_error_arguments("(symlib_symtab_read_ascii_file)");
  // Opened in binary mode, so line ends arrive unchanged; the scanner deals with CR LF itself.
  FILE* f = fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "unable to open file \"%s\"\n", path);
    symlib_error(SYMLIB_ERR_FILE_OPEN, "unable to open input file \"%s\"", path);
  }
  // Closes the file on every way out of the function, including an error that unwinds the stack.
  // It is created after the null check because fclose() needs an open stream.
  struct Closer {
    FILE* f;
    ~Closer() { fclose(f); }
  } closer{f};
  symlib_symtab* t = read_stream(f, path);
  *t->file_format = SYMLIB_FORMAT_ASCII;
  return t;
}

symlib_symtab* symlib_symtab_read(const char* path) {
  if (!path) symlib_error_arguments("(symlib_symtab_read)");
  // Whatever is not recognised as binary goes to the text parser.
  if (symlib_file_format_get(path) == SYMLIB_FORMAT_BINARY) return symlib_symtab_read_binary(path);
  return symlib_symtab_read_ascii_file(path);
}

symlib_symtab* symlib_symtab_scan(FILE* stream) {
  if (!stream) symlib_error_arguments("(symlib_symtab_scan)");
  // The stream is read to its end, not just to the "end" keyword, and is left open for the caller.
  // The file format of the table is not set here, as it is for a named file.
  return read_stream(stream, "<stream>");
}

// ---- Writing ----------------------------------------------------------------------------------

namespace {

// Prefix of the writers' messages, used like kRead in the reader.
const char* kDump = "(symlib_symtab_dump_object_int):\n";

const char* kind_word(const symlib_object* o) {
  switch (o->object) {
    // The words carry their own punctuation, so that definition_text() only has to join them:
    // "event(" and "input," and "'t',''" and ",slow" and ")" give event(input,'t','',slow).
    case SYMLIB_OBJECT_DATA: return "data_item(";
    case SYMLIB_OBJECT_EVENT: return "event(";
    case SYMLIB_OBJECT_CONDITION: return "condition(";
    case SYMLIB_OBJECT_TIMER: return "timer(";
    default:
      symlib_error(SYMLIB_ERR_USAGE, "%sunknown objecttype %d of \"%s\"", kDump, o->object,
                   text_or_empty(o->name));
  }
}

const char* mode_word(const symlib_object* o) {
  switch (o->mode) {
    case SYMLIB_MODE_INPUT: return "input,";
    case SYMLIB_MODE_OUTPUT: return "output,";
    case SYMLIB_MODE_OUTPUT_LOCAL: return "output_local,";
    case SYMLIB_MODE_INOUT: return "inout,";
    case SYMLIB_MODE_INOUT_LOCAL: return "inout_local,";
    case SYMLIB_MODE_LOCAL: return "local,";
    case SYMLIB_MODE_AUXILIARY: return "auxiliary,";
    case SYMLIB_MODE_OBSERVER: return "observer,";
    case SYMLIB_MODE_INSTANT_LOCAL: return "instant_local,";
    case SYMLIB_MODE_INSTANT_OUTPUT: return "instant_output,";
    case SYMLIB_MODE_CONSTANT: return "constant,";
    default:
      symlib_error(SYMLIB_ERR_USAGE, "%sunknown mode %d for object %s", kDump, o->mode,
                   text_or_empty(o->name));
  }
}

const char* speed_word(const symlib_object* o) {
  switch (o->event_speed) {
    // The comma is part of the speed word, so no speed also means no comma.
    case SYMLIB_EVENT_NONE: return "";
    case SYMLIB_EVENT_FAST: return ",fast";
    case SYMLIB_EVENT_SLOW: return ",slow";
    default:
      symlib_error(SYMLIB_ERR_USAGE, "%sunknown event speed %d for object %s", kDump,
                   o->event_speed, text_or_empty(o->name));
  }
}

const char* ascii_ref_name(const symlib_object* o) {
  // A missing reference or name comes out as an empty text between the quotes.
  return o->type_reference ? text_or_empty(o->type_reference->name) : "";
}

void write_name_list(std::string& out, const symlib_object* o) {
  // Stops at the count or at the first null entry, whichever comes first, and writes nothing when
  // there is no array.
  for (int i = 0; o->components && i < o->components_count && o->components[i]; ++i) {
    if (i) out += ',';
    out += '\'';
    out += text_or_empty(o->components[i]->name);
    out += '\'';
  }
}

// The definition of one object as text.
std::string definition_text(const symlib_object* o) {
  std::string out;
  // The longest text printed here is a bit_array with two 11-character numbers: 10 + 11 + 1 + 11 +
  // 1 = 34 characters and the terminator.
  char num[64];
  switch (o->obj_class) {
    case SYMLIB_CLASS_TYPE_DEFINITION:
      switch (o->type) {
        case SYMLIB_TYPE_INTEGER:
          snprintf(num, sizeof num, "integer(%d,%d)", o->integer_lower_bound, o->integer_upper_bound);
          return num;
        case SYMLIB_TYPE_UNBOUNDED_INTEGER: return "unbounded_integer";
        case SYMLIB_TYPE_REAL: return "real";
        case SYMLIB_TYPE_STRING:
          snprintf(num, sizeof num, "string(%d)", o->string_length);
          return num;
        case SYMLIB_TYPE_UNBOUNDED_STRING: return "unbounded_string";
        case SYMLIB_TYPE_BIT: return "bit";
        case SYMLIB_TYPE_BIT_ARRAY:
          snprintf(num, sizeof num, "bit_array(%d,%d)", o->array_left_bound, o->array_right_bound);
          return num;
        case SYMLIB_TYPE_UNBOUNDED_BIT_ARRAY: return "unbounded_bit_array";
        case SYMLIB_TYPE_RECORD:
        case SYMLIB_TYPE_UNION:
          out = o->type == SYMLIB_TYPE_RECORD ? "record(" : "union(";
          write_name_list(out, o);
          return out + ")";
        case SYMLIB_TYPE_COMPONENT: return std::string("component('") + ascii_ref_name(o) + "')";
        case SYMLIB_TYPE_CONDITION: return "condition";
        case SYMLIB_TYPE_ARRAY:
          // Begins with the quote that closes the type name, which is put in front of it on the
          // next line.
          snprintf(num, sizeof num, "',%d,%d)", o->array_left_bound, o->array_right_bound);
          return std::string("array('") + ascii_ref_name(o) + num;
        case SYMLIB_TYPE_UNBOUNDED_ARRAY:
          return std::string("unbounded_array('") + ascii_ref_name(o) + "')";
        case SYMLIB_TYPE_QUEUE: return std::string("queue('") + ascii_ref_name(o) + "')";
        case SYMLIB_TYPE_ENUM:
          out = "enum(";
          for (int i = 0; o->components && i < o->components_count && o->components[i]; ++i) {
            const symlib_object* el = o->components[i];
            if (i) out += ',';
            out += "('";
            out += text_or_empty(el->name);
            // Without a short name the comma is still written, giving ('a',), because
            // enum_elements() insists on it.
            out += el->shortname ? "','" : "',";
            if (el->shortname) out += std::string(el->shortname) + "'";
            out += ')';
          }
          return out + ")";
        default:
          symlib_error(SYMLIB_ERR_USAGE, "%sunknown TYPE %d\n", kDump, o->type);
      }
    case SYMLIB_CLASS_TYPE_REFERENCE:
    case SYMLIB_CLASS_VAR_REFERENCE:
      return std::string("reference('") + ascii_ref_name(o) + "')";
    case SYMLIB_CLASS_FUNC_DEFINITION:
      out = "function(";
      write_name_list(out, o);
      return out + ")";
    case SYMLIB_CLASS_VAR_DEFINITION:
      out = kind_word(o);
      out += mode_word(o);
      out += '\'';
      out += ascii_ref_name(o);
      out += "','";
      // No initial text is written as '', which the reader turns back into none.
      out += text_or_empty(o->initexpr);
      out += '\'';
      out += speed_word(o);
      return out + ")";
    default:
      symlib_error(SYMLIB_ERR_USAGE, "%sunknown class %d", kDump, o->obj_class);
  }
}

void write_object_text(FILE* stream, const symlib_object* o) {
  // Built before anything is printed, so an object that cannot be expressed as text fails without
  // leaving half an entry in the stream.
  std::string def = definition_text(o);
  fprintf(stream, "('%s','%s',%s)", text_or_empty(o->name), text_or_empty(o->shortname),
          def.c_str());
}

void dump_objects(FILE* stream, symlib_symtab* t) {
  // Needed to place the separators: with 3 objects, a comma follows the first and the second but
  // not the third. The total must match the number of objects actually written, or the list ends
  // up with a comma too many or too few.
  int total = symlib_symtab_external_entries_count_get(t);
  int written = 0;
  for (int i = 0; i < t->count; ++i) {
    symlib_object* o = t->objects[i];
    // Enum elements are written inside their enumeration, and objects with a reference count of 0
    // are not used as starting points.
    if (o->ref_count == 0 || o->obj_class == SYMLIB_CLASS_ENUM_COMPONENT) continue;
    // The reader resolves names against earlier entries only, so whatever an object depends on has
    // to be written ahead of it.
    write_in_dependency_order(o, [&](symlib_object* w) {
      write_object_text(stream, w);
      if (++written < total) fputs(",\n", stream);
    });
  }
  // The marks have to be gone before the next walk over the same table.
  clear_marks(t);
}

}  // namespace

void symlib_symtab_dump_object_int(FILE* stream, symlib_object* o) {
  if (!stream || !o) symlib_error_arguments("(symlib_symtab_dump_object_int)");
  // Puts nothing between the objects and, unlike dump_objects(), does not call clear_marks()
  // afterwards.
  write_in_dependency_order(o, [&](symlib_object* w) { write_object_text(stream, w); });
}

void symlib_symtab_dump(FILE* stream, symlib_symtab* t) {
  if (!stream || !t) symlib_error_arguments("(symlib_symtab_dump)");
  // Together with the closing "end" this forms the complete text that parse_file() accepts; a
  // table with nothing to write still gives a valid empty one.
  fputs("symbol_table\n", stream);
  dump_objects(stream, t);
  fputs("\nend\n", stream);
  fflush(stream);
}

void symlib_symtab_dump_core(FILE* stream, symlib_symtab* t) {
  if (!stream || !t) symlib_error_arguments("(symlib_symtab_dump_core)");
  // The same list without the enclosing keywords, so the result is not readable as a table by
  // itself.
  dump_objects(stream, t);
  fputs("\n", stream);
  fflush(stream);
}

void symlib_object_dump(FILE* stream, symlib_symtab* t, symlib_object* o, int alone) {
  // An enum element has no definition of its own for definition_text() to write, so it is rejected
  // along with null arguments.
  if (!stream || !t || !o || o->obj_class == SYMLIB_CLASS_ENUM_COMPONENT)
    symlib_error_arguments("(symlib_object_dump)");
  auto write = [&](symlib_object* w) {
    write_object_text(stream, w);
    fputs("\n", stream);
  };
  if (alone) {
    write(o);
    return;
  }
  // Without marks: an object reached twice is written twice.
  post_order(
      o,
      [](symlib_object* x, std::vector<symlib_object*>& out) {
        // Components are collected ahead of the referenced type. Enum elements point back to their
        // enumeration through type_reference, which would lead in a circle; the class filter
        // passed below is there to turn them away.
        if (x->components)
          for (int i = 0; i < x->components_count && x->components[i]; ++i)
            out.push_back(x->components[i]);
        if (x->type_reference) out.push_back(x->type_reference);
      },
      [](symlib_object* x) { return x->obj_class != SYMLIB_CLASS_ENUM_COMPONENT; }, write);
}

void symlib_symtab_write_ascii(const char* path, symlib_symtab* t) {
  if (!path || !t) symlib_error_arguments("(symlib_symtab_write_ascii)");
  // Replaces an existing file. Binary mode keeps the line ends as plain "\n" on every platform.
  FILE* f = fopen(path, "wb");
  if (!f)
    symlib_error(SYMLIB_ERR_FILE_OPEN, "(symlib_symtab_write_ascii):\nunable to open file \"%s\"",
                 path);
  symlib_symtab_dump(f, t);
  fflush(f);
  fclose(f);
}

void symlib_symtab_write(const char* path, symlib_symtab* t) {
  if (!path || !t) symlib_error_arguments("(symlib_symtab_write)");
  // A table is written in the form it was read in; one with no recorded format is written as text.
  if (!t->file_format || *t->file_format == SYMLIB_FORMAT_ASCII)
    symlib_symtab_write_ascii(path, t);
  else
    symlib_symtab_write_binary(path, t);
}
