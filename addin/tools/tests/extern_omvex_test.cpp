// The driver's start: the parameters file, the script, and the failures that start no driver.
#include "extern_fixture.h"

#include "QMXApp.h"
#include "win_file.h"
#include "win_process.h"

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class OmvexStartTest : public ExternTest {
protected:
    void SetUp() override {
        ExternTest::SetUp();
        // An installation root of the test's own whose driver copies the parameters it was given.
        root = base + "/driverroot";
        // The copy is made only when the first argument is -paramsfile, so the .seen file also
        // checks the order of the arguments.
        Write(root + "/install/Lumdrix", "#!/bin/sh\n[ \"$1\" = -paramsfile ] && cp \"$2\" \"$2.seen\"\n");
        fs::permissions(root + "/install/Lumdrix", fs::perms::owner_all);
        // startOmvex finds the driver and the user's options file through this folder.
        GetQMXApp()->SetInstallDir(root);
        fs::create_directories(working);
    }

    // The fixed items for W, as the driver reads them.
    std::string Fixed() const {
        const std::string w = working;
        // One item a line: a name with a value takes two lines, a switch such as dumperrors takes
        // one. The text is compared as a whole, so the order counts as well.
        return "installdir\n" + root + "/install/\nfwdir\n" + root + "/LangCppOXF/\nfullfile\n" + w +
               "/src/stub.Fullmodel.cpp\nworkdir\n" + w + "/\ncompswitch\n--template_info_file\ncompswitch\n" + w +
               "/info.ti\ntracetypeinfo\ncoverage\nitfinfile\n" + w + "/ProvidedInterface.QMX\nitfoutfile\n" + w +
               "/RequiredInterface.QMX\ngoalsfile\n" + w + "/Goals.QMX\nerrfile\n" + w + "/Errors.QMX\nwarnfile\n" + w +
               "/Warnings.QMX\novsfile\n" + w + "/src/ovs.QMX\nresultfile\n" + w +
               "/TestVectors.QMX\ndumperrors\nfastgoalcheck\nsourcelineinfo\nshortcircuit\nstopfile\n" + w +
               "/stop.QMX\nsolvedgoalsfile\n" + w + "/SGinfo\ndo\nsse\n";
    }

    std::string root;
};

TEST_F(OmvexStartTest, ParametersFileScriptAndRun) {
    // The run's own items go behind the fixed ones; the user's lines go before "END".
    Write(root + "/config/Lumdrix_options.QMX", "depthlimit\n200\n");
    CPPExtern tool;
    tool.AddOption("compdef", "USE_IOSTREAM");
    // A compiler switch with an argument becomes two compswitch items, first the switch and then
    // its argument.
    tool.AddOption("compswitch", "--edg_base_dir", working);
    EXPECT_EQ(tool.startOmvex(working), 1);
    const std::string expected = Fixed() + "compdef\nUSE_IOSTREAM\ncompswitch\n--edg_base_dir\ncompswitch\n" + working +
                                 "\ndepthlimit\n200\nEND\n";
    EXPECT_EQ(Read(working + "/invoke.txt"), expected);
    // Read directly after the start, so the driver must have finished by the time startOmvex
    // returns.
    EXPECT_EQ(Read(working + "/invoke.txt.seen"), expected);  // the driver ran with it
    EXPECT_EQ(Read(working + "/invoke.sh"),
              CPPExtern::ScriptLine({root + "/install/Lumdrix", "-paramsfile", working + "/invoke.txt"}));
    // The run's own items are used up by the start and do not carry over into the next one.
    EXPECT_TRUE(tool.GetOptionsText().empty());
    EXPECT_TRUE(Logged().empty());

    // Without a user options file the run's last item stands before "END".
    fs::remove(root + "/config/Lumdrix_options.QMX");
    CPPExtern second;
    second.AddOption("multicoverage");
    EXPECT_EQ(second.startOmvex(working), 1);
    EXPECT_EQ(Read(working + "/invoke.txt"), Fixed() + "multicoverage\nEND\n");
}

TEST_F(OmvexStartTest, FilesThatCannotBeWrittenStartNothing) {
    qmxwin::ProcessRecorder processes;
    qmxwin::ScopedProcessRecorder scoped(&processes);
    for (const std::string& path : {working + "/invoke.txt", working + "/invoke.sh"}) {
        SCOPED_TRACE(path);
        ClearMessageLog();
        // Removed in each round, so that the check below speaks of this round's script.
        fs::remove(working + "/invoke.sh");
        qmxwin::set_file_fault(path, EACCES);
        CPPExtern tool;
        EXPECT_EQ(tool.startOmvex(working), -1);
        EXPECT_EQ(Logged(), Strings{"File '" + path + "' could not be opened for writing!\nCannot write options file "
                                    "for state explorer, cannot generate traces!"});
        EXPECT_FALSE(Exists(working + "/invoke.sh"));
        // Without this the fault on invoke.txt would last into the second round, which would stop
        // there and not reach invoke.sh.
        qmxwin::clear_file_faults();
    }
    EXPECT_TRUE(processes.starts.empty());
}

TEST_F(OmvexStartTest, MissingDriverIsAStartThatFailed) {
    fs::remove(root + "/install/Lumdrix");
    qmxwin::ProcessRecorder processes;
    qmxwin::ScopedProcessRecorder scoped(&processes);
    CPPExtern tool;
    // The missing driver is noticed before a process is started, so the recorder stays empty and
    // the error code is that of a missing file.
    EXPECT_EQ(tool.startOmvex(working), 0);
    EXPECT_EQ(Logged(), Strings{"Error when calling state explorer. Error code is '" + std::to_string(ENOENT) + "'."});
    EXPECT_TRUE(processes.starts.empty());
    // The parameters file is written before the driver is looked for, and it stays after the
    // failure.
    EXPECT_TRUE(Exists(working + "/invoke.txt"));
}

}  // namespace
