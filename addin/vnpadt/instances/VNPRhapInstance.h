// VNPRhapInstance: an object or a port typed by a class, with its multiplicity text and the links
// that connect it. Abstract: the owner-related operations belong to the concrete subclasses
// (instances and ports).
#pragma once

#include "VNPMultiplicity.h"
#include "VNPRhapUnit.h"

namespace VNPADT {

class VNPRhapInstance : public VNPRhapUnit {
public:
    VNPRhapInstance(bool suppressModificationTracking, bool isModifiable);

    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    ~VNPRhapInstance() override;
    void releaseOwnedElements() override;

    bool isValid() const { return true; }
    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    bool setItsVNPClass(VNPClass* typedBy);
    std::list<VNPLink*>& getItsVNPInstance_1_back() { return itsVNPInstance_1_back; }
    std::list<VNPLink*>& getItsVNPInstance_2_back() { return itsVNPInstance_2_back; }
    bool removeItsVNPInstance_1_back(VNPLink* link);
    bool removeItsVNPInstance_2_back(VNPLink* link);
    const std::string& getMultiplicity() const { return multiplicity; }
    bool setMultiplicity(const std::string& text);
    VNPMultiplicity getVNPMultiplicity();
    // True when a link connects this object or port with the given object or port.
    bool isLinkedTo(VNPRhapModelElement* other);

    // A class clears its links from its back lists when it is destroyed.
    friend class VNPClass;

protected:
    VNPClass* itsVNPClass = nullptr;
    std::list<VNPLink*> itsVNPInstance_1_back;
    std::list<VNPLink*> itsVNPInstance_2_back;
    std::string multiplicity;
};

bool ConsistencyCheck(VNPRhapInstance* instance);

} // namespace VNPADT
