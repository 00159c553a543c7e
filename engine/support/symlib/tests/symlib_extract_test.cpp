// Object extracts, their consistency checks and insertion, and copies of tables.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "symlib.h"
#include "symlib_test_util.h"

using namespace symlib_test;
using ::testing::ElementsAre;

namespace {

// Checks the way from extracts to table objects and back, where an extract describes one object
// and names the objects it refers to by text. Small builders fill extracts with heap strings, and
// the fixture inserts them into a table that already holds an integer type. Inserting looks up the
// names, so what an extract refers to must be in the table first. Further tests compare whole
// tables after copying, or after moving them object by object, and the fatal cases pass one faulty
// extract each to a child process.
char** texts(std::initializer_list<const char*> items, int total) {
  // The extra zeroed slot ends the list with null even when it is full. Asking for more slots than
  // items leaves the rest null: one name with a total of 3 gives that name and three nulls. There
  // must not be more items than total.
  char** a = static_cast<char**>(calloc(total + 1, sizeof(char*)));
  int k = 0;
  // Null items stay null and stand for a missing short name. The others are copied to the heap,
  // since string literals could not be released along with the extract.
  for (const char* s : items) a[k++] = s ? strdup(s) : nullptr;
  return a;
}

symlib_object_extract* extract(const char* name, int cls) {
  // Only name and class are set here; the other fields keep what a new extract starts with.
  symlib_object_extract* e = symlib_object_extract_new();
  e->name = strdup(name);
  e->obj_class = cls;
  return e;
}

symlib_object_extract* enum_extract(const char* name, std::initializer_list<const char*> elements,
                                    std::initializer_list<const char*> shorts, int short_total) {
  symlib_object_extract* e = extract(name, SYMLIB_CLASS_TYPE_DEFINITION);
  e->type = SYMLIB_TYPE_ENUM;
  e->count = static_cast<int>(elements.size());
  e->components = texts(elements, e->count);
  // The size of this list is given separately from the element count, so that a case can pass four
  // short names for three elements.
  e->enum_shortnames = texts(shorts, short_total);
  return e;
}

symlib_object_extract* variable_extract(const char* name, int mode, const char* init, int speed) {
  symlib_object_extract* e = extract(name, SYMLIB_CLASS_VAR_DEFINITION);
  e->object = SYMLIB_OBJECT_DATA;
  e->mode = mode;
  e->initexpr = init ? strdup(init) : nullptr;
  e->event_speed = speed;
  // Relies on the fixture having inserted a type of this name.
  e->referenced = strdup("integer");
  return e;
}

class SymlibExtract : public ::testing::Test {
 protected:
  void SetUp() override {
    t = symlib_symtab_new();
    integer = symlib_symtab_insert_type_integer(t, "integer", nullptr, 0, 9);
  }
  void TearDown() override { symlib_symtab_free(t); }
  // Inserts and releases the extract.
  symlib_object* insert(symlib_object_extract* e) {
    // The object is used after its extract has been released, for instance to read its short name,
    // so it must not depend on memory that the extract still owns.
    symlib_object* o = symlib_object_extract_insert(t, e);
    symlib_object_extract_free(e);
    return o;
  }
  symlib_symtab* t = nullptr;
  symlib_object* integer = nullptr;
};

using SymlibExtractDeathTest = SymlibExtract;

TEST_F(SymlibExtract, EnumWithThreeElementsPassesAndPutsElementsFirst) {
  // Integer is the only object so far, so before is 1, the elements take indices 1 to 3 and the
  // enumeration index 4.
  int before = t->count;
  symlib_object* e = insert(enum_extract("rgb", {"r", "g", "b"}, {"R", nullptr, "B"}, 3));
  ASSERT_EQ(t->count, before + 4);
  EXPECT_THAT(array_names(t), ElementsAre("integer", "r", "g", "b", "rgb"));
  EXPECT_EQ(e->index, before + 3);
  symlib_object* g = symlib_symtab_find(t, "g");
  EXPECT_EQ(g->obj_class, SYMLIB_CLASS_ENUM_COMPONENT);
  // Short names belong to elements by position, so the null in the middle affects "g" alone and
  // "b" still gets "B".
  EXPECT_EQ(g->shortname, nullptr);
  EXPECT_STREQ(symlib_symtab_find(t, "b")->shortname, "B");
  EXPECT_EQ(g->type_reference, e);
  EXPECT_EQ(g->ref_count, 1);
  EXPECT_EQ(e->ref_count, 1);
}

TEST_F(SymlibExtract, FunctionWithoutParametersAndConstantWithSpeed) {
  symlib_object_extract* f = extract("f", SYMLIB_CLASS_FUNC_DEFINITION);
  f->count = 0;
  // Without parameters the list is still there, holding nothing but its closing null.
  f->components = texts({}, 0);
  symlib_object* fn = insert(f);
  EXPECT_EQ(fn->components_count, 0);
  EXPECT_EQ(fn->components[0], nullptr);
  // A variable of mode input may have speed none; a constant may not.
  symlib_object* v = insert(variable_extract("v", SYMLIB_MODE_INPUT, "1", SYMLIB_EVENT_NONE));
  EXPECT_EQ(v->event_speed, SYMLIB_EVENT_NONE);
  // One count is integer's own and one comes from v; the function has no parameters and adds none.
  EXPECT_EQ(integer->ref_count, 2);
}

TEST_F(SymlibExtract, ObjectToExtractToObjectKeepsEveryField) {
  symlib_symtab* src = sample_table();
  // Function definitions are not copied: without them both tables hold the same objects.
  symlib_symtab* with_functions = symlib_symtab_copy(src);
  EXPECT_EQ(symlib_symtab_find(with_functions, "f"), nullptr);
  // Only the function itself is left out of a copy. Its parameter is a component object of its own
  // and is copied.
  EXPECT_NE(symlib_symtab_find(with_functions, "f_p"), nullptr);
  symlib_symtab_free(with_functions);
  // The functions are removed from the source, as the copy will lack them and the comparison would
  // otherwise find a difference.
  ASSERT_EQ(symlib_symtab_delete(src, symlib_symtab_find(src, "f")), 1);
  ASSERT_EQ(symlib_symtab_delete(src, symlib_symtab_find(src, "g")), 1);
  symlib_symtab* copy = symlib_symtab_copy(src);
  expect_same_objects(src, copy);
  // Copies come in dependency order: each enumeration's elements before it.
  std::vector<std::string> names = array_names(copy);
  // Gives the position of a name in the copy, or the size of the list if the name is missing.
  auto pos = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(pos("red"), pos("color"));
  EXPECT_LT(pos("blue"), pos("color"));
  EXPECT_LT(pos("integer"), pos("arr"));
  symlib_object_extract* x = symlib_object_extract_get_by_name(src, "x");
  EXPECT_STREQ(x->referenced, "integer");
  EXPECT_STREQ(x->shortname, "xs");
  symlib_object_extract_free(x);
  // An unknown name gives null here, whereas an unknown name inside an extract ends the process on
  // insertion.
  EXPECT_EQ(symlib_object_extract_get_by_name(src, "absent"), nullptr);
  symlib_symtab_free(copy);
  symlib_symtab_free(src);
}

TEST_F(SymlibExtract, ExtractOfEveryObjectInsertsIntoAnEmptyTable) {
  symlib_symtab* src = sample_table();
  symlib_symtab* dst = symlib_symtab_new();
  // Goes in array order, where an object follows those it refers to, so each name in an extract is
  // already known to the new table. Functions are carried over too, unlike in a table copy.
  for (int k = 0; k < src->count; ++k) {
    symlib_object* o = src->objects[k];
    // Elements cannot be turned into extracts, and they need not be: inserting the extract of
    // their enumeration creates them.
    if (o->obj_class == SYMLIB_CLASS_ENUM_COMPONENT) continue;
    symlib_object_extract* e = symlib_object_extract_get(o);
    symlib_object_extract_insert(dst, e);
    symlib_object_extract_free(e);
  }
  expect_same_objects(src, dst);
  symlib_symtab_free(dst);
  symlib_symtab_free(src);
}

struct CheckCase {
  const char* what;
  // A function rather than a ready extract, so that the extract is built in the child process that
  // will exit with it.
  std::function<symlib_object_extract*()> make;
  int code;
  std::string message;
};

TEST_F(SymlibExtractDeathTest, ConsistencyChecks) {
  // Two components are prepared: "c" already belongs to the record "owner", while "free_c" has no
  // owner and can be used by a correct extract.
  symlib_object* c = symlib_symtab_insert_type_component(t, "c", nullptr, integer);
  symlib_object* cs[] = {c, nullptr};
  symlib_symtab_insert_type_record(t, "owner", nullptr, cs);
  symlib_symtab_insert_type_component(t, "free_c", nullptr, integer);
  const char* ty = "(symlib_object_extract_type_check):\n";
  const char* va = "(symlib_object_extract_var_check):\n";
  const char* fu = "(symlib_object_extract_func_check):\n";
  const std::vector<CheckCase> cases = {
      {"short-name array too long",
       [] { return enum_extract("e", {"a", "b", "x"}, {nullptr, nullptr, nullptr, "extra"}, 4); },
       -15, std::string(ty) + "illegal amount of shortnames\nfor enum-type \"e\"; legal number 3"},
      {"enum element count", [] { return enum_extract("e", {"a"}, {nullptr}, 1); }, -15,
       std::string(ty) + "illegal number of enum-elements (1) for enum-type \"e\""},
      {"enum element twice", [] { return enum_extract("e", {"a", "a"}, {nullptr, nullptr}, 2); },
       -15, std::string(ty) + "enum-element \"a\" defined twice in\nenum-type \"e\""},
      {"enum element exists", [] { return enum_extract("e", {"a", "integer"}, {nullptr, nullptr}, 2); },
       -16, std::string(ty) + "enumeration element \"integer\" already defined in symtab"},
      {"record refers twice",
       [] {
         symlib_object_extract* e = extract("r", SYMLIB_CLASS_TYPE_DEFINITION);
         e->type = SYMLIB_TYPE_RECORD;
         e->count = 2;
         // The component is free, so the only fault is its double use within one record. The
         // message counts these indices from 0, while the function check counts positions from 1.
         e->components = texts({"free_c", "free_c"}, 2);
         return e;
       },
       -15, std::string(ty) + "aggregate \"r\" refers twice to\nthe same component \"free_c\" (Indices 0 and 1)"},
      {"record component owned",
       [] {
         symlib_object_extract* e = extract("r", SYMLIB_CLASS_TYPE_DEFINITION);
         // Ownership holds across kinds of aggregate: a union cannot take a component that a
         // record already has.
         e->type = SYMLIB_TYPE_UNION;
         e->count = 1;
         e->components = texts({"c"}, 1);
         return e;
       },
       -15, std::string(ty) + "attempt to reference component \"c\" more\nthan once in object \"r\"\n[object already referenced by \"owner\"]"},
      {"record count wrong",
       [] {
         symlib_object_extract* e = extract("r", SYMLIB_CLASS_TYPE_DEFINITION);
         e->type = SYMLIB_TYPE_RECORD;
         // The count says 3 but just one name is given. The second slot is null, and the message
         // numbers it from 1 as the 2. component.
         e->count = 3;
         e->components = texts({"free_c"}, 3);
         return e;
       },
       -15, std::string(ty) + "undefined 2. component for \"r\""},
      {"integer range",
       [] {
         symlib_object_extract* e = extract("i", SYMLIB_CLASS_TYPE_DEFINITION);
         e->type = SYMLIB_TYPE_INTEGER;
         // Equal bounds are refused, just as in the direct insertion of an integer type.
         e->integer_lower_bound = 4;
         e->integer_upper_bound = 4;
         return e;
       },
       -15, std::string(ty) + "illegal range (4, 4) for integer type \"i\""},
      {"array of component",
       [] {
         symlib_object_extract* e = extract("a", SYMLIB_CLASS_TYPE_DEFINITION);
         e->type = SYMLIB_TYPE_QUEUE;
         // The name is found, but a component is not allowed as the element type of a queue.
         e->referenced = strdup("free_c");
         return e;
       },
       -15, std::string(ty) + "referred subtype \"free_c\" of aggregate\n\"a\" has illegal type SYMLIB_TYPE_COMPONENT"},
      {"unknown type",
       [] {
         symlib_object_extract* e = extract("z", SYMLIB_CLASS_TYPE_DEFINITION);
         e->type = 3;
         return e;
       },
       -14, std::string(ty) + "undefined type (3) for class SYMLIB_CLASS_TYPE_DEFINITION"},
      {"type reference lookup",
       [] {
         symlib_object_extract* e = extract("tr", SYMLIB_CLASS_TYPE_REFERENCE);
         // A name that cannot be found exits with -16, while an object that is found but
         // unsuitable gives -15.
         e->referenced = strdup("nowhere");
         return e;
       },
       -16, std::string(ty) + "unable to find object \"nowhere\" in symtab\n(referenced from type-ref \"tr\")"},
      {"class out of range", [] { return extract("z", 64); }, -15,
       "(symlib_object_extract_consistency_check):\nClass (64; <undefined>) of extract with key \"z\" out of range"},
      {"name exists", [] { return extract("integer", SYMLIB_CLASS_TYPE_DEFINITION); }, -16,
       "(symlib_object_extract_consistency_check):\nobject \"integer\" already defined in symboltable"},
      {"constant speed", [] { return variable_extract("k", SYMLIB_MODE_CONSTANT, "1", 0); }, -15,
       std::string(va) + "illegal value 0 for member 'event_speed'\nin extract for \"k\""},
      {"constant init", [] { return variable_extract("k", SYMLIB_MODE_CONSTANT, nullptr, 1); }, -15,
       std::string(va) + "constant-declaration \"k\" does not have an init-expression"},
      {"variable mode", [] { return variable_extract("v", 3, nullptr, 1); }, -15,
       std::string(va) + "illegal mode definition (3) for variable \"v\""},
      {"variable ref to type",
       [] {
         symlib_object_extract* e = extract("vr", SYMLIB_CLASS_VAR_REFERENCE);
         // The object exists, but it is a type, and a variable reference may not refer to one.
         e->referenced = strdup("integer");
         return e;
       },
       -15, std::string(va) + "illegal reference to object \"integer\"\nfor variable-ref \"vr\""},
      {"negative parameters",
       [] {
         symlib_object_extract* e = extract("f", SYMLIB_CLASS_FUNC_DEFINITION);
         // The component list is left unset, so the count has to be checked before any parameter
         // is read.
         e->count = -1;
         return e;
       },
       -15, std::string(fu) + "negative number (-1) of parameters\nfor func-def \"f\""},
      {"parameter twice",
       [] {
         symlib_object_extract* e = extract("f", SYMLIB_CLASS_FUNC_DEFINITION);
         e->count = 2;
         e->components = texts({"free_c", "free_c"}, 2);
         return e;
       },
       -15, std::string(fu) + "parameter \"free_c\" used twice (positions 1 and 2)\nin func-def \"f\""},
      {"parameter owned",
       [] {
         symlib_object_extract* e = extract("f", SYMLIB_CLASS_FUNC_DEFINITION);
         e->count = 1;
         // Functions follow the same ownership rule as records and unions, so "c" cannot become a
         // parameter while "owner" holds it.
         e->components = texts({"c"}, 1);
         return e;
       },
       -15, std::string(fu) + "1. parameter \"c\" of\nfunc-def \"f\" already in\nuse by object \"owner\""},
      {"enum element extract", [] { return extract("el", SYMLIB_CLASS_ENUM_COMPONENT); }, -14,
       "(symlib_object_extract_insert):\nconversion from extract to object not allowed\nfor objects "
       "containing information about enum-elements\n[element: \"el\"]"},
  };
  for (const CheckCase& k : cases) {
    SCOPED_TRACE(k.what);
    // The table is changed only in the child process, so "c" and "free_c" keep their state for
    // every case.
    EXPECT_EXIT(symlib_object_extract_insert(t, k.make()), exits_with(k.code), says(k.code, k.message));
  }
}

TEST_F(SymlibExtractDeathTest, EnumElementObjectHasNoExtract) {
  const char* n[] = {"p", "q", nullptr};
  symlib_symtab_insert_type_enum(t, "pq", nullptr, n, kNoShorts);
  // The counterpart of the last case above: neither direction of the conversion accepts an element
  // on its own.
  EXPECT_EXIT(symlib_object_extract_get(symlib_symtab_find(t, "p")), exits_with(-14),
              says(-14, "(symlib_object_extract_get):\nconversion from object to extract not "
                        "allowed\nfor objects containing information about enum-elements\n"
                        "[element: \"p\"]"));
}

}  // namespace
