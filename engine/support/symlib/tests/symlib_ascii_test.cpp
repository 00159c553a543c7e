// The text form of the symbol tables: reading, writing and their errors.
#include <cstring>
#include <string>
#include <vector>

#include "symlib.h"
#include "symlib_test_util.h"

using namespace symlib_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The path is joined once, before the tests run. Three tests share the fixture: the first checks
// its values one by one, the carriage-return test converts its line ends, and the line-count test
// copies it as the good file. A changed name, bound or order must therefore be followed up in the
// first test.
const std::string kFixture = std::string(QMX_TEST_DATA) + "/symlib_symtab.txt";

TEST(SymlibAscii, ReadsTheShippedFormOfSymtab) {
  symlib_symtab* t = symlib_symtab_read(kFixture.c_str());
  // The reader stores the detected form in the table. symlib_symtab_write later chooses its output
  // form by the same field, which the round-trip tests rely on.
  EXPECT_EQ(*t->file_format, SYMLIB_FORMAT_ASCII);
  // The order counts as well as the names: false and true stand directly behind boolean, because
  // the elements of an enumeration enter the array with it.
  EXPECT_THAT(array_names(t), ElementsAre("integer", "real", "boolean", "false", "true",
                                          "integer_min10_25K", "max_steps", "flag", "tick"));
  symlib_object* small = symlib_symtab_find(t, "integer_min10_25K");
  EXPECT_EQ(symlib_object_integer_lower_bound_get(small), -10);
  EXPECT_EQ(symlib_object_integer_upper_bound_get(small), 25000);
  symlib_object* boolean = symlib_symtab_find(t, "boolean");
  EXPECT_EQ(boolean->components_count, 2);
  EXPECT_EQ(boolean->ref_count, 3);  // itself, flag, tick
  symlib_object* f = symlib_symtab_find(t, "false");
  EXPECT_EQ(f->obj_class, SYMLIB_CLASS_ENUM_COMPONENT);
  EXPECT_STREQ(f->shortname, "F");
  // Elements point back to their enumeration, and the check compares pointers, so an equal name on
  // another object would not satisfy it.
  EXPECT_EQ(f->type_reference, boolean);
  EXPECT_EQ(f->ref_count, 3);  // reached with its enumeration
  symlib_object* k = symlib_symtab_find(t, "max_steps");
  // An initial value is kept as the text that was read and is not converted to a number, hence the
  // string comparison.
  EXPECT_STREQ(symlib_object_initexpr_get_NC(k), "25000");
  EXPECT_EQ(symlib_object_mode_get(k), SYMLIB_MODE_CONSTANT);
  symlib_object* flag = symlib_symtab_find(t, "flag");
  EXPECT_EQ(flag->object, SYMLIB_OBJECT_CONDITION);
  EXPECT_EQ(flag->event_speed, SYMLIB_EVENT_SLOW);
  EXPECT_EQ(flag->initexpr, nullptr);  // an empty init STRING is none
  symlib_object* tick = symlib_symtab_find(t, "tick");
  EXPECT_EQ(tick->object, SYMLIB_OBJECT_EVENT);
  EXPECT_STREQ(tick->shortname, "tk");
  EXPECT_EQ(tick->initexpr, nullptr);
  // The interpreter enters its symbolic inputs into this table.
  symlib_object* in = symlib_symtab_insert_variable(t, "I1", "I1", SYMLIB_OBJECT_DATA,
                                                    SYMLIB_MODE_INPUT, symlib_symtab_find(t, "integer"),
                                                    nullptr, SYMLIB_EVENT_FAST);
  // Finding the very pointer that the insert returned shows that a table filled by the reader
  // still takes new objects and that lookup by name sees them.
  EXPECT_EQ(symlib_symtab_find(t, "I1"), in);
  symlib_symtab_free(t);
}

