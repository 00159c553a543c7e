/*
 * Binds one diagram to a test case and holds what follows from that: lifelines, records for lines
 * and messages, and parameter values. The createLifelines methods walk the diagram and the ones it
 * references, turn line names into navigated paths and make one lifeline per path; lifelinePaths
 * is shared between these calls to keep repeats out. The find and resolve methods search those
 * lifelines, which therefore have to exist first. The search for marked calls is a separate walk
 * that needs no lifelines. CreateVNPSDInstance is the way in, since it also enters the instance in
 * its owner's list.
 */
#include "VNPSDInstance.h"

#include "VNPADTInvalidGBSUT_ObserverInstanceException.h"
#include "VNPClass.h"
#include "VNPDriverOperation.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPGuarded.h"
#include "VNPInstance.h"
#include "VNPLifeline.h"
#include "VNPLocationInIOTN.h"
#include "VNPLocationOfTestComponentClassInIOTN.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapInterfaceItem.h"
#include "VNPRhapPackage.h"
#include "VNPSD.h"
#include "VNPSDDataFlow.h"
#include "VNPSDGeneralMessage.h"
#include "VNPSDInstLine.h"
#include "VNPSDInstLineInstance.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDInteractionOccurrenceTreeNode.h"
#include "VNPSDLocation.h"
#include "VNPSDMessage.h"
#include "VNPSDMessageInstance.h"
#include "VNPSDOperand.h"
#include "VNPSDOperator.h"
#include "VNPSDParameterValue.h"
#include "VNPStubOperation.h"
#include "VNPTag.h"
#include "VNPTestCase.h"
#include "VNPTestCaseBehaviorSD.h"
#include "VNPTestComponentClass.h"
#include "VNPTestContext.h"
#include "VNPTestModel.h"
#include "VNPXml.h"

#include <algorithm>
#include <unordered_set>

