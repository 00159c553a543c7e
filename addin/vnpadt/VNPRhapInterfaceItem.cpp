/*
 * Implements a classifier with a signature type, a list of owned arguments and links to the
 * messages that refer to it. The signature and the messages point back here, so setItsVNPSignature
 * and the destructor keep both ends in step. The destructor does not free the arguments;
 * releaseOwnedElements does, and has to run before deletion. Matching and sorting look at the name
 * first and then at the signature, and ConsistencyCheck descends into the arguments.
 */
#include "VNPRhapInterfaceItem.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPNames.h"
#include "VNPPlaceholder.h"
#include "VNPReports.h"
#include "VNPRhapArgument.h"
#include "VNPRhapProperty.h"
#include "VNPSDMessage.h"
#include "VNPType.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kFile[] = "VNPRhapInterfaceItem.cpp";

// Code types compare by the types' own equality; a missing code type (possible in outside data)
// equals only another missing one.
bool sameCodeType(VNPType* a, VNPType* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return *a == b;
}

// The properties that name the argument carrying the object, by language (c, ada); null otherwise.
const char* mePropertyName(VNPRhapUnit* unit) {
    if (unit == nullptr)
        return nullptr;
    // For other languages getMe returns an empty string, and setMe changes nothing but still
    // returns true.
    switch (unit->getLanguageKind()) {
    case lk_c:
        return "C_CG.Operation.Me";
    case lk_ada:
        return "Ada_CG.Operation.ThisName";
    default:
        return nullptr;
    }
}

} // namespace

