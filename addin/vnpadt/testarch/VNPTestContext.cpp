// The test context: a test component class that owns test cases, with the lookups that test
// execution and the expansion of test cases rely on: the testing configuration, the expression
// that reaches the context's instance, the invariant check, and the test component class that
// stands for a class of the system under test.
#include "VNPTestContext.h"

#include "VNPADTException.h"
#include "VNPAssociationEnd.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPInstance.h"
#include "VNPNavigatedObject.h"
#include "VNPNestedClassOwner.h"
#include "VNPOperation.h"
#include "VNPRhapComponent.h"
#include "VNPRhapConfiguration.h"
#include "VNPRhapDependency.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"
#include "VNPRhapProject.h"
#include "VNPRhapProperty.h"
#include "VNPSUTClass.h"
#include "VNPTestCase.h"
#include "VNPTestPackage.h"
#include "VNPTestSet.h"
#include "VNPXml.h"

#include <unordered_set>

namespace VNPADT {

namespace {

constexpr const char* kVNPTestContextFile = "VNPTestContext.cpp";

// Predefined stereotypes read here.
constexpr std::int32_t kAssertionBasedTestingConfiguration = 11;
constexpr std::int32_t kAssociatedReplacementsPkg = 12;
constexpr std::int32_t kGreyboxReplacement = 75;
constexpr std::int32_t kInstantiated = 79;
constexpr std::int32_t kInvariantCheckFunction = 83;
constexpr std::int32_t kMainLoopConfiguration = 93;
constexpr std::int32_t kReplacement = 107;
constexpr std::int32_t kRXF = 114;
constexpr std::int32_t kSMXFConfiguration = 129;
constexpr std::int32_t kSXF = 140;
constexpr std::int32_t kTestSUT = 170;

// Accepts null and answers false for it, so callers can pass the result of a lookup, such as a
// configuration or its component, without a test of their own.
bool carries(VNPRhapModelElement* element, std::int32_t index) {
    return element != nullptr && element->hasPredefinedStereotype(index);
}

VNPRhapComponent* componentOf(VNPRhapConfiguration* configuration) {
    return configuration != nullptr ? configuration->getItsVNPRhapComponent() : nullptr;
}

// The test component class that replaces the element in the package (the instance that owns an
// implicit class, or a class replaced through "greyboxreplacement" or "replacement").
VNPTestComponentClass* findInPackageOnly(VNPRhapPackage* package, VNPRhapModelElement* element) {
    if (element == nullptr)
        return nullptr;
    // The kind is tested before the cast, so cls stays null for an element that is not a class.
    // Such an element skips the implicit-class branch and finds nothing in the loop over the test
    // component classes, which accepts only classes.
    VNPClass* cls = element->isKindOf(VNPKind::Class) ? vnp_cast<VNPClass>(element) : nullptr;
    // An implicit class is replaced by way of the instance that owns it, so this branch compares
    // instances rather than classes.
    if (cls != nullptr && cls->getIsImplicitClass()) {
        VNPInstance* owner = cls->getItsOwnedVNPClass_back();
        if (owner == nullptr)
            return nullptr;
        for (VNPInstance* instance : package->getItsVNPInstance()) {
            VNPInstance* replaced = instance->findDependedOnPartInstance();
            VNPClass* instanceClass = instance->getItsVNPClass();
            // An instance that depends on the owner and has a test component class as its type
            // gives that class directly.
            if (replaced == owner && instanceClass != nullptr && instanceClass->isKindOf(VNPKind::TestComponentClass))
                return vnp_cast<VNPTestComponentClass>(instanceClass);
            // The other cases are a replacing instance of a different type and the owner itself
            // lying in this package. The linked class is returned even if it is null, so later
            // instances of this package are no longer looked at.
            if (replaced == owner || instance == owner)
                return instance->getLinkedVNPTestComponentClass();
        }
        return nullptr;
    }
    for (VNPTestComponentClass* testComponentClass : package->getItsVNPTestComponentClass()) {
        for (VNPRhapDependency* dependency : testComponentClass->getItsDependentElement_back()) {
            VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
            // The comparison comes first, and element is not null here, so a dependency without a
            // target is skipped before referenced is used. Of the dependencies that match, only
            // the two replacement stereotypes count.
            if (referenced != element || !referenced->isKindOf(VNPKind::Class) ||
                !(dependency->hasPredefinedStereotype(kGreyboxReplacement) ||
                  dependency->hasPredefinedStereotype(kReplacement)))
                continue;
            VNPClass* replacedClass = vnp_cast<VNPClass>(referenced);
            if (replacedClass != nullptr && !replacedClass->getIsImplicitClass())
                return testComponentClass;
        }
    }
    return nullptr;
}

// Stricter than findInPackageOnly in the stereotypes: the class itself must carry kTestSUT, and
// the dependency must be a greybox replacement. It is wider in the element, which may be of any
// kind and is compared directly, without a detour for implicit classes.
VNPTestComponentClass* findMarkedInPackageOnly(VNPRhapPackage* package, VNPRhapModelElement* element) {
    // No element is replaced by nothing: a dependency whose target was deleted references null.
    if (element == nullptr)
        return nullptr;
    for (VNPTestComponentClass* testComponentClass : package->getItsVNPTestComponentClass()) {
        if (!testComponentClass->hasPredefinedStereotype(kTestSUT))
            continue;
        for (VNPRhapDependency* dependency : testComponentClass->getItsDependentElement_back())
            if (dependency->getItsReferencedElement() == element &&
                dependency->hasPredefinedStereotype(kGreyboxReplacement))
                return testComponentClass;
    }
    return nullptr;
}

// The package, then its sub-packages depth first, in order.
template <class Find>
VNPTestComponentClass* searchPackageTree(VNPRhapPackage* package, VNPRhapModelElement* element, Find find) {
    // The null test lets callers pass the result of a package lookup as it is.
    if (package == nullptr)
        return nullptr;
    if (VNPTestComponentClass* found = find(package, element))
        return found;
    // With sub-packages A, holding A1, and B, the order is the package, A, A1, B. The first hit
    // ends the whole search, so a class deep inside A wins over one directly in B.
    for (VNPRhapPackage* subPackage : package->getItsVNPRhapPackage())
        if (VNPTestComponentClass* found = searchPackageTree(subPackage, element, find))
            return found;
    return nullptr;
}

// Searches the superclasses upwards for a test component class linked to the element. The result
// cls itself means "not found", since null is never returned; callers have to compare with the
// class they passed in.
VNPClass* findInherited(VNPTestContext* testContext, VNPClass* cls, VNPRhapModelElement* element,
                        std::unordered_set<VNPClass*>& visited) {
    // A class met before on this search adds nothing new; this also ends a cyclic graph.
    if (!visited.insert(cls).second)
        return cls;
    for (VNPClass* superclass : cls->getSuperclassesInTestContext(testContext)) {
        // Superclasses of other kinds are skipped together with everything above them, so a linked
        // class that is reachable only through one of them is not found.
        if (!superclass->isKindOf(VNPKind::TestComponentClass))
            continue;
        if (superclass->getLinkedVNPClass() == element)
            return superclass;
        VNPClass* found = findInherited(testContext, superclass, element, visited);
        // A result other than the superclass passed in is a real hit further up. If S is tried and
        // comes back as S, nothing was found above it and the next superclass has its turn.
        if (found != superclass)
            return found;
    }
    return cls;
}

} // namespace

// ---- Construction and the root's operations ----

VNPTestContext::VNPTestContext(VNPRhapPackage* owner)
    : VNPTestComponentClass(owner) {}

VNPTestContext::VNPTestContext(VNPClass* owner)
    : VNPTestComponentClass(owner) {}

VNPTestContext::VNPTestContext(VNPInstance* owner)
    : VNPTestComponentClass(owner) {}

VNPTestContext::VNPTestContext(VNPRhapFlowPort* owner)
    : VNPTestComponentClass(owner) {}

// The test cases were released and deleted before (deletion protocol).
VNPTestContext::~VNPTestContext() = default;

bool VNPTestContext::deleteFromOwner() { return VNPTestComponentClass::deleteFromOwner(); }
// Here the pointer handed over is that of a test context, so the id is formed for this type and
// not for the base class.
const char* VNPTestContext::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPTestContext::getOwningVNPTestModel() { return VNPTestComponentClass::getOwningVNPTestModel(); }
VNPRhapProject* VNPTestContext::getOwningVNPRhapProject() { return VNPTestComponentClass::getOwningVNPRhapProject(); }
VNPRhapPackage* VNPTestContext::getOwningVNPRhapPackage() { return VNPTestComponentClass::getOwningVNPRhapPackage(); }
std::int32_t VNPTestContext::getKind() const { return VNPKind::TestContext; }
// A test context also counts as a test component class and as whatever VNPClass accepts. Loops
// that filter by those kinds therefore see test contexts as well.
bool VNPTestContext::isKindOf(std::int32_t kind) const { return kind == VNPKind::TestContext || VNPTestComponentClass::isKindOf(kind); }
VNPRhapModelElement* VNPTestContext::getOwner() { return VNPTestComponentClass::getOwner(); }

// The names of the test cases count in addition to those of the operations and of the class's
// other elements, which the base class looks through.
bool VNPTestContext::containsElementNamed(const std::string& name) {
    for (VNPTestCase* testCase : itsVNPTestCase)
        if (testCase->getName() == name)
            return true;
    return VNPTestComponentClass::containsElementNamed(name);
}

// Releases the test cases, then through the base class the test operations, and then what VNPClass
// owns.
void VNPTestContext::releaseOwnedElements() {
    roles::releaseAll(itsVNPTestCase);
    VNPTestComponentClass::releaseOwnedElements();
}

xmlNodePtr VNPTestContext::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPTestContext::getXml";
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPTestContext");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPTestContextFile, __LINE__, function);
        return nullptr;
    }
    // The range test protects the access to the literal table below. It stands earlier in the same
    // condition, so an unknown value ends the evaluation before it is used as an index, and the
    // method returns null.
    const bool knownKind = newTermStereotype >= standard && newTermStereotype <= cpp_unit;
    if (!setXmlAttributeCString(node, "id", getXmlId()) || !knownKind ||
        !setXmlAttributeEnum(node, "newTermStereotype", kNewTermStereotypeKindLiterals[newTermStereotype]) ||
        !setXmlAttributeBool(node, "operationsAutoArrange", operationsAutoArrange)) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The base part is built as a nested element. It asks getKind, which still answers TestContext
    // for this object, and so leaves out the id that was written on the outer node.
    xmlNodePtr base = VNPTestComponentClass::getXml(sortChildren);
    bool ok = base != nullptr && xmlAddChild(node, base) != nullptr;
    // Only a base element that could not be attached is freed on its own; an attached one belongs
    // to node and goes with it.
    if (!ok && base != nullptr)
        xmlFreeNode(base);
    ok = ok && roles::appendOwned(node, "VNPTestContext_itsVNPTestCase",
                                  VNPRhapInterfaceItem::orderedForOutput(itsVNPTestCase, sortChildren), sortChildren);
    if (!ok) {
        reportXmlLibraryError(kVNPTestContextFile, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// ---- Test cases and settings ----

bool VNPTestContext::deleteItsVNPTestCase(VNPTestCase* testCase) {
    try {
        // The shared helper takes the test case out of the list and deletes it, so a caller must
        // not use the pointer after success.
        return roles::deleteOwned(itsVNPTestCase, testCase);
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestContextFile, __LINE__, "VNPADT::VNPTestContext::deleteItsVNPTestCase");
        return false;
    }
}

// Any value is accepted here and the class is marked as modified; the range is tested only when
// the XML is written.
bool VNPTestContext::setNewTermStereotype(NewTermStereotypeKind value) {
    setIsModifiedLocally();
    newTermStereotype = value;
    return true;
}

bool VNPTestContext::setOperationsAutoArrange(bool value) {
    setIsModifiedLocally();
    operationsAutoArrange = value;
    return true;
}

// Numbers the test cases from 1 in stored order, so three test cases get 1, 2 and 3. The map is
// sorted by pointer, so its iteration order says nothing about the numbers. The caller has to
// delete the map.
std::map<VNPTestCase*, std::int32_t>* VNPTestContext::getTestCaseNumbers() {
    auto* numbers = new std::map<VNPTestCase*, std::int32_t>;
    std::int32_t position = 0;
    for (VNPTestCase* testCase : itsVNPTestCase)
        (*numbers)[testCase] = ++position;
    return numbers;
}

// The caller deletes the list but not the test sets, which stay among the comments of this
// context.
std::list<VNPTestSet*>* VNPTestContext::getItsVNPTestSet() {
    auto* testSets = new std::list<VNPTestSet*>;
    // Test sets are made by the test-execution product's copy of the library, whose run-time types
    // this copy cannot see: the kind decides, and only the layout (a comment with nothing added)
    // is shared, so the pointer is reinterpreted rather than down-cast to this copy's class.
    for (VNPRhapComment* comment : itsVNPRhapComment)
        if (comment->getKind() == VNPKind::TestSet)
            testSets->push_back(reinterpret_cast<VNPTestSet*>(comment));
    return testSets;
}

// ---- Testing configuration ----

VNPRhapConfiguration* getLinkedVNPRhapConfiguration(VNPRhapModelElement* element) {
    // The element must not be null. The link counts only if the project knows the
    // testing-configuration stereotype; otherwise the dependencies are not even looked at.
    VNPRhapProject* project = element->getOwningVNPRhapProject();
    if (project == nullptr || project->getPredefinedStereotype(kAssertionBasedTestingConfiguration) == nullptr)
        return nullptr;
    for (VNPRhapDependency* dependency : element->getItsDependentElement_back()) {
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        // The first dependency on a configuration decides. Unlike the test-package link below, the
        // dependency itself needs no stereotype.
        if (referenced != nullptr && referenced->isKindOf(VNPKind::RhapConfiguration))
            return vnp_cast<VNPRhapConfiguration>(referenced);
    }
    return nullptr;
}

VNPTestPackage* VNPRhapModelElement::getLinkedVNPTestPackage() {
    // Both conditions have to hold for the same dependency: its target is a test package and it
    // carries kAssociatedReplacementsPkg. The first such dependency wins.
    for (VNPRhapDependency* dependency : itsDependentElement_back) {
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        if (referenced != nullptr && referenced->isKindOf(VNPKind::TestPackage) &&
            dependency->hasPredefinedStereotype(kAssociatedReplacementsPkg))
            return vnp_cast<VNPTestPackage>(referenced);
    }
    return nullptr;
}

// Chooses between the project's active configuration and the one linked to this context. Without a
// link the active one is taken, which may be null when there is no project or nothing is active.
VNPRhapConfiguration* VNPTestContext::getItsTestConfiguration() {
    // Declared outside the try block so that the last handler can still return a link that was
    // found before the error.
    VNPRhapConfiguration* linked = nullptr;
    try {
        VNPRhapProject* project = getOwningVNPRhapProject();
        VNPRhapConfiguration* active = project != nullptr ? project->getItsActiveConfiguration() : nullptr;
        linked = getLinkedVNPRhapConfiguration(this);
        if (linked == nullptr)
            return active;
        // A link into another package than that of the active configuration wins. The rules below
        // therefore apply only when both lie in the same package.
        if (active == nullptr || active->getOwningVNPRhapPackage() != linked->getOwningVNPRhapPackage())
            return linked;
        // Within the same package the user's active configuration is preferred, unless the
        // context's package is in assertion mode.
        VNPRhapPackage* package = getOwningVNPRhapPackage();
        if (package == nullptr || !package->getIsAssertionMode())
            return active;
        // In assertion mode the active configuration is good enough only if it carries the testing
        // stereotype itself; otherwise the linked one is used.
        return active->hasPredefinedStereotype(kAssertionBasedTestingConfiguration) ? active : linked;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestContextFile, __LINE__, "VNPADT::VNPTestContext::getItsTestConfiguration");
        return linked;
    }
}

