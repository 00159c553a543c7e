/*
 * Turns line-based automaton descriptions into Automaton objects in one pass over the file. The
 * reader's outer loop reacts to the section headings, and inner loops consume the lines of a
 * section into the automaton begun last. State lines must come before the transitions that use
 * them, because a transition turns its names into numbers at the moment it is read.
 */
#include "env_automata.h"

#include <cstdio>

#include "read_line.h"

namespace {

// Lines of the file; false at the physical end, so that no section reads on forever.
bool next_line(std::FILE* file, std::string& line) { return read_whole_line(file, line); }

// emplace leaves a listed name's number alone, so 0 is stored just for an unknown name; listing
// that name afterwards changes the map but not the transitions already read.
int32_t state_number(Automaton& automaton, const std::string& name) {
    auto [it, inserted] = automaton.stateNumbers.emplace(name, 0);
    return it->second;
}

}  // namespace

void env_read_automaton_file(std::string path, std::vector<std::shared_ptr<Automaton>>& automata) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return;
    Automaton* current = nullptr;
    std::string line;
    while (next_line(file, line) && line != "END") {
        if (line == "BEGINAUT") {
            auto automaton = std::make_shared<Automaton>();
            if (!next_line(file, automaton->name)) {
                automata.push_back(std::move(automaton));
                break;
            }
            automata.push_back(std::move(automaton));
            // The raw pointer survives later growth of the list, which moves the shared pointers
            // and not the automata.
            current = automata.back().get();
        } else if (line == "STATES") {
            bool ended = false;
            while (!(ended = !next_line(file, line)) && line != "ENDSTATES") {
                if (!current) continue;
                // The lines idle, error, busy get 1, -1 and 3.
                const int32_t number = line == "error" ? -1 : current->stateCount + 1;
                ++current->stateCount;
                current->stateNumbers[line] = number;
                current->stateNames[number] = line;
            }
            if (ended) break;
        } else if (line == "TRANS") {
            bool ended = false;
            while (!(ended = !next_line(file, line)) && line != "ENDTRANS") {
                AutomatonTransition transition;
                std::string to;
                if (!next_line(file, to) || !next_line(file, transition.thirdLine) ||
                    !next_line(file, transition.fourthLine)) {
                    ended = true;
                    break;
                }
                if (!current) continue;
                transition.from = state_number(*current, line);
                transition.to = state_number(*current, to);
                current->transitions.push_back(std::move(transition));
            }
            if (ended) break;
        }
    }
    std::fclose(file);
}
