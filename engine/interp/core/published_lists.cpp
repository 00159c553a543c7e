// Lists shared with the driver's timer thread: the lock-free list's appends.
#include "published_lists.h"

// Clear keeps the chunks for reuse, so they are freed only here; unused slots are null.
PublishedIntList::~PublishedIntList() {
    for (std::atomic<std::int32_t>* chunk : chunks_) delete[] chunk;
}

bool PublishedIntList::Append(std::int32_t v) {
    const std::int32_t n = count_.load(std::memory_order_relaxed);
    const std::int32_t c = n / kChunk;
    if (c >= kMaxChunks) return false;
    // Value 4096 opens chunk 1 at slot 0; after a Clear the existing chunk is filled again.
    if (chunks_[c] == nullptr) chunks_[c] = new std::atomic<std::int32_t>[kChunk];
    chunks_[c][n % kChunk].store(v, std::memory_order_relaxed);
    count_.store(n + 1, std::memory_order_release);
    return true;
}
