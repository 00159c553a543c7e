/*
 * Runs the three loading entry points on one small program, derive.ovs, and checks the files they
 * write and the tables or signatures they fill. Each test works in its own temporary folder, while
 * the program model and the write flag are global and have to be put back.
 */
#include "env_program_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_program_analysis.h"
#include "machine_setup.h"
#include "sarnol_options.h"

namespace {

const std::string kData = QMX_TEST_DATA;

class ProgramLoad : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/env_load_XXXXXX";
        // mkdtemp writes the chosen name into its argument, so the pattern must be a writable
        // array and not a string literal.
        dir_ = mkdtemp(pattern);
        sarnol_options.workingDir = dir_;
        sarnol_options.installDir = dir_ + "/install";  // no library programs: passed over
    }
    void TearDown() override {
        reset_program();
        sarnol_options.workingDir.clear();
        sarnol_options.installDir.clear();
        std::filesystem::remove_all(dir_);
    }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

TEST_F(ProgramLoad, DerivationWritesTheDescriptionOnlyWhileTheFlagIsSet) {
    const std::string out = dir_ + "/ProvidedInterface.QMX";
    // The second program does not exist; it is passed over without a message, as the empty
    // anaerrors.txt below shows.
    env_derive_interface_file({kData + "/derive.ovs", dir_ + "/missing.ovs"}, out);
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_TRUE(std::filesystem::exists(dir_ + "/anaerrors.txt"));
    EXPECT_EQ(slurp(dir_ + "/anaerrors.txt"), "");
    EXPECT_NE(OOVMSourceInfo::FindClass("Controller"), nullptr);  // stays loaded

    env_derive_write_flag = 1;
    env_derive_interface_file({kData + "/derive.ovs"}, out);
    // TearDown does not touch this flag, so it goes back to 0 here for the tests that follow.
    env_derive_write_flag = 0;
    EXPECT_EQ(slurp(out),
              "CLASSBEGIN\nController\nevStart\nCLASSEND\nCLASSBEGIN\nLamp\nevStart\nevStop\nCLASSEND\nEND\n");
}

TEST_F(ProgramLoad, ClassEntryFunctionsAreAppendedInByteOrder) {
    std::vector<std::string> signatures{"kept"};
    env_collect_class_entry_functions({kData + "/derive.ovs"}, "Controller", signatures);
    EXPECT_EQ(signatures, (std::vector<std::string>{"kept", "OOINT||Controller::rootState_dispatchEvent||OOINT",
                                                    "OOVOID||Controller::stop#s#||OOINT"}));
}

TEST_F(ProgramLoad, RelevanceEntryWritesTheDumpsAndFillsTheTables) {
    env_load_and_compute_relevance({kData + "/derive.ovs"});
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/functions.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/classes.txt"));
    // The table has one entry for each loaded function.
    EXPECT_EQ(env_relevance_tables().directCallees.size(), OOVMSourceInfo::Functions().size());
}

}  // namespace
