/*
 * Implements the instance line and keeps its links to a class, locations, instance records and a
 * decomposition diagram consistent on both sides. None of these is owned, so setters, remove
 * methods and the destructor only change lists and back pointers. The factory enters a new line in
 * its diagram's list, and deletion goes back through that diagram. Resolving the name replaces
 * parameters first, parses the result and then reports names that do not suit assertion mode.
 */
#include "VNPSDInstLine.h"

#include "VNPClass.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPRhapPackage.h"
#include "VNPRhapProperty.h"
#include "VNPSD.h"
#include "VNPSDInstLineInstance.h"
#include "VNPSDInstance.h"
#include "VNPSDLocation.h"
#include "VNPSDParameterValue.h"
#include "VNPTestCase.h"
#include "VNPTestCaseBehaviorSD.h"
#include "VNPTestContext.h"
#include "VNPXml.h"

#include <algorithm>

namespace VNPADT {

namespace {

const char kVNPSDInstLineFile[] = "VNPSDInstLine.cpp";

} // namespace

// The owner is dereferenced here and must not be null; CreateVNPSDInstLine tests for that before
// it gets this far.
VNPSDInstLine::VNPSDInstLine(VNPSD* owner) : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPSD(owner) {}

// Every element that names the line forgets it; none of them is deleted.
VNPSDInstLine::~VNPSDInstLine() {
    if (itsVNPClass != nullptr)
        std::erase(itsVNPClass->getItsVNPSDInstLine(), this);
    // The back pointers are reset directly, because removeItsVNPSDLocation would erase from the
    // list while this loop walks it.
    for (VNPSDLocation* location : itsVNPSDLocation)
        location->itsVNPSDInstLine = nullptr;
    itsVNPSDLocation.clear();
    for (VNPSDInstLineInstance* record : itsVNPSDInstLineInstance)
        record->itsVNPSDInstLine = nullptr;
    itsVNPSDInstLineInstance.clear();
    // The diagram shown as decomposition keeps a back list of lines, which must not hold this one
    // after its destruction.
    if (itsDecomposition != nullptr)
        std::erase(itsDecomposition->getItsDecomposition_back(), this);
}

// The namespace qualifier is needed: inside the class the plain name finds this member, which
// takes no argument, and hides the free function.
const char* VNPSDInstLine::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInstLine::getKind() const { return VNPKind::SDInstLine; }
bool VNPSDInstLine::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDInstLine || VNPRhapModelElement::isKindOf(kind); }
void VNPSDInstLine::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPSDInstLine::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPSDInstLine::deleteFromOwner() { return itsVNPSD->deleteItsVNPSDInstLine(this); }
VNPTestModel* VNPSDInstLine::getOwningVNPTestModel() { return itsVNPSD->getOwningVNPTestModel(); }
VNPRhapProject* VNPSDInstLine::getOwningVNPRhapProject() { return itsVNPSD->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPSDInstLine::getOwningVNPRhapPackage() { return itsVNPSD->getOwningVNPRhapPackage(); }
VNPRhapUnit* VNPSDInstLine::getOwningVNPRhapUnit() { return itsVNPSD->getOwningVNPRhapUnit(); }
VNPRhapModelElement* VNPSDInstLine::getOwner() { return itsVNPSD; }

bool VNPSDInstLine::setItsVNPClass(VNPClass* theClass) {
    return runGuarded(kVNPSDInstLineFile, __LINE__, "VNPADT::VNPSDInstLine::setItsVNPClass", false, [&] {
        // The line leaves the old list before it enters the new one. Setting the same class again
        // thus moves the line to the end of that list and does not list it twice. A null class
        // just unlinks the line and still gives true, unlike setItsDecomposition.
        if (itsVNPClass != nullptr)
            std::erase(itsVNPClass->getItsVNPSDInstLine(), this);
        itsVNPClass = theClass;
        if (theClass != nullptr) {
            auto& lines = theClass->getItsVNPSDInstLine();
            if (std::find(lines.begin(), lines.end(), this) == lines.end())
                lines.push_back(this);
        }
        return true;
    });
}

bool VNPSDInstLine::setHasMonitorTag(bool value) {
    setIsModifiedLocally();
    hasMonitorTag = value;
    return true;
}

bool VNPSDInstLine::setItsDecomposition(VNPSD* sd) {
    // Erasing first makes a search before the push unnecessary: if the same diagram is set twice,
    // its back list still holds the line once. Null removes the link and returns false, so false
    // does not mean that nothing changed.
    if (itsDecomposition != nullptr)
        std::erase(itsDecomposition->getItsDecomposition_back(), this);
    itsDecomposition = sd;
    if (sd != nullptr)
        sd->getItsDecomposition_back().push_back(this);
    return sd != nullptr;
}

// Only the link is cut on both sides; the location itself lives on without a line. Null or a
// location of another line changes nothing.
bool VNPSDInstLine::removeItsVNPSDLocation(VNPSDLocation* location) {
    auto found = std::find(itsVNPSDLocation.begin(), itsVNPSDLocation.end(), location);
    if (location == nullptr || found == itsVNPSDLocation.end())
        return false;
    itsVNPSDLocation.erase(found);
    location->itsVNPSDInstLine = nullptr;
    return true;
}

bool VNPSDInstLine::removeItsVNPSDInstLineInstance(VNPSDInstLineInstance* record) {
    auto found = std::find(itsVNPSDInstLineInstance.begin(), itsVNPSDInstLineInstance.end(), record);
    if (record == nullptr || found == itsVNPSDInstLineInstance.end())
        return false;
    itsVNPSDInstLineInstance.erase(found);
    // Clearing the back pointer keeps the record from later reaching a line that no longer lists
    // it.
    record->itsVNPSDInstLine = nullptr;
    return true;
}

// The checks only report: the path returned is the parsed one in every case.
VNPNavigationPath VNPSDInstLine::parseName(VNPSDInstance* instance) {
    // The replacement works on a copy, so the stored name keeps its parameter names and can be
    // resolved again for another instance.
    std::string text = name;
    if (instance != nullptr)
        text = substituteSDParameterValues(text, &instance->getItsVNPSDParameterValue());
    VNPNavigationPath path = parseNavigationPath(text);
    // Without an instance there is no test case or testing mode to check against, so nothing is
    // reported, even for an empty path.
    if (instance == nullptr)
        return path;
    VNPRhapPackage* linePackage = getOwningVNPRhapPackage();
    bool assertionMode = linePackage != nullptr && linePackage->getIsAssertionMode();
    VNPTestCaseBehaviorSD* behavior = instance->getItsVNPTestCaseBehaviorSD();
    // Each link on the way from the instance to the test context may be missing; a null is carried
    // along and just switches off the index check.
    VNPTestCase* testCase = behavior != nullptr ? behavior->getItsVNPTestCase() : nullptr;
    if (!path.empty()) {
        VNPTestContext* context = testCase != nullptr ? testCase->getItsVNPTestContext() : nullptr;
        const VNPNavigationStep& first = path.front();
        // In assertion mode, a first step that names the test context must not carry an index
        // other than zero. For a context "Ctx", a first step "Ctx" with index 1 is reported, while
        // index 0 or no index is accepted.
        if (context != nullptr && first.name == context->getName() && first.index.hasValue() &&
            first.index.value != 0 && assertionMode)
            reportSDInstLineIndexUnsupported(kVNPSDInstLineFile, __LINE__, "VNPADT::VNPSDInstLine::parseName", name.c_str());
        return path;
    }
    // From here on the path is empty, so the name could not be parsed. The testing mode is read
    // from the instance's package, whereas assertion mode came from the line's package, and the
    // two may differ.
    VNPRhapPackage* instancePackage = instance->getOwningVNPRhapPackage();
    VNPRhapProperty* mode =
        instancePackage != nullptr ? instancePackage->getProperty("Probatron.Settings.TestingMode") : nullptr;
    // A missing package or property counts as visible; only the value "AnimationBased" makes it
    // false. The flag does not suppress the call below, it is passed along with the report.
    bool visible = mode == nullptr || mode->getValue() != "AnimationBased";
    if (assertionMode)
        reportSDInstLineNameParseError(kVNPSDInstLineFile, __LINE__, "VNPADT::VNPSDInstLine::parseName", name.c_str(), visible);
    return path;
}

xmlNodePtr VNPSDInstLine::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDInstLine");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPSDInstLineFile, __LINE__, "VNPADT::VNPSDInstLine::getXml");
        return nullptr;
    }
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) && setXmlAttributeBool(node, "hasMonitorTag", hasMonitorTag);
    // The base class part becomes a child of this node. It is not built at all when an attribute
    // has failed, so root is then null.
    xmlNodePtr root = ok ? VNPRhapModelElement::getXml(sortChildren) : nullptr;
    ok = root != nullptr && xmlAddChild(node, root) != nullptr;
    // Here root is set but was not attached, so it must be freed on its own. Once attached it
    // belongs to node, and freeing it separately would release it twice.
    if (!ok && root != nullptr)
        xmlFreeNode(root);
    // Locations are sorted by name on request, while the instance records keep their list order in
    // either case.
    ok = ok && appendRef(node, "VNPSDInstLine_itsVNPSD", itsVNPSD) &&
         appendRef(node, "VNPSDInstLine_itsVNPClass", itsVNPClass) &&
         appendRefs(node, "VNPSDInstLine_itsVNPSDLocation", ordered(itsVNPSDLocation, sortChildren, byName)) &&
         appendRefs(node, "VNPSDInstLine_itsVNPSDInstLineInstance", itsVNPSDInstLineInstance) &&
         appendRef(node, "VNPSDInstLine_itsDecomposition", itsDecomposition);
    if (!ok) {
        reportXmlLibraryError(kVNPSDInstLineFile, __LINE__, "VNPADT::VNPSDInstLine::getXml");
        // Frees the node together with the children attached so far, so a failed call returns null
        // and leaves no partial tree.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool ConsistencyCheck(const VNPSDInstLine* line) {
    return runGuarded(kVNPSDInstLineFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (line == nullptr) {
            reportNullParameter(kVNPSDInstLineFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDInstLine");
            vnp_cast<VNPRhapModelElement>(static_cast<const VNPRhapModelElement*>(nullptr));
            return false;
        }
        // The cast to the base class selects the other overload and prevents endless recursion;
        // the const_cast is there because that overload takes a pointer to non-const.
        return ConsistencyCheck(static_cast<VNPRhapModelElement*>(const_cast<VNPSDInstLine*>(line)));
    });
}

VNPSDInstLine* CreateVNPSDInstLine(VNPSD* owner) {
    // A null owner ends quietly with null, before the factory and its reports come into play.
    if (owner == nullptr)
        return nullptr;
    // The factory gets three steps: check that the owner may be changed, create the line, and
    // enter it in the diagram's list. Without the last step the diagram would not know the line,
    // and deleteFromOwner relies on that diagram.
    return runFactory<VNPSDInstLine>(
        kVNPSDInstLineFile, __LINE__, "VNPADT::CreateVNPSDInstLine",
        [owner] { requireModifiableOwner(owner, kVNPSDInstLineFile, __LINE__, "VNPADT::CreateVNPSDInstLine"); },
        [owner] { return new VNPSDInstLine(owner); },
        [owner](VNPSDInstLine* line) { owner->getItsVNPSDInstLine().push_back(line); });
}

} // namespace VNPADT
