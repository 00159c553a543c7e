/*
 * Represents a class, struct or union as a type of the model: it owns nested types, writes itself
 * as XML and builds the text that names the type in generated C, C++, Java or Ada code. New
 * objects come from the two factory functions at the end, which also enter them in the owner's
 * list; the constructors alone do not. The operations that may fail run inside the shared guard
 * with a fallback result. The naming methods depend on the linked classifier, and the declaration
 * prefix falls back to the plain name when there is none.
 */
#include "VNPClassType.h"

#include "VNPElementRoles.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapProject.h"
#include "VNPRhapProperty.h"
#include "VNPTypeFamily.h"

namespace VNPADT {

namespace {
const char kVNPClassTypeFile[] = "VNPClassType.cpp";
} // namespace

using typefamily::guarded;

// Maps 0, 1 and 2 to class, struct and union. The range test comes before the array access, so -1
// or 3 gives null, which getXml treats as a failure.
const char* VNPClassType::getClassKindText(std::int32_t value) {
    static const char* const texts[] = {"class", "struct", "union"};
    return value >= 0 && value <= 2 ? texts[value] : nullptr;
}

// Neither constructor adds the new type to a list of its owner; the factory functions below do
// that as a separate step.
VNPClassType::VNPClassType(VNPClassType* owner) : VNPType(owner) {}
VNPClassType::VNPClassType(VNPRhapProject* project, TypeListKind typeListKind) : VNPType(project, typeListKind) {}

// No class of this library holds a base-type link, so the list only goes; the nested types were
// released and deleted before.
VNPClassType::~VNPClassType() { itsBaseType_back.clear(); }

std::int32_t VNPClassType::getKind() const { return VNPKind::ClassType; }
bool VNPClassType::isKindOf(std::int32_t kind) const { return kind == VNPKind::ClassType || VNPType::isKindOf(kind); }
VNPRhapProject* VNPClassType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
bool VNPClassType::isValid() const { return VNPType::isValid(); }

// Nested types are released before the inherited elements, and before the destructor runs, which
// does not delete them.
void VNPClassType::releaseOwnedElements() {
    roles::releaseAll(itsNestedType);
    VNPType::releaseOwnedElements();
}

bool VNPClassType::deleteItsNestedType(VNPType* type) {
    return guarded(kVNPClassTypeFile, __LINE__, "VNPADT::VNPClassType::deleteItsNestedType", false,
                   [&] { return roles::deleteOwned(itsNestedType, type); });
}

// Returns a node the caller must attach or free. If the kind has no text, the node made so far is
// freed and null is returned, so no output appears with a missing kind.
xmlNodePtr VNPClassType::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPClassType::getXml";
    xmlNodePtr node = typefamily::newTypeNode(this, "VNPClassType", true, kVNPClassTypeFile, __LINE__, function);
    if (node == nullptr)
        return nullptr;
    const char* kindText = getClassKindText(kind);
    if (kindText == nullptr || !setXmlAttributeEnum(node, "kind", kindText)) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The inherited part becomes the first child. The chain stops at the first failure. Nested
    // types are handed over in their stored order, without the ordered() step that VNPClass uses
    // for its roles.
    bool ok = typefamily::addChild(node, VNPType::getXml(sortChildren)) &&
              roles::appendOwned(node, "VNPClassType_itsNestedType", itsNestedType, sortChildren) &&
              roles::appendRefs(node, "VNPClassType_itsBaseType_back", itsBaseType_back);
    if (!ok)
        return typefamily::failXml(node, kVNPClassTypeFile, __LINE__, function);
    return node;
}

bool VNPClassType::operator==(VNPType* other) {
    return guarded(kVNPClassTypeFile, __LINE__, "VNPADT::VNPClassType::operator==", false, [&] {
        // The guard is a local of the lambda, so it stays in force during the comparison below and
        // is given up on every way out. If it was not entered, the answer is false and no
        // comparison is made.
        typefamily::EqualityGuard guard(this, other);
        if (other == nullptr || !guard.entered())
            return false;
        // Beyond identity, the decision is left to equalsNamedTyperefTarget; kind and nested types
        // are not compared here.
        return other == this || typefamily::equalsNamedTyperefTarget(this, other);
    });
}

