// VNPRhapStereotype: a stereotype defined in a package. Elements that carry it are listed in
// its back list; stereotypes it specialises form an acyclic graph.
#pragma once

#include "VNPBackList.h"
#include "VNPRhapClassifier.h"

namespace VNPADT {

class VNPRhapStereotype : public VNPRhapClassifier {
public:
    explicit VNPRhapStereotype(VNPRhapPackage* owner);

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
    ~VNPRhapStereotype() override;
    void releaseOwnedElements() override;

    bool isValid() const { return VNPRhapClassifier::isValid(); }
    VNPRhapPackage* getItsVNPRhapPackage() const { return itsVNPRhapPackage; }
    std::list<VNPRhapStereotype*>& getItsSuperclass() { return itsSuperclass; }
    std::list<VNPRhapStereotype*>& getItsSuperclass_back() { return itsSuperclass_back; }
    // The elements that apply this stereotype, in the order they applied it.
    const std::list<VNPRhapModelElement*>& getItsVNPRhapStereotype_back() const {
        return itsVNPRhapStereotype_back.list();
    }
    bool addItsSuperclass(VNPRhapStereotype* stereotype);
    bool removeItsSuperclass(VNPRhapStereotype* stereotype);
    // Whether this stereotype specialises the other, directly or through its superclasses.
    bool inheritsFrom(VNPRhapStereotype* stereotype);

protected:
    // An element applies and removes the stereotype through its own operations, which keep this list.
    friend class VNPRhapModelElement;
    VNPRhapPackage* itsVNPRhapPackage;
    VNPBackList<VNPRhapModelElement> itsVNPRhapStereotype_back;
    std::list<VNPRhapStereotype*> itsSuperclass;
    std::list<VNPRhapStereotype*> itsSuperclass_back;
};

VNPRhapStereotype* CreateVNPRhapStereotype(VNPRhapPackage* package);
bool ConsistencyCheck(const VNPRhapStereotype* stereotype);

} // namespace VNPADT
