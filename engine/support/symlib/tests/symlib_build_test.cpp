// Building tables through the insertion family, deleting objects, and the list queries.
#include <functional>
#include <string>
#include <vector>

#include "symlib.h"
#include "symlib_test_util.h"

using namespace symlib_test;
using ::testing::ElementsAre;

namespace {

// Builds small symbol tables through the insertion calls and checks what they leave behind: array
// order, reference counts, name lookup, list queries and the exits on bad arguments. Each fixture
// test starts with an integer type and a real type already inserted, and adds components and
// variables to them through two helpers. An object counts as a user of what it refers to, so a
// type can be deleted only after its users are gone. The fatal cases run in child processes, which
// lets them share one table without seeing each other's insertions.
class SymlibBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    // Insertion order fixes the array positions: integer takes index 0 and real index 1, so the
    // first object a test adds lands at index 2. Tests that check an index or swap array entries
    // rely on this.
    t = symlib_symtab_new();
    integer = symlib_symtab_insert_type_integer(t, "integer", nullptr, 0, 100);
    real = symlib_symtab_insert_type_real(t, "real", nullptr);
  }
  // Objects are never freed one by one. Even a deleted object stays readable until the table goes,
  // which is why tests may look at its ref_count after the delete.
  void TearDown() override { symlib_symtab_free(t); }

  // A component is a named object of its own, with its own array slot. It has no owner until it is
  // passed to a record, union or function, and it can have just one owner at a time.
  symlib_object* component(const char* name, symlib_object* type) {
    return symlib_symtab_insert_type_component(t, name, nullptr, type);
  }
  // Kind is fixed to data and speed to fast. A test that needs an event or a slow variable has to
  // call the insertion function itself.
  symlib_object* var(const char* name, symlib_object* type, int mode = SYMLIB_MODE_INPUT) {
    return symlib_symtab_insert_variable(t, name, nullptr, SYMLIB_OBJECT_DATA, mode, type, nullptr,
                                         SYMLIB_EVENT_FAST);
  }

  symlib_symtab* t = nullptr;
  symlib_object* integer = nullptr;
  symlib_object* real = nullptr;
};

using SymlibBuildDeathTest = SymlibBuild;

TEST_F(SymlibBuild, ExistingNameReturnsNullAndChangesNothing) {
  symlib_symtab* other = symlib_symtab_new();
  symlib_object* foreign = symlib_symtab_insert_type_real(other, "r", nullptr);
  // Taken after the setup insertions, so that the comparison below would reveal an object added by
  // any of the refused calls.
  int count = t->count;
  // The further arguments would fail their checks; the name lookup comes first.
  EXPECT_EQ(symlib_symtab_insert_type_array(t, "integer", nullptr, foreign, 0, 1), nullptr);
  EXPECT_EQ(symlib_symtab_insert_variable(t, "real", nullptr, 99, 99, foreign, nullptr, 9), nullptr);
  // Length 0 ends the process with -12 when the name is free, as InsertionChecks shows. Getting
  // null here means the name is looked up before the arguments are judged.
  EXPECT_EQ(symlib_symtab_insert_type_string(t, "integer", nullptr, 0), nullptr);
  // The range 0 to 1 is valid, so the taken name is the only reason for null here.
  EXPECT_EQ(symlib_symtab_insert_type_integer(t, "integer", nullptr, 0, 1), nullptr);
  EXPECT_EQ(t->count, count);
  // The 1 is the type's own count. A refused insertion must not leave an extra count behind, or
  // the type could never be deleted.
  EXPECT_EQ(integer->ref_count, 1);
  symlib_symtab_free(other);
}

