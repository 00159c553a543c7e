// The driver's runs: the option transfer and each action's engine calls, the watchdog, the event
// loop with its timers, and the program from a shell (exit statuses, messages, err.txt, --help,
// stop file, Ctrl-C); then what the real engine can serve already.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "lumdrix_app.h"
#include "lumdrix_dialog.h"
#include "lumdrix_engine.h"
#include "lumdrix_test_support.h"
#include "win_clock.h"
#include "win_memory.h"

using lumdrix_test::JobFolder;
using lumdrix_test::read_file;
using lumdrix_test::read_lines;
using lumdrix_test::run_child;
using lumdrix_test::run_in_process;
using lumdrix_test::write_file;

namespace {

using Lines = std::vector<std::string>;

// The calls that the option transfer makes for a complete exploration without further options.
Lines base_transfer(const JobFolder& job) {
    return {"setInstallDir(" FAKE_ENGINE_DIR ")",
            "initDll",
            "setCompilerDir(" FAKE_ENGINE_DIR ")",
            "setWorkingDir(" + job.str("work") + ")",
            "setFrameworkDir(" + job.str("fw") + ")",
            "setErrorFile(" + job.str("e.txt") + ")",
            "setWarningsFile(" + job.str("w.txt") + ")",
            "setInputFile(" + job.str("itf.txt") + ")",
            "setResultFile(" + job.str("result.txt") + ")"};
}

bool is_counter(const std::string& line) {
    return line == "getNumReachedStates" || line == "getNumSolvedTestGoals" || line == "getMaxReachedSearchDepth";
}

Lines without_counters(Lines lines) {
    lines.erase(std::remove_if(lines.begin(), lines.end(), is_counter), lines.end());
    return lines;
}

Lines after(const Lines& lines, std::size_t n) { return Lines(lines.begin() + static_cast<long>(n), lines.end()); }

Lines concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An exploration run in this process on a manual clock, with the fake engine's script and
// options beyond the complete set.
lumdrix_test::RunResult run_sse(const JobFolder& job, const char* script, const std::vector<std::string>& extra) {
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock scoped(&clock);
    job.script(script);
    auto args = job.sse_args(FAKE_ENGINE_DIR);
    args.insert(args.end(), extra.begin(), extra.end());
    return run_in_process(args);
}

// A dialog opened on the fake engine with the options of a complete exploration and more, for
// calling its watchdog directly; its messages go to a temporary file.
struct OpenDialog {
    OpenDialog(const JobFolder& job, const std::vector<std::string>& extra) : sink(std::tmpfile()) {
        MyCmdLine cmdline(options);
        auto args = job.sse_args(FAKE_ENGINE_DIR);
        args.insert(args.end(), extra.begin(), extra.end());
        for (const std::string& a : args) cmdline.ParseParam(a.substr(a[0] == '-' ? 1 : 0));
        EXPECT_TRUE(cmdline.errors().empty());
        dialog = std::make_unique<CLumdrixDlg>(options, engine, sink, sink);
    }
    ~OpenDialog() { std::fclose(sink); }
    std::string messages() const {
        std::rewind(sink);
        std::string text;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, sink)) > 0) text.append(buffer, n);
        return text;
    }
    DriverOptions options;
    SarnolEngine engine;
    std::FILE* sink;
    std::unique_ptr<CLumdrixDlg> dialog;
};

TEST(LumdrixTransfer, EveryOptionInItsOrder) {
    JobFolder job;
    job.script("program none\n");
    std::vector<std::string> args = job.sse_args(FAKE_ENGINE_DIR);
    // Given out of order on purpose: the transfer has its own order.
    for (const char* a :
         {"-hgoalfile", "goals.txt", "-htype", "formula2", "-dupchecktype", "checkpcondbool", "-solvedgoalsfile", "s.txt",
          "-tracemode", "3", "-fastgoalcheck", "-sourcelineinfo", "-reusesymvars", "-randsolve", "-tracetypeinfo",
          "-coverage", "-mcabs", "-genabs", "-checkcode", "-symdis", "-gdumponly", "-shortcircuit", "-itfsubtype",
          "-multicoverage", "-dumperrors", "-autfile", "goals.txt", "---config_xml", "itf.txt", "-tracefile",
          "trace.txt", "-compdef", "D1", "-userdll", "a.cpp", "-incdir", "work", "-incdir", "fw", "-compswitch", "s1",
          "-compswitch", "s2", "-itfoutfile", "itf.txt", "---msvcvers", "1900"})
        args.push_back(a);
    const auto result = run_in_process(args);
    EXPECT_EQ(result.status, 3);
    Lines expected = base_transfer(job);
    expected.insert(expected.begin() + 1, "setMSCVersion(1900)");  // right after the install folder
    expected = concat(expected, {"setOutputFile(itf.txt)",
                            "addCompSwitch(s1)",
                            "addCompSwitch(s2)",
                            "addIncludeDir(work)",
                            "addIncludeDir(fw)",
                            "loadDll(a.cpp)",
                            "addCompilerDef(D1)",
                            "setTraceFile(trace.txt)",
                            "setGoalsFile(" + job.str("goals.txt") + ")",
                            "setConfigXMLFile(itf.txt)",
                            "setAutFile(goals.txt)",
                            "setDumpErrors",
                            "setMultiCoverage",
                            "setITFSubtype",
                            "setShortCircuit",
                            "setStopAfterGDump",
                            "setSymDis",
                            "setCheckCode",
                            "setGenAbs",
                            "setMCAbs",
                            "setCoverage",
                            "setTraceTypeInfo",
                            "setRandSolve",
                            "setReuseVars",
                            "setWithSourceLineInfo",
                            "setFastGoalCheck(1)",
                            "setTraceType(3)",
                            "setGoalsResultFile(s.txt)",
                            "setCheckPCondType(3)",
                            "setHType(1)",
                            "setHGoalFile(goals.txt)",
                            "generateCode(" + job.str("a.cpp") + "," + job.str("p.ovs") + ")"});
    EXPECT_EQ(job.log(), expected);
}

