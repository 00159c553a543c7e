#include "VNPRhapPackage.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPEvent.h"
#include "VNPFactory.h"
#include "VNPFlowSpecification.h"
#include "VNPInstance.h"
#include "VNPInterface.h"
#include "VNPLink.h"
#include "VNPRhapComponent.h"
#include "VNPRhapProject.h"
#include "VNPRhapProperty.h"
#include "VNPRhapStereotype.h"
#include "VNPRhapType.h"
#include "VNPRhapUseCase.h"
#include "VNPSD.h"
#include "VNPSUTClass.h"
#include "VNPStatechart.h"
#include "VNPTestComponentClass.h"
#include "VNPTestContext.h"
#include "VNPTestPackage.h"
#include "VNPXml.h"
#include "VNPXml.h"

namespace VNPADT {

VNPRhapPackage::VNPRhapPackage(VNPRhapPackage* owner, bool suppressModificationTracking, bool isModifiable)
    : VNPRhapUnit(suppressModificationTracking, isModifiable), itsVNPRhapPackage_back(owner) {
    isSeparateSaveUnit = true;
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

VNPRhapPackage::VNPRhapPackage(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapPackage(nullptr, suppressModificationTracking, isModifiable) {}

VNPRhapPackage::~VNPRhapPackage() = default;

namespace {

const char kVNPRhapPackageFile[] = "VNPRhapPackage.cpp";

// Runs a delete operation under the catch rule: a VNPADTException passes, any other exception is
// reported under the operation's name and gives false.
template <class Delete>
bool guardedPackageDelete(const char* operation, Delete remove) {
    try {
        return remove();
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapPackageFile, __LINE__, operation);
        return false;
    }
}

template <class Enum, std::size_t N>
const char* packageLiteralOf(Enum value, const char* const (&literals)[N]) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? literals[value] : nullptr;
}

} // namespace

bool VNPRhapPackage::deleteFromOwner() {
    return itsVNPRhapPackage_back != nullptr && itsVNPRhapPackage_back->deleteItsVNPRhapPackage(this);
}

xmlNodePtr VNPRhapPackage::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("VNPRhapPackage"));
    if (node == nullptr) {
        reportXmlLibraryError(kVNPRhapPackageFile, __LINE__, "VNPADT::VNPRhapPackage::getXml");
        return nullptr;
    }
    bool ok = (getKind() != VNPKind::RhapPackage || setXmlAttributeCString(node, "id", getXmlId())) &&
              setXmlAttributeEnum(node, "overwriteTestContextDiagram",
                                  packageLiteralOf(overwriteTestContextDiagram, kOverwriteTestContextDiagramLiterals)) &&
              setXmlAttributeEnum(node, "createTestArchitectureMode",
                                  packageLiteralOf(createTestArchitectureMode, kCreateTestArchitectureModeLiterals)) &&
              setXmlAttributeUnsigned(node, "executionIdleTimeout", executionIdleTimeout) &&
              setXmlAttributeBool(node, "resetAppBeforeStartTest", resetAppBeforeStartTest) &&
              setXmlAttributeBool(node, "executeWithTracer", executeWithTracer) &&
              setXmlAttributeBool(node, "writeExecutionLogfile", writeExecutionLogfile) &&
              setXmlAttributeBool(node, "computeCoverage", computeCoverage) &&
              setXmlAttributeBool(node, "multipleConditionCheck", multipleConditionCheck) &&
              setXmlAttributeBool(node, "isQMXTestCase", isQMXTestCase) &&
              setXmlAttributeBool(node, "createSDForFailedSDInstance", createSDForFailedSDInstance) &&
              setXmlAttributeBool(node, "callOperationsOnlyWhenCallstackEmpty", callOperationsOnlyWhenCallstackEmpty) &&
              setXmlAttributeBool(node, "use_OM_RETURN", use_OM_RETURN) &&
              setXmlAttributeBool(node, "terminateAppOnQuitTest", terminateAppOnQuitTest) &&
              setXmlAttributeBool(node, "isProfile", isProfile) &&
              setXmlAttributeEnum(node, "animatedSUT", packageLiteralOf(animatedSUT, kAnimatedSUTLiterals)) &&
              setXmlAttributeEnum(node, "coverageKind", packageLiteralOf(coverageKind, kCoverageKindLiterals));
    // Mode and order are left out when they have no literal.
    if (ok && packageLiteralOf(mode, kModeLiterals) != nullptr)
        ok = setXmlAttributeEnum(node, "mode", packageLiteralOf(mode, kModeLiterals));
    if (ok && packageLiteralOf(order, kOrderLiterals) != nullptr)
        ok = setXmlAttributeEnum(node, "order", packageLiteralOf(order, kOrderLiterals));
    ok = ok && setXmlAttributeUnsigned(node, "iterations", iterations) &&
         setXmlAttributeString(node, "namespaceName", &namespaceName);
    if (!ok) {
        xmlFreeNode(node);
        return nullptr;
    }
    xmlNodePtr unit = VNPRhapUnit::getXml(sortChildren);
    ok = unit != nullptr && xmlAddChild(node, unit) != nullptr;
    if (!ok)
        xmlFreeNode(unit);
    auto events = [](const VNPEvent* a, const VNPEvent* b) { return a->lessForSort(b); };
    ok = ok &&
         appendOwned(node, "VNPRhapPackage_itsVNPRhapPackage", ordered(itsVNPRhapPackage, sortChildren, byName),
                     sortChildren) &&
         appendOwned(node, "VNPRhapPackage_itsVNPSD", ordered(itsVNPSD, sortChildren, byName), sortChildren) &&
         appendRef(node, "VNPRhapPackage_itsVNPRhapPackage_back", itsVNPRhapPackage_back) &&
         appendRefs(node, "VNPRhapPackage_itsVNPTestContext", ordered(itsVNPTestContext, sortChildren, byName)) &&
         appendOwned(node, "VNPRhapPackage_itsVNPSUTClass", ordered(itsVNPSUTClass, sortChildren, byName),
                     sortChildren) &&
         appendOwned(node, "VNPRhapPackage_itsVNPFlowSpecification",
                     ordered(itsVNPFlowSpecification, sortChildren, byName), sortChildren) &&
         appendOwned(node, "VNPRhapPackage_itsVNPRhapComponent", ordered(itsVNPRhapComponent, sortChildren, byName),
                     sortChildren) &&
         appendOwned(node, "VNPRhapPackage_itsVNPTestComponentClass",
                     ordered(itsVNPTestComponentClass, sortChildren, byName), sortChildren) &&
         appendOwned(node, "VNPRhapPackage_itsVNPInterface", ordered(itsVNPInterface, sortChildren, byName),
                     sortChildren) &&
         appendRefs(node, "VNPRhapPackage_itsVNPTestPackage", ordered(itsVNPTestPackage, sortChildren, byName)) &&
         appendOwned(node, "VNPRhapPackage_itsVNPLink", ordered(itsVNPLink, sortChildren, byName), sortChildren) &&
         appendOwned(node, "VNPRhapPackage_itsVNPInstance", ordered(itsVNPInstance, sortChildren, byName),
                     sortChildren) &&
         appendOwned(node, "VNPRhapPackage_itsVNPEvent", ordered(itsVNPEvent, sortChildren, events), sortChildren) &&
         appendOwned(node, "VNPRhapPackage_itsVNPRhapType", ordered(itsVNPRhapType, sortChildren, byName),
                     sortChildren);
    if (ok) {
        std::vector<VNPSUTClass*> packageClass;
        if (itsPackageClass != nullptr)
            packageClass.push_back(itsPackageClass);
        ok = appendOwned(node, "VNPRhapPackage_itsPackageClass", packageClass, sortChildren);
    }
    ok = ok && appendOwned(node, "VNPRhapPackage_itsVNPRhapStereotype", itsOwnedVNPRhapStereotype, sortChildren) &&
         appendOwned(node, "VNPRhapPackage_itsBehavioralDiagram", ordered(itsBehavioralDiagram, sortChildren, byName),
                     sortChildren) &&
         appendOwned(node, "VNPRhapPackage_itsVNPRhapUseCase", ordered(itsVNPRhapUseCase, sortChildren, byName),
                     sortChildren);
    if (!ok) {
        reportXmlLibraryError(kVNPRhapPackageFile, __LINE__, "VNPADT::VNPRhapPackage::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

const char* VNPRhapPackage::getXmlId() { return VNPADT::getXmlId(this); }

VNPTestModel* VNPRhapPackage::getOwningVNPTestModel() {
    return itsVNPRhapPackage_back != nullptr ? itsVNPRhapPackage_back->getOwningVNPTestModel() : nullptr;
}

VNPRhapProject* VNPRhapPackage::getOwningVNPRhapProject() {
    if (getKind() == VNPKind::RhapProject)
        return vnp_cast<VNPRhapProject>(this);
    return itsVNPRhapPackage_back != nullptr ? itsVNPRhapPackage_back->getOwningVNPRhapProject() : nullptr;
}

VNPRhapPackage* VNPRhapPackage::getOwningVNPRhapPackage() {
    return getKind() == VNPKind::RhapProject ? this : itsVNPRhapPackage_back;
}

std::int32_t VNPRhapPackage::getKind() const { return VNPKind::RhapPackage; }
bool VNPRhapPackage::isKindOf(std::int32_t kind) const { return kind == VNPKind::RhapPackage || VNPRhapUnit::isKindOf(kind); }

bool VNPRhapPackage::containsElementNamed(const std::string& name) {
    auto holds = [&name](const auto& elements) {
        return std::any_of(elements.begin(), elements.end(),
                           [&name](const VNPRhapModelElement* element) { return element->getName() == name; });
    };
    return holds(itsVNPRhapPackage) || holds(itsVNPSD) || holds(itsVNPTestComponentClass) || holds(itsVNPInterface) ||
           holds(itsVNPRhapType) || holds(itsVNPSUTClass) || holds(itsVNPFlowSpecification) ||
           holds(itsVNPRhapComponent) || holds(itsVNPLink) || holds(itsVNPRhapUseCase) || holds(itsVNPInstance) ||
           holds(itsVNPEvent) || holds(itsOwnedVNPRhapStereotype) || VNPRhapUnit::containsElementNamed(name) ||
           holds(itsBehavioralDiagram);
}

VNPRhapUnit* VNPRhapPackage::getOwningVNPRhapUnit() { return itsVNPRhapPackage_back; }
VNPRhapModelElement* VNPRhapPackage::getOwner() { return itsVNPRhapPackage_back; }

void VNPRhapPackage::releaseOwnedElements() {
    using roles::releaseAll;
    // The sub-lists name elements of the two full lists; they are emptied, not walked.
    itsVNPTestContext.clear();
    itsVNPTestPackage.clear();
    releaseAll(itsVNPRhapPackage);
    releaseAll(itsVNPSD);
    releaseAll(itsVNPSUTClass);
    releaseAll(itsVNPFlowSpecification);
    releaseAll(itsVNPRhapComponent);
    releaseAll(itsVNPTestComponentClass);
    releaseAll(itsVNPInterface);
    releaseAll(itsVNPRhapType);
    releaseAll(itsVNPLink);
    releaseAll(itsVNPRhapUseCase);
    releaseAll(itsVNPInstance);
    releaseAll(itsVNPEvent);
    releaseAll(itsOwnedVNPRhapStereotype);
    releaseAll(itsBehavioralDiagram);
    if (VNPSUTClass* packageClass = itsPackageClass) {
        itsPackageClass = nullptr;
        packageClass->releaseOwnedElements();
        delete packageClass;
    }
    VNPRhapUnit::releaseOwnedElements();
}

bool VNPRhapPackage::isValid() const { return VNPRhapUnit::isValid(); }

// ---- Delete operations: remove, release, delete; no modified mark ----

bool VNPRhapPackage::deleteItsVNPRhapPackage(VNPRhapPackage* package) {
    return guardedPackageDelete("VNPADT::VNPRhapPackage::deleteItsVNPRhapPackage", [&] {
        if (std::find(itsVNPRhapPackage.begin(), itsVNPRhapPackage.end(), package) == itsVNPRhapPackage.end())
            return false;
        if (package->getKind() == VNPKind::TestPackage)
            std::erase(itsVNPTestPackage, static_cast<VNPTestPackage*>(package));
        return roles::deleteOwned(itsVNPRhapPackage, package);
    });
}

bool VNPRhapPackage::deleteItsVNPTestPackage(VNPTestPackage* testPackage) {
    return guardedPackageDelete("VNPADT::VNPRhapPackage::deleteItsVNPTestPackage", [&] {
        auto found = std::find(itsVNPTestPackage.begin(), itsVNPTestPackage.end(), testPackage);
        if (found == itsVNPTestPackage.end())
            return false;
        itsVNPTestPackage.erase(found);
        return roles::deleteOwned(itsVNPRhapPackage, static_cast<VNPRhapPackage*>(testPackage));
    });
}

bool VNPRhapPackage::deleteItsVNPTestComponentClass(VNPTestComponentClass* testComponentClass) {
    return guardedPackageDelete("VNPADT::VNPRhapPackage::deleteItsVNPTestComponentClass", [&] {
        if (std::find(itsVNPTestComponentClass.begin(), itsVNPTestComponentClass.end(), testComponentClass) ==
            itsVNPTestComponentClass.end())
            return false;
        if (testComponentClass->getKind() == VNPKind::TestContext)
            std::erase(itsVNPTestContext, static_cast<VNPTestContext*>(testComponentClass));
        return roles::deleteOwned(itsVNPTestComponentClass, testComponentClass);
    });
}

bool VNPRhapPackage::deleteItsVNPTestContext(VNPTestContext* testContext) {
    return guardedPackageDelete("VNPADT::VNPRhapPackage::deleteItsVNPTestContext", [&] {
        auto found = std::find(itsVNPTestContext.begin(), itsVNPTestContext.end(), testContext);
        if (found == itsVNPTestContext.end())
            return false;
        itsVNPTestContext.erase(found);
        return roles::deleteOwned(itsVNPTestComponentClass, static_cast<VNPTestComponentClass*>(testContext));
    });
}

#define VNP_PACKAGE_DELETE(Role, Type)                                                                  \
    bool VNPRhapPackage::deleteIts##Role(Type* element) {                                              \
        return guardedPackageDelete("VNPADT::VNPRhapPackage::deleteIts" #Role,                                \
                             [&] { return roles::deleteOwned(its##Role, element); });                  \
    }
VNP_PACKAGE_DELETE(VNPSD, VNPSD)
VNP_PACKAGE_DELETE(VNPSUTClass, VNPSUTClass)
VNP_PACKAGE_DELETE(VNPFlowSpecification, VNPFlowSpecification)
VNP_PACKAGE_DELETE(VNPRhapComponent, VNPRhapComponent)
VNP_PACKAGE_DELETE(VNPLink, VNPLink)
VNP_PACKAGE_DELETE(VNPInstance, VNPInstance)
VNP_PACKAGE_DELETE(VNPEvent, VNPEvent)
VNP_PACKAGE_DELETE(VNPInterface, VNPInterface)
VNP_PACKAGE_DELETE(VNPRhapType, VNPRhapType)
VNP_PACKAGE_DELETE(OwnedVNPRhapStereotype, VNPRhapStereotype)
VNP_PACKAGE_DELETE(BehavioralDiagram, VNPStatechart)
VNP_PACKAGE_DELETE(VNPRhapUseCase, VNPRhapUseCase)
#undef VNP_PACKAGE_DELETE

void VNPRhapPackage::collectItsVNPLink(std::vector<VNPLink*>& links) {
    links.insert(links.end(), itsVNPLink.begin(), itsVNPLink.end());
}

// ---- Settings: mark first, then store ----

#define VNP_PACKAGE_SETTING(Name, field, Type)                                                         \
    bool VNPRhapPackage::set##Name(Type value) {                                                       \
        setIsModifiedLocally();                                                                        \
        field = value;                                                                                 \
        return true;                                                                                   \
    }
VNP_PACKAGE_SETTING(CreateTestArchitectureMode, createTestArchitectureMode, CreateTestArchitectureMode)
VNP_PACKAGE_SETTING(OverwriteTestContextDiagram, overwriteTestContextDiagram, OverwriteTestContextDiagram)
VNP_PACKAGE_SETTING(ExecutionIdleTimeout, executionIdleTimeout, std::uint32_t)
VNP_PACKAGE_SETTING(ResetAppBeforeStartTest, resetAppBeforeStartTest, bool)
VNP_PACKAGE_SETTING(ExecuteWithTracer, executeWithTracer, bool)
VNP_PACKAGE_SETTING(WriteExecutionLogfile, writeExecutionLogfile, bool)
VNP_PACKAGE_SETTING(ComputeCoverage, computeCoverage, bool)
VNP_PACKAGE_SETTING(MultipleConditionCheck, multipleConditionCheck, bool)
VNP_PACKAGE_SETTING(IsQMXTestCase, isQMXTestCase, bool)
VNP_PACKAGE_SETTING(CreateSDForFailedSDInstance, createSDForFailedSDInstance, bool)
VNP_PACKAGE_SETTING(CallOperationsOnlyWhenCallstackEmpty, callOperationsOnlyWhenCallstackEmpty, bool)
VNP_PACKAGE_SETTING(TerminateAppOnQuitTest, terminateAppOnQuitTest, bool)
VNP_PACKAGE_SETTING(Use_OM_RETURN, use_OM_RETURN, bool)
VNP_PACKAGE_SETTING(IsProfile, isProfile, bool)
VNP_PACKAGE_SETTING(AnimatedSUT, animatedSUT, AnimatedSUT)
VNP_PACKAGE_SETTING(CoverageKind, coverageKind, CoverageKind)
VNP_PACKAGE_SETTING(Mode, mode, Mode)
VNP_PACKAGE_SETTING(Order, order, Order)
VNP_PACKAGE_SETTING(Iterations, iterations, std::uint32_t)
#undef VNP_PACKAGE_SETTING

bool VNPRhapPackage::setNamespaceName(const std::string& text) {
    try {
        setIsModifiedLocally();
        if (&text != &namespaceName)
            namespaceName = text;
        return true;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapPackageFile, __LINE__, "VNPADT::VNPRhapPackage::setNamespaceName");
        return false;
    }
}

// ---- Property tests (the package's own properties only) ----

bool VNPRhapPackage::getIsAssertionMode() {
    try {
        VNPRhapProperty* property = getProperty("Probatron.Settings.TestingMode");
        return property != nullptr && property->getValue() == "AssertionBased";
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapPackageFile, __LINE__, "VNPADT::VNPRhapPackage::getIsAssertionMode");
        return false;
    }
}

bool VNPRhapPackage::isMessageSignatureInterpretationCodeType() {
    VNPRhapProperty* property = getProperty("Probatron.Settings.MessageSignatureInterpretation");
    return property != nullptr && property->getValue() == "CodeType";
}

// ---- Factories ----

VNPRhapPackage* CreateVNPRhapPackage(VNPRhapPackage* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPRhapPackage>(
        kVNPRhapPackageFile, __LINE__, "VNPADT::CreateVNPRhapPackage",
        [owner] {
            // The project's modification flag decides, not the owner's own flag.
            VNPRhapProject* project = owner->getOwningVNPRhapProject();
            if (project == nullptr || !project->getModificationAllowed())
                throwVNPADTNonModifiableMEIsModifiedException(owner, kVNPRhapPackageFile, __LINE__, "VNPADT::CreateVNPRhapPackage",
                                                              true);
        },
        [owner] { return new VNPRhapPackage(owner, false, false); },
        [owner](VNPRhapPackage* package) { owner->getItsVNPRhapPackage().push_back(package); });
}

VNPRhapPackage* CreateTestArtifactContainerPackage(VNPRhapPackage* owner) {
    if (owner == nullptr)
        return nullptr;
    return runFactory<VNPRhapPackage>(
        kVNPRhapPackageFile, __LINE__, "VNPADT::CreateTestArtifactContainerPackage",
        [owner] { requireModifiableOwner(owner, kVNPRhapPackageFile, __LINE__, "VNPADT::CreateTestArtifactContainerPackage"); },
        [owner] { return new VNPRhapPackage(owner, false, owner->getIsModifiable()); },
        [owner](VNPRhapPackage* package) {
            VNPRhapProject* project = owner->getOwningVNPRhapProject();
            if (project != nullptr && project->getPredefinedStereotype(146) != nullptr)
                package->setPredefinedStereotype(146);
            owner->getItsVNPRhapPackage().push_back(package);
        });
}

VNPSUTClass* getOrCreateItsPackageClass(VNPRhapPackage* package) {
    if (package->itsPackageClass != nullptr)
        return package->itsPackageClass;
    VNPSUTClass* packageClass = new (std::nothrow) VNPSUTClass(package);
    if (packageClass == nullptr) {
        reportOutOfMemory(kVNPRhapPackageFile, __LINE__, "VNPADT::getOrCreateItsPackageClass");
        return nullptr;
    }
    if (!packageClass->isValid()) {
        delete packageClass;
        return nullptr;
    }
    package->itsPackageClass = packageClass;
    packageClass->setIsModifiable(true);
    packageClass->setIsModifiedLocally();
    packageClass->setIsModifiable(package->getIsModifiable());
    return packageClass;
}

bool ConsistencyCheck(VNPRhapPackage* package) {
    try {
        if (package == nullptr) {
            reportNullParameter(kVNPRhapPackageFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPRhapPackage");
            return false;
        }
        bool result = true;
        auto checkAll = [&result](const auto& elements) {
            for (auto* element : elements)
                result = ConsistencyCheck(element) && result;
        };
        checkAll(package->getItsVNPRhapPackage());
        checkAll(package->getItsVNPSD());
        checkAll(package->getItsVNPTestComponentClass());
        checkAll(package->getItsVNPInterface());
        checkAll(package->getItsVNPRhapType());
        checkAll(package->getItsVNPSUTClass());
        checkAll(package->getItsVNPFlowSpecification());
        checkAll(package->getItsVNPRhapComponent());
        checkAll(package->getItsVNPLink());
        checkAll(package->getItsVNPRhapUseCase());
        checkAll(package->getItsVNPInstance());
        checkAll(package->getItsVNPEvent());
        checkAll(package->getItsOwnedVNPRhapStereotype());
        result = ConsistencyCheck(static_cast<VNPRhapUnit*>(package)) && result;
        checkAll(package->getItsBehavioralDiagram());
        return result;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPRhapPackageFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
