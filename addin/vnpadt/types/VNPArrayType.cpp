/*
 * Implements a type that stands for a counted sequence of another type: its link to the element
 * type, its XML, its comparison and its text forms. The link is two-sided, since the element type
 * keeps a back list of the arrays that use it, and both setItsVNPType and the destructor keep that
 * list in step. Comparison, prefix and mangled name work by passing the question on to the element
 * type, each behind a guard that can refuse entry and so end the walk. The factories create an
 * array and enter it in the list of its owning class or project.
 */
#include "VNPArrayType.h"

#include "VNPClassType.h"
#include "VNPRhapProject.h"
#include "VNPTypeFamily.h"

namespace VNPADT {

namespace {
const char kVNPArrayTypeFile[] = "VNPArrayType.cpp";
} // namespace

using namespace typefamily;

VNPArrayType::VNPArrayType(VNPClassType* owner) : VNPType(owner) {}
VNPArrayType::VNPArrayType(VNPRhapProject* project, TypeListKind typeListKind) : VNPType(project, typeListKind) {}

// Takes the array out of the back list, which would otherwise keep a pointer to a deleted object.
// The element type is dereferenced here, so one that is deleted earlier must have cleared this
// link.
VNPArrayType::~VNPArrayType() {
    if (itsVNPType != nullptr)
        std::erase(itsVNPType->getItsVNPArrayType(), this);
}

std::int32_t VNPArrayType::getKind() const { return VNPKind::ArrayType; }
bool VNPArrayType::isKindOf(std::int32_t kind) const { return kind == VNPKind::ArrayType || VNPType::isKindOf(kind); }
VNPRhapProject* VNPArrayType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPArrayType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }

// The old back list is cleaned before the link is overwritten, as the old type could not be
// reached afterwards. Null is a valid way to clear the link, although it returns false.
bool VNPArrayType::setItsVNPType(VNPType* type) {
    if (itsVNPType != nullptr)
        std::erase(itsVNPType->getItsVNPArrayType(), this);
    itsVNPType = type;
    if (type == nullptr)
        return false;
    type->getItsVNPArrayType().push_back(this);
    return true;
}

xmlNodePtr VNPArrayType::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPArrayType::getXml";
    xmlNodePtr node = newTypeNode(this, "VNPArrayType", true, kVNPArrayTypeFile, __LINE__, function);
    if (node == nullptr)
        return nullptr;
    if (!setXmlAttributeUnsigned(node, "numberOfElements", numberOfElements)) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The base part is added first and the reference second; the || skips the reference once the
    // base part has failed.
    if (!addChild(node, VNPType::getXml(sortChildren)) || !addRef(node, "VNPArrayType_itsVNPType", itsVNPType))
        return failXml(node, kVNPArrayTypeFile, __LINE__, function);
    return node;
}

// The tests run from cheap to deep: guard, typeref target, kind, counts, and only then the element
// types. Counts 3 and 0 go on to the element types, counts 3 and 4 do not. Since 0 matches both 3
// and 4, equality is not transitive.
bool VNPArrayType::operator==(VNPType* other) {
    return guarded(kVNPArrayTypeFile, __LINE__, "VNPADT::VNPArrayType::operator==", false, [&] {
        EqualityGuard guard(this, other);
        if (other == nullptr || !guard.entered())
            return false;
        // Stands before the kind test, so a match found here counts even when the other type is
        // not an array type.
        if (equalsNamedTyperefTarget(this, other))
            return true;
        // The cast below relies on this test.
        if (other->getKind() != VNPKind::ArrayType)
            return false;
        // A count of 0 matches any count; a missing element type on either side never matches.
        std::uint32_t otherCount = static_cast<VNPArrayType*>(other)->numberOfElements;
        if (numberOfElements != 0 && otherCount != 0 && numberOfElements != otherCount)
            return false;
        return equalTypes(itsVNPType, elementType(other));
    });
}

// The array adds nothing of its own: an array of arrays of T walks down to T and returns T's
// prefix. Without an element type the result is empty.
std::string VNPArrayType::getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                                     bool usePlaceholder) {
    return guarded(kVNPArrayTypeFile, __LINE__, "VNPArrayType::getPrefixOfTypeDeclaration", std::string(), [&] {
        TextWalkGuard walk(TextWalkGuard::prefix, this);
        if (!walk.entered() || itsVNPType == nullptr)
            return std::string();
        return itsVNPType->getPrefixOfTypeDeclaration(language, templateUsage, usePlaceholder);
    });
}

// Writes the count and then the element's mangled name. An array of 3 whose elements are arrays of
// 4 of a type mangled as "i" gives "A3_A4_i". A count that is not given is written as "A0_", and a
// missing element type leaves the text ending at the underscore.
std::string VNPArrayType::getMangledName(VNPTemplateUsage* templateUsage) {
    return guarded(kVNPArrayTypeFile, __LINE__, "VNPArrayType::getMangledName", std::string(), [&] {
        TextWalkGuard walk(TextWalkGuard::mangledName, this);
        if (!walk.entered())
            return std::string();
        std::string text = "A" + std::to_string(numberOfElements) + "_";
        if (itsVNPType != nullptr)
            text += itsVNPType->getMangledName(templateUsage);
        return text;
    });
}

bool ConsistencyCheck(const VNPArrayType* type) {
    return guarded(kVNPArrayTypeFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (type == nullptr) {
            reportNullParameter(kVNPArrayTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPArrayType");
            return false;
        }
        bool hasElementType = type->getItsVNPType() != nullptr;
        if (!hasElementType)
            reportInvalidMultiplicity(kVNPArrayTypeFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPArrayType::itsVNPType");
        // The base check stands first in the && so that it also runs when the element type is
        // missing.
        return ConsistencyCheck(static_cast<const VNPType*>(type)) && hasElementType;
    });
}

VNPArrayType* CreateVNPArrayType(VNPClassType* owner) {
    if (owner == nullptr)
        return nullptr;
    return runTypeFactory<VNPArrayType>(
        kVNPArrayTypeFile, __LINE__, "VNPADT::CreateVNPArrayType", [owner] { return new VNPArrayType(owner); },
        [owner](VNPArrayType* type) { owner->getItsNestedType().push_back(type); });
}

VNPArrayType* CreateVNPArrayType_unnamed(VNPRhapProject* owner) {
    if (owner == nullptr)
        return nullptr;
    // The kind given to the constructor and the list filled by the last step belong together:
    // change one only with the other.
    return runTypeFactory<VNPArrayType>(
        kVNPArrayTypeFile, __LINE__, "VNPADT::CreateVNPArrayType_unnamed",
        [owner] { return new VNPArrayType(owner, VNPType::unnamed); },
        [owner](VNPArrayType* type) { owner->getItsUnnamedType().push_back(type); });
}

} // namespace VNPADT