TEST(LumdrixTransfer, DefaultsLeaveTheEngineItsOwn) {
    JobFolder job;
    job.script("program none\n");
    EXPECT_EQ(run_in_process(job.sse_args(FAKE_ENGINE_DIR)).status, 3);
    // No setCheckPCondType, setHType or setGoalsResultFile; setTraceType with 0.
    EXPECT_EQ(job.log(), concat(base_transfer(job), {"setGoalsFile(" + job.str("goals.txt") + ")", "setTraceType(0)",
                                                     "generateCode(" + job.str("a.cpp") + "," + job.str("p.ovs") + ")"}));
}

// Each action's engine calls after the option transfer, its exit status and its closing line.
TEST(LumdrixActions, EngineCallsPerAction) {
    struct Case {
        const char* action;
        const char* script;
        Lines calls;  // after generateCode, without the counters
        int status;
        const char* message;  // on standard output (status 0) or standard error
    };
    const Case cases[] = {
        {"env", "", {"generateEnv"}, 0, "Lumdrix: env done\n"},
        {"env", "program empty\n", {}, 3, "is empty"},
        {"env", "program none\n", {}, 3, "after compilation"},
        {"traceenv", "", {"generateTraceEnv"}, 0, "Lumdrix: traceenv done\n"},
        {"prefixtraceenv", "", {"generatePrefixTraceEnv"}, 0, "Lumdrix: prefixtraceenv done\n"},
        {"prefixtracesenv", "", {"generatePrefixTracesEnv"}, 0, "Lumdrix: prefixtracesenv done\n"},
        {"macroenv", "", {"generateMacroEnv"}, 0, "Lumdrix: macroenv done\n"},
        {"createtraces", "", {"createTraces"}, 0, "Lumdrix: createtraces done\n"},
        {"createtraces", "program none\n", {}, 3, "after compilation"},
        {"sse", "program none\n", {}, 3, "after compilation"},
        {"sse", "program empty\n", {}, 3, "is empty"},
        {"sse", "prepare 0\n",
         {"setSearchType(0)", "setUserDepthLimit(10000000)", "setMCDepthLimit(100000000)", "setBeamSize(10000)",
          "setHWFactor(10)", "prepareTestGeneration"},
         3, "anaerrors.txt"},
        {"sse", "",
         {"setSearchType(0)", "setUserDepthLimit(10000000)", "setMCDepthLimit(100000000)", "setBeamSize(10000)",
          "setHWFactor(10)", "prepareTestGeneration", "startTestGeneration", "startTestGeneration.end"},
         0, "(ended)"},
    };
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock scoped(&clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " / " + c.script);
        JobFolder job;
        job.script(c.script);
        const bool sse = std::string(c.action) == "sse";
        const auto result = run_in_process(sse ? job.sse_args(FAKE_ENGINE_DIR) : job.env_args(c.action, FAKE_ENGINE_DIR));
        EXPECT_EQ(result.status, c.status) << result.err;
        const Lines log = without_counters(job.log());
        const auto compile = std::find(log.begin(), log.end(),
                                       "generateCode(" + job.str("a.cpp") + "," + job.str("p.ovs") + ")");
        ASSERT_NE(compile, log.end());
        EXPECT_EQ(Lines(compile + 1, log.end()), c.calls);
        EXPECT_NE((c.status == 0 ? result.out : result.err).find(c.message), std::string::npos)
            << result.out << result.err;
        if (c.status == 3) {
            const std::string named = std::string(c.message) == "anaerrors.txt" ? job.str("work/anaerrors.txt")
                                                                                   : job.str("p.ovs");
            EXPECT_NE(result.err.find(named), std::string::npos);
        }
    }
}

TEST(LumdrixActions, TraceMinimisationDoesNotCompile) {
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock scoped(&clock);
    for (const char* action : {"mintraces", "rmduptraces"}) {
        JobFolder job;
        const auto result = run_in_process({"-do", action, "-resultfile", "result.txt", "-installdir", FAKE_ENGINE_DIR});
        EXPECT_EQ(result.status, 0);
        const Lines expected = {"setInstallDir(" FAKE_ENGINE_DIR ")", "initDll", "setCompilerDir(" FAKE_ENGINE_DIR ")",
                                "setResultFile(result.txt)", "setTraceType(0)",
                                std::string(action) == "mintraces" ? "setMinTraces" : "setRMDupTraces",
                                "minimizeTraces"};
        EXPECT_EQ(job.log(), expected);
        EXPECT_EQ(result.out, "Lumdrix: " + std::string(action) + " done\n");
    }
}

