// Helpers shared by the symlib tests: exit codes and exact error texts of the library, temporary
// files, and small tables.
#ifndef SYMLIB_TEST_UTIL_H
#define SYMLIB_TEST_UTIL_H

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "symlib.h"
#include "temp_folder.h"

namespace symlib_test {

// Short names for enumerations without any.
inline const char* const kNoShorts[8] = {};

// The status a parent sees for the library's negative exit codes.
inline ::testing::ExitedWithCode exits_with(int code) { return ::testing::ExitedWithCode(code & 0xff); }

// The complete standard-error text of symlib_error for a code and message.
inline std::string error_text(int code, const std::string& message) {
  const char* word = code == -16   ? " (lookup) : "
                     : code == -15 ? " (consistency) : "
                     : code == -14 ? " (usage) : "
                     : code == -11 ? " (file open) : "
                     : code == -10 ? " (parse) : "
                                   : nullptr;
  return "\nsymlib ERROR" + std::string(word) + message + "\n\nExiting!\n\n";
}

inline std::string arguments_text(const std::string& message) {
  return "\nsymlib ERROR (argument(s) malformed) : " + message + "\n\nExiting!\n\n";
}

// Matches the whole standard error of a death test.
inline ::testing::Matcher<const std::string&> says(int code, const std::string& message) {
  return ::testing::Eq(error_text(code, message));
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Names of a null-terminated list (the list is freed).
inline std::vector<std::string> names_of(symlib_object** list) {
  std::vector<std::string> out;
  for (int i = 0; list && list[i]; ++i) out.push_back(list[i]->name);
  free(list);
  return out;
}

// Names of a table's objects in array order.
inline std::vector<std::string> array_names(const symlib_symtab* t) {
  std::vector<std::string> out;
  for (int i = 0; i < t->count; ++i) out.push_back(t->objects[i]->name);
  return out;
}

// The text form of a table as the dump writes it.
inline std::string dump_text(symlib_symtab* t) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  symlib_symtab_dump(f, t);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

// Parses a text through symlib_symtab_scan.
inline symlib_symtab* scan_text(const std::string& text) {
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  symlib_symtab* t = symlib_symtab_scan(f);
  fclose(f);
  return t;
}

// A table with one object of every kind the writers know, built through the insertion family.
inline symlib_symtab* sample_table() {
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* integer = symlib_symtab_insert_type_integer(t, "integer", nullptr, -5, 7);
  symlib_object* real = symlib_symtab_insert_type_real(t, "real", "r");
  symlib_symtab_insert_type_unbounded_integer(t, "uint", nullptr);
  symlib_symtab_insert_type_string(t, "str8", nullptr, 8);
  symlib_symtab_insert_type_unbounded_string(t, "ustr", nullptr);
  symlib_symtab_insert_type_bit_array(t, "bits", nullptr, 7, 0);
  symlib_symtab_insert_type_unbounded_bit_array(t, "ubits", nullptr);
  symlib_symtab_insert_type_condition(t, "cond", nullptr);
  symlib_object* arr = symlib_symtab_insert_type_array(t, "arr", nullptr, integer, 1, 10);
  symlib_symtab_insert_type_unbounded_array(t, "uarr", nullptr, real);
  symlib_symtab_insert_type_queue(t, "q", nullptr, integer);
  const char* names[] = {"red", "green", "blue", nullptr};
  const char* shorts[] = {"R", nullptr, "B"};
  symlib_object* color = symlib_symtab_insert_type_enum(t, "color", "col", names, shorts);
  symlib_object* cx = symlib_symtab_insert_type_component(t, "pt_x", nullptr, integer);
  symlib_object* cy = symlib_symtab_insert_type_component(t, "pt_y", nullptr, arr);
  symlib_object* comps[] = {cx, cy, nullptr};
  symlib_object* rec = symlib_symtab_insert_type_record(t, "point", nullptr, comps);
  symlib_object* ua = symlib_symtab_insert_type_component(t, "u_a", nullptr, color);
  symlib_object* ucomps[] = {ua, nullptr};
  symlib_symtab_insert_type_union(t, "u", nullptr, ucomps);
  symlib_object* p1 = symlib_symtab_insert_type_component(t, "f_p", nullptr, real);
  symlib_object* params[] = {p1, nullptr};
  symlib_symtab_insert_function(t, "f", nullptr, params);
  symlib_symtab_insert_function(t, "g", nullptr, nullptr);
  symlib_object* tref = symlib_symtab_insert_reference(t, "pref", nullptr, rec);
  symlib_object* v = symlib_symtab_insert_variable(t, "x", "xs", SYMLIB_OBJECT_DATA,
                                                   SYMLIB_MODE_INPUT, integer, nullptr,
                                                   SYMLIB_EVENT_FAST);
  symlib_symtab_insert_variable(t, "k", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_CONSTANT, integer,
                                "3 + 4", SYMLIB_EVENT_SLOW);
  symlib_symtab_insert_variable(t, "e", nullptr, SYMLIB_OBJECT_EVENT, SYMLIB_MODE_INSTANT_OUTPUT,
                                tref, nullptr, SYMLIB_EVENT_FAST);
  symlib_symtab_insert_variable(t, "c", nullptr, SYMLIB_OBJECT_CONDITION, SYMLIB_MODE_OBSERVER,
                                color, "red", SYMLIB_EVENT_FAST);
  symlib_symtab_insert_variable(t, "tm", nullptr, SYMLIB_OBJECT_TIMER, SYMLIB_MODE_LOCAL, real,
                                nullptr, SYMLIB_EVENT_SLOW);
  symlib_symtab_insert_reference(t, "xref", nullptr, v);
  return t;
}

// Compares every field the files carry of two tables, object by object in array order (the
// table writes objects in dependency order; so the comparison is by name).
inline void expect_same_objects(symlib_symtab* a, symlib_symtab* b) {
  int live_a = 0;
  for (int i = 0; i < a->count; ++i) {
    symlib_object* x = a->objects[i];
    if (x->ref_count == 0) continue;
    ++live_a;
    SCOPED_TRACE(x->name);
    symlib_object* y = symlib_symtab_find(b, x->name);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(x->obj_class, y->obj_class);
    EXPECT_STREQ(x->shortname ? x->shortname : "", y->shortname ? y->shortname : "");
    EXPECT_EQ(x->object, y->object);
    EXPECT_EQ(x->mode, y->mode);
    EXPECT_EQ(x->type, y->type);
    EXPECT_STREQ(x->initexpr ? x->initexpr : "", y->initexpr ? y->initexpr : "");
    EXPECT_EQ(x->components_count, y->components_count);
    for (int c = 0; c < x->components_count; ++c)
      EXPECT_STREQ(x->components[c]->name, y->components[c]->name);
    EXPECT_EQ(x->integer_lower_bound, y->integer_lower_bound);
    EXPECT_EQ(x->integer_upper_bound, y->integer_upper_bound);
    EXPECT_EQ(x->array_left_bound, y->array_left_bound);
    EXPECT_EQ(x->array_right_bound, y->array_right_bound);
    EXPECT_EQ(x->array_direction, y->array_direction);
    EXPECT_EQ(x->string_length, y->string_length);
    EXPECT_EQ(x->event_speed, y->event_speed);
    EXPECT_EQ(x->ref_count, y->ref_count);
    if (x->type_reference) {
      ASSERT_NE(y->type_reference, nullptr);
      EXPECT_STREQ(x->type_reference->name, y->type_reference->name);
    } else {
      EXPECT_EQ(y->type_reference, nullptr);
    }
  }
  int live_b = 0;
  for (int i = 0; i < b->count; ++i) live_b += b->objects[i]->ref_count != 0;
  EXPECT_EQ(live_a, live_b);
}

}  // namespace symlib_test

#endif
