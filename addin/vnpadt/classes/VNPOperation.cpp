/*
 * Implements an operation of a class: its attributes and return types, its body kept as a list of
 * single lines, the types and SDs it owns, and its mangled name, XML and consistency check.
 * CreateVNPOperation builds it and enters it in the class's list. Attribute setters call
 * setIsModifiedLocally, while body edits go through markBodyModified, which also registers a
 * separate body flag with the project. Links to other elements are kept on both sides, so a change
 * on one side has to be matched on the other. At the end of its life releaseOwnedElements has to
 * run before the destructor, which only undoes the remaining links.
 */
#include "VNPOperation.h"

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPClass.h"
#include "VNPDefaultOperation.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPInstance.h"
#include "VNPRhapArgument.h"
#include "VNPRhapProject.h"
#include "VNPRhapType.h"
#include "VNPSD.h"
#include "VNPTemplateUsage.h"
#include "VNPType.h"
#include "VNPUninterpretedType.h"
#include "VNPXml.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace VNPADT {

namespace {

const char kVNPOperationFile[] = "VNPOperation.cpp";

// Runs an operation under the catch rule: a VNPADTException passes, any other exception is
// reported under the operation's name and gives the fallback.
template <class Result, class Op>
Result guarded(const char* operation, Result fallback, Op op) {
    // The line number is taken here, so it is the same for each caller; the operation name is what
    // tells the reports apart.
    return runGuarded(kVNPOperationFile, __LINE__, operation, fallback, op);
}

bool containsLineFeed(const std::string& line) { return line.find('\n') != std::string::npos; }

template <class Container>
bool anyNamed(const Container& owned, const std::string& name) {
    return std::any_of(owned.begin(), owned.end(), [&](auto* element) { return element->getName() == name; });
}

bool interfaceItemLess(const VNPRhapInterfaceItem* a, const VNPRhapInterfaceItem* b) { return a->lessForSort(b); }

// The body as "Line" elements, each with its text in "code".
bool appendBody(xmlNodePtr parent, const std::list<std::string>& body) {
    // The role element is written even for an empty body. Nodes made here are attached to the
    // parent at once, so on failure nothing is freed here: the caller frees the whole tree.
    xmlNodePtr role = xmlNewChild(parent, nullptr, BAD_CAST "VNPOperation_body", nullptr);
    if (role == nullptr)
        return false;
    for (const std::string& line : body) {
        xmlNodePtr node = xmlNewChild(role, nullptr, BAD_CAST "Line", nullptr);
        if (node == nullptr || !setXmlAttributeString(node, "code", &line))
            return false;
    }
    return true;
}

} // namespace

// ---- Construction and destruction ----

VNPOperation::VNPOperation(VNPClass* owner)
    : VNPRhapInterfaceItem(false, owner != nullptr && owner->getIsModifiable()), itsVNPClass(owner) {}

