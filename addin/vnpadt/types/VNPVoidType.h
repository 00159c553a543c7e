// The void type of the type family.
#pragma once

#include "VNPType.h"

namespace VNPADT {

// Adds no data to VNPType: being void is a matter of kind, not of owner or name.
class VNPVoidType : public VNPType {
public:
    explicit VNPVoidType(VNPClassType* owner);
    VNPVoidType(VNPRhapProject* project, TypeListKind typeListKind);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    // Takes a pointer on the right, so write *a == b; a == b on two pointers compares only the
    // addresses.
    bool operator==(VNPType* other) override;
    // "void" in every language.
    std::string getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                           bool usePlaceholder) override;
    // "v".
    std::string getMangledName(VNPTemplateUsage* templateUsage) override;
    VNPRhapProject* getOwnerVNPRhapProject() override;
    ~VNPVoidType() override;
    void releaseOwnedElements() override;
};

bool ConsistencyCheck(const VNPVoidType* type);
// Both factories return null for a null owner and file the new type in the owner's list
// themselves, so callers must not add it again.
VNPVoidType* CreateVNPVoidType(VNPClassType* owner);
VNPVoidType* CreateVNPVoidType_predefined(VNPRhapProject* owner);

} // namespace VNPADT
