/*
 * Implements a named value that belongs to one of three kinds of owner: an enum type, a constant
 * argument value or an argument range, where it is one of the two bounds. Each constructor sets
 * the link to one owner, and deletion and the lookups of model, project and package follow
 * whichever link is set. The factories are what enters a constant in its owner: an enum type takes
 * a list of them, the other owners have single places that must be empty.
 */
#include "VNPConstant.h"

#include "VNPArgValueSpecAsConstant.h"
#include "VNPArgValueSpecAsRange.h"
#include "VNPElementRoles.h"
#include "VNPEnumType.h"
#include "VNPGuarded.h"
#include "VNPReports.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPConstantFile[] = "VNPConstant.cpp";

} // namespace

VNPConstant::VNPConstant(VNPArgValueSpecAsConstant* owner) : itsVNPArgValueSpecAsConstant(owner) {}
// Serves both bounds of a range. The constant does not record which one it is; that shows only by
// comparing it with the range's own pointers, as deleteFromOwner does.
VNPConstant::VNPConstant(VNPArgValueSpecAsRange* owner) : itsVNPArgValueSpecAsRange(owner) {}
VNPConstant::VNPConstant(VNPEnumType* owner) : itsVNPEnumType(owner) {}

VNPConstant::~VNPConstant() {}

const char* VNPConstant::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPConstant::getKind() const { return VNPKind::Constant; }
bool VNPConstant::isKindOf(std::int32_t kind) const { return kind == VNPKind::Constant; }
// A constant owns no other elements, so there is nothing to release before it is deleted.
void VNPConstant::releaseOwnedElements() {}
bool VNPConstant::isValid() const { return true; }

// A range bound is deleted as the bound it is: the upper bound only when it is not the lower one.
bool VNPConstant::deleteFromOwner() {
    // Each branch returns the owner's answer at once, because the owner may have deleted this
    // object by then and no member may be read after the call.
    if (itsVNPEnumType != nullptr)
        return itsVNPEnumType->deleteItsVNPConstant(this);
    if (itsVNPArgValueSpecAsConstant != nullptr)
        return itsVNPArgValueSpecAsConstant->deleteItsVNPConstant();
    if (itsVNPArgValueSpecAsRange != nullptr) {
        if (itsVNPArgValueSpecAsRange->getItsLowerBound() == this)
            return itsVNPArgValueSpecAsRange->deleteItsLowerBound();
        return itsVNPArgValueSpecAsRange->deleteItsUpperBound();
    }
    return false;
}

// Passes the question to the first owner link that is set, in the same order as deleteFromOwner,
// and gives null when there is none. The two lookups below follow the same pattern, so a new kind
// of owner has to be added to all of them.
VNPTestModel* VNPConstant::getOwningVNPTestModel() {
    if (itsVNPEnumType != nullptr)
        return itsVNPEnumType->getOwningVNPTestModel();
    if (itsVNPArgValueSpecAsConstant != nullptr)
        return itsVNPArgValueSpecAsConstant->getOwningVNPTestModel();
    return itsVNPArgValueSpecAsRange != nullptr ? itsVNPArgValueSpecAsRange->getOwningVNPTestModel() : nullptr;
}

VNPRhapProject* VNPConstant::getOwningVNPRhapProject() {
    if (itsVNPEnumType != nullptr)
        return itsVNPEnumType->getOwningVNPRhapProject();
    if (itsVNPArgValueSpecAsConstant != nullptr)
        return itsVNPArgValueSpecAsConstant->getOwningVNPRhapProject();
    return itsVNPArgValueSpecAsRange != nullptr ? itsVNPArgValueSpecAsRange->getOwningVNPRhapProject() : nullptr;
}

VNPRhapPackage* VNPConstant::getOwningVNPRhapPackage() {
    if (itsVNPEnumType != nullptr)
        return itsVNPEnumType->getOwningVNPRhapPackage();
    if (itsVNPArgValueSpecAsConstant != nullptr)
        return itsVNPArgValueSpecAsConstant->getOwningVNPRhapPackage();
    return itsVNPArgValueSpecAsRange != nullptr ? itsVNPArgValueSpecAsRange->getOwningVNPRhapPackage() : nullptr;
}

// Stores the text as it is, without checking it against the owner's type; an empty text is
// accepted. False comes only from an exception during the copy, such as running out of memory,
// which runGuarded reports.
bool VNPConstant::setValue(const std::string& text) {
    return runGuarded(kVNPConstantFile, __LINE__, "VNPADT::VNPConstant::setValue", false, [&] {
        // Handing the constant its own value is allowed: nothing is copied and the result is still
        // true.
        if (&text != &value)
            value = text;
        return true;
    });
}

