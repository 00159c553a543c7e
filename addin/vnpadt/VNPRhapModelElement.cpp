/*
 * Implements the base of the element hierarchy: names, GUID, owned child lists and two-way links
 * to dependencies, stereotypes and tags. Setters such as setName first pass through
 * setIsModifiedLocally, which refuses forbidden changes and records permitted ones in the owning
 * project where tracking applies. The project's flag lists and the model's GUID index hold
 * pointers to the element, so releaseOwnedElements has to run before the destructor, which unlinks
 * other elements but does not free the owned children. getXml writes the element with its children
 * and references, and ConsistencyCheck walks the owned lists.
 */
#include "VNPRhapModelElement.h"

#include "VNPADTException.h"
#include "VNPADTNonModifiableMEIsModifiedException.h"
#include "VNPElementRoles.h"
#include "VNPNames.h"
#include "VNPPlaceholder.h"
#include "VNPRhapComment.h"
#include "VNPRhapControlledFile.h"
#include "VNPRhapDependency.h"
#include "VNPRhapProject.h"
#include "VNPRhapProperty.h"
#include "VNPRhapRequirement.h"
#include "VNPRhapStereotype.h"
#include "VNPSort.h"
#include "VNPTag.h"
#include "VNPTestModel.h"
#include "VNPUnsupportedModelElement.h"
#include "VNPVoid.h"
#include "VNPXml.h"

#include <algorithm>
#include <new>