// The expected text is compared as a whole, so commas, quotes and line ends are fixed too. Objects
// are joined by a comma and a line end, and the last one has no comma, since the reader rejects a
// trailing one.
TEST(SymlibAscii, WritesTheExactTextForm) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* i = symlib_symtab_insert_type_integer(t, "i", nullptr, -3, 4);
  const char* names[] = {"a", "b", nullptr};
  // The list of short names stops one entry early. Element b therefore gets none and is written as
  // ('b',), with nothing in the slot, whereas an object without a short name is written with an
  // empty pair of quotes.
  const char* shorts[] = {"A", nullptr};
  symlib_object* e = symlib_symtab_insert_type_enum(t, "e", "E", names, shorts);
  symlib_object* c = symlib_symtab_insert_type_component(t, "c", nullptr, e);
  symlib_object* cs[] = {c, nullptr};
  symlib_symtab_insert_type_record(t, "r", nullptr, cs);
  // The bounds run downwards here, and the writer must keep them in the given order:
  // array('i',9,0), not 0,9.
  symlib_object* arr = symlib_symtab_insert_type_array(t, "arr", nullptr, i, 9, 0);
  symlib_symtab_insert_variable(t, "v", "sv", SYMLIB_OBJECT_TIMER, SYMLIB_MODE_INOUT_LOCAL, arr,
                                "{1,2}", SYMLIB_EVENT_SLOW);
  symlib_symtab_insert_function(t, "f", nullptr, nullptr);
  EXPECT_EQ(dump_text(t),
            "symbol_table\n"
            "('i','',integer(-3,4)),\n"
            "('e','E',enum(('a','A'),('b',))),\n"
            "('c','',component('e')),\n"
            "('r','',record('c')),\n"
            "('arr','',array('i',9,0)),\n"
            "('v','sv',timer(inout_local,'arr','{1,2}',slow)),\n"
            "('f','',function())\n"
            "end\n");
  symlib_symtab_free(t);

  // With no objects the line end that closes the object list is still written, which gives the
  // blank line before end. The accepted texts below include blank lines between the two keywords.
  symlib_symtab* empty = symlib_symtab_new();
  EXPECT_EQ(dump_text(empty), "symbol_table\n\nend\n");
  symlib_symtab_free(empty);
}

TEST(SymlibAscii, WritesDependenciesFirstAndSkipsDeletedObjects) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* i = symlib_symtab_insert_type_integer(t, "i", nullptr, 0, 1);
  symlib_object* c = symlib_symtab_insert_type_component(t, "c", nullptr, i);
  symlib_object* gone = symlib_symtab_insert_type_real(t, "gone", nullptr);
  // The deleted object keeps its slot, number 2, so the record inserted next lands in slot 3. The
  // swap below depends on that.
  symlib_symtab_delete(t, gone);
  symlib_object* cs[] = {c, nullptr};
  symlib_object* r = symlib_symtab_insert_type_record(t, "r", nullptr, cs);
  // Put the record first in the array: its component and the component's type come before it.
  std::swap(t->objects[0], t->objects[3]);
  // The swap moves only the pointers. Each object also stores its own position, so both index
  // fields are set by hand to match the new places.
  t->objects[0]->index = 0;
  t->objects[3]->index = 3;
  EXPECT_EQ(t->objects[0], r);
  EXPECT_EQ(dump_text(t),
            "symbol_table\n('i','',integer(0,1)),\n('c','',component('i')),\n('r','',record('c'))\nend\n");
  // open_memstream allocates the buffer and updates buf and len on a flush or close. They may be
  // read only after fclose, and the buffer must be released with free.
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  symlib_symtab_dump_core(f, t);
  // With 1 as the last argument only the record itself is written; with 0 its dependencies i and c
  // come first. They appear again although symlib_symtab_dump_core has just written them, so each
  // call starts afresh. These lines carry no commas.
  symlib_object_dump(f, t, r, 1);
  symlib_object_dump(f, t, r, 0);
  fclose(f);
  EXPECT_EQ(std::string(buf, len),
            "('i','',integer(0,1)),\n('c','',component('i')),\n('r','',record('c'))\n"
            "('r','',record('c'))\n"
            "('i','',integer(0,1))\n('c','',component('i'))\n('r','',record('c'))\n");
  free(buf);
  symlib_symtab_free(t);
}

TEST(SymlibAscii, WriteAndReadBackKeepsEveryField) {
  TempFolder dir{"symlib_test"};
  symlib_symtab* t = sample_table();
  *t->file_format = SYMLIB_FORMAT_ASCII;
  std::string path = dir.file("table.txt");
  symlib_symtab_write(path.c_str(), t);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. It proves that text was written before the read is judged.
  EXPECT_EQ(read_file(path).rfind("symbol_table\n", 0), 0u);
  symlib_symtab* back = symlib_symtab_read(path.c_str());
  expect_same_objects(t, back);
  // Written again, the file is the same.
  std::string again = dir.file("again.txt");
  symlib_symtab_write(again.c_str(), back);
  // The table read back carries the text format itself, so it is written as text without being
  // told. Equal files show that a second pass changes neither order nor content.
  EXPECT_EQ(read_file(path), read_file(again));
  symlib_symtab_free(back);
  symlib_symtab_free(t);
}

