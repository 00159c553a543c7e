// Test models of the test-model library read from the host model.
#include "probatron_model.h"

#include "VNPKind.h"
#include "VNPTestModelBuilder.h"

#include <cctype>
#include <deque>
#include <map>
#include <vector>

namespace probatron {

namespace {

// Indexes run from 1 to count inclusive. A null collection or a failed count gives an empty
// vector. An item that cannot be fetched, or that is not a model element, is skipped, so the
// result can be shorter than the host's count and its positions need not match the host's indexes.
std::vector<RPModelElementPtr> Items(const RPCollectionPtr& collection) {
    std::vector<RPModelElementPtr> items;
    int count = 0;
    if (!collection || RPFailed(collection->getCount(&count)))
        return items;
    for (int i = 1; i <= count; ++i) {
        RPUnknownPtr item;
        if (RPSucceeded(collection->getItem(i, &item)))
            if (auto element = RPQuery<IRPModelElement>(item))
                items.push_back(element);
    }
    return items;
}

// The callback gets the element as a T and fills the collection, which keeps each host getter to
// one lambda at the call site. An element that does not offer T, or a getter that fails, reads as
// having no items, so callers can loop over the result without a check of their own.
template <class T, class F>
std::vector<RPModelElementPtr> ItemsOf(const RPModelElementPtr& element, F&& call) {
    auto typed = RPQuery<T>(element);
    RPCollectionPtr collection;
    if (!typed || RPFailed(call(*typed, &collection)))
        return {};
    return Items(collection);
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::shared_ptr<IRPProject> ActiveProject(IRPApplication* application) {
    std::shared_ptr<IRPProject> project;
    if (application == nullptr || RPFailed(application->activeProject(&project)))
        return nullptr;
    return project;
}

// Null stands for a missing project, a failed search and a match whose full path differs from the
// one asked for.
RPModelElementPtr FindByPath(IRPApplication* application, const std::string& path,
                             const std::string& metaClass) {
    auto project = ActiveProject(application);
    RPModelElementPtr element;
    if (!project || RPFailed(project->findElementByFullName(path, metaClass, &element)))
        return nullptr;
    // The project search falls back to simple names; a path must match exactly.
    return element && HostPath(element) == path ? element : nullptr;
}

// The comparison is exact, including case, while HasNewTerm ignores case. A null element or a
// failed read counts as not having the stereotype.
bool HasStereotypeNamed(const RPModelElementPtr& element, const std::string& name) {
    RPCollectionPtr stereotypes;
    if (!element || RPFailed(element->getStereotypes(&stereotypes)))
        return false;
    for (const auto& stereotype : Items(stereotypes))
        if (HostName(stereotype) == name)
            return true;
    return false;
}

// The element is dereferenced without a test, so callers must rule out null first, as Package and
// Class do before they ask.
std::string MetaClass(const RPModelElementPtr& element) {
    return HostText([&](std::string* t) { return element->getMetaClass(t); });
}

RPModelElementPtr Owner(const RPModelElementPtr& element) {
    RPModelElementPtr owner;
    if (!element || RPFailed(element->getOwner(&owner)))
        return nullptr;
    return owner;
}

// Copies the three identifying texts and returns the same pointer, so that creation and naming fit
// in one expression. It does not enter the element in made_; a caller that wants it found again by
// GUID must do that itself.
template <class T>
T* Named(T* element, const RPModelElementPtr& host) {
    element->setName(HostName(host));
    element->setGUID(HostGuid(host));
    element->setQualifiedRhapsodyName(HostPath(host));
    return element;
}

// Reads one test model from the host: a work list of classes whose shells exist and whose
// contents are read next, and the elements made so far by the host GUID.
class Reader {
public:
    explicit Reader(IRPApplication* application) {
        auto project = ActiveProject(application);
        // The builder needs a name even when no project is active, hence the fixed fallback; in
        // that case the project's GUID is left unset.
        builder_ = std::make_unique<VNPADT::testing::TestModelBuilder>(
            project ? HostName(project) : std::string("Project"));
        if (project)
            builder_->project()->setGUID(HostGuid(project));
        // The table of predefined stereotypes.
        for (const auto& entry : kPredefinedStereotypes) {
            // Each stereotype is stored under its table number, the same number ApplyStereotypes
            // later sets on elements, so both must go on using the one table.
            VNPADT::VNPRhapStereotype* stereotype = VNPADT::CreateVNPRhapStereotype(builder_->project());
            stereotype->setName(entry.name);
            builder_->project()->setPredefinedStereotypeEntry(entry.number, stereotype);
        }
    }

    VNPADT::VNPRhapProject* project() { return builder_->project(); }
    VNPADT::VNPTestModel* take() { return builder_->take(); }

    // The package of the host package (made with its enclosing packages); the project for the
    // host's project or anything else.
    VNPADT::VNPRhapPackage* Package(const RPModelElementPtr& host) {
        // Recursion climbs the owners until it meets something that is not a package, then creates
        // on the way back. For package B inside A inside the project, the call for B asks for A,
        // which asks for the project; A is made in the project and B in A. An element whose owner
        // is a class also lands here with a non-package and gets the project.
        if (!host || MetaClass(host) != "Package")
            return builder_->project();
        auto found = made_.find(HostGuid(host));
        if (found != made_.end())
            return static_cast<VNPADT::VNPRhapPackage*>(found->second);
        VNPADT::VNPRhapPackage* owner = Package(Owner(host));
        auto* package = Named(VNPADT::CreateVNPRhapPackage(owner), host);
        made_[HostGuid(host)] = package;
        return package;
    }

    // Makes the context without looking in made_, so it must be called once for a host and before
    // anything else could reach that host through Class. Once entered, a relation or dependency
    // leading back to the context finds it instead of making a second class. Queuing it gives
    // ReadAll its starting point.
    VNPADT::VNPTestContext* TestContext(const RPModelElementPtr& host) {
        auto* context = Named(VNPADT::CreateVNPTestContext(Package(Owner(host))), host);
        made_[HostGuid(host)] = context;
        pending_.push_back({host, context});
        return context;
    }

    // The class of a host classifier, made (and queued for reading) the first time.
    VNPADT::VNPClass* Class(const RPModelElementPtr& host) {
        if (!host)
            return nullptr;
        auto found = made_.find(HostGuid(host));
        // A GUID already entered as some other kind gives null instead of a wrong cast, so callers
        // have to be ready for null even when the host element exists.
        if (found != made_.end())
            return found->second->isKindOf(VNPADT::VNPKind::Class) ? static_cast<VNPADT::VNPClass*>(found->second)
                                              : nullptr;
        const bool testComponent = HasStereotypeNamed(host, "TestComponent");
        RPModelElementPtr owner = Owner(host);
        VNPADT::VNPClass* cls = nullptr;
        // A class nested in another classifier is created inside its outer class, which is made
        // first by the same method; one owned by a package or by nothing goes to Package. The
        // metaclass test keeps packages off the nested branch whatever interfaces they offer.
        if (owner && RPQuery<IRPClassifier>(owner) && MetaClass(owner) != "Package") {
            VNPADT::VNPClass* outer = Class(owner);
            if (outer == nullptr)
                return nullptr;
            auto found2 = made_.find(HostGuid(host));  // reading the owner may have made it
            if (found2 != made_.end())
                return static_cast<VNPADT::VNPClass*>(found2->second);
            cls = testComponent ? static_cast<VNPADT::VNPClass*>(VNPADT::CreateVNPTestComponentClass(outer))
                                : VNPADT::CreateVNPSUTClass(outer);
        } else {
            VNPADT::VNPRhapPackage* package = Package(owner);
            cls = testComponent ? static_cast<VNPADT::VNPClass*>(VNPADT::CreateVNPTestComponentClass(package))
                                : VNPADT::CreateVNPSUTClass(package);
        }
        Named(cls, host);
        // The entry must exist before the contents are read. If A has a relation to B and B one
        // back to A, reading A makes and queues B, and reading B finds A here, so each is queued
        // once and the work ends. Because contents are queued and not read at once, recursion goes
        // only as deep as the chain of owners.
        made_[HostGuid(host)] = cls;
        pending_.push_back({host, cls});
        return cls;
    }

    // Reads the contents of every queued class, then the links, whose ends are all made then.
    void ReadAll() {
        while (!pending_.empty()) {
            // The pair is copied out before the pop, since pop_front destroys the entry. ReadClass
            // may add more classes to the queue while it runs, which is why the loop tests for
            // empty instead of counting.
            auto [host, cls] = pending_.front();
            pending_.pop_front();
            ReadClass(host, cls);
        }
        // Links wait until the queue is empty because a link's ends can belong to classes read
        // after the one that holds the link. ReadLink adds nothing to links_, so the iteration
        // stays valid.
        for (auto& [host, cls] : links_)
            ReadLink(host, cls);
    }

    void SetActiveConfiguration(VNPADT::VNPRhapPackage* package, const std::string& guid) {
        // The configuration carries only a GUID; the component is made because a configuration is
        // created inside one.
        VNPADT::VNPRhapComponent* component = VNPADT::CreateVNPRhapComponent(package);
        VNPADT::VNPRhapConfiguration* configuration = VNPADT::CreateVNPRhapConfiguration(component);
        configuration->setGUID(guid);
        builder_->project()->setItsActiveConfiguration(configuration);
    }

private:
    void ApplyStereotypes(const RPModelElementPtr& host, VNPADT::VNPRhapModelElement* element) {
        // Only stereotypes listed in the table are carried over; others on the host element are
        // dropped here.
        for (const auto& entry : kPredefinedStereotypes)
            if (HasStereotypeNamed(host, entry.name))
                element->setPredefinedStereotype(entry.number);
    }

    VNPADT::VNPInterface* Interface(const RPModelElementPtr& host) {
        auto found = made_.find(HostGuid(host));
        // Null comes back if this GUID was already made as something that is not an interface, for
        // example after a relation led to it through Class. ReadClass tests for that before adding
        // the interface to a port.
        if (found != made_.end())
            return dynamic_cast<VNPADT::VNPInterface*>(found->second);
        auto* interface = Named(VNPADT::CreateVNPInterface(Package(Owner(host))), host);
        made_[HostGuid(host)] = interface;
        // Interfaces are filled at once and never queued. Their operations and receptions get only
        // name, GUID and path, and are not entered in made_, so a dependency cannot resolve to
        // them.
        for (const auto& operation :
             ItemsOf<IRPClassifier>(host, [](IRPClassifier& c, RPCollectionPtr* out) { return c.getOperations(out); }))
            Named(VNPADT::CreateVNPOperation(interface), operation);
        for (const auto& reception : ItemsOf<IRPClassifier>(
                 host, [](IRPClassifier& c, RPCollectionPtr* out) { return c.getEventReceptions(out); }))
            Named(VNPADT::CreateVNPEventReception(interface), reception);
        return interface;
    }

    // The order matters: parts, ports and relation ends are entered in made_ before the
    // dependencies are read, so a dependency on one of this class's own parts can be resolved.
    // Each call to Class for a part type, related class, base or nested class also queues that
    // class, which is how reading spreads from the first context to everything it reaches.
    void ReadClass(const RPModelElementPtr& host, VNPADT::VNPClass* cls) {
        ApplyStereotypes(host, cls);
        for (const auto& object : ItemsOf<IRPClassifier>(
                 host, [](IRPClassifier& c, RPCollectionPtr* out) { return c.getObjects(out); })) {
            auto* part = Named(VNPADT::CreateVNPInstance(cls), object);
            made_[HostGuid(object)] = part;
            auto instance = RPQuery<IRPInstance>(object);
            std::shared_ptr<IRPClassifier> type;
            // A part whose type cannot be read, or is not made as a class, stays in the model
            // without a class and still gets its multiplicity.
            if (instance && RPSucceeded(instance->getOtherClass(&type)) && type)
                if (VNPADT::VNPClass* partClass = Class(RPQuery<IRPModelElement>(type)))
                    part->setItsVNPClass(partClass);
            if (instance)
                part->setMultiplicity(HostText([&](std::string* t) { return instance->getMultiplicity(t); }));
        }
        for (const auto& hostPort : ItemsOf<IRPClassifier>(
                 host, [](IRPClassifier& c, RPCollectionPtr* out) { return c.getPorts(out); })) {
            if (MetaClass(hostPort) != "Port")
                continue;
            auto* port = Named(VNPADT::CreateVNPPort(cls), hostPort);
            // Entered before the port interface is queried, so links can still find a port whose
            // further details are not available.
            made_[HostGuid(hostPort)] = port;
            auto asPort = RPQuery<IRPPort>(hostPort);
            if (!asPort)
                continue;
            port->setMultiplicity(HostText([&](std::string* t) { return asPort->getMultiplicity(t); }));
            RPCollectionPtr provided, required;
            if (RPSucceeded(asPort->getProvidedInterfaces(&provided)))
                for (const auto& interface : Items(provided))
                    if (auto* made = Interface(interface))
                        port->addItsVNPProvidedInterface(made);
            if (RPSucceeded(asPort->getRequiredInterfaces(&required)))
                for (const auto& interface : Items(required))
                    if (auto* made = Interface(interface))
                        port->addItsVNPRequiredInterface(made);
        }
        for (const auto& relation : ItemsOf<IRPClassifier>(
                 host, [](IRPClassifier& c, RPCollectionPtr* out) { return c.getRelations(out); })) {
            auto asRelation = RPQuery<IRPRelation>(relation);
            if (!asRelation)
                continue;
            auto* end = Named(VNPADT::CreateVNPAssociationEnd(cls), relation);
            made_[HostGuid(relation)] = end;
            std::shared_ptr<IRPClassifier> other;
            if (RPSucceeded(asRelation->getOtherClass(&other)) && other)
                end->setItsRelatedClass(Class(RPQuery<IRPModelElement>(other)));
            end->setMultiplicity(HostText([&](std::string* t) { return asRelation->getMultiplicity(t); }));
            const std::string type = HostText([&](std::string* t) { return asRelation->getRelationType(t); });
            // The match is exact, and any other text, including an empty one, gives ak_none.
            end->setAggregationKind(type == "Composition"   ? VNPADT::VNPAssociationEnd::ak_composite
                                    : type == "Aggregation" ? VNPADT::VNPAssociationEnd::ak_aggregate
                                                            : VNPADT::VNPAssociationEnd::ak_none);
            // The result of the call is not checked; the start value of 1 makes an end navigable
            // if the host leaves the variable untouched.
            int navigable = 1;
            asRelation->getIsNavigable(&navigable);
            end->setIsNavigable(navigable != 0);
        }
        for (const auto& base : ItemsOf<IRPClassifier>(
                 host, [](IRPClassifier& c, RPCollectionPtr* out) { return c.getBaseClassifiers(out); }))
            if (VNPADT::VNPClass* superclass = Class(base))
                VNPADT::CreateVNPRhapGeneralization(cls)->setItsVNPBaseClass(superclass);
        for (const auto& nested : ItemsOf<IRPClassifier>(
                 host, [](IRPClassifier& c, RPCollectionPtr* out) { return c.getNestedClassifiers(out); }))
            Class(nested);
        RPCollectionPtr dependencies;
        if (RPSucceeded(host->getDependencies(&dependencies))) {
            for (const auto& dependency : Items(dependencies)) {
                auto asDependency = RPQuery<IRPDependency>(dependency);
                RPModelElementPtr target;
                if (!asDependency || RPFailed(asDependency->getDependsOn(&target)) || !target)
                    continue;
                VNPADT::VNPRhapModelElement* referenced = nullptr;
                // A classifier is made on demand, but any other target counts only if it is
                // already in made_. A dependency on a port of a class still waiting in the queue
                // is therefore left out.
                if (RPQuery<IRPClassifier>(target))
                    referenced = Class(target);
                else if (auto found = made_.find(HostGuid(target)); found != made_.end())
                    referenced = found->second;
                if (referenced == nullptr)
                    continue;
                VNPADT::VNPRhapDependency* made = cls->createVNPRhapDependency(referenced, HostName(dependency));
                if (made == nullptr)
                    continue;
                made->setGUID(HostGuid(dependency));
                ApplyStereotypes(dependency, made);
            }
        }
        for (const auto& link : ItemsOf<IRPClassifier>(
                 host, [](IRPClassifier& c, RPCollectionPtr* out) { return c.getLinks(out); }))
            links_.push_back({link, cls});
    }

    // Looks up without creating, unlike Class, so a link end that was never read comes back as
    // null and stays unset on the link.
    VNPADT::VNPRhapModelElement* Made(const RPModelElementPtr& host) {
        if (!host)
            return nullptr;
        auto found = made_.find(HostGuid(host));
        return found != made_.end() ? found->second : nullptr;
    }

    void ReadLink(const RPModelElementPtr& host, VNPADT::VNPClass* cls) {
        auto asLink = RPQuery<IRPLink>(host);
        if (!asLink)
            return;
        auto* link = Named(VNPADT::CreateVNPLink(cls), host);
        for (int end = 1; end <= 2; ++end) {
            // Declared inside the loop so that the second end starts from null and cannot inherit
            // values from the first. The getters' results are not checked, because Made turns a
            // pointer left null into no element.
            RPModelElementPtr instance, port, relation;
            asLink->getLinkInstance(end, &instance);
            asLink->getLinkPort(end, &port);
            asLink->getLinkRelation(end, &relation);
            auto* madeInstance = Made(instance);
            auto* madePort = Made(port);
            auto* madeEnd = Made(relation);
            // made_ holds elements of many kinds under one pointer type, so the kind is tested
            // before each static_cast. The three settings are independent: if end 1 has part a and
            // port p and end 2 only part b, the link gets both instances but just one port.
            if (madeInstance != nullptr && madeInstance->isKindOf(VNPADT::VNPKind::RhapInstance)) {
                auto* asInstance = static_cast<VNPADT::VNPRhapInstance*>(madeInstance);
                end == 1 ? link->setItsVNPInstance_1(asInstance) : link->setItsVNPInstance_2(asInstance);
            }
            if (madePort != nullptr && madePort->getKind() == VNPADT::VNPKind::Port) {
                auto* asPort = static_cast<VNPADT::VNPPort*>(madePort);
                end == 1 ? link->setItsVNPPort_1(asPort) : link->setItsVNPPort_2(asPort);
            }
            if (madeEnd != nullptr && madeEnd->getKind() == VNPADT::VNPKind::AssociationEnd) {
                auto* asEnd = static_cast<VNPADT::VNPAssociationEnd*>(madeEnd);
                end == 1 ? link->setItsVNPAssociationEnd_1(asEnd) : link->setItsVNPAssociationEnd_2(asEnd);
            }
        }
    }

    std::unique_ptr<VNPADT::testing::TestModelBuilder> builder_;
    // Keyed by host GUID, with plain pointers to elements created inside the builder's model. It
    // makes repeated visits to one host element share one model element, and ReadLink resolves its
    // ends through it.
    std::map<std::string, VNPADT::VNPRhapModelElement*> made_;
    // The class in each pair already exists and is in made_; only its contents are still to be
    // read.
    std::deque<std::pair<RPModelElementPtr, VNPADT::VNPClass*>> pending_;
    std::vector<std::pair<RPModelElementPtr, VNPADT::VNPClass*>> links_;
};

}  // namespace

// Null gives an empty string, as in HostPath and HostGuid, so these three can be used on lookups
// that found nothing.
std::string HostName(const RPModelElementPtr& element) {
    return element ? HostText([&](std::string* t) { return element->getName(t); }) : std::string();
}

std::string HostPath(const RPModelElementPtr& element) {
    return element ? HostText([&](std::string* t) { return element->getFullPathName(t); })
                   : std::string();
}

std::string HostGuid(const RPModelElementPtr& element) {
    return element ? HostText([&](std::string* t) { return element->getGUID(t); }) : std::string();
}

bool HasNewTerm(const RPModelElementPtr& element, const std::string& name) {
    std::shared_ptr<IRPStereotype> stereotype;
    if (!element || RPFailed(element->getNewTermStereotype(&stereotype)) || !stereotype)
        return false;
    // Both sides are lowered, so a new term written "testcontext" matches "TestContext".
    return Lower(HostName(RPQuery<IRPModelElement>(stereotype))) == Lower(name);
}

VNPADT::VNPTestContext* ReadTestContext(IRPApplication* application, const std::string& path,
                                        bool given, const std::string& configurationGuid,
                                        bool present) {
    RPModelElementPtr host = FindByPath(application, path, "Class");
    if (!host || !HasNewTerm(host, "TestContext"))
        return nullptr;
    Reader reader(application);
    // The context must be made before ReadAll, which otherwise starts with an empty queue and
    // reads nothing.
    VNPADT::VNPTestContext* context = reader.TestContext(host);
    reader.ReadAll();
    // Without present, no active configuration is set at all. With it, given decides the GUID:
    // true uses configurationGuid as passed, even when empty; false takes the host's active
    // configuration and keeps the passed GUID only if none can be read.
    if (present) {
        std::string guid = configurationGuid;
        if (!given) {
            std::shared_ptr<IRPConfiguration> active;
            if (auto project = ActiveProject(application);
                project && RPSucceeded(project->getActiveConfiguration(&active)) && active)
                guid = HostGuid(RPQuery<IRPModelElement>(active));
        }
        VNPADT::VNPRhapPackage* package = context->getOwningVNPRhapPackage();
        reader.SetActiveConfiguration(package != nullptr ? package : reader.project(), guid);
    }
    // The builder is destroyed with the reader on return, so the model is taken out of it first;
    // the returned context points into that model.
    reader.take();
    return context;
}

VNPADT::VNPRhapProject* ReadProject(IRPApplication* application) {
    // Tested before the reader is made, because its constructor would otherwise build a project
    // under the fallback name. The result holds the project's name, GUID and predefined
    // stereotypes, and no packages or classes.
    if (!ActiveProject(application))
        return nullptr;
    Reader reader(application);
    VNPADT::VNPRhapProject* project = reader.project();
    reader.take();
    return project;
}

VNPADT::VNPTestPackage* ReadTestPackage(IRPApplication* application, const std::string& path) {
    RPModelElementPtr host = FindByPath(application, path, "Package");
    if (!host)
        return nullptr;
    Reader reader(application);
    // The enclosing packages come from the reader, but the test package is made directly and is
    // not in made_. ReadAll is not called here, so contexts and test cases carry only their
    // identifying texts.
    auto* package = Named(VNPADT::CreateVNPTestPackage(reader.Package(Owner(host))), host);
    // A test context is a class with the new term or, as this product writes a context it makes
    // in the host (the host API applies plain stereotypes only), the plain stereotype. Its test
    // cases are its operations stereotyped "TestCase": the names a new test case must not take.
    const auto marked = [](const RPModelElementPtr& element, const char* name) {
        // The new term is compared without regard to case, the plain stereotype exactly.
        return HasNewTerm(element, name) || HasStereotypeNamed(element, name);
    };
    RPCollectionPtr nested;
    if (RPSucceeded(host->getNestedElements(&nested)))
        for (const auto& element : Items(nested)) {
            if (MetaClass(element) != "Class" || !marked(element, "TestContext"))
                continue;
            auto* context = Named(VNPADT::CreateVNPTestContext(package), element);
            for (const auto& operation : ItemsOf<IRPClassifier>(
                     element, [](IRPClassifier& c, RPCollectionPtr* out) { return c.getOperations(out); }))
                if (marked(operation, "TestCase"))
                    Named(VNPADT::CreateVNPTestCase(context), operation);
        }
    reader.take();
    return package;
}

}  // namespace probatron