namespace VNPADT {

using namespace roles;

namespace {

const char kFile[] = "VNPRhapModelElement.cpp";

template <class List, class T>
void removeEvery(List& list, T* value) {
    list.remove(value);
}

} // namespace

VNPRhapModelElement::VNPRhapModelElement(bool suppressModificationTracking, bool isModifiable)
    : isModifiable(isModifiable), suppressModificationTracking(suppressModificationTracking) {}

VNPRhapModelElement::~VNPRhapModelElement() {
    // Dependencies that refer to this element can outlive it. Clearing their link keeps their
    // destructor from calling into an element that no longer exists.
    for (VNPRhapDependency* dependency : itsReferencedElement_back)
        dependency->clearItsReferencedElementLink();
    itsReferencedElement_back.clear();
    // Stereotypes, like the tags in itsVNPTag below, are referred to and not owned, so only this
    // element's entry in their back lists is removed.
    for (VNPRhapStereotype* stereotype : itsVNPRhapStereotype)
        removeEvery(stereotype->getItsVNPRhapStereotype_back(), this);
    itsVNPRhapStereotype.clear();
    for (VNPRhapDependency* dependency : itsDependentElement_back)
        dependency->clearItsDependentElementLink();
    itsDependentElement_back.clear();
    delete invalidityError;
    for (VNPTag* tag : itsVNPTag)
        removeEvery(tag->getItsVNPTag_back(), this);
    itsVNPTag.clear();
}

// ---- Virtual operations ----

xmlNodePtr VNPRhapModelElement::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("VNPRhapModelElement"));
    if (node == nullptr) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPRhapModelElement::getXml");
        return nullptr;
    }
    // The kind is used as an index into the literal table, so it is checked against both ends
    // first; a value outside the range gives null instead of a read beyond the table.
    const char* invalidityLiteral =
        invalidityKind >= none && invalidityKind <= StubOperationNoSDInstance ? kInvalidityKindLiterals[invalidityKind]
                                                                              : nullptr;
    // The chain stops at the first failure, and ok carries that failure through the sections
    // below, which then add nothing. The invalidityError attribute is left out when there is no
    // error text.
    bool ok = setXmlAttributeString(node, "guid", &guid) && setXmlAttributeString(node, "name", &name) &&
              setXmlAttributeString(node, "qualifiedRhapsodyName", &qualifiedRhapsodyName) &&
              setXmlAttributeString(node, "description", &description) &&
              setXmlAttributeBool(node, "isComplete", isComplete) &&
              setXmlAttributeBool(node, "isModifiedLocally", isModifiedLocally) &&
              setXmlAttributeBool(node, "isModifiable", isModifiable) &&
              setXmlAttributeBool(node, "isModifiedContainer", isModifiedContainer) &&
              setXmlAttributeEnum(node, "invalidityKind", invalidityLiteral) &&
              (invalidityError == nullptr || setXmlAttributeString(node, "invalidityError", invalidityError));
    if (ok) {
        // Properties in ascending byte-wise order of their names: the map's order.
        xmlNodePtr role =
            xmlNewChild(node, nullptr, reinterpret_cast<const xmlChar*>("VNPRhapModelElement_properties"), nullptr);
        ok = role != nullptr;
        for (auto it = properties.begin(); ok && it != properties.end(); ++it) {
            xmlNodePtr child = it->second->getXml(sortChildren);
            ok = child != nullptr && xmlAddChild(role, child) != nullptr;
        }
    }
    // Comments and controlled files are sorted with mode 0, the last case of their lessForSort.
    // Requirements and unsupported elements skip the ordered step and are handed over in list
    // order.
    ok = ok &&
         appendOwned(node, "VNPRhapModelElement_itsVNPRhapComment",
                     ordered(itsVNPRhapComment, sortChildren,
                             [](const VNPRhapComment* a, const VNPRhapComment* b) {
                                 return VNPRhapComment::lessForSort(a, b, 0);
                             }),
                     sortChildren) &&
         appendOwned(node, "VNPRhapModelElement_itsOwnedVNPTag",
                     ordered(itsOwnedVNPTag, sortChildren, VNPTag::lessForSort), sortChildren) &&
         appendOwned(node, "VNPRhapModelElement_itsVNPRhapRequirement", itsVNPRhapRequirement, sortChildren) &&
         appendOwned(node, "VNPRhapModelElement_itsVNPRhapControlledFile",
                     ordered(itsVNPRhapControlledFile, sortChildren,
                             [](const VNPRhapControlledFile* a, const VNPRhapControlledFile* b) {
                                 return VNPRhapControlledFile::lessForSort(a, b, 0);
                             }),
                     sortChildren) &&
         appendOwned(node, "VNPRhapModelElement_itsVNPRhapDependency",
                     ordered(itsVNPRhapDependency, sortChildren, byName), sortChildren) &&
         appendRefs(node, "VNPRhapModelElement_itsReferencedElement_back",
                    ordered(itsReferencedElement_back, sortChildren, byName)) &&
         appendOwned(node, "VNPRhapModelElement_itsVNPUnsupportedModelElement", itsVNPUnsupportedModelElement,
                     sortChildren) &&
         appendRefs(node, "VNPRhapModelElement_itsVNPRhapStereotype",
                    ordered(itsVNPRhapStereotype, sortChildren, byName),
                    [](xmlNodePtr ref, VNPRhapStereotype* stereotype) {
                        return setXmlAttributeString(ref, "stereotype_name",
                                                     &stereotype->getQualifiedRhapsodyName());
                    }) &&
         appendRefs(node, "VNPRhapModelElement_itsDependentElement_back",
                    ordered(itsDependentElement_back, sortChildren, byName)) &&
         appendRefs(node, "VNPRhapModelElement_itsVNPTag", ordered(itsVNPTag, sortChildren, VNPTag::lessForSort));
    // Freeing the node takes the children attached so far with it, so a partly filled node is not
    // returned.
    if (!ok) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPRhapModelElement::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPRhapModelElement::getXmlId() { return VNPADT::getXmlId(this); }

std::int32_t VNPRhapModelElement::getKind() const { return 47; }

// This is the end of the chain: derived classes test their own number and then call up to here.
// For a comment, 36 and 47 give true, while 54 fails both tests and gives false.
bool VNPRhapModelElement::isKindOf(std::int32_t kind) const { return kind == 47; }

bool VNPRhapModelElement::containsElementNamed(const std::string& elementName) {
    // Only direct children are searched, with an exact, case-sensitive comparison. Referenced
    // stereotypes and tags and the entries of the properties map do not count as contained.
    auto named = [&elementName](const auto& owned) {
        return std::any_of(owned.begin(), owned.end(),
                           [&elementName](const VNPRhapModelElement* e) { return e->getName() == elementName; });
    };
    return named(itsVNPRhapComment) || named(itsOwnedVNPTag) || named(itsVNPRhapRequirement) ||
           named(itsVNPRhapControlledFile) || named(itsVNPRhapDependency) || named(itsVNPUnsupportedModelElement);
}

