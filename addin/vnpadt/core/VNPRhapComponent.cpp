/*
 * Implements an element that sits either in a package or inside another component and that holds
 * nested components and configurations. Where both owners are possible, the parent component is
 * tested first. Questions about package, project and test model climb to the outermost component,
 * whose package gives the answer. Writing XML, checking and releasing go down instead, through the
 * two child lists and the VNPRhapUnit base.
 */
#include "VNPRhapComponent.h"

#include "VNPADTException.h"
#include "VNPGuarded.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPRhapConfiguration.h"
#include "VNPRhapPackage.h"
#include "VNPReports.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPRhapComponentFile[] = "VNPRhapComponent.cpp";

// Both delete methods pass through here, so __LINE__ is the same for both and the operation name
// is what tells them apart.
template <class Op>
bool componentGuarded(const char* operation, Op op) {
    return runGuarded(kVNPRhapComponentFile, __LINE__, operation, false, op);
}

} // namespace

// Sets only the parent; the package is found later by climbing from it. A null parent makes the
// component non-modifiable.
VNPRhapComponent::VNPRhapComponent(VNPRhapComponent* parent)
    : VNPRhapUnit(false, parent != nullptr && parent->getIsModifiable()), itsParentVNPRhapComponent(parent) {}

VNPRhapComponent::VNPRhapComponent(VNPRhapPackage* package)
    : VNPRhapUnit(false, package != nullptr && package->getIsModifiable()), itsVNPRhapPackage(package) {}

VNPRhapComponent::~VNPRhapComponent() = default;

// With neither owner set, the result is false and nothing is deleted.
bool VNPRhapComponent::deleteFromOwner() {
    if (itsParentVNPRhapComponent != nullptr)
        return itsParentVNPRhapComponent->deleteItsVNPRhapComponent(this);
    return itsVNPRhapPackage != nullptr && itsVNPRhapPackage->deleteItsVNPRhapComponent(this);
}

