/*
 * Starts real programs and checks what the child receives, how its end is reported and how it can
 * be stopped. A recorder installed for a scope notes starts and opened documents, including failed
 * ones, and can force failures. For stopping, one thread blocks in run_hidden_and_wait while
 * another calls terminate on the shared RunningProgram, which ends the program along with what it
 * started and yields exit status -1. Work that goes on outside the waited-for program is observed
 * by polling files and /proc.
 */
#include "win_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>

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
    // The first element is the program's own name. After sh -c and the script, the next argument
    // becomes $0 and the one after it $1, which is why a second "sh" precedes the tested text.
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

// A start that fails says why in errno, for the callers' start messages.
TEST(WinProcess, AProgramThatCannotStartIsNotStartedAndErrnoSaysWhy) {
    // The file exists but has no execute permission, which gives EACCES and so a different reason
    // from the missing program's ENOENT.
    const std::string plain = std::filesystem::temp_directory_path() / ("plain_" + std::to_string(getpid()));
    std::fclose(std::fopen(plain.c_str(), "w"));
    ::chmod(plain.c_str(), 0644);
    struct Case {
        std::string program;
        int error;
    };
    const Case cases[] = {{"/nonexistent/Trelwick", ENOENT}, {plain, EACCES}};
    for (const Case& c : cases) {
        for (const bool hidden : {false, true}) {
            SCOPED_TRACE(c.program + (hidden ? " hidden" : ""));
            errno = 0;
            const auto r = hidden ? qmxwin::run_hidden_and_wait(c.program, {"Trelwick"})
                                  : run_program_and_wait(c.program, {"Trelwick"});
            EXPECT_FALSE(r.started);
            EXPECT_EQ(errno, c.error);
        }
    }
    std::remove(plain.c_str());
}

TEST(WinProcess, TheChildInheritsOnlyTheStandardDescriptors) {
    const int fd = open("/dev/null", O_RDONLY);  // inheritable: no close-on-exec
    // Descriptors 0 to 2 are passed on by design, so a number in that range would make the check
    // below meaningless.
    ASSERT_GT(fd, 2);
    const std::string test = "[ -e /proc/self/fd/" + std::to_string(fd) + " ]";
    const auto r = run_program_and_wait("/bin/sh", {"sh", "-c", test});
    close(fd);
    EXPECT_TRUE(r.started);
    // The shell's test exits with 1 when the descriptor is absent; 0 would mean the child had
    // inherited it.
    EXPECT_EQ(r.exitStatus, 1);
}

TEST(WinProcess, TheRecorderSeesEveryStartAndCanMakeItFail) {
    ProcessRecorder recorder;
    // Declared after the recorder so that it is destroyed first and the recorder is still alive
    // while installed.
    const qmxwin::ScopedProcessRecorder scoped(&recorder);
    EXPECT_TRUE(run_program_and_wait("/bin/sh", {"sh", "-c", "exit 0"}).started);
    recorder.failStart = true;
    EXPECT_FALSE(run_program_and_wait("/bin/sh", {"sh", "-c", "exit 0"}).started);
    // The start that was made to fail is recorded too, hence two entries.
    ASSERT_EQ(recorder.starts.size(), 2u);
    EXPECT_EQ(recorder.starts[1].program, "/bin/sh");
    EXPECT_EQ(recorder.starts[1].argv, (std::vector<std::string>{"sh", "-c", "exit 0"}));
}

TEST(WinProcess, OpenDocumentIsRecordedWithItsPathWhole) {
    ProcessRecorder recorder;
    const qmxwin::ScopedProcessRecorder scoped(&recorder);
    EXPECT_TRUE(qmxwin::open_document("/tmp/a b;$HOME/prog.rss"));
    recorder.failOpen = true;
    EXPECT_FALSE(qmxwin::open_document("/tmp/x.itf"));
    EXPECT_EQ(recorder.documents, (std::vector<std::string>{"/tmp/a b;$HOME/prog.rss", "/tmp/x.itf"}));
    EXPECT_TRUE(recorder.starts.empty());
}

