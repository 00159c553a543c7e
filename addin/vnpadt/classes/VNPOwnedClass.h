// The implicit class that a part or a flow port may own: released with everything it owns, then
// deleted, with the owner's link cleared before the delete.
#pragma once

#include "VNPClass.h"

namespace VNPADT::owned_class {

// False when the owner has no class.
inline bool releaseAndDelete(VNPClass*& link) {
    VNPClass* owned = link;
    if (owned == nullptr)
        return false;
    owned->releaseOwnedElements();
    link = nullptr;
    delete owned;
    return true;
}

} // namespace VNPADT::owned_class
