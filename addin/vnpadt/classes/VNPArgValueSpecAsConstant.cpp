/*
 * Implements the value spec variant that holds one constant: creation, teardown, XML output and
 * the consistency check. The factories construct a spec for a message or a data flow and hand over
 * a step that attaches it to the matching list or single slot of that owner. The constant is not
 * made here, so a new spec starts with a null link, which the check reports as an invalid
 * multiplicity. Teardown takes two steps, releaseOwnedElements and then delete, because the
 * destructor does not touch the constant.
 */
#include "VNPArgValueSpecAsConstant.h"

#include "VNPConstant.h"
#include "VNPGuarded.h"
#include "VNPSDDataFlow.h"
#include "VNPSDMessage.h"
#include "VNPValueSpecXml.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

const char kVNPArgValueSpecAsConstantFile[] = "VNPArgValueSpecAsConstant.cpp";

} // namespace

VNPArgValueSpecAsConstant::VNPArgValueSpecAsConstant(VNPSDDataFlow* owner) : VNPArgValueSpec(owner) {}
VNPArgValueSpecAsConstant::VNPArgValueSpecAsConstant(VNPSDMessage* owner) : VNPArgValueSpec(owner) {}

// Does not free the constant, so releaseOwnedElements must run before the spec is deleted.
VNPArgValueSpecAsConstant::~VNPArgValueSpecAsConstant() {}

bool VNPArgValueSpecAsConstant::deleteFromOwner() { return VNPArgValueSpec::deleteFromOwner(); }
VNPTestModel* VNPArgValueSpecAsConstant::getOwningVNPTestModel() { return VNPArgValueSpec::getOwningVNPTestModel(); }
VNPRhapProject* VNPArgValueSpecAsConstant::getOwningVNPRhapProject() {
    return VNPArgValueSpec::getOwningVNPRhapProject();
}
VNPRhapPackage* VNPArgValueSpecAsConstant::getOwningVNPRhapPackage() {
    return VNPArgValueSpec::getOwningVNPRhapPackage();
}
// The qualified name is needed: inside the class a plain getXmlId finds this member, which takes
// no argument.
const char* VNPArgValueSpecAsConstant::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPArgValueSpecAsConstant::getKind() const { return VNPKind::ArgValueSpecAsConstant; }
bool VNPArgValueSpecAsConstant::isKindOf(std::int32_t kind) const { return kind == VNPKind::ArgValueSpecAsConstant || VNPArgValueSpec::isKindOf(kind); }

VNPSDGeneralMessage* VNPArgValueSpecAsConstant::getOwner() {
    if (itsVNPSDMessage != nullptr)
        return itsVNPSDMessage;
    return itsVNPSDDataFlow;
}

// Clears the link before the constant is torn down, so a call that looks at the spec meanwhile
// sees no constant, and a second call does nothing.
void VNPArgValueSpecAsConstant::releaseOwnedElements() {
    if (itsVNPConstant != nullptr) {
        VNPConstant* doomed = itsVNPConstant;
        itsVNPConstant = nullptr;
        doomed->releaseOwnedElements();
        delete doomed;
    }
}

xmlNodePtr VNPArgValueSpecAsConstant::getXml(bool sortChildren) {
    return valuespecs::variantXml(this, kVNPArgValueSpecAsConstantFile, "VNPArgValueSpecAsConstant", "VNPADT::VNPArgValueSpecAsConstant::getXml",
                                  {{"VNPArgValueSpecAsConstant_itsVNPConstant", itsVNPConstant}}, sortChildren);
}

// A null owner gives null without a report. Nothing here limits the count, so three successful
// calls leave three entries at the end of the list, in call order.
template <>
VNPArgValueSpecAsConstant* CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>(VNPSDMessage* owner) {
    if (owner == nullptr)
        return nullptr;
    return runRecordFactory<VNPArgValueSpecAsConstant>(
        kVNPArgValueSpecAsConstantFile, __LINE__, "VNPADT::CreateVNPArgInValueSpec", [owner] { return new VNPArgValueSpecAsConstant(owner); },
        [owner](VNPArgValueSpecAsConstant* spec) { owner->itsVNPArgInValueSpec.push_back(spec); });
}

