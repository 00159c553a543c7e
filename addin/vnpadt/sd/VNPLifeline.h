// A lifeline of an SD instance: one instance path (a navigation from the test context of the test
// case to an object of the test architecture), numbered within its SD instance from 1 in creation
// order, with the object's locations in the interaction-occurrence tree (owned).
// A record with a root of its own.
#pragma once

#include "VNPKind.h"
#include "VNPNavigatedObject.h"

#include <list>
#include <vector>

namespace VNPADT {

class VNPLifeline {
public:
    explicit VNPLifeline(VNPSDInstance* owner);
    VNPLifeline(const VNPLifeline&) = delete;
    VNPLifeline& operator=(const VNPLifeline&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPLifeline();
    virtual bool deleteFromOwner();
    // Releases and deletes the tree locations.
    virtual void releaseOwnedElements();

    bool isValid() const;

    VNPSDInstance* getItsVNPSDInstance() const { return itsVNPSDInstance; }
    std::uint32_t getLifelineId() const { return lifelineId; }
    // A copy of the instance path.
    VNPNavigatedObject getInstancePath() const { return instancePath; }
    std::vector<VNPLocationInIOTN*>& getItsVNPLocationInIOTN() { return itsVNPLocationInIOTN; }
    const std::vector<VNPLocationInIOTN*>& getItsVNPLocationInIOTN() const { return itsVNPLocationInIOTN; }
    // The iterations of the first tree location on the SD location; all bits set when none.
    std::uint32_t getIterationsOfVNPSDLocation(const VNPSDLocation* sdLocation) const;
    // Removes, releases and deletes a tree location; false when the lifeline does not own it.
    bool deleteItsVNPLocationInIOTN(VNPLocationInIOTN* location);
    // The SD locations whose cached answer is this lifeline; kept by VNPSDLocation::setCachedVNPLifeline.
    const std::list<VNPSDLocation*>& getCachingVNPSDLocations() const { return cachingVNPSDLocations; }

protected:
    friend VNPLifeline* CreateVNPLifeline(VNPSDInstance* owner, const VNPNavigatedObject& instancePath);
    friend class VNPSDLocation;
    friend class VNPSDInstance;

    VNPNavigatedObject instancePath;
    VNPSDInstance* itsVNPSDInstance;
    std::uint32_t lifelineId = 0;
    std::vector<VNPLocationInIOTN*> itsVNPLocationInIOTN;
    // Not owned; the destructor clears their cache so that none answers a freed lifeline.
    std::list<VNPSDLocation*> cachingVNPSDLocations;
};

bool ConsistencyCheck(const VNPLifeline* lifeline);
// A lifeline for the path, numbered with the owner's next lifeline id and appended to the owner.
VNPLifeline* CreateVNPLifeline(VNPSDInstance* owner, const VNPNavigatedObject& instancePath);

} // namespace VNPADT
