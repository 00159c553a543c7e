// An event of the model: an interface item owned by a package. It can specialise a base event,
// is received by classes through event receptions and is named by accept-event actions; none of
// those is owned, and each list is kept by the other side's link operations and destructors.
#pragma once

#include "VNPRhapInterfaceItem.h"

#include <list>

namespace VNPADT {

class VNPEvent : public VNPRhapInterfaceItem {
public:
    explicit VNPEvent(VNPRhapPackage* owner);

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
    ~VNPEvent() override;
    void releaseOwnedElements() override;

    bool isValid() const;

    VNPRhapPackage* getItsVNPRhapPackage() const { return itsVNPRhapPackage; }
    VNPEvent* getItsBaseEvent() const { return itsBaseEvent; }
    // Moves the event to the new base's itsBaseEvent_back (once); no modified mark.
    bool setItsBaseEvent(VNPEvent* event);
    std::list<VNPEvent*>& getItsBaseEvent_back() { return itsBaseEvent_back; }
    const std::list<VNPEvent*>& getItsBaseEvent_back() const { return itsBaseEvent_back; }
    // Clears the event's base link and takes it out of the list; no modified mark.
    bool removeItsBaseEvent_back(VNPEvent* event);
    std::list<VNPEventReception*>& getItsVNPEventReception() { return itsVNPEventReception; }
    const std::list<VNPEventReception*>& getItsVNPEventReception() const { return itsVNPEventReception; }
    std::list<VNPRhapAcceptEventAction*>& getItsVNPRhapAcceptEventAction() { return itsVNPRhapAcceptEventAction; }
    const std::list<VNPRhapAcceptEventAction*>& getItsVNPRhapAcceptEventAction() const {
        return itsVNPRhapAcceptEventAction;
    }

    // A reception joins and leaves the reception list through its own setter and destructor.
    friend class VNPEventReception;

protected:
    VNPRhapPackage* itsVNPRhapPackage;
    std::list<VNPEvent*> itsBaseEvent_back;
    std::list<VNPEventReception*> itsVNPEventReception;
    std::list<VNPRhapAcceptEventAction*> itsVNPRhapAcceptEventAction;
    VNPEvent* itsBaseEvent = nullptr;
};

bool ConsistencyCheck(const VNPEvent* event);
VNPEvent* CreateVNPEvent(VNPRhapPackage* owner);

} // namespace VNPADT
