/*
 * Exercises the file and folder wrappers on real files in a temporary folder, and the faults that
 * can be planted on a path to make them fail. Opening returns null with the reason in errno, while
 * the other operations return the error number, or 0 on success. A file fault refuses the
 * operation itself, a write fault lets the stream open and then fails its data, and a read fault
 * refuses opening for reading. Faults stay set until cleared or set to 0.
 */
#include "win_file.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qmxwin {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder. The process id keeps test programs running at once apart; tests
// within one process share the name in turn, which works because each removes the folder at its
// end.
class WinFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("win_file_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Planted faults are not part of the fixture object, and the next test uses the same
        // folder and names such as a.txt, so a leftover fault would strike there.
        clear_file_faults();
        fs::remove_all(dir_);
    }
    std::string at(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(WinFile, OperationsReportTheErrorNumber) {
    std::FILE* f = file_open(at("a.txt"), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    std::fclose(f);

    f = file_open_update(at("a.txt"));  // keeps the content
    ASSERT_NE(f, nullptr);
    char buf[8] = {};
    // Reading three bytes proves that the open did not truncate the file, as mode "w" would have
    // done.
    EXPECT_EQ(std::fread(buf, 1, sizeof buf - 1, f), 3u);
    std::fclose(f);

    EXPECT_EQ(file_copy(at("a.txt"), at("b.txt")), 0);
    EXPECT_EQ(file_copy(at("a.txt"), at("b.txt")), 0);  // overwrites
    EXPECT_EQ(file_copy(at("missing"), at("c.txt")), ENOENT);
    EXPECT_EQ(folder_create(at("sub")), 0);
    EXPECT_EQ(folder_create(at("sub")), EEXIST);
    EXPECT_EQ(file_remove(at("b.txt")), 0);
    EXPECT_EQ(file_remove(at("b.txt")), ENOENT);
    EXPECT_EQ(folder_remove(at("sub")), 0);
    EXPECT_EQ(folder_remove(at("missing")), ENOENT);
}

TEST_F(WinFile, InjectedFaultsFailOnlyTheirPath) {
    set_file_fault(at("a.txt"), EACCES);
    // Cleared first so that the value checked below comes from this open and not from an earlier
    // call.
    errno = 0;
    EXPECT_EQ(file_open(at("a.txt"), "w"), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(file_open_update(at("a.txt")), nullptr);
    // The source does not exist either, so EACCES instead of ENOENT shows that the fault on the
    // target takes precedence.
    EXPECT_EQ(file_copy(at("x"), at("a.txt")), EACCES);
    EXPECT_FALSE(fs::exists(at("a.txt")));

    std::FILE* f = file_open(at("other.txt"), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    set_file_fault(at("a.txt"), 0);
    f = file_open(at("a.txt"), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

TEST_F(WinFile, RenameReplacesTheTargetUnlessAFaultStopsIt) {
    for (const char* name : {"a.txt", "b.txt"}) {
        std::FILE* f = file_open(at(name), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(name, f);
        std::fclose(f);
    }
    set_file_fault(at("b.txt"), EACCES);
    EXPECT_EQ(file_rename(at("a.txt"), at("b.txt")), EACCES);
    EXPECT_TRUE(fs::exists(at("a.txt")));
    set_file_fault(at("b.txt"), 0);
    EXPECT_EQ(file_rename(at("a.txt"), at("b.txt")), 0);
    EXPECT_FALSE(fs::exists(at("a.txt")));
    EXPECT_EQ(fs::file_size(at("b.txt")), 5u);  // "a.txt" replaced the old content
    EXPECT_EQ(file_rename(at("a.txt"), at("c.txt")), ENOENT);
}

TEST_F(WinFile, FolderRenameNeverReplacesAndHonoursFaults) {
    ASSERT_EQ(folder_create(at("d")), 0);
    ASSERT_EQ(folder_create(at("e")), 0);
    // POSIX rename on its own would replace an empty folder, so the wrapper has to refuse an
    // existing target itself.
    EXPECT_EQ(folder_rename(at("d"), at("e")), EEXIST);  // an empty target is not replaced either
    // This time the fault sits on the source; the file rename test puts it on the target.
    set_file_fault(at("d"), EBUSY);
    EXPECT_EQ(folder_rename(at("d"), at("f")), EBUSY);
    EXPECT_TRUE(is_access_denied(EBUSY));
    EXPECT_TRUE(is_access_denied(EACCES));
    EXPECT_TRUE(is_access_denied(EPERM));
    EXPECT_FALSE(is_access_denied(EXDEV));
    set_file_fault(at("d"), 0);
    EXPECT_EQ(folder_rename(at("d"), at("f")), 0);
    EXPECT_TRUE(fs::is_directory(at("f")));
    EXPECT_FALSE(fs::exists(at("d")));
    EXPECT_EQ(folder_rename(at("d"), at("g")), ENOENT);
}

TEST_F(WinFile, AWriteFaultLetsTheStreamOpenAndFailsItsWritesAndClose) {
    set_write_fault(at("full.txt"), ENOSPC);
    // Reading is not affected.
    std::FILE* f = file_open(at("full.txt"), "r");
    EXPECT_EQ(f, nullptr);  // the file does not exist yet
    f = file_open(at("full.txt"), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fs::exists(at("full.txt")));
    std::fputs("small", f);  // buffered: the failure comes with the flush
    errno = 0;
    EXPECT_NE(std::fflush(f), 0);
    EXPECT_EQ(errno, ENOSPC);
    // The close reports the failure as well, so a caller that checks nothing but fclose still
    // learns that the data was lost.
    EXPECT_NE(std::fclose(f), 0);

    // One MiB is far more than a stream buffer holds, so fwrite has to write through and comes
    // back with a short count before any flush.
    const std::string big(1 << 20, 'x');
    f = file_open_update(at("full.txt"));
    ASSERT_NE(f, nullptr);
    EXPECT_LT(std::fwrite(big.data(), 1, big.size(), f), big.size());
    EXPECT_NE(std::fclose(f), 0);
    EXPECT_EQ(fs::file_size(at("full.txt")), 0u);

    set_write_fault(at("full.txt"), 0);
    f = file_open(at("full.txt"), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("ok", f);
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(fs::file_size(at("full.txt")), 2u);
}

TEST_F(WinFile, AReadFaultFailsOnlyOpeningForReading) {
    {
        std::FILE* f = file_open(at("r.txt"), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("text", f);
        std::fclose(f);
    }
    set_read_fault(at("r.txt"), EIO);
    errno = 0;
    EXPECT_EQ(file_open(at("r.txt"), "rb"), nullptr);
    EXPECT_EQ(errno, EIO);
    std::FILE* f = file_open(at("r.txt"), "a");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fclose(f), 0);
    // Renaming away and back shows that the read fault blocks the path neither as source nor as
    // target, and leaves the file in place for the last open.
    EXPECT_EQ(file_rename(at("r.txt"), at("s.txt")), 0);
    EXPECT_EQ(file_rename(at("s.txt"), at("r.txt")), 0);
    clear_file_faults();
    f = file_open(at("r.txt"), "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

}  // namespace
}  // namespace qmxwin
