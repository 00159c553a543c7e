// The start of the exploration driver for a run: the driver's run-dependent items, the driver's
// start through CPPExtern::startOmvex, and the procedure of the run's worker thread.
//
// What the driver's parameters depend on (the working folder, the configuration's search settings,
// the environment property of its code-generation configuration) is read on the user-interface
// thread before the worker starts (ReadExplorerRunInputs), so that the worker reads neither the
// configuration nor the host's model; the parameters file comes out the same as if it had.
#pragma once

#include <cstdint>
#include <string>

class QMXConfiguration;
class CPPTesting;

struct ExplorerRunInputs {
    std::string workingFolder;        // W, without a trailing separator
    bool omitRhapsodyDefine = false;  // leaves out "compdef RHAPQMX"
    std::string environment;          // "CPP_CG.Configuration.Environment" of the code configuration
    std::int32_t searchMode = 0;      // SEARCH_MODE (QMXConfiguration::SearchMode)
    std::int64_t beamSize = 0;        // BEAM_SIZE
    bool multipleCoverage = false;    // RECORD_MULTIPLE_COVERAGE
    unsigned timeLimit = 0;           // the run's time limit in seconds (0: the driver is given none)
};

// Reads the inputs of a run of the configuration (user-interface thread). A configuration without
// a code-generation configuration has an empty environment.
ExplorerRunInputs ReadExplorerRunInputs(QMXConfiguration* configuration, const std::string& workingFolder,
                                        bool omitRhapsodyDefine);

// The run's time limit in seconds: the configuration's effective minutes (a stored 0:00 is one
// minute) times 60 plus its seconds, at most kMaxExplorerTimeLimit (the progress window counts
// seconds in an int); 60 without a configuration.
inline constexpr unsigned kMaxExplorerTimeLimit = 2147483647u;
unsigned ExplorerTimeLimit(const QMXConfiguration* configuration);

// Adds the run's items (the compile definitions, the Cygwin compiler's base folder when the
// environment is exactly "Cygwin", the target configuration, the compiler switches, the random beam
// search when the search mode is 1, "multicoverage", the time limit as the driver's "timeout", so
// that the driver ends its search at the limit itself) and starts the driver: startOmvex's result.
int RunStateExplorer(const ExplorerRunInputs& inputs);
// The same for a configuration whose inputs are read here.
int RunStateExplorer(QMXConfiguration* configuration, std::string workingFolder, bool omitRhapsodyDefine);

// The procedure of the run's worker thread: runs the driver program with the inputs, then the
// pipeline's collection of the results. Every exception is caught and logged; when the run has not
// told the application its end by then, the run's clock stops (RunClockStopped) and the run ends
// with code 3, so that no run stays in progress for ever. 0.
int ExplorerThreadProc(CPPTesting* pipeline, ExplorerRunInputs inputs);