template <>
VNPArgValueSpecAsConstant* CreateVNPArgOutValueSpec<VNPArgValueSpecAsConstant>(VNPSDMessage* owner) {
    if (owner == nullptr)
        return nullptr;
    return runRecordFactory<VNPArgValueSpecAsConstant>(
        kVNPArgValueSpecAsConstantFile, __LINE__, "VNPADT::CreateVNPArgOutValueSpec", [owner] { return new VNPArgValueSpecAsConstant(owner); },
        [owner](VNPArgValueSpecAsConstant* spec) { owner->itsVNPArgOutValueSpec.push_back(spec); });
}

// A data flow holds one value of its own; its abstraction's value does not count.
template <>
VNPArgValueSpecAsConstant* CreateVNPArgValueSpec<VNPArgValueSpecAsConstant>(VNPSDDataFlow* owner) {
    // Both variants store into this one slot, so a data flow that already holds a range also
    // refuses a constant, and the refusal is silent.
    if (owner == nullptr || owner->itsVNPArgValueSpec != nullptr)
        return nullptr;
    return runRecordFactory<VNPArgValueSpecAsConstant>(
        kVNPArgValueSpecAsConstantFile, __LINE__, "VNPADT::CreateVNPArgValueSpec", [owner] { return new VNPArgValueSpecAsConstant(owner); },
        [owner](VNPArgValueSpecAsConstant* spec) { owner->itsVNPArgValueSpec = spec; });
}

VNPArgValueSpecAsConstant* CreateVNPReturnValueSpecAsConstant(VNPSDMessage* owner) {
    if (owner == nullptr)
        return nullptr;
    // The slot is tested before anything is built, so a refused call leaves the existing return
    // value in place.
    if (owner->itsVNPReturnValueSpec != nullptr) {
        reportMaximumPartsReached(kVNPArgValueSpecAsConstantFile, __LINE__, "VNPADT::CreateVNPReturnValueSpecAsConstant");
        return nullptr;
    }
    return runRecordFactory<VNPArgValueSpecAsConstant>(
        kVNPArgValueSpecAsConstantFile, __LINE__, "VNPADT::CreateVNPReturnValueSpecAsConstant", [owner] { return new VNPArgValueSpecAsConstant(owner); },
        [owner](VNPArgValueSpecAsConstant* spec) { owner->itsVNPReturnValueSpec = spec; });
}

// Takes the same steps as releaseOwnedElements, but under runGuarded and telling the caller
// whether there was a constant.
bool VNPArgValueSpecAsConstant::deleteItsVNPConstant() {
    return runGuarded(kVNPArgValueSpecAsConstantFile, __LINE__, "VNPADT::VNPArgValueSpecAsConstant::deleteItsVNPConstant", false, [&] {
        if (itsVNPConstant == nullptr)
            return false;
        VNPConstant* doomed = itsVNPConstant;
        itsVNPConstant = nullptr;
        doomed->releaseOwnedElements();
        delete doomed;
        return true;
    });
}

bool ConsistencyCheck(const VNPArgValueSpecAsConstant* spec) {
    return runGuarded(kVNPArgValueSpecAsConstantFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (spec == nullptr) {
            reportNullParameter(kVNPArgValueSpecAsConstantFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPArgValueSpecAsConstant");
            return false;
        }
        bool ok = true;
        // A missing constant does not end the check; it makes ok false, and the base rules are
        // still tested.
        if (spec->getItsVNPConstant() == nullptr) {
            reportInvalidMultiplicity(kVNPArgValueSpecAsConstantFile, __LINE__, "VNPADT::ConsistencyCheck",
                                      "VNPADT::VNPArgValueSpecAsConstant::itsVNPConstant");
            ok = false;
        } else {
            ok = ConsistencyCheck(static_cast<const VNPConstant*>(spec->getItsVNPConstant()));
        }
        // The cast picks the base overload; without it this function would call itself without
        // end. The base check stands left of && so that it runs even when ok is already false.
        return ConsistencyCheck(static_cast<const VNPArgValueSpec*>(spec)) && ok;
    });
}

} // namespace VNPADT