TEST(LumdrixActions, ExplorationOptionsAndSummary) {
    JobFolder job;
    const auto result = run_sse(job, "states 120\ngoals 3\ndepth 17\n",
                                {"-ssetype", "heuristic", "-depthlimit", "50", "-mcdepthlimit", "60", "-beamsize", "0",
                                 "-hwfactor", "4"});
    EXPECT_EQ(result.status, 0);
    const Lines log = job.log();
    const Lines options = {"setSearchType(3)", "setUserDepthLimit(50)", "setMCDepthLimit(60)", "setBeamSize(0)",
                           "setHWFactor(4)", "prepareTestGeneration"};
    EXPECT_NE(std::search(log.begin(), log.end(), options.begin(), options.end()), log.end());
    EXPECT_EQ(result.out.rfind("Lumdrix: sse done (ended): 0 states stored, 120 reached, 0 transitions, depth 17, "
                               "3 of 0 goals solved, no errors found, peak memory ", 0),
              0u)
        << result.out;
    EXPECT_NE(result.err.find("Lumdrix: sse: engine " FAKE_ENGINE_DIR "/libSarnol.so, program file " +
                              job.str("p.ovs")),
              std::string::npos);
}

// The summary names what the search found: the states, the goals of the total, and the errors by
// kind with the list of their traces (written only with -dumperrors).
TEST(LumdrixActions, SummaryLine) {
    struct Case {
        const char* script;
        std::vector<std::string> extra;
        std::string found;  // the line from "states stored" up to the peak memory
    };
    const Case cases[] = {
        {"states 120\ngoals 3\ndepth 17\ntotals 50 119 4\n", {},
         "50 states stored, 120 reached, 119 transitions, depth 17, 3 of 4 goals solved, no errors found"},
        {"states 9\ndepth 2\ntotals 3 8 1\nerrors 3 1 2\n", {"-dumperrors"},
         "3 states stored, 9 reached, 8 transitions, depth 2, 0 of 1 goals solved, errors found: 1 deadlock, "
         "2 null pointer dereferences (traces listed in @/result.txt!.err)"},
        {"totals 1 0 0\nerrors 2 0 0 0 1 0 0 0 1\n", {},
         "1 states stored, 0 reached, 0 transitions, depth 0, 0 of 0 goals solved, errors found: 1 division by "
         "zero, 1 other run-time error (no traces: -dumperrors not given)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        JobFolder job;
        const auto result = run_sse(job, c.script, c.extra);
        EXPECT_EQ(result.status, 0);
        std::string found = c.found;
        if (const auto at = found.find('@'); at != std::string::npos) found.replace(at, 1, job.path("").parent_path().string());
        EXPECT_EQ(result.out.rfind("Lumdrix: sse done (ended): " + found + ", peak memory ", 0), 0u) << result.out;
        EXPECT_EQ(result.out.back(), '\n');
        EXPECT_NE(result.out.find(" s\n"), std::string::npos) << result.out;
    }
}

// The summary's seconds are the search's own; the writing of its results after it (which the
// engine's end draws out) is told on the next line, not counted against the search.
TEST(LumdrixActions, TheResultWritingIsToldApartFromTheSearch) {
    JobFolder job;
    const auto r = run_sse(job, "dump 50\n", {});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::size_t summary = r.out.find(" s\nLumdrix: results written in ");
    ASSERT_NE(summary, std::string::npos) << r.out;
    EXPECT_EQ(r.out.rfind("Lumdrix: sse done (ended): ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 20), " s after the search\n") << r.out;
}

// A search that no stop ended but the engine's store cut names the cut in its summary, and its
// reason goes where a low-memory stop's goes; a stop that ended the search keeps its own reason.
TEST(LumdrixActions, ASearchTheEngineCutSaysSo) {
    struct Case {
        const char* script;
        bool stopFile;
        const char* reason;
        const char* line;  // null: none
    };
    const Case cases[] = {
        {"cut 0\n", false, "ended", nullptr},
        {"cut 1\n", false, "store full", kStoreFullReason},
        {"cut 2\n", true, "out of memory", kStoreMemoryReason},
        {"cut 3\n", false, "engine error", kEngineErrorReason},
        {"cut 4\n", false, "depth limit", nullptr},
        {"cut 1\nsearch stop\n", false, "time-out", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        JobFolder job;
        std::vector<std::string> extra;
        if (c.stopFile) extra = {"-stopfile", job.str("stop.QMX")};
        if (std::string(c.reason) == "time-out") extra = {"-timeout", "1"};
        const auto r = run_sse(job, c.script, extra);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind("Lumdrix: sse done (" + std::string(c.reason) + "): ", 0), 0u) << r.out;
        const std::string inErr = c.line != nullptr && !c.stopFile ? std::string("Lumdrix:") + c.line + "\n" : "";
        if (!inErr.empty()) {
            EXPECT_NE(r.err.find(inErr), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.err.find("*** Stopped") != std::string::npos, !inErr.empty()) << r.err;
        if (c.stopFile) {
            EXPECT_EQ(read_lines(job.path("stop.QMX.reason")), (Lines{c.line}));
        }
    }
}

// The watchdog's tick, called directly: what each tick asks of the engine.
TEST(LumdrixWatchdog, Ticks) {
    struct Case {
        const char* name;
        std::vector<std::string> extra;  // options
        const char* script;
        std::uint64_t memory_start;
        std::vector<std::uint64_t> memory;  // per tick
        std::vector<std::string> per_tick;  // the stop, cut and solved-goals calls of each tick
    };
    const std::uint64_t M = 1000000;
    const Case cases[] = {
        {"solver cut at the second busy tick", {"-infofile", "info.txt"}, "insolver 1\nalarms 5\n", 4000 * M,
         {4000 * M, 4000 * M, 4000 * M}, {"", "set_linterminate", "set_linterminate"}},
        {"solver called again in between", {"-infofile", "info.txt"}, "insolver 1\nalarms 5 6 6\n", 4000 * M,
         {4000 * M, 4000 * M, 4000 * M}, {"", "", "set_linterminate"}},
        {"solver idle at the first tick", {"-infofile", "info.txt"}, "insolver 0 1 1\nalarms 5\n", 4000 * M,
         {4000 * M, 4000 * M, 4000 * M}, {"", "", "set_linterminate"}},
        {"low memory once", {"-stopfile", "stop.QMX"}, "", 1999 * M, {999 * M, 999 * M},
         {"stopTestGeneration", ""}},
        {"half the memory is not low", {"-stopfile", "stop.QMX"}, "", 1999 * M, {1000 * M, 1000 * M}, {"", ""}},
        {"time-out of 5", {"-timeout", "5"}, "", 4000 * M, {4000 * M, 4000 * M, 4000 * M, 4000 * M},
         {"", "", "stopTestGeneration", ""}},
        {"time-out of 0", {"-timeout", "0"}, "", 4000 * M, {4000 * M, 4000 * M}, {"stopTestGeneration", ""}},
        {"time-out of the smallest number", {"-timeout", "--2147483648"}, "", 4000 * M, {4000 * M, 4000 * M},
         {"stopTestGeneration", ""}},
        {"solved goals every tick", {"-solvedgoalsfile", "solved.txt"}, "", 4000 * M, {4000 * M, 4000 * M},
         {"writeGoalsResultFile", "writeGoalsResultFile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobFolder job;
        job.script(c.script);
        OpenDialog open(job, c.extra);
        CLumdrixDlg& dialog = *open.dialog;
        qmxwin::set_memory_available_for_test(c.memory_start);
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.watchdog().remainingTimeout = open.options.timeout;
        for (std::size_t tick = 0; tick < c.memory.size(); ++tick) {
            qmxwin::set_memory_available_for_test(c.memory[tick]);
            const std::size_t before = job.log().size();
            dialog.OnTimer(kWatchdogTimer);
            std::string asked;
            for (const std::string& line : after(job.log(), before))
                if (line == "stopTestGeneration" || line == "set_linterminate" || line == "writeGoalsResultFile")
                    asked += (asked.empty() ? "" : " ") + line;
            EXPECT_EQ(asked, c.per_tick[tick]) << "tick " << tick + 1;
        }
        qmxwin::set_memory_available_for_test(std::nullopt);
        if (std::string(c.name) == "low memory once") {
            EXPECT_EQ(read_file(job.path("stop.QMX.reason")), " *** Stopped because of low memory ***\n");
        }
        if (std::string(c.name).rfind("half", 0) == 0) {
            EXPECT_FALSE(std::filesystem::exists(job.path("stop.QMX.reason")));
        }
    }
}

TEST(LumdrixWatchdog, StopFileInformationFileAndLowMemoryWithoutStopFile) {
    JobFolder job;
    job.script("insolver 1 0\nalarms 8 9\nstates 100 200\ngoals 1 2\ndepth 5 6\n");
    OpenDialog open(job, {"-stopfile", "stop.QMX", "-infofile", "info.txt"});
    ASSERT_TRUE(open.dialog->OnInitDialog());
    write_file(job.path("stop.QMX"), "");
    for (int tick = 1; tick <= 2; ++tick) {
        const std::size_t before = job.log().size();
        open.dialog->OnTimer(kWatchdogTimer);
        const Lines calls = after(job.log(), before);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "stopTestGeneration"), 1) << "tick " << tick;
    }
    EXPECT_EQ(read_lines(job.path("info.txt")), (Lines{"200", "2", "6", "0", "9"}));
    EXPECT_EQ(open.dialog->stop_reason(), "stop file");

    // Without a stop file the low-memory reason goes to standard error.
    JobFolder job2;
    OpenDialog open2(job2, {"-timeout", "100"});
    qmxwin::set_memory_available_for_test(3000 * 1000000ull);
    ASSERT_TRUE(open2.dialog->OnInitDialog());
    qmxwin::set_memory_available_for_test(10 * 1000000ull);
    open2.dialog->OnTimer(kWatchdogTimer);
    qmxwin::set_memory_available_for_test(std::nullopt);
    EXPECT_EQ(open2.dialog->stop_reason(), "low memory");
    EXPECT_NE(open2.messages().find("Lumdrix: *** Stopped because of low memory ***\n"), std::string::npos);
}

// The loop on the clock seam: the watchdog ticks until the worker has ended.
TEST(LumdrixLoop, TimeOutStopsOnceAndTicksGoOnUntilTheSearchEnds) {
    JobFolder job;
    const auto result = run_sse(job, "search stop\n", {"-timeout", "5"});
    EXPECT_EQ(result.status, 0);
    const Lines log = job.log();
    const auto stop = std::find(log.begin(), log.end(), "stopTestGeneration");
    ASSERT_NE(stop, log.end());
    EXPECT_EQ(std::count(log.begin(), stop, "get_lininsolver"), 3);  // the third tick
    // The engine is told why, for its report, just before the stop; once.
    EXPECT_EQ(*(stop - 1), "setSearchStopReason(2)");
    EXPECT_EQ(std::count(log.begin(), log.end(), "setSearchStopReason(2)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "stopTestGeneration"), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "startTestGeneration.end"), log.end());
    EXPECT_NE(result.out.find("(time-out)"), std::string::npos);
    EXPECT_NE(result.err.find("Lumdrix: 6 s: 0 states, 0 goals solved, depth 0\n"), std::string::npos) << result.err;
}

TEST(LumdrixLoop, WithoutWatchdogOnlyTheCountersAreRead) {
    JobFolder job;
    const auto result = run_sse(job, "search 200\n", {});
    EXPECT_EQ(result.status, 0);
    const Lines log = job.log();
    const auto start = std::find(log.begin(), log.end(), "startTestGeneration");
    ASSERT_NE(start, log.end());
    for (auto it = start; it != log.end(); ++it)
        EXPECT_TRUE(is_counter(*it) || *it == "startTestGeneration" || *it == "startTestGeneration.end") << *it;
    EXPECT_GT(std::count(start, log.end(), "getNumReachedStates"), 1);  // progress ticks, then the summary
}

TEST(LumdrixLoop, SolvedGoalsFileAloneStartsTheWatchdog) {
    JobFolder job;
    EXPECT_EQ(run_sse(job, "search 200\n", {"-solvedgoalsfile", "solved.txt"}).status, 0);
    const Lines log = job.log();
    EXPECT_GT(std::count(log.begin(), log.end(), "writeGoalsResultFile"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "stopTestGeneration"), 0);
}

// The action follows the 20 ms start timer, not the 2000 ms watchdog period. The bound leaves room
// for a loaded two-core machine running the sanitizer build, and still tells the two timers apart.
TEST(LumdrixLoop, FirstActionCallSoonAfterTheStart) {
    // On a manual clock the run's waits are counted, not spent: an action that runs at once
    // sleeps only through the start delay before its first engine call, and not after it.
    JobFolder job;
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock scoped(&clock);
    EXPECT_EQ(run_in_process(job.env_args("env", FAKE_ENGINE_DIR)).status, 0);
    const Lines log = without_counters(job.log());
    EXPECT_NE(std::find(log.begin(), log.end(), "generateCode(" + job.str("a.cpp") + "," + job.str("p.ovs") + ")"),
              log.end());
    EXPECT_GE(clock.slept_ms(), kStartDelayMs);
    EXPECT_LE(clock.slept_ms(), kStartDelayMs);
}

// ---- The program from a shell ----

TEST(LumdrixProgram, OptionErrorsAndHelp) {
    JobFolder job;
    auto r = run_child({}, job.path(""));
    EXPECT_EQ(r.status, 1);
    const std::string missing_do =
        "option -do <env,macroenv,traceenv,prefixtraceenv,sse,rmduptraces,mintraces,createtraces> is missing";
    EXPECT_EQ(read_file(job.path("err.txt")), missing_do + "\n");
    const std::string err_txt = std::filesystem::canonical(job.path("")).string() + "/err.txt";
    EXPECT_EQ(r.err, "Lumdrix: " + missing_do + "\nLumdrix: these messages are in " + err_txt + "; try Lumdrix --help\n");

    // An unknown name is reported before the errors; a bad keyword shows its value there.
    r = run_child({"-colour", "blue", "-do", "run"}, job.path(""));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Lumdrix: unknown option 'colour' ignored\nLumdrix: -do can only be <env>", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(",<createtraces>: <run> given\n"), std::string::npos) << r.err;

    r = run_child({"-do", "sse"}, job.path(""));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_lines(job.path("err.txt")).size(), 13u);
    EXPECT_NE(r.err.find("Lumdrix: option -goalsfile is missing\n"), std::string::npos);

    // A parameters file that includes itself is an option error, reported after the whole parse.
    write_file(job.path("loop.txt"), "paramsfile\nloop.txt\nEND\n");
    r = run_child({"-paramsfile", "loop.txt"}, job.path(""));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_lines(job.path("err.txt")), Lines{"-paramsfile <loop.txt> is already being read"});

    // mintraces loads the engine from the install folder: without one it cannot run.
    r = run_child({"-do", "mintraces", "-resultfile", "result.txt"}, job.path(""));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_lines(job.path("err.txt")), Lines{"option -installdir is missing"});

    std::filesystem::remove(job.path("err.txt"));
    for (const char* help : {"--help", "-h"}) {
        r = run_child({"-do", "run", help}, job.path(""));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("Usage: Lumdrix", 0), 0u);
        EXPECT_NE(r.out.find("---config_xml"), std::string::npos);
        EXPECT_NE(r.out.find("Exit status:"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(job.path("err.txt")));
    }
}

TEST(LumdrixProgram, EngineThatCannotBeUsed) {
    JobFolder job;
    std::filesystem::create_directory(job.path("empty"));
    auto r = run_child(job.sse_args(job.str("empty/")), job.path(""));
    EXPECT_EQ(r.status, 2);
    const std::string prefix = "cannot load the engine " + job.str("empty/libSarnol.so") + ": ";
    EXPECT_EQ(read_file(job.path("err.txt")).rfind(prefix, 0), 0u);
    EXPECT_EQ(r.err.rfind("Lumdrix: " + prefix, 0), 0u);

    // A function that this run needs is missing: no engine call at all.
    r = run_child(job.sse_args(FAKE_ENGINE_NOSTART_DIR), job.path(""));
    EXPECT_EQ(r.status, 2);
    const std::string line =
        "engine function startTestGeneration not found in " FAKE_ENGINE_NOSTART_DIR "/libSarnol.so";
    EXPECT_EQ(read_file(job.path("err.txt")), line + "\n");
    EXPECT_EQ(r.err, "Lumdrix: " + line + "\n");
    EXPECT_FALSE(std::filesystem::exists(job.path("log.txt")));
    // The same engine serves a run that does not need it.
    r = run_child(job.env_args("env", FAKE_ENGINE_NOSTART_DIR), job.path(""));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Lumdrix: env done\n");
}

TEST(LumdrixProgram, FailedActionsEndWithStatus3) {
    JobFolder job;
    job.script("program none\n");
    auto r = run_child(job.env_args("env", FAKE_ENGINE_DIR), job.path(""));
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("Lumdrix: no program file " + job.str("p.ovs") + " after compilation\n"), std::string::npos);
    job.script("prepare 0\n");
    r = run_child(job.sse_args(FAKE_ENGINE_DIR), job.path(""));
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("Lumdrix: the preparation found errors: see " + job.str("work/anaerrors.txt") + "\n"),
              std::string::npos);
    EXPECT_EQ(r.err.find("first error"), std::string::npos) << r.err;  // no file, nothing more
    write_file(job.path("work/anaerrors.txt"), "unknown variable y\r\nsecond\n");
    r = run_child(job.sse_args(FAKE_ENGINE_DIR), job.path(""));
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("errors: see " + job.str("work/anaerrors.txt") + "\nLumdrix: first error: unknown variable y\n"),
              std::string::npos) << r.err;
}

