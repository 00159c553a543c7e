// Objects, reports, client words and the name index.
#include <cstring>
#include <string>

#include "symlib.h"
#include "symlib_test_util.h"

using namespace symlib_test;
using ::testing::HasSubstr;

namespace {

// Frees the C string the library allocated after copying it, so a test can compare it in one
// expression. Null becomes "(null)", since building a std::string from null is undefined.
std::string take(char* s) {
  std::string r = s ? s : "(null)";
  free(s);
  return r;
}

TEST(SymlibNames, CodeNamesAndUndefinedValues) {
  EXPECT_EQ(take(symlib_type_name(3)), "<undefined>");
  EXPECT_EQ(take(symlib_type_name(SYMLIB_TYPE_ENUM)), "SYMLIB_TYPE_ENUM");
  EXPECT_EQ(take(symlib_class_name(32)), "SYMLIB_CLASS_ENUM_COMPONENT");
  EXPECT_EQ(take(symlib_class_name(3)), "<undefined>");
  EXPECT_EQ(take(symlib_mode_name(1024)), "SYMLIB_MODE_CONSTANT");
  EXPECT_EQ(take(symlib_mode_name(3)), "<undefined>");
  EXPECT_EQ(take(symlib_object_kind_name(8)), "SYMLIB_OBJECT_TIMER");
  EXPECT_EQ(take(symlib_object_kind_name(3)), "<undefined>");
}

TEST(SymlibObjects, ModesAndIdentifiers) {
  EXPECT_EQ(symlib_mode_is_valid(0), 1);
  // Each single bit from 1 to 1024 is a mode. Below, 3 fails because it combines two bits, and
  // 2048 because it is 1 << 11, one bit too high.
  for (int bit = 0; bit <= 10; ++bit) EXPECT_EQ(symlib_mode_is_valid(1 << bit), 1);
  EXPECT_EQ(symlib_mode_is_valid(3), 0);
  EXPECT_EQ(symlib_mode_is_valid(2048), 0);
  EXPECT_EQ(symlib_mode_is_valid(-1), 0);

  char blank[] = "a b";
  EXPECT_STREQ(symlib_identifier_check(blank), "ab");
  char hyphen[] = "a-b";
  EXPECT_EQ(symlib_identifier_check(hyphen), nullptr);
  // The blank comes before the hyphen, so a check that removed blanks while scanning would have
  // altered the text by the time it fails.
  char rejected[] = "a b-c";
  EXPECT_EQ(symlib_identifier_check(rejected), nullptr);
  EXPECT_STREQ(rejected, "a b-c");  // left as it was
  char mixed[] = " x_1^ 2";
  EXPECT_STREQ(symlib_identifier_check(mixed), "x_1^2");
  char empty[] = "";
  EXPECT_STREQ(symlib_identifier_check(empty), "");
}

TEST(SymlibObjects, NewTableAndInsertedObjectFields) {
  symlib_symtab* t = symlib_symtab_new();
  EXPECT_EQ(t->capacity, 200);
  EXPECT_EQ(t->count, 0);
  EXPECT_EQ(*t->file_format, SYMLIB_FORMAT_BINARY);
  EXPECT_EQ(t->objects[0], nullptr);
  symlib_object* i = symlib_symtab_insert_type_integer(t, "integer", "int", 0, 9);
  EXPECT_EQ(symlib_object_to_index(i), 0);
  EXPECT_EQ(i->hash_value, symlib_object_hash("integer"));
  EXPECT_EQ(i->bucket_index, 0);
  EXPECT_EQ(symlib_object_symtab_get(i), t);
  EXPECT_STREQ(symlib_object_shortname_get_NC(i), "int");
  EXPECT_EQ(take(symlib_object_name_get(i)), "integer");
  EXPECT_EQ(symlib_object_components_get(i), nullptr);
  // Made outside any table: the three -1 values mark it as neither indexed nor hashed, and the
  // test must free it itself.
  symlib_object* lone = symlib_object_new();
  EXPECT_EQ(lone->index, -1);
  EXPECT_EQ(lone->hash_value, -1);
  EXPECT_EQ(lone->bucket_index, -1);
  symlib_object_free(lone);
  symlib_symtab_free(t);
}

TEST(SymlibObjects, ArrayGrowsByHundredAndKeepsNullEntry) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* type = symlib_symtab_insert_type_real(t, "real", nullptr);
  // The type plus 250 variables make 251 objects: the capacity of 200 is exceeded once and grows
  // by 100 to 300. Each object's index must still match its slot afterwards.
  for (int k = 0; k < 250; ++k)
    symlib_symtab_insert_variable(t, ("v" + std::to_string(k)).c_str(), nullptr, 1, 1, type,
                                  nullptr, 1);
  EXPECT_EQ(t->count, 251);
  EXPECT_EQ(t->capacity, 300);
  EXPECT_EQ(t->objects[251], nullptr);
  for (int k = 0; k < t->count; ++k) EXPECT_EQ(t->objects[k]->index, k);
  EXPECT_EQ(type->ref_count, 251);
  EXPECT_EQ(symlib_object_is_referenced(type), 1);
  symlib_symtab_free(t);
}

