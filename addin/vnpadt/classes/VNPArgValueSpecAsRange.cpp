/*
 * Implements the value spec variant that holds a lower and an upper constant. The factories attach
 * a new spec, still without bounds, to the in or out list of a message, to its return value or to
 * a data flow. Both bounds go through the helpers deleteBound and checkBound, so they are torn
 * down and checked by the same rules while each keeps its own link. A spec passes the check only
 * when both bounds are present and consistent and the base check agrees.
 */
#include "VNPArgValueSpecAsRange.h"

#include "VNPConstant.h"
#include "VNPGuarded.h"
#include "VNPSDDataFlow.h"
#include "VNPSDMessage.h"
#include "VNPValueSpecXml.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPArgValueSpecAsRangeFile[] = "VNPArgValueSpecAsRange.cpp";

} // namespace

VNPArgValueSpecAsRange::VNPArgValueSpecAsRange(VNPSDDataFlow* owner) : VNPArgValueSpec(owner) {}
VNPArgValueSpecAsRange::VNPArgValueSpecAsRange(VNPSDMessage* owner) : VNPArgValueSpec(owner) {}

// Leaves both bounds alone; releaseOwnedElements has to run first or they stay allocated.
VNPArgValueSpecAsRange::~VNPArgValueSpecAsRange() {}

bool VNPArgValueSpecAsRange::deleteFromOwner() { return VNPArgValueSpec::deleteFromOwner(); }
VNPTestModel* VNPArgValueSpecAsRange::getOwningVNPTestModel() { return VNPArgValueSpec::getOwningVNPTestModel(); }
VNPRhapProject* VNPArgValueSpecAsRange::getOwningVNPRhapProject() {
    return VNPArgValueSpec::getOwningVNPRhapProject();
}
VNPRhapPackage* VNPArgValueSpecAsRange::getOwningVNPRhapPackage() {
    return VNPArgValueSpec::getOwningVNPRhapPackage();
}
const char* VNPArgValueSpecAsRange::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPArgValueSpecAsRange::getKind() const { return VNPKind::ArgValueSpecAsRange; }
bool VNPArgValueSpecAsRange::isKindOf(std::int32_t kind) const { return kind == VNPKind::ArgValueSpecAsRange || VNPArgValueSpec::isKindOf(kind); }

VNPSDGeneralMessage* VNPArgValueSpecAsRange::getOwner() {
    if (itsVNPSDMessage != nullptr)
        return itsVNPSDMessage;
    return itsVNPSDDataFlow;
}

// The results are ignored because a missing bound is no failure here: for a spec with just a lower
// bound, the first call frees it and the second returns false.
void VNPArgValueSpecAsRange::releaseOwnedElements() {
    deleteItsLowerBound();
    deleteItsUpperBound();
}

xmlNodePtr VNPArgValueSpecAsRange::getXml(bool sortChildren) {
    // The lower bound goes in first, each bound under its own relation name, and a null bound is
    // passed on as it is.
    return valuespecs::variantXml(this, kVNPArgValueSpecAsRangeFile, "VNPArgValueSpecAsRange", "VNPADT::VNPArgValueSpecAsRange::getXml",
                                  {{"VNPArgValueSpecAsRange_itsLowerBound", itsLowerBound}, {"VNPArgValueSpecAsRange_itsUpperBound", itsUpperBound}}, sortChildren);
}

template <>
VNPArgValueSpecAsRange* CreateVNPArgInValueSpec<VNPArgValueSpecAsRange>(VNPSDMessage* owner) {
    if (owner == nullptr)
        return nullptr;
    return runRecordFactory<VNPArgValueSpecAsRange>(
        kVNPArgValueSpecAsRangeFile, __LINE__, "VNPADT::CreateVNPArgInValueSpec", [owner] { return new VNPArgValueSpecAsRange(owner); },
        [owner](VNPArgValueSpecAsRange* spec) { owner->itsVNPArgInValueSpec.push_back(spec); });
}

template <>
VNPArgValueSpecAsRange* CreateVNPArgOutValueSpec<VNPArgValueSpecAsRange>(VNPSDMessage* owner) {
    if (owner == nullptr)
        return nullptr;
    return runRecordFactory<VNPArgValueSpecAsRange>(
        kVNPArgValueSpecAsRangeFile, __LINE__, "VNPADT::CreateVNPArgOutValueSpec", [owner] { return new VNPArgValueSpecAsRange(owner); },
        [owner](VNPArgValueSpecAsRange* spec) { owner->itsVNPArgOutValueSpec.push_back(spec); });
}

