/*
 * Represents a type by pointing at another one, either as a typedef with its own name or as an
 * unnamed wrapper that only carries qualifiers. The link runs both ways: the target's back list
 * has to name this object while itsVNPType names the target, and setItsVNPType and the destructor
 * keep the two in step. Comparison, declaration text and mangled name follow the link recursively,
 * so each of them first takes a guard that ends a cyclic graph. The factories return an object
 * without a target, and ConsistencyCheck fails until setItsVNPType has supplied one.
 */
#include "VNPTyperefType.h"

#include "VNPClassType.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapProject.h"
#include "VNPTypeFamily.h"

namespace VNPADT {

namespace {
const char kVNPTyperefTypeFile[] = "VNPTyperefType.cpp";
} // namespace

using typefamily::guarded;

VNPTyperefType::VNPTyperefType(VNPClassType* owner) : VNPType(owner) {}
VNPTyperefType::VNPTyperefType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

VNPTyperefType::~VNPTyperefType() {
    // The target outlives its references' interest in it, so its back list must drop this object
    // now; otherwise a later walk over that list would reach a destroyed reference.
    if (itsVNPType != nullptr)
        std::erase(itsVNPType->getItsVNPTyperefType(), this);
}

std::int32_t VNPTyperefType::getKind() const { return VNPKind::TyperefType; }
bool VNPTyperefType::isKindOf(std::int32_t kind) const { return kind == VNPKind::TyperefType || VNPType::isKindOf(kind); }
VNPRhapProject* VNPTyperefType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
void VNPTyperefType::releaseOwnedElements() { VNPType::releaseOwnedElements(); }

bool VNPTyperefType::setItsVNPType(VNPType* type) {
    // The old target has to be unregistered before the pointer is overwritten, because the pointer
    // is the only way to its back list. Setting the same target twice therefore leaves one entry,
    // moved to the end, and not two.
    if (itsVNPType != nullptr)
        std::erase(itsVNPType->getItsVNPTyperefType(), this);
    itsVNPType = type;
    // By now the old link is gone, so false for a null type means that the reference has no
    // target, not that the call had no effect.
    if (type == nullptr)
        return false;
    type->getItsVNPTyperefType().push_back(this);
    return true;
}

xmlNodePtr VNPTyperefType::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPTyperefType::getXml";
    xmlNodePtr node = typefamily::newTypeNode(this, "VNPTyperefType", true, kVNPTyperefTypeFile, __LINE__, function);
    if (node == nullptr)
        return nullptr;
    // A failed attribute frees the node here without going through failXml, so this path adds no
    // 11505 report of its own.
    if (!setXmlAttributeBool(node, "isConstQualified", isConstQualified) ||
        !setXmlAttributeBool(node, "isVolatileQualified", isVolatileQualified)) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The base class part becomes a nested child, while the target is written only as a reference,
    // so a cycle between types cannot make the output recurse. addChild frees a child it cannot
    // add, which leaves only the node itself for failXml to free.
    if (!typefamily::addChild(node, VNPType::getXml(sortChildren)) ||
        !typefamily::addRef(node, "VNPTyperefType_itsVNPType", itsVNPType))
        return typefamily::failXml(node, kVNPTyperefTypeFile, __LINE__, function);
    return node;
}

// Tries three rules in order: the other side is a typedef of an equal type, this side is a typedef
// whose target equals the other, or both are unnamed wrappers with equal qualifiers and equal
// inner types. For a typedef of int compared with int, the first rule fails and the second one
// compares int with int.
bool VNPTyperefType::operator==(VNPType* other) {
    return guarded(kVNPTyperefTypeFile, __LINE__, "VNPADT::VNPTyperefType::operator==", false, [&] {
        typefamily::EqualityGuard guard(this, other);
        if (other == nullptr || !guard.entered())
            return false;
        if (typefamily::equalsNamedTyperefTarget(this, other))
            return true;
        // Only a named reference may be replaced by its target here. An unnamed one carries
        // qualifiers that would be lost, so a const wrapper around int does not equal plain int by
        // this rule.
        if (!name.empty() && typefamily::equalTypes(itsVNPType, other))
            return true;
        if (name.empty() && typefamily::isUnnamedTyperef(other)) {
            if (!hasSameQualifiersAs(other))
                return false;
            // Both walks give null for a missing target or a cycle, and equalTypes turns that into
            // false.
            return typefamily::equalTypes(typefamily::skipUnnamedTyperefs(this),
                                          typefamily::skipUnnamedTyperefs(other));
        }
        return false;
    });
}

