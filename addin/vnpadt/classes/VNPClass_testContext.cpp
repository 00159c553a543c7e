// The queries of a class that see it inside a test context, where a test component class may stand
// in for a superclass, and the test-architecture objects that replace a file or an object of the
// design through greybox-replacement dependencies.
//
// The superclass walks keep the classes on their current path and do not enter one again, so that
// a cyclic generalization graph from outside ends the walk; on an acyclic graph the answers are
// those of a plain depth-first walk.
#include "VNPClass.h"

#include "VNPInstance.h"
#include "VNPRhapDependency.h"
#include "VNPTestComponentClass.h"
#include "VNPTestContext.h"

#include <unordered_set>

namespace VNPADT {

namespace {

using Path = std::unordered_set<VNPClass*>;

// True when target is a superclass of cls in the test context, directly or further up.
bool reachesInTestContext(VNPClass* cls, VNPClass* target, VNPTestContext* testContext, Path& path) {
    if (!path.insert(cls).second)
        return false;
    bool found = false;
    for (VNPClass* superclass : cls->getSuperclassesInTestContext(testContext)) {
        if (superclass == target || reachesInTestContext(superclass, target, testContext, path)) {
            found = true;
            break;
        }
    }
    path.erase(cls);
    return found;
}

void collectInTestContext(VNPClass* cls, std::list<VNPClass::DepthAndClass>& result, VNPTestContext* testContext,
                          std::int32_t depth, Path& path) {
    if (!path.insert(cls).second)
        return;
    for (VNPClass* superclass : cls->getSuperclassesInTestContext(testContext)) {
        result.push_back({depth, superclass});
        collectInTestContext(superclass, result, testContext, depth + 1, path);
    }
    path.erase(cls);
}

// The first object of an implicit test component class that a dependency of the owner with the
// given stereotype references, when that object carries the candidate stereotype and the test
// component class itself depends on what matches.
template <class Matches>
VNPInstance* findReplacementInstance(VNPRhapModelElement* owner, std::int32_t dependencyStereotype,
                                     std::int32_t candidateStereotype, std::int32_t matchStereotype, Matches matches) {
    for (VNPRhapDependency* dependency : owner->getItsDependentElement_back()) {
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        if (!dependency->hasPredefinedStereotype(dependencyStereotype) || referenced == nullptr ||
            !referenced->isKindOf(VNPKind::TestComponentClass))
            continue;
        auto* testComponentClass = vnp_cast<VNPTestComponentClass>(referenced);
        if (testComponentClass == nullptr || !testComponentClass->getIsImplicitClass() ||
            testComponentClass->getItsVNPRhapInstance().empty())
            continue;
        VNPRhapInstance* candidate = testComponentClass->getItsVNPRhapInstance().front();
        if (!candidate->hasPredefinedStereotype(candidateStereotype))
            continue;
        for (VNPRhapDependency* own : testComponentClass->getItsDependentElement_back()) {
            VNPRhapModelElement* target = own->getItsReferencedElement();
            if ((matchStereotype < 0 || own->hasPredefinedStereotype(matchStereotype)) && matches(target))
                return vnp_cast<VNPInstance>(static_cast<VNPRhapModelElement*>(candidate));
        }
    }
    return nullptr;
}

} // namespace

std::list<VNPClass*> VNPClass::getSuperclassesInTestContext(VNPTestContext* testContext) {
    std::list<VNPClass*> result;
    for (VNPClass* superclass : itsSuperclass) {
        VNPTestComponentClass* standIn =
            testContext != nullptr ? testContext->findVNPTestComponentClassFor(superclass) : nullptr;
        result.push_back(standIn != nullptr ? standIn : superclass);
    }
    return result;
}

bool VNPClass::hasSuperclassInTestContext(VNPClass* other, VNPTestContext* testContext) {
    if (other == nullptr)
        return false;
    Path path;
    return reachesInTestContext(this, other, testContext, path);
}

bool isSuperclassInTestContext(VNPClass* cls, VNPClass* other, VNPTestContext* testContext) {
    if (cls == nullptr || other == nullptr)
        return false;
    if (testContext != nullptr)
        if (VNPTestComponentClass* standIn = testContext->findVNPTestComponentClassFor(cls))
            cls = standIn;
    Path path;
    return reachesInTestContext(other, cls, testContext, path);
}

void VNPClass::collectSuperclassesInTestContext(std::list<DepthAndClass>& result, VNPTestContext* testContext,
                                                std::int32_t depth) {
    Path path;
    collectInTestContext(this, result, testContext, depth, path);
}

VNPInstance* VNPClass::findGreyboxFileReplacementInstance(const std::string& elementName, VNPRhapModelElement* element) {
    return findReplacementInstance(this, 180, 74, -1, [&](VNPRhapModelElement* target) {
        if (target == nullptr)
            return false;
        return element != nullptr ? target == element : target->getName() == elementName;
    });
}

VNPInstance* findGreyboxInstanceReplacementInstance(VNPRhapModelElement* element, VNPRhapModelElement* owner) {
    if (owner == nullptr || element == nullptr)
        return nullptr;
    return findReplacementInstance(owner, 179, 73, 71,
                                   [element](VNPRhapModelElement* target) { return target == element; });
}

} // namespace VNPADT
