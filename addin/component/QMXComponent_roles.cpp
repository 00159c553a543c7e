// Class roles in the test architecture: classes of the system under test, test component classes
// and test contexts, the instance paths listed by role, and lookups of classes by name.
#include "QMXComponent.h"

#include "VNPADT.h"

#include <list>
#include <memory>
#include <unordered_set>

namespace {

// The first class below cls (parts, nested classes, superclasses, then the related classes of
// aggregated association ends) named name. A class already searched has answered null, so each
// class is searched once and the walk ends on cyclic models.
VNPADT::VNPClass* FindClassByNameIn(const std::string& name, VNPADT::VNPClass* cls,
                                    std::unordered_set<VNPADT::VNPClass*>& searched) {
    if (cls == nullptr || !searched.insert(cls).second)
        return nullptr;
    // The search is depth first: everything below one part is searched before the next part is
    // looked at. With parts a of class A and b of class B, a search for "B" returns a class named
    // B found inside A before it reaches b's own class.
    for (VNPADT::VNPInstance* part : cls->getItsPart()) {
        VNPADT::VNPClass* partClass = part->getItsVNPClass();
        // The name is compared before descending, because the call below does not compare the
        // class it is given. A part without a class falls through to that call, which answers null
        // for it.
        if (partClass != nullptr && partClass->getName() == name)
            return partClass;
        if (auto* found = FindClassByNameIn(name, partClass, searched))
            return found;
    }
    // The list is owned here and freed on each return, including the early ones; the classes in it
    // stay with the model.
    std::unique_ptr<std::list<VNPADT::VNPClass*>> nested(cls->getNestedClasses());
    if (nested) {
        for (VNPADT::VNPClass* inner : *nested) {
            if (inner->getName() == name)
                return inner;
            if (auto* found = FindClassByNameIn(name, inner, searched))
                return found;
        }
    }
    for (VNPADT::VNPClass* base : cls->getItsSuperclass()) {
        if (base->getName() == name)
            return base;
        if (auto* found = FindClassByNameIn(name, base, searched))
            return found;
    }
    // Plain associations are skipped: they refer to a class without containing it.
    for (VNPADT::VNPAssociationEnd* end : cls->getItsVNPAssociationEnd()) {
        if (end->getAggregationKind() == VNPADT::VNPAssociationEnd::ak_none)
            continue;
        if (auto* found = FindClassByNameIn(name, end->getItsRelatedClass(), searched))
            return found;
    }
    return nullptr;
}

}  // namespace

// A test component class stands for cls when a dependency listed with it carries predefined
// stereotype 107 and references cls; the first such class wins. Only the package of the single
// test context is searched, so with no test context, or with several, nothing stands for any
// class.
VNPADT::VNPTestComponentClass* QMXComponent::FindTestComponentPart(VNPADT::VNPClass* cls) {
    VNPADT::VNPTestContext* context = GetTestContext();
    if (context == nullptr)
        return nullptr;
    VNPADT::VNPRhapPackage* package = context->getOwningVNPRhapPackage();
    if (package == nullptr)
        return nullptr;
    for (VNPADT::VNPTestComponentClass* candidate : package->getItsVNPTestComponentClass()) {
        for (VNPADT::VNPRhapDependency* dependency : candidate->getItsDependentElement_back()) {
            if (dependency->hasPredefinedStereotype(107) &&
                dependency->getItsReferencedElement() == cls)
                return candidate;
        }
    }
    return nullptr;
}

// The roles compare kinds exactly: a test context is a test component class by inheritance, but
// not by kind.
bool QMXComponent::IsSUTClass(VNPADT::VNPClass* cls) {
    // A class that a test component stands for loses this role even when its kind is SUTClass;
    // IsTestComponentClass claims it instead.
    if (FindTestComponentPart(cls) != nullptr)
        return false;
    return cls != nullptr && cls->getKind() == VNPADT::VNPKind::SUTClass;
}

bool QMXComponent::IsTestComponentClass(VNPADT::VNPClass* cls) {
    if (cls == nullptr)
        return false;
    if (FindTestComponentPart(cls) != nullptr)
        return true;
    return cls->getKind() == VNPADT::VNPKind::TestComponentClass;
}

// Appends the indexed paths, not the names, of the classes whose animation name is name, and
// returns how many were added; list is not cleared first. Mode 1 selects classes under test, 2
// test components and test contexts, 0 all of these. A class reached as "ctx.a[0]" and "ctx.b"
// yields two entries.
int QMXComponent::GetClassNamesByRole(const std::string& name, std::vector<std::string>& list,
                                      unsigned mode) {
    int count = 0;
    for (auto& [path, cls] : ClassByIndexedPath) {
        if (cls == nullptr || GetElementAnimationName(cls) != name)
            continue;
        const int kind = cls->getKind();
        const bool standsForTestComponent = FindTestComponentPart(cls) != nullptr;
        if ((mode == 0 || mode == 1) && kind == VNPADT::VNPKind::SUTClass &&
            !standsForTestComponent) {
            list.push_back(path);
            ++count;
        }
        if ((mode == 0 || mode == 2) &&
            (kind == VNPADT::VNPKind::TestComponentClass || standsForTestComponent)) {
            // The three stereotypes exclude a class in mode 2 only; mode 0 still lists it.
            if (mode == 0 || !(cls->hasPredefinedStereotype(9) || cls->hasPredefinedStereotype(117) ||
                               cls->hasPredefinedStereotype(115))) {
                list.push_back(path);
                ++count;
            }
        }
        if ((mode == 0 || mode == 2) && kind == VNPADT::VNPKind::TestContext) {
            list.push_back(path);
            ++count;
        }
    }
    return count;
}

VNPADT::VNPClass* QMXComponent::FindClassByName(const std::string& name, VNPADT::VNPClass* cls) {
    // The set lives for one search, shared by all its recursive calls; keeping it longer would
    // hide classes from the next search.
    std::unordered_set<VNPADT::VNPClass*> searched;
    return FindClassByNameIn(name, cls, searched);
}

VNPADT::VNPClass* QMXComponent::FindClassInTestContext(const std::string& contextName,
                                                       const std::string& className) {
    auto found = testContexts.find(contextName);
    // An unknown test context and one stored as null both give null. The class found belongs to
    // the test context's model and is valid until ReleaseTestContexts.
    return found != testContexts.end() ? FindClassByName(className, found->second) : nullptr;
}

bool QMXComponent::HasClassInTestContext(const std::string& contextName,
                                         const std::string& className) {
    return FindClassInTestContext(contextName, className) != nullptr;
}

void QMXComponent::FindClassInTestContexts(const std::string& className,
                                           std::vector<VNPADT::VNPClass*>& list) {
    // Adds at most one class for each test context, the first that the walk meets, in the order of
    // the map's names.
    for (auto& [name, context] : testContexts)
        if (VNPADT::VNPClass* found = FindClassByName(className, context))
            list.push_back(found);
}

// Empty means that all four operation lists are empty; cls must not be null.
bool QMXComponent::IsEmptyTestComponentClass(VNPADT::VNPTestComponentClass* cls) {
    return cls->getItsVNPDriverOperation().empty() && cls->getItsVNPStubbedOperation().empty() &&
           cls->getItsVNPStubOperation().empty() && cls->getItsVNPDefaultOperation().empty();
}