TEST(SymlibAscii, SpeedNoneReadsBackAsFast) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_symtab_insert_type_real(t, "real", nullptr);
  // The variable is made through an extract, whose event speed is left as
  // symlib_object_extract_new sets it. The text below shows the result: no speed word after the
  // initial value.
  symlib_object_extract* x = symlib_object_extract_new();
  x->name = strdup("v");
  x->obj_class = SYMLIB_CLASS_VAR_DEFINITION;
  x->object = SYMLIB_OBJECT_DATA;
  x->mode = SYMLIB_MODE_OUTPUT;
  x->referenced = strdup("real");
  symlib_object_extract_insert(t, x);
  symlib_object_extract_free(x);
  std::string text = dump_text(t);
  EXPECT_THAT(text, HasSubstr("('v','',data_item(output,'real',''))"));
  symlib_symtab* back = scan_text(text);
  // A missing speed word is read as fast, so a speed of none does not survive the text form. The
  // binary form keeps it, as the tests of that form check.
  EXPECT_EQ(symlib_symtab_find(back, "v")->event_speed, SYMLIB_EVENT_FAST);
  symlib_symtab_free(back);
  symlib_symtab_free(t);
}

TEST(SymlibAscii, AcceptedTexts) {
  // Each text is paired with the names expected in array order. Blanks are allowed around every
  // sign and before a number, as in ( -1 , 1 ), but not between the minus and its digits, which
  // the syntax errors below cover.
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"symbol_table end", {}},
      {"symbol_table\nend\n", {}},
      {"symbol_tableend", {}},  // keywords need no separator from each other
      {"  symbol_table\t\n\n  end  \n\n", {}},
      {"symbol_table ( 'i' , , integer ( -1 , 1 ) ) end", {"i"}},
      {"symbol_table ('f','',function()) end", {"f"}},
      {"symbol_table ('i','',integer(0,1)),('v',,data_item(input,'i',)) end", {"i", "v"}},
      {"symbol_table ('c','',condition),('v',,condition(local,'c',,slow)) end", {"c", "v"}},
      {"symbol_table ('a b','',real) end", {"ab"}},  // blanks leave names
      {"symbol_table\r\n('r','',real)\r\nend\r\n", {"r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    symlib_symtab* t = scan_text(c.text);
    EXPECT_EQ(array_names(t), c.names);
    EXPECT_EQ(*t->file_format, SYMLIB_FORMAT_BINARY);  // scan keeps the new table's format
    symlib_symtab_free(t);
  }
}

TEST(SymlibAscii, VariableWithoutShortNameInitAndSpeed) {
  // The second object leaves out all it can: nothing stands between the commas for the short name,
  // nothing follows the last comma for the initial value, and there is no speed.
  symlib_symtab* t =
      scan_text("symbol_table ('i','',integer(0,1)),('v',,data_item(input,'i',)) end");
  symlib_object* v = symlib_symtab_find(t, "v");
  // Left-out texts become null pointers and not empty strings, so callers have to test for null
  // before they use them.
  EXPECT_EQ(v->shortname, nullptr);
  EXPECT_EQ(v->initexpr, nullptr);
  EXPECT_EQ(v->event_speed, SYMLIB_EVENT_FAST);
  EXPECT_EQ(v->object, SYMLIB_OBJECT_DATA);
  EXPECT_EQ(v->mode, SYMLIB_MODE_INPUT);
  EXPECT_EQ(v->type_reference, symlib_symtab_find(t, "i"));
  symlib_symtab_free(t);
}

TEST(SymlibAscii, CarriageReturnLineEndsReadLikePlainOnes) {
  std::string plain = read_file(kFixture);
  std::string crlf;
  // Every line end gets a carriage return in front of it. That is the one place where the reader
  // takes one; a carriage return elsewhere is a syntax error, tested below.
  for (char ch : plain) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  symlib_symtab* a = scan_text(plain);
  symlib_symtab* b = scan_text(crlf);
  expect_same_objects(a, b);
  EXPECT_EQ(dump_text(a), dump_text(b));
  symlib_symtab_free(a);
  symlib_symtab_free(b);
}

