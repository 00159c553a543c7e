/*
 * Implements a model type that lives under a package, class, operation or variable, and answers
 * questions about its surroundings by asking whichever owner is set. Each constructor sets one
 * owner link; getOwner finds it again, and the searches for test model, project and package climb
 * through it. The setters mark the type modified before they change a value, so an exception from
 * the mark leaves the old value in place. The factories share one template, which enters the new
 * type in its owner's list.
 */
#include "VNPRhapType.h"

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPOperation.h"
#include "VNPRhapArgument.h"
#include "VNPRhapAttribute.h"
#include "VNPRhapPackage.h"
#include "VNPRhapVariable.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPRhapTypeFile[] = "VNPRhapType.cpp";

template <class Op>
bool typeGuarded(const char* operation, Op op) {
    // The line number passed on is the one of this call for all users of the helper, so the
    // operation name is what tells them apart in a report.
    return runGuarded(kVNPRhapTypeFile, __LINE__, operation, false, op);
}

} // namespace

// The four constructors read the owner's modifiable flag while the base is being built, so the
// owner must not be null; createRhapType tests this beforehand.
VNPRhapType::VNPRhapType(VNPRhapPackage* owner)
    : VNPRhapClassifier(false, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}
VNPRhapType::VNPRhapType(VNPClass* owner)
    : VNPRhapClassifier(false, owner->getIsModifiable()), itsVNPClass(owner) {}
VNPRhapType::VNPRhapType(VNPOperation* owner)
    : VNPRhapClassifier(false, owner->getIsModifiable()), itsVNPOperation(owner) {}
VNPRhapType::VNPRhapType(VNPRhapVariable* owner)
    : VNPRhapClassifier(false, owner->getIsModifiable()), itsVNPRhapVariable(owner) {}

VNPRhapType::~VNPRhapType() {}

const char* VNPRhapType::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPRhapType::getKind() const { return VNPKind::RhapType; }
bool VNPRhapType::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapType || VNPRhapClassifier::isKindOf(kind); }
bool VNPRhapType::containsElementNamed(const std::string& name) {
    return VNPRhapClassifier::containsElementNamed(name);
}
void VNPRhapType::releaseOwnedElements() { VNPRhapClassifier::releaseOwnedElements(); }
bool VNPRhapType::isValid() const { return VNPRhapClassifier::isValid(); }

// The owner link that is set, as an element.
VNPRhapModelElement* VNPRhapType::getOwner() {
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    if (itsVNPOperation != nullptr)
        return itsVNPOperation;
    // Null when no link is set, which is why the callers below test the result.
    return itsVNPRhapVariable;
}

// The deletion is left to the owner, which keeps the list of its types. Without an owner the
// result is false.
bool VNPRhapType::deleteFromOwner() {
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage->deleteItsVNPRhapType(this);
    if (itsVNPClass != nullptr)
        return itsVNPClass->deleteItsVNPRhapType(this);
    if (itsVNPOperation != nullptr)
        return itsVNPOperation->deleteItsVNPRhapType(this);
    return itsVNPRhapVariable != nullptr && itsVNPRhapVariable->deleteItsVNPRhapType(this);
}

VNPTestModel* VNPRhapType::getOwningVNPTestModel() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPTestModel() : nullptr;
}

VNPRhapProject* VNPRhapType::getOwningVNPRhapProject() {
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapProject() : nullptr;
}

VNPRhapPackage* VNPRhapType::getOwningVNPRhapPackage() {
    // A package that owns the type directly is itself the answer. Other owners are asked for the
    // package they lie in.
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    VNPRhapModelElement* owner = getOwner();
    return owner != nullptr ? owner->getOwningVNPRhapPackage() : nullptr;
}

// The unit that owns the type; for a variable's type, the variable's own owner.
VNPRhapUnit* VNPRhapType::getOwningVNPRhapUnit() {
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    if (itsVNPOperation != nullptr)
        return itsVNPOperation;
    // A variable is not returned as a unit itself: an attribute leads to its class, an argument to
    // its interface item. Other kinds of variable give null, and so does a null link, because
    // dynamic_cast passes null through.
    if (auto* attribute = dynamic_cast<VNPRhapAttribute*>(itsVNPRhapVariable))
        return attribute->getItsVNPClass();
    if (auto* argument = dynamic_cast<VNPRhapArgument*>(itsVNPRhapVariable))
        return argument->getItsVNPRhapInterfaceItem();
    return nullptr;
}

