// The resolution of a navigation path from a test context: the first step names the context, or
// an object that the context depends on, one of its association ends, or an object of its
// package tree; each further step follows a part (own or inherited) or an association end of the
// class reached so far. Any step that does not fit the model empties the result.
#include "VNPNavigatedObject.h"

#include "VNPAssociationEnd.h"
#include "VNPInstance.h"
#include "VNPRhapDependency.h"
#include "VNPRhapPackage.h"
#include "VNPTestContext.h"

#include <string>
#include <unordered_set>

namespace VNPADT {

namespace {

constexpr const char* kVNPNavigatedObjectFile = "VNPNavigatedObject.cpp";
// Message number noted on an element once its multiplicity has been reported, so that later
// navigations do not report it again.
constexpr std::int32_t kMultiplicityNotConstant = 11521;

bool isConstantOne(const VNPMultiplicity& multiplicity) {
    return multiplicity.kind == VNPMultiplicity::constant && multiplicity.value == 1;
}

// The object of the first step, looked for among what the start depends on, the objects its
// association ends stand for, and the objects of its package and of the packages around it.
VNPInstance* findFirstObject(VNPRhapModelElement* start, const std::string& name) {
    // A dependency may point at the implicit class instead of the object that owns it. In that
    // case the object takes the place of the class before the names are compared, so the path must
    // use the object's name.
    for (VNPRhapDependency* dependency : start->getItsDependentElement_back()) {
        VNPRhapModelElement* object = dependency->getItsReferencedElement();
        if (object == nullptr)
            continue;
        if (object->isKindOf(VNPKind::Class)) {
            VNPClass* cls = vnp_cast<VNPClass>(object);
            if (cls != nullptr && cls->getItsOwnedVNPClass_back() != nullptr)
                object = cls->getItsOwnedVNPClass_back();
        }
        if (object->isKindOf(VNPKind::Instance) && object->getName() == name)
            return vnp_cast<VNPInstance>(object);
    }
    // Only a class has association ends. They are tried after the dependencies and before the
    // packages, so of several objects with the same name the one closest to the start in this
    // order wins.
    if (start->isKindOf(VNPKind::Class)) {
        if (VNPClass* cls = vnp_cast<VNPClass>(start)) {
            for (VNPAssociationEnd* end : cls->getItsVNPAssociationEnd()) {
                VNPInstance* object = end->getReferencedVNPInstance();
                if (object != nullptr && object->getName() == name)
                    return object;
            }
        }
    }
    // Outward through the owning packages; the project is its own owning package and ends the walk.
    std::unordered_set<VNPRhapPackage*> searched;
    // The set ends the walk if a package comes up a second time. The test for the project stands
    // after the search of its objects, so those are still found.
    for (VNPRhapPackage* package = start->getOwningVNPRhapPackage();
         package != nullptr && searched.insert(package).second; package = package->getOwningVNPRhapPackage()) {
        for (VNPInstance* object : package->getItsVNPInstance())
            if (object->getName() == name)
                return object;
        if (package->isKindOf(VNPKind::RhapProject))
            break;
    }
    return nullptr;
}

// The start counts as exactly one. An element that does not cast to the type its kind promises
// gets the default multiplicity.
VNPMultiplicity multiplicityOf(const VNPNavigatedObject::Step& step) {
    switch (step.kind) {
    case VNPNavigatedObject::Step::start:
        return VNPMultiplicity(1);
    case VNPNavigatedObject::Step::part:
        if (VNPInstance* part = vnp_cast<VNPInstance>(step.element))
            return part->getVNPMultiplicity();
        break;
    case VNPNavigatedObject::Step::associationEnd:
        if (VNPAssociationEnd* end = vnp_cast<VNPAssociationEnd>(step.element))
            return end->getVNPMultiplicity();
        break;
    }
    return VNPMultiplicity();
}

const std::string& multiplicityTextOf(const VNPNavigatedObject::Step& step) {
    // Static, because the function returns a reference that has to outlive the call.
    static const std::string none;
    if (step.kind == VNPNavigatedObject::Step::part)
        return static_cast<VNPInstance*>(step.element)->getMultiplicity();
    if (step.kind == VNPNavigatedObject::Step::associationEnd)
        return static_cast<VNPAssociationEnd*>(step.element)->getMultiplicity();
    return none;
}

// Appends in the order in which the constructor later looks for a name: own parts, then everything
// the superclasses yield, their association ends included, then the class's own ends. An own part
// therefore hides an inherited one of the same name, since the first usable match is taken.
void collectSteps(VNPClass* cls, std::list<VNPNavigatedObject::Step>& result, std::unordered_set<VNPClass*>& path) {
    // A generalization cycle from outside would never end; the walk does not enter a class it is in.
    if (!path.insert(cls).second)
        return;
    for (VNPInstance* part : cls->getItsPart())
        result.emplace_back(part, getRangeFromVNPMultiplicity(part->getVNPMultiplicity()));
    for (VNPClass* superclass : cls->getItsSuperclass())
        if (superclass != nullptr)
            collectSteps(superclass, result, path);
    for (VNPAssociationEnd* end : cls->getItsVNPAssociationEnd())
        if (end->getAggregationKind() != VNPAssociationEnd::ak_none)
            result.emplace_back(end, getRangeFromVNPMultiplicity(end->getVNPMultiplicity()));
    // The set holds only the classes on the current branch. If B and C both derive from A, and D
    // from both, A is entered twice and its parts are listed twice; only a real cycle is cut off.
    path.erase(cls);
}

} // namespace

VNPNavigatedObject::Step::Step(VNPInstance* instance, const VNPIndex& index)
    : element(instance), kind(part), index(index) {}

VNPNavigatedObject::Step::Step(VNPAssociationEnd* end, const VNPIndex& index)
    : element(end), kind(associationEnd), index(index) {}

// Both directions are compared so that names differing only in case count as equal and the index
// decides. The kind plays no part here, unlike in operator==, so two steps can be unequal while
// neither sorts before the other.
bool VNPNavigatedObject::Step::operator<(const Step& other) const {
    if (element->isNameLessIgnoringCase(other.element))
        return true;
    if (other.element->isNameLessIgnoringCase(element))
        return false;
    return index < other.index;
}

VNPClass* VNPNavigatedObject::Step::getTargetVNPClass() const {
    switch (kind) {
    case start:
        return vnp_cast<VNPTestContext>(element);
    case part:
        if (VNPInstance* instance = vnp_cast<VNPInstance>(element))
            return instance->getItsVNPClass();
        return nullptr;
    case associationEnd:
        if (VNPAssociationEnd* end = vnp_cast<VNPAssociationEnd>(element))
            return end->getItsRelatedClass();
        return nullptr;
    }
    return nullptr;
}

// Looks further than getTargetVNPClass for a part: first its own class, then the linked test
// component class, then the class named by a replacement dependency. The last two matter when the
// part's declared class is not itself a test component class. An association end has only its
// related class.
VNPTestComponentClass* VNPNavigatedObject::Step::getTargetVNPTestComponentClass() const {
    switch (kind) {
    case start:
        return vnp_cast<VNPTestContext>(element);
    case part: {
        VNPInstance* instance = vnp_cast<VNPInstance>(element);
        if (instance == nullptr)
            return nullptr;
        VNPClass* cls = instance->getItsVNPClass();
        if (cls != nullptr && cls->isKindOf(VNPKind::TestComponentClass))
            return vnp_cast<VNPTestComponentClass>(cls);
        if (VNPTestComponentClass* linked = instance->getLinkedVNPTestComponentClass())
            return linked;
        VNPClass* replacement = instance->findDependedOnVNPClass();
        if (replacement != nullptr && replacement->isKindOf(VNPKind::TestComponentClass))
            return vnp_cast<VNPTestComponentClass>(replacement);
        return nullptr;
    }
    case associationEnd: {
        VNPAssociationEnd* end = vnp_cast<VNPAssociationEnd>(element);
        VNPClass* related = end != nullptr ? end->getItsRelatedClass() : nullptr;
        if (related != nullptr && related->isKindOf(VNPKind::TestComponentClass))
            return vnp_cast<VNPTestComponentClass>(related);
        return nullptr;
    }
    }
    return nullptr;
}

std::list<VNPNavigatedObject::Step> getNavigationStepsOfClass(VNPClass* cls) {
    std::list<VNPNavigatedObject::Step> result;
    if (cls == nullptr)
        return result;
    std::unordered_set<VNPClass*> path;
    collectSteps(cls, result, path);
    return result;
}

// Resolves the first step by name against the start or the objects around it, then walks class by
// class, with current as the class whose steps are searched next. The two flags shape the indexes
// of the further steps only; the first step has its own rule. For "ctx.a.b[2]" with a start named
// ctx, the start is entered, a is looked up in ctx, and b in the class of a.
VNPNavigatedObject::VNPNavigatedObject(VNPRhapModelElement* start, const VNPNavigationPath& path,
                                       bool indexZeroForAll, bool singleAsIndexZero) {
    if (path.empty() || start == nullptr)
        return;
    auto step = path.begin();
    VNPClass* current = nullptr;
    // The start's own name takes precedence over an object with the same name, and an index
    // written on this step is not used.
    if (step->name == start->getName()) {
        steps.emplace_back(start);
        current = vnp_cast<VNPTestContext>(start);
    } else {
        VNPInstance* object = findFirstObject(start, step->name);
        if (object == nullptr)
            return;
        // An object whose class is the start itself is another way to name the context. It is
        // entered as the start, so both spellings give the same steps.
        if (object->getItsVNPClass() == start) {
            steps.emplace_back(start);
            current = vnp_cast<VNPTestContext>(start);
        } else {
            // The index of an object is not checked against its multiplicity; only a missing index
            // of an object that is not single becomes index 0.
            VNPIndex index = step->index;
            if (index.kind == VNPIndex::noIndex && !isConstantOne(object->getVNPMultiplicity()))
                index = VNPIndex(0);
            steps.emplace_back(object, index);
            // The linked test component class is preferred to the declared class, because the next
            // step is searched in this class.
            current = object->getLinkedVNPTestComponentClass();
            if (current == nullptr)
                current = object->getItsVNPClass();
        }
    }

    bool failed = false;
    for (++step; step != path.end() && current != nullptr; ++step) {
        VNPClass* next = nullptr;
        bool taken = false;
        // The list is a temporary that lives as long as the loop, so a candidate can be changed in
        // place and is copied into the result when it is taken.
        for (Step& candidate : getNavigationStepsOfClass(current)) {
            if (candidate.element->getName() != step->name)
                continue;
            const VNPMultiplicity multiplicity = multiplicityOf(candidate);
            const VNPIndex& wanted = step->index;
            VNPIndex index;
            bool rejected = false;
            // With this flag the written index is neither checked nor kept: both "b" and "b[3]"
            // become index 0.
            if (indexZeroForAll) {
                index = VNPIndex(0);
            } else if (isConstantOne(multiplicity)) {
                if (wanted.kind == VNPIndex::noIndex || (wanted.kind == VNPIndex::single && wanted.value == 0))
                    index = singleAsIndexZero ? VNPIndex(0) : VNPIndex();
                else
                    rejected = true;
            } else {
                const std::string& text = multiplicityTextOf(candidate);
                // Only a multiplicity that has a text but cannot be evaluated is reported, and the
                // navigation still goes on. The number is noted on the element first, which limits
                // the report to one per element.
                if (multiplicity.isNotEvaluable() && !text.empty() &&
                    !candidate.element->isMessageIdReported(kMultiplicityNotConstant)) {
                    candidate.element->addReportedMessageId(kMultiplicityNotConstant);
                    reportMultiplicityNotConstant(kVNPNavigatedObjectFile, __LINE__, "VNPADT::VNPNavigatedObject", text.c_str(),
                                                  candidate.element->getQualifiedRhapsodyName().c_str());
                }
                // A written index is kept as it is and a missing one means the first element:
                // "b[2]" stays 2 and "b" becomes 0. An index of any other kind is rejected.
                if (wanted.kind == VNPIndex::single)
                    index = wanted;
                else if (wanted.kind == VNPIndex::noIndex)
                    index = VNPIndex(0);
                else
                    rejected = true;
            }
            if (rejected) {
                failed = true;
                continue;
            }
            // Replaces the index that collectSteps derived from the multiplicity range with the
            // one resolved for this path.
            candidate.index = index;
            steps.push_back(candidate);
            // The test component class comes first because it takes links and replacements into
            // account; the plain class is the fallback for all other targets.
            next = candidate.getTargetVNPTestComponentClass();
            if (next == nullptr)
                next = candidate.getTargetVNPClass();
            taken = true;
            break;
        }
        if (taken)
            current = next;
        else
            failed = true;
    }
    // During the walk a failure is only noted, so the steps collected up to then are dropped here.
    // Callers see an empty list, not a partial path.
    if (failed)
        steps.clear();
}

bool VNPNavigatedObject::operator<(const VNPNavigatedObject& other) const {
    // Sorting by length first also means that both lists are equally long in the loop, so testing
    // one iterator for the end is enough.
    if (steps.size() != other.steps.size())
        return steps.size() < other.steps.size();
    for (auto mine = steps.begin(), theirs = other.steps.begin(); mine != steps.end(); ++mine, ++theirs) {
        if (*mine < *theirs)
            return true;
        if (*theirs < *mine)
            return false;
    }
    return false;
}

VNPClass* VNPNavigatedObject::getVNPClassOfBack() const {
    return steps.empty() ? nullptr : steps.back().getTargetVNPClass();
}

VNPTestComponentClass* VNPNavigatedObject::getVNPTestComponentClassOfBack() const {
    return steps.empty() ? nullptr : steps.back().getTargetVNPTestComponentClass();
}

VNPRhapModelElement* VNPNavigatedObject::getVNPRhapModelElementOfBack() const {
    return steps.empty() ? nullptr : steps.back().element;
}

// Gives null when the path ends at the start or at an association end;
// getVNPRhapModelElementOfBack returns the element in those cases too.
VNPInstance* VNPNavigatedObject::getVNPInstanceOfBack() const {
    if (steps.empty() || steps.back().kind != Step::part)
        return nullptr;
    return vnp_cast<VNPInstance>(steps.back().element);
}

VNPIndex VNPNavigatedObject::getVNPIndexOfBack() const {
    // Calling back() on an empty list is undefined. There is no null index to return, so the call
    // is reported and a default index is handed back, whereas the pointer getters return null
    // silently.
    if (steps.empty()) {
        reportUnknownException(kVNPNavigatedObjectFile, __LINE__, "VNPNavigatedObject::getVNPIndexOfBack");
        return VNPIndex();
    }
    return steps.back().index;
}

VNPMultiplicity VNPNavigatedObject::getVNPMultiplicityOfBack() const {
    if (steps.empty()) {
        reportUnknownException(kVNPNavigatedObjectFile, __LINE__, "VNPNavigatedObject::getVNPMultiplicityOfBack");
        return VNPMultiplicity();
    }
    // Read from the model element at the time of the call; a step stores only its index.
    return multiplicityOf(steps.back());
}

// Joins the names with dots and writes an index only if it is a single one. Steps ctx and a
// without an index, followed by b with index 2, give "ctx.a.b[2]"; an empty path gives an empty
// text.
std::string VNPNavigatedObject::getPathText() const {
    std::string text;
    bool first = true;
    for (const Step& step : steps) {
        if (!first)
            text += '.';
        first = false;
        // An association end is written with its own name, the name the navigation reads, so
        // that the text navigates back to the same object.
        text += step.element->getName();
        if (step.index.kind == VNPIndex::single)
            text += "[" + std::to_string(step.index.value) + "]";
    }
    return text;
}

} // namespace VNPADT
