/*
 * Implements an integer type that owns a list of literals and writes itself as XML, as a
 * declaration prefix for a given language and as a mangled name. XML output, release and the
 * consistency check deal with the literals here and leave the rest to the VNPIntegerType versions.
 * The Create functions pair a constructor with the owner's list that the new type joins; the
 * constructors themselves add the type to no list here. releaseOwnedElements has to run before the
 * destructor, which does nothing about the literals.
 */
#include "VNPEnumType.h"

#include "VNPClassType.h"
#include "VNPConstant.h"
#include "VNPElementRoles.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapProject.h"
#include "VNPTypeFamily.h"

namespace VNPADT {

namespace {
const char kVNPEnumTypeFile[] = "VNPEnumType.cpp";
} // namespace

using typefamily::guarded;

VNPEnumType::VNPEnumType(VNPClassType* owner) : VNPIntegerType(owner) {}
VNPEnumType::VNPEnumType(VNPRhapProject* project, TypeListKind typeListKind) : VNPIntegerType(project, typeListKind) {}

// The constants were released and deleted before (releaseOwnedElements).
VNPEnumType::~VNPEnumType() {}

// The integer base depends on this value: VNPIntegerType::getXml leaves out the id for it, and
// VNPIntegerType::operator== uses it to refuse an enumeration.
std::int32_t VNPEnumType::getKind() const { return VNPKind::EnumType; }
bool VNPEnumType::isKindOf(std::int32_t kind) const { return kind == VNPKind::EnumType || VNPIntegerType::isKindOf(kind); }
VNPRhapProject* VNPEnumType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
bool VNPEnumType::isValid() const { return VNPIntegerType::isValid(); }

// The list holds raw pointers and the destructor is empty, so deleting the type without this call
// would leak its literals.
void VNPEnumType::releaseOwnedElements() {
    roles::releaseAll(itsVNPConstant);
    VNPIntegerType::releaseOwnedElements();
}

bool VNPEnumType::deleteItsVNPConstant(VNPConstant* constant) {
    return guarded(kVNPEnumTypeFile, __LINE__, "VNPADT::VNPEnumType::deleteItsVNPConstant", false,
                   [&] { return roles::deleteOwned(itsVNPConstant, constant); });
}

xmlNodePtr VNPEnumType::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPEnumType::getXml";
    xmlNodePtr node = typefamily::newTypeNode(this, "VNPEnumType", true, kVNPEnumTypeFile, __LINE__, function);
    if (node == nullptr)
        return nullptr;
    // The qualified call picks the base version; a plain getXml would dispatch back to this method
    // without end.
    xmlNodePtr integerPart = VNPIntegerType::getXml(sortChildren);
    if (integerPart == nullptr) {
        xmlFreeNode(node);
        return nullptr;
    }
    bool ok = typefamily::addChild(node, integerPart);
    // A failed addChild leaves role null, so the next line covers both failures with one test. The
    // role element is written even when the enumeration has no literals.
    xmlNodePtr role = ok ? xmlNewChild(node, nullptr, BAD_CAST "VNPEnumType_itsVNPConstant", nullptr) : nullptr;
    ok = role != nullptr;
    for (VNPConstant* constant : itsVNPConstant) {
        if (!ok)
            break;
        // Literals keep their list order whatever sortChildren says; the flag is only passed down
        // to them.
        ok = typefamily::addChild(role, constant->getXml(sortChildren));
    }
    if (!ok)
        return typefamily::failXml(node, kVNPEnumTypeFile, __LINE__, function);
    return node;
}

bool VNPEnumType::operator==(VNPType* other) {
    return guarded(kVNPEnumTypeFile, __LINE__, "VNPADT::VNPEnumType::operator==", false, [&] {
        // The guard is set up before the null test, and a comparison it does not let in counts as
        // unequal.
        typefamily::EqualityGuard guard(this, other);
        if (other == nullptr || !guard.entered())
            return false;
        // Two enumerations with the same name and literals are still different types.
        return other == this || typefamily::equalsNamedTyperefTarget(this, other);
    });
}

