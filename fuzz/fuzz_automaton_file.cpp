// Fuzz target: the reader of automaton files (env_automata.h).
//
// The input is read as an automaton file. Nothing may end the process and the reading must end.
// Checked: no more automata, states and transitions than the input has lines; every state number
// is -1, 0 or at most the automaton's state count, and every transition refers to numbers that its
// automaton's states hold.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "env_automata.h"
#include "fuzz_lines.h"
#include "fuzz_support.h"

namespace {

void read_input(const uint8_t* data, size_t size) {
    fuzz_exit_forbidden();
    const std::size_t lines = fuzz_line_count(data, size);
    const std::string path = fuzz_bytes_as_file(data, size);
    std::vector<std::shared_ptr<Automaton>> automata;
    env_read_automaton_file(path, automata);
    if (automata.size() > lines) fuzz_finding("more automata than lines", "");
    for (const auto& a : automata) {
        if (static_cast<std::size_t>(a->stateCount) > lines) fuzz_finding("more states than lines", a->name);
        if (a->transitions.size() > lines) fuzz_finding("more transitions than lines", a->name);
        for (const auto& [name, number] : a->stateNumbers) {
            if (number < -1 || number > a->stateCount) fuzz_finding("a state number out of range", name);
        }
        for (const AutomatonTransition& t : a->transitions) {
            if (t.from < -1 || t.from > a->stateCount || t.to < -1 || t.to > a->stateCount)
                fuzz_finding("a transition to a state number out of range", a->name);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    static const int kNoExit[] = {0};
    fuzz_run_guarded(read_input, data, size, kNoExit);
    return 0;
}
