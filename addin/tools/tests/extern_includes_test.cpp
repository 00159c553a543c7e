// The system include folders of the compiler environment (getIncludes.sh), with the set-up script
// msvcmake.sh of make-omroot and Debian's g++ for Cygwin.
#include "extern_fixture.h"

#include "QMXApp.h"
#include "ui_system.h"
#include "win_file.h"
#include "win_process.h"

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Checks GetIncludeFolder, which writes getIncludes.sh, runs it and answers with the environment
// kind, "|" and the folders found. For MSVC the script sources msvcmake.sh, for Cygwin the
// cygvars.sh made from the compiler's own list. The folders go to includes.txt, and a marker file
// written after it tells that the result is complete. Waiting for these files uses the fixture's
// manual clock, so the tests can check the exact waiting times without spending them.
class IncludeProbeTest : public ExternTest {
protected:
    // Selects MSVC through the properties of the configuration. An empty CPU makes the script use
    // x86.
    void UseMsvc(const std::string& ideVersion, const std::string& cpu = "") {
        Set("CPP_CG.Configuration.Environment", "MSVC");
        Set("CPP_CG.MSVC.IDEVersion", ideVersion);
        Set("CPP_CG.MSVC.CPU", cpu);
    }
    std::string Msvc(const std::string& version) { return omroot + "/msvc/" + version; }
};

TEST_F(IncludeProbeTest, MsvcKindsSourceTheFrameworksSetUpScript) {
    struct Case {
        const char* version;
        const char* kind;
    };
    // VC9 maps to the kind without a number; the later versions carry theirs, as VC10 and NET10.
    for (const Case& c : {Case{"VC9", "NET"}, Case{"VC10", "NET10"}, Case{"VC11", "NET11"}, Case{"VC15", "NET15"}}) {
        SCOPED_TRACE(c.version);
        UseMsvc(c.version);
        EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()),
                  std::string(c.kind) + "|" + Msvc(c.version) + "/include;" + Msvc(c.version) + "/atlmfc;");
    }
    EXPECT_TRUE(Logged().empty());
    const std::string includes = working + "/includes.txt";
    // The script of the last case, VC15. INCLUDE is emptied first so that only the folders of the
    // set-up script are reported, and both variables are put back at the end. The marker is
    // written after the INCLUDE line, so seeing it means that includes.txt is complete.
    EXPECT_EQ(Read(working + "/getIncludes.sh"),
              ":\n"
              "QMX_INCLUDE_OLD=$INCLUDE\n"
              "QMX_PATH_OLD=$PATH\n"
              "INCLUDE=; export INCLUDE\n"
              "set -- nmake setEnv 'x86' VC15; . '" + omroot + "/etc/msvcmake.sh' >'" + includes + "'\n"
              "printf '%s\\n' \"INCLUDE=$INCLUDE \" >>'" + includes + "'\n"
              "echo ok >'" + working + "/includes.ok.txt'\n"
              "INCLUDE=$QMX_INCLUDE_OLD\n"
              "PATH=$QMX_PATH_OLD\n");
    // The output of the set-up script lands in the same file ahead of the INCLUDE line, so the
    // reader has to pick its line out of other text.
    EXPECT_EQ(Read(includes), "Setting environment for x86\nINCLUDE=" + Msvc("VC15") + "/include;" + Msvc("VC15") +
                                  "/atlmfc; \n");
    EXPECT_EQ(clock.slept_ms(), 4 * 200);  // one short wait a probe: the result files were there
}

TEST_F(IncludeProbeTest, ACpuWithShellSyntaxStaysOneInertWord) {
    // Holds a quote, separators and two forms of command substitution; as one quoted word it must
    // reach the set-up script unchanged.
    const std::string cpu = "x64'; touch pwned; echo '$(id) `id`";
    UseMsvc("VC10", cpu);
    EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), "NET10|" + Msvc("VC10") + "/include;" + Msvc("VC10") + "/atlmfc;");
    // The fixed words take 24 characters, so 40 compares the first 16 of the CPU text, up to
    // "touch pwne", well past the quote and the semicolon.
    EXPECT_EQ(Read(working + "/includes.txt").substr(0, 40), ("Setting environment for " + cpu).substr(0, 40));
    // A file of this name would mean that part of the CPU text had run as a command.
    for (const auto& e : fs::recursive_directory_iterator(base)) EXPECT_NE(e.path().filename(), "pwned");
}

