// A value spec by a range between two constants (both owned); nothing here compares or
// orders the bounds.
#pragma once

#include "VNPArgValueSpec.h"

namespace VNPADT {

class VNPArgValueSpecAsRange : public VNPArgValueSpec {
public:
    explicit VNPArgValueSpecAsRange(VNPSDDataFlow* owner);
    explicit VNPArgValueSpecAsRange(VNPSDMessage* owner);

    bool deleteFromOwner() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    VNPSDGeneralMessage* getOwner() override;
    ~VNPArgValueSpecAsRange() override;
    // Releases and deletes both bounds.
    void releaseOwnedElements() override;

    VNPConstant* getItsLowerBound() const { return itsLowerBound; }
    VNPConstant* getItsUpperBound() const { return itsUpperBound; }
    // Release and delete the bound and clear the link; false when there is none.
    bool deleteItsLowerBound();
    bool deleteItsUpperBound();

protected:
    friend VNPConstant* CreateVNPConstant_lower(VNPArgValueSpecAsRange* owner);
    friend VNPConstant* CreateVNPConstant_upper(VNPArgValueSpecAsRange* owner);

    VNPConstant* itsLowerBound = nullptr;
    VNPConstant* itsUpperBound = nullptr;
};

bool ConsistencyCheck(const VNPArgValueSpecAsRange* spec);

template <>
VNPArgValueSpecAsRange* CreateVNPArgInValueSpec<VNPArgValueSpecAsRange>(VNPSDMessage* owner);
template <>
VNPArgValueSpecAsRange* CreateVNPArgOutValueSpec<VNPArgValueSpecAsRange>(VNPSDMessage* owner);
template <>
VNPArgValueSpecAsRange* CreateVNPArgValueSpec<VNPArgValueSpecAsRange>(VNPSDDataFlow* owner);
VNPArgValueSpecAsRange* CreateVNPReturnValueSpecAsRange(VNPSDMessage* owner);

} // namespace VNPADT
