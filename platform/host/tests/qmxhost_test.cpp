// qmxhost, run as a program against the test plug-in module.
#include "host_model.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// POSIX leaves this declaration to the program; it is passed on so that the child inherits the
// test's environment.
extern char** environ;

namespace {

const std::string kDemo = std::string(QMX_TEST_DATA) + "/demo.hostmodel.xml";

// What one run left behind. An exit of -1 means that the program did not start or did not end by
// exiting, for example when a signal killed it.
struct HostRun {
    int exit = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty text, not as an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program to its end with both output streams sent to files. Files, unlike pipes, cannot
// fill up and block the child while the parent is still waiting.
HostRun qmxhost(std::vector<std::string> args) {
    // The process id keeps test programs running side by side apart. Runs within one process reuse
    // the names, which works because each run is waited for and its files removed.
    std::string base = std::filesystem::temp_directory_path() /
                       ("qmxhost_test_" + std::to_string(::getpid()));
    std::string outPath = base + ".out", errPath = base + ".err";
    args.insert(args.begin(), QMXHOST_PROGRAM);
    // The pointers lead into the strings of args, so they are taken after the program name is
    // inserted, and args must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    HostRun run;
    // posix_spawn returns 0 or an error number and does not report through errno.
    if (posix_spawn(&pid, QMXHOST_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // Waiting comes before reading, so the files hold the complete output.
        waitpid(pid, &status, 0);
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

// One run passes through many plug-in entry points. The output is compared whole, so the order
// counts too: "connected" comes before any command's output and "cleanup" after the last. The
// argument "=save" arrives in the pane as "save".
TEST(QmxHost, DrivesThePluginFromTheCommandLine) {
    HostRun run = qmxhost({"--addin", TEST_PLUGIN, kDemo, "helper", "ProjectName", "helper", "MetaClass",
                       "Drive::Motor", "command", "go on", "invoke", "project-change", "notify",
                       "hello", "call", "QMXAPITestLength", "abc", "call", "QMXAPITestWrite", "Pane",
                       "=save"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out,
              "[Log] connected\n"
              "ProjectName: Demo\n"
              "MetaClass: Class\n"
              "[Command] go on\n"
              "[Log] menu item\n"
              "[Log] project changed\n"
              "[Notification] hello\n"
              "[Call] abc\n"
              "QMXAPITestLength = 3\n"
              "[Pane] save\n"
              "QMXAPITestWrite = 1\n"
              "[Log] cleanup\n");
    EXPECT_EQ(run.err, "");
}

TEST(QmxHost, FailuresAndTheirExitCodes) {
    // err is only the expected beginning of the error text, so an entry can leave out a tail such
    // as the rest of the usage message.
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;
    };
    const std::string missing = "/nonexistent/m.hostmodel.xml";
    // The codes go by stage: 1 for bad usage or an unreadable model, 2 for a module that cannot be
    // loaded, 3 for a command that fails.
    const Case cases[] = {
        {{}, 1, "usage: qmxhost"},
        {{"--addin", TEST_PLUGIN, missing}, 1, "qmxhost: " + missing + ": cannot be read\n"},
        {{"--addin", "/nonexistent/libnone.so", kDemo}, 2, "qmxhost: cannot load /nonexistent/libnone.so"},
        {{"--addin", TEST_PLUGIN, kDemo, "helper", "Nope"}, 3,
         "qmxhost: InvokeHelper answered 0x80004005\n"},
        {{"--addin", TEST_PLUGIN, kDemo, "helper", "MetaClass", "No::Such"}, 3,
         "qmxhost: InvokeHelperWithArgument answered 0x80004005\n"},
        {{"--addin", TEST_PLUGIN, kDemo, "call", "NoSuchExport"}, 3,
         "qmxhost: the add-in has no export NoSuchExport\n"},
        {{"--addin", TEST_PLUGIN, kDemo, "frobnicate"}, 3, "qmxhost: unknown command 'frobnicate'\n"},
    };
    for (const auto& c : cases) {
        HostRun run = qmxhost(c.args);
        EXPECT_EQ(run.exit, c.exit) << run.err;
        // substr stops at the end of a shorter text, so too little output shows as a mismatch and
        // does not throw.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    }
    // The plug-in's own explanation goes to standard output even though the command fails, so it
    // is checked apart from the error text.
    HostRun run = qmxhost({"--addin", TEST_PLUGIN, kDemo, "helper", "MetaClass", "No::Such"});
    EXPECT_NE(run.out.find("MetaClass: failed: host error 0x80004003\n"), std::string::npos);
}

// Selection, active configuration and the property set by RhpSavingProject must all survive the
// round trip through the saved file.
TEST(QmxHost, SavesTheModelWithThePluginsChanges) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("qmxhost_save_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string target = (folder / "out.hostmodel.xml").string();
    HostRun run = qmxhost({"--addin", TEST_PLUGIN, "--save", target, kDemo, "select", "Drive::Base",
                       "activate", "Exe::Release", "saving"});
    EXPECT_EQ(run.exit, 0) << run.err;
    std::string error;
    // Read back in this process through the model loader, so the values come from the file and not
    // from the finished run.
    auto saved = qmxhost::HostModel::load(target, &error);
    // Has to stop the test, since saved is dereferenced below.
    ASSERT_TRUE(saved) << error;
    std::string value;
    saved->project()->getPropertyValue("QMX.API.ReturnValue", &value);
    EXPECT_EQ(value, "saved");
    std::shared_ptr<IRPConfiguration> active;
    saved->project()->getActiveConfiguration(&active);
    std::string name;
    active->getName(&name);
    // getName gives the simple name, so "Exe::Release" is found as "Release" and "Drive::Base" as
    // "Base".
    EXPECT_EQ(name, "Release");
    RPModelElementPtr selected;
    saved->application()->getSelectedElement(&selected);
    selected->getName(&name);
    EXPECT_EQ(name, "Base");
    std::filesystem::remove_all(folder);
}

}  // namespace