TEST_F(SymlibBuild, EnumElementsComeFirstAndAreCountedOnce) {
  const char* names[] = {"a", "b", nullptr};
  // The names end with a null entry, but the short names do not: there is one slot per element,
  // and null in a slot means the element has no short name.
  const char* shorts[] = {nullptr, nullptr};
  int before = t->count;
  symlib_object* e = symlib_symtab_insert_type_enum(t, "ab", nullptr, names, shorts);
  // With two objects from the setup, "a" goes to index 2, "b" to 3 and the enumeration itself to
  // 4.
  ASSERT_EQ(t->count, before + 3);
  EXPECT_STREQ(t->objects[before]->name, "a");
  EXPECT_STREQ(t->objects[before + 1]->name, "b");
  EXPECT_EQ(t->objects[before + 2], e);
  // Both elements point back to the enumeration, yet its count stays at 1. The link from element
  // to enumeration is not counted as a use, otherwise the enumeration could not be deleted.
  for (int k = before; k < before + 3; ++k) EXPECT_EQ(t->objects[k]->ref_count, 1);
  symlib_object* a = symlib_symtab_find(t, "a");
  EXPECT_EQ(a->obj_class, SYMLIB_CLASS_ENUM_COMPONENT);
  EXPECT_EQ(a->type_reference, e);
  EXPECT_EQ(a->shortname, nullptr);
  EXPECT_EQ(e->components_count, 2);
  // The stored list keeps a null entry after the last component, so it can be walked with or
  // without components_count.
  EXPECT_EQ(e->components[2], nullptr);
}

TEST_F(SymlibBuild, ArraysDirectionAndBounds) {
  // No direction is passed in; it follows from the order of the bounds. 1 to 5 rises and gives TO,
  // 7 to 0 falls and gives DOWNTO.
  symlib_object* up = symlib_symtab_insert_type_array(t, "up", nullptr, integer, 1, 5);
  symlib_object* down = symlib_symtab_insert_type_bit_array(t, "down", nullptr, 7, 0);
  EXPECT_EQ(symlib_object_array_direction_get(up), SYMLIB_DIRECTION_TO);
  EXPECT_EQ(symlib_object_array_direction_get(down), SYMLIB_DIRECTION_DOWNTO);
  EXPECT_EQ(symlib_object_array_left_bound_get(down), 7);
  EXPECT_EQ(symlib_object_type_reference_get(up), integer);
  // One count is integer's own and one comes from "up". The bit array takes no element type and so
  // adds nothing.
  EXPECT_EQ(integer->ref_count, 2);
}

TEST_F(SymlibBuild, DeletingAUsedTypeWaitsForItsUsers) {
  symlib_object* v = var("v", integer);
  // A result of 0 means refused, not failed: the variable still uses the type, and the count of 2
  // is left as it was.
  EXPECT_EQ(symlib_symtab_delete(t, integer), 0);
  EXPECT_EQ(integer->ref_count, 2);
  // Deleting the variable also gives back its count on integer, from 2 to 1, which is what lets
  // the second attempt on integer succeed.
  EXPECT_EQ(symlib_symtab_delete(t, v), 1);
  EXPECT_EQ(v->ref_count, 0);
  EXPECT_EQ(symlib_symtab_find(t, "v"), nullptr);
  EXPECT_EQ(v->index, 2);  // stays in the array
  EXPECT_EQ(symlib_symtab_delete(t, integer), 1);
  // Deleted names may be inserted again.
  symlib_object* again = symlib_symtab_insert_type_integer(t, "integer", nullptr, 1, 2);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(symlib_symtab_find(t, "integer"), again);
  // The array now holds the old integer, real, v and the new integer. Deleted entries are skipped,
  // and the new integer comes last because it was appended rather than put into the old slot.
  EXPECT_THAT(names_of(symlib_symtab_types_get(t, 65535)), ElementsAre("real", "integer"));
  // Two live objects remain out of four array slots: real and the new integer.
  EXPECT_EQ(symlib_symtab_external_entries_count_get(t), 2);
}

