// VNPRhapFlowPort: a flow port of a class, typed by a classifier (its flow type), with a direction
// and the links that connect it. It may own one implicit class.
#pragma once

#include "VNPGeneralPort.h"

namespace VNPADT {

class VNPRhapFlowPort : public VNPGeneralPort {
public:
    enum Direction : std::int32_t { d_in = 0, d_out = 1, d_inout = 2, d_unknown = 3 };
    static constexpr const char* kDirectionLiterals[] = {"in", "out", "inout", "unknown"};
    
    explicit VNPRhapFlowPort(VNPClass* owner);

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
    ~VNPRhapFlowPort() override;
    void releaseOwnedElements() override;

    bool isValid() const { return VNPGeneralPort::isValid(); }
    VNPRhapClassifier* getItsVNPRhapClassifier() const { return itsVNPRhapClassifier; }
    bool setItsVNPRhapClassifier(VNPRhapClassifier* classifier);
    VNPClass* getItsOwnedVNPClass() const { return itsOwnedVNPClass; }
    bool deleteItsOwnedVNPClass();
    // Stores the implicit class; used by the create-or-get factories of the class kinds.
    void setItsOwnedVNPClassLink(VNPClass* cls) { itsOwnedVNPClass = cls; }
    std::int32_t getDirection() const { return direction; }
    bool setDirection(std::int32_t value);
    bool getIsReversed() const { return isReversed; }
    bool setIsReversed(bool value);
    // Link back lists, kept by the link's setters.
    std::list<VNPLink*>& getItsVNPRhapFlowPort_1_back() { return itsVNPRhapFlowPort_1_back; }
    std::list<VNPLink*>& getItsVNPRhapFlowPort_2_back() { return itsVNPRhapFlowPort_2_back; }
    // True when a link of the owner class joins this flow port with the other instance (a flow
    // port or a part), in either direction.
    bool isLinkedWith(VNPRhapInstance* other);
    bool isLinkedWithPartFlowPort(VNPRhapInstance* part, VNPRhapFlowPort* partFlowPort);

    // A classifier clears this element's link to it when the classifier is destroyed.
    friend class VNPRhapClassifier;

protected:
    VNPRhapClassifier* itsVNPRhapClassifier = nullptr;
    VNPClass* itsOwnedVNPClass = nullptr;
    std::int32_t direction = d_unknown;
    bool isReversed = false;
    std::list<VNPLink*> itsVNPRhapFlowPort_1_back;
    std::list<VNPLink*> itsVNPRhapFlowPort_2_back;
};

VNPRhapFlowPort* CreateVNPRhapFlowPort(VNPClass* owner);
bool ConsistencyCheck(const VNPRhapFlowPort* port);

} // namespace VNPADT
