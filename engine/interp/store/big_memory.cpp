// Memory for the store's large arrays (see big_memory.h).
#include "big_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace big_memory {

namespace {

std::size_t mapped_size(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

// A 2 MB aligned mapping of size bytes (a multiple of the huge page): one huge page more is
// mapped, so that an aligned start lies inside, and the rest is given back at once.
std::uintptr_t map_aligned(std::size_t size, int protection, int flags) {
    void* raw = ::mmap(nullptr, size + kHugePage, protection, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~static_cast<std::uintptr_t>(kHugePage - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + size + kHugePage;
    if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    return aligned;
}

}  // namespace

void* Allocate(std::size_t bytes) {
    if (bytes < kHugePage) return ::operator new(bytes);
    if (bytes > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
    const std::size_t size = mapped_size(bytes);
    void* p = reinterpret_cast<void*>(map_aligned(size, PROT_READ | PROT_WRITE, 0));
    // Only advice: without huge pages the memory works as well, a page at a time.
    static_cast<void>(::madvise(p, size, MADV_HUGEPAGE));
    return p;
}

void* Renew(void* p, std::size_t oldBytes, std::size_t newBytes) {
    if (p == nullptr || oldBytes < kHugePage || newBytes < kHugePage) {
        void* q = Allocate(newBytes);
        // Mapped memory comes zero; operator new's does not.
        if (newBytes < kHugePage) std::memset(q, 0, newBytes);
        Free(p, oldBytes);
        return q;
    }
    if (newBytes > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
    const std::size_t oldSize = mapped_size(oldBytes);
    const std::size_t size = mapped_size(newBytes);
    // A 2 MB aligned place is reserved (no memory behind it yet), and the old pages are moved
    // there, the mapping grown to the new size: its new part comes zero, the old part is cleared.
    const std::uintptr_t aligned = map_aligned(size, PROT_NONE, MAP_NORESERVE);
    void* q = ::mremap(p, oldSize, size, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void*>(aligned));
    if (q == MAP_FAILED) {
        // The kernel may already have unmapped the reserved place before failing, and another
        // thread may have mapped something there since: unmapping it again could take that away.
        // The place is left as it is; at worst a reservation without memory behind it stays.
        throw std::bad_alloc();
    }
    std::memset(q, 0, std::min(oldSize, size));
    static_cast<void>(::madvise(q, size, MADV_HUGEPAGE));
    return q;
}

void* Grow(void* p, std::size_t oldBytes, std::size_t newBytes) {
    if (p == nullptr || oldBytes < kHugePage || newBytes < kHugePage) {
        void* q = Allocate(newBytes);
        if (newBytes < kHugePage) std::memset(q, 0, newBytes);
        if (p != nullptr) std::memcpy(q, p, oldBytes);
        Free(p, oldBytes);
        return q;
    }
    if (newBytes > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
    const std::size_t oldSize = mapped_size(oldBytes);
    const std::size_t size = mapped_size(newBytes);
    // As Renew: the old mapping is moved whole into a reserved aligned place and grown there to
    // the new size (its new part comes zero), so that it stays one mapping.
    const std::uintptr_t aligned = map_aligned(size, PROT_NONE, MAP_NORESERVE);
    void* q = ::mremap(p, oldSize, size, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void*>(aligned));
    // The reserved place is left as it is on failure (as in Renew).
    if (q == MAP_FAILED) throw std::bad_alloc();
    static_cast<void>(::madvise(q, size, MADV_HUGEPAGE));
    return q;
}

void Free(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (bytes < kHugePage) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, mapped_size(bytes));
}

}  // namespace big_memory
