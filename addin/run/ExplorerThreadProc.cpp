#include "ExplorerThreadProc.h"

#include "CPPExtern.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXConfiguration.h"
#include "win_path.h"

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
    auto* facade = dynamic_cast<QMX2RhapsodyInterface*>(GetRhapsodyInterface());
    if (facade != nullptr) {
        if (RPConfigurationPtr code = configuration->GetRhapsodyConfiguration())
            inputs.environment = facade->GetPropertyValue(code, "CPP_CG.Configuration.Environment");
    }
    return inputs;
}

unsigned ExplorerTimeLimit(const QMXConfiguration* configuration) {
    if (configuration == nullptr) return 60;
    return configuration->GetTimeoutMinutes(false) * 60 + configuration->GetTimeoutSeconds();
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
    if (inputs.searchMode == 1) {
        tool->AddOption("ssetype", "randombeam");
        tool->AddOption("beamsize", std::to_string(inputs.beamSize));
    }
    if (inputs.multipleCoverage) tool->AddOption("multicoverage");
    return tool->startOmvex(work);
}

int RunStateExplorer(QMXConfiguration* configuration, std::string workingFolder, bool omitRhapsodyDefine) {
    return RunStateExplorer(ReadExplorerRunInputs(configuration, workingFolder, omitRhapsodyDefine));
}
