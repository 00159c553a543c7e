// A SysML-style data flow of a sequence diagram: a general message with one owned value
// spec that carries the flowing value and the general port through which it flows (not
// owned; the port lists its data flows). When its AUTOSAR abstraction is a data flow, it reads and
// deletes the abstraction's value spec instead of its own.
#pragma once

#include "VNPSDGeneralMessage.h"

namespace VNPADT {

class VNPSDDataFlow : public VNPSDGeneralMessage {
public:
    explicit VNPSDDataFlow(VNPSD* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapModelElement* getOwner() override;
    ~VNPSDDataFlow() override;
    // Releases and deletes the value spec.
    void releaseOwnedElements() override;

    // The AUTOSAR abstraction when it is a data flow, else null.
    VNPSDDataFlow* getAutosarAbstractionAsDataFlow();
    VNPSDDataFlow* getAutosarAbstractionOrSelf();
    // The abstraction's value spec when there is an abstraction, else its own.
    VNPArgValueSpec* getItsVNPArgValueSpec();
    // Releases and deletes that spec and clears the link of the data flow that held it.
    bool deleteItsVNPArgValueSpec();
    VNPGeneralPort* getItsVNPGeneralPort() const { return itsVNPGeneralPort; }
    // Moves the data flow to the new port's list; true when a port was given.
    bool setItsVNPGeneralPort(VNPGeneralPort* port);

protected:
    // A value spec deletes itself from the link that holds it.
    friend class VNPArgValueSpec;
    template <class T>
    friend T* CreateVNPArgValueSpec(VNPSDDataFlow* owner);
    // A port clears this link when it is destroyed.
    friend class VNPGeneralPort;

    VNPArgValueSpec* itsVNPArgValueSpec = nullptr;
    VNPGeneralPort* itsVNPGeneralPort = nullptr;
};

bool ConsistencyCheck(const VNPSDDataFlow* dataFlow);
VNPSDDataFlow* CreateVNPSDDataFlow(VNPSD* owner);

} // namespace VNPADT