// A data flow holds one value of its own; its abstraction's value does not count.
template <>
VNPArgValueSpecAsRange* CreateVNPArgValueSpec<VNPArgValueSpecAsRange>(VNPSDDataFlow* owner) {
    // A constant in the slot blocks a range just as another range does; to change the variant, the
    // old value must be removed first.
    if (owner == nullptr || owner->itsVNPArgValueSpec != nullptr)
        return nullptr;
    return runRecordFactory<VNPArgValueSpecAsRange>(
        kVNPArgValueSpecAsRangeFile, __LINE__, "VNPADT::CreateVNPArgValueSpec", [owner] { return new VNPArgValueSpecAsRange(owner); },
        [owner](VNPArgValueSpecAsRange* spec) { owner->itsVNPArgValueSpec = spec; });
}

VNPArgValueSpecAsRange* CreateVNPReturnValueSpecAsRange(VNPSDMessage* owner) {
    if (owner == nullptr)
        return nullptr;
    // Unlike the data flow factory, this one reports a filled slot before it returns null.
    if (owner->itsVNPReturnValueSpec != nullptr) {
        reportMaximumPartsReached(kVNPArgValueSpecAsRangeFile, __LINE__, "VNPADT::CreateVNPReturnValueSpecAsRange");
        return nullptr;
    }
    return runRecordFactory<VNPArgValueSpecAsRange>(
        kVNPArgValueSpecAsRangeFile, __LINE__, "VNPADT::CreateVNPReturnValueSpecAsRange", [owner] { return new VNPArgValueSpecAsRange(owner); },
        [owner](VNPArgValueSpecAsRange* spec) { owner->itsVNPReturnValueSpec = spec; });
}

namespace {

// Takes the pointer by reference so that clearing it clears the member of the spec itself. The
// link goes to null before the constant is released, so a repeated call returns false instead of
// deleting twice.
bool deleteBound(VNPConstant*& bound) {
    if (bound == nullptr)
        return false;
    VNPConstant* doomed = bound;
    bound = nullptr;
    doomed->releaseOwnedElements();
    delete doomed;
    return true;
}

// The relation text names the bound in the report; apart from the bound itself, it is all that
// differs between the two calls.
bool checkBound(const VNPConstant* bound, const char* relation) {
    if (bound == nullptr) {
        reportInvalidMultiplicity(kVNPArgValueSpecAsRangeFile, __LINE__, "VNPADT::ConsistencyCheck", relation);
        return false;
    }
    return ConsistencyCheck(bound);
}

} // namespace

bool VNPArgValueSpecAsRange::deleteItsLowerBound() {
    return runGuarded(kVNPArgValueSpecAsRangeFile, __LINE__, "VNPADT::VNPArgValueSpecAsRange::deleteItsLowerBound", false,
                      [&] { return deleteBound(itsLowerBound); });
}

bool VNPArgValueSpecAsRange::deleteItsUpperBound() {
    return runGuarded(kVNPArgValueSpecAsRangeFile, __LINE__, "VNPADT::VNPArgValueSpecAsRange::deleteItsUpperBound", false,
                      [&] { return deleteBound(itsUpperBound); });
}

bool ConsistencyCheck(const VNPArgValueSpecAsRange* spec) {
    return runGuarded(kVNPArgValueSpecAsRangeFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (spec == nullptr) {
            reportNullParameter(kVNPArgValueSpecAsRangeFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPArgValueSpecAsRange");
            return false;
        }
        bool ok = checkBound(spec->getItsLowerBound(), "VNPADT::VNPArgValueSpecAsRange::itsLowerBound");
        // checkBound stands left of && so that the upper bound is checked even after a failed
        // lower one. With the lower bound missing and a good upper bound, ok becomes false at the
        // first call and stays false after the second.
        ok = checkBound(spec->getItsUpperBound(), "VNPADT::VNPArgValueSpecAsRange::itsUpperBound") && ok;
        // The cast selects the check for the base type; the plain pointer would match this
        // overload again and recurse.
        return ConsistencyCheck(static_cast<const VNPArgValueSpec*>(spec)) && ok;
    });
}

} // namespace VNPADT
