/*
 * Links a pointer or reference type to its pointee, compares it with other types and turns it into
 * XML, declaration text and mangled text. The link has two sides, the pointee held here and this
 * type's entry in the pointee's back list, so setItsVNPType and the destructor change both.
 * Comparison and text methods go on into the pointee under a guard object; a refused entry gives
 * false or an empty text. The factories enter the new type in the list of its owner, a class type
 * or the project.
 */
#include "VNPPointerType.h"

#include "VNPClassType.h"
#include "VNPRhapProject.h"
#include "VNPTypeFamily.h"

namespace VNPADT {

namespace {
const char kVNPPointerTypeFile[] = "VNPPointerType.cpp";
} // namespace

using namespace typefamily;

VNPPointerType::VNPPointerType(VNPClassType* owner) : VNPType(owner) {}
VNPPointerType::VNPPointerType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

// The pointee is not deleted. Only the entry in its back list goes, which would otherwise point to
// a destroyed object.
VNPPointerType::~VNPPointerType() {
    if (itsVNPType != nullptr)
        std::erase(itsVNPType->getItsVNPPointerType(), this);
}

std::int32_t VNPPointerType::getKind() const { return VNPKind::PointerType; }
bool VNPPointerType::isKindOf(std::int32_t kind) const { return kind == VNPKind::PointerType || VNPType::isKindOf(kind); }
VNPRhapProject* VNPPointerType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPPointerType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }

// The old entry is erased before the new one is added, so setting the same pointee again leaves
// one entry, now at the end. Null clears the link and returns false, so false does not mean that
// nothing changed.
bool VNPPointerType::setItsVNPType(VNPType* type) {
    if (itsVNPType != nullptr)
        std::erase(itsVNPType->getItsVNPPointerType(), this);
    itsVNPType = type;
    if (type == nullptr)
        return false;
    type->getItsVNPPointerType().push_back(this);
    return true;
}

xmlNodePtr VNPPointerType::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPPointerType::getXml";
    xmlNodePtr node = newTypeNode(this, "VNPPointerType", true, kVNPPointerTypeFile, __LINE__, function);
    if (node == nullptr)
        return nullptr;
    if (!setXmlAttributeBool(node, "isReference", isReference)) {
        // The node hangs in no tree yet, so it must be freed here.
        xmlFreeNode(node);
        return nullptr;
    }
    // The base part comes first, then the reference to the pointee; a failure of the first skips
    // the second.
    if (!addChild(node, VNPType::getXml(sortChildren)) || !addRef(node, "VNPPointerType_itsVNPType", itsVNPType))
        return failXml(node, kVNPPointerTypeFile, __LINE__, function);
    return node;
}

bool VNPPointerType::operator==(VNPType* other) {
    return guarded(kVNPPointerTypeFile, __LINE__, "VNPADT::VNPPointerType::operator==", false, [&] {
        EqualityGuard guard(this, other);
        if (other == nullptr || !guard.entered())
            return false;
        // A pointer and a reference to equal types are equal. A missing pointee on either side
        // makes the two unequal.
        if (other->getKind() == VNPKind::PointerType && equalTypes(itsVNPType, elementType(other)))
            return true;
        // Tried after the pointer case and before the routine case, for other types that name this
        // one.
        if (equalsNamedTyperefTarget(this, other))
            return true;
        // A pointer to a routine type equals that routine type.
        return other->getKind() == VNPKind::RoutineType && equalTypes(itsVNPType, other);
    });
}

std::string VNPPointerType::getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                                       bool usePlaceholder) {
    return guarded(kVNPPointerTypeFile, __LINE__, "VNPPointerType::getPrefixOfTypeDeclaration", std::string(), [&] {
        TextWalkGuard walk(TextWalkGuard::prefix, this);
        if (!walk.entered())
            return std::string();
        // Without a pointee the sign stands alone.
        std::string text = itsVNPType != nullptr
                               ? itsVNPType->getPrefixOfTypeDeclaration(language, templateUsage, usePlaceholder)
                               : std::string();
        // The sign follows the pointee's text: "int" becomes "int*" or "int&", and a pointer to
        // that pointer "int**". A routine type without a return type gives "void (", so a pointer
        // to it gives "void (*".
        return text + (isReference ? "&" : "*");
    });
}

std::string VNPPointerType::getMangledName(VNPTemplateUsage* templateUsage) {
    return guarded(kVNPPointerTypeFile, __LINE__, "VNPPointerType::getMangledName", std::string(), [&] {
        TextWalkGuard walk(TextWalkGuard::mangledName, this);
        if (!walk.entered())
            return std::string();
        // Here the sign comes before the pointee's code, the other way round from the declaration
        // text. With "c" for char, a pointer to a pointer to char is "PPc" and a reference to char
        // is "Rc". Without a pointee the letter stands alone.
        std::string text = isReference ? "R" : "P";
        if (itsVNPType != nullptr)
            text += itsVNPType->getMangledName(templateUsage);
        return text;
    });
}

bool ConsistencyCheck(const VNPPointerType* type) {
    return guarded(kVNPPointerTypeFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (type == nullptr) {
            reportNullParameter(kVNPPointerTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPPointerType");
            return false;
        }
        bool hasPointee = type->getItsVNPType() != nullptr;
        if (!hasPointee)
            reportInvalidMultiplicity(kVNPPointerTypeFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPPointerType::itsVNPType");
        // The base check stands left of the &&, so it runs even when the pointee is missing, and
        // one call can report both problems.
        return ConsistencyCheck(static_cast<const VNPType*>(type)) && hasPointee;
    });
}

namespace {

// The kind goes to the constructor and also picks the project list, so the type and the list that
// holds it agree.
VNPPointerType* createPointerTypeInProject(VNPRhapProject* owner, VNPType::TypeListKind kind, const char* factoryName) {
    if (owner == nullptr)
        return nullptr;
    return runTypeFactory<VNPPointerType>(
        kVNPPointerTypeFile, __LINE__, factoryName, [owner, kind] { return new VNPPointerType(owner, kind); },
        [owner, kind](VNPPointerType* type) { projectTypeList(owner, kind).push_back(type); });
}

} // namespace

VNPPointerType* CreateVNPPointerType(VNPClassType* owner) {
    if (owner == nullptr)
        return nullptr;
    // A type made for a class type goes into that owner's nested types, not into a project list.
    return runTypeFactory<VNPPointerType>(
        kVNPPointerTypeFile, __LINE__, "VNPADT::CreateVNPPointerType", [owner] { return new VNPPointerType(owner); },
        [owner](VNPPointerType* type) { owner->getItsNestedType().push_back(type); });
}

VNPPointerType* CreateVNPPointerType_unnamed(VNPRhapProject* owner) {
    return createPointerTypeInProject(owner, VNPType::unnamed, "VNPADT::CreateVNPPointerType_unnamed");
}

VNPPointerType* CreateVNPPointerType_predefined(VNPRhapProject* owner) {
    return createPointerTypeInProject(owner, VNPType::predefined, "VNPADT::CreateVNPPointerType_predefined");
}

} // namespace VNPADT
