// VNPPort: a standard port of a class, with the interfaces it provides and requires and the links
// that connect it.
#pragma once

#include "VNPGeneralPort.h"

namespace VNPADT {

// The interface and link pointers are not owned: the destructor detaches the port from them and
// deletes none. Each relation is stored at both ends, so changes belong in the add and remove
// methods, not in the lists returned by reference.
class VNPPort : public VNPGeneralPort {
public:
    explicit VNPPort(VNPClass* owner);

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
    ~VNPPort() override;
    void releaseOwnedElements() override;
    // The seven operations a port adds.
    virtual std::list<VNPInterface*>& getItsVNPProvidedInterface();
    virtual bool addItsVNPProvidedInterface(VNPInterface* interface);
    virtual bool removeItsVNPProvidedInterface(VNPInterface* interface);
    virtual std::list<VNPInterface*>& getItsVNPRequiredInterface();
    virtual bool addItsVNPRequiredInterface(VNPInterface* interface);
    virtual bool removeItsVNPRequiredInterface(VNPInterface* interface);
    virtual bool getIsReverseInRhapsody();

    bool isValid() const { return VNPGeneralPort::isValid(); }
    bool getIsBehavior() const { return isBehavior; }
    bool setIsBehavior(bool value);
    bool setIsReverseInRhapsody(bool value);
    // Link back lists, kept by the link's setters.
    std::list<VNPLink*>& getItsVNPPort_1_back() { return itsVNPPort_1_back; }
    std::list<VNPLink*>& getItsVNPPort_2_back() { return itsVNPPort_2_back; }
    // via may be null. If given, it receives the matching interface, and stays null when a proxy
    // port's type or the rule for ports without interfaces gives the answer.
    bool offersInterfaceItem(VNPRhapInterfaceItem* item, VNPInterface** via, bool provided);
    bool typeOffersInterfaceItem(VNPRhapInterfaceItem* item, bool provided);
    bool isProxyPort();
    // match may be null, and is written only when an interface is found.
    VNPInterface* findRequiredInterfaceFor(VNPRhapInterfaceItem* item, VNPRhapInterfaceItem** match);
    bool acceptsEventWithoutInterfaces(VNPRhapInterfaceItem* item);
    std::list<VNPRhapAttribute*> getProvidedFlowProperties();

protected:
    // addItsVNPProvidedInterface keeps null and duplicates out of this list.
    std::list<VNPInterface*> itsVNPProvidedInterface;
    std::list<VNPInterface*> itsVNPRequiredInterface;
    // Links that name this port as their first port; the next list holds those that name it as
    // their second.
    std::list<VNPLink*> itsVNPPort_1_back;
    std::list<VNPLink*> itsVNPPort_2_back;
    bool isBehavior = false;
    // Swaps the provided and required sides of a proxy port in offersInterfaceItem and turns the
    // direction of its flow properties.
    bool isReverseInRhapsody = false;
};

VNPPort* CreateVNPPort(VNPClass* owner);
bool ConsistencyCheck(const VNPPort* port);

} // namespace VNPADT