TEST_F(SymlibBuild, DeletingARecordFreesItsComponents) {
  symlib_object* c1 = component("c1", integer);
  symlib_object* c2 = component("c2", real);
  // Component lists are passed without a length, so the closing null entry is required.
  symlib_object* comps[] = {c1, c2, nullptr};
  symlib_object* rec = symlib_symtab_insert_type_record(t, "rec", nullptr, comps);
  EXPECT_EQ(c1->instantiating_object, rec);
  // One count of its own and one from the record.
  EXPECT_EQ(c1->ref_count, 2);
  EXPECT_EQ(symlib_symtab_delete(t, rec), 1);
  // Clearing the owner is what makes the component usable again. If it still pointed to the
  // deleted record, the insertion of rec2 below would exit as a second use of c1.
  EXPECT_EQ(c1->instantiating_object, nullptr);
  EXPECT_EQ(c1->ref_count, 1);
  symlib_object* rec2 = symlib_symtab_insert_type_record(t, "rec2", nullptr, comps);
  ASSERT_NE(rec2, nullptr);
  EXPECT_EQ(c2->instantiating_object, rec2);
}

TEST_F(SymlibBuild, DeletingAnEnumRemovesItsElementsFromTheIndex) {
  const char* names[] = {"on", "off", nullptr};
  symlib_object* e = symlib_symtab_insert_type_enum(t, "sw", nullptr, names, kNoShorts);
  // The delete succeeds at once, since elements do not count as users. They have to go together
  // with the enumeration, because deleting an element by itself is a fatal error.
  EXPECT_EQ(symlib_symtab_delete(t, e), 1);
  EXPECT_EQ(symlib_symtab_find(t, "on"), nullptr);
  EXPECT_EQ(symlib_symtab_find(t, "sw"), nullptr);
  // The names are free again.
  EXPECT_NE(symlib_symtab_insert_type_enum(t, "sw", nullptr, names, kNoShorts), nullptr);
}

TEST_F(SymlibBuild, VariableQueriesFilterByKindModeSpeedAndPrefix) {
  var("in1", integer);
  var("out1", integer, SYMLIB_MODE_OUTPUT);
  symlib_symtab_insert_variable(t, "ev", nullptr, SYMLIB_OBJECT_EVENT, SYMLIB_MODE_INPUT, integer,
                                nullptr, SYMLIB_EVENT_SLOW);
  // Matches the kind, mode, speed and prefix used below, so only its deletion can keep it out of
  // the lists.
  symlib_object* gone = var("in_gone", integer);
  symlib_symtab_delete(t, gone);
  // A variable of speed none (possible through an extract) is never listed with speeds 3.
  symlib_object_extract* x = symlib_object_extract_new();
  x->name = strdup("in_none");
  x->obj_class = SYMLIB_CLASS_VAR_DEFINITION;
  x->object = SYMLIB_OBJECT_DATA;
  x->mode = SYMLIB_MODE_INPUT;
  // An extract refers to its type by name, and the insertion looks the name up in the table.
  x->referenced = strdup("integer");
  symlib_object_extract_insert(t, x);
  symlib_object_extract_free(x);

  EXPECT_THAT(names_of(symlib_symtab_variables_get(t, 15, 2047, 3)),
              ElementsAre("in1", "out1", "ev"));
  // Proves that in_none was really inserted, so its absence from the lists comes from the filter.
  ASSERT_NE(symlib_symtab_find(t, "in_none"), nullptr);
  // Even -1, with every bit set, does not bring in_none in: a speed of none matches no mask.
  EXPECT_THAT(names_of(symlib_symtab_variables_get(t, 15, 2047, -1)),
              ElementsAre("in1", "out1", "ev"));
  // The kind filter drops ev and the mode filter drops out1, which leaves in1.
  EXPECT_THAT(names_of(symlib_symtab_variables_get(t, SYMLIB_OBJECT_DATA, SYMLIB_MODE_INPUT, 3)),
              ElementsAre("in1"));
  EXPECT_THAT(names_of(symlib_symtab_variables_get(t, 15, 2047, SYMLIB_EVENT_SLOW)),
              ElementsAre("ev"));
  // in_gone and in_none share the prefix, but the prefix query leaves out deleted variables and
  // those without a speed as well.
  EXPECT_THAT(names_of(symlib_symtab_variables_get_by_prefix(t, "in")), ElementsAre("in1"));
}

