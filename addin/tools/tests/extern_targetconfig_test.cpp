// The target configuration: cfgTargetConfig.xml, invokePBCodeAnno.sh and the staged
// PBCodeAnnotation.
#include "extern_fixture.h"

#include "win_file.h"
#include "win_process.h"

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The head of each expected cfgTargetConfig.xml. Without an environment line only the closing tag
// follows it.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CodeGeneration>\n";

TEST_F(ExternTest, TargetConfigurationOfEachEnvironment) {
    // The text holds each character that matters in an attribute: &, <, >, double quotes and a
    // line end, which must arrive as &#10;. The single quotes stay as they are.
    CPPExtern::SetCygwinPathText("PATH='/c & <d>'/bin:\"$PATH\"\n");
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> properties;
        std::string environmentLine;
    };
    // The environment's name is matched with its case, so "msvc" gives no line, just like an empty
    // name. The loop does not take properties back, so the case with the empty CPU, which falls
    // back to x86, has to come before the one that sets a CPU.
    const std::vector<Case> cases = {
        {"MSVC, empty CPU", {{"CPP_CG.Configuration.Environment", "MSVC"}},
         "  <Environment name=\"MSVC\" rhap_msvcmake_path=\"" + omroot +
             "/etc/msvcmake.sh\" cpu=\"x86\" idever=\"\" language=\"Cpp\" />\n"},
        {"MSVC, markup in values",
         {{"CPP_CG.Configuration.Environment", "MSVC"}, {"CPP_CG.MSVC.CPU", "a&b"}, {"CPP_CG.MSVC.IDEVersion", "<\"VC10\">"}},
         "  <Environment name=\"MSVC\" rhap_msvcmake_path=\"" + omroot +
             "/etc/msvcmake.sh\" cpu=\"a&amp;b\" idever=\"&lt;&quot;VC10&quot;&gt;\" language=\"Cpp\" />\n"},
        {"Cygwin", {{"CPP_CG.Configuration.Environment", "Cygwin"}},
         "  <Environment name=\"Cygwin\" install_bin_path=\"PATH='/c &amp; &lt;d&gt;'/bin:&quot;$PATH&quot;&#10;\" "
         "language=\"Cpp\" />\n"},
        {"other case", {{"CPP_CG.Configuration.Environment", "msvc"}}, ""},
        {"none", {{"CPP_CG.Configuration.Environment", ""}}, ""},
    };
    const std::string cfg = working + "/cfgTargetConfig.xml";
    const std::string target = working + "/tmp/targetconfig.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder itself goes too, so GenerateTargetConfig has to create it, and no file of the
        // round before can satisfy the checks.
        fs::remove_all(working);
        for (const auto& [key, value] : c.properties) Set(key, value);
        EXPECT_EQ(CPPExtern::GenerateTargetConfig(Config()), 1);
        EXPECT_EQ(Read(cfg), kDeclaration + c.environmentLine + "</CodeGeneration>\n");
        // The tool read it back: the environment's name arrived unchanged.
        const std::string name = c.environmentLine.empty() ? "" : c.properties[0].second;
        // Without an environment line the tool has no name to read, so the result has an empty one
        // even where the property was set to "msvc".
        EXPECT_EQ(Read(target), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TargetConfig environment=\"" + name +
                                    "\" language=\"Cpp\"/>\n");
    }
    // One look after the last round is enough, as the line holds nothing but paths and fixed
    // switches.
    EXPECT_EQ(Read(working + "/invokePBCodeAnno.sh"),
              "'" + std::string(QMX_ROOT) + "/probatron/PBCodeAnnotation' '" + working + "' '-gentargetconfigqmx' '-cfg' '" +
                  cfg + "'");
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ExternTest, TargetConfigurationThatCannotBeWrittenRunsNothing) {
    Set("CPP_CG.Configuration.Environment", "MSVC");
    const std::string cfg = working + "/cfgTargetConfig.xml";
    const std::string script = working + "/invokePBCodeAnno.sh";
    qmxwin::ProcessRecorder processes;
    qmxwin::ScopedProcessRecorder scoped(&processes);
    // The leftover script needs its folder, which otherwise only GenerateTargetConfig would
    // create.
    fs::create_directories(working);
    Write(script, "touch '" + base + "/stale'\n");

    qmxwin::set_file_fault(cfg, EACCES);
    EXPECT_EQ(CPPExtern::GenerateTargetConfig(Config()), 0);
    EXPECT_EQ(Logged(), Strings{"File '" + cfg + "' could not be opened for writing!\n"
                                "Cannot collect information about compiler settings."});
    EXPECT_EQ(responder.requests().size(), 1u);  // the file helper asks Retry or Cancel
    qmxwin::clear_file_faults();

    ClearMessageLog();
    // Now the configuration can be written and the script cannot. The leftover script still stands
    // under that name and must not be started in its place.
    qmxwin::set_file_fault(script, EACCES);
    EXPECT_EQ(CPPExtern::GenerateTargetConfig(Config()), 0);
    EXPECT_EQ(Logged(), Strings{"File '" + script + "' could not be opened for writing!\n"
                                "Cannot collect information about compiler settings."});
    EXPECT_TRUE(processes.starts.empty());
    EXPECT_FALSE(fs::exists(base + "/stale"));
}

}  // namespace
