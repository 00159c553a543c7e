// An enumeration type: an integer type that owns its literals (constants, in insertion order).
#pragma once

#include "VNPIntegerType.h"

#include <vector>

namespace VNPADT {

class VNPEnumType : public VNPIntegerType {
public:
    explicit VNPEnumType(VNPClassType* owner);
    VNPEnumType(VNPRhapProject* project, TypeListKind typeListKind);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool operator==(VNPType* other) override;
    std::string getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                           bool usePlaceholder) override;
    std::string getMangledName(VNPTemplateUsage* templateUsage) override;
    VNPRhapProject* getOwnerVNPRhapProject() override;
    ~VNPEnumType() override;
    // Releases and deletes every literal.
    void releaseOwnedElements() override;

    bool isValid() const;

    std::vector<VNPConstant*>& getItsVNPConstant() { return itsVNPConstant; }
    const std::vector<VNPConstant*>& getItsVNPConstant() const { return itsVNPConstant; }
    // Removes, releases and deletes a literal; false when the type does not hold it.
    bool deleteItsVNPConstant(VNPConstant* constant);

protected:
    std::vector<VNPConstant*> itsVNPConstant;
};

bool ConsistencyCheck(const VNPEnumType* type);
VNPEnumType* CreateVNPEnumType(VNPClassType* owner);
VNPEnumType* CreateVNPEnumType_named(VNPRhapProject* owner);
VNPEnumType* CreateVNPEnumType_unnamed(VNPRhapProject* owner);

} // namespace VNPADT