// The add-in's way: one absolute parameters file; relative paths inside it are taken from the
// folder in which the driver was started.
TEST(LumdrixProgram, ParametersFileAndStopFile) {
    JobFolder job;
    job.script("search stop\n");
    write_file(job.path("invoke.txt"),
               "do\nsse\nfullfile\na.cpp\ninstalldir\n" FAKE_ENGINE_DIR "\nworkdir\nwork\nfwdir\nfw\nerrfile\ne.txt\n"
               "warnfile\nw.txt\novsfile\np.ovs\nitfinfile\nitf.txt\ngoalsfile\ngoals.txt\nresultfile\nresult.txt\n"
               "stopfile\nstop.QMX\ninfofile\ninfo.txt\nEND\n");
    const auto r = run_child({"-paramsfile", job.str("invoke.txt")}, job.path(""), "startTestGeneration",
                             [](int) { write_file("stop.QMX", ""); });  // the job folder is the current one
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Lumdrix: sse done (stop file)"), std::string::npos) << r.out;
    Lines log = job.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "setSearchStopReason(1)"), 1);
    EXPECT_EQ(read_lines(job.path("info.txt")).size(), 5u);
    EXPECT_TRUE(std::filesystem::exists(job.path("p.ovs")));
    EXPECT_NE(r.err.find("Lumdrix: 2 s: "), std::string::npos) << r.err;

    // A search that ended by itself before the stop file was seen (its results still being
    // written) ended, whatever stops the writing: the stop file comes after the search.
    job.script("search 0\ndump stop\n");
    std::filesystem::remove(job.path("log.txt"));
    const auto ended = run_child({"-paramsfile", job.str("invoke.txt")}, job.path(""), "startTestGeneration.searched",
                                 [](int) { write_file("stop.QMX", ""); });
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_NE(ended.out.find("Lumdrix: sse done (ended)"), std::string::npos) << ended.out;
    log = job.log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.rfind("setSearchStopReason", 0) == 0; }),
              0);
}

