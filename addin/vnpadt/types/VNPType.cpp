/*
 * Implements what the concrete type classes share: links to an owner, back lists of the elements
 * that refer to a type, and ordering, naming and lookup built on them. A type is reached from its
 * referrers through plain pointers, so the destructor uses the back lists to clear those pointers,
 * and getXml writes most of the same lists out as references. Questions about owners go to the
 * project or, for a nested type, to the enclosing class type. Ordering rests on the virtual
 * getMangledName plus the creation number, while qualifier and routine queries first walk through
 * type references.
 */
#include "VNPType.h"

#include "VNPArrayType.h"
#include "VNPClassType.h"
#include "VNPNames.h"
#include "VNPOperation.h"
#include "VNPPointerType.h"
#include "VNPRhapArgument.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapInterfaceItem.h"
#include "VNPRhapProject.h"
#include "VNPRhapProperty.h"
#include "VNPRoutineArgument.h"
#include "VNPRoutineType.h"
#include "VNPSort.h"
#include "VNPTypeFamily.h"
#include "VNPTyperefType.h"
#include "VNPXml.h"

#include <cstring>
#include <set>

namespace VNPADT {

namespace {

const char kVNPTypeFile[] = "VNPType.cpp";

// Serial numbers of the types of this copy of the library.
std::uint32_t typeCreationCounter = 0;

// The order of lessForSort on two mangled names and creation numbers.
bool lessByMangledName(const std::string& a, std::uint32_t aNumber, const std::string& b, std::uint32_t bNumber,
                       std::int32_t mode) {
    // Modes 1 to 3 leave the creation numbers out; only the remaining modes use them to break a
    // tie.
    if (mode == 1 || mode == 2)
        return compareNaturalWithMode(a, b, mode);
    if (mode == 3)
        return compareNatural(a, b);
    // Testing both directions tells "greater" from "equal apart from case". With "Foo" as number 4
    // and "foo" as number 2 neither name is less, so the numbers decide and "foo" comes first.
    bool less = isLessIgnoringCase(a.c_str(), b.c_str());
    if (less || isLessIgnoringCase(b.c_str(), a.c_str()))
        return less;
    // Identical names keep their creation order.
    return aNumber < bNumber;
}

// Adds a role element with one "Ref" per element of the list.
template <class Container>
bool addRefs(xmlNodePtr parent, const char* roleName, const Container& targets) {
    // The role element is created even for an empty list. On failure the elements made so far stay
    // under the parent, so the caller has to free the whole tree.
    xmlNodePtr role = xmlNewChild(parent, nullptr, BAD_CAST roleName, nullptr);
    if (role == nullptr)
        return false;
    for (auto* target : targets) {
        xmlNodePtr ref = xmlNewChild(role, nullptr, BAD_CAST "Ref", nullptr);
        if (ref == nullptr || !setXmlAttributeCString(ref, "id", target->getXmlId()))
            return false;
    }
    return true;
}

// The qualifiers collected along a chain of unnamed type references; the walk stops at the first
// type that is not one, at a named reference, at a missing type and at a type met before.
struct Qualifiers {
    bool isConst = false;
    bool isVolatile = false;
};

// Merges the qualifiers of the whole chain: an unnamed const reference to an unnamed volatile
// reference to an integer type gives both flags. A named reference ends the walk before its own
// qualifiers are read, and a null type gives neither flag.
Qualifiers unwindQualifiers(VNPType* type) {
    Qualifiers result;
    std::set<const VNPType*> met;
    // The kind test comes first, so a null never enters the set and the static_cast below is
    // valid. The insert fails on a type already visited, which ends the walk on a cyclic chain
    // with the flags gathered so far.
    while (typefamily::isUnnamedTyperef(type) && met.insert(type).second) {
        auto* reference = static_cast<VNPTyperefType*>(type);
        result.isConst = result.isConst || reference->getIsConstQualified();
        result.isVolatile = result.isVolatile || reference->getIsVolatileQualified();
        type = reference->getItsVNPType();
    }
    return result;
}

// Follows type references (named or not) to a routine type; null at any other type, a missing
// link or a cycle.
VNPRoutineType* routineBehind(VNPType* type) {
    // The kind is tested before vnp_cast because that cast reports an error whenever it fails, and
    // a type that is simply not a routine is an ordinary answer here.
    VNPType* resolved = typefamily::resolve(type);
    if (resolved == nullptr || !resolved->isKindOf(VNPKind::RoutineType))
        return nullptr;
    return vnp_cast<VNPRoutineType>(resolved);
}

} // namespace

// Only records the owner; the type is not entered in the owner's list here. Both constructors draw
// from the same counter, so nested and top-level types share one sequence starting at 0.
VNPType::VNPType(VNPClassType* owner) : itsNestedType_back(owner), creationNumber(typeCreationCounter++) {}

// In the initialisers the name in parentheses is the parameter, not the field it hides. As with a
// nested type, the project's list is not touched here.
VNPType::VNPType(VNPRhapProject* project, TypeListKind typeListKind)
    : itsVNPRhapProject(project), typeListKind(typeListKind), creationNumber(typeCreationCounter++) {}

// Clears the links from both sides so that no element listed here keeps a pointer to the destroyed
// type. Each referrer is reset only if it still points to this type, so a link that has since
// moved to another type survives. The fields are written directly, not through setters, so the
// list being walked does not change during the loop.
VNPType::~VNPType() {
    for (VNPRhapInterfaceItem* item : itsSignature_back)
        if (item->itsVNPSignature == this)
            item->itsVNPSignature = nullptr;
    itsSignature_back.clear();
    for (VNPRoutineType* routine : itsReturnType_back)
        if (routine->itsReturnType == this)
            routine->itsReturnType = nullptr;
    itsReturnType_back.clear();
    for (VNPOperation* operation : itsReturnCodeType_back)
        if (operation->itsReturnCodeType == this)
            operation->itsReturnCodeType = nullptr;
    itsReturnCodeType_back.clear();
    for (VNPPointerType* pointer : itsVNPPointerType)
        if (pointer->itsVNPType == this)
            pointer->itsVNPType = nullptr;
    itsVNPPointerType.clear();
    for (VNPArrayType* array : itsVNPArrayType)
        if (array->itsVNPType == this)
            array->itsVNPType = nullptr;
    itsVNPArrayType.clear();
    for (VNPTyperefType* reference : itsVNPTyperefType)
        if (reference->itsVNPType == this)
            reference->itsVNPType = nullptr;
    itsVNPTyperefType.clear();
    // No class of the family holds a member-type link; the list only goes.
    itsMemberType_back.clear();
    for (VNPRoutineArgument* argument : itsVNPRoutineArgument)
        if (argument->itsVNPType == this)
            argument->itsVNPType = nullptr;
    itsVNPRoutineArgument.clear();
    for (VNPRhapArgument* argument : itsCodeType_back)
        if (argument->itsCodeType == this)
            argument->itsCodeType = nullptr;
    itsCodeType_back.clear();
    // Here the other side holds a list instead of a single pointer, so this type is erased from
    // the classifier's list of declared types.
    if (itsVNPRhapClassifier != nullptr)
        std::erase(itsVNPRhapClassifier->getItsDeclaredVNPType(), this);
    // Each classifier in this list may hold several code value types; only the entries for this
    // type go.
    for (VNPRhapClassifier* classifier : itsCodeValueType_back)
        std::erase(classifier->getItsCodeValueType(), this);
    itsCodeValueType_back.clear();
}

// A nested type is removed by its class type, and the project is then not asked. With neither
// owner nothing is deleted and the result is false.
bool VNPType::deleteFromOwner() {
    if (itsNestedType_back != nullptr)
        return itsNestedType_back->deleteItsNestedType(this);
    if (itsVNPRhapProject == nullptr)
        return false;
    VNPRhapProject* project = itsVNPRhapProject;
    // The lists are tried in turn without looking at typeListKind. The || stops at the first list
    // that reports success, so a type already deleted is not passed on to the next one.
    return project->deleteItsNamedType(this) || project->deleteItsPredefinedType(this) ||
           project->deleteItsUnnamedType(this);
}

// The project is asked first, the enclosing class type only when there is no project; a type with
// neither gives null.
VNPTestModel* VNPType::getOwningVNPTestModel() {
    if (itsVNPRhapProject != nullptr)
        return itsVNPRhapProject->getOwningVNPTestModel();
    return itsNestedType_back != nullptr ? itsNestedType_back->getOwningVNPTestModel() : nullptr;
}

VNPRhapProject* VNPType::getOwningVNPRhapProject() {
    if (itsVNPRhapProject != nullptr)
        return itsVNPRhapProject->getOwningVNPRhapProject();
    return itsNestedType_back != nullptr ? itsNestedType_back->getOwningVNPRhapProject() : nullptr;
}

// The result is the owning project itself, seen as a package, not some package inside it. For a
// nested type the project is found through the enclosing class type.
VNPRhapPackage* VNPType::getOwningVNPRhapPackage() {
    VNPRhapProject* project = itsVNPRhapProject;
    if (project == nullptr && itsNestedType_back != nullptr)
        project = itsNestedType_back->getOwningVNPRhapProject();
    if (project == nullptr)
        return nullptr;
    return vnp_cast<VNPRhapPackage>(static_cast<VNPRhapModelElement*>(project));
}

// Builds the part of the XML common to the family, without an "id" attribute because newTypeNode
// is told to leave it out. The returned node has no parent yet, so the caller must attach or free
// it. Null means that nothing is left to free.
xmlNodePtr VNPType::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPType::getXml";
    xmlNodePtr node = typefamily::newTypeNode(this, "VNPType", false, kVNPTypeFile, __LINE__, function);
    if (node == nullptr)
        return nullptr;
    if (!setXmlAttributeString(node, "name", &name) || !setXmlAttributeString(node, "idString", &idString)) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The signatures are copied so that sorting does not disturb the stored list. They are the
    // only references that sortChildren affects; the other lists are written in their stored
    // order.
    std::vector<VNPRhapInterfaceItem*> signatures(itsSignature_back.begin(), itsSignature_back.end());
    if (sortChildren)
        Sort_vector(signatures.begin(), signatures.end(),
                    [](VNPRhapInterfaceItem* a, VNPRhapInterfaceItem* b) { return a->lessForSort(b); });
    // The && chain fixes the order of the role elements and stops at the first one that cannot be
    // added.
    bool ok = addRefs(node, "VNPType_itsReturnType_back", itsReturnType_back) &&
              addRefs(node, "VNPType_itsReturnCodeType_back", itsReturnCodeType_back) &&
              addRefs(node, "VNPType_itsVNPPointerType", itsVNPPointerType) &&
              addRefs(node, "VNPType_itsVNPArrayType", itsVNPArrayType) &&
              addRefs(node, "VNPType_itsVNPTyperefType", itsVNPTyperefType) &&
              addRefs(node, "VNPType_itsMemberType_back", itsMemberType_back) &&
              addRefs(node, "VNPType_itsVNPRoutineArgument", itsVNPRoutineArgument) &&
              addRefs(node, "VNPType_itsCodeType_back", itsCodeType_back);
    if (ok) {
        // The single classifier is wrapped in a vector so that addRefs can write it like the
        // lists, with an empty role element when there is none.
        std::vector<VNPRhapClassifier*> classifier;
        if (itsVNPRhapClassifier != nullptr)
            classifier.push_back(itsVNPRhapClassifier);
        ok = addRefs(node, "VNPType_itsVNPRhapClassifier", classifier) &&
             addRefs(node, "VNPType_itsSignature_back", signatures);
    }
    // failXml also frees the children added before the failure.
    if (!ok)
        return typefamily::failXml(node, kVNPTypeFile, __LINE__, function);
    return node;
}

