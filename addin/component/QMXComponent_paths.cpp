// Instance paths of the component's test contexts: the three maps from instance paths to classes
// and elements, and the resolution of a path by walking the test model.
//
// A path is the test context's name followed by the names of parts and aggregated association
// ends, joined by "."; a component may carry an index in "[" "]", which the resolution ignores.
// Every walk ends on cyclic models: the map walk does not descend into a class that is already on
// its current path, and the resolution does not enter a class twice for the same rest of a path.
#include "QMXComponent.h"

#include "QMXTextUtil.h"
#include "SourceInterface.h"
#include "VNPADT.h"

#include <algorithm>
#include <list>
#include <memory>

namespace {

// The name of a path component without its index.
std::string ComponentName(const std::string& component) {
    return component.substr(0, component.find('['));
}

bool Contains(const std::vector<VNPADT::VNPClass*>& list, VNPADT::VNPClass* cls) {
    return std::find(list.begin(), list.end(), cls) != list.end();
}

}  // namespace

// ---- The maps ---------------------------------------------------------------------------------

void QMXComponent::BuildInstancePathMaps() {
    ClassByPath.clear();
    ClassByIndexedPath.clear();
    ElementByPath.clear();
    for (auto& [name, context] : testContexts) {
        ClassByPath[name] = context;
        ClassByIndexedPath[name] = context;
        ElementByPath[name] = context;
        PathWalk walk;
        walk.visited.push_back(context);
        AddAggregatedParts(name, name, context, walk);
    }
}

std::string QMXComponent::IndexedComponent(const std::string& name,
                                           const std::string& multiplicity) {
    return GetUpperBound(multiplicity) == "1" ? name : name + "[0]";
}

void QMXComponent::AddAggregatedParts(const std::string& plain, const std::string& indexed,
                                      VNPADT::VNPClass* cls, PathWalk& walk) {
    if (cls == nullptr)
        return;
    // A class that is already on the current path contains itself again: its contents are
    // entered once, where the walk first met it.
    if (Contains(walk.onPath, cls))
        return;
    walk.onPath.push_back(cls);
    for (VNPADT::VNPInstance* part : cls->getItsPart())
        AddPart(plain, indexed, part, walk);
    for (VNPADT::VNPClass* base : cls->getItsSuperclass()) {
        walk.visited.push_back(base);
        AddAggregatedParts(plain, indexed, base, walk);
    }
    for (VNPADT::VNPAssociationEnd* end : cls->getItsVNPAssociationEnd()) {
        if (end->getAggregationKind() == VNPADT::VNPAssociationEnd::ak_none)
            continue;
        const std::string endPlain = plain + "." + end->getName();
        const std::string endIndexed =
            indexed + "." + IndexedComponent(end->getName(), end->getMultiplicity());
        VNPADT::VNPClass* related = end->getItsRelatedClass();
        // An aggregation that reaches a class met before in this test context ends the
        // association ends of this class.
        if (Contains(walk.visited, related))
            break;
        walk.visited.push_back(related);
        ClassByPath[endPlain] = related;
        ClassByIndexedPath[endIndexed] = related;
        ElementByPath[endPlain] = end;
        if (end->getIsNavigable() && related != nullptr)
            AddAggregatedParts(endPlain, endIndexed, related, walk);
    }
    walk.onPath.pop_back();
}

void QMXComponent::AddPart(const std::string& plain, const std::string& indexed,
                           VNPADT::VNPInstance* part, PathWalk& walk) {
    if (part == nullptr)
        return;
    const std::string partPlain = plain + "." + part->getName();
    const std::string partIndexed =
        indexed + "." + IndexedComponent(part->getName(), part->getMultiplicity());
    VNPADT::VNPClass* cls = part->getItsVNPClass();
    ClassByPath[partPlain] = cls;
    ClassByIndexedPath[partIndexed] = cls;
    ElementByPath[partPlain] = part;
    AddAggregatedParts(partPlain, partIndexed, cls, walk);
}

// ---- Resolution -------------------------------------------------------------------------------

VNPADT::VNPRhapModelElement* QMXComponent::FindElementByInstancePath(const std::string& path,
                                                                     int embeddableOnly) {
    std::string rest = path;
    const std::string head = SplitAtFirst(rest, ".");
    auto context = testContexts.find(ComponentName(head));
    if (context == testContexts.end() || context->second == nullptr)
        return nullptr;
    if (embeddableOnly != 0 && !IsClassEmbeddable(context->second))
        return nullptr;
    std::vector<VNPADT::VNPClass*> entered;
    return FindElementInClass(rest, context->second, embeddableOnly != 0, entered);
}

