// An array of another type (the element type, not owned; it lists the array type in its
// itsVNPArrayType) with an element count, 0 when the count is not given.
#pragma once

#include "VNPType.h"

namespace VNPADT {

class VNPArrayType : public VNPType {
public:
    explicit VNPArrayType(VNPClassType* owner);
    VNPArrayType(VNPRhapProject* project, TypeListKind typeListKind);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool operator==(VNPType* other) override;
    std::string getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                           bool usePlaceholder) override;
    std::string getMangledName(VNPTemplateUsage* templateUsage) override;
    VNPRhapProject* getOwnerVNPRhapProject() override;
    ~VNPArrayType() override;
    void releaseOwnedElements() override;

    std::uint32_t getNumberOfElements() const { return numberOfElements; }
    bool setNumberOfElements(std::uint32_t value) {
        numberOfElements = value;
        return true;
    }
    VNPType* getItsVNPType() const { return itsVNPType; }
    // Moves the array type to the end of the new element type's back list; true when not null.
    bool setItsVNPType(VNPType* type);

    friend class VNPType;

protected:
    std::uint32_t numberOfElements = 0;
    VNPType* itsVNPType = nullptr;
};

bool ConsistencyCheck(const VNPArrayType* type);
VNPArrayType* CreateVNPArrayType(VNPClassType* owner);
VNPArrayType* CreateVNPArrayType_unnamed(VNPRhapProject* owner);

} // namespace VNPADT
