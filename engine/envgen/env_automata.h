/* Automaton files: finite automata given by their states and transitions.
 *
 * One item a line. At top level "BEGINAUT" (followed by the automaton's name) starts an automaton,
 * "STATES" opens state lines up to "ENDSTATES", "TRANS" opens transitions of four lines each (source
 * state, target state, two further lines kept as texts) up to an "ENDTRANS" where a transition's
 * first line would stand, "END" ends the file, and every other line is skipped. The sections after
 * a "BEGINAUT" belong to that automaton; sections before the first one are skipped.
 *
 * States are numbered 1, 2, 3 ... in line order within their automaton; a state named "error" gets
 * -1 while still taking its place in the count. A transition naming a state that was not listed
 * refers to state 0 (and enters the name with 0). A file that ends before its "END" line keeps
 * what was read.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct AutomatonTransition {
    int32_t from = 0;
    int32_t to = 0;
    std::string thirdLine;
    std::string fourthLine;
};

struct Automaton {
    std::string name;
    std::map<std::string, int32_t> stateNumbers;
    std::map<int32_t, std::string> stateNames;
    int32_t stateCount = 0;
    std::vector<AutomatonTransition> transitions;
};

// Appends one automaton per "BEGINAUT" line of the file to the caller's list. A file that cannot
// be opened leaves the list as it was and is not reported.
void env_read_automaton_file(std::string path, std::vector<std::shared_ptr<Automaton>>& automata);