bool VNPTestContext::isSMXFConfiguration() { return carries(getItsTestConfiguration(), kSMXFConfiguration); }

bool VNPTestContext::isSXFConfiguration() {
    VNPRhapConfiguration* configuration = getItsTestConfiguration();
    // The stereotype may sit on the configuration or on its component. A missing configuration
    // gives a missing component, and both then answer false.
    return carries(configuration, kSXF) || carries(componentOf(configuration), kSXF);
}

bool VNPTestContext::isMainLoopConfiguration() { return carries(getItsTestConfiguration(), kMainLoopConfiguration); }

bool VNPTestContext::isRXFConfiguration() {
    VNPRhapConfiguration* configuration = getItsTestConfiguration();
    return carries(configuration, kRXF) || carries(componentOf(configuration), kRXF);
}

// Turns the stereotypes into one number, and the order of the tests sets the priority. A
// configuration carrying both kSMXFConfiguration and kSXF gives 3, and one carrying
// kMainLoopConfiguration and kRXF gives 2. The component is consulted only for kSXF and kRXF.
// Without any of them, or without a configuration, the result is 0.
std::int32_t VNPTestContext::getTestConfigurationKind() {
    // The configuration is looked up once and reused, so all tests below judge the same one.
    VNPRhapConfiguration* configuration = getItsTestConfiguration();
    VNPRhapComponent* component = componentOf(configuration);
    if (carries(configuration, kSMXFConfiguration))
        return 3;
    if (carries(configuration, kSXF) || carries(component, kSXF))
        return 1;
    if (carries(configuration, kMainLoopConfiguration))
        return 2;
    if (carries(configuration, kRXF) || carries(component, kRXF))
        return 4;
    return 0;
}

