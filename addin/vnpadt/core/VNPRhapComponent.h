// VNPRhapComponent: a component, owned by a package or nested in another component; it owns its
// nested components and its configurations.
#pragma once

#include "VNPRhapUnit.h"

namespace VNPADT {

// Ties configurations into the model tree: a configuration forwards its deletion and its project,
// package and test-model lookups to the component that holds it. Two pointers record the possible
// owners, one for each constructor, and both start out null. The two child lists are handed out by
// reference, so a factory can append to them directly, as CreateVNPRhapConfiguration does.
class VNPRhapComponent : public VNPRhapUnit {
public:
    explicit VNPRhapComponent(VNPRhapComponent* parent);
    explicit VNPRhapComponent(VNPRhapPackage* package);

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
    ~VNPRhapComponent() override;
    void releaseOwnedElements() override;

    bool isValid() const { return VNPRhapUnit::isValid(); }
    VNPRhapComponent* getItsParentVNPRhapComponent() const { return itsParentVNPRhapComponent; }
    VNPRhapPackage* getItsVNPRhapPackage() const { return itsVNPRhapPackage; }
    std::vector<VNPRhapComponent*>& getItsVNPRhapComponent() { return itsVNPRhapComponent; }
    bool deleteItsVNPRhapComponent(VNPRhapComponent* component);
    // Returns the live list, not a copy. The configuration's constructor only stores its
    // component, so the factory must append the new object here or the component won't know it.
    std::vector<VNPRhapConfiguration*>& getItsVNPRhapConfiguration() { return itsVNPRhapConfiguration; }
    // VNPRhapConfiguration::deleteFromOwner ends up here, passing itself.
    bool deleteItsVNPRhapConfiguration(VNPRhapConfiguration* configuration);

protected:
    VNPRhapComponent* itsParentVNPRhapComponent = nullptr;
    VNPRhapPackage* itsVNPRhapPackage = nullptr;
    std::vector<VNPRhapComponent*> itsVNPRhapComponent;
    std::vector<VNPRhapConfiguration*> itsVNPRhapConfiguration;
};

VNPRhapComponent* CreateVNPRhapComponent(VNPRhapComponent* parent);
VNPRhapComponent* CreateVNPRhapComponent(VNPRhapPackage* package);
bool ConsistencyCheck(const VNPRhapComponent* component);

} // namespace VNPADT