TEST(SymlibAsciiDeathTest, SyntaxErrorsNameTheirLine) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"symbol_table ('r','',real), end", 1},          // trailing comma
      {"symbol_table ('a','',real),\n,'b','',real) end", 2},  // later objects need their "("
      {"symbol_table ('a','',real), real 'b','',real) end", 1},
      {"symbol_table\n('r','',record()) end", 2},      // empty name list
      {"symbol_table\n\n('r','',union()) end", 3},
      {"symbol_table ('r','',real)\nend\nx", 3},       // nothing may follow end
      {"symbol_table ('r','',real)", 1},               // missing end
      {"symbol_table ('r','',realx) end", 1},          // keyword followed by letters
      {"symbol_table\n('r','',real)\r end", 2},        // carriage return not before a line end
      {"symbol_table ('i','',integer(- 1,2)) end", 1},  // lone minus
      {"symbol_table ('i','',integer(0,99999999999)) end", 1},  // beyond 32 bits
      {"symbol_table ('i\n','',real) end", 1},         // strings end on their line
      {"symbol_table ('i','',integer(0,1)),('v','',data_item(input,'i','',medium)) end", 1},
      {"symbol_table ('e','',enum()) end", 1},
      {"symbol_table ('i','',Integer(0,1)) end", 1},
      {"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The scan runs in a child process, because the reader ends the process on an error. Text that
    // does not come from a named file is reported as "<stream>". A process status keeps only the
    // low eight bits, so -10 arrives as 246.
    EXPECT_EXIT(scan_text(c.text), exits_with(-10),
                says(-10, "parse error in line " + std::to_string(c.line) + " of file \"<stream>\""));
  }
}

TEST(SymlibAsciiDeathTest, ASecondFileCountsLinesFromOne) {
  TempFolder dir{"symlib_test"};
  std::string good = dir.file("good.txt");
  std::string bad = dir.file("bad.txt");
  write_file(good, read_file(kFixture));
  write_file(bad, "symbol_table\n('x','',real) ('y','',real)\nend\n");
  // Both reads belong to the same child process. If the line count of the good file were carried
  // over, the second read would report a number larger than 2. The message also has to name the
  // file by its path.
  EXPECT_EXIT(
      {
        symlib_symtab_free(symlib_symtab_read(good.c_str()));
        symlib_symtab_read(bad.c_str());
      },
      exits_with(-10), says(-10, "parse error in line 2 of file \"" + bad + "\""));
}

