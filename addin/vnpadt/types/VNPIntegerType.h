// An integer type of the type family, one of thirteen integer kinds (char to bool).
#pragma once

#include "VNPType.h"

namespace VNPADT {

class VNPIntegerType : public VNPType {
public:
    // The integer kinds; getIntegerKindText gives the XML texts.
    enum IntegerTypeKind : std::int32_t {
        ik_char = 0,
        ik_signed_char = 1,
        ik_unsigned_char = 2,
        ik_short = 3,
        ik_unsigned_short = 4,
        ik_int = 5,
        ik_unsigned_int = 6,
        ik_long = 7,
        ik_unsigned_long = 8,
        ik_long_long = 9,
        ik_unsigned_long_long = 10,
        ik_wchar_t = 11,
        ik_bool = 12,
    };
    // The XML text of a kind ("char" ... "bool"); null outside 0 to 12.
    static const char* getIntegerKindText(std::int32_t kind);
    // The mangled code of a kind ("c", "Sc", ... "b"); null outside 0 to 12.
    static const char* getIntegerKindMangledCode(std::int32_t kind);
    // The code text of a kind in C++, Java, C or Ada (language 0 to 3); "" where the language has
    // no such type; null outside the table.
    static const char* getIntegerKindCodeText(std::int32_t kind, std::int32_t language);

    explicit VNPIntegerType(VNPClassType* owner);
    VNPIntegerType(VNPRhapProject* project, TypeListKind typeListKind);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool operator==(VNPType* other) override;
    std::string getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                           bool usePlaceholder) override;
    std::string getMangledName(VNPTemplateUsage* templateUsage) override;
    VNPRhapProject* getOwnerVNPRhapProject() override;
    ~VNPIntegerType() override;
    void releaseOwnedElements() override;

    std::int32_t getIntegerKind() const { return kind; }
    // Stores the kind unchanged (no range check, no modified mark).
    bool setIntegerKind(std::int32_t value) {
        kind = value;
        return true;
    }

protected:
    std::int32_t kind = ik_int;
};

bool ConsistencyCheck(const VNPIntegerType* type);
VNPIntegerType* CreateVNPIntegerType(VNPClassType* owner);
VNPIntegerType* CreateVNPIntegerType_predefined(VNPRhapProject* owner);

} // namespace VNPADT
