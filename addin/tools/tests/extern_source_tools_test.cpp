// The runs of the source-rewriting tool and the stub generator, with the stand-ins, and the
// post-processing of the rewritten source.
#include "extern_fixture.h"

#include "win_file.h"
#include "win_process.h"

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Puts the files that the two tools are pointed at into the project folder: the target
// configuration and an empty dastrel.Fullmodel.cpp, which is the output of the first tool and the
// input of the second. A test that needs other content writes over them.
class SourceToolsTest : public ExternTest {
protected:
    void SetUp() override {
        // Has to come first, as the writes below use the paths of the base fixture.
        ExternTest::SetUp();
        Write(working + "/tmp/targetconfig.xml", "<TargetConfig/>\n");
        Write(working + "/src/dastrel.Fullmodel.cpp", "");
    }
    std::string Src(const std::string& name) const { return working + "/src/" + name; }
    // The expected text of an options or list file: a line end after each entry, the last one
    // included. No entries give an empty text, and an empty entry gives an empty line.
    std::string Lines(const Strings& lines) const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
};

TEST_F(SourceToolsTest, RewritingToolOptionsScriptAndRun) {
    Write(install + "/config/dastrel_options.QMX", "--report\na.cpp:1: warning: injected\n");
    // The last line has no end on purpose, so that the post-processing has one to add.
    Write(Src("brasken.Fullmodel.cpp"), "extern template class X<int>;\nint main() { return 0; }");
    struct Case {
        const char* environment;
        Strings head;
    };
    // Only Cygwin puts the base folder in front; with MSVC the list starts at --config_xml.
    for (const Case& c : {Case{"Cygwin", {"--edg_base_dir", working}}, Case{"MSVC", {}}}) {
        SCOPED_TRACE(c.environment);
        Set("CPP_CG.Configuration.Environment", c.environment);
        // A new object for each environment, so no option of the round before can slip into the
        // list.
        CPPExtern tool;
        EXPECT_EQ(tool.startDastrel(working, Config()), 1);
        Strings expected = c.head;
        // The whole file is compared, so the order counts: the user options come after the tool's
        // own, and the source to be read stands last.
        for (const std::string& line :
             Strings{"--config_xml", working + "/tmp/targetconfig.xml", "--only_remove_pv", "--template_info_file",
                     working + "/info.ti", "--error_output", working + "/Warnings.QMX", "--cpp_output",
                     Src("dastrel.Fullmodel.cpp"), "--report", "a.cpp:1: warning: injected",
                     Src("brasken.Fullmodel.cpp")})
            expected.push_back(line);
        EXPECT_EQ(Read(working + "/invokeDastrelper.txt"), Lines(expected));
        // This script line ends with a line end, unlike the one that a start writes by default.
        EXPECT_EQ(Read(working + "/invokeDastrelper.sh"),
                  CPPExtern::ScriptLine({install + "/install/Dastrel", "--options_file",
                                         working + "/invokeDastrelper.txt"}) + "\n");
        // The stand-in copied the source; the post-processing commented the template line out and
        // ended the last line.
        EXPECT_EQ(Read(Src("dastrel.Fullmodel.cpp")), "//extern template class X<int>;\nint main() { return 0; }\n");
        EXPECT_FALSE(Exists(Src("dastrel.Fullmodel.cpp.tmp")));
        EXPECT_EQ(Read(working + "/Warnings.QMX"), "a.cpp:1: warning: injected\n");
        // Otherwise the next round could pass with the warnings of this one.
        fs::remove(working + "/Warnings.QMX");
    }
    EXPECT_TRUE(Logged().empty());
}

