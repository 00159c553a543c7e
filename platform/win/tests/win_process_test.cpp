#include "win_process.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using qmxwin::ProcessRecorder;
using qmxwin::run_program_and_wait;

TEST(WinProcess, RunsTheProgramWithItsArgumentsAndWaitsForItsEnd) {
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        int exitStatus;
    };
    const Case cases[] = {
        {"exit status", {"sh", "-c", "exit 3"}, 3},
        // An argument reaches the program as it is: no shell splits or expands it.
        {"argument kept whole", {"sh", "-c", "[ \"$1\" = 'a b;$HOME' ]", "sh", "a b;$HOME"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run_program_and_wait("/bin/sh", c.argv);
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.exitStatus, c.exitStatus);
    }
}

TEST(WinProcess, AMissingProgramIsNotStarted) {
    const auto r = run_program_and_wait("/nonexistent/Trelwick", {"Trelwick"});
    EXPECT_FALSE(r.started);
}

TEST(WinProcess, TheChildInheritsOnlyTheStandardDescriptors) {
    const int fd = open("/dev/null", O_RDONLY);  // inheritable: no close-on-exec
    ASSERT_GT(fd, 2);
    const std::string test = "[ -e /proc/self/fd/" + std::to_string(fd) + " ]";
    const auto r = run_program_and_wait("/bin/sh", {"sh", "-c", test});
    close(fd);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitStatus, 1);
}

TEST(WinProcess, TheRecorderSeesEveryStartAndCanMakeItFail) {
    ProcessRecorder recorder;
    const qmxwin::ScopedProcessRecorder scoped(&recorder);
    EXPECT_TRUE(run_program_and_wait("/bin/sh", {"sh", "-c", "exit 0"}).started);
    recorder.failStart = true;
    EXPECT_FALSE(run_program_and_wait("/bin/sh", {"sh", "-c", "exit 0"}).started);
    ASSERT_EQ(recorder.starts.size(), 2u);
    EXPECT_EQ(recorder.starts[1].program, "/bin/sh");
    EXPECT_EQ(recorder.starts[1].argv, (std::vector<std::string>{"sh", "-c", "exit 0"}));
}

TEST(WinProcess, DocumentsAreRecordedAndAHeadlessRunAnswersTrue) {
    {
        qmxwin::DocumentRecorder recorder;
        const qmxwin::ScopedDocumentRecorder scoped(&recorder);
        EXPECT_TRUE(qmxwin::open_document("/tmp/a b;c.html"));
        recorder.fail = true;
        EXPECT_FALSE(qmxwin::open_document("/tmp/x.xml"));
        EXPECT_EQ(recorder.opened, (std::vector<std::string>{"/tmp/a b;c.html", "/tmp/x.xml"}));
    }
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ProcessRecorder processes;
    const qmxwin::ScopedProcessRecorder scoped(&processes);
    EXPECT_TRUE(qmxwin::open_document("/tmp/x.xml"));
    EXPECT_TRUE(processes.starts.empty());
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

}  // namespace
