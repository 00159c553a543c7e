// The engine's initialisation: initDll from the install folder, and exit.txt's source line.
#include "engine_init.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <thread>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "handler_hooks.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "random_streams.h"
#include "result_files.h"
#include "search_dispatch.h"
#include "status_files.h"

namespace {

namespace fs = std::filesystem;

// Runs the engine's set-up against its process-wide state and checks what it leaves there: the
// machine layout, the random stream, the hooks between modules and the exit report. Each test gets
// its own temporary work folder and picks the install folder itself before it calls initDll or
// OOVMPluginInit. TearDown resets the program and both folder settings, because the next test runs
// on the same globals.
class EngineInitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qmx_init_XXXXXX";
        dir_ = mkdtemp(pattern);
        engine_working_dir_set(dir_);
    }
    void TearDown() override {
        reset_program();
        engine_working_dir_set("");
        engine_install_dir_set("");
        fs::remove_all(dir_);
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

TEST_F(EngineInitTest, InitDllSetsUpTheMachineFromTheInstallFolder) {
    engine_install_dir_set(QMX_INSTALL_DATA);
    EXPECT_EQ(initDll(), 1);
    EXPECT_EQ(machine_layout_error(), "");
    EXPECT_EQ(OOVMInterpreter::memorySize, OOVMMEMORYSIZE);
    // Drawn before the reseed below, so equal numbers show that initDll left the stream at the
    // start of its seed, with nothing drawn yet.
    const std::int32_t first = rng1_next();
    rng1_seed(23);
    EXPECT_EQ(first, rng1_next()) << "stream 1 is seeded with 23";
    EXPECT_EQ(run_end_hooks.writeExitFile, &write_exit_file) << "the interpreter's way to exit.txt";
    EXPECT_EQ(run_end_hooks.writeExitFileReason, &write_exit_file_reason) << "the trace writer's";
    EXPECT_EQ(search_result_writers.errorGoals, &WriteErrorGoals) << "written after a search";

    // exit.txt names the source line of the current pc.
    const std::string program = dir_ + "/p.ovs";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // load_program reads it.
    std::ofstream(program, std::ios::binary)
        << "//\nFCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
           "OOSOURCELINE|x = 1;\nOONOP\nOORET\nFCTEND\nEND\n";
    ASSERT_TRUE(load_program({program}));
    OOVMInterpreter::pc = 2;
    write_exit_file();
    EXPECT_NE(Read("exit.txt").find("Exit in sourceline: x = 1;\n"), std::string::npos) << Read("exit.txt");
    EXPECT_STREQ(get_currentsourceline(), "x = 1;");

    // While another thread loads (it holds the program tables), the report does not wait for the
    // load: it names no line.
    std::promise<void> locked;
    std::promise<void> release;
    // The first promise tells the test that the lock is held, and the second keeps it held until
    // the report has been checked. If write_exit_file waited for the mutex, the test would hang,
    // since release is set only afterwards.
    std::thread loader([&] {
        const std::unique_lock<std::shared_mutex> tables(OOVMSourceInfo::tablesMutex);
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    write_exit_file();
    EXPECT_STREQ(get_currentsourceline(), "UNKNOWN");
    release.set_value();
    loader.join();
    EXPECT_NE(Read("exit.txt").find("Exit in sourceline: UNKNOWN\n"), std::string::npos) << Read("exit.txt");
    OOVMInterpreter::pc = 0;
}

TEST_F(EngineInitTest, InitDllWithoutInstallDataFailsEveryLoad) {
    engine_install_dir_set(dir_);
    // Set-up returns 1 even without its data; the failure shows in machine_layout_error and in the
    // loads that follow.
    EXPECT_EQ(initDll(), 1);
    EXPECT_NE(machine_layout_error().find("cannot open"), std::string::npos);
    EXPECT_FALSE(load_program({}));
    EXPECT_NE(Read("anaerrors.txt").find("cannot open"), std::string::npos);
}

TEST_F(EngineInitTest, PluginEntriesSetUpTheInterpreterAndDriveTheDebuggerWindow) {
    static int created = 0;
    static int shown = 0;
    debug_window_hooks_set({[] { ++created; }, [] { ++shown; }});
    engine_install_dir_set(QMX_INSTALL_DATA);
    EXPECT_EQ(OOVMPluginInit(), 1);
    EXPECT_EQ(machine_layout_error(), "");
    EXPECT_EQ(created, 1);
    // All four items return 1, but the window is shown only once among them.
    for (const std::int32_t item : {100, 101, 0, 102}) EXPECT_EQ(OOVMPluginInvokeItem(item), 1);
    EXPECT_EQ(shown, 1);
    for (auto entry : {OOVMPluginAnimationStarted, OOVMPluginAnimationStopped, OOVMPluginCleanup, OOVMSavingProject})
        EXPECT_EQ(entry(), 1);
    EXPECT_EQ(created + shown, 2);
    debug_window_hooks_set({});
    EXPECT_EQ(OOVMPluginInvokeItem(101), 1);  // no window: nothing to show
}

}  // namespace
