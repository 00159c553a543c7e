// The slot pool of a model's elements.
#include "host_pool.h"

#include <cstring>

#if QMX_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace qmxhost {

namespace {

constexpr std::size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kMaxBlockSlots = 256;

std::size_t rounded(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

// Whole blocks of pools that are gone, kept for the next pool up to a bound: a program that
// loads models one after another then reuses the memory it has instead of giving it back to the
// system and taking it again page by page.
class BlockReserve {
public:
    static BlockReserve& instance() {
        // Never destroyed: pools may go away during the program's exit, after any static object.
        static BlockReserve* reserve = new BlockReserve();
        return *reserve;
    }
    std::byte* take(std::size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = blocks_.size(); i-- > 0;)
            if (blocks_[i].second == size) {
                std::byte* block = blocks_[i].first;
                blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i));
                held_ -= size;
                return block;
            }
        return nullptr;
    }
    // False when the block is not kept (the caller frees it).
    bool keep(std::byte* block, std::size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (QMX_POOL_ASAN || held_ + size > kBound || blocks_.size() == blocks_.capacity())
            return false;
        blocks_.emplace_back(block, size);
        held_ += size;
        return true;
    }

private:
    static constexpr std::size_t kBound = std::size_t(96) << 20;
    BlockReserve() { blocks_.reserve(1024); }
    std::mutex mutex_;
    std::vector<std::pair<std::byte*, std::size_t>> blocks_;
    std::size_t held_ = 0;
};

// The memory of a slot that is not in use is poisoned in sanitizer builds, so that a use of a
// freed element is still reported; there a freed slot is not made again either, so a stale
// pointer never meets a new element.
void poison(void* memory, std::size_t bytes) {
#if QMX_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(memory, bytes);
#else
    (void)memory;
    (void)bytes;
#endif
}

void unpoison(void* memory, std::size_t bytes) {
#if QMX_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#else
    (void)memory;
    (void)bytes;
#endif
}

}  // namespace

ElementPool::~ElementPool() {
    for (const auto& [block, size] : blocks_) {
        if (BlockReserve::instance().keep(block, size))
            continue;
        unpoison(block, size);  // before the heap takes the block back
        ::operator delete(block);
    }
}

void* ElementPool::take(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (slot_ == 0)
        slot_ = rounded(bytes);
    if (rounded(bytes) != slot_)
        return ::operator new(bytes);
    void* memory;
    if (free_ != nullptr) {
        memory = free_;
        std::memcpy(&free_, memory, sizeof free_);
    } else {
        if (next_ == end_) {
            std::size_t size = slot_ * nextBlockSlots_;
            if (blocks_.size() == blocks_.capacity())  // before the block is taken
                blocks_.reserve(2 * blocks_.size() + 8);
            std::byte* block = BlockReserve::instance().take(size);
            if (block == nullptr)
                block = static_cast<std::byte*>(::operator new(size));
            blocks_.emplace_back(block, size);
            poison(block, size);
            next_ = block;
            end_ = block + size;
            if (nextBlockSlots_ < kMaxBlockSlots)
                nextBlockSlots_ *= 2;
        }
        memory = next_;
        next_ += slot_;
    }
    unpoison(memory, slot_);
    ++inUse_;
    return memory;
}

void ElementPool::give(void* memory, std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (rounded(bytes) != slot_) {
        ::operator delete(memory);
        return;
    }
    --inUse_;
#if QMX_POOL_ASAN
    poison(memory, slot_);
#else
    std::memcpy(memory, &free_, sizeof free_);
    free_ = memory;
#endif
}

std::size_t ElementPool::inUse() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inUse_;
}

}  // namespace qmxhost
