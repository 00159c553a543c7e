// The driver's options: tokens, values and their checks, parameters files, the checks of each
// action, err.txt and the number reader.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "lumdrix_options.h"
#include "lumdrix_test_support.h"

using lumdrix_test::JobFolder;
using lumdrix_test::read_lines;
using lumdrix_test::write_file;

namespace {

// Feeds tokens to MyCmdLine and checks what lands in the DriverOptions it was built on and what it
// collects in its error and warning lists. Tokens arrive one at a time through ParseParam, or as
// the lines of a parameters file through read_params_file. The checks for missing options are
// calls of their own, made after the parse, and they add to the same error list. Each table case
// gets a new options object and a new parser, so a name still waiting for its value cannot leak
// into the next case. Cases with relative file names need a JobFolder made first.
struct Parsed {
    DriverOptions options;
    std::vector<std::string> errors;
};

// Tokens are given as they look once one leading dash is gone: "do" stands for -do, and
// "--config_xml" for ---config_xml.
Parsed parse(const std::vector<std::string>& tokens) {
    Parsed p;
    // The parser writes into p.options while it reads, so the result can be read from p once the
    // tokens are through; the errors stay in the parser and have to be copied out.
    MyCmdLine cmdline(p.options);
    for (const std::string& t : tokens) cmdline.ParseParam(t);
    p.errors = cmdline.errors();
    return p;
}

TEST(LumdrixOptions, TokensAndValues) {
    // The value checks look for real files and folders, and names such as a.cpp, fw and itf.txt
    // are relative to the job folder, so it has to exist before the first parse.
    JobFolder job;
    struct Case {
        std::vector<std::string> tokens;
        std::function<void(const DriverOptions&)> check;
    };
    // Depth limits below 1 are passed over without an error, and what was set before stays: 7
    // followed by 0 leaves 7, not the default. The beam size and the hwfactor take 0 and negative
    // numbers as given.
    const Case cases[] = {
        {{"depthlimit", "0"}, [](const DriverOptions& o) { EXPECT_EQ(o.depthLimit, 10000000); }},
        {{"depthlimit", "-5"}, [](const DriverOptions& o) { EXPECT_EQ(o.depthLimit, 10000000); }},
        {{"depthlimit", "7", "depthlimit", "0"}, [](const DriverOptions& o) { EXPECT_EQ(o.depthLimit, 7); }},
        {{"mcdepthlimit", "-1"}, [](const DriverOptions& o) { EXPECT_EQ(o.mcDepthLimit, 100000000); }},
        {{"beamsize", "0"}, [](const DriverOptions& o) { EXPECT_EQ(o.beamSize, 0); }},
        {{"hwfactor", "-3"}, [](const DriverOptions& o) { EXPECT_EQ(o.hwFactor, -3); }},
        {{}, [](const DriverOptions& o) {
             // With no tokens at all, these are the defaults that the other cases measure against.
             EXPECT_FALSE(o.timeoutGiven);
             EXPECT_EQ(o.beamSize, 10000);
             EXPECT_EQ(o.hwFactor, 10);
             EXPECT_EQ(o.traceMode, 0);
             EXPECT_EQ(o.sseType, 0);
         }},
        {{"timeout", "0"}, [](const DriverOptions& o) {
             // A time-out of 0 is a real setting, so the number alone cannot tell it from a
             // missing option; timeoutGiven does.
             EXPECT_TRUE(o.timeoutGiven);
             EXPECT_EQ(o.timeout, 0);
         }},
        {{"incdir", "work", "incdir", "fw"},
         [](const DriverOptions& o) { EXPECT_EQ(o.incDirs, (std::vector<std::string>{"work", "fw"})); }},
        {{"errfile", "x", "errfile", "y"}, [](const DriverOptions& o) { EXPECT_EQ(o.errFile, "y"); }},
        {{"fullfile", "coverage", "a.cpp"}, [](const DriverOptions& o) {
             // A switch without a value does not use up the waiting name: fullfile waits, coverage
             // is set, and a.cpp still goes to fullfile.
             EXPECT_TRUE(o.coverage);
             EXPECT_EQ(o.fullFile, "a.cpp");
         }},
        {{"fullfile", "do", "sse"}, [](const DriverOptions& o) {
             // The name of an option that takes a value replaces the waiting one. Here "do" is not
             // taken as a file name; fullfile is given up without an error and sse goes to do.
             EXPECT_EQ(o.fullFile, "");
             EXPECT_EQ(o.action, "sse");
         }},
        {{"DO", "sse", "-do", "env"}, [](const DriverOptions& o) { EXPECT_EQ(o.action, ""); }},
        {{"installdir", "fw"}, [](const DriverOptions& o) {
             // One token fills both folders; the compiler folder follows the install folder.
             EXPECT_EQ(o.installDir, "fw");
             EXPECT_EQ(o.compilerDir, "fw");
         }},
        {{"ssetype", "dfs", "dupchecktype", "nodups", "htype", "abstract"}, [](const DriverOptions& o) {
             // The search type is stored as a number (dfs is 4), whereas the duplicate check and
             // the heuristic type keep their keyword as text.
             EXPECT_EQ(o.sseType, 4);
             EXPECT_EQ(o.dupCheckType, "nodups");
             EXPECT_EQ(o.hType, "abstract");
         }},
        {{"--msvcvers", "1900", "--config_xml", "itf.txt", "compswitch", "-x", "compdef", "A=1"},
         [](const DriverOptions& o) {
             // These two names carry two dashes of their own. The value "-x" after compswitch
             // shows that a leading dash does not stop a token from being a value.
             EXPECT_EQ(o.msvcVersion, "1900");
             EXPECT_EQ(o.configXml, "itf.txt");
             EXPECT_EQ(o.compSwitches, std::vector<std::string>{"-x"});
             EXPECT_EQ(o.compDefs, std::vector<std::string>{"A=1"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tokens));
        Parsed p = parse(c.tokens);
        // Unknown names such as "DO" and "-do" must not show up here: they are warnings, not
        // errors. That case also shows that names are matched with their case and without a dash.
        EXPECT_TRUE(p.errors.empty()) << testing::PrintToString(p.errors);
        c.check(p.options);
    }
}

TEST(LumdrixOptions, ValueChecksReportTheValueAsGiven) {
    JobFolder job;
    struct Case {
        std::vector<std::string> tokens;
        std::vector<std::string> errors;
    };
    // Where two values fail, two messages are expected in the order of the tokens, so the first
    // failure does not end the parse. BFS is refused because keywords are compared with their
    // case.
    const Case cases[] = {
        {{"do", "run"},
         {"-do can only be <env>,<macroenv>,<sse>,<traceenv>,<prefixtraceenv>,<prefixtracesenv>,<rmduptraces>,"
          "<mintraces>,<createtraces>"}},
        {{"fullfile", "nope.cpp", "installdir", "nope"}, {"-fullfile <nope.cpp> not found", "-installdir <nope> not found"}},
        {{"fullfile", "work"}, {"-fullfile <work> not found"}},  // a folder is no readable file
        {{"workdir", "a.cpp"}, {"-workdir <a.cpp> not found"}},
        {{"--config_xml", "x.xml"}, {"--config_xml <x.xml> not found"}},
        {{"userdll", "lib.so", "incdir", "nodir"}, {"-userdll <lib.so> not found", "-incdir <nodir> not found"}},
        {{"ssetype", "BFS"}, {"-ssetype can currently only be <bfs>,<dfs>,<random>,<randombeam>,<heuristic>"}},
        {{"dupchecktype", "x"},
         {"-dupchecktype can only be <onlyconcrete>,<hashpcond>,<checkpcond>,<checkpcondbool>,<nodups>"}},
        {{"htype", "x"}, {"-htype can only be <formula1>,<formula2>,<abstract>"}},
        {{"paramsfile", "/no/such/invoke.txt"}, {"-paramsfile </no/such/invoke.txt> not found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tokens));
        // Comparing the whole list also catches an extra message or a changed order.
        EXPECT_EQ(parse(c.tokens).errors, c.errors);
    }
    // A failed check leaves the option unset.
    EXPECT_EQ(parse({"fullfile", "a.cpp", "fullfile", "nope.cpp"}).options.fullFile, "a.cpp");
}

TEST(LumdrixOptions, ChecksPerAction) {
    JobFolder job;
    struct Case {
        std::vector<std::string> tokens;
        // What check_options returns, kept apart from the messages so that a result that disagrees
        // with the list is noticed.
        bool ok;
        std::vector<std::string> errors;
    };
    // Ten missing options, then three lines of help: 13 entries, the same number that the program
    // test expects as lines in err.txt for a bare "-do sse".
    const std::vector<std::string> sse_missing = {
        "option -fullfile is missing", "option -installdir is missing", "option -workdir is missing",
        "option -fwdir is missing", "option -errfile is missing", "option -warnfile is missing",
        "option -ovsfile is missing", "option -itfinfile is missing", "option -goalsfile is missing",
        "option -resultfile is missing", "state space exploration needs at least following options:",
        "-fullfile, -installdir, -workdir, -fwdir, -errfile, -itfinfile, -warnfile, -ovsfile, -resultfile, -goalsfile",
        "additonal options are: -itfoutfile (Output interface), -stopfile (stopping if found), -infofile (runtime "
        "info)"};
    // What is required depends on the action: mintraces passes with a result file alone, while sse
    // asks for ten options. For rmduptraces the result file must also exist, because it is read
    // and not written. The createtraces case names neither installdir nor fullfile as missing;
    // that is left to check_load_options.
    const Case cases[] = {
        {{"do", "sse"}, false, sse_missing},
        {{"fullfile", "a.cpp"}, false,
         {"option -do <env,macroenv,traceenv,prefixtraceenv,sse,rmduptraces,mintraces,createtraces> is missing"}},
        {{"do", "mintraces", "resultfile", "result.txt"}, true, {}},
        {{"do", "rmduptraces", "resultfile", "none.txt"}, false, {"-resultfile <none.txt> not found"}},
        {{"do", "createtraces", "resultfile", "result.txt"}, false,
         {"option -ovsfile is missing", "option -itfinfile is missing"}},
        {{"do", "prefixtracesenv", "fullfile", "a.cpp", "installdir", "fw", "workdir", "work", "fwdir", "fw",
          "errfile", "e", "warnfile", "w", "ovsfile", "p"},
         false,
         {"option -tracefile is missing", "prefixtraceenv generation needs following options:",
          "-fullfile, -installdir, -workdir, -fwdir, -errfile, -itfinfile, -warnfile, -ovsfile, -tracefile"}},
        {{"do", "traceenv", "fullfile", "a.cpp", "installdir", "fw", "workdir", "work", "fwdir", "fw", "errfile", "e",
          "warnfile", "w", "ovsfile", "p", "tracefile", "trace.txt"},
         true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tokens));
        DriverOptions options;
        MyCmdLine cmdline(options);
        for (const std::string& t : c.tokens) cmdline.ParseParam(t);
        // This call has to come before errors() is read, since it is what adds the messages about
        // missing options.
        EXPECT_EQ(cmdline.check_options(), c.ok);
        EXPECT_EQ(cmdline.errors(), c.errors);
    }
    // Loading needs installdir, and createtraces compiles fullfile.
    DriverOptions options;
    MyCmdLine cmdline(options);
    for (const char* t : {"do", "createtraces", "resultfile", "result.txt", "ovsfile", "p", "itfinfile", "itf.txt"})
        cmdline.ParseParam(t);
    // This set is complete for check_options, which adds nothing, so the two messages below come
    // from check_load_options alone.
    EXPECT_TRUE(cmdline.check_options());
    EXPECT_FALSE(cmdline.check_load_options());
    EXPECT_EQ(cmdline.errors(), (std::vector<std::string>{"option -installdir is missing", "option -fullfile is missing"}));
}

TEST(LumdrixOptions, ParametersFiles) {
    JobFolder job;
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const Parsed&)> check;
    };
    // Long enough to show that a line is not cut or split at a small fixed buffer size. The lambda
    // of its case holds it by reference, so it must outlive the table.
    const std::string long_value(6000, 'x');
    const Case cases[] = {
        {"lf", "do\nsse\n-do\nenv\nfullfile\na.cpp\nEND\nerrfile\nafter-end\n", [](const Parsed& p) {
             // Inside a file, "-do" is an unknown name, so it is dropped together with env and sse
             // stays. Reading ends at END, so the errfile line after it has no effect.
             EXPECT_EQ(p.options.action, "sse");
             EXPECT_EQ(p.options.fullFile, "a.cpp");
             EXPECT_EQ(p.options.errFile, "");
         }},
        {"crlf", "do\r\nsse\r\nfullfile\r\na.cpp\r\nEND\r\n", [](const Parsed& p) {
             EXPECT_EQ(p.options.action, "sse");
             EXPECT_EQ(p.options.fullFile, "a.cpp");
         }},
        // Without END the file ends at its end; a last line without a line end keeps every character.
        {"no-end", "do\nenv\nerrfile\nabc", [](const Parsed& p) {
             EXPECT_EQ(p.options.action, "env");
             EXPECT_EQ(p.options.errFile, "abc");
         }},
        {"long-line", "errfile\n" + long_value + "\nEND\n",
         [&](const Parsed& p) { EXPECT_EQ(p.options.errFile, long_value); }},
        // A NUL byte inside a line neither ends the line nor joins it to the next one.
        {"nul-in-line", std::string("errfile\nx\0y\nwarnfile\nw\nEND\n", 27), [](const Parsed& p) {
             // The explicit lengths are needed because a string made from a plain literal would
             // stop at the NUL. The file's text is 27 bytes: 8 for errfile, 4 for the line with
             // the NUL, 9 and 2 for warnfile and its value, 4 for END, line ends included.
             EXPECT_EQ(p.options.errFile, std::string("x\0y", 3));
             EXPECT_EQ(p.options.warnFile, "w");
         }},
        {"lines-as-they-stand", "errfile\n  spaced # kept \nEND\n",
         [](const Parsed& p) { EXPECT_EQ(p.options.errFile, "  spaced # kept "); }},
        {"nested", "do\nenv\nparamsfile\ninner.txt\nwarnfile\nouter\nEND\n", [](const Parsed& p) {
             // The END of inner.txt ends that file only; the outer file goes on with its warnfile
             // line.
             EXPECT_EQ(p.options.action, "env");
             EXPECT_EQ(p.options.errFile, "inner");
             EXPECT_EQ(p.options.warnFile, "outer");
         }},
        // Its first line is taken as the name of yet another parameters file.
        {"inner-first-line-is-a-value", "paramsfile\nfirst.txt\nEND\n", [](const Parsed& p) {
             // The name paramsfile is still waiting while the included file is read, so the line
             // "missing.txt" becomes its value. An included file that starts with an option name,
             // like inner.txt, replaces the waiting name and avoids this.
             EXPECT_EQ(p.errors, std::vector<std::string>{"-paramsfile <missing.txt> not found"});
         }},
        {"includes-itself", "errfile\ne1\nparamsfile\nself.txt\nwarnfile\nw1\nEND\n", [](const Parsed& p) {
             // The second inclusion is refused but the first reading goes on, so the warnfile line
             // after it still counts.
             EXPECT_EQ(p.errors, std::vector<std::string>{"-paramsfile <self.txt> is already being read"});
             EXPECT_EQ(p.options.errFile, "e1");
             EXPECT_EQ(p.options.warnFile, "w1");
         }},
        {"cycle-of-two", "paramsfile\ncycle-b.txt\nEND\n", [](const Parsed& p) {
             // The check covers the whole chain of open files: self.txt opens cycle-b.txt, which
             // names self.txt again.
             EXPECT_EQ(p.errors, std::vector<std::string>{"-paramsfile <self.txt> is already being read"});
         }},
    };
    write_file(job.path("inner.txt"), "errfile\ninner\nEND\n");
    write_file(job.path("first.txt"), "missing.txt\nEND\n");
    write_file(job.path("cycle-b.txt"), "paramsfile\nself.txt\nEND\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // The two cycle cases only close their loop if the file read first has the name that they
        // include.
        const std::string file = name == "includes-itself" || name == "cycle-of-two" ? "self.txt" : "case.txt";
        write_file(job.path(file), c.text);
        Parsed p;
        MyCmdLine cmdline(p.options);
        // True means that the file could be read. It stays true when lines in it caused errors, so
        // callers must look at errors() as well.
        EXPECT_TRUE(cmdline.read_params_file(file));
        p.errors = cmdline.errors();
        c.check(p);
    }
    DriverOptions options;
    MyCmdLine cmdline(options);
    EXPECT_FALSE(cmdline.read_params_file("absent.txt"));
    EXPECT_FALSE(cmdline.read_params_file(job.str("")));  // a folder
    EXPECT_TRUE(cmdline.errors().empty());  // the caller reports it
}

// A name the driver does not know is dropped with the value after it, and said so with its
// parameters file's line; a known name right after it is not lost.
TEST(LumdrixOptions, UnknownNamesAreDroppedWithTheirValueAndReported) {
    struct Case {
        std::vector<std::string> tokens;
        std::vector<std::string> warnings;
        std::int32_t timeout;
    };
    // In the first case 60 goes with the unknown name. In the second, timeout is a known name and
    // so is not swallowed as the value of verbose. An empty token with no name waiting is passed
    // over without a warning.
    const Case cases[] = {
        {{"time-out", "60", "depthlimit", "5"}, {"unknown option 'time-out' ignored"}, 0},
        {{"verbose", "timeout", "60"}, {"unknown option 'verbose' ignored"}, 60},
        {{"a", "1", "b", "2"}, {"unknown option 'a' ignored", "unknown option 'b' ignored"}, 0},
        {{"timeout", "7", "", "timeout", "8"}, {}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tokens));
        DriverOptions options;
        MyCmdLine cmdline(options);
        for (const std::string& t : c.tokens) cmdline.ParseParam(t);
        EXPECT_EQ(cmdline.warnings(), c.warnings);
        // Unknown names do not count as errors, so they alone do not keep a run from starting.
        EXPECT_TRUE(cmdline.errors().empty());
        EXPECT_EQ(options.timeout, c.timeout);
    }
    JobFolder job;
    // The unknown name verbose is followed by END, which still ends the file. Its missing value is
    // not taken from the outer file either: time-out, the next line there, gets a warning of its
    // own.
    write_file(job.path("inner.txt"), "errfile\ne.txt\ncolour\nblue\nverbose\nEND\n");
    write_file(job.path("invoke.txt"), "do\nsse\nparamsfile\n" + job.str("inner.txt") + "\ntime-out\n60\ndepthlimit\n4\nEND\n");
    DriverOptions options;
    MyCmdLine cmdline(options);
    ASSERT_TRUE(cmdline.read_params_file(job.str("invoke.txt")));
    EXPECT_EQ(cmdline.warnings(),
              (std::vector<std::string>{"unknown option 'colour' on line 3 of " + job.str("inner.txt") + " ignored",
                                        "unknown option 'verbose' on line 5 of " + job.str("inner.txt") + " ignored",
                                        "unknown option 'time-out' on line 5 of " + job.str("invoke.txt") + " ignored"}));
    EXPECT_EQ(options.depthLimit, 4);
    EXPECT_FALSE(options.timeoutGiven);
}

// A keyword that is not one of the option's: err.txt keeps the message alone, the terminal adds
// the value and the parameters file's line.
TEST(LumdrixOptions, BadKeywordShowsItsValueAndLine) {
    JobFolder job;
    write_file(job.path("invoke.txt"), "do\nsse\nssetype\nbsf\nEND\n");
    DriverOptions options;
    MyCmdLine cmdline(options);
    ASSERT_TRUE(cmdline.read_params_file(job.str("invoke.txt")));
    const std::string message = "-ssetype can currently only be <bfs>,<dfs>,<random>,<randombeam>,<heuristic>";
    ASSERT_EQ(cmdline.errors(), std::vector<std::string>{message});
    EXPECT_EQ(cmdline.shown_error(0), message + ": <bsf> given (line 4 of " + job.str("invoke.txt") + ")");
    // A message added directly has no value or line to show, so both forms are the same text.
    cmdline.add_error("plain");
    EXPECT_EQ(cmdline.shown_error(1), "plain");
    cmdline.write_error_file(job.str("err.txt"));
    EXPECT_EQ(lumdrix_test::read_file(job.path("err.txt")), message + "\nplain\n");
}

TEST(LumdrixOptions, ErrorFileHoldsTheListInOrder) {
    JobFolder job;
    DriverOptions options;
    MyCmdLine cmdline(options);
    cmdline.add_error("first");
    cmdline.add_error("second");
    // The old file has more lines than the new list, so anything left over from it would show in
    // the comparison.
    write_file(job.path("err.txt"), "old content\nold\nold\n");
    cmdline.write_error_file("err.txt");
    EXPECT_EQ(lumdrix_test::read_file(job.path("err.txt")), "first\nsecond\n");
    cmdline.write_error_file(job.str("no/such/folder/err.txt"));  // does not open: nothing happens
}

// A number option's value that is no whole number is refused with the option, the value and,
// from a parameters file, the file's line; the option keeps its default.
TEST(LumdrixOptions, ValuesThatAreNoNumbersAreRefused) {
    struct Case {
        std::vector<std::string> tokens;
        std::string error;  // empty: accepted
    };
    // Blanks around a number and a plus sign are accepted, a blank inside it is not. A number too
    // large is no error, and -5 passes as a number although the depth limit then ignores it. An
    // empty token counts as a value when a name is waiting for one.
    const Case cases[] = {
        {{"timeout", "abc"}, "-timeout <abc> is not a number"},
        {{"depthlimit", "x"}, "-depthlimit <x> is not a number"},
        {{"mcdepthlimit", ""}, "-mcdepthlimit <> is not a number"},
        {{"beamsize", "12abc"}, "-beamsize <12abc> is not a number"},
        {{"hwfactor", "1.5"}, "-hwfactor <1.5> is not a number"},
        {{"tracemode", "- 3"}, "-tracemode <- 3> is not a number"},
        {{"timeout", "12 34"}, "-timeout <12 34> is not a number"},
        {{"timeout", " +12 "}, ""},
        {{"depthlimit", "-5"}, ""},
        {{"timeout", "99999999999999999999"}, ""},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.tokens);
        if (c.error.empty()) {
            EXPECT_TRUE(p.errors.empty()) << c.tokens[1];
        } else {
            EXPECT_EQ(p.errors, std::vector<std::string>{c.error});
            // A refused time-out must not count as given, or the run would be held to a limit that
            // nobody set.
            EXPECT_FALSE(p.options.timeoutGiven) << c.tokens[1];
        }
    }
    const Parsed bad = parse({"timeout", "abc", "depthlimit", "x"});
    EXPECT_EQ(bad.options.timeout, DriverOptions{}.timeout);
    EXPECT_EQ(bad.options.depthLimit, 10000000);