// Without a recorder the desktop's viewer is started with the path as its one argument and not
// waited for.
TEST(WinProcess, OpenDocumentStartsTheViewerWithThePathWhole) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qmx_viewer_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string seen = dir + "/seen";
    {
        std::FILE* f = std::fopen((dir + "/xdg-open").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "#!/bin/sh\nprintf '%%s|%%s' \"$#\" \"$1\" > %s.tmp && mv %s.tmp %s\n", seen.c_str(),
                     seen.c_str(), seen.c_str());
        std::fclose(f);
    }
    chmod((dir + "/xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath != nullptr ? oldPath : "";
    // The test folder comes first so that its xdg-open is found before an installed one; the
    // system folders remain because the script needs mv.
    setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    const bool opened = qmxwin::open_document("/tmp/a b;$HOME/x.rss");
    setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(opened);
    std::string text;
    // The viewer is not waited for, so its file may appear later. With 10 ms per miss the loop
    // gives up after about 5 seconds.
    for (int n = 0; n < 500 && text.empty(); ++n) {
        if (std::FILE* f = std::fopen(seen.c_str(), "r")) {
            char buffer[256] = {};
            text = std::fgets(buffer, sizeof buffer, f) != nullptr ? buffer : "";
            std::fclose(f);
        } else {
            usleep(10000);
        }
    }
    EXPECT_EQ(text, "1|/tmp/a b;$HOME/x.rss");
    std::filesystem::remove_all(dir);
}

TEST(WinProcess, TheHiddenStartGivesTheChildNullStreamsAndIsRecorded) {
    // Each standard stream of the child is /dev/null: the script reports what it sees in a file.
    const std::string out = std::filesystem::temp_directory_path() /
                            ("hidden_" + std::to_string(getpid()));
    ProcessRecorder recorder;
    qmxwin::ScopedProcessRecorder scoped(&recorder);
    // The loop's output goes to the file named by $1, so readlink, which looks at its own
    // inherited descriptors, reports /dev/null, that file and /dev/null. Exit status 4 shows that
    // the program really ran although a recorder is installed.
    const auto r = qmxwin::run_hidden_and_wait(
        "/bin/sh", {"sh", "-c",
                    "for n in 0 1 2; do readlink /proc/self/fd/$n; done > \"$1\"; echo visible; exit 4",
                    "sh", out});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitStatus, 4);
    std::string seen;
    if (std::FILE* f = std::fopen(out.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, f) != nullptr) seen += buffer;
        std::fclose(f);
    }
    std::remove(out.c_str());
    // fd 1 is the file inside the loop; 0 and 2 are the child's own.
    EXPECT_EQ(seen.substr(0, 10), "/dev/null\n");
    // Offset 9 is the newline that ends the first line, so the match has to be a later line: the
    // one for descriptor 2.
    EXPECT_NE(seen.find("\n/dev/null\n", 9), std::string::npos);
    ASSERT_EQ(recorder.starts.size(), 1u);
    EXPECT_TRUE(recorder.starts[0].hidden);
    recorder.failStart = true;
    EXPECT_FALSE(qmxwin::run_hidden_and_wait("/bin/sh", {"sh", "-c", "exit 0"}).started);
}

