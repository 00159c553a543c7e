/*
 * Checks the reader of automaton files, which turns line-based sections into automata with
 * numbered states and transitions. Each test writes a text to a temporary file, reads it back
 * through env_read_automaton_file and inspects the resulting list. State numbers follow the lines
 * of the state sections, and a transition takes the numbers known when it is read, so the order of
 * sections in a text decides the expected values.
 */
#include "env_automata.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Automata = std::vector<std::shared_ptr<Automaton>>;

Automata read_text(const std::string& text, bool create = true) {
    const std::string path = std::filesystem::temp_directory_path() / ("env_aut_" + std::to_string(::getpid()));
    if (create) std::ofstream(path, std::ios::binary) << text;
    Automata out;
    env_read_automaton_file(path, out);
    std::filesystem::remove(path);
    return out;
}

// Copies the map into a list of pairs in name order, which is why "error" stands before "s0" in
// the expected value.
std::vector<std::pair<std::string, int32_t>> numbers(const Automaton& a) {
    return {a.stateNumbers.begin(), a.stateNumbers.end()};
}

TEST(AutomatonFile, NumbersStatesInLineOrderWithErrorAsMinusOne) {
    const Automata a = read_text("BEGINAUT\nA1\nSTATES\ns0\nerror\ns1\nENDSTATES\nEND\n");
    ASSERT_EQ(a.size(), 1U);
    EXPECT_EQ(a[0]->name, "A1");
    EXPECT_EQ(a[0]->stateCount, 3);
    // The line "error" uses up position 2 but gets -1, so s1 is 3, the count is 3 and number 2 has
    // no name.
    EXPECT_EQ(numbers(*a[0]), (std::vector<std::pair<std::string, int32_t>>{{"error", -1}, {"s0", 1}, {"s1", 3}}));
    EXPECT_EQ(a[0]->stateNames.at(-1), "error");
    EXPECT_EQ(a[0]->stateNames.count(2), 0U);
}

TEST(AutomatonFile, TransitionsRefersToUndeclaredStatesAsZero) {
    const Automata a = read_text(
        "skipped\nSTATES\norphan\nENDSTATES\n"  // before the first automaton: skipped
        "BEGINAUT\nA\nTRANS\ninit\ns1\nc\nd\nENDTRANS\nSTATES\ns0\ns1\ns0\nENDSTATES\n"
        "TRANS\ns0\ns1\nENDTRANS\nEND\nENDTRANS\n"  // ENDTRANS and END inside a transition are lines
        "STATES\ns2\nEND\nENDSTATES\n"              // a second section continues the numbering
        "BEGINAUT\nB\nSTATES\nx\nENDSTATES\nEND\nBEGINAUT\nC\n");
    // Only A and B count: the END after B stops the reading before C.
    ASSERT_EQ(a.size(), 2U);
    const Automaton& first = *a[0];
    ASSERT_EQ(first.transitions.size(), 2U);
    EXPECT_EQ(first.transitions[0].from, 0);
    // The later declaration gives s1 the number 2, but a transition already read keeps its 0.
    EXPECT_EQ(first.transitions[0].to, 0);  // s1 not yet declared
    EXPECT_EQ(first.transitions[0].thirdLine, "c");
    EXPECT_EQ(first.transitions[0].fourthLine, "d");
    // The lines s0, s1, s0 take 1, 2 and 3; the name maps to the last, while both 1 and 3 map back
    // to it.
    EXPECT_EQ(first.transitions[1].from, 3);  // s0 listed twice: its second line
    EXPECT_EQ(first.transitions[1].to, 2);
    EXPECT_EQ(first.transitions[1].thirdLine, "ENDTRANS");
    EXPECT_EQ(first.transitions[1].fourthLine, "END");
    EXPECT_EQ(first.stateNumbers.at("init"), 0);
    // Inside a state section END is a state name: s2 takes 4 and END takes 5.
    EXPECT_EQ(first.stateNumbers.at("END"), 5);
    EXPECT_EQ(first.stateNames.at(1), "s0");
    EXPECT_EQ(first.stateNames.at(3), "s0");
    EXPECT_EQ(first.stateCount, 5);
    EXPECT_EQ(a[1]->name, "B");
    EXPECT_EQ(a[1]->stateNumbers.at("x"), 1);
}

TEST(AutomatonFile, CutShortFilesKeepWhatWasRead) {
    struct Case {
        const char* what;
        const char* text;
        std::size_t automata;
        int32_t states;
        std::size_t transitions;
    };
    // An automaton exists from its BEGINAUT line on, even without a name, whereas a transition
    // counts only once all four of its lines are there.
    const Case cases[] = {
        {"inside a state section", "BEGINAUT\nA\nSTATES\ns0\ns1", 1, 2, 0},
        {"inside a transition", "BEGINAUT\nA\nTRANS\ns0\ns1\nc\nd\ns0\ns1", 1, 0, 1},
        {"after a name", "BEGINAUT\nA", 1, 0, 0},
        {"before a name", "BEGINAUT\n", 1, 0, 0},
        {"empty file", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Automata a = read_text(c.text);
        ASSERT_EQ(a.size(), c.automata);
        if (c.automata == 0) continue;
        EXPECT_EQ(a[0]->stateCount, c.states);
        EXPECT_EQ(a[0]->transitions.size(), c.transitions);
    }
}

TEST(AutomatonFile, MissingFileLeavesTheListAlone) {
    // The list starts with one entry, so the test would notice both an added automaton and a
    // cleared list.
    Automata list{std::make_shared<Automaton>()};
    env_read_automaton_file("/nonexistent/folder/aut.txt", list);
    EXPECT_EQ(list.size(), 1U);
}

}  // namespace