TEST_F(SymlibBuild, DependencyOrderListsWhatAnObjectReachesFirst) {
  symlib_object* arr = symlib_symtab_insert_type_array(t, "arr", nullptr, real, 0, 3);
  symlib_object* c = component("c", arr);
  symlib_object* comps[] = {c, nullptr};
  symlib_object* rec = symlib_symtab_insert_type_record(t, "rec", nullptr, comps);
  symlib_object* r1 = symlib_symtab_insert_reference(t, "r1", nullptr, rec);
  // A reference may refer to another reference. From here the chain runs r2, r1, rec, c, arr,
  // real.
  symlib_object* r2 = symlib_symtab_insert_reference(t, "r2", nullptr, r1);
  symlib_object* p = component("p", r2);
  symlib_object* params[] = {p, nullptr};
  symlib_symtab_insert_function(t, "fn", nullptr, params);
  symlib_object* v = var("v", r2);
  // The target decides the class: referring to a variable makes vr a variable reference, while r1
  // and r2 are type references.
  symlib_symtab_insert_reference(t, "vr", nullptr, v);
  // Moving the record's user before its parts in the array must not change the order.
  std::swap(t->objects[2], t->objects[5]);
  // Each object stores its own array position, so the index fields must be swapped along with the
  // pointers. r1 is now at 2 and arr at 5, hence the walk meets r1 before the types it needs.
  std::swap(t->objects[2]->index, t->objects[5]->index);

  EXPECT_THAT(names_of(symlib_symtab_types_get(t, 65535)),
              ElementsAre("integer", "real", "arr", "c", "rec", "p"));
  EXPECT_THAT(names_of(symlib_symtab_types_get(t, SYMLIB_TYPE_COMPONENT)), ElementsAre("c", "p"));
  EXPECT_THAT(names_of(symlib_symtab_references_get(t, 5)), ElementsAre("r1", "r2", "vr"));
  EXPECT_THAT(names_of(symlib_symtab_references_get(t, SYMLIB_CLASS_VAR_REFERENCE)),
              ElementsAre("vr"));
  // Neither bit selects a class of reference; 8, for one, is the class of variable definitions.
  // The result is an empty list, not an error.
  EXPECT_THAT(names_of(symlib_symtab_references_get(t, 2 | 8)), ElementsAre());
  // Reversed order puts each reference before the one it refers to, the order needed to remove
  // them one after another.
  EXPECT_THAT(names_of(symlib_symtab_references_get_reversed(t, 5)),
              ElementsAre("vr", "r2", "r1"));
  EXPECT_THAT(names_of(symlib_symtab_functions_get(t)), ElementsAre("fn"));
  // The queries must leave no walk_mark set, since a leftover mark could make a later walk take an
  // object for one already visited.
  for (int k = 0; k < t->count; ++k) EXPECT_EQ(t->objects[k]->walk_mark, 0);
}

TEST_F(SymlibBuild, InfiniteObjects) {
  symlib_object* arr_int = symlib_symtab_insert_type_array(t, "ai", nullptr, integer, 0, 3);
  symlib_object* arr_real = symlib_symtab_insert_type_array(t, "ar", nullptr, real, 0, 3);
  symlib_object* us = symlib_symtab_insert_type_unbounded_string(t, "us", nullptr);
  symlib_object* c1 = component("c1", integer);
  symlib_object* c2 = component("c2", us);
  symlib_object* comps[] = {c1, c2, nullptr};
  symlib_object* rec = symlib_symtab_insert_type_record(t, "rec", nullptr, comps);
  symlib_object* rref = symlib_symtab_insert_reference(t, "rref", nullptr, rec);
  // Both arrays have the same four positions, so the element type decides: integer has bounds and
  // is finite, real is infinite.
  EXPECT_EQ(symlib_object_is_infinite(arr_int), 0);
  EXPECT_EQ(symlib_object_is_infinite(arr_real), 1);
  // One infinite component is enough. c1 is finite, and the answer comes from c2 with its
  // unbounded string.
  EXPECT_EQ(symlib_object_is_infinite(rec), 1);
  EXPECT_EQ(symlib_object_is_infinite(rref), 1);
  EXPECT_EQ(symlib_type_object_is_infinite(rref), 0);  // shallow: a record is finite
  EXPECT_EQ(symlib_type_object_is_infinite(c2), 1);
  // This also leaves vi in the table, as the finite input that the list of infinite inputs below
  // must not contain.
  EXPECT_EQ(symlib_object_is_infinite(var("vi", integer)), 0);
  var("vr", arr_real);
  var("vo", real, SYMLIB_MODE_OUTPUT);
  EXPECT_THAT(names_of(symlib_symtab_infinite_inputs_get(t)), ElementsAre("vr"));
  EXPECT_THAT(names_of(symlib_symtab_infinite_outputs_get(t)), ElementsAre("vo"));
  EXPECT_THAT(names_of(symlib_symtab_infinite_locals_get(t)), ElementsAre());
  // rref is infinite too but is not listed, because the query returns types and components, not
  // references.
  EXPECT_THAT(names_of(symlib_symtab_infinite_types_get(t)),
              ElementsAre("real", "ar", "us", "c2", "rec"));
  EXPECT_EQ(symlib_symtab_contains_infinite_objects(t), 1);
  // A second table is needed for the negative answer, since the fixture's table always holds the
  // infinite type real.
  symlib_symtab* finite = symlib_symtab_new();
  symlib_symtab_insert_type_integer(finite, "i", nullptr, 0, 1);
  EXPECT_EQ(symlib_symtab_contains_infinite_objects(finite), 0);
  symlib_symtab_free(finite);
}

