// The start of the exploration driver for a run and the procedure of the run's worker thread: the
// run's time limit, the driver's items and its start, then the pipeline's collection of the
// results. The inputs are read on the user-interface thread before the worker starts; the worker
// catches and logs every exception and makes sure the run ends.
#include "ExplorerThreadProc.h"

#include "CPPExtern.h"
#include "CPPTesting.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXConfiguration.h"
#include "QMXGuard.h"
#include "QMXMessageLog.h"
#include "RunListener.h"
#include "win_path.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <memory>

ExplorerRunInputs ReadExplorerRunInputs(QMXConfiguration* configuration, const std::string& workingFolder,
                                        bool omitRhapsodyDefine) {
    ExplorerRunInputs inputs;
    inputs.workingFolder = workingFolder;
    inputs.omitRhapsodyDefine = omitRhapsodyDefine;
    if (configuration == nullptr) return inputs;
    inputs.searchMode = configuration->SEARCH_MODE;
    inputs.beamSize = configuration->BEAM_SIZE;
    inputs.multipleCoverage = configuration->RECORD_MULTIPLE_COVERAGE;
    inputs.timeLimit = ExplorerTimeLimit(configuration);
    auto* facade = dynamic_cast<QMX2RhapsodyInterface*>(GetRhapsodyInterface());
    if (facade != nullptr) {
        if (RPConfigurationPtr code = configuration->GetRhapsodyConfiguration())
            inputs.environment = facade->GetPropertyValue(code, "CPP_CG.Configuration.Environment");
    }
    return inputs;
}

unsigned ExplorerTimeLimit(const QMXConfiguration* configuration) {
    if (configuration == nullptr) return 60;
    // Computed in 64 bits: the stored parts reach 2^32 - 1 each. A limit past what the progress
    // window counts (about 68 years) is no limit at all, so it stays at that most.
    const std::uint64_t seconds = std::uint64_t{configuration->GetTimeoutMinutes(false)} * 60 +
                                  configuration->GetTimeoutSeconds();
    return static_cast<unsigned>(std::min<std::uint64_t>(seconds, kMaxExplorerTimeLimit));
}

int RunStateExplorer(const ExplorerRunInputs& inputs) {
    const std::string& work = inputs.workingFolder;
    auto tool = std::make_unique<CPPExtern>();
    if (!inputs.omitRhapsodyDefine) tool->AddOption("compdef", "RHAPQMX");
    tool->AddOption("compdef", "USE_IOSTREAM");
    if (inputs.environment == "Cygwin") tool->AddOption("compswitch", "--edg_base_dir", work);
    tool->AddOption("--config_xml", qmxwin::path_join(work, "tmp", "targetconfig.xml"));
    tool->AddOption("compswitch", "--force_oovm");
    tool->AddOption("compswitch", "--union_as_struct");
    if (inputs.searchMode == QMXConfiguration::kSearchBeam) {
        tool->AddOption("ssetype", "randombeam");
        tool->AddOption("beamsize", std::to_string(inputs.beamSize));
    }
    if (inputs.multipleCoverage) tool->AddOption("multicoverage");
    if (inputs.timeLimit > 0) tool->AddOption("timeout", std::to_string(inputs.timeLimit));
    return tool->startOmvex(work);
}

int RunStateExplorer(QMXConfiguration* configuration, std::string workingFolder, bool omitRhapsodyDefine) {
    return RunStateExplorer(ReadExplorerRunInputs(configuration, workingFolder, omitRhapsodyDefine));
}

namespace {

void LogWorkerError(const std::string& text, int line) {
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, "CPPTesting",
                                     "ExplorerThreadProc", line, "CPPTesting", MessageVisibility::USER, 0));
}

// Runs the step; an exception that leaves it is logged and answers false.
template <typename F>
bool Guarded(const char* step, int line, F&& f) {
    return RunGuarded(std::forward<F>(f), [step, line](const char* what) {
        LogWorkerError(std::string("Error: ") + step + ": " + (what != nullptr ? what : "an unknown exception"), line);
    });
}

}  // namespace

int ExplorerThreadProc(CPPTesting* pipeline, ExplorerRunInputs inputs) {
    int result = 0;
    // A failed start leaves no result file; the collection still ends the run.
    Guarded("starting the state explorer", __LINE__, [&] { result = RunStateExplorer(inputs); });
    Guarded("collecting the results", __LINE__, [&] { pipeline->collectResults(result); });
    // Whatever went wrong, the application must learn that the run is over.
    if (!pipeline->HasRunEnded()) {
        Guarded("ending the run", __LINE__, [&] {
            NotifyRunClockStopped();
            pipeline->searchDone(RunEnd::kNotImported, pipeline->GetConfiguration());
        });
    }
    return 0;
}