std::string VNPClassType::getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                                     bool usePlaceholder) {
    return guarded(kVNPClassTypeFile, __LINE__, "VNPClassType::getPrefixOfTypeDeclaration", std::string(), [&] {
        VNPRhapClassifier* classifier = itsVNPRhapClassifier;
        // Comes before the switch so that it happens for each language, including the paths that
        // return early.
        typefamily::noteTemplate(templateUsage, classifier);
        const std::string placeholderOrName = usePlaceholder ? std::string("$type") : name;
        switch (language) {
        case lk_cpp:
        case lk_java:
            // C++ and Java share one rule: the classifier's qualified name, unless a placeholder
            // is wanted or no classifier is linked.
            if (usePlaceholder || classifier == nullptr)
                return placeholderOrName;
            return classifier->getQualifiedName(templateUsage);
        case lk_c: {
            // The kind must be exactly RhapType for the struct or union handling; any other
            // classifier gives just the plain name.
            if (usePlaceholder || classifier == nullptr || classifier->getKind() != VNPKind::RhapType)
                return placeholderOrName;
            bool isUnion = kind == ck_union;
            VNPRhapProperty* asTypedef =
                classifier->getProperty(isUnion ? "C_CG.Type.UnionAsTypedef" : "C_CG.Type.StructAsTypedef");
            // The keyword is dropped only when the property exists with the value True, or for the
            // name RiCString. A struct with no such property therefore starts with "struct ", a
            // union with "union ", and with the value True the text is the bare name.
            bool withKeyword = !(asTypedef != nullptr && asTypedef->getValue() == "True") && name != "RiCString";
            std::string text = withKeyword ? (isUnion ? "union " : "struct ") : "";
            if (typefamily::cDeclarationOf(classifier) != typefamily::CDeclaration::elsewhere)
                return text + getImplementationName();
            return text + typefamily::cPublicOrQualifiedName(this, classifier, templateUsage);
        }
        case lk_ada:
            // These two names are tied to a fixed package, so RhpString becomes
            // Oxf.Language_Independent_Types.RhpString even if no classifier is linked.
            if (name == "RhpAddress" || name == "RhpString")
                return "Oxf.Language_Independent_Types." + name;
            if (classifier == nullptr || name == "String")
                return placeholderOrName;
            // The type name with _t is placed inside the classifier's qualified name: for a type C
            // whose classifier is P.C the result is P.C.C_t.
            return classifier->getQualifiedName(templateUsage) + "." + name + "_t";
        default:
            return placeholderOrName;
        }
    });
}

std::string VNPClassType::getMangledName(VNPTemplateUsage* templateUsage) {
    return guarded(kVNPClassTypeFile, __LINE__, "VNPClassType::getMangledName", std::string(),
                   [&] { return getScopedMangledName(itsVNPRhapClassifier, name, templateUsage); });
}

bool ConsistencyCheck(const VNPClassType* type) {
    return guarded(kVNPClassTypeFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (type == nullptr) {
            reportNullParameter(kVNPClassTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPClassType");
            return false;
        }
        bool result = true;
        // Nested types are all checked, even after a failure, because the call stands before &&.
        // The cast in the return line then picks the base type's check; without it this function
        // would call itself without end.
        for (const VNPType* nested : type->getItsNestedType())
            result = ConsistencyCheck(nested) && result;
        return ConsistencyCheck(static_cast<const VNPType*>(type)) && result;
    });
}

// A null owner gives null at once. The first function creates the type, the second puts it in the
// owner's nested list, from which releaseOwnedElements later deletes it; a type left out of that
// list would have no one to release it.
VNPClassType* CreateVNPClassType(VNPClassType* owner) {
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPClassType>(
        kVNPClassTypeFile, __LINE__, "VNPADT::CreateVNPClassType", [owner] { return new VNPClassType(owner); },
        [owner](VNPClassType* type) { owner->getItsNestedType().push_back(type); });
}

// The same for a type held directly by a project. The list kind given to the constructor and the
// list used in the second function must agree, here both the named types.
VNPClassType* CreateVNPClassType_named(VNPRhapProject* owner) {
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPClassType>(
        kVNPClassTypeFile, __LINE__, "VNPADT::CreateVNPClassType_named",
        [owner] { return new VNPClassType(owner, VNPType::named); },
        [owner](VNPClassType* type) { owner->getItsNamedType().push_back(type); });
}

} // namespace VNPADT
