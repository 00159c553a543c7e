/*
 * Checks the exact bytes of exit.txt and rand.txt, and how the engine keeps its working and
 * install folders. The fixture points the working folder at a fresh temporary directory, the
 * writers put their files there, and the tests read them back whole. The folder and the source
 * line provider are state shared by the whole process, so each test must put them back.
 */
#include "engine_errors.h"
#include "engine_options.h"
#include "status_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StatusFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = ::testing::TempDir() + "status_XXXXXX";
        // mkdtemp fills in the X's in place, so templ holds the real name only after this call.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        sarnol::setWorkingDir(dir_.c_str());
    }
    void TearDown() override {
        status_files_source_line_provider_set(nullptr);
        sarnol::setWorkingDir(nullptr);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(StatusFiles, ExitFileWithoutAndWithReason) {
    write_exit_file();
    EXPECT_EQ(file_bytes(dir_ / "exit.txt"), "Good bye...\n\nExit in sourceline: UNKNOWN\n");

    status_files_source_line_provider_set([] { return std::string("x = y + 1;  // Model.cpp:12"); });
    write_exit_file_reason("Stack overflow");
    // Rewritten, not appended.
    EXPECT_EQ(file_bytes(dir_ / "exit.txt"),
              "Good bye...\n\nExit in sourceline: x = y + 1;  // Model.cpp:12\nReason: Stack overflow\n");

    // A null reason still writes the label with nothing after it, unlike write_exit_file, which
    // leaves the Reason line out.
    write_exit_file_reason(nullptr);
    EXPECT_EQ(file_bytes(dir_ / "exit.txt"),
              "Good bye...\n\nExit in sourceline: x = y + 1;  // Model.cpp:12\nReason: \n");
}

TEST_F(StatusFiles, RandFileHoldsTheSeedBases) {
    write_rand_file();
    EXPECT_EQ(file_bytes(dir_ / "rand.txt"), "93186752\n93186752\n93186752\nEND\n");
}

TEST_F(StatusFiles, UnopenableFolderWritesNothingAndReportsNothing) {
    // Cleared first, so that an entry found below could only come from these three calls.
    errorcontainer_clear();
    const fs::path missing = dir_ / "missing";
    sarnol::setWorkingDir(missing.c_str());
    write_exit_file();
    write_exit_file_reason("r");
    write_rand_file();
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(errorcontainer_list().empty());
}

TEST(EngineOptions, FoldersAreKeptAsGiven) {
    EXPECT_EQ(sarnol::setWorkingDir("/tmp/w/"), 1);
    EXPECT_EQ(sarnol::setInstallDir("/opt/qmx"), 1);
    EXPECT_EQ(engine_working_dir(), "/tmp/w/");
    EXPECT_EQ(engine_install_dir(), "/opt/qmx");
    // The joined path has one separator whether the folder ends in a slash, as here, or not, as in
    // the install folder below.
    EXPECT_EQ(anaerrors_path(), "/tmp/w/anaerrors.txt");
    EXPECT_EQ(symtab_path(), "/opt/qmx/symtab");
    EXPECT_EQ(sarnol::setWorkingDir(nullptr), 1);  // absent again
    EXPECT_EQ(sarnol::setInstallDir(nullptr), 1);
    EXPECT_EQ(engine_working_dir(), "");
    EXPECT_EQ(engine_install_dir(), "");
}

}  // namespace
