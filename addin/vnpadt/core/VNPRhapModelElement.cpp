/*
 * Implements the common base of the model elements: identity texts, owned children, links to
 * stereotypes, tags and dependencies, XML output and tracking of changes. Most setters pass
 * through setIsModifiedLocally first, which throws when the element may not change and otherwise
 * records the mark with the owning project. Links are kept on both sides, so adding, removing and
 * destroying an element update the partner's back list too. Before an element is deleted,
 * releaseOwnedElements must run while its project can still be found. VNPADTException travels to
 * the caller, while other exceptions are mostly reported and turned into a fallback value. The end
 * of the file expands keywords in property templates.
 */
#include "VNPRhapModelElement.h"

#include "VNPADTException.h"
#include "VNPAssociationEnd.h"
#include "VNPInstance.h"
#include "VNPTestComponentClass.h"
#include "VNPADTNonModifiableMEIsModifiedException.h"
#include "VNPElementRoles.h"
#include "VNPNames.h"
#include "VNPRhapComment.h"
#include "VNPRhapControlledFile.h"
#include "VNPRhapDependency.h"
#include "VNPRhapPackage.h"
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
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

namespace VNPADT {

using namespace roles;

namespace {

const char kVNPRhapModelElementFile[] = "VNPRhapModelElement.cpp";

} // namespace

// Both flags steer setIsModifiedLocally: isModifiable permits changes even when the project
// forbids them, and suppressModificationTracking skips the marking but not the permission check.
VNPRhapModelElement::VNPRhapModelElement(bool suppressModificationTracking, bool isModifiable)
    : isModifiable(isModifiable), suppressModificationTracking(suppressModificationTracking) {}

// Only links and the error text are handled here. Owned children and properties are released by
// releaseOwnedElements, which has to run before. Partners still holding a pointer to this element
// are told to drop it, or they would point to freed memory.
VNPRhapModelElement::~VNPRhapModelElement() {
    for (VNPRhapDependency* dependency : itsReferencedElement_back)
        dependency->clearItsReferencedElementLink();
    // Cleared after the walk, so that the list is not emptied while the loop still runs over it.
    itsReferencedElement_back.clear();
    // Each back list finds this element's entry by its index: no walk per stereotype or tag.
    for (VNPRhapStereotype* stereotype : itsVNPRhapStereotype)
        stereotype->itsVNPRhapStereotype_back.remove(this);
    itsVNPRhapStereotype.clear();
    for (VNPRhapDependency* dependency : itsDependentElement_back)
        dependency->clearItsDependentElementLink();
    itsDependentElement_back.clear();
    // Null when no invalidity is recorded, which delete accepts.
    delete invalidityError;
    for (VNPTag* tag : itsVNPTag)
        tag->itsVNPTag_back.remove(this);
    itsVNPTag.clear();
}

// ---- Virtual operations ----

xmlNodePtr VNPRhapModelElement::getXml(bool sortChildren) {
    // Builds a detached node that the caller must free or attach to a tree. The result is either
    // complete or null, never a partial tree.
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("VNPRhapModelElement"));
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::getXml");
        return nullptr;
    }
    // The kind serves as an index into the literal table, so a value outside the known range gives
    // a null literal instead of a read beyond the table.
    const char* invalidityLiteral =
        invalidityKind >= none && invalidityKind <= StubOperationNoSDInstance ? kInvalidityKindLiterals[invalidityKind]
                                                                              : nullptr;
    // The chain stops at the first attribute that fails, and ok then keeps the later sections from
    // being written. The invalidityError attribute is left out when there is no text, so its
    // absence differs from an empty text.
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
        // The role node is made even when the element has no properties, so an empty
        // VNPRhapModelElement_properties appears in that case.
        ok = role != nullptr;
        for (auto it = properties.begin(); ok && it != properties.end(); ++it) {
            // A child becomes part of the tree as soon as it is added, so freeing the top node on
            // a later failure frees it as well.
            xmlNodePtr child = it->second->getXml(sortChildren);
            ok = child != nullptr && xmlAddChild(role, child) != nullptr;
        }
    }
    // The order of these calls is the order of the sections in the output. Requirements and
    // unsupported elements are passed in list order even when sortChildren is set; the other lists
    // go through ordered(). Owned elements use appendOwned, elements that are merely linked use
    // appendRefs.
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
                        // References to stereotypes carry the qualified name as an extra
                        // attribute, which the other references here do not get.
                        return setXmlAttributeString(ref, "stereotype_name",
                                                     &stereotype->getQualifiedRhapsodyName());
                    }) &&
         appendRefs(node, "VNPRhapModelElement_itsDependentElement_back",
                    ordered(itsDependentElement_back, sortChildren, byName)) &&
         appendRefs(node, "VNPRhapModelElement_itsVNPTag", ordered(itsVNPTag, sortChildren, VNPTag::lessForSort));
    // One exit for each failure above: freeing the node also frees the children already attached
    // to it.
    if (!ok) {
        reportXmlLibraryError(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// The namespace must be written out. Inside the class the plain name finds this member, which
// takes no argument, and hides the free function.
const char* VNPRhapModelElement::getXmlId() { return VNPADT::getXmlId(this); }

std::int32_t VNPRhapModelElement::getKind() const { return VNPKind::RhapModelElement; }

bool VNPRhapModelElement::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapModelElement; }

// Compares names exactly, including case, over the six owned lists. Properties and elements that
// are only linked, such as applied stereotypes and itsVNPTag, do not count. makeUniqueName relies
// on this to find a free name.
bool VNPRhapModelElement::containsElementNamed(const std::string& elementName) {
    auto named = [&elementName](const auto& owned) {
        return std::any_of(owned.begin(), owned.end(),
                           [&elementName](const VNPRhapModelElement* e) { return e->getName() == elementName; });
    };
    return named(itsVNPRhapComment) || named(itsOwnedVNPTag) || named(itsVNPRhapRequirement) ||
           named(itsVNPRhapControlledFile) || named(itsVNPRhapDependency) || named(itsVNPUnsupportedModelElement);
}

// The base version ignores the template usage and qualifies nothing: the result is the plain name.
std::string VNPRhapModelElement::getQualifiedName(VNPTemplateUsage*) { return name; }

// Must run before the element is deleted, as deleteItsVNPVoid does for its object. The project
// holds the addresses of the two flags, which would dangle once the element is gone.
void VNPRhapModelElement::releaseOwnedElements() {
    if (VNPRhapProject* project = getOwningVNPRhapProject()) {
        project->getModifiedLocallyFlags().remove(&isModifiedLocally);
        project->getModifiedContainerFlags().remove(&isModifiedContainer);
    }
    // An element without a GUID is not looked up in the index. The entry is removed by element and
    // text together, so one that belongs to another element with the same GUID stays.
    if (!guid.empty())
        if (VNPTestModel* model = getOwningVNPTestModel())
            model->getVNPRhapModelElement_map().removeEntryOf(this, guid);
    releaseAll(itsVNPRhapComment);
    releaseAll(itsOwnedVNPTag);
    releaseAll(itsVNPRhapRequirement);
    releaseAll(itsVNPRhapControlledFile);
    releaseAll(itsVNPRhapDependency);
    releaseAll(itsVNPUnsupportedModelElement);
    // The map holds plain pointers, so each property is released by hand and the map is then
    // cleared to leave no stale pointers behind.
    for (auto& entry : properties)
        entry.second->release();
    properties.clear();
}

// ---- Accessors ----

void VNPRhapModelElement::setIsModifiedLocally() {
    // An element outside a project may change freely. Inside one, the change is refused with an
    // exception only if the project forbids modification and the element is not modifiable itself.
    VNPRhapProject* project = getOwningVNPRhapProject();
    bool allowed = project == nullptr || project->getModificationAllowed();
    if (!allowed && !isModifiable)
        throwVNPADTNonModifiableMEIsModifiedException(this, kVNPRhapModelElementFile, __LINE__,
                                                      "VNPADT::VNPRhapModelElement::setIsModifiedLocally", false);
    // Marks are recorded only while the project forbids modification in general. Past this test
    // the project cannot be null, because a missing project counts as allowed; the uses below
    // depend on that.
    if (suppressModificationTracking || allowed || isModifiedLocally)
        return;
    VNPRhapModelElement* owner = getOwner();
    isModifiedLocally = true;
    // The project keeps the address of the flag, not a copy, so the element must stay in place
    // until releaseOwnedElements has taken the address out again.
    project->getModifiedLocallyFlags().push_back(&isModifiedLocally);
    // An owner already marked as a container was reached by an earlier walk that continued upwards
    // from there, so there is nothing left to mark.
    if (owner == nullptr || owner->isModifiedContainer)
        return;
    // Marks the owners upwards until the top, an element with tracking suppressed, or an owner
    // whose own owner is already marked. Example: for a tag in a class in a package that is
    // already marked, the class gets the mark and the walk ends there. This also keeps each flag
    // from being registered twice.
    for (VNPRhapModelElement* e = owner; !e->suppressModificationTracking;) {
        VNPRhapModelElement* next = e->getOwner();
        e->isModifiedContainer = true;
        project->getModifiedContainerFlags().push_back(&e->isModifiedContainer);
        if (next == nullptr || next->isModifiedContainer)
            break;
        e = next;
    }
}

// The same condition under which setIsModifiedLocally does not throw, for callers that want to ask
// before they change something.
bool VNPRhapModelElement::isModifiableInProject() {
    VNPRhapProject* project = getOwningVNPRhapProject();
    return project == nullptr || project->getModificationAllowed() || isModifiable;
}

// Keeps the model's GUID index in step with the text. Marking comes first, so a refused change
// leaves both untouched; it also means that setting the same GUID again still marks the element.
bool VNPRhapModelElement::setGUID(const std::string& newGUID) {
    try {
        setIsModifiedLocally();
        if (guid == newGUID)
            return true;
        bool result = true;
        if (VNPTestModel* model = getOwningVNPTestModel()) {
            // The index is updated before the member, because removing the old entry needs the old
            // text.
            VNPGUIDIndex& index = model->getVNPRhapModelElement_map();
            // Only this element's own entry goes; another element holding the same text keeps it.
            if (!guid.empty())
                index.removeEntryOf(this, guid);
            try {
                index.assign(newGUID, this);
            } catch (const std::bad_alloc&) {
                // Running out of memory in the index does not stop the change: the new text is
                // stored below all the same, and false tells the caller that the index did not
                // take it.
                reportOutOfMemory(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::setGUID");
                result = false;
            }
        }
        guid = newGUID;
        return result;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::setGUID");
        return false;
    }
}

namespace {

// A change by the modification rule: mark, then change; the catch rule gives false.
template <class Change>
bool markAndChange(VNPRhapModelElement* element, const char* function, Change change) {
    // A refused modification reaches the caller as an exception, while other failures, such as no
    // memory for a longer text, give false. If the change itself fails, the mark set before it
    // remains.
    try {
        // Throws before the change runs when the element may not be modified, so a refused element
        // keeps its old value.
        element->setIsModifiedLocally();
        change();
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, function);
        return false;
    }
}

} // namespace

// Stores the name as given without comparing it with the siblings. A caller that needs a free name
// asks makeUniqueName on the owner first.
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

// There is no catch here, unlike in markAndChange: whatever the marking throws reaches the caller.
// The return value is therefore true whenever there is one.
bool VNPRhapModelElement::setIsComplete(bool value) {
    setIsModifiedLocally();
    isComplete = value;
    return true;
}

// Records the result of a check rather than an edit, so it neither marks the element nor throws.
// If the project forbids modification the call does nothing, even for an element that is
// modifiable itself.
void VNPRhapModelElement::setInvalidityError(InvalidityKind kind, const std::string& text) {
    VNPRhapProject* project = getOwningVNPRhapProject();
    if (project != nullptr && !project->getModificationAllowed())
        return;
    invalidityKind = kind;
    if (kind != none) {
        // The text is allocated for the first error and reused for later ones. Its presence goes
        // with a kind other than none, and getXml writes the attribute only when it exists.
        if (invalidityError == nullptr)
            invalidityError = new (std::nothrow) std::string();
        if (invalidityError == nullptr) {
            // The kind stays set here although there is no text to go with it, so readers must not
            // assume that an invalid element has one.
            reportOutOfMemory(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::setInvalidityError");
            return;
        }
        *invalidityError = text;
    } else {
        // Going back to none drops the text, and the pointer is reset so that neither the
        // destructor nor a later call touches the freed string.
        delete invalidityError;
        invalidityError = nullptr;
    }
}

namespace {

// Shared by the list deletions below. The function name is passed in so that a report names the
// public operation instead of this helper.
template <class T>
bool deleteOwnedCaught(std::vector<T*>& owned, T* element, const char* function) {
    try {
        return deleteOwned(owned, element);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, function);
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
// Acts on the dependencies that this element owns. Links held in itsDependentElement_back are a
// different list, and removeItsDependentElement_back takes them off without deleting the
// dependency.
bool VNPRhapModelElement::deleteItsOwnedVNPRhapDependency(VNPRhapDependency* dependency) {
    return deleteOwnedCaught(itsVNPRhapDependency, dependency,
                             "VNPADT::VNPRhapModelElement::deleteItsOwnedVNPRhapDependency");
}
bool VNPRhapModelElement::deleteItsVNPUnsupportedModelElement(VNPUnsupportedModelElement* element) {
    return deleteOwnedCaught(itsVNPUnsupportedModelElement, element,
                             "VNPADT::VNPRhapModelElement::deleteItsVNPUnsupportedModelElement");
}

// Gives false when there is nothing to delete. The modification rule is not applied: the element
// is not marked and the call is not refused.
bool VNPRhapModelElement::deleteItsVNPVoid() {
    if (itsVNPVoid == nullptr)
        return false;
    VNPVoid* extension = itsVNPVoid;
    // The member is cleared first, so that code running during the release cannot reach the object
    // through this element any more.
    itsVNPVoid = nullptr;
    // Must come before the delete, because releasing takes the object's flags and GUID out of the
    // project and the model.
    extension->releaseOwnedElements();
    delete extension;
    return true;
}

// Cuts the link between this element and the dependency on both sides; the dependency itself lives
// on.
bool VNPRhapModelElement::removeItsDependentElement_back(VNPRhapDependency* dependency) {
    try {
        if (dependency == nullptr)
            return false;
        // Tested before anything is marked, so a dependency that is not linked here leaves both
        // objects unmarked.
        if (!itsDependentElement_back.contains(dependency))
            return false;
        // Both objects change, so both are marked before either link is touched. If one of them
        // refuses with an exception, the link is still whole on both sides.
        setIsModifiedLocally();
        dependency->setIsModifiedLocally();
        dependency->clearItsDependentElementLink();
        itsDependentElement_back.remove(dependency);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::removeItsDependentElement_back");
        return false;
    }
}

// ---- Other operations ----

bool VNPRhapModelElement::isValid() const {
    // Members are held by value and always exist; kept because the factories call it.
    return true;
}

// Tries the base name, then adds a rising number. With "Tag" and "Tag_0" already among the owned
// elements, the result is "Tag_1". The name is not reserved, so the caller has to use it before
// asking again, or it gets the same one.
std::string VNPRhapModelElement::makeUniqueName(const std::string& base) {
    if (!containsElementNamed(base))
        return base;
    // Ends because the owned lists are finite and each candidate differs from the ones before.
    for (std::uint64_t counter = 0;; ++counter) {
        std::string candidate = base + "_" + std::to_string(counter);
        if (!containsElementNamed(candidate))
            return candidate;
    }
}

bool VNPRhapModelElement::copyPropertiesFrom(VNPRhapModelElement* source) {
    // Marked first, so that an element that may not change stays as it was.
    return markAndChange(this, "VNPADT::VNPRhapModelElement::copyPropertiesFrom", [&] {
        // Only these three values are copied. The GUID, the qualified name, the property map, the
        // children and the links stay those of this element. The source must not be null.
        name = source->name;
        description = source->description;
        isComplete = source->isComplete;
    });
}

// A null or already applied stereotype is refused before the marking, so such a call leaves the
// element unmarked. Exceptions are not caught here; setStereotype adds that.
bool VNPRhapModelElement::addItsVNPRhapStereotype(VNPRhapStereotype* stereotype) {
    if (stereotype == nullptr ||
        std::find(itsVNPRhapStereotype.begin(), itsVNPRhapStereotype.end(), stereotype) != itsVNPRhapStereotype.end())
        return false;
    setIsModifiedLocally();
    // Both lists must change together: the destructor relies on the back list to find out which
    // stereotypes still refer to this element.
    itsVNPRhapStereotype.push_back(stereotype);
    stereotype->itsVNPRhapStereotype_back.push_back(this);
    return true;
}

// The counterpart of addItsVNPRhapStereotype with the same order: test, mark, then take the link
// off both sides. The stereotype is not deleted.
bool VNPRhapModelElement::removeItsVNPRhapStereotype(VNPRhapStereotype* stereotype) {
    if (stereotype == nullptr ||
        std::find(itsVNPRhapStereotype.begin(), itsVNPRhapStereotype.end(), stereotype) == itsVNPRhapStereotype.end())
        return false;
    setIsModifiedLocally();
    itsVNPRhapStereotype.remove(stereotype);
    stereotype->itsVNPRhapStereotype_back.remove(this);
    return true;
}

bool VNPRhapModelElement::isNameLessIgnoringCase(const VNPRhapModelElement* other) const {
    return isLessIgnoringCase(name.c_str(), other->name.c_str());
}

// Modes 1 and 2 are handed on to the natural comparison, mode 3 uses it without a mode, and any
// other value falls back to the plain comparison that ignores case, as isNameLessIgnoringCase
// does.
bool VNPRhapModelElement::compareNames(const VNPRhapModelElement* other, std::int32_t mode) const {
    if (mode == 1 || mode == 2)
        return compareNaturalWithMode(name, other->name, mode);
    if (mode == 3)
        return compareNatural(name, other->name);
    return isLessIgnoringCase(name.c_str(), other->name.c_str());
}

// ---- Free functions ----

bool ConsistencyCheck(VNPRhapModelElement* element) {
    // Checks the owned children and combines their results; an element without children is
    // consistent. A null element is reported and counts as inconsistent.
    try {
        if (element == nullptr) {
            reportNullParameter(kVNPRhapModelElementFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapModelElement");
            return false;
        }
        bool result = true;
        // The check stands on the left of && so that it runs for each child even after one has
        // failed; with the operands swapped, the first failure would skip the rest. The cast to
        // const selects the overload for the child's type, since this function takes a non-const
        // pointer and cannot be chosen.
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
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

// Never returns. It reports first and then throws, handing on the file, line and function of the
// place that noticed the refused change, not those of this helper. Null texts are replaced by
// empty ones before they go into the exception.
void throwVNPADTNonModifiableMEIsModifiedException(VNPRhapModelElement* element, const char* file, std::int32_t line,
                                                   const char* function, bool raisedByFactory) {
    reportNonModifiableMEIsModified(kVNPRhapModelElementFile, __LINE__, "VNPADT::throwVNPADTNonModifiableMEIsModifiedException", file,
                                    line, function);
    throw VNPADTNonModifiableMEIsModifiedException(element, raisedByFactory, file != nullptr ? file : "", line,
                                                   function != nullptr ? function : "");
}

// Looks at this element alone and gives null for an unknown name; getInheritedPropertyValue also
// searches the packages. The property still belongs to the map, so the caller must not delete it.
VNPRhapProperty* VNPRhapModelElement::getProperty(const std::string& propertyName) {
    try {
        auto found = properties.find(propertyName);
        return found == properties.end() ? nullptr : found->second;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::getProperty");
        return nullptr;
    }
}

VNPRhapProperty* VNPRhapModelElement::setProperty(const std::string& propertyName, const std::string& value) {
    VNPRhapProperty* property = nullptr;
    try {
        auto found = properties.find(propertyName);
        if (found != properties.end())
            property = found->second;
        // Marked before the map or an existing value is touched, so a refused change leaves the
        // properties as they were.
        setIsModifiedLocally();
        if (property == nullptr) {
            auto made = std::make_unique<VNPRhapProperty>(this, propertyName, value);
            made->setIsModifiedLocally();
            property = made.get();
            properties.emplace(propertyName, property);
            // The map's entry now carries the ownership, and releaseOwnedElements releases it.
            // Giving it up any earlier would leak the property if the insertion failed.
            made.release();
        } else {
            // The existing object is kept and only its value is replaced, so pointers handed out
            // by getProperty stay usable.
            property->setValue(value);
        }
        return property;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::setProperty");
        return property;
    }
}

// Links a tag without owning it; owned tags are kept in itsOwnedVNPTag. Unlike
// addItsVNPRhapStereotype, this does not mark the element as modified. Null and an already linked
// tag give false.
bool VNPRhapModelElement::addItsVNPTag(VNPTag* tag) {
    try {
        if (tag == nullptr || std::find(itsVNPTag.begin(), itsVNPTag.end(), tag) != itsVNPTag.end())
            return false;
        itsVNPTag.push_back(tag);
        // The tag's back list lets its partners be found from the other side, and the destructor
        // uses it to take this element out.
        tag->itsVNPTag_back.push_back(this);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::addItsVNPTag");
        return false;
    }
}

// Takes the link off both sides without deleting the tag and without marking the element. Null or
// a tag that is not linked gives false.
bool VNPRhapModelElement::removeItsVNPTag(VNPTag* tag) {
    try {
        auto found = std::find(itsVNPTag.begin(), itsVNPTag.end(), tag);
        if (tag == nullptr || found == itsVNPTag.end())
            return false;
        itsVNPTag.erase(found);
        tag->itsVNPTag_back.remove(this);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::removeItsVNPTag");
        return false;
    }
}

namespace {

// The catch rule: a VNPADTException passes, anything else is reported and gives the fallback.
template <class Result, class Body>
Result caught(const char* function, Result fallback, Body body) {
    // The result type is deduced from the fallback argument, which is why callers that fall back
    // to null cast it to the pointer type they return.
    try {
        return body();
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, function);
        return fallback;
    }
}

// A missing text or element never matches, so two absent GUIDs do not count as equal. setTag with
// an index depends on this when the stereotype has no known GUID.
bool sameGUIDText(const char* guidText, const VNPRhapModelElement* element) {
    return guidText != nullptr && element != nullptr && element->getGUID() == guidText;
}

} // namespace

// The nearest definition wins: the element itself first, then its package, then that package's
// package. Owners that are not packages are passed over. When the property is found nowhere, false
// is returned and value is left as it was.
bool VNPRhapModelElement::getInheritedPropertyValue(const std::string& propertyName, std::string& value) {
    return caught("VNPADT::VNPRhapModelElement::getInheritedPropertyValue", false, [&] {
        VNPRhapModelElement* current = this;
        for (;;) {
            auto found = current->properties.find(propertyName);
            if (found != current->properties.end()) {
                // An entry without a property object ends the search with false; the packages
                // further out are not asked.
                if (found->second == nullptr)
                    return false;
                value = found->second->getValue();
                return true;
            }
            VNPRhapModelElement* next = current->getOwningVNPRhapPackage();
            // A package that names itself as its owning package ends the climb, which would
            // otherwise never stop.
            if (next == nullptr || next == current)
                return false;
            current = next;
        }
    });
}

// The caller must delete the list but not the properties in it, which still belong to the map.
// They come in the order of their names, and an element without properties gives an empty list,
// not null.
std::list<VNPRhapProperty*>* VNPRhapModelElement::getListOfVNPRhapProperties() {
    auto* result = new std::list<VNPRhapProperty*>();
    try {
        for (auto& entry : properties)
            result->push_back(entry.second);
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, "VNPADT::VNPRhapModelElement::getListOfVNPRhapProperties");
    }
    return result;
}

// Searches the owned tags and gives the first with that name. Names can repeat here, because
// setTag with an index adds a second tag when the existing one belongs to another stereotype.
VNPTag* VNPRhapModelElement::getTag(const std::string& tagName) {
    return caught("VNPADT::VNPRhapModelElement::getTag", static_cast<VNPTag*>(nullptr), [&]() -> VNPTag* {
        for (VNPTag* tag : itsOwnedVNPTag)
            if (tag->getName() == tagName)
                return tag;
        return nullptr;
    });
}

// Finds the tag of that name that belongs to the given stereotype. A null stereotype asks for a
// tag without a base tag.
VNPTag* VNPRhapModelElement::getTag(const std::string& tagName, VNPRhapStereotype* stereotype, bool fallback) {
    return caught("VNPADT::VNPRhapModelElement::getTag", static_cast<VNPTag*>(nullptr), [&]() -> VNPTag* {
        VNPRhapProject* project = getOwningVNPRhapProject();
        for (VNPTag* tag : itsOwnedVNPTag) {
            if (tag->getName() != tagName)
                continue;
            // The base tag decides when there is one: its owner has to be the stereotype asked
            // for. Only without it are the tag's predefined index and, failing that, its own owner
            // considered.
            VNPTag* base = tag->getItsBaseTag();
            bool matches;
            if (stereotype == nullptr)
                matches = base == nullptr;
            else if (base != nullptr)
                matches = base->getItsVNPRhapModelElement() == stereotype;
            else {
                // By GUID text, so that another object of the same stereotype matches too.
                const char* guid = getPredefinedStereotypeGUID(tag->getItsStereotype(), project);
                matches = guid != nullptr ? stereotype->getGUID() == guid
                                          : tag->getItsVNPRhapModelElement() == stereotype;
            }
            if (matches)
                return tag;
        }
        // The fallback looks at the name alone, so it may return a tag that belongs to a different
        // stereotype.
        return fallback ? getTag(tagName) : nullptr;
    });
}

VNPTag* VNPRhapModelElement::getTagOfPredefinedStereotype(const std::string& tagName, std::int32_t predefinedIndex,
                                                          bool fallback) {
    // An index for which the project has no stereotype yields null here, and the search then looks
    // for a tag without a base tag.
    return getTag(tagName, getPredefinedStereotype(predefinedIndex), fallback);
}

// Finds a tag by its origin in the profile package instead of by one particular stereotype.
// Without a project or such a package, only the fallback by name can give a result.
VNPTag* VNPRhapModelElement::getTagFromTestingProfile(const std::string& tagName, bool fallback) {
    return caught("VNPADT::VNPRhapModelElement::getTagFromTestingProfile", static_cast<VNPTag*>(nullptr),
                  [&]() -> VNPTag* {
                      VNPRhapProject* project = getOwningVNPRhapProject();
                      VNPRhapPackage* profile = nullptr;
                      // Only the packages listed directly in the project are compared, and the
                      // first with this name is taken.
                      if (project != nullptr)
                          for (VNPRhapPackage* package : project->getItsVNPRhapPackage())
                              if (package->getName() == "TestingProfile") {
                                  profile = package;
                                  break;
                              }
                      if (profile != nullptr)
                          for (VNPTag* tag : itsOwnedVNPTag) {
                              if (tag->getName() != tagName)
                                  continue;
                              VNPTag* base = tag->getItsBaseTag();
                              bool inProfile;
                              // A tag with a base tag is judged by where the base lives. Without
                              // one, it counts if the tag itself or its predefined stereotype lies
                              // in the profile.
                              if (base != nullptr) {
                                  inProfile = base->isInPackage(profile);
                              } else {
                                  // The project is not null here, because the profile could only
                                  // be found through it.
                                  VNPRhapStereotype* predefined =
                                      project->getPredefinedStereotype(tag->getItsStereotype());
                                  inProfile = tag->isInPackage(profile) ||
                                              (predefined != nullptr && predefined->isInPackage(profile));
                              }
                              if (inProfile)
                                  return tag;
                          }
                      return fallback ? getTag(tagName) : nullptr;
                  });
}

// The default stands in for a missing tag only. A tag that exists with an empty value gives the
// empty text.
std::string VNPRhapModelElement::getTagValue(const std::string& tagName, VNPRhapStereotype* stereotype,
                                             const std::string& defaultValue, bool fallback) {
    VNPTag* tag = getTag(tagName, stereotype, fallback);
    return tag != nullptr ? tag->getValue() : defaultValue;
}

// Takes the first owned tag with that name, whichever stereotype it belongs to.
std::string VNPRhapModelElement::getTagValue(const std::string& tagName, const std::string& defaultValue) {
    VNPTag* tag = getTag(tagName);
    return tag != nullptr ? tag->getValue() : defaultValue;
}

std::string VNPRhapModelElement::getPredefinedTagValue(const std::string& tagName, std::int32_t predefinedIndex,
                                                       const std::string& defaultValue, bool fallback) {
    VNPTag* tag = getTagOfPredefinedStereotype(tagName, predefinedIndex, fallback);
    return tag != nullptr ? tag->getValue() : defaultValue;
}

std::string VNPRhapModelElement::getTestingProfileTagValue(const std::string& tagName, const std::string& defaultValue,
                                                           bool fallback) {
    VNPTag* tag = getTagFromTestingProfile(tagName, fallback);
    return tag != nullptr ? tag->getValue() : defaultValue;
}

namespace {

// Changes the first owned tag with that name or creates one. As the lookup goes by name alone, a
// tag that belongs to a stereotype can be the one that is changed.
VNPTag* setOwnedTag(VNPRhapModelElement* element, const std::string& tagName, const std::string& value,
                    const char* function) {
    return caught(function, static_cast<VNPTag*>(nullptr), [&]() -> VNPTag* {
        VNPTag* tag = element->getTag(tagName);
        if (tag == nullptr) {
            // If no tag can be created, the result is null and no value is stored.
            tag = CreateVNPTag(element);
            if (tag == nullptr)
                return nullptr;
            tag->setName(tagName);
        }
        tag->setValue(value);
        return tag;
    });
}

} // namespace

VNPTag* VNPRhapModelElement::setTag(const std::string& tagName, const std::string& value) {
    return setOwnedTag(this, tagName, value, "VNPADT::VNPRhapModelElement::setTag");
}

// Does the same as setTag without an index; only the function name in a report differs.
VNPTag* VNPRhapModelElement::setLocalTag(const std::string& tagName, const std::string& value) {
    return setOwnedTag(this, tagName, value, "VNPADT::VNPRhapModelElement::setLocalTag");
}

// Changes the tag of this name that belongs to the predefined stereotype and leaves tags of the
// same name from other stereotypes alone.
VNPTag* VNPRhapModelElement::setTag(const std::string& tagName, const std::string& value,
                                    std::int32_t predefinedIndex) {
    return caught("VNPADT::VNPRhapModelElement::setTag", static_cast<VNPTag*>(nullptr), [&]() -> VNPTag* {
        const char* guid = getPredefinedStereotypeGUID(predefinedIndex, getOwningVNPRhapProject());
        for (VNPTag* tag : itsOwnedVNPTag) {
            if (tag->getName() != tagName)
                continue;
            VNPTag* base = tag->getItsBaseTag();
            // A tag belongs to the stereotype if it carries the index itself or if its base tag is
            // owned by an element with the stereotype's GUID. If no GUID is known, only the index
            // can match.
            if (tag->getItsStereotype() == predefinedIndex ||
                (base != nullptr && sameGUIDText(guid, base->getItsVNPRhapModelElement()))) {
                tag->setValue(value);
                return tag;
            }
        }
        VNPTag* tag = CreateVNPTag(this);
        if (tag == nullptr)
            return nullptr;
        tag->setName(tagName);
        tag->setValue(value);
        // Ties the new tag to the stereotype, so the next call with the same name and index finds
        // it by the first test above instead of creating another.
        tag->itsStereotype = predefinedIndex;
        return tag;
    });
}

VNPRhapStereotype* VNPRhapModelElement::setStereotype(VNPRhapStereotype* stereotype) {
    // A non-null result means that the stereotype was applied before the call. To learn whether
    // applying it worked, ask getStereotype afterwards.
    if (getStereotype(stereotype) != nullptr)
        return stereotype;
    caught("VNPADT::VNPRhapModelElement::setStereotype", false, [&] { return addItsVNPRhapStereotype(stereotype); });
    // Null both after applying and after a failure.
    return nullptr;
}

// Tells whether exactly this stereotype object is applied, returning it or null. Stereotypes
// derived from it do not count; hasStereotype includes them.
VNPRhapStereotype* VNPRhapModelElement::getStereotype(VNPRhapStereotype* stereotype) {
    return caught("VNPADT::VNPRhapModelElement::getStereotype", static_cast<VNPRhapStereotype*>(nullptr),
                  [&]() -> VNPRhapStereotype* {
                      if (stereotype == nullptr)
                          return nullptr;
                      auto found = std::find(itsVNPRhapStereotype.begin(), itsVNPRhapStereotype.end(), stereotype);
                      return found != itsVNPRhapStereotype.end() ? stereotype : nullptr;
                  });
}

VNPRhapStereotype* VNPRhapModelElement::getPredefinedStereotype(std::int32_t predefinedIndex) {
    VNPRhapProject* project = getOwningVNPRhapProject();
    return project != nullptr ? project->getPredefinedStereotype(predefinedIndex) : nullptr;
}

// Null has several meanings here: the project has no such stereotype, it has just been applied, or
// applying it failed.
VNPRhapStereotype* VNPRhapModelElement::setPredefinedStereotype(std::int32_t predefinedIndex) {
    VNPRhapStereotype* stereotype = getPredefinedStereotype(predefinedIndex);
    return stereotype != nullptr ? setStereotype(stereotype) : nullptr;
}

// Climbs from the owning package outwards, so nested packages count. For an element in package B
// inside package A, asking for A compares B, then A, and gives true. The element itself is not
// compared, so a package is not in itself merely by being asked.
bool VNPRhapModelElement::isInPackage(VNPRhapPackage* package) {
    return caught("VNPADT::VNPRhapModelElement::isInPackage", false, [&] {
        VNPRhapProject* project = getOwningVNPRhapProject();
        VNPRhapPackage* current = getOwningVNPRhapPackage();
        // The cast brings both pointers to the same base type for the comparison. The climb stops
        // at the project, which is left to the last line.
        while (current != nullptr && static_cast<VNPRhapModelElement*>(current) != project) {
            if (current == package)
                return true;
            VNPRhapPackage* next = current->getOwningVNPRhapPackage();
            // A package that is its own owner would keep the loop running forever.
            if (next == current)
                break;
            current = next;
        }
        // Covers the case in which the climb ended at the project and the project itself was asked
        // for. A null package gives false.
        return current != nullptr && package != nullptr && current == package;
    });
}

VNPRhapDependency* VNPRhapModelElement::createVNPRhapDependency(VNPRhapModelElement* referenced,
                                                                const std::string& dependencyName) {
    return createVNPRhapDependency(referenced, dependencyName, static_cast<VNPRhapStereotype*>(nullptr));
}

// Creates a dependency with this element as its owner, pointing at the referenced element. A null
// stereotype is allowed and means that none is applied.
VNPRhapDependency* VNPRhapModelElement::createVNPRhapDependency(VNPRhapModelElement* referenced,
                                                                const std::string& dependencyName,
                                                                VNPRhapStereotype* stereotype) {
    return caught("VNPADT::VNPRhapModelElement::createVNPRhapDependency", static_cast<VNPRhapDependency*>(nullptr),
                  [&]() -> VNPRhapDependency* {
                      VNPRhapDependency* dependency = CreateVNPRhapDependency(this);
                      if (dependency == nullptr)
                          return nullptr;
                      dependency->setItsReferencedElement(referenced);
                      dependency->setName(dependencyName);
                      if (stereotype != nullptr)
                          dependency->addItsVNPRhapStereotype(stereotype);
                      return dependency;
                  });
}

VNPRhapDependency* VNPRhapModelElement::createVNPRhapDependency(VNPRhapModelElement* referenced,
                                                                const std::string& dependencyName,
                                                                std::int32_t predefinedIndex) {
    VNPRhapStereotype* stereotype = getPredefinedStereotype(predefinedIndex);
    // An unknown index creates nothing at all, so the caller does not end up with a dependency
    // that lacks the stereotype it asked for.
    if (stereotype == nullptr)
        return nullptr;
    return createVNPRhapDependency(referenced, dependencyName, stereotype);
}

// True for a stereotype that is applied directly and for one from which an applied stereotype
// inherits. Null gives false.
bool VNPRhapModelElement::hasStereotype(VNPRhapStereotype* stereotype) {
    return caught("VNPADT::VNPRhapModelElement::hasStereotype", false, [&] {
        if (stereotype == nullptr)
            return false;
        for (VNPRhapStereotype* applied : itsVNPRhapStereotype)
            if (applied == stereotype || applied->inheritsFrom(stereotype))
                return true;
        return false;
    });
}

// Gives false when the element has no project or the project has no stereotype for the index.
bool VNPRhapModelElement::hasPredefinedStereotype(std::int32_t predefinedIndex) {
    VNPRhapStereotype* stereotype = getPredefinedStereotype(predefinedIndex);
    return stereotype != nullptr && hasStereotype(stereotype);
}

namespace {

// The instance whose owned class this element is, when the element is a test component class.
VNPInstance* owningInstanceOfTestComponentClass(VNPRhapModelElement* element) {
    // The kind is tested first because static_cast does not check the type itself.
    if (!element->isKindOf(VNPKind::TestComponentClass))
        return nullptr;
    return static_cast<VNPTestComponentClass*>(element)->getItsOwnedVNPClass_back();
}

} // namespace

// The stereotype is sought on the instance that owns this class, not on the class. An element of
// another kind, or a class without such an instance, gives false. The two queries that follow work
// the same way with other indexes.
bool VNPRhapModelElement::isTestComponentClassOwnedByTestComponentObject() {
    return caught("VNPADT::VNPRhapModelElement::isTestComponentClassOwnedByTestComponentObject", false, [&] {
        VNPInstance* instance = owningInstanceOfTestComponentClass(this);
        return instance != nullptr && instance->hasPredefinedStereotype(158);
    });
}

bool VNPRhapModelElement::isTestComponentClassOwnedByStereotypedClass() {
    return caught("VNPADT::VNPRhapModelElement::isTestComponentClassOwnedByStereotypedClass", false, [&] {
        VNPInstance* instance = owningInstanceOfTestComponentClass(this);
        // Either of the two stereotypes is enough.
        return instance != nullptr && (instance->hasPredefinedStereotype(155) || instance->hasPredefinedStereotype(74));
    });
}

bool VNPRhapModelElement::isTestComponentClassOwnedByTestSUTObject() {
    return caught("VNPADT::VNPRhapModelElement::isTestComponentClassOwnedByTestSUTObject", false, [&] {
        VNPInstance* instance = owningInstanceOfTestComponentClass(this);
        return instance != nullptr && instance->hasPredefinedStereotype(73);
    });
}

namespace {

// A new list of the dependencies of which the element is the dependent element and that satisfy
// the test, in list order; after a failure, what was collected so far.
template <class Carries>
std::list<VNPRhapDependency*>* collectDependencies(const VNPBackList<VNPRhapDependency>& dependencies,
                                                   const char* function, Carries carries) {
    auto* result = new std::list<VNPRhapDependency*>();
    try {
        for (VNPRhapDependency* dependency : dependencies)
            if (carries(dependency))
                result->push_back(dependency);
    } catch (const VNPADTException&) {
        // The caller never receives the pointer when the exception goes on, so the list has to be
        // freed here.
        delete result;
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, function);
    }
    return result;
}

} // namespace

// The caller must delete the list, but not the dependencies in it. A null stereotype matches none
// of them and gives an empty list, not null.
std::list<VNPRhapDependency*>* VNPRhapModelElement::getDependenciesWithStereotype(VNPRhapStereotype* stereotype) {
    return collectDependencies(itsDependentElement_back, "VNPADT::VNPRhapModelElement::getDependenciesWithStereotype",
                               [stereotype](VNPRhapDependency* d) { return d->hasStereotype(stereotype); });
}

std::list<VNPRhapDependency*>* VNPRhapModelElement::getDependenciesWithPredefinedStereotype(
    std::int32_t predefinedIndex) {
    // Each dependency looks the index up in its own project.
    return collectDependencies(itsDependentElement_back,
                               "VNPADT::VNPRhapModelElement::getDependenciesWithPredefinedStereotype",
                               [predefinedIndex](VNPRhapDependency* d) { return d->hasPredefinedStereotype(predefinedIndex); });
}

std::list<VNPRhapDependency*>* VNPRhapModelElement::getDependenciesWithAppliedInvariantCheck() {
    return getDependenciesWithPredefinedStereotype(5);
}

// The first matching dependency in list order decides. Its referenced element is returned as it
// is, and later matches are not looked at.
VNPRhapModelElement* VNPRhapModelElement::getVariantReferencedElement() {
    return caught("VNPADT::VNPRhapModelElement::getVariantReferencedElement", static_cast<VNPRhapModelElement*>(nullptr),
                  [&]() -> VNPRhapModelElement* {
                      for (VNPRhapDependency* dependency : itsDependentElement_back)
                          if (dependency->hasPredefinedStereotype(187))
                              return dependency->getItsReferencedElement();
                      return nullptr;
                  });
}

// ---- Property templates ----

namespace {

// The texts a caller supplies for keywords. Null means that the keyword has no value, so it stays
// in the output as written; an empty text replaces it with nothing. The pointers are only borrowed
// for the duration of one expansion.
struct KeywordTexts {
    const char* name;
    const char* target;
    const char* multiplicity;
    const char* event;
    const char* eventType;
    const char* me;
};

// Does not read past the end of a shorter text, because strncmp stops at the first difference, at
// the latest at the terminator.
bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The value of a keyword of an instance, an association end or (without element) of the given
// texts; false when the keyword has no value here.
bool instanceKeyword(VNPRhapModelElement* element, std::int32_t kind, const char* keyword, const KeywordTexts& texts,
                     std::string& value) {
    // When there is an element, its own data is used and the supplied texts are ignored. The
    // caller passes only cname, target and multiplicity, so the last of them needs no comparison
    // of its own.
    if (std::strcmp(keyword, "cname") == 0) {
        if (element != nullptr) {
            value = element->getName();
            return true;
        }
        if (texts.name == nullptr)
            return false;
        value = texts.name;
        return true;
    }
    if (std::strcmp(keyword, "target") == 0) {
        if (element == nullptr) {
            if (texts.target == nullptr)
                return false;
            value = texts.target;
            return true;
        }
        VNPClass* target = kind == VNPKind::AssociationEnd ? static_cast<VNPAssociationEnd*>(element)->getItsRelatedClass()
                                     : vnp_cast<VNPRhapInstance>(element)->getItsVNPClass();
        // An element whose class is not set has no value for this keyword, which then remains in
        // the text unexpanded.
        if (target == nullptr)
            return false;
        value = target->getName();
        return true;
    }
    // "multiplicity"
    if (element == nullptr) {
        if (texts.multiplicity == nullptr)
            return false;
        value = texts.multiplicity;
        return true;
    }
    value = kind == VNPKind::AssociationEnd ? static_cast<VNPAssociationEnd*>(element)->getMultiplicity()
                      : vnp_cast<VNPRhapInstance>(element)->getMultiplicity();
    return true;
}

// Expands the keyword at text[position] when there is one: appends its value to the result,
// moves the position behind it and gives true. Otherwise leaves both and gives false.
bool expandPropertyKeyword(std::string& result, const char* text, std::size_t& position,
                           VNPRhapModelElement* element, std::int32_t kind, const KeywordTexts& texts) {
    // Which keywords are known depends on the element: cname, target and multiplicity for
    // instances and association ends, attribute for attributes, and me, Event and eventType
    // otherwise.
    if (text[position] != '$')
        return false;
    bool instanceLike = kind == VNPKind::Instance || kind == VNPKind::AssociationEnd;
    bool attribute = element != nullptr && element->isKindOf(VNPKind::RhapAttribute);
    // Works on a copy of the position, so each early false leaves the caller's position at the
    // dollar sign, which is then copied as ordinary text.
    std::size_t at = position + 1;
    // Attributes have no parenthesised form.
    bool parenthesised = !attribute && text[at] == '(';
    if (parenthesised)
        ++at;

    // The candidates in the order they are tried, each with its value when it has one here.
    std::string value;
    // Zero means that no keyword was recognised; a recognised one has a length above zero even if
    // its value is empty.
    std::size_t length = 0;
    if (instanceLike) {
        // A keyword is matched as a prefix, without a look at what follows. For an instance named
        // door, "$cnames" becomes "doors".
        for (const char* keyword : {"cname", "target", "multiplicity"})
            if (startsWith(text + at, keyword)) {
                // A keyword that is recognised but has no value ends the attempt; the other
                // candidates are not tried.
                if (!instanceKeyword(element, kind, keyword, texts, value))
                    return false;
                length = std::strlen(keyword);
                break;
            }
    } else if (attribute) {
        if (startsWith(text + at, "attribute")) {
            value = element->getName();
            length = std::strlen("attribute");
        }
    } else {
        const std::pair<const char*, const char*> keywords[] = {
            {"me", texts.me}, {"Event", texts.event}, {"eventType", texts.eventType}};
        // Here a keyword without a text is passed over and the next one is tried. Case matters, so
        // "Event" does not catch "$eventType".
        for (const auto& [keyword, keywordValue] : keywords)
            if (keywordValue != nullptr && startsWith(text + at, keyword)) {
                value = keywordValue;
                length = std::strlen(keyword);
                break;
            }
    }
    if (length == 0)
        return false;
    at += length;

    // The suffix ":c" asks for a capital first letter. For "$(cname:c)" at position 0 and the name
    // door, at is 7 behind the keyword, 9 behind the suffix and 10 behind the parenthesis, and the
    // result is "Door".
    bool capitalise = startsWith(text + at, ":c");
    if (capitalise)
        at += 2;
    if (parenthesised) {
        // Without the closing parenthesis nothing is expanded, and the text stays as written.
        if (text[at] != ')')
            return false;
        ++at;
        // A ":c" behind the parenthesis counts only when none stood inside it.
        if (!capitalise && startsWith(text + at, ":c")) {
            capitalise = true;
            at += 2;
        }
    }
    // An empty value has no first letter to change. The cast to unsigned char is needed because
    // toupper is undefined for the negative values a plain char can hold.
    if (capitalise && !value.empty())
        value[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    // The value is appended as it is and not scanned again, so a dollar sign inside it is not
    // taken for another keyword.
    result += value;
    position = at;
    return true;
}

} // namespace

// Replaces the keywords of a template and writes the text to result. The template must not point
// into result, which is emptied before the template is read. A null template gives an empty text,
// and after a reported failure result holds what was expanded so far.
void expandPropertyKeywords(std::string& result, VNPRhapModelElement* element, const char* templateText,
                            const char* nameText, const char* targetText, const char* multiplicityText,
                            const char* eventText, const char* eventTypeText, const char* meText) {
    try {
        result.clear();
        if (templateText == nullptr)
            return;
        std::int32_t kind = element != nullptr ? element->getKind() : 20;
        // The values must follow the order of the members in KeywordTexts. All of them have the
        // same type, so the compiler would not notice two that were swapped.
        KeywordTexts texts{nameText, targetText, multiplicityText, eventText, eventTypeText, meText};
        // Each turn consumes either a whole keyword or one character, so the loop reaches the
        // terminator. In "a$$cname" the first dollar sign starts no keyword and is copied, the
        // second one does, and an instance named door gives "a$door".
        for (std::size_t position = 0; templateText[position] != '\0';)
            if (!expandPropertyKeyword(result, templateText, position, element, kind, texts))
                result += templateText[position++];
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapModelElementFile, __LINE__, "VNPADT::expandPropertyKeywords");
    }
}

} // namespace VNPADT