TEST(SymlibObjects, DerefAndInstantiatingObject) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* i = symlib_symtab_insert_type_integer(t, "i", nullptr, 0, 1);
  symlib_object* r1 = symlib_symtab_insert_reference(t, "r1", nullptr, i);
  symlib_object* r2 = symlib_symtab_insert_reference(t, "r2", nullptr, r1);
  // Follows the chain r2, r1, i to its end. For vr below it stops at v, because a variable is no
  // reference, although v's own type is one.
  EXPECT_EQ(symlib_object_deref(r2), i);
  symlib_object* v = symlib_symtab_insert_variable(t, "v", nullptr, 1, 1, r2, nullptr, 1);
  symlib_object* vr = symlib_symtab_insert_reference(t, "vr", nullptr, v);
  EXPECT_EQ(vr->obj_class, SYMLIB_CLASS_VAR_REFERENCE);
  EXPECT_EQ(symlib_object_deref(vr), v);
  EXPECT_EQ(i->ref_count, 5);  // itself, r1, r2 (through r1), v, vr (through v, r2, r1)

  // A component has no instantiating object until a record is built from it; inserting rec sets
  // the link. Variables answer with themselves, and enumeration literals, which the enum insertion
  // adds to the table by name, answer with their enum.
  symlib_object* c = symlib_symtab_insert_type_component(t, "c", nullptr, i);
  EXPECT_EQ(symlib_object_instantiating_object_get(c), nullptr);
  symlib_object* comps[] = {c, nullptr};
  symlib_object* rec = symlib_symtab_insert_type_record(t, "rec", nullptr, comps);
  EXPECT_EQ(symlib_object_instantiating_object_get(c), rec);
  EXPECT_EQ(symlib_object_instantiating_object_get(v), v);
  const char* names[] = {"a", "b", nullptr};
  symlib_object* e = symlib_symtab_insert_type_enum(t, "e", nullptr, names, kNoShorts);
  EXPECT_EQ(symlib_object_instantiating_object_get(symlib_symtab_find(t, "a")), e);
  symlib_symtab_free(t);
}

TEST(SymlibObjectsDeathTest, GetterOnUncountedObjectEndsWithConsistencyCode) {
  symlib_symtab* t = symlib_symtab_new();
  // Allocation alone puts the object at index 0 of the table but leaves its ref_count at 0. The
  // two getters below refuse such an object by ending the process.
  symlib_object* o = symlib_object_alloc_and_initialize(t, "zero", nullptr);
  EXPECT_EQ(o->ref_count, 0);
  EXPECT_EQ(symlib_object_to_index(o), 0);
  EXPECT_EQ(symlib_object_is_referenced(o), 0);
  // EXPECT_EXIT runs its statement in a child process, so the parent's table stays usable. The
  // codes differ by getter: -15 (consistency) for the type, -14 (usage) for the trace.
  EXPECT_EXIT(symlib_object_type_get(o), exits_with(-15),
              says(-15, "(symlib_object_type_get):\nargument-object \"zero\" has illegal ref-count 0"));
  EXPECT_EXIT(symlib_object_trace_get(o), exits_with(-14),
              says(-14, "(symlib_object_trace_get):\nillegal ref_count '0' for object \"zero\""));
  EXPECT_EXIT(symlib_object_name_get_NC(nullptr), exits_with(-12),
              ::testing::Eq(arguments_text("(symlib_object_name_get_NC)")));
  symlib_symtab_free(t);
}

