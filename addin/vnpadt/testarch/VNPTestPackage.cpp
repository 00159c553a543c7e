/*
 * Implements a package that holds test contexts and further test packages, and decides at
 * construction whether it may be changed. The factory enters a new package in two lists of its
 * owner, and the searches for contexts and test cases descend through the test-package list. The
 * XML form nests the plain package's element and adds a reference to the owner, so a package
 * without owner yields no XML. Creation of results is passed on to the unit base class.
 */
#include "VNPTestPackage.h"

#include "VNPADTException.h"
#include "VNPFactory.h"
#include "VNPReports.h"
#include "VNPTestContext.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPTestPackageFile[] = "VNPTestPackage.cpp";

// A test package is modifiable when it lies in the project through plain packages only; else it
// takes its owner's flag.
bool modifiableUnder(VNPRhapPackage* owner) {
    if (owner == nullptr)
        return false;
    if (owner->isKindOf(VNPKind::RhapProject))
        return true;
    // Climbs from the owner towards the project. With project, plain A, plain B and B as owner,
    // the walk sees B, A and the project and returns true. If A were a test package, the walk
    // would stop there and B's own flag would decide. The same happens when the chain ends without
    // a project.
    for (VNPRhapPackage* p = owner; p != nullptr; p = p->getItsVNPRhapPackage_back()) {
        if (p->getKind() == VNPKind::RhapProject)
            return true;
        if (p->getKind() != VNPKind::RhapPackage)
            break;
    }
    return owner->getIsModifiable();
}

} // namespace

VNPTestPackage::VNPTestPackage(VNPRhapPackage* owner)
    : VNPRhapPackage(owner, false, modifiableUnder(owner)) {}

VNPTestPackage::~VNPTestPackage() = default;

const char* VNPTestPackage::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPTestPackage::getKind() const { return VNPKind::TestPackage; }
// A test package is a package, but never a project.
bool VNPTestPackage::isKindOf(std::int32_t kind) const {
    return kind == VNPKind::TestPackage || kind == VNPKind::RhapPackage || kind == VNPKind::RhapUnit || kind == VNPKind::RhapModelElement;
}
bool VNPTestPackage::containsElementNamed(const std::string& name) { return VNPRhapPackage::containsElementNamed(name); }

