// An item of a sequence diagram that the library keeps with its locations but does not interpret.
#pragma once

#include "VNPSDItem.h"

#include <list>

namespace VNPADT {

// Declares a diagram item with any number of linked locations, owned by one diagram for its whole
// life. Locations are added and removed by the item's own methods, and detachVNPSDLocation serves
// to drop a single one.
class VNPUninterpretedSDItem : public VNPSDItem {
public:
    explicit VNPUninterpretedSDItem(VNPSD* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPUninterpretedSDItem() override;
    void releaseOwnedElements() override;
    // Unlinks the location from the list.
    bool detachVNPSDLocation(VNPSDLocation* location) override;

    bool isValid() const;

    VNPSD* getItsVNPSD() const { return itsVNPSD; }
    // Gives direct write access; a change made through this reference bypasses addItsVNPSDLocation
    // and removeItsVNPSDLocation, and with them the link helpers.
    std::list<VNPSDLocation*>& getItsVNPSDLocation() { return itsVNPSDLocation; }
    const std::list<VNPSDLocation*>& getItsVNPSDLocation() const { return itsVNPSDLocation; }
    bool addItsVNPSDLocation(VNPSDLocation* location);
    bool removeItsVNPSDLocation(VNPSDLocation* location);

protected:
    // Set by the constructor and has no default, and it is dereferenced without a null test.
    VNPSD* itsVNPSD;
    // Pointers to locations that the item does not own.
    std::list<VNPSDLocation*> itsVNPSDLocation;
};

bool ConsistencyCheck(const VNPUninterpretedSDItem* item);
VNPUninterpretedSDItem* CreateVNPUninterpretedSDItem(VNPSD* owner);

} // namespace VNPADT
