// The runner: option layouts, the options file, the script writer, the hidden run, the shared start
// steps of a tool and xsltproc.
#include "extern_fixture.h"

#include "QMXApp.h"
#include "ui_system.h"
#include "win_file.h"
#include "win_process.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// One AddOption call as data, with the fields in the order of its parameters, so a row of a table
// can be handed straight on.
struct Option {
    std::string key, value, extra;
};

TEST_F(ExternTest, OptionLayouts) {
    struct Case {
        const char* what;
        bool batch;
        std::vector<Option> options;
        std::string text;
    };
    // In the plain layout each part takes a line of its own. An empty value or extra is left out,
    // an empty key still leaves an empty line, and an extra value repeats the key: compswitch,
    // --edg_base_dir, compswitch, /w d. In the batch layout the parts are quoted words with one
    // blank between them and no line end. An option with nothing in it adds no blank either, so
    // "several" gives 'p' '-x'.
    const Case cases[] = {
        {"key and value", false, {{"do", "sse", ""}}, "do\nsse\n"},
        {"key alone", false, {{"coverage", "", ""}}, "coverage\n"},
        {"extra value", false, {{"compswitch", "--edg_base_dir", "/w d"}},
         "compswitch\n--edg_base_dir\ncompswitch\n/w d\n"},
        {"empty key", false, {{"", "V", ""}}, "\nV\n"},
        {"nothing", false, {}, ""},
        {"batch: empty key", true, {{"", "/a b/x", ""}}, "'/a b/x'"},
        {"batch: key and value, extra ignored", true, {{"-o", "o'ut", "E"}}, "'-o' 'o'\\''ut'"},
        {"batch: key alone split at blanks", true, {{"--param  mode component", "", ""}},
         "'--param' 'mode' 'component'"},
        {"batch: several", true, {{"", "p", ""}, {"", "", ""}, {"-x", "", ""}}, "'p' '-x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPPExtern runner;
        runner.SetBatchLayout(c.batch);
        for (const Option& o : c.options) runner.AddOption(o.key, o.value, o.extra);
        EXPECT_EQ(runner.GetOptionsText(), c.text);
        // The rounds share this file and never remove it, so WriteFile has to replace what is
        // there: "nothing" must leave it empty although "empty key" has just written two lines to
        // it.
        const std::string file = working + "/options.txt";
        ASSERT_TRUE(runner.WriteFile(file));
        EXPECT_EQ(Read(file), c.text);
        runner.ClearOptions();
        EXPECT_EQ(runner.GetOptionsText(), "");
    }
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ExternTest, AnOptionWithALineEndIsRefusedAndNothingIsWritten) {
    const std::string file = working + "/invokeTool.txt";
    // The line end sits once in the value, once in the key and once in the extra. The options file
    // holds one part a line, so such a part would read back as two.
    for (const Option& bad : {Option{"-I", "a\nb", ""}, Option{"k\r", "", ""}, Option{"compswitch", "x", "y\n"}}) {
        ClearMessageLog();
        CPPExtern runner;
        // A valid option comes first, so a writer that checks only while it writes would leave
        // "do" and "sse" behind and fail the check that no file exists.
        runner.AddOption("do", "sse");
        runner.AddOption(bad.key, bad.value, bad.extra);
        EXPECT_FALSE(runner.WriteFile(file));
        EXPECT_FALSE(Exists(file));
        // The message names the option by its key, also when the value or the extra holds the line
        // end; in the second round the key brings its own \r into the text.
        EXPECT_EQ(Logged(), Strings{"The option '" + bad.key + "' holds a line end and cannot be written to the "
                                    "options file '" + file + "'."});
        runner.ClearOptions();  // forgets the refused option too
        runner.AddOption("do", "sse");
        EXPECT_TRUE(runner.WriteFile(file));
        EXPECT_EQ(Read(file), "do\nsse\n");
        // Without this the next round's check that nothing was written would find the file of this
        // one.
        fs::remove(file);
    }
}

TEST_F(ExternTest, ScriptWordsAreQuotedWhole) {
    // An empty word needs its quotes, or the shell would drop the argument. Inside single quotes
    // nothing can be escaped, so a quote in a word closes them, adds \' and opens them again: a
    // lone ' becomes ''\'''.
    EXPECT_EQ(CPPExtern::QuoteWord(""), "''");
    EXPECT_EQ(CPPExtern::QuoteWord("it's $HOME;x"), "'it'\\''s $HOME;x'");
    EXPECT_EQ(CPPExtern::ScriptLine({"a b", "'", "\"c\""}), "'a b' ''\\''' '\"c\"'");
    EXPECT_EQ(CPPExtern::SplitWords("  g++   -m32 x "), (Strings{"g++", "-m32", "x"}));
    // /bin/sh reads each quoted word back as it was written.
    const Strings words = {"it's a \"test\" $HOME;x", "`id`", "a\\b", "*", "\n"};
    const std::string script = base + "/echo.sh";
    // printf repeats its format for each argument, so a | ends every word and shows where the
    // shell saw its border; the last word, a bare line end, comes out as a line end and a |.
    Write(script, "printf '%s|' " + CPPExtern::ScriptLine(words) + " >" + CPPExtern::QuoteWord(base + "/out.txt"));
    ASSERT_EQ(CPPExtern::RunAndWait(script), 1);
    EXPECT_EQ(Read(base + "/out.txt"), "it's a \"test\" $HOME;x|`id`|a\\b|*|\n|");
}

TEST_F(ExternTest, RunAndWaitStartsTheScriptHiddenAndReportsOnlyTheStart) {
    // The recorder notes the starts without replacing them: the file "ran" below shows that the
    // script really ran.
    qmxwin::ProcessRecorder processes;
    qmxwin::ScopedProcessRecorder scoped(&processes);
    const std::string failing = base + "/fails.sh";
    Write(failing, "echo started >'" + base + "/ran'\nexit 1\n");
    EXPECT_EQ(CPPExtern::RunAndWait(failing), 1);  // the exit status is not read
    EXPECT_TRUE(Exists(base + "/ran"));
    ASSERT_EQ(processes.starts.size(), 1u);
    EXPECT_EQ(processes.starts[0].program, "/bin/sh");
    // The shell gets the script as its operand, so the script needs neither an execute permission
    // nor a #! line.
    EXPECT_EQ(processes.starts[0].argv, (Strings{"sh", failing}));
    EXPECT_TRUE(processes.starts[0].hidden);

    errno = 0;
    EXPECT_EQ(CPPExtern::RunAndWait(base + "/missing.sh"), 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(CPPExtern::RunAndWait(base), 0);  // a folder is no script
    // Still the one start from above: the missing file and the folder were turned down before a
    // process was started.
    EXPECT_EQ(processes.starts.size(), 1u);
    // The same script ran a moment ago, so this 0 can only come from the start itself.
    processes.failStart = true;
    EXPECT_EQ(CPPExtern::RunAndWait(failing), 0);
}

// The application's stop ends a program that runs, with the programs it started, and such a
// program has not done its work: its caller learns 0 and EINTR, as after a stop that came before
// the start, and does not take what it wrote for its output.
TEST_F(ExternTest, TheApplicationsStopEndsTheRunningProgramWhichCountsAsNotRun) {
    // The request stays in force until it is withdrawn, as the second run at the end of this test
    // shows. The destructor withdraws it on each return from the test, also one by a failed
    // ASSERT, so that later tests can run programs again.
    struct StopWithdrawn {
        ~StopWithdrawn() { qmxui::request_application_stop(false); }
    } withdraw;
    const std::string output = base + "/out.txt";
    const std::string child = base + "/child.pid";
    const std::string script = base + "/tool.sh";
    // The process number is written under another name and then moved, so the test never sees
    // child.pid half written. The script then waits for the sleep, so "rest" could follow only
    // after 600 seconds, or if the stop ended the sleep but not the script.
    Write(script, "echo part >'" + output + "'\nsleep 600 &\necho $! >'" + child + ".new'\nmv '" + child +
                      ".new' '" + child + "'\nwait\necho rest >>'" + output + "'\n");
    // -1 means that the run has not returned. The plain int beside it needs no lock, as it is read
    // only after the join.
    std::atomic<int> answer{-1};
    int error = 0;
    std::thread runner([&] {
        errno = 0;
        const int result = CPPExtern::RunAndWait(script);
        // errno belongs to the thread, so it has to be taken here and not after the join.
        error = errno;
        answer = result;
    });
    // Looking at the answer too keeps the loop from running forever when the script ends or fails
    // to start before it has written the file.
    while (!Exists(child) && answer == -1)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(Exists(child));
    qmxui::request_application_stop();
    runner.join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(error, EINTR);
    EXPECT_EQ(Read(output), "part\n");
    // The script's own program went with it (gone, or a zombie its new parent has yet to collect).
    const std::string stat = "/proc/" + std::to_string(std::stoi(Read(child))) + "/stat";
    // The state follows the name in brackets in this file, as in "12 (sleep) Z 1". No entry at all
    // counts as gone.
    auto alive = [&] {
        if (!Exists(stat)) return false;
        const std::string text = Read(stat);
        return text.find(") Z ") == std::string::npos;
    };
    // The end of the child may show a little after RunAndWait has returned, so up to 1000 looks 10
    // ms apart are allowed, about ten seconds.
    for (int look = 0; look < 1000 && alive(); ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(alive());

    errno = 0;
    EXPECT_EQ(CPPExtern::RunAndWait(script), 0);
    EXPECT_EQ(errno, EINTR);
    EXPECT_EQ(Read(output), "part\n");
}

// A tool that records its arguments, one a line, in argv.txt beside itself.
void WriteArgvTool(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    // "$@" in quotes keeps an argument with blanks in one piece, and the quoted dirname does the
    // same for an odd folder name.
    ExternTest::Write(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >\"$(dirname \"$0\")/argv.txt\"\n");
    // The tool's script names this file as the command, so unlike a script given to RunAndWait it
    // must be executable.
    fs::permissions(path, fs::perms::owner_all);
}

// A start with the Windows names of the files. The tests see them turned into the local ones:
// ArgvTool.exe runs as ArgvTool and invokeTool.bat is written as invokeTool.sh, while the options
// file keeps its name. lineEnd stays at its default, which gives a script without a line end.
CPPExtern::ToolStart ArgvToolStart() {
    CPPExtern::ToolStart start;
    start.function = "startTool";
    start.program = "ArgvTool.exe";
    start.optionsSwitch = "--options_file";
    start.optionsFile = "invokeTool.txt";
    start.scriptFile = "invokeTool.bat";
    start.userOptionsFile = "tool_options.QMX";
    start.writeMessage = 25855;
    start.startMessage = 25844;
    return start;
}

TEST_F(ExternTest, AToolStartsThroughItsOptionsFileAndScriptWhateverTheFolderNames) {
    const std::string odd = "it's a \"test\" $HOME;x";
    UseProjectFolder(odd);
    install = base + "/" + odd + " root";
    // The member is only the tests' own copy of the path; the application has to be told as well.
    GetQMXApp()->SetInstallDir(install);
    WriteArgvTool(install + "/install/ArgvTool");
    // Mixed line ends, an empty line and a last line without an end: each line arrives in the
    // options file with a plain line end, and the empty one is kept.
    Write(install + "/config/tool_options.QMX", "--report\r\nwarning: w\n\n-x");

    CPPExtern runner;
    runner.AddOption("--error_output", working + "/err.txt");
    EXPECT_EQ(runner.StartTool(ArgvToolStart()), 1);
    // StartTool leaves the runner empty. The second start below relies on it: with the same runner
    // and no user options its options file must be empty.
    EXPECT_EQ(runner.GetOptionsText(), "");
    const std::string options = working + "/invokeTool.txt";
    EXPECT_EQ(Read(options), "--error_output\n" + working + "/err.txt\n--report\nwarning: w\n\n-x\n");
    EXPECT_EQ(Read(working + "/invokeTool.sh"),
              CPPExtern::ScriptLine({install + "/install/ArgvTool", "--options_file", options}));
    EXPECT_EQ(Read(install + "/install/argv.txt"), "--options_file\n" + options + "\n");
    EXPECT_TRUE(Logged().empty());

    // The line end of the tools whose script line has one; no user options file: four attempts
    // 500 ms apart, and nothing added.
    fs::remove(install + "/config/tool_options.QMX");
    CPPExtern::ToolStart start = ArgvToolStart();
    start.lineEnd = true;
    const std::int64_t slept = clock.slept_ms();
    EXPECT_EQ(runner.StartTool(start), 1);
    // Four attempts have three pauses between them, 3 * 500 = 1500.
    EXPECT_EQ(clock.slept_ms() - slept, 1500);
    EXPECT_EQ(Read(options), "");
    EXPECT_EQ(Read(working + "/invokeTool.sh").back(), '\n');
    // The user options file may be missing, so nobody is asked about it.
    EXPECT_TRUE(responder.requests().empty());
}

TEST_F(ExternTest, AToolStartThatCannotWriteOrStartReportsAndRunsNothing) {
    qmxwin::ProcessRecorder processes;
    qmxwin::ScopedProcessRecorder scoped(&processes);
    const std::string options = working + "/invokeTool.txt";
    const std::string script = working + "/invokeTool.sh";
    const std::string message = "File '%s' could not be opened for writing!\nCannot collect information about compiler settings.";
    auto expected = [&](const std::string& path) {
        return std::string(message).replace(message.find("%s"), 2, path);
    };

    // The options file comes before the script, so this fault ends the start before the script is
    // touched.
    qmxwin::set_file_fault(options, EACCES);
    CPPExtern runner;
    EXPECT_EQ(runner.StartTool(ArgvToolStart()), 0);
    EXPECT_EQ(Logged(), Strings{expected(options)});
    qmxwin::clear_file_faults();

    ClearMessageLog();
    // A script left by an earlier run: if it were started after the failed write, it would create
    // "stale".
    Write(script, "touch '" + base + "/stale'\n");
    qmxwin::set_file_fault(script, EACCES);
    EXPECT_EQ(runner.StartTool(ArgvToolStart()), 0);
    EXPECT_EQ(Logged(), Strings{expected(script)});
    EXPECT_TRUE(processes.starts.empty());
    qmxwin::clear_file_faults();

    ClearMessageLog();
    processes.failStart = true;
    errno = 0;
    EXPECT_EQ(runner.StartTool(ArgvToolStart()), 0);
    ASSERT_EQ(Logged().size(), 1u);
    // rfind with position 0 compares the beginning only; the rest of the message is left open.
    EXPECT_EQ(Logged()[0].rfind("Failed to invoke batch file '", 0), 0u);
    EXPECT_FALSE(Exists(base + "/stale"));
}

TEST_F(ExternTest, XsltprocTransformsThroughItsScript) {
    const std::string document = base + "/in put.xml";
    const std::string sheet = base + "/sheet.xsl";
    Write(document, "<report><profile>K&amp;L</profile></report>\n");
    Write(sheet,
          "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
          "<xsl:param name=\"testreport_mode\"/><xsl:output method=\"text\"/>"
          "<xsl:template match=\"/\"><xsl:value-of select=\"report/profile\"/>:"
          "<xsl:value-of select=\"$testreport_mode\"/></xsl:template></xsl:stylesheet>\n");
    // The backslash must become a slash, while the blank and the $ must reach the tool unchanged.
    const std::string output = base + "\\out $x.txt";
    // The options text is split at blanks into three words of the script line. They stand after
    // the output and before the sheet and the document.
    EXPECT_EQ(CPPExtern::RunXsltproc(document, output, sheet, "--stringparam testreport_mode component"), 1);
    EXPECT_EQ(Read(base + "/out $x.txt"), "K&L:component");
    EXPECT_EQ(Read(working + "/invokeXslt.sh"),
              CPPExtern::ScriptLine({install + "/install/xsltproc", "-o", base + "/out $x.txt", "--stringparam",
                                     "testreport_mode", "component", sheet, document}));

    // A script that cannot be written: reported, and a leftover one is not run.
    Write(working + "/invokeXslt.sh", "touch '" + base + "/stale'\n");
    qmxwin::set_file_fault(working + "/invokeXslt.sh", EACCES);
    EXPECT_EQ(CPPExtern::RunXsltproc(document, base + "/other.txt", sheet, ""), 0);
    EXPECT_FALSE(Exists(base + "/stale"));
    EXPECT_EQ(Logged(), Strings{"File '" + working + "/invokeXslt.sh' could not be opened for writing."});
}

}  // namespace
