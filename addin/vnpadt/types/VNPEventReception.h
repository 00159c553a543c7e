// An event reception: an interface item owned by a class stating that the class receives one event
// (not owned; the event lists its receptions).
#pragma once

#include "VNPRhapInterfaceItem.h"

namespace VNPADT {

class VNPEventReception : public VNPRhapInterfaceItem {
public:
    explicit VNPEventReception(VNPClass* owner);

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
    ~VNPEventReception() override;
    void releaseOwnedElements() override;
    // Added after the interface item's operations, at the place where an operation adds its own
    // owning-class operation: the owning class.
    virtual VNPClass* getOwningClass();

    bool isValid() const;

    VNPClass* getItsVNPClass() const { return itsVNPClass; }

    VNPEvent* getItsVNPEvent() const { return itsVNPEvent; }
    // Moves the reception to the new event's reception list (appended without a duplicate test);
    // no modified mark. True when an event was given.
    bool setItsVNPEvent(VNPEvent* event);

    // An event clears this link when it is destroyed.
    friend class VNPEvent;

protected:
    VNPClass* itsVNPClass;
    VNPEvent* itsVNPEvent = nullptr;
};

bool ConsistencyCheck(const VNPEventReception* reception);
VNPEventReception* CreateVNPEventReception(VNPClass* owner);

} // namespace VNPADT
