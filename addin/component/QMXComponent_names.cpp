// The testing component: the names and properties of the test model's elements that the
// component needs (animation names, the class of a part and its embeddability).
#include "QMXComponent.h"

#include "CVNPRhapConverter.h"
#include "QMX2RhapsodyInterface.h"
#include "VNPAssociationEnd.h"
#include "VNPClass.h"
#include "VNPRhapInstance.h"

std::string QMXComponent::GetElementAnimationName(VNPADT::VNPClass* cls) {
    return CVNPRhapConverter::getAnimationName(cls);
}

// Returns null for a null element, for kinds other than association ends and instances (ports
// included), and when the cast does not fit the kind.
VNPADT::VNPClass* QMXComponent::GetPartClass(VNPADT::VNPRhapModelElement* element) {
    if (element == nullptr)
        return nullptr;
    switch (element->getKind()) {
    case VNPADT::VNPKind::AssociationEnd:
        if (auto* end = dynamic_cast<VNPADT::VNPAssociationEnd*>(element))
            return end->getItsRelatedClass();
        return nullptr;
    case VNPADT::VNPKind::Instance:
        if (auto* part = dynamic_cast<VNPADT::VNPRhapInstance*>(element))
            return part->getItsVNPClass();
        return nullptr;
    default:
        return nullptr;
    }
}

// Three results: -1 for a null element, 1 for an embeddable class, and 0 for the rest, including
// an element for which GetPartClass finds no class.
int QMXComponent::IsPartClassEmbeddable(VNPADT::VNPRhapModelElement* element) {
    if (element == nullptr)
        return -1;
    VNPADT::VNPClass* cls = GetPartClass(element);
    return cls != nullptr && IsClassEmbeddable(cls) ? 1 : 0;
}

bool QMXComponent::IsClassEmbeddable(VNPADT::VNPClass* cls) {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (cls == nullptr || facade == nullptr)
        return false;
    // The property is read from the project's own element, not from the VNPClass, so the GUID
    // links the two.
    const RPModelElementPtr element = facade->FindElementByGUID(cls->getGUID());
    const std::string value = element ? facade->GetPropertyValue(element, "CPP_CG.Class.Embeddable") : std::string();
    // The comparison is exact and case-sensitive; a class not found in the project has an empty
    // value and counts as not embeddable.
    return value == "True";
}
