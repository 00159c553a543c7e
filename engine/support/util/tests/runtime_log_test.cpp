// The run-time error log: entry format, appending, the bound on its growth.
#include "runtime_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine_errors.h"

namespace {

namespace fs = std::filesystem;

std::int32_t g_pc = 0, g_sp = 0;
void registers(std::int32_t* pc, std::int32_t* sp) {
    *pc = g_pc;
    *sp = g_sp;
}

// Gives each test a working folder named after the process id, so test processes running side by
// side do not write to the same log.
class RuntimeLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qmx_rtlog_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        engine_working_dir_set(dir_.string());
        // The count of entries outlives a single test, so without this reset the test that fills
        // the log could silence the ones after it.
        runtime_error_log_entries_reset();
        runtime_error_log_registers_set(registers);
    }
    // Undoes the global settings from SetUp before the folder they refer to is removed.
    void TearDown() override {
        runtime_error_log_registers_set(nullptr);
        engine_working_dir_set("");
        fs::remove_all(dir_);
    }
    std::string Log() {
        std::ifstream in(runtime_error_log_path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

// The line break comes before an entry, not after it, so "earlier", which has no line end, still
// gets a line of its own. The unnamed ofstream closes at the end of its statement, before the
// first append.
TEST_F(RuntimeLogTest, EntriesAreAppendedOnePerLine) {
    EXPECT_EQ(runtime_error_log_path(), (dir_ / "runtimeerrs.QMX").string());
    std::ofstream(runtime_error_log_path()) << "earlier";
    g_pc = 37;
    g_sp = 5012;
    runtime_error_log_append("no memory for address error");
    g_pc = 38;
    runtime_error_log_append("classmapcreationerror");
    EXPECT_EQ(Log(),
              "earlier\nno memory for address error [oovmpc=37, oovmsp=5012]"
              "\nclassmapcreationerror [oovmpc=38, oovmsp=5012]");
    trace_check_site("nullpointer37");
    EXPECT_EQ(CheckSiteTracing, 1);
}

// All 50 surplus calls together may add just one line, the notice, hence the limit plus one line
// breaks.
TEST_F(RuntimeLogTest, GrowthIsBounded) {
    g_pc = g_sp = 1;
    for (int i = 0; i < kRuntimeErrorLogMaxEntries + 50; ++i) runtime_error_log_append("fault");
    const std::string log = Log();
    std::size_t lines = 0;
    for (char c : log) lines += c == '\n';
    EXPECT_EQ(lines, static_cast<std::size_t>(kRuntimeErrorLogMaxEntries) + 1);
    EXPECT_NE(log.rfind("\nruntime error log limit of 10000 entries reached: further entries are left out "
                        "[oovmpc=1, oovmsp=1]"),
              std::string::npos);
}

// The folder "missing" is never made; appending must return quietly and must not create the log.
TEST_F(RuntimeLogTest, UnwritableLogIsSkipped) {
    engine_working_dir_set((dir_ / "missing").string());
    runtime_error_log_append("fault");
    EXPECT_FALSE(fs::exists(runtime_error_log_path()));
}

}  // namespace
