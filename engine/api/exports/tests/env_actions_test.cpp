// The environment exports over the environment writers' fixture program and interface, called
// directly and bound by name as the driver binds its environment actions.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "action_exports.h"
#include "engine_errors.h"
#include "marker_codes.h"
#include "sarnol_options.h"
#include "win_clock.h"

namespace {

const std::string kEnvData = QMX_ENVGEN_DATA;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class EnvExports : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/env_exports_XXXXXX";
        dir_ = mkdtemp(pattern);
        sarnol_options_reset();
        engine_working_dir_set(dir_);
        engine_install_dir_set(dir_);
        init_marker_codes();
        std::filesystem::copy_file(kEnvData + "/envgen.ovs", dir_ + "/ovs.QMX");
        std::filesystem::copy_file(kEnvData + "/envgen_interface.QMX", dir_ + "/ProvidedInterface.QMX");
        std::filesystem::copy_file(kEnvData + "/envgen_trace.txt", dir_ + "/trace.txt");
        std::ofstream(dir_ + "/list.txt") << dir_ << "/trace.txt\nEND\n";
        sarnol_options.ovsFile = dir_ + "/ovs.QMX";
        sarnol_options.inputFile = dir_ + "/ProvidedInterface.QMX";
    }
    void TearDown() override {
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        sarnol_options_reset();
        engine_working_dir_set("");
        engine_install_dir_set("");
        std::filesystem::remove_all(dir_);
    }

    // The full reset of each export waits through this clock, so it takes no time.
    qmxwin::ManualClock clock_;
    qmxwin::ScopedClock scoped_{&clock_};
    std::string dir_;
};

TEST_F(EnvExports, EachExportLoadsTheProgramAndWritesItsEnvironment) {
    struct Case {
        std::int32_t (*generate)();
        const char* trace;
        std::string head;
    };
    const std::vector<Case> cases = {
        {generateEnv, "", "// auto-generated environment file\n"},
        {generateTraceEnv, "trace.txt", "// auto-generated environment file for trace in <" + dir_ + "/trace.txt>\n"},
        {generatePrefixTraceEnv, "trace.txt", "// auto-generated environment file with prefix trace <" + dir_ + "/trace.txt>\n"},
        {generatePrefixTracesEnv, "list.txt", "// auto-generated environment file with prefix trace <" + dir_ + "/list.txt>\n"},
        {generateMacroEnv, "list.txt", "// auto-generated environment file with prefix trace <" + dir_ + "/list.txt>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        sarnol_options.traceFile = *c.trace ? dir_ + "/" + c.trace : std::string();
        std::filesystem::remove(dir_ + "/ovs.QMXEnv.cpp");
        EXPECT_EQ(c.generate(), 1);
        const std::string env = slurp(dir_ + "/ovs.QMXEnv.cpp");
        EXPECT_EQ(env.compare(0, c.head.size(), c.head), 0) << env.substr(0, 120);
        // The program was loaded: its decorated operation is called by its plain name.
        EXPECT_NE(env.find("unlock("), std::string::npos);
        EXPECT_NE(slurp(dir_ + "/ovs.QMXInterface.cpp").find("int NUM_DoorCtrl;\n"), std::string::npos);
        EXPECT_EQ(slurp(dir_ + "/anaerrors.txt"), "");
    }
}

TEST_F(EnvExports, AnalysisErrorsFailTheExportButTheFilesAreWritten) {
    std::ofstream(dir_ + "/ovs.QMX") << "// broken\nFCTBEGIN|NORM|MEMBER|OOVOID||Nope::f||OOVOID\nOORET\nFCTEND\nEND\n";
    EXPECT_EQ(generateEnv(), 0);
    EXPECT_NE(slurp(dir_ + "/anaerrors.txt").find("Nope::f"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/ovs.QMXEnv.cpp"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/ovs.QMXInterface.cpp"));
    // A work folder that cannot take anaerrors.txt cannot tell the outcome: the export fails.
    engine_working_dir_set(dir_ + "/missing");
    EXPECT_EQ(generateEnv(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/missing"));
}

TEST_F(EnvExports, TheDriversActionsBoundByNameResetThroughTheClockSeam) {
    // The driver's environment actions and the exports it looks up for them.
    const char* const names[] = {"generateEnv", "generateTraceEnv", "generatePrefixTraceEnv", "generatePrefixTracesEnv",
                                 "generateMacroEnv"};
    sarnol_options.traceFile = dir_ + "/trace.txt";
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto action = reinterpret_cast<std::int32_t (*)()>(dlsym(RTLD_DEFAULT, name));
        ASSERT_NE(action, nullptr) << dlerror();
        std::filesystem::remove(dir_ + "/ovs.QMXEnv.cpp");
        const std::int64_t slept = clock_.slept_ms();
        EXPECT_EQ(action(), 1);
        EXPECT_TRUE(std::filesystem::exists(dir_ + "/ovs.QMXEnv.cpp"));
        // One full reset: its 2 seconds pass on the test's clock (which only counts them), not on
        // the real one.
        EXPECT_GE(clock_.slept_ms() - slept, 2000);
    }
}

}  // namespace