namespace VNPADT {

namespace {

const char kVNPSDInstanceFile[] = "VNPSDInstance.cpp";

using DiagramSet = std::unordered_set<const VNPSD*>;

// The walks over diagram references keep the diagrams of their current path (onPath) and never
// enter one of them again, so that a cycle through an occurrence nested in an operand, which the
// cycle check does not look at, ends. A diagram whose whole reach was searched without result
// (done) is not searched again: a second search of it would find and make nothing new.
bool searchMarkedCall(VNPSD* sd, VNPRhapInterfaceItem* item, DiagramSet& onPath, DiagramSet& done);

// Follows each occurrence to its diagram and calls searchMarkedCall there, so the two functions
// recurse through each other. An occurrence that references no diagram is skipped.
bool searchOccurrences(const std::vector<VNPSDInteractionOccurrence*>& occurrences, VNPRhapInterfaceItem* item,
                       DiagramSet& onPath, DiagramSet& done) {
    for (VNPSDInteractionOccurrence* occurrence : occurrences) {
        VNPSD* referenced = occurrence->getItsReferencedSD();
        if (referenced != nullptr && searchMarkedCall(referenced, item, onPath, done))
            return true;
    }
    return false;
}

// Goes down through operands to their occurrences and nested operators. The two sets guard
// diagrams only; operators are followed as deep as they are nested.
bool searchOperator(VNPSDOperator* sdOperator, VNPRhapInterfaceItem* item, DiagramSet& onPath, DiagramSet& done) {
    for (VNPSDOperand* operand : sdOperator->getItsVNPSDOperand()) {
        if (searchOccurrences(operand->getItsVNPSDInteractionOccurrence(), item, onPath, done))
            return true;
        for (VNPSDOperator* nested : operand->getItsVNPSDOperator())
            if (searchOperator(nested, item, onPath, done))
                return true;
    }
    return false;
}

bool searchMarkedCall(VNPSD* sd, VNPRhapInterfaceItem* item, DiagramSet& onPath, DiagramSet& done) {
    if (onPath.count(sd) != 0 || done.count(sd) != 0)
        return false;
    for (VNPSDGeneralMessage* message : sd->getItsVNPSDGeneralMessage()) {
        // The kind test has to stay in front, because the static_cast is valid only for a
        // VNPSDMessage. A message counts when it has both the wanted item and the stereotype;
        // either one alone is not enough.
        if (message->isKindOf(VNPKind::SDMessage) && static_cast<VNPSDMessage*>(message)->getItsVNPRhapInterfaceItem() == item &&
            message->hasPredefinedStereotype(197))
            return true;
    }
    onPath.insert(sd);
    if (searchOccurrences(sd->getItsVNPSDInteractionOccurrence(), item, onPath, done))
        return true;
    for (VNPSDOperator* sdOperator : sd->getItsVNPSDOperator())
        if (searchOperator(sdOperator, item, onPath, done))
            return true;
    // The diagram leaves the path but stays in done. If A references B and C, and both reference
    // D, then D is searched through B and skipped through C. If D referenced A again, A would
    // still be in onPath and the call would return at once. A hit returns earlier without this
    // tidying, as the whole search ends with it.
    onPath.erase(sd);
    done.insert(sd);
    return false;
}

// The lifeline walk over a diagram and the diagrams referenced at the begin locations of its
// interaction occurrences, guarded as the marked-call search.
VNPSDInstLine* walkLifelines(VNPSDInstance* instance, VNPSD* sd, bool testComponentPass, DiagramSet& onPath,
                             DiagramSet& done) {
    if (onPath.count(sd) != 0 || done.count(sd) != 0)
        return nullptr;
    // A diagram's own lines are handled before the diagrams it references. A misfit ends the whole
    // walk at once, and the lifelines made up to then are kept.
    if (VNPSDInstLine* misfit = instance->createLifelinesForInstLines(sd, testComponentPass))
        return misfit;
    onPath.insert(sd);
    for (VNPSDLocation* location : sd->getItsVNPSDLocation()) {
        VNPSDItem* item = location->getItsVNPSDItem();
        if (item == nullptr || !item->isKindOf(VNPKind::SDInteractionOccurrence))
            continue;
        auto* occurrence = static_cast<VNPSDInteractionOccurrence*>(item);
        VNPSD* referenced = occurrence->getItsReferencedSD();
        // Only the begin location leads into the referenced diagram, so another location that
        // names the same occurrence does not start the walk again.
        if (occurrence->getItsVNPSDLocationBegin() != location || referenced == nullptr)
            continue;
        if (VNPSDInstLine* misfit = walkLifelines(instance, referenced, testComponentPass, onPath, done))
            return misfit;
    }
    onPath.erase(sd);
    done.insert(sd);
    return nullptr;
}

// The test component class of a line's class: the class itself when it is one, else the one the
// test context finds for it.
VNPTestComponentClass* testComponentClassOf(VNPTestContext* context, VNPClass* cls) {
    if (cls == nullptr)
        return nullptr;
    // A class that already is a test component class needs no context. For any other class a null
    // context gives null, which callers take as "no parts to look at".
    if (cls->isKindOf(VNPKind::TestComponentClass))
        return vnp_cast<VNPTestComponentClass>(cls);
    return context != nullptr ? context->findVNPTestComponentClassFor(cls) : nullptr;
}

} // namespace

// Values outside 0 to 2 give null: 1 gives "mk_driver", 3 gives null. getXml relies on this to
// leave the attribute out instead of writing a wrong text.
const char* VNPSDInstance::getModeKindText(std::int32_t value) {
    static const char* const texts[] = {"mk_monitor", "mk_driver", "mk_blackbox"};
    return value >= 0 && value <= 2 ? texts[value] : nullptr;
}
const char* VNPSDInstance::getOrderKindText(std::int32_t value) {
    static const char* const texts[] = {"ok_partial", "ok_linear"};
    return value >= 0 && value <= 1 ? texts[value] : nullptr;
}

VNPSDInstance::VNPSDInstance(VNPTestCaseBehaviorSD* owner)
    : VNPRhapDependency(false, true), itsVNPTestCaseBehaviorSD(owner) {
    // The owner and its test case are used without a test, so both must exist. The factory turns a
    // null owner away before it gets here.
    VNPTestCase* testCase = owner->getItsVNPTestCase();
    if (VNPRhapPackage* package = testCase->getOwningVNPRhapPackage()) {
        // The settings are copied once. Without a package the members keep the values they had
        // before this block.
        mode = package->getMode();
        order = package->getOrder();
        iterations = package->getIterations();
    }
    // The test case becomes the dependent element; the factory marks the new instance.
    itsDependentElement = testCase;
    // The link to the test case has two sides, and both are set here. This means that the test
    // case is already changed when the constructor returns, before the factory enters the instance
    // in the behavior's list.
    testCase->getItsDependentElement_back().push_back(this);
}

// Every element that names the instance forgets it; none of them is deleted.
VNPSDInstance::~VNPSDInstance() {
    if (itsVNPSD != nullptr)
        std::erase(itsVNPSD->getItsVNPSDInstance(), this);
    // The chain is cut, not closed. If B follows A and C follows B, deleting B removes it from A's
    // list and leaves C without a predecessor; C is not joined to A.
    if (itsPredecessor != nullptr)
        std::erase(itsPredecessor->itsPredecessor_back, this);
    for (VNPSDInstance* successor : itsPredecessor_back)
        successor->itsPredecessor = nullptr;
    itsPredecessor_back.clear();
    for (VNPDriverOperation* operation : itsVNPDriverOperation)
        operation->itsVNPSDInstance = nullptr;
    itsVNPDriverOperation.clear();
    for (VNPStubOperation* operation : itsVNPStubOperation)
        operation->itsVNPSDInstance = nullptr;
    itsVNPStubOperation.clear();
    optionalMap1.reset();
    optionalMap2.reset();
    for (VNPLocationInIOTN* location : itsVNPLocationInIOTN)
        location->itsVNPSDInstance = nullptr;
    itsVNPLocationInIOTN.clear();
    locationCounters.clear();
    lifelinePaths.clear();
}

const char* VNPSDInstance::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInstance::getKind() const { return VNPKind::SDInstance; }
// An instance also answers to the kinds of its base class, so code that asks for a dependency
// accepts it too.
bool VNPSDInstance::isKindOf(std::int32_t kind) const { return kind == VNPKind::SDInstance || VNPRhapDependency::isKindOf(kind); }
bool VNPSDInstance::containsElementNamed(const std::string& name) { return VNPRhapDependency::containsElementNamed(name); }
bool VNPSDInstance::isValid() const { return VNPRhapDependency::isValid(); }

// The behavior object holds the instance in its list, so deletion goes through it, although
// getOwner names the test case.
bool VNPSDInstance::deleteFromOwner() { return itsVNPTestCaseBehaviorSD->deleteItsVNPSDInstance(this); }
VNPTestModel* VNPSDInstance::getOwningVNPTestModel() {
    return itsVNPTestCaseBehaviorSD->getItsVNPTestCase()->getOwningVNPTestModel();
}
VNPRhapProject* VNPSDInstance::getOwningVNPRhapProject() {
    return itsVNPTestCaseBehaviorSD->getItsVNPTestCase()->getOwningVNPRhapProject();
}
VNPRhapPackage* VNPSDInstance::getOwningVNPRhapPackage() {
    return itsVNPTestCaseBehaviorSD->getItsVNPTestCase()->getOwningVNPRhapPackage();
}
// Unit and owner are both the test case, not the behavior object in between. The instance is a
// dependency of the test case, as set up in the constructor.
VNPRhapUnit* VNPSDInstance::getOwningVNPRhapUnit() { return itsVNPTestCaseBehaviorSD->getItsVNPTestCase(); }
VNPRhapModelElement* VNPSDInstance::getOwner() { return itsVNPTestCaseBehaviorSD->getItsVNPTestCase(); }

// The instance-line instances go first, so that the message instances never name a freed one.
void VNPSDInstance::releaseOwnedElements() {
    // This works because the destructor of each record sets the from and to links of its message
    // instances to null. In the reverse order that destructor would write into message instances
    // already freed.
    roles::releaseAll(itsVNPSDInstLineInstance);
    roles::releaseAll(itsVNPSDParameterValue);
    roles::releaseAll(itsVNPSDMessageInstance);
    roles::releaseAll(itsVNPLifeline);
    roles::releaseAll(itsVNPLocationOfTestComponentClassInIOTN);
    roles::releaseAll(itsVNPSDInteractionOccurrenceTreeNode);
    VNPRhapDependency::releaseOwnedElements();
}

bool VNPSDInstance::setItsVNPSD(VNPSD* sd) {
    return runGuarded(kVNPSDInstanceFile, __LINE__, "VNPADT::VNPSDInstance::setItsVNPSD", false, [&] {
        // Unlinking comes first, so the instance is listed with one diagram at most. Null only
        // unlinks and returns true. The same diagram again moves the instance to the end of its
        // list.
        if (itsVNPSD != nullptr)
            std::erase(itsVNPSD->getItsVNPSDInstance(), this);
        itsVNPSD = sd;
        if (sd != nullptr) {
            auto& instances = sd->getItsVNPSDInstance();
            if (std::find(instances.begin(), instances.end(), this) == instances.end())
                instances.push_back(this);
        }
        return true;
    });
}

bool VNPSDInstance::setItsPredecessor(VNPSDInstance* instance) {
    // Erasing before the push keeps a single entry even when the same predecessor is set twice.
    if (itsPredecessor != nullptr)
        std::erase(itsPredecessor->itsPredecessor_back, this);
    itsPredecessor = instance;
    if (instance != nullptr)
        instance->itsPredecessor_back.push_back(this);
    // False means that there is no predecessor now. Passing null to clear the link therefore gives
    // false although the link was cleared.
    return instance != nullptr;
}

bool VNPSDInstance::deleteItsVNPSDParameterValue(VNPSDParameterValue* value) {
    return runGuarded(kVNPSDInstanceFile, __LINE__, "VNPADT::VNPSDInstance::deleteItsVNPSDParameterValue", false,
                      [&] { return roles::deleteOwned(itsVNPSDParameterValue, value); });
}
bool VNPSDInstance::deleteItsVNPSDInstLineInstance(VNPSDInstLineInstance* record) {
    return runGuarded(kVNPSDInstanceFile, __LINE__, "VNPADT::VNPSDInstance::deleteItsVNPSDInstLineInstance", false,
                      [&] { return roles::deleteOwned(itsVNPSDInstLineInstance, record); });
}
bool VNPSDInstance::deleteItsVNPSDMessageInstance(VNPSDMessageInstance* record) {
    return runGuarded(kVNPSDInstanceFile, __LINE__, "VNPADT::VNPSDInstance::deleteItsVNPSDMessageInstance", false,
                      [&] { return roles::deleteOwned(itsVNPSDMessageInstance, record); });
}
bool VNPSDInstance::deleteItsVNPLifeline(VNPLifeline* lifeline) {
    return runGuarded(kVNPSDInstanceFile, __LINE__, "VNPADT::VNPSDInstance::deleteItsVNPLifeline", false,
                      [&] { return roles::deleteOwned(itsVNPLifeline, lifeline); });
}

// The value is stored without a range check. One that getModeKindText does not know is kept here,
// but is missing from the XML.
bool VNPSDInstance::setMode(std::int32_t value) {
    setIsModifiedLocally();
    mode = value;
    return true;
}
bool VNPSDInstance::setOrder(std::int32_t value) {
    setIsModifiedLocally();
    order = value;
    return true;
}
bool VNPSDInstance::setIterations(std::uint32_t value) {
    setIsModifiedLocally();
    iterations = value;
    return true;
}

bool VNPSDInstance::containsMarkedCallOf(VNPRhapInterfaceItem* item) {
    return itsVNPSD != nullptr && sdContainsMarkedCallOf(itsVNPSD, item);
}

bool sdContainsMarkedCallOf(VNPSD* sd, VNPRhapInterfaceItem* item) {
    if (sd == nullptr)
        return false;
    // Both sets are made anew for each search, because done holds diagrams without a call of this
    // one item. Reused for another item, it would hide hits.
    DiagramSet onPath;
    DiagramSet done;
    return searchMarkedCall(sd, item, onPath, done);
}

// The search starts inside an operator, so the diagram around it is not in onPath. If an
// occurrence refers back to that diagram, it is searched once like any other.
bool operatorContainsMarkedCallOf(VNPSDOperator* sdOperator, VNPRhapInterfaceItem* item) {
    if (sdOperator == nullptr)
        return false;
    DiagramSet onPath;
    DiagramSet done;
    return searchOperator(sdOperator, item, onPath, done);
}

// ---- Lifelines ----

VNPTestContext* VNPSDInstance::getTestContext() const {
    VNPTestCase* testCase = itsVNPTestCaseBehaviorSD->getItsVNPTestCase();
    return testCase != nullptr ? testCase->getItsVNPTestContext() : nullptr;
}

// Makes the lifeline of the line itself and then those of the parts of its class. A name that
// leads nowhere gives an empty path and no lifeline. A path that is already known ends the call
// here, parts included.
void VNPSDInstance::createLifelinesForInstancePath(VNPSDInstLine* line) {
    if (line == nullptr)
        return;
    VNPTestContext* context = getTestContext();
    VNPNavigatedObject path(context, parseNavigationPath(line->getName()), false, false);
    if (path.isEmpty() || lifelinePaths.count(path) != 0)
        return;
    CreateVNPLifeline(this, path);
    // Each new lifeline is followed by its entry in lifelinePaths. Without the entry, a line of
    // the same path in another diagram would get a second lifeline.
    lifelinePaths.insert(path);
    VNPTestComponentClass* tcc = testComponentClassOf(context, line->getItsVNPClass());
    if (tcc == nullptr)
        return;
    // One lifeline per element of each part of the class, one level deep.
    for (VNPInstance* part : tcc->getItsPart()) {
        if (part->hasPredefinedStereotype(10) || part->hasPredefinedStereotype(118))
            continue;
        const VNPMultiplicity multiplicity = part->getVNPMultiplicity();
        // Without a value the part counts as one element, and a count of 0 makes no lifeline. For
        // line "a" and part "p" a count of 3 gives "a.p[0]", "a.p[1]" and "a.p[2]", while a count
        // of 1 gives plain "a.p".
        const std::int32_t count = multiplicity.hasValue() ? multiplicity.getValue() : 1;
        for (std::int32_t i = 0; i < count; ++i) {
            std::string text = line->getName() + "." + part->getName();
            if (count > 1)
                text += "[" + std::to_string(i) + "]";
            VNPNavigatedObject partPath;
            getNavigatedObjects(context, partPath, text);
            // A text that cannot be navigated leaves partPath empty. Only this element is skipped,
            // and the loop goes on with the next.
            if (partPath.isEmpty() || lifelinePaths.count(partPath) != 0)
                continue;
            CreateVNPLifeline(this, partPath);
            lifelinePaths.insert(partPath);
        }
    }
}

// Starts the walk with empty sets. The result is the first line whose class does not fit, or null
// when there is none. A null diagram also gives null, so null alone does not show that lines were
// looked at.
VNPSDInstLine* VNPSDInstance::createLifelinesForSD(VNPSD* sd, bool testComponentPass) {
    if (sd == nullptr)
        return nullptr;
    DiagramSet onPath;
    DiagramSet done;
    return walkLifelines(this, sd, testComponentPass, onPath, done);
}

VNPSDInstLine* VNPSDInstance::createLifelinesForInstLines(VNPSD* sd, bool testComponentPass) {
    if (sd == nullptr)
        return nullptr;
    VNPTestContext* context = getTestContext();
    VNPRhapPackage* contextPackage = context != nullptr ? context->getOwningVNPRhapPackage() : nullptr;
    for (VNPSDInstLine* line : sd->getItsVNPSDInstLine()) {
        VNPTestComponentClass* reached = getReachedVNPTestComponentClass(line, context);
        // The two passes divide the lines between them: this one takes the lines that reach no
        // test component class, the other one those that do. A caller needs both to cover the
        // whole diagram. This pass never reports a misfit.
        if (!testComponentPass) {
            if (reached == nullptr)
                createLifelinesForInstancePath(line);
            continue;
        }
        if (reached == nullptr)
            continue;
        VNPClass* cls = line->getItsVNPClass();
        // The class is compared when the context's package is in assertion mode, when the line has
        // no decomposition, or when its class is a superclass of the reached one. A decomposed
        // line of an unrelated class outside assertion mode is thus accepted as it is.
        const bool tested = (contextPackage != nullptr && contextPackage->getIsAssertionMode()) ||
                            line->getItsDecomposition() == nullptr || (cls != nullptr && cls->isSuperclassOf(reached));
        // A line fits with the reached class itself or with the class linked to it. A superclass
        // is no fit, so it makes the line tested and then reported. A line without a class never
        // fits.
        const bool fits = cls == reached || (cls != nullptr && cls == reached->getLinkedVNPClass());
        if (tested && !fits)
            return line;
        createLifelinesForInstancePath(line);
    }
    return nullptr;
}

VNPLifeline* VNPSDInstance::findVNPLifelineByPath(VNPNavigationPath path) {
    // The target is built from the same context and with the same flags as the paths in
    // createLifelinesForInstancePath, because the two are compared for equality.
    VNPNavigatedObject target(getTestContext(), path, false, false);
    for (VNPLifeline* lifeline : itsVNPLifeline)
        if (lifeline->instancePath == target)
            return lifeline;
    return nullptr;
}

VNPLifeline* VNPSDInstance::getVNPLifelineOfInstLine(VNPSDInstLine* line) {
    if (line == nullptr)
        return nullptr;
    // The line is matched by its name alone. Lines of the same name in different diagrams
    // therefore share one lifeline.
    return findVNPLifelineByPath(parseNavigationPath(line->getName()));
}

VNPTestComponentClass* VNPSDInstance::getReachedVNPTestComponentClass(VNPSDInstLine* line, VNPRhapModelElement* start) {
    if (line == nullptr)
        return nullptr;
    return VNPNavigatedObject(start, line->parseName(nullptr), true, true).getVNPTestComponentClassOfBack();
}

VNPTestComponentClass* VNPSDInstance::getVNPTestComponentClassOfInstLine(VNPSDInstLine* line) {
    if (line == nullptr)
        return nullptr;
    VNPTestContext* context = getTestContext();
    // A line without a name whose class is the test context stands for the context, so it is
    // answered without navigating. All other lines go through their parsed name.
    if (context != nullptr && line->getItsVNPClass() == context && line->getName().empty())
        return context;
    return getReachedVNPTestComponentClass(line, context);
}

std::vector<VNPLifeline*> VNPSDInstance::getVNPLifelinesOfTestComponentClass(VNPTestComponentClass* tcc) {
    std::vector<VNPLifeline*> found;
    // A null tcc is not turned away: it selects the lifelines that reach no test component class.
    for (VNPLifeline* lifeline : itsVNPLifeline)
        if (lifeline->instancePath.getVNPTestComponentClassOfBack() == tcc)
            found.push_back(lifeline);
    std::stable_sort(found.begin(), found.end(),
                     [](const VNPLifeline* a, const VNPLifeline* b) { return a->instancePath < b->instancePath; });
    return found;
}

// By the GUID of the reached test component class, then by path. Lifelines that reach no test
// component class go after all others, by path; so the order is strict and weak, and no lifeline
// is lost where a caller keeps them in an ordered set.
std::vector<VNPLifeline*> VNPSDInstance::getVNPLifelinesSorted() {
    struct Keyed {
        VNPLifeline* lifeline;
        const VNPTestComponentClass* reached;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(itsVNPLifeline.size());
    // The reached class is looked up once per lifeline here, so that the comparison does not
    // repeat it for each pair.
    for (VNPLifeline* lifeline : itsVNPLifeline)
        keyed.push_back({lifeline, lifeline->instancePath.getVNPTestComponentClassOfBack()});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // When just one side reaches no class, the side that does comes first. With GUIDs "g1" and
        // "g2" and one lifeline without a class, the order is g1, g2, none.
        if ((a.reached == nullptr) != (b.reached == nullptr))
            return b.reached == nullptr;
        if (a.reached != nullptr && a.reached != b.reached) {
            // The GUIDs are compared, not the pointers, so the order does not depend on where the
            // objects lie in memory. Equal GUIDs fall through to the path.
            const int byGuid = a.reached->getGUID().compare(b.reached->getGUID());
            if (byGuid != 0)
                return byGuid < 0;
        }
        return a.lifeline->instancePath < b.lifeline->instancePath;
    });
    std::vector<VNPLifeline*> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed& entry : keyed)
        sorted.push_back(entry.lifeline);
    return sorted;
}