// An exploration starts clean of an earlier run's files (a stale stop file would end it at once),
// and refuses to run when its result file cannot be written.
TEST(LumdrixProgram, LeftoversRemovedAndResultFolderChecked) {
    JobFolder job;
    const char* leftovers[] = {"stop.QMX", "stop.QMX.reason", "info.txt", "solved.txt", "result.txt"};
    for (const char* name : leftovers) write_file(job.path(name), "old\n");
    write_file(job.path("other.txt"), "kept\n");
    const std::vector<std::string> watched = {"-stopfile", job.str("stop.QMX"), "-infofile", job.str("info.txt"),
                                              "-solvedgoalsfile", job.str("solved.txt")};
    auto r = run_sse(job, "search 0\n", watched);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(ended)"), std::string::npos) << r.out;
    for (const char* name : leftovers)  // gone, or written anew by this run (the information file)
        EXPECT_NE(read_file(job.path(name)), "old\n") << name;
    EXPECT_TRUE(std::filesystem::exists(job.path("other.txt")));

    struct Case {
        std::string resultFile;
        std::string shown;
    };
    const Case cases[] = {{job.str("no/such/folder/result.txt"), job.str("no/such/folder/result.txt")},
                          {"nofolder/result.txt", "nofolder/result.txt"}};
    for (const Case& c : cases) {
        std::filesystem::remove(job.path("log.txt"));
        r = run_sse(job, "search 0\n", {"-resultfile", c.resultFile});
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("Lumdrix: cannot write the result file " + c.shown), std::string::npos) << r.err;
        const Lines log = job.log();
        EXPECT_EQ(std::find(log.begin(), log.end(), "generateCode(" + job.str("a.cpp") + "," + job.str("p.ovs") + ")"),
                  log.end());
        EXPECT_EQ(r.out.find("sse done"), std::string::npos) << r.out;
    }
    // A relative result file in the current folder is fine.
    r = run_sse(job, "search 0\n", {"-resultfile", "result.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(LumdrixProgram, CtrlCStopsTheSearchOnceThenEndsTheProcess) {
    JobFolder job;
    job.script("search stop\n");
    auto r = run_child(job.sse_args(FAKE_ENGINE_DIR), job.path(""), "startTestGeneration",
                       [](int pid) { kill(pid, SIGINT); });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Lumdrix: sse done (interrupted)"), std::string::npos) << r.out;
    const Lines log = job.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "startTestGeneration.end"), log.end());

    // A search that does not stop: the second Ctrl-C ends the process at once.
    std::filesystem::remove(job.path("log.txt"));
    job.script("search ignore\n");
    r = run_child(job.sse_args(FAKE_ENGINE_DIR), job.path(""), "startTestGeneration", [](int pid) {
        kill(pid, SIGINT);
        for (int i = 0; i < 200; ++i) {  // until the driver has asked for the stop
            bool asked = false;
            for (const std::string& line : read_lines(std::getenv("FAKE_SARNOL_LOG"))) asked |= line == "stopTestGeneration";
            if (asked) break;
            usleep(10000);
        }
        kill(pid, SIGINT);
    });
    EXPECT_EQ(r.status, 130);

    // Once the search has ended, a second Ctrl-C lets the results be written completely first.
    std::filesystem::remove(job.path("log.txt"));
    job.script("search 0\ndump 3000\n");
    r = run_child(job.sse_args(FAKE_ENGINE_DIR), job.path(""), "startTestGeneration.searched", [](int pid) {
        kill(pid, SIGINT);
        for (int i = 0; i < 200; ++i) {
            bool asked = false;
            for (const std::string& line : read_lines(std::getenv("FAKE_SARNOL_LOG"))) asked |= line == "stopTestGeneration";
            if (asked) break;
            usleep(10000);
        }
        kill(pid, SIGINT);
    });
    EXPECT_EQ(r.status, 130);
    const Lines written = job.log();
    EXPECT_NE(std::find(written.begin(), written.end(), "startTestGeneration.end"), written.end());
}