std::string VNPTyperefType::getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                                       bool usePlaceholder) {
    return guarded(kVNPTyperefTypeFile, __LINE__, "VNPTyperefType::getPrefixOfTypeDeclaration", std::string(), [&] {
        typefamily::TextWalkGuard walk(typefamily::TextWalkGuard::prefix, this);
        if (!walk.entered())
            return std::string();
        VNPRhapClassifier* classifier = itsVNPRhapClassifier;
        // Runs before the null test on the classifier because noteTemplate records only when both
        // the record and the classifier are given.
        typefamily::noteTemplate(templateUsage, classifier);
        const std::string placeholder = "$type";
        if (name.empty()) {
            // Without a referenced type only the qualifiers are written.
            std::string text = itsVNPType != nullptr
                                   ? itsVNPType->getPrefixOfTypeDeclaration(language, templateUsage, usePlaceholder)
                                   : std::string();
            // Qualifiers follow the text of the target, so int with both flags gives "int const
            // volatile". In C and C++ a const after a pointer's text qualifies the pointer and not
            // what it points to.
            if (isConstQualified)
                text += " const";
            if (isVolatileQualified)
                text += " volatile";
            return text;
        }
        // A typedef goes by its classifier's language; without a classifier it writes its name.
        if (classifier == nullptr)
            return usePlaceholder ? placeholder : name;
        // The classifier's language decides here; the language argument is only handed on to the
        // target of an unnamed wrapper.
        if (classifier->getLanguageKind() == lk_c) {
            switch (typefamily::cDeclarationOf(classifier)) {
            case typefamily::CDeclaration::inFile:
                return usePlaceholder ? placeholder : name;
            case typefamily::CDeclaration::inPackage:
                return usePlaceholder ? placeholder : getImplementationName();
            default:
                // usePlaceholder has no effect in this case: the public or qualified name is
                // written either way.
                return typefamily::cPublicOrQualifiedName(this, classifier, templateUsage);
            }
        }
        return usePlaceholder ? placeholder : classifier->getQualifiedName(templateUsage);
    });
}

std::string VNPTyperefType::getMangledName(VNPTemplateUsage* templateUsage) {
    return guarded(kVNPTyperefTypeFile, __LINE__, "VNPTyperefType::getMangledName", std::string(), [&] {
        typefamily::TextWalkGuard walk(typefamily::TextWalkGuard::mangledName, this);
        if (!walk.entered())
            return std::string();
        // A typedef mangles like the type it stands for: its name is not part of it.
        std::string text;
        // The letters come before the target's text, const first: a target mangled as X gives
        // "CVX" with both flags set. Without a target, or when the target leads back to this type,
        // only the letters remain.
        if (isConstQualified)
            text += "C";
        if (isVolatileQualified)
            text += "V";
        if (itsVNPType != nullptr)
            text += itsVNPType->getMangledName(templateUsage);
        return text;
    });
}

bool ConsistencyCheck(const VNPTyperefType* type) {
    return guarded(kVNPTyperefTypeFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (type == nullptr) {
            reportNullParameter(kVNPTyperefTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTyperefType");
            return false;
        }
        bool hasTarget = type->getItsVNPType() != nullptr;
        if (!hasTarget)
            reportInvalidMultiplicity(kVNPTyperefTypeFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPTyperefType::itsVNPType");
        // The base check stands left of the && so that it runs, and can report, even when the
        // target is missing. The cast selects the overload for VNPType; without it the function
        // would call itself without end.
        return ConsistencyCheck(static_cast<const VNPType*>(type)) && hasTarget;
    });
}

namespace {

// Shared by the three project factories. The owner is tested here because runTypeFactory leaves
// that to its caller, and the same kind goes to the constructor and to the list choice so that the
// two agree.
VNPTyperefType* createTyperefTypeInProject(VNPRhapProject* owner, VNPType::TypeListKind kind, const char* factoryName) {
    if (owner == nullptr)
        return nullptr;
    return typefamily::runTypeFactory<VNPTyperefType>(
        kVNPTyperefTypeFile, __LINE__, factoryName, [owner, kind] { return new VNPTyperefType(owner, kind); },
        [owner, kind](VNPTyperefType* type) { typefamily::projectTypeList(owner, kind).push_back(type); });
}

} // namespace

VNPTyperefType* CreateVNPTyperefType(VNPClassType* owner) {
    if (owner == nullptr)
        return nullptr;
    // The link step runs only after the validity test, so a rejected type is never in the class's
    // nested list when it is deleted.
    return typefamily::runTypeFactory<VNPTyperefType>(
        kVNPTyperefTypeFile, __LINE__, "VNPADT::CreateVNPTyperefType", [owner] { return new VNPTyperefType(owner); },
        [owner](VNPTyperefType* type) { owner->getItsNestedType().push_back(type); });
}

VNPTyperefType* CreateVNPTyperefType_named(VNPRhapProject* owner) {
    return createTyperefTypeInProject(owner, VNPType::named, "VNPADT::CreateVNPTyperefType_named");
}

VNPTyperefType* CreateVNPTyperefType_unnamed(VNPRhapProject* owner) {
    return createTyperefTypeInProject(owner, VNPType::unnamed, "VNPADT::CreateVNPTyperefType_unnamed");
}

VNPTyperefType* CreateVNPTyperefType_predefined(VNPRhapProject* owner) {
    return createTyperefTypeInProject(owner, VNPType::predefined, "VNPADT::CreateVNPTyperefType_predefined");
}

} // namespace VNPADT