TEST(SymlibObjectsDeathTest, ReportsKeepTheirTextsAndCodes) {
  // Code -7 has no word of its own, so the report shows <unknown> and the number. A parent sees
  // only the low eight bits of an exit code: -7 arrives as 249, which is why exits_with masks with
  // 0xff.
  EXPECT_EXIT(symlib_error(-7, "x=%d", 3), exits_with(-7),
              ::testing::Eq("\nsymlib ERROR (<unknown>; -7) : x=3\n\nExiting!\n\n"));
  EXPECT_EXIT(symlib_error(-10, "p"), exits_with(-10), says(-10, "p"));
  EXPECT_EXIT(symlib_error(-11, "f"), exits_with(-11), says(-11, "f"));
  EXPECT_EXIT(symlib_error(-16, "l"), exits_with(-16), says(-16, "l"));
  EXPECT_EXIT(symlib_error_memory("[Malloc] not enough memory"), exits_with(-13),
              ::testing::Eq("[Malloc] not enough memory\nsymlib ERROR (memory allocation "
                            "error)\n\n\nExiting!\n\n"));
  // A warning returns to its caller, so the block has to exit by itself; a death test whose
  // statement returns fails.
  EXPECT_EXIT(
      {
        symlib_warning("w %d", 1);
        exit(0);
      },
      ::testing::ExitedWithCode(0), ::testing::Eq("\nsymlib WARNING: w 1\n"));
}

// Bounds of 5 and 5 make the integer insertion end with -14; with messages off nothing is printed,
// yet the exit code is kept. The switch is thrown in the child process, so the other tests still
// get their reports.
TEST(SymlibObjectsDeathTest, MessagesOffSilencesButStillExits) {
  EXPECT_EXIT(
      {
        symlib_messages_off();
        symlib_warning("quiet");
        symlib_symtab_insert_type_integer(symlib_symtab_new(), "i", nullptr, 5, 5);
      },
      exits_with(-14), ::testing::Eq(""));
}

// A global, because a release function receives only the word to release and has nowhere else to
// count.
int g_released = 0;
void count_release(void* p) {
  ++g_released;
  free(p);
}

TEST(SymlibObjects, ClientWordsAndReleaseFunctions) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* o = symlib_symtab_insert_type_real(t, "real", nullptr);
  EXPECT_EQ(symlib_interpretation_free_function_set(count_release), count_release);
  symlib_trace_free_function_set(count_release);
  void* w = malloc(4);
  EXPECT_EQ(symlib_object_interpretation_set(o, w), w);
  EXPECT_EQ(symlib_object_interpretation_get(o), w);
  symlib_object_trace_set(o, malloc(4));
  symlib_symtab_trace_set(t, malloc(4));
  g_released = 0;
  // A null release function leaves the slot's values alone.
  EXPECT_EQ(symlib_trace_free_function_set(nullptr), nullptr);
  static int not_heap = 0;
  symlib_additional_data_free_function_set(nullptr);
  symlib_object_additional_data_set(o, &not_heap);
  // Both trace words were stored under count_release, but the null function in force when the
  // table is freed decides, so they survive. They are fetched first, because the object and table
  // that hold them are about to go.
  void* kept_obj = symlib_object_trace_get(o);
  void* kept_tab = symlib_symtab_trace_get(t);
  symlib_symtab_free(t);
  EXPECT_EQ(g_released, 1);  // only the interpretation word
  free(kept_obj);
  free(kept_tab);
  // The setters take no table, so their effect outlasts this test; free is put back for the tests
  // that run later.
  symlib_interpretation_free_function_set(free);
  symlib_trace_free_function_set(free);
  symlib_additional_data_free_function_set(free);
}

// ---- Name index -------------------------------------------------------------------------------

