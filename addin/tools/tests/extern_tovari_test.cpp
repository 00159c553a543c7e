// The source parser's aggregated source Tovari.all.cpp and its start.
#include "extern_fixture.h"

#include "win_file.h"
#include "win_process.h"

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Works on a folder of generated sources and a model whose configuration points at it. UseScope
// loads the model, and Preamble gives the part of the aggregated source that is the same for all
// environments.
class TovariSourceTest : public ExternTest {
protected:
    void SetUp() override {
        ExternTest::SetUp();
        code = base + "/code";
        // Empty files will do, as only their paths get into the aggregated source. There is
        // deliberately none for the class Missing.
        for (const char* file : {"MainP.cpp", "Same.cpp", "Pkg.cpp", "Act.cpp"}) Write(code + "/" + file, "");
    }
    // A package Pkg with classes A and B in one file, a class whose file was not generated, a
    // class in the package's file and an actor; the configuration C of component P scopes them.
    void UseScope(const std::string& configurationAttributes, const std::string& extraScope = "") {
        // The raw string is closed three times to let in the extra scope entries, the code folder
        // and the attributes. They go in as they are, so each has to be valid XML at its place.
        UseModel(R"(<hostmodel version="1">
  <application version="9.0.1" build="1"/>
  <Project name="Shop">
    <Package name="Pkg">
      <Class name="A" file="Same"/>
      <Class name="B" file="Same"/>
      <Class name="Missing"/>
      <Class name="InPackageFile" file="Pkg"/>
      <Actor name="Act"/>
    </Package>
    <Package name="Gone" unresolved="1"/>
    <Component name="P">
      <Scope ref="Pkg"/><Scope ref="Pkg::A"/><Scope ref="Pkg::B"/><Scope ref="Pkg::Missing"/>
      <Scope ref="Pkg::InPackageFile"/><Scope ref="Pkg::Act"/>)" + extraScope + R"(
      <Configuration name="C" mainFile="MainP" directory=")" + code + "\" " + configurationAttributes + R"(/>
    </Component>
  </Project>
</hostmodel>
)");
    }
    std::string Include(const std::string& path) { return "#include \"" + path + "\"\n"; }
    // The order is fixed: the user definitions and the std lines come before the model's main
    // file, which may need them.
    std::string Preamble() {
        return Include(install + "/LangCppOXF/includeQMX/userdefs.h") +
               "namespace std {};\nusing namespace std;\n" + Include("omvex.h") + Include(code + "/MainP.cpp");
    }

    std::string code;
};

TEST_F(TovariSourceTest, AggregatedSourceOfEachEnvironment) {
    struct Case {
        const char* what;
        const char* attributes;
        std::vector<std::pair<const char*, const char*>> properties;
        std::string head;
        std::string body;
        std::string tail;
    };
    // Same.cpp stands here once although A and B both live in it, Missing adds nothing, and
    // InPackageFile brings in Pkg.cpp.
    const std::string classes = Include(code + "/Same.cpp") + Include(code + "/Pkg.cpp");
    // The environment decides on the first and last lines only. The classes are the same in all
    // rows, and the actor's file follows them unless generateActors is 0.
    const std::vector<Case> cases = {
        {"MSVC VC15 with actors", "",
         {{"CPP_CG.Configuration.Environment", "MSVC"}, {"CPP_CG.MSVC.IDEVersion", "VC15"}},
         "#define _SECURE_SCL 0\n", classes + Include(code + "/Act.cpp"), Include("NET.cpp")},
        {"Cygwin through the compiler's probe, no actors", "generateActors=\"0\"",
         {{"CPP_CG.Configuration.Environment", "Cygwin"}, {"CPP_CG.Cygwin.CompileCommand", "g++"}}, "", classes,
         Include("Cygwin.cpp")},
        {"a failed probe: neither first nor last line", "", {{"CPP_CG.Configuration.Environment", "Borland"}}, "",
         classes + Include(code + "/Act.cpp"), ""},
    };
    const std::string path = working + "/Tovari.all.cpp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseScope(c.attributes);
        for (const auto& [key, value] : c.properties) Set(key, value);
        EXPECT_TRUE(CPPExtern::createTovariSourcecodeFile(Config(), path));
        EXPECT_EQ(Read(path), c.head + Preamble() + c.body + c.tail);
    }
}