// ---- Against the real engine ----

TEST(LumdrixRealEngine, BindsEveryFunctionItMayCall) {
    SarnolEngine engine;
    std::string error;
    ASSERT_TRUE(engine.load(SarnolEngine::path_in(SARNOL_DIR), error)) << error;
    std::set<std::string> names;
    for (const char* action : {"sse", "env", "traceenv", "prefixtraceenv", "prefixtracesenv", "macroenv", "mintraces",
                               "rmduptraces", "createtraces"}) {
        DriverOptions o;
        o.action = action;
        o.installDir = o.compilerDir = o.workDir = o.fwDir = o.errFile = o.warnFile = o.ovsFile = o.itfInFile =
            o.itfOutFile = o.resultFile = o.traceFile = o.goalsFile = o.configXml = o.autFile = o.msvcVersion =
                o.solvedGoalsFile = o.dupCheckType = o.hType = o.hGoalFile = "x";
        o.incDirs = o.compDefs = o.userDlls = o.compSwitches = {"x"};
        o.dumpErrors = o.multiCoverage = o.gdumpOnly = o.fastGoalCheck = o.reuseSymVars = o.sourceLineInfo =
            o.itfSubtype = o.shortCircuit = o.symDis = o.traceTypeInfo = o.randSolve = o.checkCode = o.coverage =
                o.genAbs = o.mcAbs = true;
        for (const std::string& name : engine_needed_functions(o)) names.insert(name);
    }
    EXPECT_EQ(engine.bind(std::vector<std::string>(names.begin(), names.end())), "");
    EXPECT_GE(names.size(), 60u);
}

