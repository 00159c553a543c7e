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
    if (bytes < kPopulated) return ::operator new(bytes);
    if (bytes < kHugeFrom) {
        // Mapped with its pages made at once: the store fills such an array soon, and a fault a
        // page as it is first written costs several times more (most of all under a hypervisor).
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return p;
    }
    if (bytes > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
    const std::size_t size = mapped_size(bytes);
    void* p = reinterpret_cast<void*>(map_aligned(size, PROT_READ | PROT_WRITE, 0));
    // Only advice: without huge pages the memory works as well, a page at a time.
    static_cast<void>(::madvise(p, size, MADV_HUGEPAGE));
    return p;
}

namespace {

// Moves the large mapping p whole into a reserved 2 MB aligned place and grows it there to
// newBytes (its new part comes zero), so that it stays one mapping.
void* move_grown(void* p, std::size_t oldBytes, std::size_t newBytes) {
    if (newBytes > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
    const std::size_t size = mapped_size(newBytes);
    const std::uintptr_t aligned = map_aligned(size, PROT_NONE, MAP_NORESERVE);
    void* q = ::mremap(p, mapped_size(oldBytes), size, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void*>(aligned));
    if (q == MAP_FAILED) {
        // The kernel may already have unmapped the reserved place before failing, and another
        // thread may have mapped something there since: unmapping it again could take that away.
        // The place is left as it is; at worst a reservation without memory behind it stays.
        throw std::bad_alloc();
    }
    static_cast<void>(::madvise(q, size, MADV_HUGEPAGE));
    return q;
}

// A new place for newBytes; the first keptBytes of the old place p (of oldBytes) are copied.
void* replace(void* p, std::size_t oldBytes, std::size_t newBytes, std::size_t keptBytes) {
    void* q = Allocate(newBytes);
    // Mapped memory comes zero; operator new's does not.
    if (newBytes < kPopulated) std::memset(q, 0, newBytes);
    if (keptBytes > 0) std::memcpy(q, p, keptBytes);
    Free(p, oldBytes);
    return q;
}

}  // namespace

void* Renew(void* p, std::size_t oldBytes, std::size_t newBytes) {
    if (p == nullptr || oldBytes < kHugePage || newBytes < kHugePage) return replace(p, oldBytes, newBytes, 0);
    void* q = move_grown(p, oldBytes, newBytes);
    // The old part is cleared: the new place is all zero.
    std::memset(q, 0, std::min(mapped_size(oldBytes), mapped_size(newBytes)));
    return q;
}

void* Grow(void* p, std::size_t oldBytes, std::size_t newBytes) {
    if (p == nullptr || oldBytes < kHugePage || newBytes < kHugePage) {
        return replace(p, oldBytes, newBytes, p != nullptr ? std::min(oldBytes, newBytes) : 0);
    }
    return move_grown(p, oldBytes, newBytes);
}

void Free(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (bytes < kPopulated) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, bytes < kHugeFrom ? bytes : mapped_size(bytes));
}

}  // namespace big_memory