const char* VNPType::getXmlId() { return VNPADT::getXmlId(this); }

std::int32_t VNPType::getKind() const { return VNPKind::Type; }

bool VNPType::isKindOf(std::int32_t kind) const { return kind == VNPKind::Type; }

// Unlike getOwningVNPRhapProject, this looks at the enclosing class type before the project.
// Through several levels of nesting the question climbs from class type to class type.
VNPRhapProject* VNPType::getOwnerVNPRhapProject() {
    if (itsNestedType_back != nullptr)
        return itsNestedType_back->getOwnerVNPRhapProject();
    return itsVNPRhapProject;
}

void VNPType::releaseOwnedElements() {}

bool VNPType::isValid() const { return true; }

// Passing the type's own name back in changes nothing and still gives true. For a type reference
// the name also matters to the walks: once it is not empty, unwindQualifiers and
// skipUnnamedTyperefs stop at the reference.
bool VNPType::setName(const std::string& text) {
    return typefamily::guarded(kVNPTypeFile, __LINE__, "VNPADT::VNPType::setName", false, [&] {
        if (&text != &name)
            name = text;
        return true;
    });
}

bool VNPType::setIdString(const std::string& text) {
    return typefamily::guarded(kVNPTypeFile, __LINE__, "VNPADT::VNPType::setIdString", false, [&] {
        if (&text != &idString)
            idString = text;
        return true;
    });
}