TEST(LumdrixRealEngine, EnvironmentRunWithoutProgramEndsWithStatus3) {
    JobFolder job;
    const auto r = run_child(job.env_args("env", SARNOL_DIR), job.path(""));
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("Lumdrix: no program file " + job.str("p.ovs") + " after compilation\n"), std::string::npos)
        << r.err;
}

}  // namespace

namespace {

// The compiler stand-in copies the program prepared beside the source; the environment writers'
// fixture program and interface serve as the job.
TEST(LumdrixRealEngine, EnvironmentRunWritesEnvAndInterfaceBesideTheProgram) {
    JobFolder job;
    std::filesystem::copy_file(QMX_ENVGEN_DATA "/envgen.ovs", job.path("a.cpp.ovs"));
    std::filesystem::copy_file(QMX_ENVGEN_DATA "/envgen_interface.QMX", job.path("itf.txt"),
                               std::filesystem::copy_options::overwrite_existing);
    const auto r = run_child(job.env_args("env", SARNOL_DIR), job.path(""));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Lumdrix: env done\n");
    EXPECT_GT(std::filesystem::file_size(job.str("p.ovs") + "Interface.cpp"), 0u);
    EXPECT_GT(std::filesystem::file_size(job.str("p.ovs") + "Env.cpp"), 0u);
}

}  // namespace

