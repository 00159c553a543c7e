/*
 * Implements a package node of the model tree, which starts with a copy of its parent package's
 * test settings. Both constructors run the same set-up, because the shorter one delegates to the
 * longer. Upward navigation rests on a single back pointer that is null when there is no parent.
 * Type tests go by kind numbers, with each class passing an unmatched number on to its base class.
 */
#include "VNPRhapPackage.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapPackage::VNPRhapPackage(VNPRhapPackage* owner, bool suppressModificationTracking, bool isModifiable)
    : VNPRhapUnit(suppressModificationTracking, isModifiable), itsVNPRhapPackage_back(owner) {
    isSeparateSaveUnit = true;
    // The settings are copied once, at construction, so a later change in the parent does not
    // reach packages that already exist. Without a parent they keep their initial values. A new
    // setting that children should inherit needs its own line here.
    if (owner != nullptr) {
        executionIdleTimeout = owner->executionIdleTimeout;
        resetAppBeforeStartTest = owner->resetAppBeforeStartTest;
        executeWithTracer = owner->executeWithTracer;
        writeExecutionLogfile = owner->writeExecutionLogfile;
        computeCoverage = owner->computeCoverage;
        multipleConditionCheck = owner->multipleConditionCheck;
        isQMXTestCase = owner->isQMXTestCase;
        createSDForFailedSDInstance = owner->createSDForFailedSDInstance;
        callOperationsOnlyWhenCallstackEmpty = owner->callOperationsOnlyWhenCallstackEmpty;
        terminateAppOnQuitTest = owner->terminateAppOnQuitTest;
        use_OM_RETURN = owner->use_OM_RETURN;
        animatedSUT = owner->animatedSUT;
        coverageKind = owner->coverageKind;
        mode = owner->mode;
        order = owner->order;
        iterations = owner->iterations;
    }
}

// Passing nullptr skips the copying and leaves the back pointer null; VNPRhapProject is built this
// way.
VNPRhapPackage::VNPRhapPackage(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapPackage(nullptr, suppressModificationTracking, isModifiable) {}

VNPRhapPackage::~VNPRhapPackage() = default;

bool VNPRhapPackage::deleteFromOwner() { notYetBuilt("VNPADT::VNPRhapPackage::deleteFromOwner"); }
xmlNodePtr VNPRhapPackage::getXml(bool) { notYetBuilt("VNPADT::VNPRhapPackage::getXml"); }
// The namespace prefix is needed: a plain getXmlId would find this member, which takes no
// argument.
const char* VNPRhapPackage::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapPackage::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPRhapPackage::getOwningVNPTestModel");
}
VNPRhapProject* VNPRhapPackage::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPRhapPackage::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPRhapPackage::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPRhapPackage::getOwningVNPRhapPackage");
}
std::int32_t VNPRhapPackage::getKind() const { return 48; }
bool VNPRhapPackage::isKindOf(std::int32_t kind) const { return kind == 48 || VNPRhapUnit::isKindOf(kind); }
bool VNPRhapPackage::containsElementNamed(const std::string&) {
    notYetBuilt("VNPADT::VNPRhapPackage::containsElementNamed");
}
// Null for a package without a parent, so code that walks upwards must test the result.
VNPRhapUnit* VNPRhapPackage::getOwningVNPRhapUnit() { return itsVNPRhapPackage_back; }
VNPRhapModelElement* VNPRhapPackage::getOwner() { return itsVNPRhapPackage_back; }
void VNPRhapPackage::releaseOwnedElements() { notYetBuilt("VNPADT::VNPRhapPackage::releaseOwnedElements"); }

bool VNPRhapPackage::isValid() const { return VNPRhapUnit::isValid(); }

} // namespace VNPADT
