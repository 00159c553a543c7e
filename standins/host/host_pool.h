// Memory for the elements of one model: slots of one size carved from large blocks, so that
// loading a model of many elements makes a few calls to the heap instead of one per element.
//
// Elements are made with std::allocate_shared and a PoolAllocator. The allocator, which the
// shared_ptr keeps in its control block, holds the pool, so the pool lives as long as the last
// element made in it (or the last weak reference to one): an element may outlive its model, as
// callers expect of a shared_ptr. A slot freed by one element is given to the next one made.
// The pool has a lock of its own, since the last reference to an element may go on any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

// Whether the build checks addresses (gcc names it with a macro, clang with a feature test).
#if defined(__SANITIZE_ADDRESS__)
#define QMX_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QMX_POOL_ASAN 1
#endif
#endif
#ifndef QMX_POOL_ASAN
#define QMX_POOL_ASAN 0
#endif

namespace qmxhost {

class ElementPool {
public:
    // Whether a slot given back is made again. Not in builds that check addresses: there a
    // freed slot stays poisoned, so that a use of a freed element is still reported.
    static constexpr bool kReusesSlots = !QMX_POOL_ASAN;

    ElementPool() = default;
    ElementPool(const ElementPool&) = delete;
    ElementPool& operator=(const ElementPool&) = delete;
    ~ElementPool();

    // Memory for one object of `bytes` bytes (at most the default new alignment); the first
    // request fixes the slot size, and requests of any other size go to the heap.
    void* take(std::size_t bytes);
    void give(void* memory, std::size_t bytes);

    // Slots handed out and not given back (for tests).
    std::size_t inUse() const;

private:
    mutable std::mutex mutex_;
    std::size_t slot_ = 0;
    // The slots given back, each holding the next one's address in its first bytes (a list
    // that needs no memory of its own, so giving a slot back never allocates).
    void* free_ = nullptr;
    std::vector<std::pair<std::byte*, std::size_t>> blocks_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t nextBlockSlots_ = 16;
    std::size_t inUse_ = 0;
};

template <class T>
struct PoolAllocator {
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    explicit PoolAllocator(std::shared_ptr<ElementPool> p) : pool(std::move(p)) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}

    T* allocate(std::size_t n) { return static_cast<T*>(pool->take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { pool->give(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>& other) const {
        return pool == other.pool;
    }

    std::shared_ptr<ElementPool> pool;
};

}  // namespace qmxhost