std::string VNPRhapModelElement::getQualifiedName(VNPTemplateUsage*) { return name; }

void VNPRhapModelElement::releaseOwnedElements() {
    // The project stores the addresses of these two flags, so they have to leave its lists before
    // the element's memory is freed.
    if (VNPRhapProject* project = getOwningVNPRhapProject()) {
        project->getModifiedLocallyFlags().remove(&isModifiedLocally);
        project->getModifiedContainerFlags().remove(&isModifiedContainer);
    }
    // The index refers to this element under its GUID, so the entry must go while the owning model
    // can still be reached.
    if (!guid.empty())
        if (VNPTestModel* model = getOwningVNPTestModel())
            model->getVNPRhapModelElement_map().removeEntryOf(this, guid);
    // Children are released while this element is still whole, because they may call back into it:
    // the destructor of an owned dependency, for example, removes itself from this element's back
    // list.
    releaseAll(itsVNPRhapComment);
    releaseAll(itsOwnedVNPTag);
    releaseAll(itsVNPRhapRequirement);
    releaseAll(itsVNPRhapControlledFile);
    releaseAll(itsVNPRhapDependency);
    releaseAll(itsVNPUnsupportedModelElement);
    for (auto& entry : properties)
        entry.second->release();
    properties.clear();
}

// ---- Accessors ----

void VNPRhapModelElement::setIsModifiedLocally() {
    VNPRhapProject* project = getOwningVNPRhapProject();
    // Without a project there is no restriction. With one that does not allow modification, only
    // an element whose own isModifiable flag is set gets past the check below.
    bool allowed = project == nullptr || project->getModificationAllowed();
    if (!allowed && !isModifiable)
        throwVNPADTNonModifiableMEIsModifiedException(this, kFile, __LINE__,
                                                      "VNPADT::VNPRhapModelElement::setIsModifiedLocally", false);
    // Tracking applies only to a modifiable element in a project that does not allow modification
    // otherwise. A null project counts as allowed and returns here, so project can be dereferenced
    // below.
    if (suppressModificationTracking || allowed || isModifiedLocally)
        return;
    VNPRhapModelElement* owner = getOwner();
    isModifiedLocally = true;
    project->getModifiedLocallyFlags().push_back(&isModifiedLocally);
    // If the owner is already marked, an earlier change has done the climb from there, and only
    // the local flag is new.
    if (owner == nullptr || owner->isModifiedContainer)
        return;
    // Marks the containers upward. With element E in class C in package P and nothing marked yet,
    // E enters the local list, then C and P enter the container list. A later change to another
    // element in C stops early because C is marked. An owner that suppresses tracking ends the
    // climb too; it and the owners above it are not marked by this change.
    for (VNPRhapModelElement* e = owner; !e->suppressModificationTracking;) {
        VNPRhapModelElement* next = e->getOwner();
        e->isModifiedContainer = true;
        project->getModifiedContainerFlags().push_back(&e->isModifiedContainer);
        if (next == nullptr || next->isModifiedContainer)
            break;
        e = next;
    }
}

bool VNPRhapModelElement::isModifiableInProject() {
    // This is the condition under which setIsModifiedLocally does not throw, so it can be asked
    // before a change is tried.
    VNPRhapProject* project = getOwningVNPRhapProject();
    return project == nullptr || project->getModificationAllowed() || isModifiable;
}