xmlNodePtr VNPRhapType::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapType");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapTypeFile, __LINE__, "VNPADT::VNPRhapType::getXml");
        return nullptr;
    }
    if (!setXmlAttributeBool(node, "isImplicit", isImplicit) || !setXmlAttributeCString(node, "id", getXmlId()) ||
        !setXmlAttributeString(node, "declaration", &declaration)) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr classifier = VNPRhapClassifier::getXml(sortChildren);
    bool ok = classifier != nullptr && xmlAddChild(node, classifier) != nullptr;
    // A classifier node that could not be added still belongs to this method and must be freed
    // separately. After a successful add it is freed together with its parent. xmlFreeNode accepts
    // null, which covers the case where the classifier part was not built.
    if (!ok)
        xmlFreeNode(classifier);
    // A type has one owner, so three of these four links are null; the code relies on appendRef
    // taking a null link as success.
    ok = ok && appendRef(node, "VNPRhapType_itsVNPRhapPackage", itsVNPRhapPackage) &&
         appendRef(node, "VNPRhapType_itsVNPClass", itsVNPClass) &&
         appendRef(node, "VNPRhapType_itsVNPOperation", itsVNPOperation) &&
         appendRef(node, "VNPRhapType_itsVNPRhapVariable", itsVNPRhapVariable);
    if (!ok) {
        reportXmlLibraryError(kVNPRhapTypeFile, __LINE__, "VNPADT::VNPRhapType::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool VNPRhapType::setDeclaration(const std::string& text) {
    return typeGuarded("VNPADT::VNPRhapType::setDeclaration", [&] {
        setIsModifiedLocally();
        // getDeclaration returns a reference to this very string, so a caller can hand it back in.
        // The copy is then skipped, but the type is still marked modified.
        if (&text != &declaration)
            declaration = text;
        return true;
    });
}

// Not wrapped in typeGuarded: an exception from the mark goes straight to the caller, and the flag
// keeps its old value.
bool VNPRhapType::setIsImplicit(bool value) {
    setIsModifiedLocally();
    isImplicit = value;
    return true;
}

bool VNPRhapType::copyPropertiesFrom(const VNPRhapType* other) {
    return typeGuarded("VNPADT::VNPRhapType::copyPropertiesFrom", [&] {
        // Marked before anything is copied, so that a type that may not change stays as it was.
        setIsModifiedLocally();
        isImplicit = other->isImplicit;
        declaration = other->declaration;
        // The base method takes a non-const pointer, hence the cast. The type's own two fields are
        // already copied at this point, so false from the base does not mean that the type is
        // unchanged.
        return VNPRhapClassifier::copyPropertiesFrom(const_cast<VNPRhapType*>(other));
    });
}

bool VNPRhapType::hasStereotypedOwningPackage() {
    VNPRhapPackage* package = getOwningVNPRhapPackage();
    // One of the two stereotypes is enough. The package is searched through the owners, so a type
    // inside a class or operation counts as well.
    return package != nullptr && (package->hasPredefinedStereotype(34) || package->hasPredefinedStereotype(33));
}

bool ConsistencyCheck(const VNPRhapType* type) {
    try {
        if (type == nullptr) {
            reportNullParameter(kVNPRhapTypeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapType");
            return false;
        }
        // The cast to the classifier picks the base overload; without it the call would choose
        // this function again and never end.
        return ConsistencyCheck(static_cast<VNPRhapClassifier*>(const_cast<VNPRhapType*>(type)));
    } catch (const VNPADTException&) {
        // The library's own exceptions pass on to the caller; other exceptions are reported and
        // become false.
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapTypeFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

namespace {

// The owner is not tested: marking the new type modified raises the non-modifiable exception
// for an owner that may not change, and the factory then destroys the type.
template <class Owner>
VNPRhapType* createRhapType(Owner* owner) {
    // This test must come before the factory runs, because the constructor reads from the owner.
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPRhapType>(
        kVNPRhapTypeFile, __LINE__, "VNPADT::CreateVNPRhapType", [] {}, [owner] { return new VNPRhapType(owner); },
        [owner](VNPRhapType* type) { owner->getItsVNPRhapType().push_back(type); });
}

} // namespace

// The static type of the owner selects the constructor, and with it the link that is set and the
// list that receives the type.
VNPRhapType* CreateVNPRhapType(VNPRhapPackage* owner) { return createRhapType(owner); }
VNPRhapType* CreateVNPRhapType(VNPClass* owner) { return createRhapType(owner); }
VNPRhapType* CreateVNPRhapType(VNPOperation* owner) { return createRhapType(owner); }
VNPRhapType* CreateVNPRhapType(VNPRhapVariable* owner) { return createRhapType(owner); }

} // namespace VNPADT