    // From parameters files: the line of the value, also in an included file and after it.
    JobFolder job;
    write_file(job.path("inner.txt"), "depthlimit\nx\nEND\n");
    write_file(job.path("invoke.txt"), "do\nsse\nparamsfile\n" + job.str("inner.txt") +
                                           "\ntimeout\nabc\nEND\n");
    DriverOptions options;
    MyCmdLine cmdline(options);
    ASSERT_TRUE(cmdline.read_params_file(job.str("invoke.txt")));
    EXPECT_EQ(cmdline.errors(),
              (std::vector<std::string>{"-depthlimit <x> is not a number (line 2 of " + job.str("inner.txt") + ")",
                                        "-timeout <abc> is not a number (line 6 of " + job.str("invoke.txt") + ")"}));
    EXPECT_EQ(options.action, "sse");
    EXPECT_FALSE(options.timeoutGiven);
}

TEST(LumdrixOptions, NumberReader) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // The reader alone is lenient: it skips leading blanks, stops at the first character that is
    // no digit, gives 0 when there is none, and holds numbers out of range at the 32-bit limits.
    // "12 34" gives 12 here yet is refused as an option's value, so that refusal cannot rest on
    // this result.
    const Case cases[] = {{"42", 42},         {"  +12", 12},       {"\t-7x", -7},      {"abc", 0},      {"", 0},
                          {"- 3", 0},         {"12 34", 12},       {"2147483647", INT32_MAX},
                          {"99999999999999999999", INT32_MAX},     {"-2147483648", INT32_MIN},
                          {"-99999999999999999999", INT32_MIN}};
    for (const Case& c : cases) EXPECT_EQ(lumdrix_parse_number(c.text), c.value) << c.text;
}

}  // namespace
