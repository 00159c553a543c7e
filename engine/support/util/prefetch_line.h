// Starts fetching the cache line that holds an address, for a read that follows later.
//
// GCC 12 at -O2 drops __builtin_prefetch calls that lie in two branches of one function (both
// of them, once the function is inlined where each branch's prefetch is meant), so an index that
// picks its layout at run time lost its prefetch without a sign. The instruction written out
// cannot be dropped.
#pragma once

inline void prefetch_line(const void* p) {
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// The same for a line about to be written.
inline void prefetch_line_for_write(const void* p) {
#if defined(__x86_64__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}
