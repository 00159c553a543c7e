// A struct, union or class type of the type family; it owns the types declared inside it.
#pragma once

#include "VNPType.h"

#include <list>
#include <vector>

namespace VNPADT {

class VNPClassType : public VNPType {
public:
    // The kind of class type; the texts are those written to XML.
    enum ClassTypeKind : std::int32_t { ck_class = 0, ck_struct = 1, ck_union = 2 };
    // "class", "struct", "union"; null for any other value.
    static const char* getClassKindText(std::int32_t kind);

    explicit VNPClassType(VNPClassType* owner);
    VNPClassType(VNPRhapProject* project, TypeListKind typeListKind);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool operator==(VNPType* other) override;
    std::string getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                           bool usePlaceholder) override;
    std::string getMangledName(VNPTemplateUsage* templateUsage) override;
    VNPRhapProject* getOwnerVNPRhapProject() override;
    ~VNPClassType() override;
    // Releases and deletes every nested type.
    void releaseOwnedElements() override;

    bool isValid() const;

    std::vector<VNPType*>& getItsNestedType() { return itsNestedType; }
    const std::vector<VNPType*>& getItsNestedType() const { return itsNestedType; }
    // Removes, releases and deletes a nested type; false when the class type does not own it.
    bool deleteItsNestedType(VNPType* type);
    std::list<VNPType*>& getItsBaseType_back() { return itsBaseType_back; }
    const std::list<VNPType*>& getItsBaseType_back() const { return itsBaseType_back; }

    std::int32_t getClassKind() const { return kind; }
    // Stores the kind unchanged (no range check).
    bool setClassKind(std::int32_t value) {
        kind = value;
        return true;
    }

protected:
    std::list<VNPType*> itsBaseType_back;
    std::vector<VNPType*> itsNestedType;
    std::int32_t kind = ck_class;
};

bool ConsistencyCheck(const VNPClassType* type);
VNPClassType* CreateVNPClassType(VNPClassType* owner);
VNPClassType* CreateVNPClassType_named(VNPRhapProject* owner);

} // namespace VNPADT