bool VNPRhapModelElement::setGUID(const std::string& newGUID) {
    try {
        // The mark comes before the comparison, so even setting the same text counts as a change
        // and throws on an element that may not be modified.
        setIsModifiedLocally();
        if (guid == newGUID)
            return true;
        bool result = true;
        if (VNPTestModel* model = getOwningVNPTestModel()) {
            VNPGUIDIndex& index = model->getVNPRhapModelElement_map();
            // Only this element's own entry goes; another element holding the same text keeps it.
            if (!guid.empty())
                index.removeEntryOf(this, guid);
            // If memory runs out in the index, the result becomes false but the element still
            // takes the new text below. False therefore does not mean that the GUID stayed as it
            // was.
            try {
                index.assign(newGUID, this);
            } catch (const std::bad_alloc&) {
                reportOutOfMemory(kFile, __LINE__, "VNPADT::VNPRhapModelElement::setGUID");
                result = false;
            }
        }
        // Assigned last, because the old text is needed above to find the index entry to remove.
        guid = newGUID;
        return result;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::VNPRhapModelElement::setGUID");
        return false;
    }
}

namespace {

// A change by the modification rule: mark, then change; the catch rule gives false.
template <class Change>
bool markAndChange(VNPRhapModelElement* element, const char* function, Change change) {
    // If marking throws, the change is not run and the element keeps its old value. A
    // VNPADTException reaches the caller; other exceptions are reported under the given function
    // name and become false.
    try {
        element->setIsModifiedLocally();
        change();
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, function);
        return false;
    }
}

} // namespace

bool VNPRhapModelElement::setName(const std::string& newName) {
    return markAndChange(this, "VNPADT::VNPRhapModelElement::setName", [&] { name = newName; });
}

bool VNPRhapModelElement::setQualifiedRhapsodyName(const std::string& text) {
    return markAndChange(this, "VNPADT::VNPRhapModelElement::setQualifiedRhapsodyName",
                         [&] { qualifiedRhapsodyName = text; });
}

bool VNPRhapModelElement::setDescription(const std::string& text) {
    return markAndChange(this, "VNPADT::VNPRhapModelElement::setDescription", [&] { description = text; });
}

bool VNPRhapModelElement::setIsComplete(bool value) {
    // Unlike setName, this has no catch, so an exception from marking goes straight to the caller.
    setIsModifiedLocally();
    isComplete = value;
    return true;
}

void VNPRhapModelElement::setInvalidityError(InvalidityKind kind, const std::string& text) {
    // In a project that does not allow modification the call is dropped silently, even for an
    // element that is itself modifiable. A stored error is not recorded as a modification either.
    VNPRhapProject* project = getOwningVNPRhapProject();
    if (project != nullptr && !project->getModificationAllowed())
        return;
    invalidityKind = kind;
    if (kind != none) {
        // The string is allocated for the first error and reused for later ones. If allocation
        // fails, the kind stays set without a text, and getXml leaves the text attribute out.
        if (invalidityError == nullptr)
            invalidityError = new (std::nothrow) std::string();
        if (invalidityError == nullptr) {
            reportOutOfMemory(kFile, __LINE__, "VNPADT::VNPRhapModelElement::setInvalidityError");
            return;
        }
        *invalidityError = text;
    } else {
        // Going back to none also discards the text, so that no old message stays behind on an
        // element without an error.
        delete invalidityError;
        invalidityError = nullptr;
    }
}

namespace {

template <class T>
bool deleteOwnedCaught(std::vector<T*>& owned, T* element, const char* function) {
    // Gives the deleteIts functions below the same exception rule as markAndChange; the function
    // text tells the report which of them was called.
    try {
        return deleteOwned(owned, element);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, function);
        return false;
    }
}

} // namespace

