// The start of the stub generator Vellorin, with the two stub-attribute lists it reads.
#include "CPPExtern.h"
#include "CPPExtern_internal.h"

#include "QMXFileUtil.h"
#include "win_path.h"

using cppextern::Property;

namespace {

// Copies each line of the product list into the target, behind the prefix; then the extra lines.
// A list that cannot be opened gives a target of the extra lines only; a target that cannot be
// created is left out (the list is then not read). Both opens ask the user after their retries.
void WriteStubAttributeList(const std::string& list, const std::string& target, const std::string& prefix,
                            const std::vector<std::string>& extra) {
    std::unique_ptr<QMXTextFile> in = OpenStdioFileForReading(list, false, 3);
    std::unique_ptr<QMXTextFile> out = OpenStdioFileForWriting(target, false, 3);
    if (!out) return;
    if (in) {
        std::string line;
        while (in->ReadString(line)) out->WriteString(prefix + line + "\n");
        in->Close();
    }
    for (const std::string& text : extra) out->WriteString(text + "\n");
    out->Close();
}

}  // namespace

int CPPExtern::startVellorin(std::string workingFolder, Configuration configuration,
                             const std::vector<std::string>& texts) {
    const std::string config = qmxwin::path_join(GetInstallRoot(), "config");
    const std::string source = qmxwin::path_join(workingFolder, "src");
    WriteStubAttributeList(qmxwin::path_join(config, "sfa.files.uml.QMX"),
                           qmxwin::path_join(workingFolder, "stub.attribute.files.QMX"),
                           qmxwin::path_join(GetInstallRoot(), "LangCppOXF") + "/", {});
    WriteStubAttributeList(qmxwin::path_join(config, "sfa.single.uml.QMX"),
                           qmxwin::path_join(workingFolder, "stub.attribute.single.QMX"), "", texts);

    AddOption("-D", "QMX_MODIFICATIONS_TO_OXF");
    if (Property(configuration, "CPP_CG.Configuration.Environment") == "Cygwin")
        AddOption("--edg_base_dir", workingFolder);
    AddOption("--config_xml", qmxwin::path_join(workingFolder, "tmp", "targetconfig.xml"));
    AddOption("--error_output", qmxwin::path_join(workingFolder, "Warnings.QMX"));
    AddOption("--do_not_stub", qmxwin::path_join(config, "fmf.uml.QMX"));
    AddOption("--unstubbed_base_classes", qmxwin::path_join(config, "sfa.baseClasses.uml.QMX"));
    AddOption("--cpp_output", qmxwin::path_join(source, "stub.Fullmodel.cpp"));
    AddOption("--stub_defs", qmxwin::path_join(source, "ovs.stub_defs.cpp"));
    AddOption("--no_fieldinit", qmxwin::path_join(workingFolder, "stub.attribute.files.QMX"));
    AddOption("--no_fieldinit_single", qmxwin::path_join(workingFolder, "stub.attribute.single.QMX"));
    AddOption("--fieldinit_single", qmxwin::path_join(config, "sfa.set.uml.QMX"));
    AddOption("--friend_stub_decls", qmxwin::path_join(workingFolder, "friend.options1.QMX"));
    AddOption("--friend_stub_after_type_decls", qmxwin::path_join(workingFolder, "friend.options2.QMX"));
    AddOption("--no_mem_check");
    AddOption("-tused");
    // The user's options go before the source, which must stay the last line.
    if (std::unique_ptr<QMXTextFile> file =
            OpenStdioFileForReading(qmxwin::path_join(config, "stub_options.QMX"), true, 3)) {
        std::string line;
        while (file->ReadString(line)) AddOption(line);
        file->Close();
    }
    AddOption(qmxwin::path_join(source, "dastrel.Fullmodel.cpp"));

    ToolStart start;
    start.function = "startVellorin";
    start.program = "Vellorin.exe";
    start.optionsSwitch = "--options_file";
    start.optionsFile = "invokeStubber.txt";
    start.scriptFile = "invokeStubber.bat";
    start.writeMessage = 25810;
    start.startMessage = 25811;
    start.lineEnd = true;
    start.writeFailure = -1;
    start.optionsWriteTextBefore = "File ";
    start.optionsWriteTextAfter =
        " could not be opened for writing!\nCannot write options file for Stub Generation, cannot generate traces!\n";
    return StartTool(start);
}