bool VNPTestContext::getIsAssertionMode() {
    VNPRhapPackage* package = getOwningVNPRhapPackage();
    return package != nullptr && package->getIsAssertionMode();
}

bool usesActionLanguage(VNPRhapModelElement* element) {
    VNPRhapPackage* package = element != nullptr ? element->getOwningVNPRhapPackage() : nullptr;
    if (package == nullptr)
        return false;
    VNPRhapProperty* property = package->getProperty("Model.General.ActionLanguage");
    // Only the exact text "True" counts; a missing property or another spelling such as "true"
    // gives false.
    return property != nullptr && property->getValue() == "True";
}

// ---- Invariant checks and the instance expression ----

VNPOperation* VNPTestContext::getInvariantCheckOperation() {
    // The class that holds the check depends on the language: for C and C++ it is the class of the
    // owning package, for Java the test context itself. Other languages have none and give null.
    VNPClass* owner = nullptr;
    switch (getLanguageKind()) {
    case lk_cpp:
    case lk_c: {
        VNPRhapPackage* package = getOwningVNPRhapPackage();
        owner = package != nullptr ? getOrCreateItsPackageClass(package) : nullptr;
        break;
    }
    case lk_java:
        owner = this;
        break;
    default:
        return nullptr;
    }
    if (owner == nullptr)
        return nullptr;
    // The operation is recognised by its exact name. The function below goes by stereotype
    // instead, so the two can give different operations.
    for (VNPOperation* operation : owner->getItsVNPOperation())
        if (operation->getName() == "PB_InvariantCheck")
            return operation;
    return nullptr;
}