bool VNPRhapModelElement::deleteItsVNPRhapComment(VNPRhapComment* comment) {
    return deleteOwnedCaught(itsVNPRhapComment, comment, "VNPADT::VNPRhapModelElement::deleteItsVNPRhapComment");
}
bool VNPRhapModelElement::deleteItsOwnedVNPTag(VNPTag* tag) {
    return deleteOwnedCaught(itsOwnedVNPTag, tag, "VNPADT::VNPRhapModelElement::deleteItsOwnedVNPTag");
}
bool VNPRhapModelElement::deleteItsVNPRhapRequirement(VNPRhapRequirement* requirement) {
    return deleteOwnedCaught(itsVNPRhapRequirement, requirement,
                             "VNPADT::VNPRhapModelElement::deleteItsVNPRhapRequirement");
}
bool VNPRhapModelElement::deleteItsVNPRhapControlledFile(VNPRhapControlledFile* file) {
    return deleteOwnedCaught(itsVNPRhapControlledFile, file,
                             "VNPADT::VNPRhapModelElement::deleteItsVNPRhapControlledFile");
}
bool VNPRhapModelElement::deleteItsOwnedVNPRhapDependency(VNPRhapDependency* dependency) {
    return deleteOwnedCaught(itsVNPRhapDependency, dependency,
                             "VNPADT::VNPRhapModelElement::deleteItsOwnedVNPRhapDependency");
}
bool VNPRhapModelElement::deleteItsVNPUnsupportedModelElement(VNPUnsupportedModelElement* element) {
    return deleteOwnedCaught(itsVNPUnsupportedModelElement, element,
                             "VNPADT::VNPRhapModelElement::deleteItsVNPUnsupportedModelElement");
}

bool VNPRhapModelElement::deleteItsVNPVoid() {
    if (itsVNPVoid == nullptr)
        return false;
    VNPVoid* extension = itsVNPVoid;
    // The link is cleared before the teardown, so that code running during the release cannot
    // reach the dying object through this element.
    itsVNPVoid = nullptr;
    extension->releaseOwnedElements();
    delete extension;
    return true;
}

bool VNPRhapModelElement::removeItsDependentElement_back(VNPRhapDependency* dependency) {
    try {
        // A null dependency, or one that is not in the list, gives false before anything is marked
        // as modified.
        if (dependency == nullptr)
            return false;
        auto found = std::find(itsDependentElement_back.begin(), itsDependentElement_back.end(), dependency);
        if (found == itsDependentElement_back.end())
            return false;
        // The link belongs to both elements, so both are marked, and this happens before either
        // end is touched. If one of the marks throws, the two ends still agree.
        setIsModifiedLocally();
        dependency->setIsModifiedLocally();
        // The dependency is only detached here, not deleted; it goes on without a dependent
        // element.
        dependency->clearItsDependentElementLink();
        itsDependentElement_back.erase(found);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::VNPRhapModelElement::removeItsDependentElement_back");
        return false;
    }
}

// ---- Other operations ----

bool VNPRhapModelElement::isValid() const {
    // Members are held by value and always exist; kept because the factories call it.
    return true;
}

std::string VNPRhapModelElement::makeUniqueName(const std::string& base) {
    if (!containsElementNamed(base))
        return base;
    // The suffix starts at 0 and the first free name wins. If "Port" and "Port_0" are taken, a
    // request for "Port" gives "Port_1"; if "Port" is free, it comes back unchanged above.
    for (std::uint64_t counter = 0;; ++counter) {
        std::string candidate = base + "_" + std::to_string(counter);
        if (!containsElementNamed(candidate))
            return candidate;
    }
}

bool VNPRhapModelElement::copyPropertiesFrom(VNPRhapModelElement* source) {
    // Marked first, so that an element that may not change stays as it was.
    return markAndChange(this, "VNPADT::VNPRhapModelElement::copyPropertiesFrom", [&] {
        // Only these three values are copied. The GUID, the qualified name, the child lists and
        // the properties map stay as they are. The source must not be null.
        name = source->name;
        description = source->description;
        isComplete = source->isComplete;
    });
}

bool VNPRhapModelElement::addItsVNPRhapStereotype(VNPRhapStereotype* stereotype) {
    // Null and stereotypes that are already attached are refused before the element is marked, so
    // a repeated call neither doubles the link nor counts as a change.
    if (stereotype == nullptr ||
        std::find(itsVNPRhapStereotype.begin(), itsVNPRhapStereotype.end(), stereotype) != itsVNPRhapStereotype.end())
        return false;
    setIsModifiedLocally();
    itsVNPRhapStereotype.push_back(stereotype);
    // The stereotype needs this entry as well, because the destructor and
    // removeItsVNPRhapStereotype take the element out of both lists.
    stereotype->getItsVNPRhapStereotype_back().push_back(this);
    return true;
}

