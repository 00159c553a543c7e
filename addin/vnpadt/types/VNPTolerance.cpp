/*
 * Stores a test case's tolerance text and keeps its link to an argument consistent on both sides.
 * The test case owns the tolerance and answers the project, package and test model lookups for it.
 * The argument is only referenced, and its list of tolerances is updated by setItsVNPRhapArgument
 * and by the destructor. A tolerance starts without an argument, so after CreateVNPTolerance the
 * argument has to be set before ConsistencyCheck can succeed.
 */
#include "VNPTolerance.h"

#include "VNPElementRoles.h"
#include "VNPGuarded.h"
#include "VNPReports.h"
#include "VNPRhapArgument.h"
#include "VNPTestCase.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPToleranceFile[] = "VNPTolerance.cpp";

} // namespace

VNPTolerance::VNPTolerance(VNPTestCase* owner) : itsVNPTestCase(owner) {}

// The argument survives; it only stops listing the tolerance.
VNPTolerance::~VNPTolerance() {
    // The argument's list is edited here, so a link that is not null must name an argument that is
    // still alive.
    if (itsVNPRhapArgument != nullptr)
        std::erase(itsVNPRhapArgument->getItsVNPTolerance(), this);
}

const char* VNPTolerance::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPTolerance::getKind() const { return VNPKind::Tolerance; }
bool VNPTolerance::isKindOf(std::int32_t kind) const { return kind == VNPKind::Tolerance; }
void VNPTolerance::releaseOwnedElements() {}
bool VNPTolerance::isValid() const { return true; }

// This call and the three lookups below use the test case without testing it, so the link set by
// the constructor must stay non-null for the tolerance's whole life.
bool VNPTolerance::deleteFromOwner() { return itsVNPTestCase->deleteItsVNPTolerance(this); }
VNPTestModel* VNPTolerance::getOwningVNPTestModel() { return itsVNPTestCase->getOwningVNPTestModel(); }
VNPRhapProject* VNPTolerance::getOwningVNPRhapProject() { return itsVNPTestCase->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPTolerance::getOwningVNPRhapPackage() { return itsVNPTestCase->getOwningVNPRhapPackage(); }

bool VNPTolerance::setSpecification(const std::string& text) {
    return runGuarded(kVNPToleranceFile, __LINE__, "VNPADT::VNPTolerance::setSpecification", false, [&] {
        // Passing back the reference from getSpecification makes both names refer to the same
        // string; the copy is then skipped and the call still succeeds.
        if (&text != &toleranceText)
            toleranceText = text;
        return true;
    });
}

// Every entry leaves the old argument's list before one is appended, so the argument lists the
// tolerance exactly while the link names it.
bool VNPTolerance::setItsVNPRhapArgument(VNPRhapArgument* argument) {
    return runGuarded(kVNPToleranceFile, __LINE__, "VNPADT::VNPTolerance::setItsVNPRhapArgument", false, [&] {
        // Moving from argument A to B erases the tolerance from A's list, points the link at B and
        // appends to B's list. Setting A again moves the entry to the end of A's list, and null
        // only detaches; both return true.
        if (itsVNPRhapArgument != nullptr)
            std::erase(itsVNPRhapArgument->getItsVNPTolerance(), this);
        itsVNPRhapArgument = argument;
        if (argument != nullptr) {
            auto& listed = argument->getItsVNPTolerance();
            // The search prevents a second entry when the new argument's list already holds the
            // tolerance although the link did not name that argument.
            if (std::find(listed.begin(), listed.end(), this) == listed.end())
                listed.push_back(this);
        }
        return true;
    });
}

// The sort flag is unused because a tolerance owns no children that could be ordered.
xmlNodePtr VNPTolerance::getXml(bool) {
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPTolerance");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPToleranceFile, __LINE__, "VNPADT::VNPTolerance::getXml");
        return nullptr;
    }
    // The steps run in order and stop at the first failure. The argument and the test case are
    // written as references, not as nested content.
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) &&
              setXmlAttributeString(node, "specification", &toleranceText) &&
              roles::appendRef(node, "VNPTolerance_itsVNPRhapArgument", itsVNPRhapArgument) &&
              roles::appendRef(node, "VNPTolerance_itsVNPTestCase", itsVNPTestCase);
    if (!ok) {
        reportXmlLibraryError(kVNPToleranceFile, __LINE__, "VNPADT::VNPTolerance::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPTolerance* tolerance) {
    if (tolerance == nullptr) {
        reportNullParameter(kVNPToleranceFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTolerance");
        return false;
    }
    // A tolerance without an argument applies to nothing, so this is an error even when the text
    // is filled in.
    if (tolerance->getItsVNPRhapArgument() == nullptr) {
        reportInvalidMultiplicity(kVNPToleranceFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTolerance::itsVNPRhapArgument");
        return false;
    }
    return true;
}

// The test case is marked after the tolerance is built; when the mark throws, the tolerance is
// deleted before the exception leaves, so nothing is added and nothing leaks.
VNPTolerance* CreateVNPTolerance(VNPTestCase* owner) {
    if (owner == nullptr)
        return nullptr;
    // The constructor only records the test case; the second callable makes the test case list the
    // tolerance, and so own it.
    return runRecordFactory<VNPTolerance>(
        kVNPToleranceFile, __LINE__, "VNPADT::CreateVNPTolerance", [owner] { return new VNPTolerance(owner); },
        [owner](VNPTolerance* tolerance) {
            owner->setIsModifiedLocally();
            owner->getItsVNPTolerance().push_back(tolerance);
        });
}

} // namespace VNPADT
