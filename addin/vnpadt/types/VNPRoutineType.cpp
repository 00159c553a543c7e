/*
 * Describes a function type by the arguments it owns and a return type it only links to, and
 * compares it, writes its XML and builds its texts. There are two comparisons, chosen by the
 * static type of the operand: the one for a general type wants equal return types, the one for a
 * routine type also accepts a missing or covariant return. Both compare the argument lists in the
 * same way. The return link has an entry in the other type's back list, which setItsReturnType and
 * the destructor keep in step. The arguments must be released through releaseOwnedElements before
 * destruction.
 */
#include "VNPRoutineType.h"

#include "VNPClass.h"
#include "VNPClassType.h"
#include "VNPElementRoles.h"
#include "VNPPointerType.h"
#include "VNPRhapInterfaceItem.h"
#include "VNPRhapProject.h"
#include "VNPRoutineArgument.h"
#include "VNPTypeFamily.h"

namespace VNPADT {

namespace {

const char kVNPRoutineTypeFile[] = "VNPRoutineType.cpp";

using namespace typefamily;

// Two argument types match when their resolved types are equal, or when both resolve to arrays or
// pointers with equal element types. An argument without a type matches nothing.
bool argumentTypesMatch(VNPType* first, VNPType* second) {
    VNPType* a = resolve(first);
    VNPType* b = resolve(second);
    // Tested after resolving, so an argument whose type resolves to nothing fails like one without
    // a type.
    if (a == nullptr || b == nullptr)
        return false;
    if (equalTypes(a, b))
        return true;
    // An array of char and a pointer to char match here, in line with C and C++, where an array
    // parameter is really a pointer.
    return isArrayOrPointer(a) && isArrayOrPointer(b) && equalTypes(elementType(a), elementType(b));
}

// The argument lists match pair by pair and end together; ellipsis and directions do not count.
bool argumentListsMatch(const std::vector<VNPRoutineArgument*>& first, const std::vector<VNPRoutineArgument*>& second) {
    // Equal sizes make the index valid in both lists below. Two empty lists match; lists of 2 and
    // 1 fail at once, even if the first pair is equal.
    if (first.size() != second.size())
        return false;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (!argumentTypesMatch(first[i]->getItsVNPType(), second[i]->getItsVNPType()))
            return false;
    return true;
}

// The class of a class type's declaring classifier, when that is a class of any kind (interfaces,
// SUT classes, ...: the class itself is abstract, so no object answers getKind with 7).
VNPClass* classOf(VNPRhapClassifier* classifier) {
    if (classifier == nullptr || !classifier->isKindOf(VNPKind::Class))
        return nullptr;
    return vnp_cast<VNPClass>(static_cast<VNPRhapModelElement*>(classifier));
}

} // namespace

VNPRoutineType::VNPRoutineType(VNPClassType* owner) : VNPType(owner) {}
VNPRoutineType::VNPRoutineType(VNPRhapProject* project, TypeListKind typeListKind)
    : VNPType(project, typeListKind) {}

// The arguments were released and deleted before (releaseOwnedElements).
VNPRoutineType::~VNPRoutineType() {
    // The return type is not owned, so only this type's entry in its back list is removed.
    if (itsReturnType != nullptr)
        std::erase(itsReturnType->getItsReturnType_back(), this);
}

std::int32_t VNPRoutineType::getKind() const { return VNPKind::RoutineType; }
bool VNPRoutineType::isKindOf(std::int32_t kind) const { return kind == VNPKind::RoutineType || VNPType::isKindOf(kind); }
VNPRhapProject* VNPRoutineType::getOwnerVNPRhapProject() { return VNPType::getOwnerVNPRhapProject(); }
bool VNPRoutineType::isValid() const { return VNPType::isValid(); }

// Has to be called while the object is still whole: during the base destructor a virtual call
// would no longer reach this version, and the arguments would be left out. They go first, then
// what the base owns.
void VNPRoutineType::releaseOwnedElements() {
    roles::releaseAll(itsVNPRoutineArgument);
    VNPType::releaseOwnedElements();
}

// Works like the pointee link of a pointer type: the old entry goes first, so the same type set
// twice is listed once. Null clears the link and returns false.
bool VNPRoutineType::setItsReturnType(VNPType* type) {
    if (itsReturnType != nullptr)
        std::erase(itsReturnType->getItsReturnType_back(), this);
    itsReturnType = type;
    if (type == nullptr)
        return false;
    type->getItsReturnType_back().push_back(this);
    return true;
}

bool VNPRoutineType::deleteItsVNPRoutineArgument(VNPRoutineArgument* argument) {
    return guarded(kVNPRoutineTypeFile, __LINE__, "VNPADT::VNPRoutineType::deleteItsVNPRoutineArgument", false,
                   [&] { return roles::deleteOwned(itsVNPRoutineArgument, argument); });
}

xmlNodePtr VNPRoutineType::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPRoutineType::getXml";
    xmlNodePtr node = newTypeNode(this, "VNPRoutineType", true, kVNPRoutineTypeFile, __LINE__, function);
    if (node == nullptr)
        return nullptr;
    if (!setXmlAttributeBool(node, "hasEllipsis", hasEllipsis)) {
        xmlFreeNode(node);
        return nullptr;
    }
    // A copy, so that sorting for the output leaves the order of the back list itself alone.
    std::vector<VNPRhapInterfaceItem*> signatures(itsSignature_back.begin(), itsSignature_back.end());
    if (sortChildren)
        Sort_vector(signatures.begin(), signatures.end(),
                    [](VNPRhapInterfaceItem* a, VNPRhapInterfaceItem* b) { return a->lessForSort(b); });
    // The chain fixes the order of the children: base part, arguments, the signatures that use
    // this type, return type. The first failure stops it.
    bool ok = addChild(node, VNPType::getXml(sortChildren)) &&
              roles::appendOwned(node, "VNPRoutineType_itsVNPRoutineArgument", itsVNPRoutineArgument,
                                 sortChildren) &&
              roles::appendRefs(node, "VNPRoutineType_itsSignature_back", signatures) &&
              addRef(node, "VNPRoutineType_itsReturnType", itsReturnType);
    if (!ok)
        return failXml(node, kVNPRoutineTypeFile, __LINE__, function);
    return node;
}