xmlNodePtr VNPRhapComponent::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapComponent");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapComponentFile, __LINE__, "VNPADT::VNPRhapComponent::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The inherited part becomes a child node of its own; without the class qualifier this
    // override would call itself.
    xmlNodePtr unit = VNPRhapUnit::getXml(sortChildren);
    bool ok = unit != nullptr && xmlAddChild(node, unit) != nullptr;
    // A unit that was not attached does not belong to node, so freeing node would miss it;
    // xmlFreeNode accepts null if the unit was never made.
    if (!ok)
        xmlFreeNode(unit);
    // Nested components and configurations keep their creation order also when sorting.
    ok = ok && appendOwned(node, "VNPRhapComponent_itsVNPRhapComponent", itsVNPRhapComponent, sortChildren) &&
         appendOwned(node, "VNPRhapComponent_itsVNPRhapConfiguration", itsVNPRhapConfiguration, sortChildren);
    // Freeing node also frees the children already attached, so a failure halfway leaves no
    // partial tree. On success the returned node has no parent, and the caller must attach or free
    // it.
    if (!ok) {
        reportXmlLibraryError(kVNPRhapComponentFile, __LINE__, "VNPADT::VNPRhapComponent::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPRhapComponent::getXmlId() { return VNPADT::getXmlId(this); }

VNPTestModel* VNPRhapComponent::getOwningVNPTestModel() {
    VNPRhapPackage* package = getOwningVNPRhapPackage();
    return package != nullptr ? package->getOwningVNPTestModel() : nullptr;
}

VNPRhapProject* VNPRhapComponent::getOwningVNPRhapProject() {
    VNPRhapPackage* package = getOwningVNPRhapPackage();
    return package != nullptr ? package->getOwningVNPRhapProject() : nullptr;
}

// The package of the outermost component.
VNPRhapPackage* VNPRhapComponent::getOwningVNPRhapPackage() {
    // For C inside B inside A inside package P, the loop goes from C to B to A and returns P.
    VNPRhapComponent* outermost = this;
    while (outermost->itsParentVNPRhapComponent != nullptr)
        outermost = outermost->itsParentVNPRhapComponent;
    return outermost->itsVNPRhapPackage;
}

std::int32_t VNPRhapComponent::getKind() const { return VNPKind::RhapComponent; }
bool VNPRhapComponent::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapComponent || VNPRhapUnit::isKindOf(kind); }

// Names match exactly, case included. The two lists are searched for direct children only, not for
// the contents of those children.
bool VNPRhapComponent::containsElementNamed(const std::string& name) {
    auto named = [&name](const VNPRhapModelElement* element) { return element->getName() == name; };
    return std::any_of(itsVNPRhapComponent.begin(), itsVNPRhapComponent.end(), named) ||
           std::any_of(itsVNPRhapConfiguration.begin(), itsVNPRhapConfiguration.end(), named) ||
           VNPRhapUnit::containsElementNamed(name);
}

VNPRhapUnit* VNPRhapComponent::getOwningVNPRhapUnit() {
    if (itsParentVNPRhapComponent != nullptr)
        return itsParentVNPRhapComponent;
    return itsVNPRhapPackage;
}

VNPRhapModelElement* VNPRhapComponent::getOwner() {
    if (itsParentVNPRhapComponent != nullptr)
        return itsParentVNPRhapComponent;
    return itsVNPRhapPackage;
}

// The base class is called last and knows nothing of these two lists, so they have to be released
// here.
void VNPRhapComponent::releaseOwnedElements() {
    roles::releaseAll(itsVNPRhapComponent);
    roles::releaseAll(itsVNPRhapConfiguration);
    VNPRhapUnit::releaseOwnedElements();
}

bool VNPRhapComponent::deleteItsVNPRhapComponent(VNPRhapComponent* component) {
    return componentGuarded("VNPADT::VNPRhapComponent::deleteItsVNPRhapComponent",
                   [&] { return roles::deleteOwned(itsVNPRhapComponent, component); });
}

bool VNPRhapComponent::deleteItsVNPRhapConfiguration(VNPRhapConfiguration* configuration) {
    return componentGuarded("VNPADT::VNPRhapComponent::deleteItsVNPRhapConfiguration",
                   [&] { return roles::deleteOwned(itsVNPRhapConfiguration, configuration); });
}

// A literal nullptr does not compile as the argument, since both overloads would match; a null
// variable of either pointer type gives null.
VNPRhapComponent* CreateVNPRhapComponent(VNPRhapComponent* parent) {
    if (parent == nullptr)
        return nullptr;
    return runFactory<VNPRhapComponent>(
        kVNPRhapComponentFile, __LINE__, "VNPADT::CreateVNPRhapComponent",
        [parent] { requireModifiableOwner(parent, kVNPRhapComponentFile, __LINE__, "VNPADT::CreateVNPRhapComponent"); },
        [parent] { return new VNPRhapComponent(parent); },
        [parent](VNPRhapComponent* component) { parent->getItsVNPRhapComponent().push_back(component); });
}

VNPRhapComponent* CreateVNPRhapComponent(VNPRhapPackage* package) {
    if (package == nullptr)
        return nullptr;
    return runFactory<VNPRhapComponent>(
        kVNPRhapComponentFile, __LINE__, "VNPADT::CreateVNPRhapComponent",
        [package] { requireModifiableOwner(package, kVNPRhapComponentFile, __LINE__, "VNPADT::CreateVNPRhapComponent"); },
        [package] { return new VNPRhapComponent(package); },
        [package](VNPRhapComponent* component) { package->getItsVNPRhapComponent().push_back(component); });
}

bool ConsistencyCheck(const VNPRhapComponent* component) {
    try {
        if (component == nullptr) {
            reportNullParameter(kVNPRhapComponentFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapComponent");
            return false;
        }
        // The cast to VNPRhapUnit below selects the base check; with the component pointer the
        // call would choose this function again and never end.
        auto* self = const_cast<VNPRhapComponent*>(component);
        // Every check runs, so that every fault is reported.
        bool result = ConsistencyCheck(vnp_cast<VNPRhapUnit>(static_cast<VNPRhapModelElement*>(self)));
        // The call stands left of && so that it runs even when result is already false; with
        // result first, one fault would hide the later ones.
        for (VNPRhapComponent* nested : self->getItsVNPRhapComponent())
            result = ConsistencyCheck(static_cast<const VNPRhapComponent*>(nested)) && result;
        for (VNPRhapConfiguration* configuration : self->getItsVNPRhapConfiguration())
            result = ConsistencyCheck(static_cast<const VNPRhapConfiguration*>(configuration)) && result;
        return result;
    } catch (const VNPADTException&) {
        // This handler must come before the catch-all, which would turn a VNPADTException into a
        // report and false instead of passing it to the caller.
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapComponentFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