VNPLifeline* VNPSDInstance::resolveGBSUTObserverInstance(VNPSDLocation* sdLocation, bool useCache) {
    if (sdLocation == nullptr)
        return nullptr;
    // A diagram may be bound by several SD instances; a lifeline cached by another one is not an
    // answer for this instance and is resolved again.
    if (VNPLifeline* cached = sdLocation->getCachedVNPLifeline()) {
        // A call with useCache false also clears a stored lifeline and then stores nothing, so the
        // next cached call resolves afresh.
        if (useCache && cached->getItsVNPSDInstance() == this)
            return cached;
        sdLocation->setCachedVNPLifeline(nullptr);
    }
    VNPLifeline* answer = resolveObserverLifeline(sdLocation);
    // A null answer is stored as well, but looks the same as an empty cache, so it is worked out
    // again each time. If resolving throws, this line is not reached and the cache stays empty.
    if (useCache)
        sdLocation->setCachedVNPLifeline(answer);
    return answer;
}

// The lifeline on which a location lies: that of its own instance line, except at the receiving
// end of a message, where a part of the receiving test component class, or the observer instance
// named by the message's tag "GBSUT_ObserverInstance", may stand in for the line.
VNPLifeline* VNPSDInstance::resolveObserverLifeline(VNPSDLocation* sdLocation) {
    VNPSDInstLine* line = sdLocation->getItsVNPSDInstLine();
    VNPSDItem* item = sdLocation->getItsVNPSDItem();
    // The order of the tests matters, since the cast needs an item of the right kind. A location
    // without an item, or at the sending end of a message, takes the lifeline of its line.
    if (item == nullptr || !item->isKindOf(VNPKind::SDGeneralMessage) ||
        static_cast<VNPSDGeneralMessage*>(item)->getItsVNPSDLocationTo() != sdLocation)
        return getVNPLifelineOfInstLine(line);
    auto* message = static_cast<VNPSDGeneralMessage*>(item);
    VNPTag* tag = message->getTag("GBSUT_ObserverInstance");
    // A missing tag and a tag with an empty value are treated alike: no observer is named.
    const std::string observer = tag != nullptr ? tag->getValue() : std::string();
    VNPTestContext* context = getTestContext();
    VNPClass* receiver = line != nullptr ? testComponentClassOf(context, line->getItsVNPClass()) : nullptr;
    if (receiver != nullptr) {
        VNPInstance* chosen = nullptr;
        if (message->isKindOf(VNPKind::SDMessage)) {
            VNPRhapInterfaceItem* interfaceItem = static_cast<VNPSDMessage*>(message)->getItsVNPRhapInterfaceItem();
            VNPRhapModelElement* itemOwner = interfaceItem != nullptr ? interfaceItem->getOwner() : nullptr;
            if (itemOwner != nullptr) {
                VNPClass* ownerClass = itemOwner->isKindOf(VNPKind::Class) ? vnp_cast<VNPClass>(itemOwner) : nullptr;
                for (VNPInstance* part : receiver->getItsPart()) {
                    VNPClass* partClass = part->getItsVNPClass();
                    // A part matches when its class is the owner of the interface item or is
                    // derived from it. It must also have a linked test component class. The first
                    // such part wins, so the order of the parts decides between several.
                    const bool matches = partClass == itemOwner ||
                                         (ownerClass != nullptr && ownerClass->isSuperclassOf(partClass));
                    if (matches && part->getLinkedVNPTestComponentClass() != nullptr) {
                        chosen = part;
                        break;
                    }
                }
            }
        } else if (message->isKindOf(VNPKind::SDDataFlow)) {
            VNPGeneralPort* port = static_cast<VNPSDDataFlow*>(message)->getItsVNPGeneralPort();
            if (port != nullptr && port->isKindOf(VNPKind::RhapFlowPort)) {
                auto* flowPort = vnp_cast<VNPRhapFlowPort>(port);
                // For a flow port the parts are taken from the linked class when there is one.
                // Only the search for the part changes; the path built below still starts with the
                // name of the line.
                if (VNPClass* linked = receiver->getLinkedVNPClass())
                    receiver = linked;
                for (VNPInstance* part : receiver->getItsPart()) {
                    if (flowPort->isLinkedWith(part)) {
                        chosen = part;
                        break;
                    }
                }
            }
        }
        if (chosen != nullptr) {
            // The tag wins over the part. With line "a" and part "p" the path is "a.p" when no
            // observer is named, and the tag's value otherwise. If "a.p" has no lifeline, the code
            // goes on to the line's own lifeline.
            const std::string candidate = !observer.empty() ? observer : line->getName() + "." + chosen->getName();
            if (VNPLifeline* found = findVNPLifelineByPath(parseNavigationPath(candidate)))
                return found;
        }
    }
    if (!observer.empty()) {
        if (VNPLifeline* found = findVNPLifelineByPath(parseNavigationPath(observer)))
            return found;
        // A named observer must have a lifeline. Falling back to the line here would hide a wrong
        // tag, so the caller gets an exception instead.
        throw VNPADTInvalidGBSUT_ObserverInstanceException(this, message);
    }
    return getVNPLifelineOfInstLine(line);
}

