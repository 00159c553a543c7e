/* The engine's options and its run state shared with the driver.
 *
 * SarnolOptions holds every option that the engine's exports set, each with its start value: the
 * folders and files (texts), the three comma-joined lists, the numbers and the flags. The exports
 * of engine/api only write the record; the program model, the interpreter, the solver and the
 * writers read it here, in the lowest engine library, so that none of them includes engine/api.
 * One process holds one engine: there is one record, sarnol_options, alive for the whole process.
 * No export restores a start value (clearIncludeDir empties its list); tests do, with
 * sarnol_options_reset.
 *
 * Text options are absent until set; setting a null text makes one absent again. A reader takes an
 * absent text as the empty text (str()); only the writer of the compiler's options file asks
 * whether a text was set at all (isSet()), since there a set empty text still writes its line.
 *
 * The options are set by the driver's thread before an action and read by the action on the same
 * or the worker thread after it started; they are not locked. SarnolRunState is what the driver's
 * timer thread reads or writes while the worker searches: every field is atomic. The interpreter
 * publishes counters that its inner loop raises with relaxed stores of a plain local, never with a
 * locked read-modify-write per instruction.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sarnol_values.h"

// A text option: absent until set, read as the empty text while absent.
class OptionText {
public:
    OptionText() = default;

    // Keeps a copy of text; null makes the option absent again.
    OptionText& operator=(const char* text) {
        present_ = text != nullptr;
        text_ = present_ ? text : "";
        return *this;
    }
    OptionText& operator=(std::string text) {
        present_ = true;
        text_ = std::move(text);
        return *this;
    }
    // Absent again.
    void clear() {
        present_ = false;
        text_.clear();
    }

    bool isSet() const { return present_; }
    const std::string& str() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }
    operator const std::string&() const { return text_; }

private:
    std::string text_;
    bool present_ = false;
};

struct SarnolOptions {
    /* ---- Folders and files ---- */
    OptionText installDir;        // conf.ovm, symtab, library programs, fwclasses
    OptionText compilerDir;       // the folder of the compiler program
    OptionText workingDir;        // every file the engine writes
    OptionText frameworkDir;      // the compiler's first include folder
    OptionText mscVersion;        // "--microsoft_version"
    OptionText errorFile;         // the compiler's error file ("--ovs_errors")
    OptionText warningsFile;      // the compiler's warnings file ("--error_output")
    OptionText configXmlFile;     // "--config_xml"
    OptionText inputFile;         // the provided interface description
    OptionText outputFile;        // the required interface description
    OptionText resultFile;        // the result file
    OptionText resultDir;         // derived from the result file (sarnol_result_dir)
    OptionText ovsFile;           // the compiled program file
    OptionText goalsFile;         // the goals of a search
    OptionText hGoalFile;         // the heuristic goal
    OptionText traceFile;         // a trace or a list of traces of the trace environments
    OptionText autFile;           // kept only; nothing reads it
    OptionText goalsResultFile;   // the solved-goals file
    OptionText goalsErrorFile;    // the solved-goals file + ".err" (error states)
    OptionText goalsCoverageFile; // the solved-goals file + ".cov" (covered source lines)

    /* ---- Lists: the items in call order joined by "," (absent until the first item) ---- */
    OptionText compSwitches;
    OptionText includeDirs;
    OptionText compilerDefs;

    /* ---- Numbers ---- */
    std::int32_t searchType = sarnol::kSearchBreadthFirst;  // a sarnol::SearchType
    std::int32_t userDepthLimit = 10000000;
    std::int32_t mcDepthLimit = 100000000;
    std::int32_t beamSize = 0;
    std::int32_t hwFactor = 10;
    std::int32_t hType = sarnol::kHeuristicFormula1;                  // a sarnol::HeuristicType
    std::int32_t duplicateCheckMode = sarnol::kDuplicatesOnlyConcrete;  // a sarnol::DuplicateCheckMode
    std::int32_t fastGoalCheck = 0;       // stored as given; non-zero checks goals per location
    std::int32_t traceType = sarnol::kTraceCalls;  // a sarnol::TraceType

    /* ---- Flags: set to 1 by their export, never cleared by one ---- */
    std::int32_t dumpErrors = 1;
    std::int32_t randomSolveFirst = 0;
    std::int32_t randomSolveFallback = 1;
    std::int32_t coverage = 0;
    std::uint8_t multiCoverage = 0;
    std::int32_t checkCode = 0;
    std::int32_t genAbs = 0;
    std::int32_t mcAbs = 0;
    std::int32_t itfSubtype = 0;
    std::int32_t shortCircuit = 0;
    std::int32_t stopAfterGDump = 0;
    std::int32_t traceTypeInfo = 0;
    std::int32_t reuseVars = 0;
    std::int32_t withSourceLineInfo = 0;
    std::int32_t minTraces = 0;
    std::int32_t rmDupTraces = 0;
};

// The run state of a search that the driver's timer thread shares with the worker.
struct SarnolRunState {
    std::atomic<std::int32_t> stopFlag{0};         // set by stopTestGeneration, cleared by a preparation
    std::atomic<std::int32_t> testGoalCount{0};    // 1 after a specific preparation
    std::atomic<std::int32_t> maxReachedDepth{0};  // written by the searches
};

extern SarnolOptions sarnol_options;
extern SarnolRunState sarnol_run_state;

// Whether the driver asked the running search to stop (the searches and the successor generation
// poll it between steps).
inline bool sarnol_stop_requested() { return sarnol_run_state.stopFlag.load(std::memory_order_relaxed) != 0; }
// The heuristic goal text: absent at load; kept by a specific preparation, replaced by the heuristic
// search for its run. Read and written by the worker only.
extern OptionText sarnol_heuristic_goal;

// Every option and the run state back to their start values (for tests and fresh engines).
void sarnol_options_reset();

// Appends an item to a list option: the first item is kept as it is, every later one after ",".
void sarnol_list_append(OptionText& list, const char* item);

// The items of a list option in order, cut at every ","; empty items are skipped.
std::vector<std::string> sarnol_list_items(const OptionText& list);

// The result directory of a result-file name: the name before its last "\", else before its last
// "/"; "." for a name with neither (the files named there then lie in the current folder).
std::string sarnol_result_dir(std::string_view resultFile);

// Keeps the result file and its result directory; null makes both absent.
void sarnol_result_file_set(const char* name);

// Keeps the solved-goals file and its ".err" and ".cov" companions; null makes all three absent.
void sarnol_goals_result_file_set(const char* name);
