// A value spec by one constant (owned).
#pragma once

#include "VNPArgValueSpec.h"

namespace VNPADT {

class VNPArgValueSpecAsConstant : public VNPArgValueSpec {
public:
    explicit VNPArgValueSpecAsConstant(VNPSDDataFlow* owner);
    explicit VNPArgValueSpecAsConstant(VNPSDMessage* owner);

    bool deleteFromOwner() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    VNPSDGeneralMessage* getOwner() override;
    ~VNPArgValueSpecAsConstant() override;
    // Releases and deletes the constant.
    void releaseOwnedElements() override;

    VNPConstant* getItsVNPConstant() const { return itsVNPConstant; }
    // Releases and deletes the constant and clears the link; false when there is none.
    bool deleteItsVNPConstant();

protected:
    friend VNPConstant* CreateVNPConstant(VNPArgValueSpecAsConstant* owner);

    VNPConstant* itsVNPConstant = nullptr;
};

bool ConsistencyCheck(const VNPArgValueSpecAsConstant* spec);

template <>
VNPArgValueSpecAsConstant* CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>(VNPSDMessage* owner);
template <>
VNPArgValueSpecAsConstant* CreateVNPArgOutValueSpec<VNPArgValueSpecAsConstant>(VNPSDMessage* owner);
template <>
VNPArgValueSpecAsConstant* CreateVNPArgValueSpec<VNPArgValueSpecAsConstant>(VNPSDDataFlow* owner);
// The message's own return value; null (after a report) when it already holds one.
VNPArgValueSpecAsConstant* CreateVNPReturnValueSpecAsConstant(VNPSDMessage* owner);

} // namespace VNPADT