// A long chain of references and deeply nested records: the walks use no call-stack recursion.
TEST_F(SymlibBuild, DeepNestingWalksWithoutRecursion) {
  symlib_object* prev = integer;
  const int depth = 3000;
  for (int k = 0; k < depth; ++k) {
    // Each level adds a component and a record around the previous one, so 3000 levels give a
    // chain of 6000 objects above integer.
    symlib_object* c = component(("c" + std::to_string(k)).c_str(), prev);
    symlib_object* comps[] = {c, nullptr};
    prev = symlib_symtab_insert_type_record(t, ("r" + std::to_string(k)).c_str(), nullptr, comps);
  }
  // Asks about the outermost record, so the walk has to go down the whole chain to integer before
  // it can answer 0.
  EXPECT_EQ(symlib_object_is_infinite(prev), 0);
  std::vector<std::string> types = names_of(symlib_symtab_types_get(t, SYMLIB_TYPE_RECORD));
  ASSERT_EQ(types.size(), static_cast<size_t>(depth));
  EXPECT_EQ(types.front(), "r0");
  // After c0 the count is 2 and after r0 it is 3. With 6000 insertions plus integer's own count
  // the result is 6001.
  EXPECT_EQ(integer->ref_count, 2 * depth + 1);  // every insertion counts the whole chain
}

struct DeathCase {
  const char* what;
  // Receives the fixture's table, integer and real, in that order. Cases that need an object of
  // another table capture it by reference instead.
  std::function<void(symlib_symtab*, symlib_object*, symlib_object*)> run;
  int code;
  std::string message;
};

