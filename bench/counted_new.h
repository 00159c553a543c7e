/* Counts every operator new of a benchmark program, so that a benchmark shows what the code it
 * measures allocates: count_allocations() is the number of allocations made so far. Include it in
 * exactly one file of the program (it replaces the global operator new and delete).
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<std::int64_t> counted_new_allocations{0};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    counted_new_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

inline std::int64_t count_allocations() { return counted_new_allocations.load(std::memory_order_relaxed); }
