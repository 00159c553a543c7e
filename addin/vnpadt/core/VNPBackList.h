// A back list of pointers in the order they were added, each pointer at most once. Once the list
// grows beyond a few entries, a hash map beside it keeps the position of every entry, so that
// finding or removing a given pointer takes constant time: when many elements share one target
// (a stereotype, a tag, the element that many dependencies refer to), deleting them all stays
// linear instead of walking the list once per element. Short lists, the common case, carry no map.
#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <memory>
#include <new>
#include <unordered_map>

namespace VNPADT {

template <class T>
class VNPBackList {
public:
    using List = std::list<T*>;
    using value_type = T*;
    using const_iterator = typename List::const_iterator;
    using iterator = const_iterator;  // entries change only through push_back, remove and clear

    VNPBackList() = default;
    VNPBackList(const VNPBackList&) = delete;
    VNPBackList& operator=(const VNPBackList&) = delete;

    const List& list() const { return items_; }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* front() const { return items_.front(); }
    bool contains(T* entry) const {
        if (positions_ != nullptr)
            return positions_->count(entry) != 0;
        return std::find(items_.begin(), items_.end(), entry) != items_.end();
    }
    bool operator==(const List& other) const { return items_ == other; }

    // Appends the pointer unless it is listed already.
    void push_back(T* entry) {
        if (contains(entry))
            return;
        auto position = items_.insert(items_.end(), entry);
        if (positions_ != nullptr) {
            try {
                positions_->emplace(entry, position);
            } catch (...) {
                items_.erase(position);
                throw;
            }
        } else if (items_.size() > kIndexFrom) {
            buildIndex();
        }
    }
    // Removes the pointer; false when it was not listed.
    bool remove(T* entry) {
        if (positions_ != nullptr) {
            auto found = positions_->find(entry);
            if (found == positions_->end())
                return false;
            items_.erase(found->second);
            positions_->erase(found);
            return true;
        }
        auto found = std::find(items_.begin(), items_.end(), entry);
        if (found == items_.end())
            return false;
        items_.erase(found);
        return true;
    }
    void clear() {
        items_.clear();
        positions_.reset();
    }

private:
    // Lists up to this length are searched by a walk.
    static constexpr std::size_t kIndexFrom = 16;

    // Without memory for the map the list stays correct and is searched by a walk.
    void buildIndex() {
        try {
            auto positions = std::make_unique<std::unordered_map<T*, typename List::iterator>>();
            for (auto it = items_.begin(); it != items_.end(); ++it)
                positions->emplace(*it, it);
            positions_ = std::move(positions);
        } catch (const std::bad_alloc&) {
        }
    }

    List items_;
    std::unique_ptr<std::unordered_map<T*, typename List::iterator>> positions_;
};

} // namespace VNPADT
