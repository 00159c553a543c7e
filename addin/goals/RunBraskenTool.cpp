/*
 * Builds the command line of the annotation tool from a Rhapsody configuration and runs it. Two
 * small readers turn a missing configuration or a failed read into an empty string, so the main
 * function compares settings without further checks. The options gather in one CPPExtern object,
 * whose include step can end the run with 0. That step precedes the change to Fullmodel.cpp, and
 * the start comes last, once the goal number has been added.
 */
#include "RunBraskenTool.h"

#include "CPPExtern.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXComponent.h"
#include "QMXFileUtil.h"
#include "QMXTextUtil.h"
#include "win_path.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Environment(QMX2RhapsodyInterface* facade, const RPConfigurationPtr& configuration) {
    return facade != nullptr && configuration
               ? facade->GetPropertyValue(configuration, "CPP_CG.Configuration.Environment")
               : std::string();
}

// The configuration's statechart implementation in lower case; "" when it cannot be read.
std::string StatechartImplementation(const RPConfigurationPtr& configuration) {
    std::string implementation;
    if (!configuration || RPFailed(configuration->getStatechartImplementation(&implementation)))
        implementation.clear();
    return Lower(implementation);
}

}  // namespace

int RunBraskenTool(int firstConditionGoal, QMXAbstractCC* configuration, bool flag, std::string workingFolder) {
    CPPExtern runner;
    // Without a configuration, or with a component of another type, the include directories are
    // simply empty.
    auto* component = configuration != nullptr ? dynamic_cast<QMXComponent*>(configuration->GetComponent()) : nullptr;
    const std::string includeDirectories = component != nullptr ? component->GetIncludeDirectories() : std::string();
    const RPConfigurationPtr rhapsodyConfiguration =
        configuration != nullptr ? configuration->GetRhapsodyConfiguration() : nullptr;
    QMX2RhapsodyInterface* facade = GetProjectFacade();

    runner.AddOption("-D", "QMX_MODIFICATIONS_TO_OXF");
    // An implementation that cannot be read comes back as "" and so counts as not flat: the define
    // is added then too.
    if (StatechartImplementation(rhapsodyConfiguration) != "flat")
        runner.AddOption("-D", "OM_REUSABLE_STATECHART_IMPLEMENTATION");
    runner.AddOption("--config_xml", qmxwin::path_join(workingFolder, "tmp", "targetconfig.xml"));
    if (Environment(facade, rhapsodyConfiguration) == "Cygwin") runner.AddOption("--edg_base_dir", workingFolder);
    if (!runner.AddIncludeOptions(rhapsodyConfiguration, includeDirectories, !flag)) return 0;

    if (!flag) {
        const std::string fullModel = qmxwin::path_join(workingFolder, "src", "Fullmodel.cpp");
        // A Fullmodel.cpp that cannot be opened is passed over, and the tool still starts.
        if (std::unique_ptr<QMXTextFile> file = OpenStdioFileForAppending(fullModel, true, 3)) {
            file->WriteString(Environment(facade, rhapsodyConfiguration) == "Cygwin" ? "#include \"Cygwin.cpp\"\n"
                                                                                     : "#include \"net.cpp\"\n");
            file->Close();
        }
    }
    runner.AddOption("--gmv_cond_start", std::to_string(firstConditionGoal));
    return runner.startBrasken(workingFolder);
}
