// VNPRhapDependency: a dependency owned by an element (its owner), from a dependent element (the
// owner at first) to a referenced element. Both ends keep the dependency in their back lists.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

class VNPRhapDependency : public VNPRhapModelElement {
public:
    // A dependency of the owner; the owner is also its first dependent element.
    explicit VNPRhapDependency(VNPRhapModelElement* owner);
    // Without owner, for subclasses that answer the owner-related operations themselves.
    VNPRhapDependency(bool suppressModificationTracking, bool isModifiable);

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
    ~VNPRhapDependency() override;
    void releaseOwnedElements() override;

    bool isValid() const;
    VNPRhapModelElement* getItsVNPRhapModelElement() const { return itsVNPRhapModelElement; }
    VNPRhapModelElement* getItsReferencedElement() const { return itsReferencedElement; }
    bool setItsReferencedElement(VNPRhapModelElement* element);
    VNPRhapModelElement* getItsDependentElement() const { return itsDependentElement; }
    bool setItsDependentElement(VNPRhapModelElement* element);
    const std::string& getReferencedGUID() const { return referencedGUID; }
    bool setReferencedGUID(const std::string& text);
    // Clear a link without touching the element at its end (used by that element's unlinking).
    void clearItsReferencedElementLink() { itsReferencedElement = nullptr; }
    void clearItsDependentElementLink() { itsDependentElement = nullptr; }
    // The dependency carries the predefined stereotype "Usage".
    bool getIsUsage();
    bool setIsUsage(bool value);

protected:
    VNPRhapModelElement* itsVNPRhapModelElement = nullptr;
    VNPRhapModelElement* itsReferencedElement = nullptr;
    VNPRhapModelElement* itsDependentElement = nullptr;
    std::string referencedGUID;
};

VNPRhapDependency* CreateVNPRhapDependency(VNPRhapModelElement* owner);
bool ConsistencyCheck(VNPRhapDependency* dependency);

} // namespace VNPADT