namespace {

// Two traces of which the first is the beginning of the second: prefix removal lets the second
// serve both goals, duplicate removal keeps both.
TEST(LumdrixRealEngine, TraceMinimisationWritesTheMinimisedResultFile) {
    JobFolder job;
    write_file(job.path("T_0.txt"), "MC|Env[1]|A[1]|a()\nEND\n");
    write_file(job.path("T_1.txt"), "MC|Env[1]|A[1]|a()\nMR|A[1]|a()\nEND\n");
    write_file(job.path("result.txt"), "cond = 0\nG_0.txt\nT_0.txt\ncond = 1\nG_1.txt\nT_1.txt\n"
                                       "cond = 2\nNOT SOLVED\nNOT SOLVED\nEND\n");
    const struct {
        const char* action;
        const char* min;
    } cases[] = {
        {"mintraces", "cond = 0\nG_1.txt\nT_1.txt\ncond = 1\nG_1.txt\nT_1.txt\ncond = 2\nNOT SOLVED\nNOT SOLVED\nEND\n"},
        {"rmduptraces", "cond = 0\nG_0.txt\nT_0.txt\ncond = 1\nG_1.txt\nT_1.txt\ncond = 2\nNOT SOLVED\nNOT SOLVED\nEND\n"},
    };
    for (const auto& c : cases) {
        const auto r = run_child({"-do", c.action, "-resultfile", "result.txt", "-installdir", SARNOL_DIR}, job.path(""));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string("Lumdrix: ") + c.action + " done\n");
        EXPECT_EQ(read_file(job.path("result.txt.min")), c.min) << c.action;
    }
}

}  // namespace

namespace {

// The trace files named by the result file and the error-goal list, with their texts.
std::map<std::string, std::string> named_traces(const JobFolder& job) {
    std::map<std::string, std::string> traces;
    const Lines result = read_lines(job.path("result.txt"));
    for (std::size_t k = 0; k + 2 < result.size(); k += 3) {
        if (result[k + 2] != "NOT SOLVED") traces[result[k + 2]] = read_file(result[k + 2]);
    }
    const Lines errors = read_lines(job.path("result.txt!.err"));
    for (std::size_t k = 0; k + 4 < errors.size(); k += 5) traces[errors[k + 4]] = read_file(errors[k + 4]);
    return traces;
}

// An exploration, then createtraces on its results: the program compiled again, the goals
// replayed, the same trace files written anew.
TEST(LumdrixRealEngine, CreateTracesRewritesTheTracesOfAnExploration) {
    JobFolder job;
    // The install folder's library programs bring the set-up, which calls the program's main.
    std::string program = read_file(QMX_API_DATA "/counter_fault.ovs");
    program.replace(program.find("SETUPOOVM#"), std::string("SETUPOOVM#\";;SETUPOOVM\".\"void\"#").size(), "main");
    program.erase(program.find("OOVMSTARTED\n"), std::string("OOVMSTARTED\n").size());
    write_file(job.path("a.cpp.ovs"), program);
    std::filesystem::copy_file(QMX_API_DATA "/counter_provided.QMX", job.path("itf.txt"),
                               std::filesystem::copy_options::overwrite_existing);
    write_file(job.path("goals.txt"), "count = 1\ncount = 3\nEND\n");
    Lines sse = job.sse_args(SARNOL_DIR);
    sse.insert(sse.end(), {"-depthlimit", "6"});
    auto r = run_child(sse, job.path(""));
    ASSERT_EQ(r.status, 0) << r.err << read_file(job.path("work/anaerrors.txt"));
    const std::map<std::string, std::string> searched = named_traces(job);
    ASSERT_EQ(searched.size(), 2u) << read_file(job.path("result.txt"));  // count = 1 and the error
    for (const auto& [name, text] : searched) {
        EXPECT_NE(text.find("MC|Counter[1]|Counter[1]|Counter::add("), std::string::npos) << name << ": " << text;
        std::filesystem::remove(name);
    }

    r = run_child({"-do", "createtraces", "-fullfile", job.str("a.cpp"), "-installdir", SARNOL_DIR, "-workdir",
                   job.str("work"), "-ovsfile", job.str("p.ovs"), "-itfinfile", job.str("itf.txt"), "-resultfile",
                   job.str("result.txt")},
                  job.path(""));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Lumdrix: createtraces done\n");
    EXPECT_EQ(named_traces(job), searched);
    const Lines report = read_lines(job.path("result.txt.ist"));
    ASSERT_EQ(report.size(), 10u);
    EXPECT_EQ(report[0], "Num of instrumentation runs   : 2");
}

}  // namespace