bool VNPRoutineType::operator==(VNPType* other) {
    return guarded(kVNPRoutineTypeFile, __LINE__, "VNPADT::VNPRoutineType::operator==", false, [&] {
        EqualityGuard guard(this, other);
        if (other == nullptr || !guard.entered())
            return false;
        // Tried before the kind tests, since the other type may be a named one that stands for
        // this routine type.
        if (equalsNamedTyperefTarget(this, other))
            return true;
        // A routine type equals a pointer to an equal routine type.
        if (other->getKind() == VNPKind::PointerType && equalTypes(this, elementType(other)))
            return true;
        if (other->getKind() != VNPKind::RoutineType)
            return false;
        // The kind was tested just above, so the static cast is valid.
        auto* that = static_cast<VNPRoutineType*>(other);
        // A missing return type equals only another missing one. With both missing, the arguments
        // alone decide.
        if ((itsReturnType == nullptr) != (that->itsReturnType == nullptr))
            return false;
        if (itsReturnType != nullptr && !equalTypes(resolve(itsReturnType), resolve(that->itsReturnType)))
            return false;
        return argumentListsMatch(itsVNPRoutineArgument, that->itsVNPRoutineArgument);
    });
}

// Not symmetric: this side is the one whose return type may be the more derived class. If this
// routine returns Derived* and the other Base*, the two are equal; with the sides swapped they are
// not.
bool VNPRoutineType::operator==(VNPRoutineType* other) {
    return guarded(kVNPRoutineTypeFile, __LINE__, "VNPADT::VNPRoutineType::operator==", false, [&] {
        if (other == nullptr || !argumentListsMatch(itsVNPRoutineArgument, other->itsVNPRoutineArgument))
            return false;
        // Unlike the comparison with a general type, a return type missing on either side is no
        // obstacle here once the arguments match.
        if (itsReturnType == nullptr || other->itsReturnType == nullptr)
            return true;
        if (equalTypes(itsReturnType, other->itsReturnType))
            return true;
        // Covariant returns: pointers (or references, both alike) to class types whose classes
        // derive one from the other, with no more qualifiers on this side.
        VNPType* mine = resolve(itsReturnType);
        VNPType* theirs = resolve(other->itsReturnType);
        if (mine == nullptr || theirs == nullptr || mine->getKind() != VNPKind::PointerType || theirs->getKind() != VNPKind::PointerType)
            return false;
        auto* myPointer = static_cast<VNPPointerType*>(mine);
        auto* theirPointer = static_cast<VNPPointerType*>(theirs);
        VNPType* myPointee = resolve(myPointer->getItsVNPType());
        VNPType* theirPointee = resolve(theirPointer->getItsVNPType());
        // Both must lead to class types, and both must be pointers or both references; Derived*
        // does not go with Base&.
        if (myPointee == nullptr || theirPointee == nullptr || myPointee->getKind() != VNPKind::ClassType ||
            theirPointee->getKind() != VNPKind::ClassType || myPointer->getIsReference() != theirPointer->getIsReference())
            return false;
        VNPRhapClassifier* myClassifier = myPointee->getItsVNPRhapClassifier();
        VNPRhapClassifier* theirClassifier = theirPointee->getItsVNPRhapClassifier();
        if (myClassifier == nullptr || theirClassifier == nullptr)
            return false;
        // The same classifier on both sides needs no subclass test, and it need not be a class
        // then. Only the qualifiers are left to decide.
        if (myClassifier != theirClassifier) {
            VNPClass* myClass = classOf(myClassifier);
            VNPClass* theirClass = classOf(theirClassifier);
            if (myClass == nullptr || theirClass == nullptr || !myClass->isSubclassOf(theirClass))
                return false;
        }
        // The qualifiers of the return types themselves must be the same, while the pointee here
        // may have fewer: Derived* passes against const Base*, but const Derived* fails against
        // Base*. The stored types are asked, not the resolved ones.
        return itsReturnType->hasSameQualifiersAs(other->itsReturnType) &&
               myPointer->getItsVNPType()->hasNoMoreQualifiersThan(theirPointer->getItsVNPType());
    });
}

