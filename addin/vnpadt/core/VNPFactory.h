// The factory protocol of the library, in one place for every CreateVNPX:
//   1. a null owner gives null, nothing reported (the factory tests it before calling);
//   2. the owner test (by default: the owner must be modifiable in its project, else the
//      non-modifiable exception is thrown with the factory's name and the factory flag);
//   3. the element is made; an allocation failure reports 11503 and gives null;
//   4. an element that fails its validity test is deleted, with null and no report;
//   5. the new element is marked modified, which marks its owners;
//   6. it is linked into its owner;
//   7. it is returned.
// Once the element exists, any exception first destroys it by the deletion protocol (release,
// then delete); then a VNPADTException passes to the caller and any other exception is reported
// (11504 naming the factory) and gives null.
#pragma once

#include "VNPADTException.h"
#include "VNPRhapModelElement.h"
#include "VNPReports.h"

#include <new>

namespace VNPADT {

// Step 2 of the protocol for an owner element.
inline void requireModifiableOwner(VNPRhapModelElement* owner, const char* file, std::int32_t line,
                                   const char* factoryName) {
    if (!owner->isModifiableInProject())
        throwVNPADTNonModifiableMEIsModifiedException(owner, file, line, factoryName, true);
}

// Builds an element under the factory's catch rule: build(element) makes the element into element
// and answers the result. Once element is set, any exception first destroys it by the deletion
// protocol (release, then delete); then an allocation failure reports 11503 and gives null, a
// VNPADTException passes, and anything else is reported with 11504 and gives null.
template <class T, class Build>
T* buildGuarded(const char* file, std::int32_t line, const char* factoryName, Build build) {
    T* element = nullptr;
    auto destroy = [&element] {
        if (element != nullptr) {
            T* doomed = element;
            element = nullptr;
            doomed->releaseOwnedElements();
            delete doomed;
        }
    };
    try {
        return build(element);
    } catch (const std::bad_alloc&) {
        destroy();
        reportOutOfMemory(file, static_cast<std::uint32_t>(line), factoryName);
        return nullptr;
    } catch (const VNPADTException&) {
        destroy();
        throw;
    } catch (...) {
        destroy();
        reportUnknownException(file, static_cast<std::uint32_t>(line), factoryName);
        return nullptr;
    }
}

// Runs steps 2 to 7: ownerTest() may throw, make() returns the new element (or throws
// std::bad_alloc), link(element) puts it into the owner's container.
template <class T, class OwnerTest, class Make, class Link>
T* runFactory(const char* file, std::int32_t line, const char* factoryName, OwnerTest ownerTest, Make make,
              Link link) {
    return buildGuarded<T>(file, line, factoryName, [&](T*& element) -> T* {
        ownerTest();
        element = make();
        if (!element->isValid()) {
            delete element;
            element = nullptr;
            return nullptr;
        }
        element->setIsModifiedLocally();
        link(element);
        return element;
    });
}

} // namespace VNPADT