VNPADT::VNPRhapModelElement* QMXComponent::FindElementInClass(
    const std::string& rest, VNPADT::VNPClass* cls, bool embeddableOnly,
    std::vector<VNPADT::VNPClass*>& entered) {
    if (cls == nullptr || rest.empty())
        return nullptr;
    // Nested classes and superclasses keep the rest: a class met again for the same rest
    // (a cycle of them) has nothing new to offer.
    if (Contains(entered, cls))
        return nullptr;
    entered.push_back(cls);
    for (VNPADT::VNPInstance* part : cls->getItsPart())
        if (auto* found = FindElementInPart(rest, part, embeddableOnly))
            return found;
    std::unique_ptr<std::list<VNPADT::VNPClass*>> nested(cls->getNestedClasses());
    if (nested) {
        for (VNPADT::VNPClass* inner : *nested)
            if (auto* found = FindElementInClass(rest, inner, embeddableOnly, entered))
                return found;
    }
    for (VNPADT::VNPClass* base : cls->getItsSuperclass())
        if (auto* found = FindElementInClass(rest, base, embeddableOnly, entered))
            return found;
    for (VNPADT::VNPAssociationEnd* end : cls->getItsVNPAssociationEnd()) {
        if (end->getAggregationKind() == VNPADT::VNPAssociationEnd::ak_none)
            continue;
        if (auto* found = FindElementInPart(rest, end, embeddableOnly))
            return found;
    }
    return nullptr;
}

VNPADT::VNPRhapModelElement* QMXComponent::FindElementInPart(const std::string& rest,
                                                             VNPADT::VNPRhapModelElement* element,
                                                             bool embeddableOnly) {
    if (rest.empty() || element == nullptr)
        return element;
    std::string remainder = rest;
    const std::string component = SplitAtFirst(remainder, ".");
    // Intermediate components are compared too: the walk follows only the parts and
    // association ends that the path names, so a lookup costs the path's depth times the
    // classes' widths, not the whole test context.
    if (ComponentName(component) != element->getName())
        return nullptr;
    if (remainder.empty())
        return element;
    const int kind = element->getKind();
    if (kind != VNPADT::VNPKind::AssociationEnd && kind != VNPADT::VNPKind::Instance)
        return nullptr;
    VNPADT::VNPClass* cls = GetPartClass(element);
    if (embeddableOnly && !IsClassEmbeddable(cls))
        return nullptr;
    std::vector<VNPADT::VNPClass*> entered;
    return FindElementInClass(remainder, cls, embeddableOnly, entered);
}

// ---- Queries ----------------------------------------------------------------------------------

std::string QMXComponent::GetClassKeyOfInstancePath(const std::string& path) {
    std::string plain;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t open = path.find('[', at);
        if (open == std::string::npos) {
            plain += path.substr(at);
            break;
        }
        plain += path.substr(at, open - at);
        const std::size_t close = path.find(']', open);
        if (close == std::string::npos)
            break;  // an unclosed "[" drops the rest
        at = close + 1;
    }
    if (plain.find('.') == std::string::npos) {
        SourceInterface* model = GetSourceInterface();
        CppEntity* entity = model != nullptr ? model->GetEntity("CLASS|::" + plain) : nullptr;
        return entity != nullptr ? entity->GetNamespace() : std::string();
    }
    auto found = ElementByPath.find(plain);
    if (found == ElementByPath.end())
        return {};
    VNPADT::VNPRhapModelElement* element = found->second;
    if (element == nullptr || (element->getKind() != VNPADT::VNPKind::AssociationEnd &&
                               element->getKind() != VNPADT::VNPKind::Instance))
        return {};
    VNPADT::VNPClass* cls = GetPartClass(element);
    return cls != nullptr ? GetElementAnimationName(cls) : std::string();
}

int QMXComponent::IsInstancePathEmbeddable(const std::string& path) {
    VNPADT::VNPRhapModelElement* element = FindElementByInstancePath(path, 0);
    if (element == nullptr)
        return -1;
    VNPADT::VNPClass* cls = GetPartClass(element);
    if (cls == nullptr)
        return 0;
    return IsClassEmbeddable(cls) ? 1 : 0;
}

bool QMXComponent::IsValidInstancePath(const std::string& path) {
    if (testContexts.count(path) != 0)
        return true;
    return FindElementByInstancePath(path, 0) != nullptr;
}
