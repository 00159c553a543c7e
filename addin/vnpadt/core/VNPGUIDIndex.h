// The GUID index of a test model: entries {GUID, element} in the order they were added (the order
// of the model's "Guid_Ref" output), at most one entry per GUID text. A hash index beside the list
// finds the entry of a GUID without a walk. Elements change it only through setGUID and their
// release.
#pragma once

#include "VNPForward.h"

#include <list>
#include <string>
#include <unordered_map>

namespace VNPADT {

class VNPGUIDIndex {
public:
    struct Entry {
        std::string guid;
        VNPRhapModelElement* element;
    };
    using const_iterator = std::list<Entry>::const_iterator;

    // The element of the entry whose GUID equals the text exactly, or null.
    VNPRhapModelElement* find(const std::string& guid) const {
        auto found = byGuid_.find(guid);
        return found != byGuid_.end() ? found->second->element : nullptr;
    }
    // Removes the entry of the GUID when it points to the element.
    void removeEntryOf(const VNPRhapModelElement* element, const std::string& guid) {
        auto found = byGuid_.find(guid);
        if (found != byGuid_.end() && found->second->element == element) {
            entries_.erase(found->second);
            byGuid_.erase(found);
        }
    }
    // The entry of the GUID points to the element from now on; a new GUID is appended.
    void assign(const std::string& guid, VNPRhapModelElement* element) {
        auto found = byGuid_.find(guid);
        if (found != byGuid_.end()) {
            found->second->element = element;
            return;
        }
        byGuid_.emplace(guid, entries_.insert(entries_.end(), Entry{guid, element}));
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> byGuid_;
};

} // namespace VNPADT
