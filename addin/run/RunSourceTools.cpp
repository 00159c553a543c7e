// The runs of the source tools Dastrel and Vellorin for one test-generation run, over the
// configuration's code-generation configuration. Called on the user-interface thread while the
// pipeline writes the engine's inputs; nothing here owns the configuration.
#include "RunSourceTools.h"

#include "CPPExtern.h"
#include "QMXAbstractCC.h"

namespace {

CPPExtern::Configuration RhapsodyConfiguration(QMXAbstractCC* configuration) {
    return configuration != nullptr ? configuration->GetRhapsodyConfiguration() : nullptr;
}

}  // namespace

int RunDastrelTool(std::string workingFolder, QMXAbstractCC* configuration, bool flag) {
    (void)flag;
    CPPExtern tool;
    return tool.startDastrel(std::move(workingFolder), RhapsodyConfiguration(configuration));
}

int RunVellorinTool(std::string workingFolder, QMXAbstractCC* configuration, const std::vector<std::string>& texts) {
    CPPExtern tool;
    return tool.startVellorin(std::move(workingFolder), RhapsodyConfiguration(configuration), texts);
}