// Keeps both ends of the link in step: the type leaves the old classifier's list before it joins
// the new one. Setting the same classifier again therefore moves the type to the end of the list
// without duplicating it. Null removes the link and returns false, which here does not mean that
// the call had no effect.
bool VNPType::setItsVNPRhapClassifier(VNPRhapClassifier* classifier) {
    if (itsVNPRhapClassifier != nullptr)
        std::erase(itsVNPRhapClassifier->getItsDeclaredVNPType(), this);
    itsVNPRhapClassifier = classifier;
    if (classifier == nullptr)
        return false;
    classifier->getItsDeclaredVNPType().push_back(this);
    return true;
}

// Builds both mangled names on each call, which is costly inside a sort; sortTypes gives the same
// comparison with names computed beforehand. A null argument gives false.
bool VNPType::lessForSort(VNPType* other, std::int32_t mode) {
    if (other == nullptr)
        return false;
    return lessByMangledName(getMangledName(nullptr), creationNumber, other->getMangledName(nullptr),
                             other->creationNumber, mode);
}

void VNPType::sortTypes(std::vector<VNPType*>& types, std::int32_t mode) {
    struct Entry {
        VNPType* type;
        std::string mangled;
    };
    std::vector<Entry> entries;
    entries.reserve(types.size());
    for (VNPType* type : types)
        entries.push_back({type, type != nullptr ? type->getMangledName(nullptr) : std::string()});
    // The sort moves pointers to the entries, so that no name is copied while sorting.
    std::vector<const Entry*> order;
    order.reserve(entries.size());
    // The pointers are taken only after the last push_back, so no growth of the vector can move
    // the entries they point to.
    for (const Entry& entry : entries)
        order.push_back(&entry);
    Sort_vector(order.begin(), order.end(), [mode](const Entry* a, const Entry* b) {
        if (a->type == nullptr || b->type == nullptr)
            return false;
        return lessByMangledName(a->mangled, a->type->creationNumber, b->mangled, b->type->creationNumber, mode);
    });
    // The entries hold their own copies of the type pointers, so overwriting the caller's vector
    // in place loses none of them.
    for (std::size_t i = 0; i < order.size(); ++i)
        types[i] = order[i]->type;
}