// Takes the modifiable flag directly because no owning class is passed. A derived operation that
// keeps its owner in a link of its own overrides getOwningClass, through which the owner queries
// below reach it.
VNPOperation::VNPOperation(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapInterfaceItem(suppressModificationTracking, isModifiable) {}

// The owned types and SDs are gone already (releaseOwnedElements); what remains are the links of
// the elements that refer to this operation.
VNPOperation::~VNPOperation() {
    // The type's back list holds a plain pointer to this operation, which would dangle if it were
    // not taken out.
    if (itsReturnType != nullptr)
        std::erase(itsReturnType->getItsReturnType_back(), this);
    itsReturnType = nullptr;
    // Passes false so that the body is not marked as modified: marking could put the address of
    // bodyIsModified back into the project's list after releaseOwnedElements has taken it out.
    clearBody(false);
    // The field is cleared directly because removeItsVNPDefaultOperation would erase from the list
    // this loop is walking.
    for (VNPDefaultOperation* defaultOperation : itsVNPDefaultOperation)
        defaultOperation->itsVNPOperation = nullptr;
    itsVNPDefaultOperation.clear();
    // The classifiers' setters would take them out of these lists; the lists are emptied first.
    std::list<VNPRhapClassifier*> serializing;
    serializing.swap(itsSerializationFunction_back);
    for (VNPRhapClassifier* classifier : serializing)
        classifier->setItsSerializationFunction(nullptr);
    std::list<VNPRhapClassifier*> unserializing;
    unserializing.swap(itsUnserializationFunction_back);
    for (VNPRhapClassifier* classifier : unserializing)
        classifier->setItsUnserializationFunction(nullptr);
    if (itsReturnCodeType != nullptr)
        std::erase(itsReturnCodeType->getItsReturnCodeType_back(), this);
    itsReturnCodeType = nullptr;
    for (VNPInstance* part : itsPartConstructor_back)
        part->itsPartConstructor = nullptr;
    itsPartConstructor_back.clear();
}

void VNPOperation::releaseOwnedElements() {
    // The project's list holds the address of a member of this object, so it must be dropped
    // before the memory goes. It is done here and not in the destructor, because there virtual
    // calls no longer reach a derived class's override and the project of a derived operation
    // might not be found.
    if (VNPRhapProject* project = getOwningVNPRhapProject())
        project->getModifiedLocallyFlags().remove(&bodyIsModified);
    roles::releaseAll(itsVNPRhapType);
    roles::releaseAll(itsVNPSD);
    VNPRhapInterfaceItem::releaseOwnedElements();
}

// ---- The root's and the unit's operations ----

bool VNPOperation::deleteFromOwner() { return itsVNPClass != nullptr && itsVNPClass->deleteItsVNPOperation(this); }
const char* VNPOperation::getXmlId() { return VNPADT::getXmlId(this); }

// The direct link is tried first, then the virtual getOwningClass, so that an operation owned
// through another link still finds its model. For a plain operation both give the same class, and
// null means it has no owner. The project and package queries below work the same way.
VNPTestModel* VNPOperation::getOwningVNPTestModel() {
    VNPClass* cls = itsVNPClass != nullptr ? itsVNPClass : getOwningClass();
    return cls != nullptr ? cls->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPOperation::getOwningVNPRhapProject() {
    VNPClass* cls = itsVNPClass != nullptr ? itsVNPClass : getOwningClass();
    return cls != nullptr ? cls->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPOperation::getOwningVNPRhapPackage() {
    VNPClass* cls = itsVNPClass != nullptr ? itsVNPClass : getOwningClass();
    return cls != nullptr ? cls->getOwningVNPRhapPackage() : nullptr;
}

std::int32_t VNPOperation::getKind() const { return VNPKind::Operation; }
bool VNPOperation::isKindOf(std::int32_t kind) const { return kind == VNPKind::Operation || VNPRhapInterfaceItem::isKindOf(kind); }

// Compares names exactly and looks through the owned types and SDs before asking the base part.
// Linked elements such as the return type are not searched here unless they are also owned.
bool VNPOperation::containsElementNamed(const std::string& name) {
    return anyNamed(itsVNPRhapType, name) || anyNamed(itsVNPSD, name) ||
           VNPRhapInterfaceItem::containsElementNamed(name);
}

VNPRhapUnit* VNPOperation::getOwningVNPRhapUnit() { return getOwningClass(); }
VNPRhapModelElement* VNPOperation::getOwner() {
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    return getOwningClass();
}
VNPClass* VNPOperation::getOwningClass() { return itsVNPClass; }

// The code name alone, without falling back to the name.
std::string VNPOperation::getCodeName(VNPTemplateUsage* templateUsage) {
    // The usage object gathers the templates met while names are being built. Passing null, as
    // getXml does, asks for the name alone.
    if (templateUsage != nullptr && isTemplate) {
        templateUsage->usesTemplate = true;
        templateUsage->addTemplate(this);
    }
    return codeName;
}

bool VNPOperation::isOperatorName(const std::string& operationName) {
    // The length test guards the read of the ninth character. "operator+" and "operator new" pass
    // because '+' and the space cannot continue an identifier, while "operator" alone is too short
    // and "operators" goes on with a letter.
    if (operationName.find("operator") == std::string::npos || operationName.size() <= 8)
        return false;
    const unsigned char ninth = static_cast<unsigned char>(operationName[8]);
    return !std::isalnum(ninth) && ninth != '_';
}

// A cfront-style name: "__ct"/"__dt" or the name, then (except for operators) "__", the class
// type when wanted, "C" for const, "F" and the argument types ("v" for none).
std::string VNPOperation::getMangledName(bool withClassType, VNPTemplateUsage* templateUsage) {
    try {
        std::string mangled;
        // Other operations take the base version of the code name, because this class's own
        // getCodeName can return an empty text.
        if (specialKind == sk_constructor)
            mangled = "__ct";
        else if (specialKind == sk_destructor)
            mangled = "__dt";
        else
            mangled = VNPRhapInterfaceItem::getCodeName(templateUsage);
        // Operators end here: they get no class type, const mark or argument types, and an empty
        // code name gives way to the plain name.
        if (isOperatorName(name))
            return mangled.empty() ? name : mangled;
        // The lookup runs even when the class type is not wanted, so that a class without a type
        // for the language is reported either way; without a class there is nothing to look up.
        VNPClass* cls = getOwningClass();
        VNPType* classType = cls != nullptr ? cls->getItsVNPType(getLanguageKind()) : nullptr;
        // For a const operation with the code name "run", no arguments and withClassType false,
        // the text grows from "run" to "run__", "run__C", "run__CF" and finally "run__CFv". A
        // constructor that is not const and has no arguments gives "__ct__Fv".
        mangled += "__";
        if (withClassType && classType != nullptr)
            mangled += classType->getMangledName(templateUsage);
        if (isConst)
            mangled += "C";
        mangled += "F";
        if (itsVNPRhapArgument.empty())
            mangled += "v";
        for (VNPRhapArgument* argument : itsVNPRhapArgument) {
            // An argument without a code type (outside data) adds nothing.
            if (VNPType* codeType = argument->getItsCodeType())
                mangled += codeType->getMangledName(templateUsage);
        }
        return mangled.empty() ? name : mangled;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPOperationFile, __LINE__, "VNPADT::VNPOperation::getMangledName");
        return name;
    }
}

// ---- Roles ----

bool VNPOperation::removeItsVNPDefaultOperation(VNPDefaultOperation* defaultOperation) {
    return guarded("VNPADT::VNPOperation::removeItsVNPDefaultOperation", false, [&] {
        // A null or unlinked default operation gives false and changes nothing, so an operation
        // linked elsewhere keeps its link.
        auto found = std::find(itsVNPDefaultOperation.begin(), itsVNPDefaultOperation.end(), defaultOperation);
        if (defaultOperation == nullptr || found == itsVNPDefaultOperation.end())
            return false;
        defaultOperation->itsVNPOperation = nullptr;
        itsVNPDefaultOperation.erase(found);
        return true;
    });
}

// Leaves the old type's back list before joining the new one's, so setting the same type again
// still leaves a single entry. Null clears the link and returns false, so false means that no
// return type is set now, not that the call failed.
bool VNPOperation::setItsReturnType(VNPRhapClassifier* type) {
    if (itsReturnType != nullptr)
        std::erase(itsReturnType->getItsReturnType_back(), this);
    itsReturnType = type;
    if (type == nullptr)
        return false;
    type->getItsReturnType_back().push_back(this);
    return true;
}

// Follows the same steps as setItsReturnType, with the code type's own back list; here too null
// clears the link and gives false.
bool VNPOperation::setItsReturnCodeType(VNPType* type) {
    if (itsReturnCodeType != nullptr)
        std::erase(itsReturnCodeType->getItsReturnCodeType_back(), this);
    itsReturnCodeType = type;
    if (type == nullptr)
        return false;
    type->getItsReturnCodeType_back().push_back(this);
    return true;
}

bool VNPOperation::deleteItsVNPRhapType(VNPRhapType* type) {
    return guarded("VNPADT::VNPOperation::deleteItsVNPRhapType", false,
                   [&] { return roles::deleteOwned(itsVNPRhapType, type); });
}

bool VNPOperation::deleteItsVNPSD(VNPSD* sd) {
    return guarded("VNPADT::VNPOperation::deleteItsVNPSD", false, [&] { return roles::deleteOwned(itsVNPSD, sd); });
}

// ---- Body ----

bool AddSourcelineToStringList(std::list<std::string>& lines, const std::string& line) {
    try {
        // One entry stands for one line, and getXml writes each entry as one "Line" element. A
        // text such as "a\nb" is therefore refused whole and the list stays as it was.
        if (containsLineFeed(line))
            return false;
        lines.push_back(line);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(kVNPOperationFile, __LINE__, "VNPADT::AddSourcelineToStringList");
        return false;
    } catch (...) {
        reportUnknownException(kVNPOperationFile, __LINE__, "VNPADT::AddSourcelineToStringList");
        return false;
    }
}

std::list<std::string>::iterator AddSourcelineToStringList(std::list<std::string>& lines,
                                                            std::list<std::string>::iterator position,
                                                            const std::string& line) {
    try {
        // Getting the given position back means that nothing was inserted; on success the result
        // points at the new line, which stands before that position.
        if (containsLineFeed(line))
            return position;
        return lines.insert(position, line);
    } catch (const VNPADTException&) {
        throw;
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(kVNPOperationFile, __LINE__, "VNPADT::AddSourcelineToStringList");
        return position;
    } catch (...) {
        reportUnknownException(kVNPOperationFile, __LINE__, "VNPADT::AddSourcelineToStringList");
        return position;
    }
}

// Records the first body change while the project records changes: the flag's address joins the
// project's first change list, which clears it again with the elements' flags.
bool VNPOperation::markBodyModified() {
    // Returns true whether or not anything was recorded, so the result does not tell a caller if
    // the flag was set.
    if (suppressModificationTracking)
        return true;
    VNPRhapProject* project = getOwningVNPRhapProject();
    // Without a project there is no list to join, and while the project allows modification
    // nothing is recorded. Testing bodyIsModified keeps the address from entering the list a
    // second time.
    if (project == nullptr || project->getModificationAllowed() || bodyIsModified)
        return true;
    setIsModifiedLocally();
    bodyIsModified = true;
    project->getModifiedLocallyFlags().push_back(&bodyIsModified);
    return true;
}

bool VNPOperation::addSourcelineToBody(const std::string& line) {
    markBodyModified();
    return AddSourcelineToStringList(body, line);
}

std::list<std::string>::iterator VNPOperation::insertSourcelineIntoBody(std::list<std::string>::iterator position,
                                                                        const std::string& line) {
    markBodyModified();
    return AddSourcelineToStringList(body, position, line);
}

bool VNPOperation::removeSourcelineFromBody(std::list<std::string>::iterator first,
                                            std::list<std::string>::iterator last) {
    markBodyModified();
    return guarded("VNPADT::VNPOperation::removeSourcelineFromBody", false, [&] {
        // The range is half open: the line at last stays, and equal iterators remove nothing. Both
        // must point into this operation's body.
        body.erase(first, last);
        return true;
    });
}

// With markModified false the lines go without a trace in the change tracking, which is what the
// destructor needs.
bool VNPOperation::clearBody(bool markModified) {
    if (markModified)
        markBodyModified();
    return guarded("VNPADT::VNPOperation::clearBody", false, [&] {
        body.clear();
        return true;
    });
}

// ---- Attributes ----

bool VNPOperation::setCodeName(const std::string& text) {
    // Copying the text can run out of memory, hence the guard; the setters below store plain
    // values and do without one.
    return guarded("VNPADT::VNPOperation::setCodeName", false, [&] {
        setIsModifiedLocally();
        codeName = text;
        return true;
    });
}

// The value is stored without a range check, but getXml writes no node for an operation whose
// special kind lies outside 0 to 2, or whose visibility lies outside 0 to 3. Like the setters
// below, it calls setIsModifiedLocally even when the value stays the same.
bool VNPOperation::setSpecialKind(SpecialKind value) {
    setIsModifiedLocally();
    specialKind = value;
    return true;
}
bool VNPOperation::setVisibility(Visibility value) {
    setIsModifiedLocally();
    visibility = value;
    return true;
}
bool VNPOperation::setIsVirtual(bool value) {
    setIsModifiedLocally();
    isVirtual = value;
    return true;
}
bool VNPOperation::setIsAbstract(bool value) {
    setIsModifiedLocally();
    isAbstract = value;
    return true;
}
bool VNPOperation::setIsConst(bool value) {
    setIsModifiedLocally();
    isConst = value;
    return true;
}
bool VNPOperation::setIsTriggeredOperation(bool value) {
    setIsModifiedLocally();
    isTriggeredOperation = value;
    return true;
}
bool VNPOperation::setIsFinal(bool value) {
    setIsModifiedLocally();
    isFinal = value;
    return true;
}
bool VNPOperation::setIsStatic(bool value) {
    setIsModifiedLocally();
    isStatic = value;
    return true;
}

// ---- Other operations ----

// An implicit return type is copied (with copies of its code value types), any other is shared.
bool VNPOperation::copyRhapsodySignatureFrom(const VNPOperation* source, bool flag) {
    try {
        setIsModifiedLocally();
        // The const is cast away only to reach members that are not const. The source must not be
        // null, as it is read straight away.
        auto* from = const_cast<VNPOperation*>(source);
        setIsConst(from->isConst);
        setIsStatic(from->isStatic);
        // A failure from here on returns false without undoing what has been copied, so the target
        // can be left with part of the new signature.
        if (!VNPRhapInterfaceItem::copyRhapsodySignatureFrom(from, flag))
            return false;
        VNPRhapClassifier* returnType = from->itsReturnType;
        if (returnType == nullptr) {
            setItsReturnType(nullptr);
            return true;
        }
        // The kind is tested first because the cast to VNPRhapType is valid only for that kind. A
        // classifier of another kind, or a type that is not implicit, is linked as it is and stays
        // with its present owner.
        if (!returnType->isKindOf(VNPKind::RhapType) || !static_cast<VNPRhapType*>(returnType)->getIsImplicit()) {
            setItsReturnType(returnType);
            return true;
        }
        auto* sourceType = static_cast<VNPRhapType*>(returnType);
        // The copy is created with this operation as its owner, so it does not depend on how long
        // the source's implicit type lives.
        VNPRhapType* copy = CreateVNPRhapType(this);
        // A factory that fails has reported; the copy stops there.
        if (copy == nullptr)
            return false;
        copy->copyPropertiesFrom(sourceType);
        setItsReturnType(copy);
        return copyCodeValueTypes(sourceType, copy, from->getOwningVNPRhapProject(),
                                  "VNPADT::VNPOperation::copyRhapsodySignatureFrom");
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPOperationFile, __LINE__, "VNPADT::VNPOperation::copyRhapsodySignatureFrom");
        return false;
    }
}

bool VNPOperation::overrides(const VNPOperation* other) {
    // Both operations need a direct class link and a signature; if one is missing the answer is
    // false.
    if (other == nullptr || itsVNPClass == nullptr || other->itsVNPClass == nullptr || itsVNPSignature == nullptr ||
        other->itsVNPSignature == nullptr)
        return false;
    // isSuperclassOf keeps the classes it has visited, so a cyclic graph cannot recurse without end.
    return other->itsVNPClass->isSuperclassOf(itsVNPClass) && itsVNPSignature->isSameSignatureAs(other->itsVNPSignature);
}

bool VNPOperation::belongsToStereotypedTestComponentClass() {
    VNPClass* cls = getOwningClass();
    return cls != nullptr && cls->isTestComponentClassOwnedByStereotypedClass();
}

// ---- XML ----

xmlNodePtr VNPOperation::getXml(bool sortChildren) {
    using namespace roles;
    const char* function = "VNPADT::VNPOperation::getXml";
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPOperation");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPOperationFile, __LINE__, function);
        return nullptr;
    }
    const std::string code = getCodeName(nullptr);
    // The range tests keep the index inside the literal tables. A value out of range gives null,
    // which makes the attribute chain below fail.
    const char* specialKindText =
        specialKind >= 0 && specialKind <= 2 ? kSpecialKindLiterals[specialKind] : nullptr;
    const char* visibilityText = visibility >= 0 && visibility <= 3 ? kVisibilityLiterals[visibility] : nullptr;
    // An attribute that cannot be written frees the node without a report of its own.
    bool ok = (itsVNPClass == nullptr || setXmlAttributeCString(node, "id", getXmlId())) &&
              setXmlAttributeString(node, "codeName", &code) &&
              setXmlAttributeBool(node, "bodyIsModified", bodyIsModified) &&
              setXmlAttributeBool(node, "isVirtual", isVirtual) && setXmlAttributeBool(node, "isFinal", isFinal) &&
              setXmlAttributeBool(node, "isAbstract", isAbstract) && setXmlAttributeBool(node, "isConst", isConst) &&
              setXmlAttributeBool(node, "isStatic", isStatic) &&
              setXmlAttributeBool(node, "isTriggeredOperation", isTriggeredOperation) && specialKindText != nullptr &&
              setXmlAttributeEnum(node, "specialKind", specialKindText) && visibilityText != nullptr &&
              setXmlAttributeEnum(node, "visibility", visibilityText);
    if (!ok) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The qualified call writes the inherited part. Until xmlAddChild succeeds that subtree
    // belongs to this function, so on failure it is freed separately; afterwards it goes with the
    // node.
    xmlNodePtr item = VNPRhapInterfaceItem::getXml(sortChildren);
    ok = item != nullptr && xmlAddChild(node, item) != nullptr;
    if (!ok)
        xmlFreeNode(item);
    // Each step in the chain runs only if those before it succeeded, so a failed base part skips
    // them all and ends in the single report and cleanup below. Owned types and SDs are written in
    // full, while linked elements are written as references.
    const bool s = sortChildren;
    ok = ok && appendRef(node, "VNPOperation_itsVNPClass", itsVNPClass) && appendBody(node, body) &&
         appendRefs(node, "VNPOperation_itsVNPDefaultOperation", ordered(itsVNPDefaultOperation, s, interfaceItemLess)) &&
         appendRef(node, "VNPOperation_itsReturnType", itsReturnType) &&
         appendOwned(node, "VNPOperation_itsVNPRhapType", ordered(itsVNPRhapType, s, byName), s) &&
         appendRefs(node, "VNPOperation_itsSerializationFunction_back", itsSerializationFunction_back) &&
         appendRefs(node, "VNPOperation_itsUnserializationFunction_back", itsUnserializationFunction_back) &&
         appendRef(node, "VNPOperation_itsReturnCodeType", itsReturnCodeType) &&
         appendOwned(node, "VNPOperation_itsVNPSD", ordered(itsVNPSD, s, byName), s) &&
         appendRefs(node, "VNPOperation_itsPartConstructor_back", ordered(itsPartConstructor_back, s, byName));
    if (!ok) {
        reportXmlLibraryError(kVNPOperationFile, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// ---- Factory and check ----

VNPOperation* CreateVNPOperation(VNPClass* owner) {
    // A missing owner gives null without a report from here. Otherwise runFactory receives three
    // steps: the check that the owner may be modified, the construction, and the entry in the
    // class's list, through which deleteFromOwner later removes the operation.
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPOperation>(
        kVNPOperationFile, __LINE__, "VNPADT::CreateVNPOperation",
        [owner] { requireModifiableOwner(owner, kVNPOperationFile, __LINE__, "VNPADT::CreateVNPOperation"); },
        [owner] { return new VNPOperation(owner); },
        [owner](VNPOperation* operation) { owner->getItsVNPOperation().push_back(operation); });
}

bool ConsistencyCheck(const VNPOperation* operation) {
    try {
        if (operation == nullptr) {
            reportNullParameter(kVNPOperationFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPOperation");
            return false;
        }
        auto* op = const_cast<VNPOperation*>(operation);
        // The call stands before "&& ok" throughout, so each check runs and reports even after an
        // earlier one has failed.
        bool ok = true;
        for (VNPRhapType* type : op->getItsVNPRhapType())
            ok = ConsistencyCheck(type) && ok;
        // A return type is mandatory for consistency, although setItsReturnType accepts null and
        // getXml can write an operation without one.
        if (op->getItsReturnType() == nullptr) {
            reportInvalidMultiplicity(kVNPOperationFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPOperation::itsReturnType");
            ok = false;
        }
        // Converting to the interface item selects the check of the base part; passing op itself
        // would select this overload again and recurse without end.
        ok = ConsistencyCheck(vnp_cast<VNPRhapInterfaceItem>(static_cast<VNPRhapModelElement*>(op))) && ok;
        for (VNPSD* sd : op->getItsVNPSD())
            ok = ConsistencyCheck(sd) && ok;
        return ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPOperationFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