std::string VNPRoutineType::getPrefixOfTypeDeclaration(languageKind language, VNPTemplateUsage* templateUsage,
                                                       bool usePlaceholder) {
    return guarded(kVNPRoutineTypeFile, __LINE__, "VNPRoutineType::getPrefixOfTypeDeclaration", std::string(), [&] {
        TextWalkGuard walk(TextWalkGuard::prefix, this);
        if (!walk.entered())
            return std::string();
        // Without a return type the routine returns nothing, as its mangled "v" says.
        std::string text = itsReturnType != nullptr
                               ? itsReturnType->getPrefixOfTypeDeclaration(language, templateUsage, usePlaceholder)
                               : std::string("void");
        // The parenthesis is left open so that a pointer type can put its sign right behind it, as
        // in "void (*".
        return text + " (";
    });
}

std::string VNPRoutineType::getMangledName(VNPTemplateUsage* templateUsage) {
    return guarded(kVNPRoutineTypeFile, __LINE__, "VNPRoutineType::getMangledName", std::string(), [&] {
        TextWalkGuard walk(TextWalkGuard::mangledName, this);
        if (!walk.entered())
            return std::string();
        // The parts are "F", the argument codes, "e" for an ellipsis, "_" and the return code. A
        // char argument with an ellipsis and a bool return gives "Fce_b"; no arguments and no
        // return type give "F_v".
        std::string text = "F";
        // An argument without a type adds nothing, so its place cannot be seen in the name.
        for (VNPRoutineArgument* argument : itsVNPRoutineArgument)
            if (VNPType* type = argument->getItsVNPType())
                text += type->getMangledName(templateUsage);
        if (hasEllipsis)
            text += "e";
        text += "_";
        text += itsReturnType != nullptr ? itsReturnType->getMangledName(templateUsage) : std::string("v");
        return text;
    });
}

bool ConsistencyCheck(const VNPRoutineType* type) {
    return guarded(kVNPRoutineTypeFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (type == nullptr) {
            reportNullParameter(kVNPRoutineTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRoutineType");
            return false;
        }
        bool result = true;
        // The call stands left of the &&, so the remaining arguments are still checked after one
        // has failed, and their problems are reported in the same run.
        for (const VNPRoutineArgument* argument : type->getItsVNPRoutineArgument())
            result = ConsistencyCheck(argument) && result;
        // The base check also runs whatever the arguments gave. A missing return type is not
        // reported here, as the texts treat it as void.
        return ConsistencyCheck(static_cast<const VNPType*>(type)) && result;
    });
}

VNPRoutineType* CreateVNPRoutineType(VNPClassType* owner) {
    if (owner == nullptr)
        return nullptr;
    // The new type joins the nested types of the class type that owns it.
    return runTypeFactory<VNPRoutineType>(
        kVNPRoutineTypeFile, __LINE__, "VNPADT::CreateVNPRoutineType", [owner] { return new VNPRoutineType(owner); },
        [owner](VNPRoutineType* type) { owner->getItsNestedType().push_back(type); });
}

VNPRoutineType* CreateVNPRoutineType_unnamed(VNPRhapProject* owner) {
    if (owner == nullptr)
        return nullptr;
    // The kind given to the constructor and the list that takes the type belong together: unnamed
    // types go into the project's unnamed list.
    return runTypeFactory<VNPRoutineType>(
        kVNPRoutineTypeFile, __LINE__, "VNPADT::CreateVNPRoutineType_unnamed",
        [owner] { return new VNPRoutineType(owner, VNPType::unnamed); },
        [owner](VNPRoutineType* type) { owner->getItsUnnamedType().push_back(type); });
}

} // namespace VNPADT