// Java gets an empty text even with usePlaceholder. For a type named Color without a classifier, C
// gives "enum Color" and C++ gives "Color"; with usePlaceholder they give "enum $type" and
// "$type".
std::string VNPEnumType::getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                                    bool usePlaceholder) {
    return guarded(kVNPEnumTypeFile, __LINE__, "VNPEnumType::getPrefixOfTypeDeclaration", std::string(), [&] {
        VNPRhapClassifier* classifier = itsVNPRhapClassifier;
        switch (language) {
        case lk_cpp:
            if (usePlaceholder)
                return std::string("$type");
            return classifier != nullptr ? classifier->getQualifiedName(templateUsage) : name;
        case lk_java:
            return std::string();
        case lk_c: {
            std::string text = "enum ";
            if (usePlaceholder)
                return text + "$type";
            if (classifier == nullptr)
                return text + name;
            // Where C declares the type decides its name: the plain name inside a file, the
            // implementation name inside a package, and otherwise a name worked out from the
            // classifier and the template usage.
            switch (typefamily::cDeclarationOf(classifier)) {
            case typefamily::CDeclaration::inFile:
                return text + name;
            case typefamily::CDeclaration::inPackage:
                return text + getImplementationName();
            default:
                return text + typefamily::cPublicOrQualifiedName(this, classifier, templateUsage);
            }
        }
        default:
            return usePlaceholder ? std::string("$type") : name;
        }
    });
}

// Replaces the integer version, which would return the code of the integer kind and so give the
// same text for different enumerations.
std::string VNPEnumType::getMangledName(VNPTemplateUsage* templateUsage) {
    return guarded(kVNPEnumTypeFile, __LINE__, "VNPEnumType::getMangledName", std::string(),
                   [&] { return getScopedMangledName(itsVNPRhapClassifier, name, templateUsage); });
}

bool ConsistencyCheck(const VNPEnumType* type) {
    return guarded(kVNPEnumTypeFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (type == nullptr) {
            reportNullParameter(kVNPEnumTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPEnumType");
            return false;
        }
        bool result = true;
        // The literal's check stands left of && so that it runs even after an earlier failure: if
        // the first and third literals are bad, both are still checked.
        for (VNPConstant* constant : type->getItsVNPConstant())
            result = ConsistencyCheck(static_cast<const VNPConstant*>(constant)) && result;
        // The cast selects the integer overload; without it this function would call itself
        // endlessly.
        return ConsistencyCheck(static_cast<const VNPIntegerType*>(type)) && result;
    });
}

// A null owner gives null without a report. The first lambda builds the type, the second appends
// it to the class type's nested types.
VNPEnumType* CreateVNPEnumType(VNPClassType* owner) {
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPEnumType>(
        kVNPEnumTypeFile, __LINE__, "VNPADT::CreateVNPEnumType", [owner] { return new VNPEnumType(owner); },
        [owner](VNPEnumType* type) { typefamily::nestedTypeList(owner).push_back(type); });
}

// The list kind given to the constructor and the list in the second lambda must agree, here named
// with getItsNamedType.
VNPEnumType* CreateVNPEnumType_named(VNPRhapProject* owner) {
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPEnumType>(
        kVNPEnumTypeFile, __LINE__, "VNPADT::CreateVNPEnumType_named", [owner] { return new VNPEnumType(owner, VNPType::named); },
        [owner](VNPEnumType* type) { owner->getItsNamedType().push_back(type); });
}

// Same pairing as for named types, with the unnamed kind and the project's unnamed list.
VNPEnumType* CreateVNPEnumType_unnamed(VNPRhapProject* owner) {
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPEnumType>(
        kVNPEnumTypeFile, __LINE__, "VNPADT::CreateVNPEnumType_unnamed",
        [owner] { return new VNPEnumType(owner, VNPType::unnamed); },
        [owner](VNPEnumType* type) { owner->getItsUnnamedType().push_back(type); });
}

} // namespace VNPADT
