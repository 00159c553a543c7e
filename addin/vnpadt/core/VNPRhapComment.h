// VNPRhapComment: a comment owned by an element; its text is the description.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

// Adds one owner pointer to the model element and answers questions about its place in the model
// through that pointer. The constructor sets the owner and no method of this class changes it, so
// a comment is not moved between owners.
class VNPRhapComment : public VNPRhapModelElement {
public:
    explicit VNPRhapComment(VNPRhapModelElement* owner);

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
    ~VNPRhapComment() override;

    bool isValid() const { return VNPRhapModelElement::isValid(); }
    VNPRhapModelElement* getItsVNPRhapModelElement() const { return itsVNPRhapModelElement; }
    static bool lessForSort(const VNPRhapComment* a, const VNPRhapComment* b, std::int32_t mode);

protected:
    // Points back to the owner without owning it: the destructor does not release it.
    VNPRhapModelElement* itsVNPRhapModelElement;
};

VNPRhapComment* CreateVNPRhapComment(VNPRhapModelElement* owner);
bool ConsistencyCheck(const VNPRhapComment* element);

} // namespace VNPADT
