// qmxhost, run as a program against the test plug-in module and the add-in.
#include "host_model.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

extern char** environ;

namespace {

const std::string kDemo = std::string(QMX_TEST_DATA) + "/demo.hostmodel.xml";
// The model file that once made the program crash (the fuzz target's reproducer).
const std::string kBaseNamesItself =
    std::string(QMX_SOURCE_DIR) + "/fuzz/reproducers/host_model/base-names-itself.hostmodel.xml";

struct HostRun {
    int exit = -1;
    std::string out;
    std::string err;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

struct TempFolder {
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("qmxhost_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// Runs qmxhost with the arguments; `input` (when given) is its standard input.
HostRun qmxhost(std::vector<std::string> args, const std::string& input = "") {
    std::string base = std::filesystem::temp_directory_path() /
                       ("qmxhost_test_" + std::to_string(::getpid()));
    std::string outPath = base + ".out", errPath = base + ".err", inPath = base + ".in";
    writeFile(inPath, input);
    args.insert(args.begin(), QMXHOST_PROGRAM);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    HostRun run;
    if (posix_spawn(&pid, QMXHOST_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    std::remove(inPath.c_str());
    return run;
}

TEST(QmxHost, HelpNamesTheCommandsAndTheExitStatuses) {
    for (const char* option : {"--help", "-h"}) {
        HostRun run = qmxhost({option});
        EXPECT_EQ(run.exit, 0);
        EXPECT_EQ(run.out.rfind("usage: qmxhost [OPTIONS] MODEL [COMMAND...]\n", 0), 0u);
        for (const char* text : {"--addin LIB", "--preload LIB", "--run FILE|-", "--save FILE",
                                 "--registry FILE", "--register LIB", "--unregister LIB",
                                 "helper NAME [ARG]", "property KEY [VALUE]", "copy FROM TO",
                                 "call FUNCTION [ARG]", "load MODEL", "ui LINE", "wait TEXT [SECONDS]", "quit",
                                 "5  a model that could not be saved"})
            EXPECT_NE(run.out.find(text), std::string::npos) << text;
        EXPECT_EQ(run.err, "");
    }
}

TEST(QmxHost, DrivesThePluginAndSavesWhatItAdded) {
    TempFolder folder;
    const std::string target = folder / "out.hostmodel.xml";
    HostRun run = qmxhost({"--addin", TEST_PLUGIN, "--save", target, kDemo, "invoke",
                           "helper ProjectName", "helper Echo two words", "do go on", "saving",
                           "select Drive::Base", "activate Release"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out,
              "[Plugin] PluginInit\n"
              "[Plugin] RhpPluginSetApplication\n"
              "[Plugin] project Demo\n"
              "[Plugin] RhpPluginInvokeItem\n"
              "[Plugin] InvokeHelper ProjectName\n"
              "ProjectName: Demo\n"
              "[Plugin] InvokeHelperWithArgument Echo two words\n"
              "Echo: two words\n"
              "[Plugin] doCommand go on\n"
              "[Plugin] RhpSavingProject\n"
              "[Plugin] RhpPluginCleanup\n"
              "[Plugin] RhpPluginFinalCleanup\n");
    EXPECT_EQ(run.err, "");
    std::string error;
    auto saved = qmxhost::HostModel::load(target, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_TRUE(saved->find("Added", "Package"));
    std::shared_ptr<IRPConfiguration> active;
    saved->project()->getActiveConfiguration(&active);
    std::string name;
    active->getName(&name);
    EXPECT_EQ(name, "Release");
    RPModelElementPtr selected;
    saved->application()->getSelectedElement(&selected);
    selected->getName(&name);
    EXPECT_EQ(name, "Base");
}

// A run of a script function that completes after a stop signal came (the host's windows served
// meanwhile, its stop timer due) still answers 1: its results were kept and the caller learns it;
// then no further command runs and qmxhost ends with the signal's status and its one line.
TEST(QmxHost, ARunThatCompletesAfterAStopSignalStillAnswers) {
    HostRun run = qmxhost({"--addin", TEST_PLUGIN, kDemo,
                           "call QMXAPIApplyQMXOnRhapConfByNameNoninteractive Completes::AfterTheSignal", "invoke"});
    EXPECT_EQ(run.exit, 130) << run.err;
    EXPECT_NE(run.out.find("\nQMXAPIApplyQMXOnRhapConfByNameNoninteractive: 1\n[Plugin] RhpPluginCleanup\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("qmxhost: the run was interrupted (SIGINT)"), std::string::npos) << run.err;

    // Without a stop signal every answer is printed, 0 included.
    run = qmxhost({"--addin", TEST_PLUGIN, kDemo, "call QMXAPIApplyQMXOnRhapConfByNameNoninteractive Other::Name"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("\nQMXAPIApplyQMXOnRhapConfByNameNoninteractive: 0\n"), std::string::npos) << run.out;
}

// The progress window showed its saving step when the stop signal came: the run saves nothing
// after it, and no saving step is printed, however late the printer reads the window.
TEST(QmxHost, NoSavingStepIsPrintedAfterAStopSignal) {
    HostRun run = qmxhost({"--progress", "--addin", TEST_PLUGIN, kDemo,
                           "call QMXAPIApplyQMXOnRhapConfByNameNoninteractive Saves::AfterTheSignal"});
    EXPECT_EQ(run.exit, 130) << run.err;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.rfind("qmxhost: progress:", 0) == 0 && line.find("Saving TestCases.") != std::string::npos)
            << line;
    // The run did not complete: it gives no answer, the interrupt's line says it.
    EXPECT_EQ(run.out.find("QMXAPIApplyQMXOnRhapConfByNameNoninteractive:"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("qmxhost: the run was interrupted (SIGINT)"), std::string::npos) << run.err;
}

TEST(QmxHost, CommandsFromAFileOrStandardInputAndAnotherModel) {
    TempFolder folder;
    const std::string other = folder / "other.hostmodel.xml";
    writeFile(other, "<hostmodel version=\"1\"><project name=\"Other\"/></hostmodel>\n");
    const std::string script = folder / "commands.txt";
    writeFile(script, "# a comment\n\nhelper ProjectName\nload " + other +
                          "\nhelper ProjectName\nquit\nhelper Nope\n");
    const std::string expected =
        "[Plugin] PluginInit\n"
        "[Plugin] RhpPluginSetApplication\n"
        "[Plugin] project Demo\n"
        "[Plugin] RhpPluginInvokeItem\n"
        "[Plugin] InvokeHelper ProjectName\n"
        "ProjectName: Demo\n"
        "[Plugin] ActiveProjectAboutToChange\n"
        "[Plugin] ActiveProjectHasChanged Other\n"
        "[Plugin] InvokeHelper ProjectName\n"
        "ProjectName: Other\n"
        "[Plugin] RhpPluginCleanup\n"
        "[Plugin] RhpPluginFinalCleanup\n";
    // Commands given as arguments run first; "quit" ends them.
    HostRun fromFile = qmxhost({"--addin", TEST_PLUGIN, "--run", script, kDemo, "invoke"});
    EXPECT_EQ(fromFile.exit, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, expected);
    HostRun fromInput = qmxhost({"--addin", TEST_PLUGIN, "--run", "-", kDemo, "invoke"},
                                readFile(script));
    EXPECT_EQ(fromInput.exit, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, expected);
}

// qmxhost with its standard input on `input` (a pipe's reading end or a terminal), its output in
// files of the folder; the caller writes the commands and then collects it with finish().
struct LiveHost {
    LiveHost(const TempFolder& folder, int input, std::vector<std::string> args)
        : outPath(folder / "live.out"), errPath(folder / "live.err") {
        args.insert(args.begin(), QMXHOST_PROGRAM);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        if (posix_spawn(&pid, QMXHOST_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Whether the output shows the text within about 20 s.
    bool awaitOutput(const std::string& text) const {
        for (int i = 0; i < 2000; ++i) {
            if (readFile(outPath).find(text) != std::string::npos)
                return true;
            ::usleep(10000);
        }
        return false;
    }
    HostRun finish() {
        HostRun run;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid)
            run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readFile(outPath);
        run.err = readFile(errPath);
        return run;
    }
    std::string outPath, errPath;
    pid_t pid = 0;
};

void writeAll(int fd, const std::string& text) {
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(QmxHost, StandardInputIsWaitedForWhileTheWindowsAreServed) {
    // A worker posts to the UI thread after the command that started it: the post is served while
    // qmxhost waits for the next line, not only when that line comes.
    TempFolder folder;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    LiveHost host(folder, pipeEnds[0], {"--addin", TEST_PLUGIN, "--run", "-", kDemo});
    ::close(pipeEnds[0]);
    writeAll(pipeEnds[1], "do later\n");
    const bool served = host.awaitOutput("[Plugin] posted later\n");
    writeAll(pipeEnds[1], "helper ProjectName\n");
    ::close(pipeEnds[1]);
    HostRun run = host.finish();
    EXPECT_TRUE(served) << run.out;
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("[Plugin] posted later\n[Plugin] InvokeHelper ProjectName\n"), std::string::npos)
        << run.out;
}

TEST(QmxHost, OnATerminalABadLineIsReportedAndTheNextOneRead) {
    TempFolder folder;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    LiveHost host(folder, terminal, {"--addin", TEST_PLUGIN, "--run", "-", kDemo});
    ::close(terminal);
    // A line qmxhost cannot read, a command the plug-in fails, then one that works; Ctrl-D ends.
    writeAll(master, "frobnicate\nhelper Fail\nhelper ProjectName\n\x04");
    HostRun run = host.finish();
    ::close(master);
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.out.find("ProjectName: Demo\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("standard input:1: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("InvokeHelper answered"), std::string::npos) << run.err;
    // From a pipe the first bad line ends the commands.
    HostRun piped = qmxhost({"--addin", TEST_PLUGIN, "--run", "-", kDemo}, "frobnicate\nhelper ProjectName\n");
    EXPECT_EQ(piped.exit, 1);
    EXPECT_EQ(piped.out.find("ProjectName: Demo"), std::string::npos) << piped.out;
}

TEST(QmxHost, EachFailureHasItsExitStatusAndOneLine) {
    TempFolder folder;
    const std::string bad = folder / "bad.hostmodel.xml";
    writeFile(bad, "<hostmodel version=\"1\">\n<project name=\"P\">\n<Klass name=\"C\"/>\n"
                   "</project>\n</hostmodel>\n");
    const std::string badScript = folder / "bad.txt";
    writeFile(badScript, "invoke\nfrobnicate\n");
    const std::string badRegistry = folder / "reg.txt";
    writeFile(badRegistry, "[HKEY_LOCAL_MACHINE\\SOFTWARE]\nPath\n");
    const std::string badUi = folder / "ui.txt";
    writeFile(badUi, "ui dump\nui click 77\n");
    const std::string plugin = TEST_PLUGIN;
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;  // the whole of standard error
    };
    const Case cases[] = {
        {{}, 1, "qmxhost: no model file (qmxhost --help shows the usage)\n"},
        {{"--frob", kDemo}, 1, "qmxhost: unknown option '--frob' (qmxhost --help shows the usage)\n"},
        {{kDemo, "--addin"}, 1, "qmxhost: option '--addin' needs a value (qmxhost --help shows the usage)\n"},
        {{kDemo, "frobnicate"}, 1, "qmxhost: unknown command 'frobnicate' (qmxhost --help shows the usage)\n"},
        {{kDemo, "helper"}, 1, "qmxhost: command 'helper' needs an argument (qmxhost --help shows the usage)\n"},
        {{"--addin", plugin, "--run", badScript, kDemo}, 1, badScript + ":2: unknown command 'frobnicate'\n"},
        {{"--addin", plugin, folder / "none.hostmodel.xml"}, 2,
         folder / "none.hostmodel.xml" + ": does not exist\n"},
        {{"--addin", plugin, bad}, 2, bad + ":3: unknown element <Klass>\n"},
        // A chart element whose base names the element itself: refused, no endless path.
        {{"--addin", plugin, kBaseNamesItself}, 2,
         kBaseNamesItself + ":1: base 'C::StatechartOfC::ROOT.S' names no classifier\n"},
        {{"--addin", folder / "libnone.so", kDemo}, 3, folder / "libnone.so" + ": cannot be loaded: "},
        {{"--registry", folder.path.string(), kDemo}, 1, folder.path.string() + ": cannot be read\n"},
        {{"--registry", badRegistry, kDemo}, 1, badRegistry + ":2: not NAME=VALUE: Path\n"},
        {{"--addin", plugin, kDemo, "ui frobnicate ."}, 1, "command line:1: ui: line 1: "},
        {{"--addin", plugin, "--run", badUi, kDemo}, 1, badUi + ":2: ui: line 1: "},
        {{"--register", RHAPQMX_LIBRARY}, 4,
         std::string(RHAPQMX_LIBRARY) + ": DllRegisterServer answered 0x80070005\n"},
        {{"--register", plugin}, 3, plugin + ": no DllRegisterServer\n"},
        {{"--preload", folder / "libnone.so", "--addin", plugin, kDemo}, 3,
         folder / "libnone.so" + ": cannot be loaded: "},
        {{"--addin", plugin, kDemo, "helper Nope", "invoke"}, 4,
         plugin + ": InvokeHelper answered 0x80004005\n"},
        {{"--addin", plugin, kDemo, "select No::Such"}, 4, kDemo + ": select: no element 'No::Such'\n"},
        {{"--addin", plugin, kDemo, "activate Nowhere"}, 4,
         kDemo + ": activate: no configuration 'Nowhere'\n"},
        {{"--addin", plugin, kDemo, "load " + bad}, 2, bad + ":3: unknown element <Klass>\n"},
        {{"--addin", plugin, "--save", folder / "no/such/folder/m.hostmodel.xml", kDemo}, 5,
         folder / "no/such/folder/m.hostmodel.xml" + ": cannot be written (the old file is kept)\n"},
    };
    for (const auto& c : cases) {
        HostRun run = qmxhost(c.args);
        EXPECT_EQ(run.exit, c.exit) << c.args.back() << "\n" << run.err;
        if (c.err.back() == '\n')
            EXPECT_EQ(run.err, c.err);
        else
            EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    }
    // The first failing command ends the commands; the plug-in is still ended.
    HostRun run = qmxhost({"--addin", plugin, kDemo, "helper Nope", "invoke"});
    EXPECT_NE(run.out.find("Nope: QMX : undefined helper\n"), std::string::npos);
    EXPECT_EQ(run.out.find("RhpPluginInvokeItem"), std::string::npos);
    EXPECT_NE(run.out.find("RhpPluginFinalCleanup"), std::string::npos);

    // A module loaded before the add-in, as the tool has other products' libraries loaded.
    run = qmxhost({"--preload", plugin, "--addin", plugin, kDemo, "helper ProjectName"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("ProjectName: Demo\n"), std::string::npos);

    // A module without the plug-in class.
    ::setenv("QMXHOST_TEST_NO_CLASS", "1", 1);
    run = qmxhost({"--addin", plugin, kDemo});
    ::unsetenv("QMXHOST_TEST_NO_CLASS");
    EXPECT_EQ(run.exit, 3);
    EXPECT_EQ(run.err, plugin + ": no plug-in class (DllGetClassObject answered 0x80004005)\n");
}

// The test-execution product's stand-in, loaded by the tool before the add-in (--preload), works
// on the model the tool opened: qmxhost hands it the tool's application object. The plug-in
// reaches it as the add-in does, among the modules already loaded.
TEST(QmxHost, APreloadedProductStandInWorksOnTheToolsModel) {
    TempFolder folder;
    const std::string model = folder / "m.hostmodel.xml";
    writeFile(model, "<hostmodel version=\"1\">\n<application version=\"9.0\"/>\n"
                     "<Project name=\"Shop\"><Package name=\"Tests\">\n"
                     "<Class name=\"Ctx\"><stereotype name=\"TestContext\" newterm=\"1\"/>"
                     "<tag name=\"isPopulated\" value=\"true\"/></Class>\n"
                     "</Package></Project>\n</hostmodel>\n");
    const std::string target = folder / "out.hostmodel.xml";
    const std::string clean = std::string("helper CleanTestPackage ") + PROBATRON_LIBRARY + "|";
    HostRun run = qmxhost({"--preload", PROBATRON_LIBRARY, "--addin", TEST_PLUGIN, "--save", target,
                           model, clean + "Tests", clean + "Nowhere"});
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::size_t cleaned = run.out.find("CleanTestPackage: cleaned\n");
    EXPECT_NE(cleaned, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("CleanTestPackage: not cleaned\n", cleaned), std::string::npos) << run.out;
    std::string error;
    auto saved = qmxhost::HostModel::load(target, &error);
    ASSERT_TRUE(saved) << error;
    RPModelElementPtr context = saved->find<IRPModelElement>("Tests::Ctx");
    ASSERT_TRUE(context);
    std::shared_ptr<IRPTag> tag;
    ASSERT_TRUE(RPSucceeded(context->getTag("isPopulated", &tag)) && tag);
    std::string value;
    tag->getValue(&value);
    EXPECT_EQ(value, "false");

    // Not preloaded, the product is not there for the plug-in.
    run = qmxhost({"--addin", TEST_PLUGIN, model, clean + "Tests"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("CleanTestPackage: not loaded\n"), std::string::npos) << run.out;
}

// The real add-in: registered, found by its ProgID, opened on a model in a temporary folder.
TEST(QmxHost, TheAddinIsRegisteredFoundAndOpensItsProject) {
    TempFolder folder;
    const std::string registry = folder / "reg.txt";
    std::filesystem::create_directories(folder / "inst/install");
    writeFile(registry, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4]\nPath=" +
                            (folder / "inst/install") + "\n");
    const std::string model = folder / "m.hostmodel.xml";
    writeFile(model, "<hostmodel version=\"1\">\n<application version=\"9.0\"/>\n"
                     "<project name=\"Shop\"><Package name=\"P\"/></project>\n</hostmodel>\n");
    HostRun run = qmxhost({"--registry", registry, "--register", RHAPQMX_LIBRARY});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(readFile(registry).find("InprocServer32]\n@=" +
                                      std::filesystem::canonical(RHAPQMX_LIBRARY).string() + "\n"),
              std::string::npos);

    // Without --addin the registered library is loaded; a missing one would fail with status 3.
    std::string registered = readFile(registry);
    const std::string wrong = registered;
    registered.replace(registered.find("@=/"), registered.find("\n", registered.find("@=/")) - registered.find("@=/"),
                       "@=" + (folder / "libnowhere.so"));
    writeFile(registry, registered);
    run = qmxhost({"--registry", registry, model});
    EXPECT_EQ(run.exit, 3);
    EXPECT_EQ(run.err.rfind(folder / "libnowhere.so: cannot be loaded", 0), 0u) << run.err;
    writeFile(registry, wrong);

    run = qmxhost({"--registry", registry, model, "invoke", "ui dump", "ui wait \"in C++\" 1",
                   "ui close 0", "ui dump . nogeom"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "Shop_QMX/Shop.xml"));
    EXPECT_NE(run.out.find("host 0 \"Rhapsody\" [0,0 1280x1024]\n"
                           "  owned frame 0 \"Rhapsody in C++ Morvanic\" [100,100 900x600]\n"
                           "    menu\n"),
              std::string::npos)
        << run.out;
    // Closed by its title bar, the frame is hidden: the dump no longer shows it visible.
    EXPECT_NE(run.out.find("owned frame 0 \"Rhapsody in C++ Morvanic\" hidden"), std::string::npos) << run.out;

    // A project with a component and a configuration: a command file selects the configuration's
    // tree item (by the labels of its path) and dumps the frame.
    writeFile(folder / "Shop_QMX/Shop.xml",
              "<QMX>\n<VERSION>1.0</VERSION>\n<MODEL_PATH></MODEL_PATH>\n<QMX_COMPONENT>\n<NAME>Comp</NAME>\n"
              "<RHAP_CONF_NAME>P::A</RHAP_CONF_NAME>\n"
              "<QMX_CONFIGURATION><NAME>A</NAME><REL_PATH>/QMX_Comp0/./QMX_Conf0</REL_PATH></QMX_CONFIGURATION>\n"
              "<REL_PATH>/QMX_Comp0/.</REL_PATH>\n</QMX_COMPONENT>\n</QMX>\n");
    const std::string commands = folder / "select.txt";
    writeFile(commands, "invoke\nui tree-select 0/59648/59648 \"Comp using P::A/A\"\nui dump 0 nogeom\n");
    run = qmxhost({"--registry", registry, "--run", commands, model});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("frame 0 \"Rhapsody in C++ Morvanic - Test Generation Configuration: A\""),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("- \"A\" img=2/2 sel\n"), std::string::npos) << run.out;

    // The configuration renamed through its page (Return commits the name), then the project
    // saved: the project file holds the new name.
    writeFile(commands, "invoke\nui tree-select 0/59648/59648 \"Comp using P::A/A\"\n"
                        "ui type 0/59648/0/2001/2019 Renamed\nui key 0/59648/0/2001/2019 return\nsaving\n");
    run = qmxhost({"--registry", registry, "--run", commands, model});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(readFile(folder / "Shop_QMX/Shop.xml").find("<NAME>\n\t\t\t\tRenamed\n"), std::string::npos)
        << readFile(folder / "Shop_QMX/Shop.xml");

    run = qmxhost({"--registry", registry, model, "invoke", "ui wait Nowhere 0"});
    EXPECT_EQ(run.exit, 4);
    EXPECT_NE(run.err.find("command line:2: ui: wait: no visible window showed 'Nowhere'"), std::string::npos)
        << run.err;

    // The host's language: a missing table leaves the add-in inactive.
    writeFile(model, "<hostmodel version=\"1\">\n<application version=\"9.0\" language=\"CN\"/>\n"
                     "<project name=\"Shop\"><Package name=\"P\"/></project>\n</hostmodel>\n");
    std::filesystem::remove_all(folder / "Shop_QMX");
    run = qmxhost({"--registry", registry, model, "invoke"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.err.find("RhapQMXResCHS.txt"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "Shop_QMX"));

    run = qmxhost({"--registry", registry, "--unregister", RHAPQMX_LIBRARY});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(readFile(registry).find("InprocServer32"), std::string::npos);
    EXPECT_NE(readFile(registry).find("[HKEY_CLASSES_ROOT\\CLSID]\n"), std::string::npos);
}

TEST(QmxHost, ACommandFileAnswersTheContextMenuAndItsDialog) {
    TempFolder folder;
    const std::string registry = folder / "reg.txt";
    std::filesystem::create_directories(folder / "inst/install");
    writeFile(registry, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4]\nPath=" +
                            (folder / "inst/install") + "\n");
    const std::string model = folder / "m.hostmodel.xml";
    writeFile(model, "<hostmodel version=\"1\">\n<application version=\"9.0\"/>\n"
                     "<project name=\"Shop\"><Package name=\"P\"/>\n"
                     "<Component name=\"Exe\" buildType=\"Executable\" language=\"C++\">"
                     "<Configuration name=\"Debug\"/></Component>\n</project>\n</hostmodel>\n");
    std::filesystem::create_directories(folder / "Shop_QMX");
    writeFile(folder / "Shop_QMX/Shop.xml",
              "<QMX>\n<VERSION>1.0</VERSION>\n<MODEL_PATH></MODEL_PATH>\n<QMX_COMPONENT>\n<NAME>Comp</NAME>\n"
              "<RHAP_CONF_NAME>Exe::Debug</RHAP_CONF_NAME>\n"
              "<QMX_CONFIGURATION><NAME>A</NAME><REL_PATH>/QMX_Comp0/./QMX_Conf0</REL_PATH>"
              "<BEAM_SIZE>500</BEAM_SIZE></QMX_CONFIGURATION>\n"
              "<REL_PATH>/QMX_Comp0/.</REL_PATH>\n</QMX_COMPONENT>\n</QMX>\n");
    // The configuration's menu chooses the test definition options; the dialog is answered on one
    // line: beam search of width 42, then OK.
    const std::string commands = folder / "options.txt";
    writeFile(commands,
              "invoke\n"
              "ui answer dialog \"click 3010\" \"type 3011 42\" \"click 1\"\n"
              "ui answer menu \"Test Definition Options\"\n"
              "ui tree-rclick 0/59648/59648 \"Comp using Exe::Debug/A\"\n"
              "ui pump\n"
              "saving\n");
    HostRun run = qmxhost({"--registry", registry, "--run", commands, model});
    EXPECT_EQ(run.exit, 0) << run.err;
    const std::string saved = readFile(folder / "Shop_QMX/Shop.xml");
    EXPECT_TRUE(std::regex_search(saved, std::regex("<BEAM_SIZE>\\s*42\\s*</BEAM_SIZE>"))) << saved;
    EXPECT_TRUE(std::regex_search(saved, std::regex("<SEARCH_MODE>\\s*1\\s*</SEARCH_MODE>"))) << saved;
}

// A setting that does not read reaches the terminal with the value used in its place, at every
// opening; the saved project and its backup keep the user's text.
TEST(QmxHost, ASettingThatDoesNotReadIsNamedOnStandardErrorAndKeptInTheProjectFile) {
    TempFolder folder;
    const std::string registry = folder / "reg.txt";
    std::filesystem::create_directories(folder / "inst/install");
    writeFile(registry, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4]\nPath=" +
                            (folder / "inst/install") + "\n");
    const std::string model = folder / "m.hostmodel.xml";
    writeFile(model, "<hostmodel version=\"1\">\n<application version=\"9.0\"/>\n"
                     "<project name=\"Shop\"><Package name=\"P\"/>\n"
                     "<Component name=\"Exe\" buildType=\"Executable\" language=\"C++\">"
                     "<Configuration name=\"Debug\"/></Component>\n</project>\n</hostmodel>\n");
    std::filesystem::create_directories(folder / "Shop_QMX");
    const std::string project =
        "<QMX>\n<VERSION>1.0</VERSION>\n<MODEL_PATH></MODEL_PATH>\n<QMX_COMPONENT>\n<NAME>Comp</NAME>\n"
        "<RHAP_CONF_NAME>Exe::Debug</RHAP_CONF_NAME>\n"
        "<QMX_CONFIGURATION><NAME>A</NAME><REL_PATH>/QMX_Comp0/./QMX_Conf0</REL_PATH>"
        "<TIMEOUT>-1:0</TIMEOUT><BEAM_SIZE>5OO</BEAM_SIZE></QMX_CONFIGURATION>\n"
        "<REL_PATH>/QMX_Comp0/.</REL_PATH>\n</QMX_COMPONENT>\n</QMX>\n";
    writeFile(folder / "Shop_QMX/Shop.xml", project);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        HostRun run = qmxhost({"--registry", registry, model, "invoke", "saving"});
        EXPECT_EQ(run.exit, 0) << run.err;
        for (const char* shown : {"BEAM_SIZE '5OO' cannot be read (a whole number from 0 to 2147483647); the start "
                                  "value 500 is used",
                                  "TIMEOUT '-1:0' cannot be read (minutes:seconds, whole numbers from 0 to "
                                  "4294967295); the time limit 1:0 is used"})
            EXPECT_NE(run.err.find(std::string("WARNING: Warning: ") + (folder / "Shop_QMX/Shop.xml") +
                                   ": configuration 'A': " + shown),
                      std::string::npos)
                << run.err;
        const std::string saved = readFile(folder / "Shop_QMX/Shop.xml");
        EXPECT_TRUE(std::regex_search(saved, std::regex("<BEAM_SIZE>\\s*5OO\\s*</BEAM_SIZE>"))) << saved;
        EXPECT_TRUE(std::regex_search(saved, std::regex("<TIMEOUT>\\s*-1:0\\s*</TIMEOUT>"))) << saved;
        EXPECT_EQ(readFile(folder / "Shop_QMX.BAK/Shop.xml"), saved);
    }
}

// A model with a class whose operation the component's entity list knows, and a project with one
// configuration of that component; the add-in registered in the folder's registry file.
struct ProjectFolder {
    ProjectFolder() {
        std::filesystem::create_directories(folder / "inst/install");
        writeFile(registry, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4]\nPath=" +
                                (folder / "inst/install") + "\n");
        writeFile(model,
                  "<hostmodel version=\"1\">\n<application version=\"9.0\" activeConfiguration=\"Exe::Debug\"/>\n"
                  "<project name=\"Shop\">\n<Package name=\"P\"><Class name=\"A\"><Operation name=\"f\" "
                  "returns=\"void\"><Argument name=\"n\" type=\"int\"/></Operation><Statechart><State "
                  "name=\"Idle\"/></Statechart></Class></Package>\n"
                  "<Component name=\"Exe\" buildType=\"Executable\" language=\"C++\" scopeflag=\"0\">"
                  "<Configuration name=\"Debug\"><property key=\"CPP_CG.Configuration.Environment\" "
                  "value=\"Cygwin\"/></Configuration></Component>\n</project>\n</hostmodel>\n");
        std::filesystem::create_directories(folder / "Shop_QMX/QMX_Comp0");
        writeFile(folder / "Shop_QMX/Shop.xml",
                  "<QMX>\n<VERSION>1.0</VERSION>\n<MODEL_PATH></MODEL_PATH>\n<QMX_COMPONENT>\n<NAME>Comp</NAME>\n"
                  "<RHAP_CONF_NAME>Exe::Debug</RHAP_CONF_NAME>\n"
                  "<QMX_CONFIGURATION><NAME>K</NAME><REL_PATH>/QMX_Comp0/./QMX_Conf0</REL_PATH>"
                  "</QMX_CONFIGURATION>\n<REL_PATH>/QMX_Comp0/.</REL_PATH>\n</QMX_COMPONENT>\n</QMX>\n");
        writeFile(folder / "Shop_QMX/QMX_Comp0/Tovari.txt",
                  "CLASS \";;A\" c1 FILE \"/gen/A.h\" LINE 1  OOVMNAME A\n"
                  "ROUTINE \";;A;;f\" r1 FILE \"/gen/A.h\" LINE 10 IN ;;A public DEFINED PNAMES( n ) "
                  "TNAMES( void int ) CNAMES( \"void\" \"int\" ) IDENT f_1  OOVMNAME f_o\n");
    }
    // The saved project file without its layout (tabs and line ends).
    std::string SavedProject() const {
        std::string text = readFile(folder / "Shop_QMX/Shop.xml");
        std::erase_if(text, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
        return text;
    }
    TempFolder folder;
    std::string registry = folder / "reg.txt";
    std::string model = folder / "m.hostmodel.xml";
};

// A project file the add-in cannot load (cut short): the add-in says so and opens no window, and
// invoke fails with its line, whether the errors are shown or logged (silent mode).
TEST(QmxHost, InvokeFailsWhenTheAddinCannotLoadItsProjectFile) {
    ProjectFolder project;
    const std::string file = project.folder / "Shop_QMX/Shop.xml";
    const std::string whole = readFile(file);
    const std::string cut = whole.substr(0, whole.find("<QMX_CONFIGURATION>"));
    writeFile(file, cut);
    for (const std::string& silent : {std::string(), std::string("helper \"Set QMX SilentMode\"\n")}) {
        SCOPED_TRACE(silent.empty() ? "errors shown" : "silent mode");
        const std::string commands = project.folder / "open.txt";
        writeFile(commands, silent + "invoke\nsaving\n");
        HostRun run = qmxhost({"--registry", project.registry, "--run", commands, project.model});
        EXPECT_EQ(run.exit, 4) << run.err;
        EXPECT_NE(run.err.find("cut short"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(commands + ":" + (silent.empty() ? "1" : "2") +
                               ": invoke: the add-in reported an error and opened no window (its error above "
                               "says why)\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(readFile(file), cut);
    }
}

// The option trees of the interface and coverage pages driven from a command file: an operation
// checked in the input tree with a value typed for its argument, the traced class set through the
// page's context menu, the class chosen for coverage; the saved project holds all three.
TEST(QmxHost, ACommandFileFillsTheInterfaceAndCoverageTrees) {
    ProjectFolder project;
    const std::string tree = "0/59648/0/2035/2034";
    const std::string commands = project.folder / "trees.txt";
    writeFile(commands, "invoke\n"
                        "ui tree-select 0/59648/59648 \"Comp using Exe::Debug/K\"\n"
                        "ui tab 0/59648/0 1\n"
                        "ui option-toggle " + tree + " \"Input Interface/A in P/A::f()\"\n"
                        "ui option-type " + tree + " \"Input Interface/A in P/A::f()/int n\" 7\n"
                        "ui option-commit " + tree + "\n"
                        "ui answer menu \"Set Interface of selected Class\"\n"
                        "ui option-rclick " + tree + " \"Traced Instances and Messages/A in P\"\n"
                        "ui pump\n"
                        "ui dump 0/59648/0/2035 nogeom\n"
                        "ui tab 0/59648/0 2\n"
                        "ui option-toggle 0/59648/0/2003/2034 \"Coverage of Classes/A in P\"\n"
                        "saving\n");
    HostRun run = qmxhost({"--registry", project.registry, "--run", commands, project.model});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("    - \"Input Interface\" bg=white/white\n"
                           "      - \"A in P\" = \"0\" bg=white/white icon=6\n"
                           "        - \"A::f()\" [x] bg=white/white icon=13\n"
                           "          - \"int n\" = \"7\" bg=white/white icon=27\n"),
              std::string::npos)
        << run.out;
    const std::string saved = project.SavedProject();
    EXPECT_NE(saved.find("<PROVIDED_INTERFACE><ITEM><KEY>ARGUMENT|f_1|::A|0</KEY><VALUE>7</VALUE></ITEM>"
                         "<ITEM><KEY>CLASS|::A</KEY><VALUE>0</VALUE></ITEM>"
                         "<ITEM><KEY>ROUTINE|f_1|::A</KEY><VALUE>*</VALUE></ITEM></PROVIDED_INTERFACE>"
                         "<REQUIRED_INTERFACE><ITEM><KEY>CLASS|::A</KEY><VALUE>0</VALUE></ITEM>"
                         "<ITEM><KEY>ROUTINE|f_1|::A</KEY><VALUE>*</VALUE></ITEM></REQUIRED_INTERFACE>"
                         "</INTERFACE><GOAL_DEFINITION><ITEM><KEY>OperationStateTransition|CLASS|::A</KEY>"
                         "<VALUE>*</VALUE></ITEM></GOAL_DEFINITION>"),
              std::string::npos)
        << saved;
    // The component's own maps stay empty.
    EXPECT_NE(saved.find("<REL_PATH>/QMX_Comp0/.</REL_PATH><DESCRIPTION></DESCRIPTION>"), std::string::npos);
    EXPECT_NE(saved.find("<INTERFACE><PROVIDED_INTERFACE/><REQUIRED_INTERFACE/></INTERFACE><QMX_CONFIGURATION>"),
              std::string::npos)
        << saved;
}

// "Generate Test Cases" from the configuration's context menu starts the real run: its check finds
// the code out of date and asks whether to synchronise first; nobody there to answer, Cancel ends
// the run, and the frame, hidden while the run lasted, shows again.
TEST(QmxHost, ACommandFileStartsAGenerationFromTheContextMenu) {
    ProjectFolder project;
    const std::string commands = project.folder / "generate.txt";
    writeFile(commands, "invoke\n"
                        "ui answer menu \"Generate Test Cases\"\n"
                        "ui tree-rclick 0/59648/59648 \"Comp using Exe::Debug/K\"\n"
                        "ui pump\n"
                        "ui dump 0 nogeom\n");
    HostRun run = qmxhost({"--registry", project.registry, "--run", commands, project.model});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The run's finding goes to the output window (standard output), the question and the windows
    // shown to the headless responder's log (standard error).
    EXPECT_NE(run.out.find("The Sourcecode of the Rhapsody Application needs to be updated"), std::string::npos)
        << run.out;
    const std::size_t question = run.err.find(
        "[ui] message box [Yes/No/Cancel] Rhapsody configuration 'Exe::Debug'\nneeds synchronization with code.");
    ASSERT_NE(question, std::string::npos) << run.err;
    const std::size_t cancel = run.err.find("-> Cancel\n", question);
    EXPECT_NE(cancel, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("[ui] window shown: Rhapsody in C++ Morvanic - Test Generation Configuration: K\n", cancel),
              std::string::npos)
        << run.err;
    // The frame's dump after the run: visible, the configuration still selected.
    EXPECT_NE(run.out.find("frame 0 \"Rhapsody in C++ Morvanic - Test Generation Configuration: K\"\n"),
              std::string::npos)
        << run.out;
}

// The configuration's test case exported as XML from a command file: the menu's entry, then the
// save-as dialog answered with a path; the installation's DTD lands beside the export.
TEST(QmxHost, ACommandFileExportsTheTestCasesAsXml) {
    ProjectFolder project;
    std::filesystem::create_directories(project.folder / "inst/config");
    writeFile(project.folder / "inst/config/traces.dtd", "<!ELEMENT traces ANY>\n");
    std::filesystem::create_directories(project.folder / "Shop_QMX/QMX_Comp0/QMX_Conf0");
    writeFile(project.folder / "Shop_QMX/QMX_Comp0/QMX_Conf0/traces.xml",
              "<?xml version=\"1.0\"?>\n<traces>\n<trace id=\"K.t1\" number=\"1\"/>\n"
              "<trace id=\"K.t2\" number=\"2\"/>\n</traces>\n");
    std::string text = readFile(project.folder / "Shop_QMX/Shop.xml");
    text.replace(text.find("</QMX_CONFIGURATION>"), 0,
                 "<QMX_TESTCASE><NAME>run</NAME><TYPE>State</TYPE><STATUS>solved</STATUS>"
                 "<KEY>State|A|Idle|-1</KEY><CONTEXT_KEY>Class|A</CONTEXT_KEY><TRACE_IDS>K.t2|</TRACE_IDS>"
                 "</QMX_TESTCASE>");
    writeFile(project.folder / "Shop_QMX/Shop.xml", text);
    const std::string out = project.folder / "out";
    std::filesystem::create_directories(out);
    const std::string commands = project.folder / "export.txt";
    writeFile(commands, "invoke\n"
                        "ui answer save " + out + "/results.xml\n"
                        "ui answer menu \"Export Test Cases to XML\"\n"
                        "ui tree-rclick 0/59648/59648 \"Comp using Exe::Debug/K\"\n"
                        "ui pump\n");
    HostRun run = qmxhost({"--registry", project.registry, "--run", commands, project.model});
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::string exported = readFile(out + "/results.xml");
    EXPECT_NE(exported.find("<!DOCTYPE traces SYSTEM \"results.dtd\">\n<traces>\n\t<trace id=\"K.t2\" number=\"2\"/>\n"
                            "</traces>"),
              std::string::npos)
        << exported;
    EXPECT_EQ(exported.find("K.t1"), std::string::npos);
    EXPECT_EQ(readFile(out + "/results.dtd"), "<!ELEMENT traces ANY>\n");
}

// A script's export onto the model file the tool has open, or onto its registry, is refused with
// the reason naming the file; both stay as they were and the model loads again.
TEST(QmxHost, AnExportOntoTheOpenModelOrTheRegistryIsRefused) {
    ProjectFolder project;
    const std::string modelBefore = readFile(project.model);
    const std::string registryBefore = readFile(project.registry);
    for (const std::string& target : {std::string(project.model), std::string(project.registry)}) {
        const std::string commands = project.folder / "export.txt";
        writeFile(commands, "helper \"Set QMX SilentMode\"\ninvoke\n"
                            "property QMX.API.Argument1 Comp\nhelper QMX_GetComponentByName\n"
                            "copy QMX.API.ReturnValue QMX.API.Argument1\nproperty QMX.API.Argument2 K\n"
                            "helper QMX_GetConfigurationByName\ncopy QMX.API.ReturnValue QMX.API.Argument1\n"
                            "property QMX.API.Argument2 " + target + "\n"
                            "helper QMX_ExportTracesToXML_ForConfiguration\nproperty QMX.API.ReturnValue\n");
        HostRun run = qmxhost({"--registry", project.registry, "--run", commands, project.model});
        EXPECT_EQ(run.exit, 0) << run.err;
        EXPECT_NE(run.out.find("QMX.API.ReturnValue: 0\n"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(target == std::string(project.model) ? "is the model file '" + target + "' the tool has open"
                                                                    : "is the registry '" + target + "'"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(readFile(project.model), modelBefore);
        EXPECT_EQ(readFile(project.registry), registryBefore);
    }
    HostRun again = qmxhost({"--registry", project.registry, project.model, "invoke"});
    EXPECT_EQ(again.exit, 0) << again.err;
}

// The add-in's script interface from a command file: helpers with quoted names, the project's
// properties with a handle handed from one command to the next, and the exported functions.
TEST(QmxHost, ACommandFileDrivesTheAddinThroughPropertiesHandlesAndExports) {
    TempFolder folder;
    const std::string registry = folder / "reg.txt";
    std::filesystem::create_directories(folder / "inst/install");
    writeFile(registry, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4]\nPath=" +
                            (folder / "inst/install") + "\n");
    const std::string model = folder / "m.hostmodel.xml";
    writeFile(model, "<hostmodel version=\"1\">\n<application version=\"9.0\" activeConfiguration=\"P::A\"/>\n"
                     "<project name=\"Shop\"><Component name=\"P\"><Configuration name=\"A\">"
                     "<property key=\"CPP_CG.Configuration.Environment\" value=\"Cygwin\"/>"
                     "</Configuration></Component></project>\n</hostmodel>\n");
    const std::string commands = folder / "script.txt";
    const std::string report = folder / "reports/r.xml";
    writeFile(commands, "helper \"Set QMX SilentMode\"\n"
                        "call QMXAPIGetOrCreateComponentConfigForRhapConfByName P::A\n"
                        "invoke\n"
                        "call QMXAPIGetOrCreateComponentConfigForRhapConfByName P::A\n"
                        "call QMXAPIApplyQMXOnRhapConfByNameNoninteractive P::Nowhere\n"
                        "call QMXAPISetUseOrigOXF\n"
                        "call QMXAPISetRemapSD\n"
                        "property QMX.API.Argument1 P_A\n"
                        "helper QMX_GetComponentByName\n"
                        "property QMX.API.ReturnValue\n"
                        "copy QMX.API.ReturnValue QMX.API.Argument1\n"
                        "property QMX.API.Argument2 NewConfiguration0\n"
                        "helper QMX_GetConfigurationByName\n"
                        "copy QMX.API.ReturnValue QMX.API.Argument1\n"
                        "property QMX.API.Argument2 " + report + "\n"
                        "helper QMX_TestCaseGenReportForConfiguration\n"
                        "property QMX.API.ReturnValue\n"
                        "property QMX.API.Argument2 \"\"\n"
                        "property QMX.API.Argument2\n"
                        "property QMX.API.Argument1 p_a\n"
                        "helper QMX_GetComponentByName\n"
                        "copy QMX.API.ReturnValue QMX.API.Argument1\n"
                        "call QMXAPISetStimuliSD\n");
    HostRun run = qmxhost({"--registry", registry, "--run", commands, model});
    EXPECT_EQ(run.exit, 4);
    // Without the tool's main window nothing is made; then the tool makes the component P_A.
    for (const char* line :
         {"Set QMX SilentMode: \nQMXAPIGetOrCreateComponentConfigForRhapConfByName: null\n",
          "QMXAPIGetOrCreateComponentConfigForRhapConfByName: object\n",
          "QMXAPIApplyQMXOnRhapConfByNameNoninteractive: 0\n",
          "QMXAPISetUseOrigOXF: 1\nQMXAPISetRemapSD: done\n"
          "QMX_GetComponentByName: \nQMX.API.ReturnValue: 1\n",
          "QMX_GetConfigurationByName: \n",
          "QMX_TestCaseGenReportForConfiguration: \nQMX.API.ReturnValue: 0\nQMX.API.Argument2: \n"
          "QMX_GetComponentByName: QMX : Error\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    // The unknown configuration and the report a new configuration does not have yet are refused
    // on stderr; no report file is made.
    EXPECT_NE(run.err.find("P::Nowhere"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("has no test-generation report"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(report));
    // The copy of a failed query ends the commands.
    EXPECT_NE(run.err.find("\n" + commands + ":22: copy: QMX.API.ReturnValue holds no handle ('0')\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("QMXAPISetStimuliSD"), std::string::npos);

    // Functions the add-in does not export, or that take objects, and arguments that do not fit.
    struct Case {
        std::string command;
        int exit;
        std::string err;
    };
    const Case cases[] = {
        {"call QMXAPINothing", 4, RHAPQMX_LIBRARY + std::string(": no export QMXAPINothing\n")},
        {"call DllGetClassObject", 4,
         "command line:1: call: DllGetClassObject takes components or configurations: use its helper command "
         "with handles\n"},
        {"call QMXAPIGetComponentByName P_A", 4,
         "command line:1: call: QMXAPIGetComponentByName takes components or configurations: use its helper "
         "command with handles\n"},
        {"call QMXAPISetUseOrigOXF now", 1, "command line:1: call: QMXAPISetUseOrigOXF takes no argument\n"},
        {"call QMXAPIApplyQMXOnRhapConfByName", 1,
         "command line:1: call: QMXAPIApplyQMXOnRhapConfByName needs a configuration name\n"},
        {"copy QMX.API.Argument1", 1,
         "qmxhost: command 'copy' needs two property names (qmxhost --help shows the usage)\n"},
        {"helper \"Set QMX", 1,
         "qmxhost: command 'helper': a quoted NAME needs its closing quote (qmxhost --help shows the usage)\n"},
    };
    for (const Case& c : cases) {
        run = qmxhost({"--registry", registry, "--addin", RHAPQMX_LIBRARY, model, c.command});
        EXPECT_EQ(run.exit, c.exit) << c.command;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.command << "\n" << run.err;
    }
}

TEST(QmxHost, AModelThatCannotBeSavedKeepsTheOldFile) {
    TempFolder folder;
    // The target is a folder with a file in it: the rename over it fails, and it stays as it was.
    const std::string target = folder / "blocked";
    std::filesystem::create_directories(target);
    writeFile(target + "/old", "old");
    HostRun run = qmxhost({"--addin", TEST_PLUGIN, kDemo, "save " + target});
    EXPECT_EQ(run.exit, 5);
    EXPECT_EQ(run.err, target + ": cannot be written (the old file is kept)\n");
    EXPECT_EQ(readFile(target + "/old"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
