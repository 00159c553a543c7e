/*
 * Helpers that the type classes share: access to the lists that hold types, building and
 * discarding XML nodes, following type references, comparing types, and forming C names. Types can
 * refer to each other in cycles, so reference walks remember the types they have met, and the
 * guard classes keep per-thread stacks of the text walks and comparisons in progress. Those stacks
 * are popped from the end, so guards must be destroyed in the reverse order of their creation and
 * on the thread that created them.
 */
#include "VNPTypeFamily.h"

#include "VNPArrayType.h"
#include "VNPClassType.h"
#include "VNPInstance.h"
#include "VNPPointerType.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapProject.h"
#include "VNPRhapProperty.h"
#include "VNPRhapType.h"
#include "VNPSUTClass.h"
#include "VNPTemplateUsage.h"
#include "VNPTyperefType.h"

#include <set>

namespace VNPADT::typefamily {

namespace {

// The types being written by each text walk, innermost last.
thread_local std::vector<const VNPType*> activeTextWalks[2];
// The comparisons running, innermost last.
thread_local std::vector<std::pair<const void*, const void*>> activeComparisons;

} // namespace

// Returns the project's own list by reference, so edits reach the project. The project must not be
// null, and any kind other than named or unnamed selects the predefined list.
std::vector<VNPType*>& projectTypeList(VNPRhapProject* project, VNPType::TypeListKind kind) {
    switch (kind) {
    case VNPType::named:
        return project->getItsNamedType();
    case VNPType::unnamed:
        return project->getItsUnnamedType();
    default:
        return project->getItsPredefinedType();
    }
}

std::vector<VNPType*>& nestedTypeList(VNPClassType* owner) { return owner->getItsNestedType(); }

// The new node has no parent and belongs to the caller. If the id cannot be set, the node is freed
// here, so null leaves nothing to clean up.
xmlNodePtr newTypeNode(const VNPType* type, const char* elementName, bool withId, const char* file,
                       std::int32_t line, const char* function) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST elementName);
    if (node == nullptr) {
        reportXmlLibraryError(file, static_cast<std::uint32_t>(line), function);
        return nullptr;
    }
    if (withId && !setXmlAttributeCString(node, "id", getXmlId(type))) {
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// Takes over the child whatever the result: it is either attached to the parent or freed, and the
// caller must not use it after false. Accepting null lets a failed getXml result be passed
// straight in.
bool addChild(xmlNodePtr parent, xmlNodePtr child) {
    if (child == nullptr)
        return false;
    if (xmlAddChild(parent, child) == nullptr) {
        xmlFreeNode(child);
        return false;
    }
    return true;
}

// A null target is not an error: it leaves an empty role element and gives true. After false, a
// partly built role may remain under the parent, to be freed with it.
bool addRef(xmlNodePtr parent, const char* roleName, VNPType* target) {
    xmlNodePtr role = xmlNewChild(parent, nullptr, BAD_CAST roleName, nullptr);
    if (role == nullptr)
        return false;
    if (target == nullptr)
        return true;
    xmlNodePtr ref = xmlNewChild(role, nullptr, BAD_CAST "Ref", nullptr);
    return ref != nullptr && setXmlAttributeCString(ref, "id", target->getXmlId());
}

// Frees the node with all its children and always gives null, so a getXml can report, clean up and
// return in one statement.
xmlNodePtr failXml(xmlNodePtr node, const char* file, std::int32_t line, const char* function) {
    reportXmlLibraryError(file, static_cast<std::uint32_t>(line), function);
    xmlFreeNode(node);
    return nullptr;
}

// A type already on the stack is not pushed again and entered_ stays false, which marks a walk
// that has come back to a type it is still writing. Each kind of walk has its own stack, so one
// kind does not block the other.
TextWalkGuard::TextWalkGuard(Walk walk, const VNPType* type) : active_(&activeTextWalks[walk]) {
    entered_ = std::find(active_->begin(), active_->end(), type) == active_->end();
    if (entered_)
        active_->push_back(type);
}

// Pops only what this guard pushed; a guard that was refused must leave the outer guard's entry in
// place.
TextWalkGuard::~TextWalkGuard() {
    if (entered_)
        active_->pop_back();
}

// The pair is ordered, so comparing a with b and then b with a counts as two different
// comparisons. Only the same pair in the same order is refused.
EqualityGuard::EqualityGuard(const void* self, const void* other) {
    auto pair = std::make_pair(self, other);
    entered_ = std::find(activeComparisons.begin(), activeComparisons.end(), pair) == activeComparisons.end();
    if (entered_)
        activeComparisons.push_back(pair);
}

EqualityGuard::~EqualityGuard() {
    if (entered_)
        activeComparisons.pop_back();
}

bool isNamedTyperef(const VNPType* type) {
    return type != nullptr && type->isKindOf(VNPKind::TyperefType) && !type->getName().empty();
}

// Not the opposite of isNamedTyperef: for null and for types that are not references both give
// false.
bool isUnnamedTyperef(const VNPType* type) {
    return type != nullptr && type->isKindOf(VNPKind::TyperefType) && type->getName().empty();
}

VNPType* referencedType(const VNPType* type) {
    if (type == nullptr || !type->isKindOf(VNPKind::TyperefType))
        return nullptr;
    return static_cast<const VNPTyperefType*>(type)->getItsVNPType();
}

namespace {

// Follows references while stop(type) is false; null at a missing link or a cycle.
template <class Continue>
VNPType* followReferences(VNPType* type, Continue follow) {
    // Steps on while follow(type) is true. With references a to b to a, the third step finds a
    // already in the set and gives null. A type that is not to be followed is returned as it is.
    std::set<const VNPType*> met;
    while (type != nullptr && follow(type)) {
        if (!met.insert(type).second)
            return nullptr;
        type = referencedType(type);
    }
    return type;
}

} // namespace

// Passes named and unnamed references alike, whereas skipUnnamedTyperefs stops at the first named
// one.
VNPType* resolve(VNPType* type) {
    return followReferences(type, [](const VNPType* t) { return t->isKindOf(VNPKind::TyperefType); });
}

VNPType* skipUnnamedTyperefs(VNPType* type) { return followReferences(type, isUnnamedTyperef); }

// Goes down one level only: for an array of pointers the result is the pointer type. References
// are not followed, so a reference to an array gives null.
VNPType* elementType(const VNPType* type) {
    if (type == nullptr)
        return nullptr;
    if (type->isKindOf(VNPKind::ArrayType))
        return static_cast<const VNPArrayType*>(type)->getItsVNPType();
    if (type->isKindOf(VNPKind::PointerType))
        return static_cast<const VNPPointerType*>(type)->getItsVNPType();
    return nullptr;
}

bool isArrayOrPointer(const VNPType* type) { return type != nullptr && (type->isKindOf(VNPKind::ArrayType) || type->isKindOf(VNPKind::PointerType)); }

// Two nulls are not equal. The comparison is the virtual operator== of the first type, so the
// order of the arguments decides which class does the work.
bool equalTypes(VNPType* first, VNPType* second) {
    return first != nullptr && second != nullptr && *first == second;
}

bool equalsNamedTyperefTarget(VNPType* self, VNPType* other) {
    return isNamedTyperef(other) && equalTypes(self, referencedType(other));
}

// The exact kind is required, so a classifier of any other kind counts as declared elsewhere.
CDeclaration cDeclarationOf(VNPRhapClassifier* classifier) {
    if (classifier == nullptr || classifier->getKind() != VNPKind::RhapType)
        return CDeclaration::elsewhere;
    auto* modelType = static_cast<VNPRhapType*>(classifier);
    VNPClass* owningClass = modelType->getItsVNPClass();
    // Tested before the package, so a type whose SUT class has a file instance counts as in the
    // file even if it also has a package. Failing either condition falls through to the package
    // test.
    if (owningClass != nullptr && owningClass->isKindOf(VNPKind::SUTClass)) {
        VNPInstance* instance = owningClass->getItsOwnedVNPClass_back();
        if (instance != nullptr && instance->getInstanceKind() == VNPInstance::ik_file)
            return CDeclaration::inFile;
    }
    if (modelType->getItsVNPRhapPackage() != nullptr)
        return CDeclaration::inPackage;
    return CDeclaration::elsewhere;
}

// The search resumes behind the inserted text, so a replacement containing the pattern is not
// expanded again: "a" with "a" replaced by "aa" gives "aa" and ends. An empty pattern would match
// at every position and is returned early.
std::string replaceAll(std::string text, const std::string& pattern, const std::string& replacement) {
    if (pattern.empty())
        return text;
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
    return text;
}

// With the property value "$objectName_$typeName", an owner "Motor" and a type "Speed" the result
// is "Motor_Speed". Only a missing property leads to the qualified name; an empty value gives an
// empty text. The classifier must not be null.
std::string cPublicOrQualifiedName(VNPType* type, VNPRhapClassifier* classifier, VNPTemplateUsage* templateUsage) {
    VNPRhapProperty* publicName = classifier->getProperty("C_CG.Type.PublicName");
    if (publicName == nullptr)
        return classifier->getQualifiedName(templateUsage);
    // A classifier without an owner (possible in a project handed over from outside) has an empty
    // owner name.
    std::string ownerName;
    if (VNPRhapModelElement* owner = classifier->getOwner()) {
        if (auto* unit = dynamic_cast<VNPRhapUnit*>(owner))
            ownerName = unit->getCodeName(nullptr);
        else
            ownerName = owner->getName();
    }
    // The owner is filled in first, so a "$typeName" inside the owner's name would be replaced as
    // well.
    std::string text = replaceAll(publicName->getValue(), "$objectName", ownerName);
    return replaceAll(text, "$typeName", type->getName());
}

// Callers may pass null for either argument; then, as for a classifier that is no template,
// nothing is recorded.
void noteTemplate(VNPTemplateUsage* templateUsage, VNPRhapClassifier* classifier) {
    if (templateUsage != nullptr && classifier != nullptr && classifier->getIsTemplate()) {
        templateUsage->usesTemplate = true;
        templateUsage->addTemplate(classifier);
    }
}

} // namespace VNPADT::typefamily
