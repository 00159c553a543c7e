// A reference to another type: a named typedef (non-empty name) or an unnamed wrapper that only
// adds const and volatile qualifiers. The referenced type is not owned; it lists the reference in
// its itsVNPTyperefType while the link names it.
#pragma once

#include "VNPType.h"

namespace VNPADT {

class VNPTyperefType : public VNPType {
public:
    explicit VNPTyperefType(VNPClassType* owner);
    VNPTyperefType(VNPRhapProject* project, TypeListKind typeListKind);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool operator==(VNPType* other) override;
    std::string getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                           bool usePlaceholder) override;
    std::string getMangledName(VNPTemplateUsage* templateUsage) override;
    VNPRhapProject* getOwnerVNPRhapProject() override;
    ~VNPTyperefType() override;
    void releaseOwnedElements() override;

    bool getIsConstQualified() const { return isConstQualified; }
    bool setIsConstQualified(bool value) {
        isConstQualified = value;
        return true;
    }
    bool getIsVolatileQualified() const { return isVolatileQualified; }
    bool setIsVolatileQualified(bool value) {
        isVolatileQualified = value;
        return true;
    }
    VNPType* getItsVNPType() const { return itsVNPType; }
    // Moves the reference to the end of the new type's back list; true when that is not null.
    bool setItsVNPType(VNPType* type);

    friend class VNPType;

protected:
    bool isConstQualified = false;
    bool isVolatileQualified = false;
    VNPType* itsVNPType = nullptr;
};

bool ConsistencyCheck(const VNPTyperefType* type);
VNPTyperefType* CreateVNPTyperefType(VNPClassType* owner);
VNPTyperefType* CreateVNPTyperefType_named(VNPRhapProject* owner);
VNPTyperefType* CreateVNPTyperefType_unnamed(VNPRhapProject* owner);
VNPTyperefType* CreateVNPTyperefType_predefined(VNPRhapProject* owner);

} // namespace VNPADT
