// Allocation failure on demand for a test program: after FailAllocation(n), the allocation n
// allocations on (0: the next one) throws std::bad_alloc, once. Only the throwing operator new
// counts and fails: the non-throwing form is left to succeed, since its callers (the symbol
// library) end the process on a failure by design. Include it in one source file of a program
// only: it replaces the global operator new and delete.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
long allocations_before_failure = -1;
[[maybe_unused]] void FailAllocation(long n) { allocations_before_failure = n; }
// True when the failure asked for has happened (or none was asked for).
[[maybe_unused]] bool AllocationFailed() { return allocations_before_failure < 0; }
}  // namespace

void* operator new(std::size_t size) {
    if (allocations_before_failure >= 0 && allocations_before_failure-- == 0) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The non-throwing form (the standard library's temporary buffers use it) must come from the same
// heap as the delete below, or a sanitizer build reports a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
// Arrays count as well: a sanitizer's runtime would otherwise serve them without the count.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
