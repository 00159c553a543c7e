/* The values of libSarnol.so's numbered options: the numbers that setSearchType,
 * setCheckPCondType, setHType and setTraceType take and the engine keeps in its option record.
 *
 * The exports take these values as 32-bit integers, so that a caller binding them by name passes
 * plain numbers; the names below are what each number means, for the engine's switches and for
 * the driver, which maps its keywords onto them. A number outside a list is stored as given; how
 * the engine treats it is said beside each list.
 */
#pragma once

#include <cstdint>

namespace sarnol {

// setSearchType (-ssetype): the strategy of the state-space search. Any other number searches
// breadth first.
enum SearchType : std::int32_t {
    kSearchBreadthFirst = 0,  // "bfs"
    kSearchRandom = 1,        // "random"
    kSearchRandomBeam = 2,    // "randombeam"
    kSearchHeuristic = 3,     // "heuristic"
    kSearchDepthFirst = 4,    // "dfs"
};

// setCheckPCondType (-dupchecktype): when the visited-state store takes a state for one it holds
// (equal words), by what it compares the path conditions. Any other number is treated as
// kDuplicatesNone.
enum DuplicateCheckMode : std::int32_t {
    kDuplicatesOnlyConcrete = 0,     // "onlyconcrete": the words alone
    kDuplicatesHashPCond = 1,        // "hashpcond": the path conditions share a conjunct
    kDuplicatesCheckPCond = 2,       // "checkpcond": the conjunction of both is satisfiable
    kDuplicatesCheckPCondBool = 3,   // "checkpcondbool": their literals are compatible
    kDuplicatesNone = 4,             // "nodups": no state is a duplicate
};

// setHType (-htype): the distance formula of the heuristic search. A comparison that does not
// hold counts 1 under formula1, abstract and any number outside the list, and the distance of its
// operands under formula2.
enum HeuristicType : std::int32_t {
    kHeuristicFormula1 = 0,  // "formula1"
    kHeuristicFormula2 = 1,  // "formula2"
    kHeuristicAbstract = 2,  // "abstract"
    kHeuristicNone = 3,      // no keyword (the driver never passes it): every distance is 0
};

// setTraceType: what the observation of the model's interface records besides calls and returns.
enum TraceType : std::int32_t {
    kTraceCalls = 0,                  // calls and returns only
    kTraceCallsEventsAndTimeouts = 1, // also events sent by genFunction, and time-outs
};

// setSearchStopReason: why the caller stops the search it is about to stop (the driver's stop file,
// time-out, low-memory stop, Ctrl-C). The profiling report says it; any other number is no reason.
enum StopReason : std::int32_t {
    kStopNone = 0,
    kStopFile = 1,        // "stop file"
    kStopTimeout = 2,     // "time-out"
    kStopLowMemory = 3,   // "low memory"
    kStopInterrupt = 4,   // "interrupted"
};

}  // namespace sarnol
