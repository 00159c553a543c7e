// Element lists of the project and of classifiers.
#include "QMX2RhapsodyInterface.h"

#include "QMX2RhapsodyInterface_internal.h"
#include "QMXTextUtil.h"

#include <cctype>

using namespace qmxfacade;

// Walks all nested elements of the active project and collects those that keep accepts; keep
// returns null to drop an item and otherwise the typed element to store. The cache argument
// selects which list in Caches to use, and a null pointer means the walk is repeated on each call.
// With unique set, repeated elements go in once; otherwise every accepted item is appended in the
// order the host delivers it. Throws when no project is active, and gives an empty list when the
// host can't deliver the collection.
template <class Keep>
QMXElementList QMX2RhapsodyInterface::ProjectList(QMXElementList Caches::*cache, bool unique,
                                                  Keep&& keep) {
    std::uint64_t generation = 0;
    if (cache) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        // An empty list means "not cached yet", so a project with no matching elements is walked
        // again on each call.
        if (caches_ && !((*caches_).*cache).empty())
            return (*caches_).*cache;
        // Remembered before the walk starts, because the lock isn't held while the host is queried
        // and the caches may be cleared meanwhile.
        if (caches_)
            generation = caches_->generation;
    }
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    QMXElementList result;
    UniqueAppender distinct(result);
    RPCollectionPtr elements;
    if (RPFailed(project->getNestedElementsRecursive(&elements)))
        elements.reset();
    ForEachItem(elements, [&](const RPUnknownPtr& item) {
        RPModelElementPtr element = keep(item);
        if (!element)
            return;
        if (unique)
            distinct.add(element);
        else
            result.push_back(element);
    });
    // Another thread may have filled the same list during the unlocked walk; the check for empty
    // then leaves that list in place, while this caller still gets its own result.
    if (cache) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        // A clear since the list was begun: the list may be stale, keep it out of the cache.
        if (caches_ && ((*caches_).*cache).empty() && caches_->generation == generation)
            (*caches_).*cache = result;
    }
    return result;
}

QMXElementList QMX2RhapsodyInterface::GetPackages() {
    return ProjectList(&Caches::projectPackages, true,
                       [](const RPUnknownPtr& item) -> RPModelElementPtr {
                           return Query<IRPPackage>(item);
                       });
}

// Not cached, since the filter depends on read-only state and stereotypes and the list in
// projectPackages is the unfiltered one. A package whose read-only flag can't be read stays in the
// list.
QMXElementList QMX2RhapsodyInterface::GetUserPackages() {
    return ProjectList(nullptr, true, [this](const RPUnknownPtr& item) -> RPModelElementPtr {
        auto package = Query<IRPPackage>(item);
        if (!package)
            return nullptr;
        int readOnly = 0;
        if (RPSucceeded(package->isReadOnly(&readOnly)) && readOnly == 1)
            return nullptr;
        if (HasStereotype(package, "Settings") || HasStereotype(package, "Framework"))
            return nullptr;
        return package;
    });
}

// Duplicates aren't filtered here, unlike in GetPackages, so an event delivered twice appears
// twice.
QMXElementList QMX2RhapsodyInterface::GetEvents() {
    return ProjectList(&Caches::projectEvents, false,
                       [](const RPUnknownPtr& item) -> RPModelElementPtr {
                           return Query<IRPEvent>(item);
                       });
}

QMXElementList QMX2RhapsodyInterface::GetProjectEventReceptions() {
    return ProjectList(nullptr, true, [](const RPUnknownPtr& item) -> RPModelElementPtr {
        return Query<IRPEventReception>(item);
    });
}

