/* Memory for the visited-state store's large arrays (records, indexes, page-tree tables).
 *
 * An array of 512 KB or more comes straight from the kernel, in whole 2 MB pieces aligned to 2 MB
 * and marked for transparent huge pages: the store's probes land anywhere in arrays of up to
 * gigabytes, and with 4 KB pages nearly each of them also misses the TLB and the first touch of
 * each page faults. Arrays from 64 KB come from the kernel too, their pages made when mapped (one
 * call, not a fault a page). Smaller arrays come from operator new. All throw std::bad_alloc when
 * memory is refused.
 */
#pragma once

#include <cstddef>
#include <new>

namespace big_memory {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Arrays from kPopulated up to kHugeFrom are mapped with all their pages made at once; from
// kHugeFrom on, they take whole huge pages.
inline constexpr std::size_t kPopulated = std::size_t{64} << 10;
inline constexpr std::size_t kHugeFrom = std::size_t{512} << 10;

// Room for bytes bytes; give it back with Free(p, bytes).
void* Allocate(std::size_t bytes);
void Free(void* p, std::size_t bytes) noexcept;
// Room for newBytes bytes, all zero, in place of p's oldBytes (from Allocate or Renew; p may be
// null with oldBytes 0), whose contents are not kept: for an array made anew from other data
// when it grows. An array of 2 MB or more, old and new, keeps its pages, moved and cleared, so
// that the old and the new one never take memory side by side; a smaller one is made anew before
// the old one goes. Throws std::bad_alloc when the room is refused; p then stays as it was.
void* Renew(void* p, std::size_t oldBytes, std::size_t newBytes);
// Room for newBytes bytes in place of p's oldBytes (from Allocate or Grow; p may be null with
// oldBytes 0, and newBytes is at least oldBytes), its contents kept and the rest zero. An array
// of 2 MB or more, old and new, has its pages moved, not copied (a smaller one is copied), and it
// stays one mapping: the kernel moves a mapping whole only when the range is one (older kernels
// refuse a range of several). Throws std::bad_alloc when the room is refused; p then stays as it
// was.
void* Grow(void* p, std::size_t oldBytes, std::size_t newBytes);

// A std::vector allocator over Allocate and Free.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace big_memory
