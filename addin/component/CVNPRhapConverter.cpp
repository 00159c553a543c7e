#include "CVNPRhapConverter.h"

#include "VNPRhapModelElement.h"
#include "VNPRhapPackage.h"
#include "VNPRhapUnit.h"

namespace {

// Kinds of the test model (isKindOf).
constexpr std::int32_t kClass = 7;
constexpr std::int32_t kPart = 20;
constexpr std::int32_t kFlowPort = 41;
constexpr std::int32_t kPackage = 48;
constexpr std::int32_t kUnit = 54;

bool IsKind(VNPADT::VNPRhapModelElement* element, std::int32_t kind) {
    return element != nullptr && element->isKindOf(kind);
}

}  // namespace

std::string CVNPRhapConverter::getAnimationName(VNPADT::VNPRhapModelElement* element) {
    using VNPADT::VNPRhapModelElement;
    if (element == nullptr)
        return {};
    const std::string& name = element->getName();
    if (IsKind(element, kUnit)) {
        const auto* unit = dynamic_cast<const VNPADT::VNPRhapUnit*>(element);
        if (unit != nullptr && unit->getLanguageKind() == VNPADT::lk_c)
            return name;
    }
    VNPRhapModelElement* owner = element->getOwner();
    if (IsKind(owner, kClass))
        return getAnimationName(owner) + "::" + name;
    if (IsKind(owner, kPackage)) {
        const auto* package = dynamic_cast<const VNPADT::VNPRhapPackage*>(owner);
        const std::string space = package != nullptr ? package->getNamespaceName() : std::string();
        return space.empty() ? name : "::" + space + "::" + name;
    }
    if (IsKind(owner, kPart)) {
        VNPRhapModelElement* holder = owner->getOwner();
        if (IsKind(holder, kClass)) {
            VNPRhapModelElement* place = holder->getOwner();
            // A class that stands for its package carries the package's qualified name.
            if (IsKind(place, kPackage) &&
                holder->getQualifiedRhapsodyName() == place->getQualifiedRhapsodyName())
                return name + "_C";
            return getAnimationName(holder) + "::" + name + "_C";
        }
        if (IsKind(holder, kPackage))
            return name + "_C";
        return {};
    }
    if (IsKind(owner, kFlowPort))
        return name;
    return {};
}