// The class must not be null. The caller deletes the returned list, which is empty when no
// operation carries the stereotype, while the operations stay with the class.
std::list<VNPOperation*>* getInvariantCheckFunctions(VNPClass* cls) {
    auto* functions = new std::list<VNPOperation*>;
    for (VNPOperation* operation : cls->getItsVNPOperation())
        if (operation->hasPredefinedStereotype(kInvariantCheckFunction))
            functions->push_back(operation);
    return functions;
}

// Searches outwards: the start package first, then each enclosing package. Sub-packages and
// siblings are not searched. Without a start package the search begins in the class's own package,
// and the nearest instance wins.
VNPInstance* findVNPInstanceOfClass(VNPClass* cls, VNPRhapPackage* package) {
    if (cls == nullptr)
        return nullptr;
    if (package == nullptr)
        package = cls->getOwningVNPRhapPackage();
    while (package != nullptr) {
        // Only an instance typed directly by this class matches; instances of derived classes do
        // not.
        for (VNPInstance* instance : package->getItsVNPInstance())
            if (instance->getItsVNPClass() == cls)
                return instance;
        VNPRhapPackage* outer = package->getOwningVNPRhapPackage();
        // A package that names itself as its owner ends the climb; without this test the loop
        // would never finish.
        if (outer == package)
            break;
        package = outer;
    }
    return nullptr;
}

