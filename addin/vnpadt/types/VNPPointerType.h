// A pointer or reference to another type (the pointee, not owned; it lists the pointer type in its
// itsVNPPointerType).
#pragma once

#include "VNPType.h"

namespace VNPADT {

class VNPPointerType : public VNPType {
public:
    explicit VNPPointerType(VNPClassType* owner);
    VNPPointerType(VNPRhapProject* project, TypeListKind typeListKind);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool operator==(VNPType* other) override;
    std::string getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                           bool usePlaceholder) override;
    std::string getMangledName(VNPTemplateUsage* templateUsage) override;
    VNPRhapProject* getOwnerVNPRhapProject() override;
    ~VNPPointerType() override;
    void releaseOwnedElements() override;

    bool getIsReference() const { return isReference; }
    bool setIsReference(bool value) {
        isReference = value;
        return true;
    }
    VNPType* getItsVNPType() const { return itsVNPType; }
    // Moves the pointer type to the end of the new pointee's back list; true when that is not null.
    bool setItsVNPType(VNPType* type);

    friend class VNPType;

protected:
    bool isReference = false;
    VNPType* itsVNPType = nullptr;
};

bool ConsistencyCheck(const VNPPointerType* type);
VNPPointerType* CreateVNPPointerType(VNPClassType* owner);
VNPPointerType* CreateVNPPointerType_unnamed(VNPRhapProject* owner);
VNPPointerType* CreateVNPPointerType_predefined(VNPRhapProject* owner);

} // namespace VNPADT