// Whether the process is gone (or only waits to be collected).
bool ProcessGone(const std::string& pid) {
    std::FILE* f = std::fopen(("/proc/" + pid + "/stat").c_str(), "r");
    if (f == nullptr) return true;
    char buffer[512] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    const std::string stat(buffer, n);
    // The program name stands in parentheses and may itself contain spaces or parentheses, so the
    // last one is the reliable mark. In "812 (sleep) Z" it is at index 10 and the state letter at
    // 12. An empty read finds none and counts as still running, so pollers simply try again.
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

TEST(WinProcess, ARunningProgramIsStoppedWithWhatItStarted) {
    // A script that hangs in a program it started, as a script that runs a hung driver does.
    const std::string pidFile = std::filesystem::temp_directory_path() /
                                ("running_" + std::to_string(getpid()));
    // A file left by an earlier process with the same id would be taken for this run's child.
    std::remove(pidFile.c_str());
    qmxwin::RunningProgram running;
    EXPECT_FALSE(running.terminate());
    qmxwin::ProcessStart r;
    // The call blocks until the program ends, so it needs its own thread for this one to stop it.
    std::thread waiter([&] {
        r = qmxwin::run_hidden_and_wait(
            "/bin/sh", {"sh", "-c", "sleep 600 & echo $! >\"$1.tmp\"; mv \"$1.tmp\" \"$1\"; wait", "sh", pidFile},
            &running);
    });
    std::string child;
    // The script renames the finished file into place, so once it can be read, both the shell and
    // its background sleep have been started.
    while (child.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (std::FILE* f = std::fopen(pidFile.c_str(), "r")) {
            char buffer[32] = {};
            if (std::fgets(buffer, sizeof buffer, f) != nullptr) child = buffer;
            std::fclose(f);
        }
    }
    while (!child.empty() && (child.back() == '\n')) child.pop_back();
    EXPECT_TRUE(running.running());
    EXPECT_TRUE(running.terminate());
    // The waiter writes r, so it may be read only after the join.
    waiter.join();
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_FALSE(running.running());
    EXPECT_FALSE(running.terminate());
    // The sleep was started by the script and is not a child of this process, so waitpid cannot be
    // used on it. Polling allows about 10 seconds, far below the 600 it would otherwise run.
    for (int i = 0; i < 2000 && !ProcessGone(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(ProcessGone(child));
    std::remove(pidFile.c_str());
}

TEST(WinProcess, AStopThatComesWhileTheProgramStartsIsNotLost) {
    // The stop is asked for as soon as the start is underway, often before the program exists
    // (the keeper alone is killed then): the start must kill the program once it is in the
    // group, never leave it to run its 600 s.
    for (int attempt = 0; attempt < 20; ++attempt) {
        qmxwin::RunningProgram running;
        qmxwin::ProcessStart r;
        // Ends the retry loop below if the program finishes without a stop having been accepted;
        // terminate returns false when nothing is running and would otherwise be retried forever.
        std::atomic<bool> done{false};
        std::thread waiter([&] {
            r = qmxwin::run_hidden_and_wait("/bin/sleep", {"sleep", "600"}, &running);
            done = true;
        });
        while (!running.terminate() && !done) std::this_thread::yield();
        waiter.join();
        // A program stopped during its start still counts as started, which keeps a stop distinct
        // from a failed start.
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.exitStatus, -1);
        EXPECT_FALSE(running.running());
    }
}

TEST(WinProcess, NothingARunningProgramStartedOutlivesTheProcessThatStartedIt) {
    // The starter is a child of the test that runs the script and is then killed with SIGKILL,
    // which it cannot answer: the script's shell and the program it started still go.
    const std::string pidFile = std::filesystem::temp_directory_path() /
                                ("orphan_" + std::to_string(getpid()));
    std::remove(pidFile.c_str());
    // A separate process is needed because SIGKILL ends it without running destructors, so the
    // cleanup cannot depend on RunningProgram being destroyed.
    const pid_t starter = fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        qmxwin::RunningProgram running;
        qmxwin::run_hidden_and_wait(
            "/bin/sh", {"sh", "-c", "sleep 600 & echo $! >\"$1.tmp\"; mv \"$1.tmp\" \"$1\"; wait", "sh", pidFile},
            &running);
        // If the call ever returns, the child must leave here and not go on to run the parent's
        // part of the test.
        _exit(0);
    }
    std::string child;
    while (child.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (std::FILE* f = std::fopen(pidFile.c_str(), "r")) {
            char buffer[32] = {};
            if (std::fgets(buffer, sizeof buffer, f) != nullptr) child = buffer;
            std::fclose(f);
        }
    }
    while (!child.empty() && (child.back() == '\n')) child.pop_back();
    // Confirms that the sleep is alive before the kill; otherwise the final check could pass for a
    // program that had already ended.
    EXPECT_FALSE(ProcessGone(child));
    ASSERT_EQ(kill(starter, SIGKILL), 0);
    int status = 0;
    // Collecting the starter confirms that it is dead, so whatever ends the sleep from here on is
    // not the starter's own code.
    ASSERT_EQ(waitpid(starter, &status, 0), starter);
    for (int i = 0; i < 2000 && !ProcessGone(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(ProcessGone(child));
    std::remove(pidFile.c_str());
}

}  // namespace