namespace {

// The global functions or variables of every package and of the project, each once.
template <class Item>
QMXElementList GlobalList(QMX2RhapsodyInterface& facade, QMXElementList packages,
                          RPStatus (IRPPackage::*collection)(RPCollectionPtr*)) {
    // The project is queried as a package too, so that globals held directly by it are found. The
    // list was taken by value, so the addition stays local to this call.
    packages.push_back(facade.GetActiveProject());
    QMXElementList result;
    UniqueAppender distinct(result);
    for (const auto& entry : packages) {
        auto package = Query<IRPPackage>(entry);
        if (!package)
            continue;
        // Declared inside the loop so that each package starts with an empty collection pointer; a
        // package that can't deliver its collection is skipped and the others still count.
        RPCollectionPtr items;
        if (RPFailed(((*package).*collection)(&items)))
            continue;
        ForEachItem(items, [&](const RPUnknownPtr& item) {
            if (auto typed = Query<Item>(item))
                distinct.add(typed);
        });
    }
    return result;
}

}  // namespace

QMXElementList QMX2RhapsodyInterface::GetGlobalFunctions() {
    return GlobalList<IRPOperation>(*this, GetPackages(), &IRPPackage::getGlobalFunctions);
}

QMXElementList QMX2RhapsodyInterface::GetGlobalVariables() {
    return GlobalList<IRPAttribute>(*this, GetPackages(), &IRPPackage::getGlobalVariables);
}

QMXElementList QMX2RhapsodyInterface::GetNestedElements(RPModelElementPtr element) {
    QMXElementList result;
    RPCollectionPtr nested;
    if (element && RPSucceeded(element->getNestedElements(&nested)))
        ForEachItem(nested, [&](const RPUnknownPtr& entry) {
            if (auto item = RPQuery<IRPModelElement>(entry))
                result.push_back(item);
        });
    return result;
}

// Keeps the host's order and any duplicates. An element that isn't an interface item throws here,
// whereas GetNestedElements answers a null element with an empty list.
QMXElementList QMX2RhapsodyInterface::GetArguments(RPModelElementPtr interfaceItem) {
    auto item = Query<IRPInterfaceItem>(interfaceItem);
    if (!item)
        ThrowPointer();
    QMXElementList result;
    RPCollectionPtr arguments;
    if (RPSucceeded(item->getArguments(&arguments)))
        ForEachItem(arguments, [&](const RPUnknownPtr& entry) {
            if (auto argument = Query<IRPArgument>(entry))
                result.push_back(argument);
        });
    return result;
}

// Serves both port kinds: sysml selects the host collection and also the interface each item must
// support, so the two choices have to stay in step. A non-classifier throws; a failed read gives
// an empty list.
QMXElementList QMX2RhapsodyInterface::PortList(RPModelElementPtr classifier, bool sysml) {
    auto cls = Query<IRPClassifier>(classifier);
    if (!cls)
        ThrowPointer();
    QMXElementList result;
    UniqueAppender distinct(result);
    RPCollectionPtr ports;
    if (RPSucceeded(sysml ? cls->getSysMLPorts(&ports) : cls->getPorts(&ports)))
        ForEachItem(ports, [&](const RPUnknownPtr& item) {
            if (sysml) {
                if (auto port = Query<IRPSysMLPort>(item))
                    distinct.add(port);
            } else if (auto port = Query<IRPPort>(item)) {
                distinct.add(port);
            }
        });
    return result;
}

// Builds the namespace by recursion through the owning packages, outermost first. Packages that
// don't define a namespace add nothing but are still passed through: with A and C set to "True"
// and B between them not, C yields "A::C". FindClassByQualifiedName compares this text with the
// source's namespace, so it has no leading "::".
std::string QMX2RhapsodyInterface::GetNamespace(std::shared_ptr<IRPPackage> package) {
    if (!package)
        return {};
    std::string result;
    // Lowered so that "True" and "true" both count.
    const std::string define = Lower(GetPropertyValue(package, "CPP_CG.Package.DefineNameSpace"));
    if (define == "true")
        result = GetName(package);
    if (auto outer = GetOwningPackage(package)) {
        std::string around = GetNamespace(outer);
        if (!around.empty())
            result = result.empty() ? around : around + "::" + result;
    }
    return result;
}
