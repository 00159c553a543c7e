// The checked writer: a whole file under the final name, or none at all.
#include "checked_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs f in a child process whose files may grow to `limit` bytes (a full disk, as the writer sees
// it); the child's exit status is f's result.
template <typename F>
int with_file_size_limit(rlim_t limit, F f) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        std::_Exit(f() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CheckedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/checked_file_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(CheckedFileTest, AWholeFileOrNone) {
    const std::string path = dir_ + "/out.txt";
    ASSERT_TRUE(write_file_checked(path, "first\n"));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\n");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A full disk: the write fails, the earlier file stays as it was, no temporary is left.
    const std::string big(1 << 16, 'x');
    EXPECT_EQ(with_file_size_limit(1024, [&] { return write_file_checked(path, big); }), 1);
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "first\n");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A folder that cannot be written to; a file never committed leaves nothing.
    EXPECT_FALSE(write_file_checked(dir_ + "/missing/out.txt", "x"));
    {
        CheckedFile abandoned(dir_ + "/abandoned.txt");
        ASSERT_TRUE(abandoned.open());
        std::fputs("part", abandoned.get());
    }
    EXPECT_FALSE(fs::exists(dir_ + "/abandoned.txt"));
    EXPECT_FALSE(fs::exists(dir_ + "/abandoned.txt.tmp"));
}

}  // namespace
