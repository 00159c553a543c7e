// Tests of the written-page spans of the machine's arrays: the spans hold every non-zero word,
// leave out pages nobody wrote, and zeroing, copying and mirroring through them give exactly the
// words a whole-array operation gives.
#include "written_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

// A fresh anonymous mapping of n words: zero, and no page of it written yet.
template <typename T>
class FreshWords {
public:
    explicit FreshWords(std::size_t n) : n_(n) {
        void* p = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        words_ = p == MAP_FAILED ? nullptr : static_cast<T*>(p);
    }
    ~FreshWords() {
        if (words_ != nullptr) ::munmap(words_, n_ * sizeof(T));
    }
    FreshWords(const FreshWords&) = delete;
    FreshWords& operator=(const FreshWords&) = delete;
    T* get() const { return words_; }
    std::vector<T> Contents() const { return std::vector<T>(words_, words_ + n_); }

private:
    std::size_t n_;
    T* words_;
};

constexpr std::size_t kWords = 1 << 20;  // 4 MB of 32-bit words

// Words at the ends of the array and on both sides of page boundaries.
const std::size_t kWritten[] = {0, 1, 1023, 1024, 4095, 5000, 300000, kWords / 2 + 17, kWords - 1};

std::size_t covered(const std::vector<written_pages::Span>& spans) {
    std::size_t n = 0;
    for (const auto& s : spans) n += s.end - s.begin;
    return n;
}

TEST(WrittenPagesTest, SpansHoldEveryWrittenWordAndLeaveOutPagesNobodyWrote) {
    FreshWords<std::int32_t> words(kWords);
    ASSERT_NE(words.get(), nullptr);
    EXPECT_LE(covered(written_pages::Of(words.get(), kWords)), kWords);
    for (std::size_t a : kWritten) words.get()[a] = static_cast<std::int32_t>(a + 1);
    const auto spans = written_pages::Of(words.get(), kWords);
    for (std::size_t a : kWritten) {
        bool inside = false;
        for (const auto& s : spans) inside |= s.begin <= a && a < s.end;
        EXPECT_TRUE(inside) << a;
    }
    for (std::size_t k = 1; k < spans.size(); ++k) EXPECT_LT(spans[k - 1].end, spans[k].begin);
    // Where the system tells which pages were written, the untouched bulk is left out.
    if (::access("/proc/self/pagemap", R_OK) == 0) {
        EXPECT_LT(covered(spans), kWords / 8);
    }
}

TEST(WrittenPagesTest, ZeroCopyAndMirrorGiveTheWholeArraysWords) {
    FreshWords<std::int32_t> source(kWords);
    FreshWords<std::int32_t> target(kWords);
    ASSERT_NE(source.get(), nullptr);
    ASSERT_NE(target.get(), nullptr);
    for (std::size_t a : kWritten) source.get()[a] = static_cast<std::int32_t>(a + 7);
    written_pages::Copy<std::int32_t> copy;
    copy.Take(source.get(), kWords);
    const std::vector<std::int32_t> taken = source.Contents();

    // The target holds other words, some where the source has none: restoring gives the copy's.
    target.get()[3000] = 5;
    target.get()[kWords / 2] = 6;
    target.get()[5000] = 9;
    copy.Restore(target.get(), kWords);
    EXPECT_EQ(target.Contents(), taken);

    // The source changes after the copy was taken; the copy stays as taken.
    source.get()[1024] = -1;
    source.get()[kWords / 3] = 4;
    copy.Restore(source.get(), kWords);
    EXPECT_EQ(source.Contents(), taken);

    target.get()[kWords / 4] = 8;
    written_pages::Mirror(target.get(), source.get(), kWords);
    EXPECT_EQ(target.Contents(), taken);

    written_pages::Zero(target.get(), kWords);
    EXPECT_EQ(target.Contents(), std::vector<std::int32_t>(kWords, 0));

    // A copy of no array restores nothing; a shorter target takes the copy's first words.
    written_pages::Copy<std::int32_t> none;
    none.Take(nullptr, kWords);
    none.Restore(source.get(), kWords);
    EXPECT_EQ(source.Contents(), taken);
    target.get()[kWords - 1] = 3;
    copy.Restore(target.get(), kWords - 1);
    std::vector<std::int32_t> shorter = taken;
    shorter[kWords - 1] = 3;
    EXPECT_EQ(target.Contents(), shorter);
}

}  // namespace