VNPRhapInterfaceItem::VNPRhapInterfaceItem(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapClassifier(suppressModificationTracking, isModifiable) {}

VNPRhapInterfaceItem::~VNPRhapInterfaceItem() {
    // The messages are not owned here; resetting their pointer keeps them from reaching a
    // destroyed item.
    for (VNPSDMessage* message : itsVNPSDMessage)
        message->itsVNPRhapInterfaceItem = nullptr;
    itsVNPSDMessage.clear();
    if (itsVNPSignature != nullptr)
        itsVNPSignature->getItsSignature_back().remove(this);
}

std::int32_t VNPRhapInterfaceItem::getKind() const { return 46; }
bool VNPRhapInterfaceItem::isKindOf(std::int32_t kind) const { return kind == 46 || VNPRhapClassifier::isKindOf(kind); }
bool VNPRhapInterfaceItem::containsElementNamed(const std::string& name) { return VNPRhapClassifier::containsElementNamed(name); }
std::string VNPRhapInterfaceItem::getCodeName(VNPTemplateUsage*) { return name; }

void VNPRhapInterfaceItem::releaseOwnedElements() {
    roles::releaseAll(itsVNPRhapArgument);
    VNPRhapClassifier::releaseOwnedElements();
}

bool VNPRhapInterfaceItem::setItsVNPSignature(VNPType* signature) {
    // The old signature must drop this item before the pointer is overwritten, or its back list
    // would keep a stale entry. Setting the same signature again removes the item and adds it
    // back.
    if (itsVNPSignature != nullptr)
        itsVNPSignature->getItsSignature_back().remove(this);
    itsVNPSignature = signature;
    // Null is a way to unlink. The false result then says that no signature is set, not that the
    // call failed.
    if (signature == nullptr)
        return false;
    signature->getItsSignature_back().push_back(this);
    return true;
}

bool VNPRhapInterfaceItem::deleteItsVNPRhapArgument(VNPRhapArgument* argument) {
    try {
        // A VNPADTException goes on to the caller; other exceptions are reported and turned into
        // false. setMe and ConsistencyCheck follow the same rule.
        return roles::deleteOwned(itsVNPRhapArgument, argument);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::VNPRhapInterfaceItem::deleteItsVNPRhapArgument");
        return false;
    }
}

bool VNPRhapInterfaceItem::setHasVariableLengthArgumentList(bool value) {
    // Marking comes first because it throws for an element that may not change, which leaves the
    // flag untouched. Nothing is caught here, so the caller sees that exception.
    setIsModifiedLocally();
    hasVariableLengthArgumentList = value;
    return true;
}

std::string VNPRhapInterfaceItem::getMe(bool* found) {
    // Set up front so that every early return leaves a defined answer. An empty result with found
    // true is an empty value; with found false there was no property to read.
    if (found != nullptr)
        *found = false;
    const char* property = mePropertyName(getOwningVNPRhapUnit());
    if (property == nullptr)
        return {};
    VNPRhapProperty* value = getProperty(property);
    if (value == nullptr)
        return {};
    if (found != nullptr)
        *found = true;
    return value->getValue();
}

bool VNPRhapInterfaceItem::setMe(const std::string& text) {
    try {
        if (const char* property = mePropertyName(getOwningVNPRhapUnit()))
            setProperty(property, text);
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::VNPRhapInterfaceItem::setMe");
        return false;
    }
}

bool VNPRhapInterfaceItem::matchesInDirection(VNPRhapInterfaceItem* other, bool provided) {
    bool eligible = provided;
    if (hasPredefinedStereotype(51)) {
        // With stereotype 51 the tag replaces the default: "required" fits only when provided is
        // false, and a text other than these two fits neither direction. Without the stereotype,
        // only provided being true is eligible.
        const std::string direction = getPredefinedTagValue("direction", 51, "", false);
        eligible = (direction == "provided" && provided) || (direction == "required" && !provided);
    }
    return eligible && other != nullptr && name == other->name && itsVNPSignature != nullptr &&
           other->itsVNPSignature != nullptr && other->itsVNPSignature->isSameSignatureAs(itsVNPSignature);
}

bool VNPRhapInterfaceItem::lessForSort(const VNPRhapModelElement* other) const {
    // The kind test guards the static_cast, which checks nothing itself. An element of another
    // kind leaves b null and is ordered by name alone.
    const auto* b = other->getKind() == 46 || other->isKindOf(46) ? static_cast<const VNPRhapInterfaceItem*>(other)
                                                                  : nullptr;
    if (b != nullptr && name == b->name && itsVNPSignature != nullptr && b->itsVNPSignature != nullptr) {
        std::vector<VNPRoutineArgument*>* mine = itsVNPSignature->getRoutineArguments();
        std::vector<VNPRoutineArgument*>* theirs = b->itsVNPSignature->getRoutineArguments();
        if (mine != nullptr && theirs != nullptr) {
            // Items of the same name are ordered by argument count: one with 1 argument comes
            // before one with 2.
            if (mine->size() != theirs->size())
                return mine->size() < theirs->size();
            // The counts compared above come from the signature types, while the loop indexes the
            // items' own argument lists, whose sizes may differ; the smaller size keeps both
            // indexes in range.
            const std::size_t common = std::min(itsVNPRhapArgument.size(), b->itsVNPRhapArgument.size());
            for (std::size_t i = 0; i < common; ++i) {
                const VNPRhapArgument* x = itsVNPRhapArgument[i];
                const VNPRhapArgument* y = b->itsVNPRhapArgument[i];
                // The first pair with different types decides, and it does so by the argument
                // names. If no pair differs, the items count as equal and the result is false.
                if (!sameCodeType(x->getItsCodeType(), y->getItsCodeType()))
                    return x->getName() < y->getName();
            }
            return false;
        }
    }
    return isLessIgnoringCase(name.c_str(), other->getName().c_str());
}

xmlNodePtr VNPRhapInterfaceItem::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapInterfaceItem");
    bool ok = node != nullptr;
    if (ok) {
        xmlNodePtr classifier = VNPRhapClassifier::getXml(sortChildren);
        ok = classifier != nullptr && xmlAddChild(node, classifier) != nullptr;
        // An attached classifier node is freed together with its parent, so only a node that could
        // not be attached is freed here; xmlFreeNode accepts null.
        if (!ok)
            xmlFreeNode(classifier);
    }
    // The arguments keep their signature order even when the children are sorted.
    ok = ok && setXmlAttributeBool(node, "hasVariableLengthArgumentList", hasVariableLengthArgumentList) &&
         appendOwned(node, "VNPRhapInterfaceItem_itsVNPRhapArgument", itsVNPRhapArgument, sortChildren) &&
         appendRefs(node, "VNPRhapInterfaceItem_itsVNPSDMessage", ordered(itsVNPSDMessage, sortChildren, byName)) &&
         appendRef(node, "VNPRhapInterfaceItem_itsVNPSignature", itsVNPSignature);
    // A failed step skips the rest of the chain and ends here. Freeing the node also frees the
    // children already attached, so the caller gets a complete node or null.
    if (!ok) {
        reportXmlLibraryError(kFile, __LINE__, "VNPADT::VNPRhapInterfaceItem::getXml");
        if (node != nullptr)
            xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool VNPRhapInterfaceItem::copyRhapsodySignatureFrom(VNPRhapInterfaceItem*, bool) {
    notYetBuilt("VNPADT::VNPRhapInterfaceItem::copyRhapsodySignatureFrom");
}

bool VNPRhapInterfaceItem::omitsMeArgument() { notYetBuilt("VNPADT::VNPRhapInterfaceItem::omitsMeArgument"); }

bool ConsistencyCheck(VNPRhapInterfaceItem* item) {
    try {
        if (item == nullptr) {
            reportNullParameter(kFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapInterfaceItem");
            return false;
        }
        bool ok = true;
        // The call stands to the left of &&, so the remaining arguments are still checked after
        // one has failed.
        for (VNPRhapArgument* argument : item->getItsVNPRhapArgument())
            ok = ConsistencyCheck(argument) && ok;
        // The cast selects the classifier overload; without it this function would call itself
        // endlessly.
        return ConsistencyCheck(static_cast<VNPRhapClassifier*>(item)) && ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
