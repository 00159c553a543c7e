// Test helpers shared by the statement tests: a compact text of code blocks and a block builder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "smilib.h"

namespace smilib_test {

// Turns smilib code blocks into short strings that a test can compare with one expected text, and
// builds small blocks from assignment texts. dump_stmt and dump_block call each other, so nested
// cases, loops and parallel components unfold to any depth. Strings that smilib hands out pass
// through take, which frees them after copying; its argument must be a non-null text from malloc.
inline std::string take(char* t) {
  std::string s = t;
  free(t);
  return s;
}

// Declared ahead because dump_stmt needs it for nested blocks while dump_block itself calls
// dump_stmt.
inline std::string dump_block(const smilib_statement* b);

// A compact text of one statement: assignments by their text, BREAK, SKIP,
// dcase{c->block|...}, ndcase{...}, while(c){block}, par{block|block}.
inline std::string dump_stmt(const smilib_statement* s) {
  switch (smilib_statement_type_get(s)) {
    case SMILIB_ASSIGNMENT:
      return take(smilib_assignment_text_get(s));
    case SMILIB_BREAK:
      return "BREAK";
    case SMILIB_SKIP:
      return "SKIP";
    case SMILIB_DCASE:
    case SMILIB_NDCASE: {
      std::string r = smilib_statement_type_get(s) == SMILIB_DCASE ? "dcase{" : "ndcase{";
      for (auto* g = smilib_guarded_expression_first_get(s); g; g = smilib_guarded_expression_next_get(g)) {
        // The separator goes before each branch but the first, so two branches read c1->b1|c2->b2.
        if (g != smilib_guarded_expression_first_get(s)) r += "|";
        r += take(smilib_guarded_expression_condition_get(g)) + "->" +
             dump_block(smilib_guarded_expression_codeblock_get(g));
      }
      return r + "}";
    }
    case SMILIB_WHILE:
      return "while(" + take(smilib_while_condition_get(s)) + "){" +
             dump_block(smilib_while_codeblock_get(s)) + "}";
    case SMILIB_PAR: {
      std::string r = "par{";
      for (auto* c = smilib_par_component_first_get(s); c; c = smilib_par_component_next_get(c)) {
        if (c != smilib_par_component_first_get(s)) r += "|";
        r += dump_block(smilib_par_component_codeblock_get(c));
      }
      return r + "}";
    }
  }
  // Reached for a statement type the switch does not list.
  return "?";
}

// Also checks the back links of the chain.
inline std::string dump_block(const smilib_statement* b) {
  std::string r;
  const smilib_statement* prev = nullptr;
  for (auto* s = b; s; s = smilib_statement_next_get(s)) {
    // EXPECT_EQ does not stop the test, so the text is still completed after a broken back link. A
    // null block gives an empty string.
    EXPECT_EQ(smilib_statement_previous_get(s), prev);
    if (prev) r += ";";
    r += dump_stmt(s);
    prev = s;
  }
  return r;
}

// The first text becomes the head and later ones are appended in order; an empty list gives null.
inline smilib_statement* block_of(std::initializer_list<const char*> texts) {
  smilib_statement* head = nullptr;
  for (const char* t : texts) {
    smilib_statement* s = smilib_assignment_gen(t);
    head = head ? smilib_codeblock_statement_append(head, 2, s) : s;
  }
  return head;
}

}  // namespace smilib_test
