// The pages of the machine's arrays that may hold non-zero words (see written_pages.h).
#include "written_pages.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace written_pages {

namespace {

// A page map entry: bit 63 the page is resident, bit 62 it is swapped out.
constexpr std::uint64_t kResidentOrSwapped = (std::uint64_t{1} << 63) | (std::uint64_t{1} << 62);

// Closes the page map when the search for spans ends.
class PageMapFile {
public:
    PageMapFile() : fd_(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC)) {}
    ~PageMapFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    PageMapFile(const PageMapFile&) = delete;
    PageMapFile& operator=(const PageMapFile&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

void Find(const void* base, std::size_t n, std::size_t elementSize, std::vector<Span>& spans) {
    const std::size_t first = spans.size();
    const auto all = [&] {
        spans.resize(first);
        spans.push_back(Span{0, n});
    };
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    PageMapFile map;
    if (pageSize <= 0 || map.Fd() < 0 || elementSize == 0) return all();
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto start = reinterpret_cast<std::uintptr_t>(base);
    const std::uintptr_t end = start + n * elementSize;
    const std::uintptr_t firstPage = start / page;
    const std::uintptr_t pages = (end + page - 1) / page - firstPage;
    // The elements before a byte address of the array: rounded down where a span begins, up
    // where it ends, so that an element a page boundary cuts belongs to both pages.
    const auto before = [&](std::uintptr_t address, bool up) {
        if (address <= start) return std::size_t{0};
        const std::size_t bytes = address - start;
        return std::min(n, bytes / elementSize + (up && bytes % elementSize != 0 ? 1 : 0));
    };
    std::uint64_t entries[4096];
    bool open = false;
    std::uintptr_t openedAt = 0;
    for (std::uintptr_t done = 0; done < pages;) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uintptr_t>(pages - done, std::size(entries)));
        const auto offset = static_cast<off_t>((firstPage + done) * sizeof(std::uint64_t));
        const ssize_t got = ::pread(map.Fd(), entries, count * sizeof(std::uint64_t), offset);
        if (got != static_cast<ssize_t>(count * sizeof(std::uint64_t))) return all();
        for (std::size_t k = 0; k < count; ++k) {
            const bool written = (entries[k] & kResidentOrSwapped) != 0;
            const std::uintptr_t at = (firstPage + done + k) * page;
            if (written && !open) {
                open = true;
                openedAt = at;
            } else if (!written && open) {
                open = false;
                spans.push_back(Span{before(openedAt, false), before(at, true)});
            }
        }
        done += count;
    }
    if (open) spans.push_back(Span{before(openedAt, false), n});
    // Neighbouring spans may share the element a page boundary cuts: merged.
    std::size_t out = first;
    for (std::size_t k = first; k < spans.size(); ++k) {
        if (out > first && spans[k].begin <= spans[out - 1].end) {
            spans[out - 1].end = std::max(spans[out - 1].end, spans[k].end);
        } else {
            spans[out++] = spans[k];
        }
    }
    spans.resize(out);
}

}  // namespace written_pages
