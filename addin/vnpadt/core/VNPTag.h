// VNPTag: a tag owned by an element (a tag value) or by a stereotype (a tag definition). A tag
// belongs either to a base tag or to a predefined stereotype of the project, never both.
#pragma once

#include "VNPBackList.h"
#include "VNPRhapModelElement.h"

namespace VNPADT {

class VNPTag : public VNPRhapModelElement {
public:
    explicit VNPTag(VNPRhapModelElement* owner);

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
    ~VNPTag() override;

    bool isValid() const { return VNPRhapModelElement::isValid(); }
    VNPRhapModelElement* getItsVNPRhapModelElement() const { return itsVNPRhapModelElement; }
    const std::string& getValue() const { return value; }
    bool setValue(const std::string& text);
    std::int32_t getItsStereotype() const { return itsStereotype; }
    bool setItsStereotype(std::int32_t predefinedIndex);
    VNPTag* getItsBaseTag() const { return itsBaseTag; }
    bool setItsBaseTag(VNPTag* baseTag);
    // The tag values whose base tag this tag is, in the order they were linked.
    const std::list<VNPTag*>& getItsBaseTag_back() const { return itsBaseTag_back.list(); }
    bool removeItsBaseTag_back(VNPTag* tag);
    // The elements that refer to this tag, in the order they linked it.
    const std::list<VNPRhapModelElement*>& getItsVNPTag_back() const { return itsVNPTag_back.list(); }
    static bool lessForSort(const VNPTag* a, const VNPTag* b);

protected:
    // The root's setTag with a predefined index stores the index without the setter's rules, and
    // the root's tag links keep itsVNPTag_back.
    friend class VNPRhapModelElement;
    VNPRhapModelElement* itsVNPRhapModelElement;
    VNPBackList<VNPRhapModelElement> itsVNPTag_back;
    VNPTag* itsBaseTag = nullptr;
    VNPBackList<VNPTag> itsBaseTag_back;
    std::string value;
    std::int32_t itsStereotype = kNoPredefinedStereotype;
};

VNPTag* CreateVNPTag(VNPRhapModelElement* owner);
bool ConsistencyCheck(const VNPTag* element);

} // namespace VNPADT