TEST_F(TovariSourceTest, AnUnresolvedPackageEndsTheFileAfterTheMainFile) {
    // The entry goes behind all the others, so the classes of Pkg come before the unresolved
    // package in the scope.
    UseScope("", "<Scope ref=\"Gone\"/>");
    Set("CPP_CG.Configuration.Environment", "MSVC");
    Set("CPP_CG.MSVC.IDEVersion", "VC15");
    const std::string path = working + "/Tovari.all.cpp";
    // What is thrown is a plain std::string and no std::exception, so a handler for the latter
    // would miss it. The try block also lets the test compare the text.
    try {
        CPPExtern::createTovariSourcecodeFile(Config(), path);
        ADD_FAILURE() << "no exception";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Unresolved unit Gone in scope of configuration");
    }
    // The head and the main file are there but no class file, even though the classes stand before
    // Gone in the scope. The closing NET.cpp is missing too.
    EXPECT_EQ(Read(path), "#define _SECURE_SCL 0\n" + Preamble());
    // A file that cannot be opened: false.
    qmxwin::set_file_fault(path, EACCES);
    // The failed opening leads to a question; Cancel ends it, where Retry would only meet the same
    // fault again.
    responder.push(qmxui::Answer::Cancel);
    EXPECT_FALSE(CPPExtern::createTovariSourcecodeFile(Config(), path));
}

TEST_F(ExternTest, SourceParserOptionsAndScript) {
    Write(working + "/tmp/targetconfig.xml", "<TargetConfig/>\n");
    Write(base + "/code/Main.cpp.tovari.txt", "CLASS \";;A\" c1\n");
    Write(working + "/Tovari.all.cpp", "#include \"" + base + "/code/Main.cpp\"\n");
    const std::string info = base + "/data/Tovari.txt";
    const std::string options = working + "/invokeTovari.txt";
    struct Case {
        std::string environment;
        std::string middle;
        std::string end;
    };
    // The comparison respects case. "Cygwin" gets the define and no --no_class_name_injection,
    // "cygwin" the reverse, so it is treated as another environment.
    const Case cases[] = {
        {"Cygwin", "-D\nCYGWIN\n", ""},
        {"cygwin", "", "--no_class_name_injection\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        CPPExtern tool;
        // The caller's options are added before the start and stay at the head of the file;
        // startTovari puts its own behind them and the source at the very end.
        tool.AddOption("--info_file", info);
        tool.AddOption("--config_xml", working + "/tmp/targetconfig.xml");
        std::string environment = c.environment;
        EXPECT_EQ(tool.startTovari(working + "/Tovari.all.cpp", environment), 1);
        EXPECT_EQ(Read(options), "--info_file\n" + info + "\n--config_xml\n" + working +
                                     "/tmp/targetconfig.xml\n-D\nRHAPQMX\n-D\nQMX_MODIFICATIONS_TO_OXF\n" + c.middle +
                                     "--error_output\n" + working + "/Warnings.QMX\n--exceptions\n--tdef_params\n" +
                                     c.end + "--template_info_file\n" + working + "/info.ti\n" + working +
                                     "/Tovari.all.cpp\n");
        EXPECT_EQ(Read(working + "/invokeTovari.sh"),
                  CPPExtern::ScriptLine({install + "/install/Tovari", "--options_file", options}));  // no line end
        EXPECT_EQ(Read(info), "CLASS \";;A\" c1\n");  // the stand-in ran
        // The next round must write the file anew to pass the check above.
        fs::remove(info);
    }
    EXPECT_TRUE(Logged().empty());

    // An options file or script that cannot be written: 25816 with its path, nothing runs.
    qmxwin::ProcessRecorder processes;
    qmxwin::ScopedProcessRecorder scoped(&processes);
    const std::string script = working + "/invokeTovari.sh";
    // For the script's turn the options file has already been written. Either failure gives 0
    // here, the answer that a failed start gives elsewhere, while startDastrel and startVellorin
    // answer -1 when a file cannot be written.
    for (const std::string& path : {options, script}) {
        ClearMessageLog();
        qmxwin::set_file_fault(path, EACCES);
        CPPExtern tool;
        std::string environment = "MSVC";
        EXPECT_EQ(tool.startTovari(working + "/Tovari.all.cpp", environment), 0);
        EXPECT_EQ(Logged(), Strings{"File '" + path + "' could not be opened for writing!\nCannot write options file "
                                    "for Sourcecode Parser, cannot read model sourcecode!"});
        qmxwin::clear_file_faults();
    }
    EXPECT_TRUE(processes.starts.empty());
}

}  // namespace
