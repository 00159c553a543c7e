/*
 * Implements the built-in integer, character and boolean types, whose whole behaviour hangs on one
 * number, the kind. The kind is an index into a fixed table that supplies the XML text, the
 * mangled code and the source text for four languages. Three bounds-checked lookups read the
 * table, and XML output, declaration prefix and mangled name go through them. The same class is
 * the base of enumerations, which is why XML output and comparison look at getKind.
 */
#include "VNPIntegerType.h"

#include "VNPClassType.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapProject.h"
#include "VNPTypeFamily.h"

namespace VNPADT {

namespace {

const char kVNPIntegerTypeFile[] = "VNPIntegerType.cpp";

// One row per kind. An empty codeText entry means that the language has no text for the kind,
// which differs from the null that the lookups return for an index out of range.
struct IntegerKindRow {
    const char* xmlText;
    const char* mangledCode;
    const char* codeText[4]; // cpp, java, c, ada
};

// The position of a row is its kind, so rows must not be reordered or inserted without changing
// the kind values too. Row 3, for example, gives "short" with the mangled code "s".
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

// The upper bound belongs to the 13 rows above, indexes 0 to 12. A row added without raising it
// cannot be reached; raising it without a row would read past the table.
bool isIntegerKind(std::int32_t kind) { return kind >= 0 && kind <= 12; }

} // namespace

using typefamily::guarded;

const char* VNPIntegerType::getIntegerKindText(std::int32_t kind) {
    return isIntegerKind(kind) ? kIntegerKinds[kind].xmlText : nullptr;
}
const char* VNPIntegerType::getIntegerKindMangledCode(std::int32_t kind) {
    return isIntegerKind(kind) ? kIntegerKinds[kind].mangledCode : nullptr;
}
// The language serves directly as the column: 0 C++, 1 Java, 2 C, 3 Ada. Kind 6 in column 1 gives
// an empty text, while kind 13 or language 4 gives null.
const char* VNPIntegerType::getIntegerKindCodeText(std::int32_t kind, std::int32_t language) {
    return isIntegerKind(kind) && language >= 0 && language <= 3 ? kIntegerKinds[kind].codeText[language] : nullptr;
}

VNPIntegerType::VNPIntegerType(VNPClassType* owner) : VNPType(owner) {}
VNPIntegerType::VNPIntegerType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

VNPIntegerType::~VNPIntegerType() {}

std::int32_t VNPIntegerType::getKind() const { return VNPKind::IntegerType; }
bool VNPIntegerType::isKindOf(std::int32_t kind) const { return kind == VNPKind::IntegerType || VNPType::isKindOf(kind); }
VNPRhapProject* VNPIntegerType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPIntegerType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }

xmlNodePtr VNPIntegerType::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPIntegerType::getXml";
    // The integer part of an enumeration carries no id of its own.
    xmlNodePtr node = typefamily::newTypeNode(this, "VNPIntegerType", getKind() != VNPKind::EnumType, kVNPIntegerTypeFile, __LINE__, function);
    if (node == nullptr)
        return nullptr;
    const char* kindText = getIntegerKindText(kind);
    // A kind outside the table has no XML text, so the whole node is dropped; an enumeration's
    // getXml then returns null as well.
    if (kindText == nullptr || !setXmlAttributeEnum(node, "kind", kindText)) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The qualified call adds the VNPType part as a child; an unqualified one would dispatch to
    // the most derived getXml.
    if (!typefamily::addChild(node, VNPType::getXml(sortChildren)))
        return typefamily::failXml(node, kVNPIntegerTypeFile, __LINE__, function);
    return node;
}

bool VNPIntegerType::operator==(VNPType* other) {
    return guarded(kVNPIntegerTypeFile, __LINE__, "VNPADT::VNPIntegerType::operator==", false, [&] {
        typefamily::EqualityGuard guard(this, other);
        if (other == nullptr || !guard.entered())
            return false;
        // A match through a named type reference is settled first, because such a type may have
        // another kind and would be refused by the test below.
        if (typefamily::equalsNamedTyperefTarget(this, other))
            return true;
        // An enumeration (kind 14) is never equal to a plain integer type.
        if (other->getKind() != VNPKind::IntegerType)
            return false;
        // The cast is valid only because getKind has just confirmed a plain integer type.
        std::int32_t otherKind = static_cast<VNPIntegerType*>(other)->kind;
        auto isPlainChar = [](std::int32_t k) { return k == ik_char || k == ik_signed_char; };
        // Kinds must match, except that char and signed char count as the same: char equals signed
        // char but not unsigned char. Their mangled codes still differ, "c" and "Sc", so equal
        // types can have different mangled names.
        return kind == otherKind || (isPlainChar(kind) && isPlainChar(otherKind));
    });
}

// The placeholder flag is ignored, unlike in the enumeration's version. Ada prefers a non-empty
// classifier name; without one, kind 5 gives "Integer". In Java, kind 9 gives an empty text.
std::string VNPIntegerType::getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage*, bool) {
    return guarded(kVNPIntegerTypeFile, __LINE__, "VNPIntegerType::getPrefixOfTypeDeclaration", std::string(), [&] {
        if (language == lk_ada && itsVNPRhapClassifier != nullptr && !itsVNPRhapClassifier->getName().empty())
            return itsVNPRhapClassifier->getName();
        // Languages without a column (C#, unknown) and kinds outside the table write nothing.
        const char* text = getIntegerKindCodeText(kind, language);
        return std::string(text != nullptr ? text : "");
    });
}

// The code depends on the kind alone, so classifier and template usage play no part: kind 10 gives
// "UL", and a kind outside the table gives an empty text.
std::string VNPIntegerType::getMangledName(VNPTemplateUsage*) {
    return guarded(kVNPIntegerTypeFile, __LINE__, "VNPIntegerType::getMangledName", std::string(), [&] {
        const char* code = getIntegerKindMangledCode(kind);
        return std::string(code != nullptr ? code : "");
    });
}

bool ConsistencyCheck(const VNPIntegerType* type) {
    return guarded(kVNPIntegerTypeFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (type == nullptr)
            reportNullParameter(kVNPIntegerTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPIntegerType");
        // A null type also fails the checked cast and the root's check, each with its report.
        return ConsistencyCheck(
            static_cast<const VNPType*>(vnp_cast<VNPType>(const_cast<VNPIntegerType*>(type))));
    });
}

// For a type nested in a class type. A null owner gives null without a report.
VNPIntegerType* CreateVNPIntegerType(VNPClassType* owner) {
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPIntegerType>(
        kVNPIntegerTypeFile, __LINE__, "VNPADT::CreateVNPIntegerType", [owner] { return new VNPIntegerType(owner); },
        [owner](VNPIntegerType* type) { typefamily::nestedTypeList(owner).push_back(type); });
}

// The predefined kind passed to the constructor must match the list in the second lambda, the
// project's predefined types.
VNPIntegerType* CreateVNPIntegerType_predefined(VNPRhapProject* owner) {
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPIntegerType>(
        kVNPIntegerTypeFile, __LINE__, "VNPADT::CreateVNPIntegerType_predefined",
        [owner] { return new VNPIntegerType(owner, VNPType::predefined); },
        [owner](VNPIntegerType* type) { owner->getItsPredefinedType().push_back(type); });
}

} // namespace VNPADT
