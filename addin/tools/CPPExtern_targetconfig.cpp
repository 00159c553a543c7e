// The target configuration of the code-annotation tool: cfgTargetConfig.xml describes the
// configuration's compiler environment; Probatron's PBCodeAnnotation turns it into
// W/tmp/targetconfig.xml, which the C++ tools and the driver read.
#include "CPPExtern.h"
#include "CPPExtern_internal.h"

#include "QMXApp.h"
#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "win_naming.h"
#include "win_path.h"

using namespace cppextern;

namespace {

// An attribute value that reads back unchanged: markup characters escaped, line ends as character
// references.
std::string AttributeValue(const std::string& value) {
    // Each character of the input is looked at once, so the ampersand of a reference just added is
    // not escaped again: A&B gives A&amp;B.
    std::string out;
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // An XML parser turns a literal line end or tab in an attribute value into a space; as
        // character references they survive the reading.
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c;
        }
    }
    return out;
}

// The leading space lets calls be chained straight after the element name. The name goes in
// unescaped, so it must already be a valid XML name.
std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + AttributeValue(value) + "\"";
}

}  // namespace

// Writes the description, then the script, then runs the script. The result is 0 when either file
// cannot be written, otherwise whatever RunAndWait returns.
int CPPExtern::GenerateTargetConfig(Configuration configuration) {
    const std::string environment = Property(configuration, "CPP_CG.Configuration.Environment");
    const std::string etc = qmxwin::path_join(GetFrameworkRoot(), "etc");
    const std::string working = GetWorkingFolder();
    const std::string cfg = qmxwin::path_join(working, "cfgTargetConfig.xml");

    std::unique_ptr<QMXTextFile> file = OpenStdioFileForWriting(cfg, false, 0);
    if (!file) {
        LogError(LoadMessage(25855, "", "", "", cfg), "GenerateTargetConfig", __LINE__);
        return 0;
    }
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CodeGeneration>\n";
    // Any other environment leaves the root element empty, and the tool is still run on it.
    if (environment == "MSVC") {
        std::string cpu = Property(configuration, "CPP_CG.MSVC.CPU");
        // The same default as in ProbeIncludeFolder; the two must agree, or the include folders
        // and the target configuration would describe different processors.
        if (cpu.empty()) cpu = "x86";
        text += "  <Environment" + Attribute("name", environment) +
                Attribute("rhap_msvcmake_path", qmxwin::path_join(etc, qmxwin::script_name("msvcmake.bat"))) +
                Attribute("cpu", cpu) + Attribute("idever", Property(configuration, "CPP_CG.MSVC.IDEVersion")) +
                Attribute("language", "Cpp") + " />\n";
    } else if (environment == "Cygwin") {
        // The Cygwin path text is used as it stands. ProbeIncludeFolder fills it when it is empty,
        // so that has to come first.
        text += "  <Environment" + Attribute("name", environment) +
                Attribute("install_bin_path", GetCygwinPathText()) + Attribute("language", "Cpp") + " />\n";
    }
    text += "</CodeGeneration>\n";
    const bool written = file->WriteString(text);
    // Close stands first in the condition so that it runs even after a failed write; either
    // failure stops before the tool can read an incomplete description.
    if (!file->Close() || !written) {
        LogError(LoadMessage(25855, "", "", "", cfg), "GenerateTargetConfig", __LINE__);
        return 0;
    }

    // A local object collects the command, which keeps it apart from options gathered for another
    // tool. The order of the calls is the order of the words: program, working folder, switches,
    // description.
    CPPExtern runner;
    runner.SetBatchLayout(true);
    runner.AddOption("", qmxwin::path_join(qmxwin::path_folder(GetQMXApp()->GetProbatronDllPath()),
                                           qmxwin::program_name("PBCodeAnnotation.exe")));
    runner.AddOption("", working);
    runner.AddOption("", "-gentargetconfigqmx");
    runner.AddOption("", "-cfg");
    runner.AddOption("", cfg);
    const std::string script = qmxwin::path_join(working, qmxwin::script_name("invokePBCodeAnno.bat"));
    if (!WriteScript(script, runner.GetOptionsText())) {
        // A leftover script of an earlier run must not run in its place.
        LogError(LoadMessage(25855, "", "", "", script), "GenerateTargetConfig", __LINE__);
        return 0;
    }
    return RunAndWait(script);
}