TEST_F(IncludeProbeTest, CygwinTakesTheCompilersFolders) {
    Set("CPP_CG.Configuration.Environment", "Cygwin");
    Set("CPP_CG.Cygwin.CompileCommand", "g++");
    // One call does the whole chain: the path line, the compiler's list in cygvars.sh, then the
    // script that sources it.
    const std::string answer = CPPExtern::GetIncludeFolder(Config());
    EXPECT_EQ(CPPExtern::GetCygwinPathText(), Read(omroot + "/etc/cygwinrun.sh"));  // fetched once
    ASSERT_EQ(answer.rfind("Cygwin|", 0), 0u) << answer;
    EXPECT_NE(answer.find("/usr/include;"), std::string::npos);
    EXPECT_EQ(answer.back(), ';');  // the emptied variable leaves the last ";"
    // Searched for as a whole line, because the text before it differs from the MSVC script.
    EXPECT_NE(Read(working + "/getIncludes.sh").find("\n. '" + working + "/cygvars.sh' >'" + working + "/includes.txt'\n"),
              std::string::npos);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(IncludeProbeTest, UnsupportedEnvironmentsAndAMissingSetUpScript) {
    const std::string unsupported = "Error: Environment setting of CG configuration not supported.";
    struct Case {
        const char* environment;
        const char* version;
    };
    // Covers a version without a kind, a name in the wrong case, an empty name and an unknown one.
    // Both properties must match exactly.
    for (const Case& c : {Case{"MSVC", "VC12"}, Case{"msvc", "VC10"}, Case{"", ""}, Case{"Borland", "VC10"}}) {
        SCOPED_TRACE(c.environment);
        ClearMessageLog();
        Set("CPP_CG.Configuration.Environment", c.environment);
        Set("CPP_CG.MSVC.IDEVersion", c.version);
        EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), "");
        EXPECT_EQ(Logged(), Strings{unsupported});
        // The environment is checked before any script text is written.
        EXPECT_EQ(Read(working + "/getIncludes.sh"), "");
    }
    ClearMessageLog();
    // The script's absence is found before the run and reported by name, not left to show up as an
    // empty result.
    fs::remove(omroot + "/etc/msvcmake.sh");
    UseMsvc("VC10");
    EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), "");
    EXPECT_EQ(Logged(), Strings{"File '" + omroot + "/etc/msvcmake.sh' could not be opened for reading!\n"
                                "Cannot collect System include paths."});
    // Cygwin without its start-up script.
    ClearMessageLog();
    fs::remove(omroot + "/etc/cygwinrun.sh");
    Set("CPP_CG.Configuration.Environment", "Cygwin");
    EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), "");
    EXPECT_EQ(Logged(), Strings{"Failed to retrieve Cygwin installation path."});
    // Cygwin whose compiler gives no folders file.
    ClearMessageLog();
    // With a path text already stored, the missing cygwinrun.sh no longer matters and the probe
    // gets as far as the empty compile command. Two messages follow: the cause, then the step that
    // failed because of it.
    CPPExtern::SetCygwinPathText("PATH=/nowhere\n");
    Set("CPP_CG.Cygwin.CompileCommand", "");
    EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), "");
    EXPECT_EQ(Logged(), (Strings{"The property 'CPP_CG.Cygwin.CompileCommand' contains no valid string for the Cygwin C++ compiler.",
                                 "Failed to retrieve Cygvars batch file with the paths of the Cygwin C++ compiler."}));
}

