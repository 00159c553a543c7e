/* Lists that the thread running the interpreter fills while the driver's timer thread reads them.
 *
 * PublishedIntList: 32-bit values appended by one thread and read by another without a lock;
 *   elements never move and the count is published after the element is written.
 * SolvedGoalList: the goals solved in the current run, under one lock.
 */
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A list of 32-bit values that one thread appends to while another reads it: elements never move,
// the count is published after the element is written. Clear only sets the count back to 0.
class PublishedIntList {
public:
    static constexpr std::int32_t kChunk = 4096;
    static constexpr std::int32_t kMaxChunks = 16384;  // 67 million entries

    PublishedIntList() = default;
    PublishedIntList(const PublishedIntList&) = delete;
    PublishedIntList& operator=(const PublishedIntList&) = delete;
    ~PublishedIntList();

    // Appends v; returns false (appending nothing) when the list is full.
    bool Append(std::int32_t v);
    std::int32_t Count() const { return count_.load(std::memory_order_acquire); }
    // Element i < Count().
    std::int32_t At(std::int32_t i) const {
        return chunks_[i / kChunk][i % kChunk].load(std::memory_order_relaxed);
    }
    void Clear() { count_.store(0, std::memory_order_release); }

private:
    std::atomic<std::int32_t>* chunks_[kMaxChunks] = {};
    std::atomic<std::int32_t> count_{0};
};

// The goals solved in the current run, in the order solved. The interpreter appends while the
// driver's timer thread copies them out; one lock guards both (goals are few and come rarely).
class SolvedGoalList {
public:
    void Add(std::string goal) {
        std::lock_guard<std::mutex> lock(mutex_);
        goals_.push_back(std::move(goal));
    }
    std::int32_t Count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<std::int32_t>(goals_.size());
    }
    // The goals from position from on, read under one lock: empty when there are no more than from.
    std::vector<std::string> From(std::int32_t from) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t first = from < 0 ? 0 : static_cast<std::size_t>(from);
        if (first >= goals_.size()) return {};
        return {goals_.begin() + static_cast<std::ptrdiff_t>(first), goals_.end()};
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        goals_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> goals_;
};
