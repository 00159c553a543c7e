// A change list of a project: the addresses of the change flags that were set, in the order they
// were set. An index beside the list finds the entries of an address without a walk, so that an
// element can take its flags out when it is released.
#pragma once

#include <list>
#include <unordered_map>
#include <vector>

namespace VNPADT {

class VNPChangeList {
public:
    using const_iterator = std::list<bool*>::const_iterator;

    void push_back(bool* flag) { index_[flag].push_back(entries_.insert(entries_.end(), flag)); }
    // Removes every entry of the address.
    void remove(bool* flag) {
        auto found = index_.find(flag);
        if (found == index_.end())
            return;
        for (auto entry : found->second)
            entries_.erase(entry);
        index_.erase(found);
    }
    // Clears every recorded flag and empties the list.
    void clearFlags() {
        for (bool* flag : entries_)
            *flag = false;
        entries_.clear();
        index_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::list<bool*> entries_;
    std::unordered_map<bool*, std::vector<std::list<bool*>::iterator>> index_;
};

} // namespace VNPADT
