/*
 * Builds an animation name from the element's own name and the kind of its owner, recursing
 * outward through enclosing classes. The C language check comes before any look at the owner, so
 * such units are never qualified.
 */
#include "CVNPRhapConverter.h"

#include "VNPKind.h"
#include "VNPRhapModelElement.h"
#include "VNPRhapPackage.h"
#include "VNPRhapUnit.h"

namespace {

bool IsKind(VNPADT::VNPRhapModelElement* element, std::int32_t kind) {
    // Null gives false, so a missing owner falls through all the checks to the empty name.
    return element != nullptr && element->isKindOf(kind);
}

}  // namespace

std::string CVNPRhapConverter::getAnimationName(VNPADT::VNPRhapModelElement* element) {
    using VNPADT::VNPRhapModelElement;
    if (element == nullptr)
        return {};
    const std::string& name = element->getName();
    if (IsKind(element, VNPADT::VNPKind::RhapUnit)) {
        const auto* unit = dynamic_cast<const VNPADT::VNPRhapUnit*>(element);
        if (unit != nullptr && unit->getLanguageKind() == VNPADT::lk_c)
            return name;
    }
    VNPRhapModelElement* owner = element->getOwner();
    // Class B in class A, in a package with namespace "ns", becomes "::ns::A::B": the recursion
    // supplies "::ns::A".
    if (IsKind(owner, VNPADT::VNPKind::Class))
        return getAnimationName(owner) + "::" + name;
    if (IsKind(owner, VNPADT::VNPKind::RhapPackage)) {
        const auto* package = dynamic_cast<const VNPADT::VNPRhapPackage*>(owner);
        const std::string space = package != nullptr ? package->getNamespaceName() : std::string();
        return space.empty() ? name : "::" + space + "::" + name;
    }
    if (IsKind(owner, VNPADT::VNPKind::Instance)) {
        VNPRhapModelElement* holder = owner->getOwner();
        if (IsKind(holder, VNPADT::VNPKind::Class)) {
            VNPRhapModelElement* place = holder->getOwner();
            // A class that stands for its package carries the package's qualified name.
            if (IsKind(place, VNPADT::VNPKind::RhapPackage) &&
                holder->getQualifiedRhapsodyName() == place->getQualifiedRhapsodyName())
                return name + "_C";
            // For an element E whose owning part lies in class A, with A in a package without a
            // namespace, this gives "A::E_C".
            return getAnimationName(holder) + "::" + name + "_C";
        }
        if (IsKind(holder, VNPADT::VNPKind::RhapPackage))
            return name + "_C";
        return {};
    }
    if (IsKind(owner, VNPADT::VNPKind::RhapFlowPort))
        return name;
    return {};
}
