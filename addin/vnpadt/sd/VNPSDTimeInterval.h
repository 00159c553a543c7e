// A time interval of a sequence diagram between two locations, with a condition text.
#pragma once

#include "VNPSDItem.h"

#include <string>

namespace VNPADT {

class VNPSDTimeInterval : public VNPSDItem {
public:
    explicit VNPSDTimeInterval(VNPSD* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPSDTimeInterval() override;
    // Clears the begin and end links that are this location.
    bool detachVNPSDLocation(VNPSDLocation* location) override;

    bool isValid() const;

    VNPSD* getItsVNPSD() const { return itsVNPSD; }
    VNPSDLocation* getItsVNPSDLocationBegin() const { return itsVNPSDLocationBegin; }
    VNPSDLocation* getItsVNPSDLocationEnd() const { return itsVNPSDLocationEnd; }
    // Clear the old location's item link, store the new one and link it to this item; no modified
    // mark. True when a location was given.
    bool setItsVNPSDLocationBegin(VNPSDLocation* location);
    bool setItsVNPSDLocationEnd(VNPSDLocation* location);
    const std::string& getCondition() const { return condition; }
    // Marks the interval modified, then copies; false after an unexpected error.
    bool setCondition(const std::string& text);

protected:
    VNPSD* itsVNPSD;
    VNPSDLocation* itsVNPSDLocationBegin = nullptr;
    VNPSDLocation* itsVNPSDLocationEnd = nullptr;
    std::string condition;
};

bool ConsistencyCheck(const VNPSDTimeInterval* interval);
VNPSDTimeInterval* CreateVNPSDTimeInterval(VNPSD* owner);

} // namespace VNPADT
