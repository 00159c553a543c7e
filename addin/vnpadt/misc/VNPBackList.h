// A back list of pointers in the order they were added, each pointer at most once. A hash map
// beside the list keeps the position of every entry, so that removing a given pointer takes
// constant time: when many elements share one stereotype or tag, deleting them all stays linear
// instead of walking the list once per element.
#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>

namespace VNPADT {

template <class T>
class VNPBackList {
public:
    using List = std::list<T*>;

    const List& list() const { return items_; }
    typename List::const_iterator begin() const { return items_.begin(); }
    typename List::const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool contains(T* entry) const { return positions_.count(entry) != 0; }

    // Appends the pointer unless it is listed already.
    void push_back(T* entry) {
        if (contains(entry))
            return;
        auto position = items_.insert(items_.end(), entry);
        try {
            positions_.emplace(entry, position);
        } catch (...) {
            items_.erase(position);
            throw;
        }
    }
    // Removes the pointer; false when it was not listed.
    bool remove(T* entry) {
        auto found = positions_.find(entry);
        if (found == positions_.end())
            return false;
        items_.erase(found->second);
        positions_.erase(found);
        return true;
    }
    void clear() {
        items_.clear();
        positions_.clear();
    }

private:
    List items_;
    std::unordered_map<T*, typename List::iterator> positions_;
};

} // namespace VNPADT