bool VNPRhapModelElement::removeItsVNPRhapStereotype(VNPRhapStereotype* stereotype) {
    // A stereotype that is not attached gives false and leaves the element unmarked, mirroring the
    // check in addItsVNPRhapStereotype.
    if (stereotype == nullptr ||
        std::find(itsVNPRhapStereotype.begin(), itsVNPRhapStereotype.end(), stereotype) == itsVNPRhapStereotype.end())
        return false;
    setIsModifiedLocally();
    itsVNPRhapStereotype.remove(stereotype);
    // Both sides have to go together: the destructor visits only stereotypes still in this
    // element's list, so a forgotten back entry would outlive the element.
    stereotype->getItsVNPRhapStereotype_back().remove(this);
    return true;
}

bool VNPRhapModelElement::isNameLessIgnoringCase(const VNPRhapModelElement* other) const {
    return isLessIgnoringCase(name.c_str(), other->name.c_str());
}

bool VNPRhapModelElement::compareNames(const VNPRhapModelElement* other, std::int32_t mode) const {
    // Uses the same mode scheme as VNPRhapComment::lessForSort, applied to names: 1 and 2 share a
    // comparison, 3 has its own, and other values fall through to the one that
    // isNameLessIgnoringCase uses.
    if (mode == 1 || mode == 2)
        return compareNaturalWithMode(name, other->name, mode);
    if (mode == 3)
        return compareNatural(name, other->name);
    return isLessIgnoringCase(name.c_str(), other->name.c_str());
}

// ---- Free functions ----

bool ConsistencyCheck(VNPRhapModelElement* element) {
    try {
        if (element == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapModelElement");
            return false;
        }
        bool result = true;
        // In each loop the check stands to the left of &&, so it runs for every child and one call
        // can report several problems. Properties and referenced elements are not visited.
        for (VNPRhapComment* e : element->getItsVNPRhapComment())
            result = ConsistencyCheck(static_cast<const VNPRhapComment*>(e)) && result;
        for (VNPTag* e : element->getItsOwnedVNPTag())
            result = ConsistencyCheck(static_cast<const VNPTag*>(e)) && result;
        for (VNPRhapRequirement* e : element->getItsVNPRhapRequirement())
            result = ConsistencyCheck(static_cast<const VNPRhapRequirement*>(e)) && result;
        for (VNPRhapControlledFile* e : element->getItsVNPRhapControlledFile())
            result = ConsistencyCheck(static_cast<const VNPRhapControlledFile*>(e)) && result;
        for (VNPRhapDependency* e : element->getItsVNPRhapDependency())
            result = ConsistencyCheck(e) && result;
        for (VNPUnsupportedModelElement* e : element->getItsVNPUnsupportedModelElement())
            result = ConsistencyCheck(static_cast<const VNPUnsupportedModelElement*>(e)) && result;
        return result;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

void throwVNPADTNonModifiableMEIsModifiedException(VNPRhapModelElement* element, const char* file, std::int32_t line,
                                                   const char* function, bool raisedByFactory) {
    // The report is made before the throw, so it exists even if a caller swallows the exception.
    // It is given both this place and the file, line and function passed in.
    reportNonModifiableMEIsModified(kFile, __LINE__, "VNPADT::throwVNPADTNonModifiableMEIsModifiedException", file,
                                    line, function);
    // A null file or function is replaced by an empty text before it goes into the exception.
    throw VNPADTNonModifiableMEIsModifiedException(element, raisedByFactory, file != nullptr ? file : "", line,
                                                   function != nullptr ? function : "");
}

VNPRhapProperty* VNPRhapModelElement::getProperty(const std::string&) {
    notYetBuilt("VNPADT::VNPRhapModelElement::getProperty");
}
VNPRhapStereotype* VNPRhapModelElement::setPredefinedStereotype(std::int32_t) {
    notYetBuilt("VNPADT::VNPRhapModelElement::setPredefinedStereotype");
}

bool VNPRhapModelElement::hasPredefinedStereotype(std::int32_t) {
    notYetBuilt("VNPADT::VNPRhapModelElement::hasPredefinedStereotype");
}

} // namespace VNPADT