TEST(SymlibIndex, HashValues) {
  // Names starting with "_aux_" hash by the number after it, modulo 211: 228 - 211 = 17, the
  // bucket of "_aux_17". The number may have a blank and a sign before it, and without digits it
  // counts as 0.
  struct Case {
    const char* name;
    int bucket;
  } cases[] = {
      {"abc", 149}, {"a", 160},      {"", 0},        {"_aux_17", 17},
      {"_aux_", 0}, {"_aux_228", 17}, {"_aux_ +5", 5}, {"_aux_x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(symlib_object_hash(c.name), c.bucket) << c.name;
  // Negative numbers, endless digits and bytes above 127 still give a bucket in range.
  for (const char* odd : {"_aux_-5", "_aux_-999999999999999999999", "_aux_99999999999999999999999",
                          "\xff\xfe\xfd", "caf\xe9\xe9\xe9\xe9"}) {
    int b = symlib_object_hash(odd);
    EXPECT_GE(b, 0) << odd;
    EXPECT_LT(b, 211) << odd;
  }
}

TEST(SymlibIndex, NegativeAuxNamesInsertAndFindAgree) {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* r = symlib_symtab_insert_type_real(t, "real", nullptr);
  // The 300 numbers cover more than one full cycle of 211, so each negative remainder occurs. In
  // C++ -5 % 211 is -5, so insert and find must both bring it into range, and to the same bucket.
  for (int k = -300; k < 0; ++k) {
    std::string n = "_aux_" + std::to_string(k);
    symlib_object* v = symlib_symtab_insert_variable(t, n.c_str(), nullptr, 1, 1, r, nullptr, 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(symlib_symtab_find(t, n.c_str()), v);
  }
  symlib_symtab_free(t);
}

// Objects for direct index tests: a name and nothing else.
symlib_object* named(const std::string& n) {
  symlib_object* o = symlib_object_new();
  o->name = strdup(n.c_str());
  return o;
}

TEST(SymlibIndex, BucketGrowsFromTwentyToThirty) {
  symlib_hash_table* h = symlib_hash_table_new();
  std::vector<symlib_object*> objs;
  for (int k = 0; k < 21; ++k) {
    // 17 + 211 * k falls in bucket 17 for each k, up to 4237 for k = 20. The twenty-first entry no
    // longer fits in 20 places, so the bucket grows by ten.
    objs.push_back(named("_aux_" + std::to_string(17 + 211 * k)));
    EXPECT_EQ(symlib_hash_table_insert_item_by_hash_value(h, objs.back(), 17), k);
    EXPECT_EQ(symlib_hash_table_bucket_capacity_get(h, 17), k < 20 ? 20 : 30);
  }
  EXPECT_EQ(symlib_hash_table_bucket_count_get(h, 17), 21);
  EXPECT_EQ(symlib_hash_table_lookup(h, "_aux_17"), objs[0]);
  EXPECT_EQ(symlib_hash_table_lookup(h, "_aux_4237"), objs[20]);
  symlib_hash_table_free(h);
  for (symlib_object* o : objs) symlib_object_free(o);
}

TEST(SymlibIndex, InsertByHashValueRefusesAnExistingName) {
  symlib_hash_table* h = symlib_hash_table_new();
  symlib_object* a = named("abc");
  symlib_object* b = named("abc");
  // 149 is the hash of "abc". The second object of that name is refused with -1 although it is a
  // different object, and a lookup in bucket 148 finds nothing because it searches that bucket
  // alone.
  EXPECT_EQ(symlib_hash_table_insert_item_by_hash_value(h, a, 149), 0);
  EXPECT_EQ(symlib_hash_table_insert_item_by_hash_value(h, b, 149), -1);
  EXPECT_EQ(symlib_hash_table_bucket_count_get(h, 149), 1);
  EXPECT_EQ(symlib_hash_table_lookup(h, "abc"), a);
  EXPECT_EQ(symlib_hash_table_lookup(h, "absent"), nullptr);
  EXPECT_EQ(symlib_hash_table_lookup_by_hash_value(h, "abc", 148), nullptr);
  symlib_hash_table_free(h);
  symlib_object_free(a);
  symlib_object_free(b);
}

TEST(SymlibIndex, RemovalRenumbersLaterEntries) {
  symlib_hash_table* h = symlib_hash_table_new();
  std::vector<symlib_object*> objs;
  for (int k = 0; k < 3; ++k) {
    objs.push_back(named("_aux_" + std::to_string(5 + 211 * k)));
    // Both fields start at -1; the test records the bucket and the returned position, which the
    // removal then has to keep right. The numbers 5, 216 and 427 all fall in bucket 5.
    objs[k]->hash_value = 5;
    objs[k]->bucket_index = symlib_hash_table_insert_item(h, objs[k]);
  }
  // Closing the gap moves entries 1 and 2 down to 0 and 1, and their bucket_index must follow, or
  // a later removal by position would hit the wrong entry. The removed object is not freed: its
  // name is read below.
  symlib_hash_table_delete_item_by_hash_value_and_index(h, objs[0], 5, 0);
  EXPECT_EQ(symlib_hash_table_bucket_count_get(h, 5), 2);
  EXPECT_EQ(objs[1]->bucket_index, 0);
  EXPECT_EQ(objs[2]->bucket_index, 1);
  EXPECT_EQ(symlib_hash_table_lookup(h, objs[0]->name), nullptr);
  EXPECT_EQ(symlib_hash_table_lookup(h, objs[2]->name), objs[2]);
  symlib_hash_table_delete_item(h, objs[0]);  // not in the bucket: nothing changes
  EXPECT_EQ(symlib_hash_table_bucket_count_get(h, 5), 2);
  symlib_hash_table_delete_item(h, objs[2]);
  EXPECT_EQ(symlib_hash_table_bucket_count_get(h, 5), 1);
  symlib_hash_table_free(h);
  for (symlib_object* o : objs) symlib_object_free(o);
}

// insert_item adds without a name check: the lookup finds the entry nearest to the end, and after
// its removal the one before it.
TEST(SymlibIndex, EqualNamesFindTheLastEntry) {
  symlib_hash_table* h = symlib_hash_table_new();
  symlib_object* first = named("twin");
  // The hash of "twin" lies below 211, so this name maps to the very same bucket and puts an
  // unrelated entry between the two equal ones.
  symlib_object* other = named("_aux_" + std::to_string(symlib_object_hash("twin")));
  symlib_object* second = named("twin");
  symlib_hash_table_insert_item(h, first);
  symlib_hash_table_insert_item(h, other);
  int pos = symlib_hash_table_insert_item(h, second);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(symlib_hash_table_lookup(h, "twin"), second);
  symlib_hash_table_delete_item(h, second);
  EXPECT_EQ(symlib_hash_table_lookup(h, "twin"), first);
  symlib_hash_table_delete_item(h, first);
  EXPECT_EQ(symlib_hash_table_lookup(h, "twin"), nullptr);
  EXPECT_EQ(symlib_hash_table_lookup(h, other->name), other);
  symlib_hash_table_free(h);
  symlib_object_free(first);
  symlib_object_free(other);
  symlib_object_free(second);
}

TEST(SymlibIndexDeathTest, BadBucketsPositionsAndMismatches) {
  symlib_hash_table* h = symlib_hash_table_new();
  symlib_object* a = named("abc");
  symlib_object* b = named("xyz");
  symlib_hash_table_insert_item_by_hash_value(h, a, 149);
  const char* del = "(symlib_hash_table_delete_item_by_hash_value_and_index)";
  // 211 is one past the last bucket and position 1 is one past the only entry; both count as
  // malformed arguments. With valid numbers but another object in the slot, the report names both
  // objects and ends with -14.
  EXPECT_EXIT(symlib_hash_table_delete_item_by_hash_value_and_index(h, a, 211, 0), exits_with(-12),
              ::testing::Eq(arguments_text(del)));
  EXPECT_EXIT(symlib_hash_table_delete_item_by_hash_value_and_index(h, a, 149, 1), exits_with(-12),
              ::testing::Eq(arguments_text(del)));
  EXPECT_EXIT(symlib_hash_table_delete_item_by_hash_value_and_index(h, b, 149, 0), exits_with(-14),
              says(-14, std::string(del) +
                            ":\nObject stored in 'hash_table[hash_value]->entries[index]' "
                            "(\"abc\")\nis not the same as the one which is to be deleted (\"xyz\")"));
  EXPECT_EXIT(symlib_hash_table_insert_item_by_hash_value(h, b, -1), exits_with(-12),
              ::testing::Eq(arguments_text("(symlib_hash_table_insert_item_by_hash_value)")));
  EXPECT_EXIT(symlib_symtab_find(nullptr, "x"), exits_with(-12),
              ::testing::Eq(arguments_text("(symlib_symtab_find)")));
  EXPECT_EXIT(symlib_object_hash(nullptr), exits_with(-12),
              ::testing::Eq(arguments_text("(symlib_object_hash)")));
  symlib_hash_table_free(h);
  symlib_object_free(a);
  symlib_object_free(b);
}

}  // namespace
