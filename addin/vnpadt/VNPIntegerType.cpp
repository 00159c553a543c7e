/*
 * Describes integer types and supplies their spellings for XML, for mangled names and for four
 * programming languages. The static lookups share one constant table, use the integer kind as the
 * row number and answer out-of-range numbers with null. The type object itself leaves ownership
 * and release to VNPType. The integer kind, 0 to 12, is separate from the element kind 21 that
 * getKind reports.
 */
#include "VNPIntegerType.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

namespace {

// One row holds the spellings of one integer kind. The order of codeText is part of the contract,
// since getIntegerKindCodeText uses the language number directly as its index.
struct IntegerKindRow {
    const char* xmlText;
    const char* mangledCode;
    const char* codeText[4]; // cpp, java, c, ada
};

// Row position is the integer kind, so inserting or reordering rows changes the meaning of
// existing numbers. Kinds 3 to 10 share the Ada text Integer, so that text can't be mapped back to
// one kind.
const IntegerKindRow kIntegerKinds[] = {
    {"char", "c", {"char", "byte", "char", "Character"}},
    {"signed char", "Sc", {"signed char", "", "signed char", "Character"}},
    {"unsigned char", "Uc", {"unsigned char", "", "unsigned char", "Character"}},
    {"short", "s", {"short", "short", "short", "Integer"}},
    {"unsigned short", "Us", {"unsigned short", "", "unsigned short", "Integer"}},
    {"int", "i", {"int", "int", "int", "Integer"}},
    {"unsigned int", "Ui", {"unsigned int", "", "unsigned int", "Integer"}},
    {"long", "l", {"long", "long", "long", "Integer"}},
    {"unsigned long", "Ul", {"unsigned long", "", "unsigned long", "Integer"}},
    {"long long", "L", {"long long", "", "long long", "Integer"}},
    {"unsigned long long", "UL", {"unsigned long long", "", "unsigned long long", "Integer"}},
    {"wchar_t", "w", {"wchar_t", "char", "wchar_t", "Wide_Character"}},
    {"bool", "b", {"bool", "boolean", "bool", "Boolean"}},
};

// The upper bound matches the last of the 13 rows and must grow with the table. The lower bound
// matters because the parameter is signed.
bool isIntegerKind(std::int32_t kind) { return kind >= 0 && kind <= 12; }

} // namespace

const char* VNPIntegerType::getIntegerKindText(std::int32_t kind) {
    return isIntegerKind(kind) ? kIntegerKinds[kind].xmlText : nullptr;
}
// The returned text is a string literal with static lifetime, so callers must not free it. Kind 5
// gives i, and kind 13 gives null.
const char* VNPIntegerType::getIntegerKindMangledCode(std::int32_t kind) {
    return isIntegerKind(kind) ? kIntegerKinds[kind].mangledCode : nullptr;
}
// Both indexes are checked before the table is read. Kind 12 with language 1 gives boolean, kind
// 11 with language 3 gives Wide_Character, and language 4 gives null for any kind.
const char* VNPIntegerType::getIntegerKindCodeText(std::int32_t kind, std::int32_t language) {
    return isIntegerKind(kind) && language >= 0 && language <= 3 ? kIntegerKinds[kind].codeText[language] : nullptr;
}

VNPIntegerType::VNPIntegerType(VNPClassType* owner) : VNPType(owner) {}
VNPIntegerType::VNPIntegerType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

VNPIntegerType::~VNPIntegerType() {}

std::int32_t VNPIntegerType::getKind() const { return 21; }
// Here the argument is an element kind, so 21 matches, while an integer kind such as 5 has no
// special meaning.
bool VNPIntegerType::isKindOf(std::int32_t kind) const { return kind == 21 || VNPType::isKindOf(kind); }
VNPRhapProject* VNPIntegerType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPIntegerType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }

xmlNodePtr VNPIntegerType::getXml(bool) { notYetBuilt("VNPADT::VNPIntegerType::getXml"); }
bool VNPIntegerType::operator==(VNPType*) { notYetBuilt("VNPADT::VNPIntegerType::operator=="); }
std::string VNPIntegerType::getMangledName(VNPTemplateUsage*) {
    notYetBuilt("VNPADT::VNPIntegerType::getMangledName");
}
bool ConsistencyCheck(const VNPIntegerType*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPIntegerType*)");
}
VNPIntegerType* CreateVNPIntegerType(VNPClassType*) { notYetBuilt("VNPADT::CreateVNPIntegerType"); }
VNPIntegerType* CreateVNPIntegerType_predefined(VNPRhapProject*) {
    notYetBuilt("VNPADT::CreateVNPIntegerType_predefined");
}
std::string VNPIntegerType::getPrefixOfTypeDeclaration(languageKind, VNPTemplateUsage*, bool) {
    notYetBuilt("VNPADT::VNPIntegerType::getPrefixOfTypeDeclaration");
}

} // namespace VNPADT