// The caller owns the returned string. It is never null, and an empty one means that no instance
// of this context was found from firstPackage outwards.
std::string* VNPTestContext::getTestContextInstanceExpr(VNPRhapPackage* firstPackage) {
    auto* expression = new std::string;
    VNPInstance* instance = findVNPInstanceOfClass(this, firstPackage);
    if (instance == nullptr)
        return expression;
    // Outside Java the instance's plain name is the whole expression.
    if (getLanguageKind() != lk_java) {
        *expression = instance->getName();
        return expression;
    }
    VNPRhapPackage* instancePackage = instance->getOwningVNPRhapPackage();
    if (instancePackage != nullptr) {
        // Java needs the path through the package and its class. With package code name "p",
        // package class "C" and instance "i" the result is "p.C.i".
        const std::string packageCodeName = instancePackage->getCodeName(nullptr);
        *expression += packageCodeName + ".";
        if (VNPSUTClass* packageClass = instancePackage->getItsPackageClass()) {
            *expression += packageClass->getCodeName(nullptr) + ".";
        } else {
            *expression += packageCodeName;
            // Without a package class in the model its name is derived from the policy. For
            // package "p" and instance "i", "Default" gives "p.p.i" and "WithSuffix" gives
            // "p.p_pkgClass.i".
            VNPRhapPackage* ownPackage = getOwningVNPRhapPackage();
            VNPRhapProperty* policy =
                ownPackage != nullptr ? ownPackage->getProperty("JAVA_CG.Package.PackageClassNamePolicy") : nullptr;
            const bool isDefault = policy != nullptr && policy->getValue() == "Default";
            const bool isWithSuffix = policy != nullptr && policy->getValue() == "WithSuffix";
            if (!isDefault)
                *expression += "_pkgClass";
            *expression += ".";
            // A missing or unknown policy is reported, but the expression is still completed, in
            // the form with the suffix.
            if (!isDefault && !isWithSuffix) {
                const std::string packageName = ownPackage != nullptr ? ownPackage->getQualifiedRhapsodyName() : "";
                reportPackageClassNamePolicyUndefined(kVNPTestContextFile, __LINE__,
                                                      "VNPADT::VNPTestContext::getTestContextInstanceExpr",
                                                      packageName.c_str());
            }
        }
    }
    *expression += instance->getName();
    return expression;
}