TEST_F(IncludeProbeTest, TheLastIncludeLineOfTheResultCounts) {
    struct Case {
        const char* what;
        const char* setup;
        const char* path;
        std::int64_t slept;
    };
    // The set-up script is replaced in each case. "echo" puts an earlier INCLUDE line into the
    // result, and the line printed after sourcing must win. "exit 0" ends the sourcing shell
    // before that line and the marker, so the wait runs its full ten looks of 200 ms. An INCLUDE
    // that does not start its line is not taken.
    const Case cases[] = {
        {"two lines, trailing blank", "echo 'INCLUDE=/early'; INCLUDE='/a;/b'\n", "/a;/b", 200},
        {"empty variable", "INCLUDE=\n", "", 200},
        // Backslashes of Windows folders are text, never escapes ("\c" would end the line).
        {"backslashes", "INCLUDE='C:\\cygwin\\new;D:\\tools'\n", "C:\\cygwin\\new;D:\\tools", 200},
        // The set-up script ends the shell: no INCLUDE line, no marker; ten looks for the marker.
        {"none", "echo 'no include here'; exit 0\n", "", 2000},
        {"not at the start", "echo ' INCLUDE=/x'; exit 0\n", "", 2000},
    };
    UseMsvc("VC10");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(omroot + "/etc/msvcmake.sh", c.setup);
        // The clock adds up over the cases, so the difference is compared.
        const std::int64_t before = clock.slept_ms();
        // Without a usable line the kind is still given, with nothing after the "|".
        EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), std::string("NET10|") + c.path);
        EXPECT_EQ(clock.slept_ms() - before, c.slept);
    }
    EXPECT_TRUE(Logged().empty());
}

TEST_F(IncludeProbeTest, ResultsOfAnEarlierRunAreNeverTheAnswer) {
    UseMsvc("VC10");
    // Both files look like a finished run, marker included; if they were not deleted before the
    // start, "/stale" would be returned.
    Write(working + "/includes.txt", "INCLUDE=/stale \n");
    Write(working + "/includes.ok.txt", "ok\n");
    qmxwin::ProcessRecorder processes;
    qmxwin::ScopedProcessRecorder scoped(&processes);
    processes.failStart = true;
    EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), "");
    // 2 s for the marker, 10 s for the result, then the reading helper's three retries.
    EXPECT_EQ(clock.slept_ms(), 2000 + 10000 + 1500);
    // The start failed, so nothing could have written the file again: it was removed beforehand.
    EXPECT_FALSE(fs::exists(working + "/includes.txt"));
    EXPECT_TRUE(Logged().empty());  // a start that fails is not reported here
}

TEST_F(IncludeProbeTest, AfterTheApplicationsStopNothingWaitsForTheResultFiles) {
    UseMsvc("VC10");
    // Withdraws the stop in its destructor, as later tests in the same process would otherwise
    // find it still set.
    struct StopWithdrawn {
        ~StopWithdrawn() { qmxui::request_application_stop(false); }
    } withdraw;
    qmxui::request_application_stop();
    EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), "");
    // Not even the first short wait for the marker takes place.
    EXPECT_EQ(clock.slept_ms(), 0);
    EXPECT_FALSE(fs::exists(working + "/includes.txt"));
    // Cygwin's folders probe does not run either, and nothing is reported as failed.
    Set("CPP_CG.Configuration.Environment", "Cygwin");
    Set("CPP_CG.Cygwin.CompileCommand", "g++");
    EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), "");
    EXPECT_EQ(Logged(), Strings{});
}

TEST_F(IncludeProbeTest, AWorkingFolderThatCannotBeMadeOrWritten) {
    UseMsvc("VC10");
    const std::string file = base + "/plain";
    Write(file, "");
    // The project folder is named below an ordinary file, so no folder can be created there.
    GetQMXApp()->SetProjectDir(file + "/");
    EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), "");
    EXPECT_EQ(Logged(), Strings{"Error: Could not create working directory '" + file + "/Shop_QMX.tmp'."});

    ClearMessageLog();
    // Moves the working folder to a place that can be created, which leaves the script file as the
    // one thing that fails.
    UseProjectFolder("project");
    fs::create_directories(working);
    qmxwin::set_file_fault(working + "/getIncludes.sh", EACCES);
    EXPECT_EQ(CPPExtern::GetIncludeFolder(Config()), "");
    EXPECT_EQ(Logged(), Strings{"File '" + working + "/getIncludes.sh' could not be opened for writing!\n"
                                "Cannot collect System include paths."});
    // A script that could not be written is not run, so no result appears.
    EXPECT_FALSE(fs::exists(working + "/includes.txt"));
}

}  // namespace