// Two routine types are compared by calling operator== on the routine type itself. Any other pair,
// including a routine with a non-routine, goes to this type's virtual operator==. Null is never
// the same.
bool VNPType::isSameSignatureAs(VNPType* other) {
    if (other == nullptr)
        return false;
    if (isKindOf(VNPKind::RoutineType) && other->isKindOf(VNPKind::RoutineType)) {
        VNPRoutineType* self = vnp_cast<VNPRoutineType>(this);
        VNPRoutineType* that = vnp_cast<VNPRoutineType>(other);
        return self != nullptr && that != nullptr && self->operator==(that);
    }
    return *this == other;
}

// Compares only the qualifiers, not the types beneath them: const integer and const enumeration
// agree. A null argument counts as unqualified.
bool VNPType::hasSameQualifiersAs(VNPType* other) {
    Qualifiers mine = unwindQualifiers(this);
    Qualifiers theirs = unwindQualifiers(other);
    return mine.isConst == theirs.isConst && mine.isVolatile == theirs.isVolatile;
}

// True when each qualifier found here is also found on the other type. Unqualified against const
// gives true, const against unqualified gives false, and const volatile against const gives false
// because of the volatile.
bool VNPType::hasNoMoreQualifiersThan(VNPType* other) {
    Qualifiers mine = unwindQualifiers(this);
    Qualifiers theirs = unwindQualifiers(other);
    return !(mine.isConst && !theirs.isConst) && !(mine.isVolatile && !theirs.isVolatile);
}

