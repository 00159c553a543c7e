/*
 * Places a use case in the model tree between the package that owns it and the sequence diagrams
 * it holds. Lookups of the surroundings (test model, project, package, unit) go up through
 * itsVNPRhapPackage, while XML output, name search, release and the consistency check handle the
 * diagrams here and leave the rest to VNPRhapClassifier. CreateVNPRhapUseCase makes the object and
 * enters it in the package's list, which the constructor alone does not do.
 */
#include "VNPRhapUseCase.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPRhapPackage.h"
#include "VNPReports.h"
#include "VNPSD.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPRhapUseCaseFile[] = "VNPRhapUseCase.cpp";

} // namespace

// The modifiable state is read from the parameter because the base class is initialized before
// itsVNPRhapPackage. A null owner gives an unmodifiable use case.
VNPRhapUseCase::VNPRhapUseCase(VNPRhapPackage* owner)
    : VNPRhapClassifier(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapPackage(owner) {}

// itsVNPSD holds plain pointers, so destruction does not delete the diagrams; releaseOwnedElements
// has to run first to hand them to roles::releaseAll.
VNPRhapUseCase::~VNPRhapUseCase() = default;

bool VNPRhapUseCase::deleteFromOwner() { return itsVNPRhapPackage->deleteItsVNPRhapUseCase(this); }

xmlNodePtr VNPRhapUseCase::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPRhapUseCase");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapUseCaseFile, __LINE__, "VNPADT::VNPRhapUseCase::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The qualified call bypasses virtual dispatch; a plain getXml would enter this override again
    // without end.
    xmlNodePtr classifier = VNPRhapClassifier::getXml(sortChildren);
    bool ok = classifier != nullptr && xmlAddChild(node, classifier) != nullptr;
    // Until xmlAddChild succeeds the classifier node has no parent, so it is freed separately.
    // xmlFreeNode accepts null, which covers a failed getXml; once attached, the node is freed
    // along with its parent.
    if (!ok)
        xmlFreeNode(classifier);
    ok = ok && appendOwned(node, "VNPRhapUseCase_itsVNPSD", ordered(itsVNPSD, sortChildren, byName), sortChildren);
    if (!ok) {
        reportXmlLibraryError(kVNPRhapUseCaseFile, __LINE__, "VNPADT::VNPRhapUseCase::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPRhapUseCase::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapUseCase::getOwningVNPTestModel() { return itsVNPRhapPackage->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapUseCase::getOwningVNPRhapProject() { return itsVNPRhapPackage->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapUseCase::getOwningVNPRhapPackage() { return itsVNPRhapPackage; }
std::int32_t VNPRhapUseCase::getKind() const { return VNPKind::RhapUseCase; }
bool VNPRhapUseCase::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapUseCase || VNPRhapClassifier::isKindOf(kind); }

bool VNPRhapUseCase::containsElementNamed(const std::string& name) {
    return std::any_of(itsVNPSD.begin(), itsVNPSD.end(),
                       [&name](const VNPSD* sd) { return sd->getName() == name; }) ||
           VNPRhapClassifier::containsElementNamed(name);
}

VNPRhapUnit* VNPRhapUseCase::getOwningVNPRhapUnit() { return itsVNPRhapPackage; }
VNPRhapModelElement* VNPRhapUseCase::getOwner() { return itsVNPRhapPackage; }

void VNPRhapUseCase::releaseOwnedElements() {
    roles::releaseAll(itsVNPSD);
    VNPRhapClassifier::releaseOwnedElements();
}

bool VNPRhapUseCase::deleteItsVNPSD(VNPSD* sd) {
    try {
        return roles::deleteOwned(itsVNPSD, sd);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapUseCaseFile, __LINE__, "VNPADT::VNPRhapUseCase::deleteItsVNPSD");
        return false;
    }
}

VNPRhapUseCase* CreateVNPRhapUseCase(VNPRhapPackage* package) {
    if (package == nullptr)
        return nullptr;
    return runFactory<VNPRhapUseCase>(
        kVNPRhapUseCaseFile, __LINE__, "VNPADT::CreateVNPRhapUseCase",
        [package] { requireModifiableOwner(package, kVNPRhapUseCaseFile, __LINE__, "VNPADT::CreateVNPRhapUseCase"); },
        [package] { return new VNPRhapUseCase(package); },
        [package](VNPRhapUseCase* useCase) { package->getItsVNPRhapUseCase().push_back(useCase); });
}

bool ConsistencyCheck(const VNPRhapUseCase* useCase) {
    try {
        if (useCase == nullptr) {
            reportNullParameter(kVNPRhapUseCaseFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapUseCase");
            return false;
        }
        auto* self = const_cast<VNPRhapUseCase*>(useCase);
        bool result = true;
        // The call stands left of && so that each diagram is checked even after an earlier one has
        // failed.
        for (VNPSD* sd : self->getItsVNPSD())
            result = ConsistencyCheck(static_cast<const VNPSD*>(sd)) && result;
        // The cast selects the classifier overload; passing self unchanged would call this
        // function again.
        return ConsistencyCheck(vnp_cast<VNPRhapClassifier>(static_cast<VNPRhapModelElement*>(self))) && result;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapUseCaseFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