// ---- Check, XML, factory ----

bool ConsistencyCheck(const VNPSDInstance* instance) {
    return runGuarded(kVNPSDInstanceFile, __LINE__, "VNPADT::ConsistencyCheck", false, [&] {
        if (instance == nullptr) {
            reportNullParameter(kVNPSDInstanceFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDInstance");
            return false;
        }
        // The checks below call first and combine with ok afterwards. With "ok && ..." the first
        // failure would skip the rest, and their problems would not be reported.
        bool ok = true;
        if (instance->getItsVNPSD() == nullptr) {
            reportInvalidMultiplicity(kVNPSDInstanceFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPSDInstance::itsVNPSD");
            ok = false;
        }
        for (const VNPSDParameterValue* value : instance->getItsVNPSDParameterValue())
            ok = ConsistencyCheck(value) && ok;
        for (const VNPSDInstLineInstance* record : instance->getItsVNPSDInstLineInstance())
            ok = ConsistencyCheck(record) && ok;
        for (const VNPSDMessageInstance* record : instance->getItsVNPSDMessageInstance())
            ok = ConsistencyCheck(record) && ok;
        for (const VNPLifeline* lifeline : instance->getItsVNPLifeline())
            ok = ConsistencyCheck(lifeline) && ok;
        for (const VNPSDInteractionOccurrenceTreeNode* node : instance->getItsVNPSDInteractionOccurrenceTreeNode())
            ok = ConsistencyCheck(node) && ok;
        auto* self = const_cast<VNPSDInstance*>(instance);
        // The cast to the base type selects the overload for VNPRhapDependency. Passing the
        // instance itself would call this function again without end.
        return ConsistencyCheck(vnp_cast<VNPRhapDependency>(static_cast<VNPRhapModelElement*>(self))) && ok;
    });
}

xmlNodePtr VNPSDInstance::getXml(bool sortChildren) {
    using namespace roles;
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPSDInstance");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPSDInstanceFile, __LINE__, "VNPADT::VNPSDInstance::getXml");
        return nullptr;
    }
    const char* modeText = getModeKindText(mode);
    const char* orderText = getOrderKindText(order);
    bool ok = setXmlAttributeCString(node, "id", getXmlId()) &&
              (modeText == nullptr || setXmlAttributeEnum(node, "mode", modeText)) &&
              (orderText == nullptr || setXmlAttributeEnum(node, "order", orderText)) &&
              setXmlAttributeUnsigned(node, "iterations", iterations);
    xmlNodePtr dependency = ok ? VNPRhapDependency::getXml(sortChildren) : nullptr;
    ok = dependency != nullptr && xmlAddChild(node, dependency) != nullptr;
    // Until xmlAddChild succeeds, the dependency does not belong to node and has to be freed by
    // itself. Once attached, it is freed together with node, so this must not run then.
    if (!ok && dependency != nullptr)
        xmlFreeNode(dependency);
    // The lifelines are written only when the test model asks for them; the role is there either way.
    VNPTestModel* model = getOwningVNPTestModel();
    const bool writeLifelines = model != nullptr && model->getWriteLifelines();
    static const std::vector<VNPLifeline*> noLifelines;
    const bool s = sortChildren;
    // The leading ok keeps the chain from running after a failed dependency. The flag s is passed
    // on to the owned elements and also decides the ordering of the reference lists by name.
    ok = ok && appendOwned(node, "VNPSDInstance_itsVNPSDMessageInstance", itsVNPSDMessageInstance, s) &&
         appendOwned(node, "VNPSDInstance_itsVNPLifeline", writeLifelines ? itsVNPLifeline : noLifelines, s) &&
         appendOwned(node, "VNPSDInstance_itsVNPSDInstLineInstance", itsVNPSDInstLineInstance, s) &&
         appendOwned(node, "VNPSDInstance_itsVNPSDParameterValue", itsVNPSDParameterValue, s) &&
         appendRef(node, "VNPSDInstance_itsVNPTestCaseBehaviorSD", itsVNPTestCaseBehaviorSD) &&
         appendRef(node, "VNPSDInstance_itsVNPSD", itsVNPSD) &&
         appendRef(node, "VNPSDInstance_itsPredecessor", itsPredecessor) &&
         appendRefs(node, "VNPSDInstance_itsPredecessor_back", ordered(itsPredecessor_back, s, byName)) &&
         appendRefs(node, "VNPSDInstance_itsVNPDriverOperation", ordered(itsVNPDriverOperation, s, byName)) &&
         appendRefs(node, "VNPSDInstance_itsVNPStubOperation", ordered(itsVNPStubOperation, s, byName));
    if (!ok) {
        reportXmlLibraryError(kVNPSDInstanceFile, __LINE__, "VNPADT::VNPSDInstance::getXml");
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

VNPSDInstance* CreateVNPSDInstance(VNPTestCaseBehaviorSD* owner) {
    if (owner == nullptr)
        return nullptr;
    // The steps are passed in order: test that the test case may be changed, build, enter in the
    // owner's list. The test must come before building, because the constructor already writes
    // into the test case's list of dependents.
    return runFactory<VNPSDInstance>(
        kVNPSDInstanceFile, __LINE__, "VNPADT::CreateVNPSDInstance",
        [owner] { requireModifiableOwner(owner->getItsVNPTestCase(), kVNPSDInstanceFile, __LINE__, "VNPADT::CreateVNPSDInstance"); },
        [owner] { return new VNPSDInstance(owner); },
        [owner](VNPSDInstance* instance) { owner->getItsVNPSDInstance().push_back(instance); });
}

} // namespace VNPADT