TEST_F(SymlibBuildDeathTest, InsertionChecks) {
  // Must outlive the loop below, because the lambdas reach foreign and fcomp by reference and do
  // so only when they run.
  symlib_symtab* other = symlib_symtab_new();
  symlib_object* foreign = symlib_symtab_insert_type_real(other, "fr", nullptr);
  symlib_object* fcomp = symlib_symtab_insert_type_component(other, "fc", nullptr, foreign);
  const std::vector<DeathCase> cases = {
      {"equal bounds", [](auto t, auto, auto) { symlib_symtab_insert_type_integer(t, "i5", nullptr, 5, 5); },
       -14, "(symlib_symtab_insert_type_integer):\nillegal-integer range (5, 5).\nnorm of 5-5 is 0"},
      {"reversed bounds", [](auto t, auto, auto) { symlib_symtab_insert_type_integer(t, "i5", nullptr, 5, 3); },
       -14, "(symlib_symtab_insert_type_integer):\nupper-bound (3) illegally lower than lower-bound (5)"},
      {"foreign element", [&](auto t, auto, auto) { symlib_symtab_insert_type_array(t, "a", nullptr, foreign, 0, 1); },
       -14, "(symlib_symtab_insert_type_array):\ncomponent-type \"fr\" of array \"a\"\ndoes not belong to argument symtab"},
      {"variable as element", [](auto t, auto i, auto) {
         // Preparation belongs inside the lambda: it then happens in the child process, and later
         // cases can use the name "v" again.
         symlib_object* v = symlib_symtab_insert_variable(t, "v", nullptr, 1, 1, i, nullptr, 1);
         symlib_symtab_insert_type_queue(t, "q", nullptr, v); },
       -14, "(symlib_symtab_insert_type_queue):\nillegal sub-type \"v\" for\nan queue-type (for \"q\")"},
      {"empty record", [](auto t, auto, auto) {
         symlib_object* none[] = {nullptr};
         symlib_symtab_insert_type_record(t, "r", nullptr, none); },
       -14, "(symlib_symtab_insert_type_record):\nat least one component is required\nfor record-type \"r\""},
      {"non-component in union", [](auto t, auto i, auto) {
         // The integer type itself is passed where a component wrapping it is expected.
         symlib_object* c[] = {i, nullptr};
         symlib_symtab_insert_type_union(t, "u", nullptr, c); },
       -14, "(symlib_symtab_insert_type_union):\nillegal component \"integer\" for\nan union-type (for \"u\")"},
      {"foreign parameter", [&](auto t, auto, auto) {
         symlib_object* c[] = {fcomp, nullptr};
         symlib_symtab_insert_function(t, "f", nullptr, c); },
       -14, "(symlib_symtab_insert_function):\ncomponent \"fc\" of function \"f\"\ndoes not belong to argument symtab"},
      {"component used twice", [](auto t, auto i, auto) {
         symlib_object* c = symlib_symtab_insert_type_component(t, "c", nullptr, i);
         symlib_object* cs[] = {c, nullptr};
         // The first record takes ownership of c, so the second must fail. The message names the
         // new owner first and the present one second.
         symlib_symtab_insert_type_record(t, "r1", nullptr, cs);
         symlib_symtab_insert_type_record(t, "r2", nullptr, cs); },
       -14, "(symlib_symtab_insert_type_record):\nattempt to reference component \"c\"\ntwice (1. \"r2\", 2. \"r1\")"},
      {"one enum element", [](auto t, auto, auto) {
         const char* n[] = {"x", nullptr};
         symlib_symtab_insert_type_enum(t, "e", nullptr, n, kNoShorts); },
       -14, "(symlib_symtab_insert_type_enum):\nat least two components are required\nfor enum-type \"e\""},
      {"enum element exists", [](auto t, auto, auto) {
         // A name clash exits with -16, unlike the -14 of the other cases here. "real" comes from
         // the fixture.
         const char* n[] = {"x", "real", nullptr};
         symlib_symtab_insert_type_enum(t, "e", nullptr, n, kNoShorts); },
       -16, "(symlib_symtab_insert_type_enum):\nenum-component's name \"real\" already defined\nin symtab"},
      {"enum element named like its enum", [](auto t, auto, auto) {
         // "e" is not in the table yet at this point, so looking names up is not enough: elements
         // are also compared with the name of their enumeration.
         const char* n[] = {"x", "e", nullptr};
         symlib_symtab_insert_type_enum(t, "e", nullptr, n, kNoShorts); },
       -16, "(symlib_symtab_insert_type_enum):\nenum-component's name \"e\" already defined\nin symtab"},
      {"reference to function", [](auto t, auto, auto) {
         // Null is accepted as a parameter list, so this insertion passes and the exit comes from
         // the reference.
         symlib_object* f = symlib_symtab_insert_function(t, "f", nullptr, nullptr);
         symlib_symtab_insert_reference(t, "r", nullptr, f); },
       -14, "(symlib_symtab_insert_reference):\nillegall referenced object \"f\" for\nreference \"r\""},
      {"variable kind", [](auto t, auto i, auto) { symlib_symtab_insert_variable(t, "v", nullptr, 3, 1, i, nullptr, 1); },
       -14, "(symlib_symtab_insert_variable):\nillegal value for member 'object' (3)\nwhile trying to insert object \"v\""},
      {"variable mode", [](auto t, auto i, auto) { symlib_symtab_insert_object(t, "v", nullptr, 1, 0, i, nullptr, 1); },
       -14, "(symlib_symtab_insert_variable):\nillegal value for member 'mode' (0)\nwhile trying to insert object \"v\""},
      {"variable foreign type", [&](auto t, auto, auto) { symlib_symtab_insert_variable(t, "v", nullptr, 1, 1, foreign, nullptr, 1); },
       -14, "(symlib_symtab_insert_variable):\ntype \"fr\" of object \"v\"\ndoes not belong to argument symtab"},
      {"variable of variable", [](auto t, auto i, auto) {
         symlib_object* v = symlib_symtab_insert_variable(t, "v", nullptr, 1, 1, i, nullptr, 1);
         symlib_symtab_insert_variable(t, "w", nullptr, 1, 1, v, nullptr, 1); },
       -14, "(symlib_symtab_insert_variable):\nillegal type \"v\" (Class 8; SYMLIB_CLASS_VAR_DEFINITION)\nfor variable \"w\""},
      {"variable speed", [](auto t, auto i, auto) { symlib_symtab_insert_variable(t, "v", nullptr, 1, 1, i, nullptr, 0); },
       -14, "(symlib_symtab_insert_variable):\nillegal value for member 'speed' (0)\nwhile trying to to insert object \"v\""},
      {"delete enum element", [](auto t, auto, auto) {
         const char* n[] = {"x", "y", nullptr};
         symlib_symtab_insert_type_enum(t, "e", nullptr, n, kNoShorts);
         // The element can be found by name like any other object, but it may leave the table only
         // with its enumeration.
         symlib_symtab_delete(t, symlib_symtab_find(t, "x")); },
       -14, "(symlib_symtab_delete):\nillegal attempt to delete enum-element\n(\"x\", CLASS_ENUM_COMPONENT)"},
      {"delete foreign", [&](auto t, auto, auto) { symlib_symtab_delete(t, foreign); },
       -14, "(symlib_symtab_delete):\nobject \"fr\" to be deleted\nbelongs to different symtab than argument symtab\n"},
      {"delete twice", [](auto t, auto, auto r) { symlib_symtab_delete(t, r); symlib_symtab_delete(t, r); },
       -14, "(symlib_symtab_delete):\nattempt to delete object with ref-count 0 (\"real\")"},
      {"infinite function", [](auto t, auto, auto) { symlib_object_is_infinite(symlib_symtab_insert_function(t, "f", nullptr, nullptr)); },
       -14, "(symlib_object_is_infinite):\nArgument-Object's \"f\" of class FUNC_DEF. not supported yet."},
  };
  for (const DeathCase& c : cases) {
    // Adds the case name to a failure report, as all cases share the same check line.
    SCOPED_TRACE(c.what);
    // The call runs in a child process, so whatever a case inserts or deletes is gone afterwards
    // and the next one starts from the same table.
    EXPECT_EXIT(c.run(t, integer, real), exits_with(c.code), says(c.code, c.message));
  }
  // Invalid arguments exit with -12, and here the complete output is compared.
  EXPECT_EXIT(symlib_symtab_insert_type_string(t, "s", nullptr, 0), exits_with(-12),
              ::testing::Eq(arguments_text("(symlib_symtab_insert_type_string)")));
  EXPECT_EXIT(symlib_symtab_insert_type_array(t, "a", nullptr, nullptr, 0, 1), exits_with(-12),
              ::testing::Eq(arguments_text("(symlib_symtab_insert_type_array)")));
  EXPECT_EXIT(symlib_type_object_is_infinite(var("vv", integer)), exits_with(-12),
              ::testing::Eq(arguments_text(
                  "(symlib_object_is_infinite):\npassed argument \"vv\" is not of class "
                  "SYMLIB_CLASS_TYPE_DEFINITION or SYMLIB_CLASS_TYPE_REFERENCE\n")));
  symlib_symtab_free(other);
}

}  // namespace