// ---- Test component classes in the test context ----

VNPTestComponentClass* findVNPTestComponentClassInPackage(VNPTestContext*, VNPRhapPackage* package,
                                                          VNPRhapModelElement* element) {
    // The walk through the packages is shared with the marked variant below; only the function
    // that tests a single package differs.
    return searchPackageTree(package, element, findInPackageOnly);
}

VNPTestComponentClass* findMarkedVNPTestComponentClassInPackage(VNPTestContext*, VNPRhapPackage* package,
                                                                VNPRhapModelElement* element) {
    return searchPackageTree(package, element, findMarkedInPackageOnly);
}

// The context's own package tree has priority. The linked test package is searched only after that
// gives nothing, so a replacement near the context hides one from the linked package.
VNPTestComponentClass* VNPTestContext::findVNPTestComponentClassFor(VNPRhapModelElement* element) {
    if (VNPTestComponentClass* found = findVNPTestComponentClassInPackage(this, getOwningVNPRhapPackage(), element))
        return found;
    VNPTestPackage* linked = getLinkedVNPTestPackage();
    return linked != nullptr ? findVNPTestComponentClassInPackage(this, linked, element) : nullptr;
}

// Follows the same two stages as findVNPTestComponentClassFor, but with the stricter test for
// marked classes.
VNPTestComponentClass* VNPTestContext::findMarkedVNPTestComponentClassFor(VNPRhapModelElement* element) {
    if (VNPTestComponentClass* found =
            findMarkedVNPTestComponentClassInPackage(this, getOwningVNPRhapPackage(), element))
        return found;
    VNPTestPackage* linked = getLinkedVNPTestPackage();
    return linked != nullptr ? findMarkedVNPTestComponentClassInPackage(this, linked, element) : nullptr;
}