// These texts follow the grammar and fail on their meaning. A type must be defined before it is
// used: data_item(input,'t','') followed by the definition of t is a failed lookup, -16. This is
// why the writer puts dependencies first.
TEST(SymlibAsciiDeathTest, DefinitionChecks) {
  // Every message here starts with the name symlib_symtab_read, even though the text comes in
  // through scan_text.
  const char* r = "(symlib_symtab_read):\n";
  struct Case {
    const char* text;
    int code;
    std::string message;
  } cases[] = {
      {"symbol_table ('i','',integer(3,3)) end", -14,
       std::string(r) + "illegal range (3, 3) for integer type \"i\""},
      {"symbol_table ('s','',string(0)) end", -14,
       std::string(r) + "illegal length 0 for string-type-def \"s\""},
      {"symbol_table ('a b-c','',real) end", -15, std::string(r) + "illegal SMI-identifier \"a b-c\""},
      {"symbol_table ('v','',data_item(input,'t','')),('t','',real) end", -16,
       std::string(r) + "Type\"t\" not found for Object \"v\". Lookup failed"},
      {"symbol_table ('c','',component('t')) end", -16,
       std::string(r) + "Type\"t\" not found for component \"c\". Lookup failed"},
      {"symbol_table ('f','',function()),('c','',component('f')) end", -15,
       std::string(r) + "illegal type \"f\" of component \"c\""},
      {"symbol_table ('a','',array('t',0,1)) end", -16,
       std::string(r) + "Type\"t\" not found for array \"a\". Lookup failed"},
      {"symbol_table ('r','',real),('v','',data_item(input,'r','')),('a','',unbounded_array('v')) end",
       -15, std::string(r) + "illegal type \"v\" for components of unbounded array-type \"a\""},
      {"symbol_table ('q','',queue('t')) end", -16,
       std::string(r) + "Type\"t\" not found for queue-type \"q\". Lookup failed"},
      {"symbol_table ('x','',reference('t')) end", -16,
       std::string(r) + "Referenced Object \"t\" not found. Lookup failed"},
      {"symbol_table ('f','',function()),('x','',reference('f')) end", -14,
       std::string(r) + "Reference \"x\" pointing to \"f\"\n(Class 16; SYMLIB_CLASS_FUNC_DEFINITION) not supported\n"},
      {"symbol_table ('r','',record('c')) end", -16,
       std::string(r) + "unable to find component \"c\" referred by object \"r\""},
      {"symbol_table ('t','',real),('c','',component('t')),('r','',record('c')),('u','',union('c')) end",
       -15, std::string(r) + "attempt to instantiate component \"c\" twice.\n[first reference by \"r\", second by \"u\"]"},
      {"symbol_table ('t','',real),('r','',record('t')) end", -15,
       std::string(r) + "illegal component-ref in object \"r\"\nobject \"t\" is not a component"},
      {"symbol_table ('t','',real),\n('t','',bit) end", -15,
       std::string(r) + "object \"t\" declared more than once\nin symtab-file \"<stream>\""},
      {"symbol_table\n('t','',real),\n('k','',data_item(constant,'t','')) end", -14,
       std::string(r) + "no init-expression given for constant \"k\" (input-line 2)"},
      // The rules that the binary reader applies too: names, enumeration elements and the types
      // of variables.
      {"symbol_table ('','',real) end", -15, std::string(r) + "illegal SMI-identifier \"\""},
      {"symbol_table ('  ','',real) end", -15, std::string(r) + "illegal SMI-identifier \"\""},
      {"symbol_table ('e','',enum(('a',))) end", -15,
       std::string(r) + "illegal number of enum-elements (1) for enum-type \"e\""},
      {"symbol_table ('e','',enum(('',),('b',))) end", -15, std::string(r) + "illegal SMI-identifier \"\""},
      {"symbol_table ('e','',enum(('a',),('a',))) end", -15,
       std::string(r) + "enum-element \"a\" defined twice in\nenum-type \"e\""},
      {"symbol_table ('e1','',enum(('on',),('off',))),('e2','',enum(('on',),('x',))) end", -16,
       std::string(r) + "enumeration element \"on\" already defined in symtab"},
      {"symbol_table ('i','',integer(0,3)),('v','',data_item(input,'i','',fast)),"
       "('w','',data_item(input,'v','',fast)) end",
       -15, std::string(r) + "illegal type-definition \"v\" for\nvariable \"w\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EXIT(scan_text(c.text), exits_with(c.code), says(c.code, c.message));
  }
}

TEST(SymlibAsciiDeathTest, FilesThatCannotBeOpened) {
  // The whole error output is compared, not just a part of it: first a plain line, then the
  // formatted error with its code.
  EXPECT_EXIT(symlib_symtab_read("/nonexistent/symtab"), exits_with(-11),
              ::testing::Eq("unable to open file \"/nonexistent/symtab\"\n" +
                            error_text(-11, "unable to open input file \"/nonexistent/symtab\"")));
  // Turning messages off drops the formatted error but neither the plain line nor the exit code.
  // The switch is set inside the child, so later tests keep their messages.
  EXPECT_EXIT(
      {
        symlib_messages_off();
        symlib_symtab_read("/nonexistent/symtab");
      },
      exits_with(-11), ::testing::Eq("unable to open file \"/nonexistent/symtab\"\n"));
  symlib_symtab* t = symlib_symtab_new();
  // A failed open for writing gives the same code as one for reading, but the message names the
  // writing function.
  EXPECT_EXIT(symlib_symtab_write_ascii("/nonexistent/out", t), exits_with(-11),
              says(-11, "(symlib_symtab_write_ascii):\nunable to open file \"/nonexistent/out\""));
  symlib_symtab_free(t);
}

TEST(SymlibAsciiDeathTest, WriterRejectsUnknownCodes) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* i = symlib_symtab_insert_type_integer(t, "i", nullptr, 0, 1);
  symlib_object* v = symlib_symtab_insert_variable(t, "v", nullptr, 1, 1, i, nullptr, 1);
  const char* d = "(symlib_symtab_dump_object_int):\n";
  // The bad code is set inside the child process, so the table of the parent stays valid. Each of
  // the four cases thus starts from the same good objects and has exactly one unknown code.
  EXPECT_EXIT({ v->mode = 3; dump_text(t); }, exits_with(-14),
              says(-14, std::string(d) + "unknown mode 3 for object v"));
  EXPECT_EXIT({ v->object = 5; dump_text(t); }, exits_with(-14),
              says(-14, std::string(d) + "unknown objecttype 5 of \"v\""));
  EXPECT_EXIT({ v->event_speed = 4; dump_text(t); }, exits_with(-14),
              says(-14, std::string(d) + "unknown event speed 4 for object v"));
  // Here the type object is spoiled and not the variable, and the message gives only the code,
  // without a name.
  EXPECT_EXIT({ i->type = 3; dump_text(t); }, exits_with(-14),
              says(-14, std::string(d) + "unknown TYPE 3\n"));
  symlib_symtab_free(t);
}

}  // namespace