// The name is not compared with those of the other constants of an enum type, so duplicates and
// empty names are accepted.
bool VNPConstant::setName(const std::string& text) {
    return runGuarded(kVNPConstantFile, __LINE__, "VNPADT::VNPConstant::setName", false, [&] {
        if (&text != &name)
            name = text;
        return true;
    });
}

// The sort flag has no name because a constant has no owned children to put in order.
xmlNodePtr VNPConstant::getXml(bool) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPConstant");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPConstantFile, __LINE__, "VNPADT::VNPConstant::getXml");
        return nullptr;
    }
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) && setXmlAttributeString(node, "value", &value) &&
              setXmlAttributeString(node, "name", &name);
    // A constant made by one of the constructors has one owner link set and the other two null, so
    // this chain relies on appendRef returning true for a null target.
    ok = ok && roles::appendRef(node, "VNPConstant_itsVNPArgValueSpecAsConstant", itsVNPArgValueSpecAsConstant) &&
         roles::appendRef(node, "VNPConstant_itsVNPEnumType", itsVNPEnumType) &&
         roles::appendRef(node, "VNPConstant_itsVNPArgValueSpecAsRange", itsVNPArgValueSpecAsRange);
    if (!ok) {
        reportXmlLibraryError(kVNPConstantFile, __LINE__, "VNPADT::VNPConstant::getXml");
        // Frees the attributes and references added so far along with the node.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// Null is the one thing refused: a constant with an empty name or value passes.
bool ConsistencyCheck(const VNPConstant* constant) {
    if (constant == nullptr) {
        reportNullParameter(kVNPConstantFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPConstant");
        return false;
    }
    return true;
}

// The owner has room for a single constant. A second request is reported and gives null, and the
// existing constant stays; it has to be deleted before another can be created.
VNPConstant* CreateVNPConstant(VNPArgValueSpecAsConstant* owner) {
    if (owner == nullptr)
        return nullptr;
    if (owner->itsVNPConstant != nullptr) {
        reportMaximumPartsReached(kVNPConstantFile, __LINE__, "VNPADT::CreateVNPConstant");
        return nullptr;
    }
    return runRecordFactory<VNPConstant>(
        kVNPConstantFile, __LINE__, "VNPADT::CreateVNPConstant", [owner] { return new VNPConstant(owner); },
        [owner](VNPConstant* constant) { owner->itsVNPConstant = constant; });
}

// An enum type has no upper limit, so there is no test for a free place, and the list keeps the
// constants in the order of their creation.
VNPConstant* CreateVNPConstant(VNPEnumType* owner) {
    if (owner == nullptr)
        return nullptr;
    return runRecordFactory<VNPConstant>(
        kVNPConstantFile, __LINE__, "VNPADT::CreateVNPConstant", [owner] { return new VNPConstant(owner); },
        [owner](VNPConstant* constant) { owner->getItsVNPConstant().push_back(constant); });
}

// Each bound has its own place and its own test. With a lower bound present and no upper one,
// another call here gives null, while CreateVNPConstant_upper still finds its place free.
VNPConstant* CreateVNPConstant_lower(VNPArgValueSpecAsRange* owner) {
    if (owner == nullptr)
        return nullptr;
    if (owner->itsLowerBound != nullptr) {
        reportMaximumPartsReached(kVNPConstantFile, __LINE__, "VNPADT::CreateVNPConstant_lower");
        return nullptr;
    }
    return runRecordFactory<VNPConstant>(
        kVNPConstantFile, __LINE__, "VNPADT::CreateVNPConstant_lower", [owner] { return new VNPConstant(owner); },
        [owner](VNPConstant* constant) { owner->itsLowerBound = constant; });
}

// Does not require a lower bound to exist and does not compare the two, so the bounds can be
// created in either order.
VNPConstant* CreateVNPConstant_upper(VNPArgValueSpecAsRange* owner) {
    if (owner == nullptr)
        return nullptr;
    if (owner->itsUpperBound != nullptr) {
        reportMaximumPartsReached(kVNPConstantFile, __LINE__, "VNPADT::CreateVNPConstant_upper");
        return nullptr;
    }
    // The constructor call is the same as for the lower bound; only the member filled in the last
    // step makes this constant the upper one.
    return runRecordFactory<VNPConstant>(
        kVNPConstantFile, __LINE__, "VNPADT::CreateVNPConstant_upper", [owner] { return new VNPConstant(owner); },
        [owner](VNPConstant* constant) { owner->itsUpperBound = constant; });
}

} // namespace VNPADT