// Returns cls itself when no superclass stands for the element, so a caller detects a hit by
// comparing the result with cls. Whether cls itself is linked to the element is not tested. Null
// comes back only for a null cls.
VNPClass* findInheritedVNPTestComponentClassFor(VNPTestContext* testContext, VNPClass* cls,
                                                VNPRhapModelElement* element) {
    if (cls == nullptr)
        return nullptr;
    // No element: nothing stands for it, although unlinked classes answer null for their link.
    if (element == nullptr)
        return cls;
    // A fresh set for each search, shared by all levels of the recursion, so a superclass reached
    // along two paths is expanded once.
    std::unordered_set<VNPClass*> visited;
    return findInherited(testContext, cls, element, visited);
}

// Finds the association end of cls that stands for the object named by the first step of the path;
// later steps are not looked at. The arguments text and instance are optional outputs and may be
// null.
VNPAssociationEnd* findSUTObjectAssociationEnd(VNPClass* cls, const std::list<VNPNavigationStep>& path,
                                              VNPClass* target, std::string* text, VNPInstance** instance) {
    if (path.empty() || cls == nullptr)
        return nullptr;
    const VNPNavigationStep& first = path.front();
    // Written before the search, so text can be set even when null is returned. An index of 2
    // gives "2"; without an index text keeps its old content.
    if (first.index.hasValue() && text != nullptr)
        *text = std::to_string(first.index.value);
    for (VNPAssociationEnd* end : cls->getItsVNPAssociationEnd()) {
        if (!end->hasPredefinedStereotype(kInstantiated))
            continue;
        // The end is tied to its object by a dependency with this exact name; other dependencies
        // of the end are ignored.
        for (VNPRhapDependency* dependency : end->getItsDependentElement_back()) {
            if (dependency->getName() != "itsSUTObject")
                continue;
            VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
            if (referenced == nullptr)
                continue;
            // A dependency may refer to an implicit class instead of the part that owns it. The
            // owner is put in its place, because the path names the part and the kind test below
            // accepts only instances.
            if (referenced->isKindOf(VNPKind::Class)) {
                VNPClass* referencedClass = vnp_cast<VNPClass>(referenced);
                if (referencedClass != nullptr && referencedClass->getIsImplicitClass())
                    if (VNPRhapUnit* owner = referencedClass->getOwningVNPRhapUnit())
                        referenced = owner;
            }
            if (!referenced->isKindOf(VNPKind::Instance) || referenced->getName() != first.name)
                continue;
            VNPInstance* object = vnp_cast<VNPInstance>(referenced);
            if (object == nullptr)
                continue;
            // A given target must be the class of the object, or the class of the part that the
            // object depends on, so a replacing object is also found by the class it replaces.
            // Without a target the name alone decides.
            if (target != nullptr && object->getItsVNPClass() != target) {
                VNPInstance* replaced = object->findDependedOnPartInstance();
                if (replaced == nullptr || replaced->getItsVNPClass() != target)
                    continue;
            }
            // Set only on success; after a null result the caller's variable is unchanged.
            if (instance != nullptr)
                *instance = object;
            return end;
        }
    }
    return nullptr;
}