// Points to the routine's own argument list, so changes made through it change the routine. Null
// means that no routine type was reached, while a routine without arguments gives an empty list.
std::vector<VNPRoutineArgument*>* VNPType::getRoutineArguments() {
    VNPRoutineType* routine = routineBehind(this);
    return routine != nullptr ? &routine->getItsVNPRoutineArgument() : nullptr;
}

// Null has two meanings: no routine type was reached, or the routine has no return type linked,
// for instance because that type was destroyed.
VNPType* VNPType::getRoutineReturnType() {
    VNPRoutineType* routine = routineBehind(this);
    return routine != nullptr ? routine->getItsReturnType() : nullptr;
}

// The property overrides the type's name only for a C or C++ classifier and only when its value is
// not empty; in all other cases the plain name is returned.
std::string VNPType::getImplementationName() {
    if (itsVNPRhapClassifier != nullptr) {
        const char* propertyName = nullptr;
        switch (itsVNPRhapClassifier->getLanguageKind()) {
        case lk_cpp:
            propertyName = "CPP_CG.Type.ImplementationName";
            break;
        case lk_c:
            propertyName = "C_CG.Type.ImplementationName";
            break;
        default:
            break;
        }
        if (propertyName != nullptr) {
            VNPRhapProperty* property = itsVNPRhapClassifier->getProperty(propertyName);
            if (property != nullptr && !property->getValue().empty())
                return property->getValue();
        }
    }
    return name;
}

// Unlike getImplementationName this also covers Java and has no fallback to the name: a missing
// classifier, language or property gives an empty string.
std::string VNPType::getDefaultValue() {
    if (itsVNPRhapClassifier == nullptr)
        return std::string();
    const char* propertyName = nullptr;
    switch (itsVNPRhapClassifier->getLanguageKind()) {
    case lk_cpp:
        propertyName = "CPP_CG.Type.DefaultValue";
        break;
    case lk_java:
        propertyName = "JAVA_CG.Type.DefaultValue";
        break;
    case lk_c:
        propertyName = "C_CG.Type.DefaultValue";
        break;
    default:
        return std::string();
    }
    VNPRhapProperty* property = itsVNPRhapClassifier->getProperty(propertyName);
    return property != nullptr ? property->getValue() : std::string();
}

std::int32_t VNPType::getLanguageKind() {
    return itsVNPRhapClassifier != nullptr ? itsVNPRhapClassifier->getLanguageKind() : lk_unknown;
}

// Writes each part as its length followed by its text. For the qualified name "A::Bc::T" and the
// type name "T" the scopes are "A" and "Bc", and the result is "Q3_1A2Bc1T". Without scopes the
// prefix is dropped, leaving "1T".
std::string VNPType::getScopedMangledName(VNPRhapClassifier* classifier, const std::string& typeName,
                                          VNPTemplateUsage* templateUsage) {
    std::string result;
    std::string qualified = classifier != nullptr ? classifier->getQualifiedName(templateUsage) : std::string();
    std::vector<std::string> scopes;
    std::string_view rest(qualified);
    // Each pass cuts off the text before the next "::". What remains after the last separator is
    // the classifier's own name; it is not collected, since typeName takes its place.
    for (std::size_t at = rest.find("::"); at != std::string_view::npos; at = rest.find("::")) {
        // A leading "::" or two separators in a row would give an empty scope, which is skipped
        // and not counted.
        if (at != 0)
            scopes.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + 2);
    }
    if (!scopes.empty()) {
        // The count includes the type name itself, hence the one added to the number of scopes.
        result += "Q" + std::to_string(scopes.size() + 1) + "_";
        for (const std::string& scope : scopes)
            result += std::to_string(scope.size()) + scope;
    }
    // The name counts up to its first NUL character.
    std::size_t length = std::strlen(typeName.c_str());
    result += std::to_string(length);
    result.append(typeName, 0, length);
    return result;
}

// Only a null pointer fails the check; the content of the type is not examined.
bool ConsistencyCheck(const VNPType* type) {
    try {
        if (type == nullptr) {
            reportNullParameter(kVNPTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPType");
            return false;
        }
        return true;
    } catch (const VNPADTException&) {
        // The library's own exceptions pass through to the caller, while anything else is turned
        // into a report and false.
        throw;
    } catch (...) {
        reportUnknownException(kVNPTypeFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