TEST_F(SourceToolsTest, PostProcessingCommentsOutTemplateDeclarations) {
    struct Case {
        const char* what;
        std::string input;
        std::string output;
    };
    // The text is matched exactly, with its case and its single blank, but anywhere in a line. A
    // line that holds it gets one // at its very start, however often it occurs and whatever
    // stands before it. All lines come out with a plain line end, so CRLF turns into \n and a
    // missing last end is added, while an empty file stays empty.
    const Case cases[] = {
        {"at the start", "extern template class A<int>;\n", "//extern template class A<int>;\n"},
        {"after blanks", "  extern template class A<int>;\n", "//  extern template class A<int>;\n"},
        {"after other text", "int a; extern template X;\n", "//int a; extern template X;\n"},
        {"twice on one line", "extern template extern template\n", "//extern template extern template\n"},
        {"another case", "Extern Template class A<int>;\n", "Extern Template class A<int>;\n"},
        {"two blanks", "extern  template class A<int>;\n", "extern  template class A<int>;\n"},
        {"CRLF ends", "extern template X;\r\nint b;\r\n", "//extern template X;\nint b;\n"},
        {"no last line end", "int a;\nint b;", "int a;\nint b;\n"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(Src("dastrel.Fullmodel.cpp"), c.input);
        // A file left under the intermediate name must neither stop the move nor get into the
        // result, and it must be gone afterwards.
        Write(Src("dastrel.Fullmodel.cpp.tmp"), "stale");
        CPPExtern tool;
        EXPECT_TRUE(tool.PostProcessDastrelFullModel());
        EXPECT_EQ(Read(Src("dastrel.Fullmodel.cpp")), c.output);
        EXPECT_FALSE(Exists(Src("dastrel.Fullmodel.cpp.tmp")));
    }
    EXPECT_TRUE(Logged().empty());
}

TEST_F(SourceToolsTest, PostProcessingFailuresKeepTheToolsOutput) {
    const std::string output = Src("dastrel.Fullmodel.cpp");
    // The post-processing moves the output to this name, reads it from there and writes the result
    // under the old name. Each failure below hits another of these steps.
    const std::string moved = output + ".tmp";
    // No output of the tool: 25801 names both files.
    fs::remove(output);
    CPPExtern tool;
    EXPECT_FALSE(tool.PostProcessDastrelFullModel());
    EXPECT_EQ(Logged(), Strings{"Error: Moving file '" + output + "' to '" + moved + "' failed."});

    // The moved output cannot be read (25802), or the result cannot be created (no message): the
    // output is back under its own name, unchanged.
    for (bool readFault : {true, false}) {
        SCOPED_TRACE(readFault ? "read" : "create");
        ClearMessageLog();
        Write(output, "extern template X;\n");
        // The two faults lie on different files: the read fault on the moved file, met after the
        // move, and the write fault on the old name, met when the result is created. In both cases
        // the move has already happened and must be taken back.
        if (readFault)
            qmxwin::set_read_fault(moved, EACCES);
        else
            qmxwin::set_write_fault(output, ENOSPC);
        EXPECT_FALSE(tool.PostProcessDastrelFullModel());
        // The faults go before the checks, so that Read sees what is really on the disk.
        qmxwin::clear_file_faults();
        EXPECT_EQ(Read(output), "extern template X;\n");
        EXPECT_FALSE(Exists(moved));
        EXPECT_EQ(Logged(), readFault ? Strings{"Error: Opening file '" + moved + "' failed."} : Strings{});
    }
}

TEST_F(SourceToolsTest, RewritingToolFilesThatCannotBeWrittenOrAToolThatCannotStart) {
    qmxwin::ProcessRecorder processes;
    qmxwin::ScopedProcessRecorder scoped(&processes);
    // The loop goes by the order of writing: first the options file fails, then the script after a
    // written options file. Both give -1 and the same text with the path in question.
    for (const std::string& path : {working + "/invokeDastrelper.txt", working + "/invokeDastrelper.sh"}) {
        ClearMessageLog();
        qmxwin::set_file_fault(path, EACCES);
        CPPExtern tool;
        EXPECT_EQ(tool.startDastrel(working, Config()), -1);
        EXPECT_EQ(Logged(), Strings{"File '" + path + "' could not be opened for writing!\nCannot write options file "
                                    "for Sourcecode Dastrelper, cannot generate traces!"});
        qmxwin::clear_file_faults();
    }
    EXPECT_TRUE(processes.starts.empty());

    ClearMessageLog();
    // Now both files can be written and only the start fails, which gives 0 instead of -1.
    processes.failStart = true;
    // A line that the post-processing would change, so that the check at the end can tell whether
    // it ran.
    Write(Src("dastrel.Fullmodel.cpp"), "extern template X;\n");
    CPPExtern tool;
    EXPECT_EQ(tool.startDastrel(working, Config()), 0);
    ASSERT_EQ(Logged().size(), 1u);
    // Only the beginning is compared, as the error code after it is left open.
    EXPECT_EQ(Logged()[0].rfind("Error when calling Sourcecode Dastrelper. Error code is '", 0), 0u);
    EXPECT_EQ(Read(Src("dastrel.Fullmodel.cpp")), "extern template X;\n");  // not post-processed
}

TEST_F(SourceToolsTest, StubGeneratorListsOptionsScriptAndRun) {
    const std::string config = install + "/config";
    // Each line gets the LangCppOXF folder of the installation in front. The empty line is not
    // skipped and comes out as the bare folder.
    Write(config + "/sfa.files.uml.QMX", "oxf/a.h\n\noxf/b.h\n");
    // The lines of this list are taken over as they are, and the caller's texts follow them.
    Write(config + "/sfa.single.uml.QMX", "OMReactive;;x\n");
    Write(config + "/stub_options.QMX", "--report\na.cpp:1: warning: injected\n");
    Write(Src("dastrel.Fullmodel.cpp"), "int main() { return 0; }\n");
    struct Case {
        const char* environment;
        Strings cygwin;
    };
    for (const Case& c : {Case{"Cygwin", {"--edg_base_dir", working}}, Case{"MSVC", {}}}) {
        SCOPED_TRACE(c.environment);
        Set("CPP_CG.Configuration.Environment", c.environment);
        CPPExtern tool;
        EXPECT_EQ(tool.startVellorin(working, Config(), {";;Pkg;;A;;QMXRhapProperty", ";;B;;QMXRhapProperty"}), 1);
        // This pair opens the list in both environments; what only Cygwin adds comes directly
        // after it, not at the very front as with the rewriting tool.
        Strings expected = {"-D", "QMX_MODIFICATIONS_TO_OXF"};
        expected.insert(expected.end(), c.cygwin.begin(), c.cygwin.end());
        for (const std::string& line :
             Strings{"--config_xml", working + "/tmp/targetconfig.xml", "--error_output", working + "/Warnings.QMX",
                     "--do_not_stub", config + "/fmf.uml.QMX", "--unstubbed_base_classes",
                     config + "/sfa.baseClasses.uml.QMX", "--cpp_output", Src("stub.Fullmodel.cpp"), "--stub_defs",
                     Src("ovs.stub_defs.cpp"), "--no_fieldinit", working + "/stub.attribute.files.QMX",
                     "--no_fieldinit_single", working + "/stub.attribute.single.QMX", "--fieldinit_single",
                     config + "/sfa.set.uml.QMX", "--friend_stub_decls", working + "/friend.options1.QMX",
                     "--friend_stub_after_type_decls", working + "/friend.options2.QMX", "--no_mem_check", "-tused",
                     "--report", "a.cpp:1: warning: injected", Src("dastrel.Fullmodel.cpp")})
            expected.push_back(line);
        EXPECT_EQ(Read(working + "/invokeStubber.txt"), Lines(expected));
        EXPECT_EQ(Read(working + "/invokeStubber.sh"),
                  CPPExtern::ScriptLine({install + "/install/Vellorin", "--options_file",
                                         working + "/invokeStubber.txt"}) + "\n");
        const std::string prefix = install + "/LangCppOXF/";
        EXPECT_EQ(Read(working + "/stub.attribute.files.QMX"), Lines({prefix + "oxf/a.h", prefix, prefix + "oxf/b.h"}));
        EXPECT_EQ(Read(working + "/stub.attribute.single.QMX"),
                  Lines({"OMReactive;;x", ";;Pkg;;A;;QMXRhapProperty", ";;B;;QMXRhapProperty"}));
        EXPECT_EQ(Read(Src("stub.Fullmodel.cpp")), "int main() { return 0; }\n");  // the stand-in ran
        // Removed so that the next round has to produce both files itself.
        fs::remove(Src("stub.Fullmodel.cpp"));
        fs::remove(working + "/Warnings.QMX");
    }
    EXPECT_TRUE(Logged().empty());

    // Without the product lists (the file question answered Cancel): an empty files list and a
    // single list of exactly the caller's texts; the run goes on.
    fs::remove(config + "/sfa.files.uml.QMX");
    fs::remove(config + "/sfa.single.uml.QMX");
    CPPExtern tool;
    // The environment is still MSVC from the last round. Neither missing list stops the run or
    // leaves its file unwritten.
    EXPECT_EQ(tool.startVellorin(working, Config(), {"one", "two"}), 1);
    EXPECT_EQ(Read(working + "/stub.attribute.files.QMX"), "");
    EXPECT_EQ(Read(working + "/stub.attribute.single.QMX"), "one\ntwo\n");
}

TEST_F(SourceToolsTest, StubGeneratorFilesThatCannotBeWrittenOrAToolThatCannotStart) {
    qmxwin::ProcessRecorder processes;
    qmxwin::ScopedProcessRecorder scoped(&processes);
    const std::string options = working + "/invokeStubber.txt";
    const std::string script = working + "/invokeStubber.sh";
    struct Case {
        std::string path;
        std::string text;
    };
    // The two messages differ in their details: the one for the options file has no quotes around
    // the path and ends with a line end, the one for the script has the quotes and no line end.
    // The comparison is exact, so both forms have to stay.
    for (const Case& c :
         {Case{options, "File " + options + " could not be opened for writing!\nCannot write options file for Stub "
                                            "Generation, cannot generate traces!\n"},
          Case{script, "File '" + script + "' could not be opened for writing!\nCannot write options file for Stub "
                                           "Generation, cannot generate traces!"}}) {
        ClearMessageLog();
        qmxwin::set_file_fault(c.path, EACCES);
        CPPExtern tool;
        // An empty list from the caller is accepted; the -1 comes from the fault alone.
        EXPECT_EQ(tool.startVellorin(working, Config(), {}), -1);
        EXPECT_EQ(Logged(), Strings{c.text});
        qmxwin::clear_file_faults();
    }
    EXPECT_TRUE(processes.starts.empty());

    ClearMessageLog();
    // Both files are written this time, so the answer changes from -1 to 0 and the message is the
    // one about the call.
    processes.failStart = true;
    CPPExtern tool;
    EXPECT_EQ(tool.startVellorin(working, Config(), {}), 0);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0].rfind("Error when calling Stub Generator. Error code is '", 0), 0u);
}

}  // namespace