VNPNavigatedObject& getNavigatedObjects(VNPRhapModelElement* element, VNPNavigatedObject& result,
                                        const std::string& pathText) {
    // Overwrites the caller's object and returns a reference to that same object, so its lifetime
    // remains with the caller.
    result = VNPNavigatedObject(element, parseNavigationPath(pathText), false, false);
    return result;
}

bool isInSameVNPRhapPackageAs(VNPRhapModelElement* first, VNPRhapModelElement* second) {
    // A null element shares a package with nothing, not even with another null.
    if (first == nullptr || second == nullptr)
        return false;
    return first->getOwningVNPRhapPackage() == second->getOwningVNPRhapPackage();
}

// ---- Factories and check ----

VNPTestContext* CreateVNPTestContext(VNPRhapPackage* owner) {
    // A null owner gives null at once, before the factory and its owner check are entered.
    if (owner == nullptr)
        return nullptr;
    const char* name = "VNPADT::CreateVNPTestContext";
    // Three steps are handed over: the check that the owner may be modified, the construction, and
    // the entry in the owner's lists. The constructor enters the context nowhere, so the last step
    // is what makes it reachable from its owner.
    return runFactory<VNPTestContext>(
        kVNPTestContextFile, __LINE__, name, [&] { requireModifiableOwner(owner, kVNPTestContextFile, __LINE__, name); },
        [owner] { return new VNPTestContext(owner); },
        [owner](VNPTestContext* testContext) {
            // The package keeps the context in two lists. The second one lets the searches over
            // test component classes in this file meet test contexts too.
            owner->getItsVNPTestContext().push_back(testContext);
            owner->getItsVNPTestComponentClass().push_back(testContext);
        });
}

VNPTestContext* CreateVNPTestContext(VNPClass* owner) {
    if (owner == nullptr)
        return nullptr;
    const char* name = "VNPADT::CreateVNPTestContext";
    return runFactory<VNPTestContext>(
        kVNPTestContextFile, __LINE__, name, [&] { requireModifiableOwner(owner, kVNPTestContextFile, __LINE__, name); },
        [owner] { return new VNPTestContext(owner); },
        [owner](VNPTestContext* testContext) { owner->getItsVNPTestComponentClass().push_back(testContext); });
}

VNPTestContext* CreateOrGetVNPTestContext(VNPInstance* owner) {
    return nested::createOrGet<VNPTestContext>(owner, 90, "VNPInstance", kVNPTestContextFile, "VNPADT::CreateOrGetVNPTestContext");
}

VNPTestContext* CreateOrGetVNPTestContext(VNPRhapFlowPort* owner) {
    return nested::createOrGet<VNPTestContext>(owner, 90, "VNPRhapFlowPort", kVNPTestContextFile,
                                               "VNPADT::CreateOrGetVNPTestContext");
}

// Checks the test cases and then everything the base levels check, without stopping at the first
// failure, so one call covers them all.
bool ConsistencyCheck(VNPTestContext* testContext) {
    try {
        if (testContext == nullptr) {
            reportNullParameter(kVNPTestContextFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTestContext");
            return false;
        }
        bool ok = true;
        for (VNPTestCase* testCase : testContext->getItsVNPTestCase())
            ok = ConsistencyCheck(testCase) && ok;
        // The cast leads to the overload for the base class; without it the function would call
        // itself endlessly. The call comes before "&& ok" so that a failed test case does not
        // suppress it.
        return ConsistencyCheck(static_cast<VNPTestComponentClass*>(testContext)) && ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestContextFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