xmlNodePtr VNPTestPackage::getXml(bool sortChildren) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPTestPackage");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPTestPackageFile, __LINE__, "VNPADT::VNPTestPackage::getXml");
        return nullptr;
    }
    if (!setXmlAttributeCString(node, "id", getXmlId())) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr package = VNPRhapPackage::getXml(sortChildren);
    // A package element that was created but not attached is still separate from node, so both are
    // freed.
    if (package == nullptr || xmlAddChild(node, package) == nullptr) {
        reportXmlLibraryError(kVNPTestPackageFile, __LINE__, "VNPADT::VNPTestPackage::getXml");
        if (package != nullptr)
            xmlFreeNode(package);
        xmlFreeNode(node);
        return nullptr;
    }
    // The role is built detached and joined to node last, so until then each failure must free the
    // two trees separately.
    xmlNodePtr role = xmlNewNode(nullptr, BAD_CAST "VNPTestPackage_itsVNPRhapPackage");
    if (role == nullptr) {
        reportXmlLibraryError(kVNPTestPackageFile, __LINE__, "VNPADT::VNPTestPackage::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr ref = xmlNewChild(role, nullptr, BAD_CAST "Ref", nullptr);
    if (ref == nullptr) {
        reportXmlLibraryError(kVNPTestPackageFile, __LINE__, "VNPADT::VNPTestPackage::getXml");
        xmlFreeNode(role);
        xmlFreeNode(node);
        return nullptr;
    }
    VNPRhapPackage* owner = getItsVNPRhapPackage_back();
    // A missing owner or a failed id gives null without a library error being reported here, since
    // no node creation failed.
    if (owner == nullptr || !setXmlAttributeCString(ref, "id", owner->getXmlId())) {
        xmlFreeNode(role);
        xmlFreeNode(node);
        return nullptr;
    }
    if (xmlAddChild(node, role) == nullptr) {
        reportXmlLibraryError(kVNPTestPackageFile, __LINE__, "VNPADT::VNPTestPackage::getXml");
        xmlFreeNode(role);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool VNPTestPackage::containsVNPTestContext() {
    if (!itsVNPTestContext.empty())
        return true;
    return std::any_of(itsVNPTestPackage.begin(), itsVNPTestPackage.end(),
                       [](VNPTestPackage* nested) { return nested->containsVNPTestContext(); });
}

bool VNPTestPackage::containsVNPTestCase() {
    // A context without test cases does not count, so a package can contain a context by the
    // search above and still contain no test case by this one.
    if (std::any_of(itsVNPTestContext.begin(), itsVNPTestContext.end(),
                    [](VNPTestContext* context) { return context->hasTestCases(); }))
        return true;
    return std::any_of(itsVNPTestPackage.begin(), itsVNPTestPackage.end(),
                       [](VNPTestPackage* nested) { return nested->containsVNPTestCase(); });
}

// The qualified name matters in these four methods: a plain call would find the method itself and
// recurse.
VNPRhapHyperlink* VNPTestPackage::createCodeCoverageResult(VNPRhapModelElement* resultOwner) {
    return VNPRhapUnit::createCodeCoverageResult(resultOwner);
}
VNPRhapControlledFile* VNPTestPackage::createModelCoverageResult(VNPRhapModelElement* resultOwner) {
    return VNPRhapUnit::createModelCoverageResult(resultOwner);
}
VNPRhapControlledFile* VNPTestPackage::createRequirementCoverageResult(VNPRhapModelElement* resultOwner) {
    return VNPRhapUnit::createRequirementCoverageResult(resultOwner);
}
VNPRhapControlledFile* VNPTestPackage::createTestResult(VNPRhapModelElement* resultOwner) {
    return VNPRhapUnit::createTestResult(resultOwner);
}

// A project owner is always accepted: the export creates its test package in a project that may be
// closed to changes.
VNPTestPackage* CreateVNPTestPackage(VNPRhapPackage* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPTestPackage>(
        kVNPTestPackageFile, __LINE__, "VNPADT::CreateVNPTestPackage",
        [owner] {
            if (!owner->isModifiableInProject() && !owner->isKindOf(VNPKind::RhapProject))
                throwVNPADTNonModifiableMEIsModifiedException(owner, kVNPTestPackageFile, __LINE__, "VNPADT::CreateVNPTestPackage",
                                                              true);
        },
        [owner] { return new VNPTestPackage(owner); },
        [owner](VNPTestPackage* package) {
            // Both lists need the entry: the first holds it as a package among others, the second
            // is the one that the nested searches for contexts and test cases walk.
            owner->getItsVNPRhapPackage().push_back(package);
            owner->getItsVNPTestPackage().push_back(package);
        });
}

bool isOnlyInPlainPackages(VNPRhapModelElement* element) {
    if (element == nullptr)
        return false;
    if (element->getKind() == VNPKind::RhapProject)
        return true;
    if (element->getKind() != VNPKind::RhapPackage)
        return false;
    // The element is known to be plain here, so the walk starts at its owner. Kinds are compared
    // exactly: a test package also answers isKindOf for a plain package, yet it ends the walk with
    // false. For project, test package T, plain P, the result for P is false.
    for (VNPRhapPackage* p = static_cast<VNPRhapPackage*>(element)->getItsVNPRhapPackage_back(); p != nullptr;
         p = p->getItsVNPRhapPackage_back()) {
        if (p->getKind() == VNPKind::RhapProject)
            return true;
        if (p->getKind() != VNPKind::RhapPackage)
            return false;
    }
    // The chain ended without reaching a project, so the element does not lie in one.
    return false;
}

bool ConsistencyCheck(VNPTestPackage* testPackage) {
    try {
        if (testPackage == nullptr) {
            reportNullParameter(kVNPTestPackageFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTestPackage");
            return false;
        }
        // The cast leads to the package overload; the same call without it would recurse.
        return ConsistencyCheck(static_cast<VNPRhapPackage*>(testPackage));
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestPackageFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
