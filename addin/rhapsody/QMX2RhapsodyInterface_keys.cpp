// Reference keys: building them, resolving the structural ones, and the member lists and
// signature texts the resolvers use.
#include "QMX2RhapsodyInterface_internal.h"

#include "QMXTextUtil.h"

#include <unordered_set>

using namespace qmxfacade;

namespace {

// The kinds at which the state, connector and transition key walks stop climbing: a chart held by
// one of them is outermost, and that holder's full path becomes the key's second field.
bool IsClassifierWord(const std::string& m) {
    return m == "Class" || m == "Actor" || m == "UseCase";
}

// GetElementKey sends these kinds to the connector key builders, which use the element's plain
// name; a connector is not asked for its name in the chart the way a state is.
bool IsConnectorWord(const std::string& m) {
    return m == "Fork" || m == "JoinConnector" || m == "Condition" || m == "JunctionConnector" ||
           m == "EnterExit" || m == "DiagramConnector" || m == "HistoryConnector";
}

}  // namespace

// ---- Building keys ---------------------------------------------------------------------------------

std::string QMX2RhapsodyInterface::GetElementKey(RPModelElementPtr element,
                                                 RPModelElementPtr context) {
    // A null element gives an empty key, and FindElementByKey turns an empty key back into null.
    if (!element)
        return {};
    // The metaclass word picks the key form. The first field of the built key need not be the same
    // word: a Fork, for example, gets a key starting with "State|" or "Action|".
    const std::string m = GetMetaClass(element);
    if (m == "Class" || m == "Actor" || m == "Package")
        return m + "|" + GetFullPathName(element);
    if (m == "State" || m == "ObjectNode")
        return GetStateKey(element);
    // The same kind of element has two key forms. In a statechart, or in an activity run as
    // "StateOriented", it gets a "Transition|" key; under any other simulation mode it gets an
    // "ADTransition|" key. The two are resolved by different finders.
    if (m == "Transition" || m == "DefaultTransition") {
        RPModelElementPtr chart = GetOwningChart(element);
        if (GetMetaClass(chart) == "Statechart" ||
            GetPropertyValue(chart, kSimulationMode) == "StateOriented")
            return GetTransitionKey(element);
        return GetActivityTransitionKey(element);
    }
    if (m == "Operation")
        return GetOperationKey(element, context);
    if (m == "EventReception")
        return GetEventReceptionKey(element, context);
    if (m == "Event")
        return GetEventKey(element);
    if (m == "Argument")
        return GetFullPathName(Require<IRPArgument>(element));
    // These kinds follow the same split as transitions: a state key in a statechart or a
    // "StateOriented" activity, an action key otherwise.
    if (m == "AcceptTimeEvent" || m == "AcceptEventAction" || m == "ReferenceActivity" ||
        m == "CallOperation") {
        RPModelElementPtr chart = GetOwningChart(element);
        if (GetMetaClass(chart) == "Statechart" ||
            GetPropertyValue(chart, kSimulationMode) == "StateOriented")
            return GetStateKey(element);
        return GetActivityNodeKey(element);
    }
    if (IsConnectorWord(m)) {
        RPModelElementPtr chart = GetOwningChart(element);
        if (GetMetaClass(chart) == "Statechart")
            return GetConnectorKey(element);
        return GetActivityConnectorKey(element);
    }
    // A kind with no key form gives an empty text, not an error, so callers have to test for it.
    return {};
}

namespace {

// O "|" R with the context part in front when the context's path differs from O.
std::string MemberKey(QMX2RhapsodyInterface& f, const char* word, const RPModelElementPtr& member,
                      const RPModelElementPtr& context, const std::string& rest) {
    // The owner field is the path of the element that really declares the member, so an inherited
    // member keeps its base class here whatever the context is.
    std::string owner = f.GetFullPathName(f.GetOwner(member));
    std::string key = owner + "|" + rest;
    if (context) {
        // With reception evGo declared in P::Base and context P::Derived, the key is
        // "EventReception|P::Derived||P::Base|evGo"; with context P::Base, or none, it is
        // "EventReception|P::Base|evGo". FindMemberByKey relies on the double bar to cut the
        // context off again.
        std::string x = f.GetFullPathName(context);
        if (x != owner)
            key = x + "||" + key;
    }
    return std::string(word) + "|" + key;
}

}  // namespace

std::string QMX2RhapsodyInterface::GetOperationKey(RPModelElementPtr operation,
                                                   RPModelElementPtr context) {
    // Called only for its check: an element that is not an operation throws RP_E_POINTER before
    // any text is built. The reception and event builders do the same.
    Require<IRPOperation>(operation);
    // The last field is the name, a comma with a space, then the signature without argument names,
    // which keeps overloads apart. FindMemberByKey rebuilds this text and compares it exactly, so
    // both places must change together.
    return MemberKey(*this, "Operation", operation, context,
                     GetName(operation) + ", " + GetSignatureNoArgNames(operation));
}

std::string QMX2RhapsodyInterface::GetEventReceptionKey(RPModelElementPtr reception,
                                                        RPModelElementPtr context) {
    Require<IRPEventReception>(reception);
    return MemberKey(*this, "EventReception", reception, context, GetName(reception));
}

std::string QMX2RhapsodyInterface::GetEventKey(RPModelElementPtr event) {
    Require<IRPEvent>(event);
    // An event evGo owned by package P gives "Event|P|evGo". There is no context part, since the
    // resolver looks only among the events directly in that package.
    return "Event|" + GetFullPathName(GetOwner(event)) + "|" + GetName(event);
}

// Climbs the owner chain to the nearest statechart or activity. Reaching a package means the
// element is in no chart and gives null, while a null element or a chain that breaks off before
// that throws.
RPModelElementPtr QMX2RhapsodyInterface::GetOwningChart(RPModelElementPtr element) {
    if (!element)
        ThrowPointer();
    // The climb looks at owners only, so a chart passed in does not answer itself. The key walks
    // depend on this: from a state that holds a sub-statechart they get the chart around the
    // state.
    RPModelElementPtr current = element;
    for (;;) {
        RPModelElementPtr owner;
        if (RPFailed(current->getOwner(&owner)) || !owner)
            ThrowPointer();
        const std::string m = GetMetaClass(owner);
        if (m == "Statechart" || m == "ActivityDiagram") {
            // The metaclass word alone is not enough; the owner must also offer one of the two
            // chart interfaces, otherwise the answer is null.
            if (auto activity = Query<IRPActivity>(owner))
                return RPQuery<IRPModelElement>(activity);
            if (auto chart = Query<IRPStatechart>(owner))
                return RPQuery<IRPModelElement>(chart);
            return nullptr;
        }
        if (m == "Package")
            return nullptr;
        current = owner;
    }
}

namespace {

// The chart holding a chart element; the host's null-pointer error when there is none.
RPModelElementPtr RequireChart(QMX2RhapsodyInterface& f, const RPModelElementPtr& element) {
    RPModelElementPtr chart = f.GetOwningChart(element);
    // An activity passes this test only if it offers the statechart interface as well.
    // GetOwningChart's null result for an element outside any chart becomes an error here, so the
    // walks can use the chart unchecked.
    if (!chart || !Query<IRPStatechart>(chart))
        ThrowPointer();
    return chart;
}

// Unlike GetOwner's plain result, a missing owner is an error here, which keeps the loops below
// from running on with a null holder.
RPModelElementPtr RequireOwner(QMX2RhapsodyInterface& f, const RPModelElementPtr& element) {
    RPModelElementPtr owner = f.GetOwner(element);
    if (!owner)
        ThrowPointer();
    return owner;
}

}  // namespace

// The host nests a state in its enclosing state, and a state's name in the chart already holds
// every enclosing state of that chart; so the walks below go from an element to its chart at
// once, and add a prefix only where a chart is owned by a state (a sub-statechart).
std::string QMX2RhapsodyInterface::GetStateKey(RPModelElementPtr state) {
    // A state in an activity whose mode is "TokenOriented" is handed over to the action key form,
    // so a caller asking for a state key may receive one that starts with "Action|".
    RPModelElementPtr chart = GetOwningChart(state);
    if (GetMetaClass(chart) == "ActivityDiagram" &&
        GetPropertyValue(chart, kSimulationMode) == "TokenOriented")
        return GetActivityNodeKey(state);
    std::string local = NameInChart(state);
    RPModelElementPtr current = state;
    // Each round moves out by one chart. For ROOT.A in a sub-statechart held by state ROOT.S of
    // class P::C, the first round finds holder S and makes the text "ROOT.S.ROOT.A"; the second
    // finds the class and returns "State|P::C|ROOT.S.ROOT.A".
    for (;;) {
        RPModelElementPtr holder = RequireOwner(*this, RequireChart(*this, current));
        if (IsClassifierWord(GetMetaClass(holder)))
            return "State|" + GetFullPathName(holder) + "|" + local;
        // NameInChart throws when the holder is no state, so a chart owned by an operation, for
        // instance, ends in an error and not in a half-built key.
        local = NameInChart(holder) + "." + local;
        current = holder;
    }
}

std::string QMX2RhapsodyInterface::GetConnectorKey(RPModelElementPtr connector) {
    RPModelElementPtr holder = RequireOwner(*this, RequireChart(*this, connector));
    std::string local;
    const std::string m = GetMetaClass(holder);
    // A connector's name carries no chart path, so for a chart held directly by a classifier the
    // "ROOT." prefix is added by hand.
    if (IsClassifierWord(m)) {
        local = "ROOT." + GetName(connector);
    } else if (m == "State") {
        local = GetName(connector);
        // The holder's name in its chart already begins with its root, so nothing is added by hand
        // here: connector c1 in the sub-statechart of state ROOT.S gives "ROOT.S.c1". The loop
        // leaves the classifier in holder, whose path is needed for the final key.
        while (!IsClassifierWord(GetMetaClass(holder))) {
            local = NameInChart(holder) + "." + local;
            holder = RequireOwner(*this, RequireChart(*this, holder));
        }
    } else {
        // A chart held by neither a classifier nor a state has no connector key; the empty text is
        // returned before the walk could throw.
        return {};
    }
    // The path name is appended with no separator, directly behind the connector's own name.
    // GetActivityConnectorKey does the same.
    if (GetMetaClass(connector) == "DiagramConnector")
        local += GetConnectorPathName(connector);
    // Connectors share the "State" word with states, so FindElementByKey passes both to
    // FindStateByKey.
    return "State|" + GetFullPathName(holder) + "|" + local;
}

std::string QMX2RhapsodyInterface::GetTransitionKey(RPModelElementPtr transition) {
    RPModelElementPtr holder = RequireOwner(*this, RequireChart(*this, transition));
    const std::string name = GetName(transition);
    // In a classifier's own chart the transition name stands alone, without "ROOT.": t1 in the
    // chart of P::C gives "Transition|P::C|t1".
    if (IsClassifierWord(GetMetaClass(holder)))
        return "Transition|" + GetFullPathName(holder) + "|" + name;
    Require<IRPState>(holder);
    // In a sub-statechart the key of the holding state is reused. For t1 under ROOT.S of P::C the
    // text is "State|P::C|ROOT.S.t1"; cutting off the first field leaves "P::C|ROOT.S.t1", which
    // then gets the "Transition" word.
    std::string key = GetStateKey(holder) + "." + name;
    SplitAtFirst(key, "|");
    return "Transition|" + key;
}

// Climbs from chart to chart until one is held by a class, an actor or an operation, then fills
// the three outputs from that outermost chart. Names of charts passed on the way are not kept. A
// holder of another kind with no chart above it makes RequireChart throw.
void QMX2RhapsodyInterface::ActivityWalk(const RPModelElementPtr& start, std::string& classifierPath,
                                         std::string& chartName, bool& ofOperation) {
    RPModelElementPtr current = start;
    for (;;) {
        RPModelElementPtr chart = RequireChart(*this, current);
        RPModelElementPtr holder = RequireOwner(*this, chart);
        const std::string m = GetMetaClass(holder);
        if (m == "Class" || m == "Actor") {
            chartName = GetName(chart);
            classifierPath = GetFullPathName(holder);
            ofOperation = false;
            return;
        }
        if (m == "Operation") {
            // An operation is not a classifier, so its signature joins the chart name, and the
            // path comes from the operation's owner. The signature tells apart equally named
            // activities of different operations.
            chartName = GetName(chart) + ":" + GetOperationSignature(holder);
            classifierPath = GetFullPathName(RequireOwner(*this, holder));
            ofOperation = true;
            return;
        }
        current = holder;
    }
}

std::string QMX2RhapsodyInterface::GetActivityNodeKey(RPModelElementPtr node) {
    std::string path = NameInChart(node), classifier, chart;
    bool ofOperation = false;
    ActivityWalk(node, classifier, chart, ofOperation);
    // The separator before the path depends on the owner. Node ROOT.a in activity act of class
    // P::C gives "Action|P::C|act:ROOT.a"; if act belongs to an operation with signature text
    // "op()", it gives "Action|P::C|act:op().ROOT.a".
    return "Action|" + classifier + "|" + chart + (ofOperation ? "." : ":") + path;
}

std::string QMX2RhapsodyInterface::GetActivityConnectorKey(RPModelElementPtr connector) {
    std::string path = GetName(connector);
    if (GetMetaClass(connector) == "DiagramConnector")
        path += GetConnectorPathName(connector);
    std::string classifier, chart;
    bool ofOperation = false;
    ActivityWalk(connector, classifier, chart, ofOperation);
    // Node paths come from the chart and hold their root already; a connector has only its name,
    // so the root is written into the separator here.
    return "Action|" + classifier + "|" + chart + (ofOperation ? ".ROOT." : ":ROOT.") + path;
}

std::string QMX2RhapsodyInterface::GetActivityTransitionKey(RPModelElementPtr transition) {
    RPModelElementPtr chart = RequireChart(*this, transition);
    // Only the direct holder of the chart is looked at. ActivityWalk, by contrast, climbs through
    // nested charts, so the two can differ for an element of a nested activity.
    RPModelElementPtr holder = RequireOwner(*this, chart);
    const std::string m = GetMetaClass(holder);
    std::string classifier, name, joint;
    if (m == "Class" || m == "Actor") {
        name = GetName(chart);
        classifier = GetFullPathName(holder);
        joint = ":ROOT.";
    } else if (m == "Operation") {
        name = GetName(chart) + ":" + GetOperationSignature(holder);
        classifier = GetFullPathName(RequireOwner(*this, holder));
        joint = ".ROOT.";
    } else {
        // No resolver accepts a transition of an activity of another owner.
        return {};
    }
    return "ADTransition|" + classifier + "|" + name + joint + GetName(transition);
}

// ---- Resolving keys --------------------------------------------------------------------------------

RPModelElementPtr QMX2RhapsodyInterface::FindElementByKey(const std::string& key) {
    if (key.empty())
        return nullptr;
    std::string rest = key;
    // The kind word is cut off, and the finders receive only what follows it. They therefore
    // expect paths without the leading field, as in "P::C|ROOT.A" for a state.
    const std::string m = SplitAtFirst(rest, "|");
    if (m == "Configuration")
        return FindConfigurationByName(rest);
    if (m == "Class")
        return FindClassByPath(rest);
    if (m == "Actor" || m == "Package")
        return ProjectSearch(rest, m);
    if (m == "SequenceDiagram")
        return FindSequenceDiagramByPath(rest);
    if (m == "ActivityDiagram")
        return FindActivityDiagramByKey(rest);
    if (m == "State")
        return FindStateByKey(rest);
    if (m == "Action")
        return FindActionByKey(rest);
    if (m == "Transition")
        return FindTransitionByKey(rest);
    if (m == "ADTransition")
        return FindADTransitionByKey(rest);
    if (m == "Operation")
        return FindOperationByKey(rest);
    if (m == "EventReception")
        return FindEventReceptionByKey(rest);
    if (m == "Event")
        return FindEventByKey(rest);
    if (m == "Argument")
        return FindArgumentByKey(rest);
    if (m == "UseCase")
        return FindUseCaseByPath(rest);
    // An unknown kind word counts as not found and gives null.
    return nullptr;
}

RPModelElementPtr QMX2RhapsodyInterface::ProjectSearch(const std::string& text,
                                                       const std::string& metaClass) {
    // Having no active project is an error, while a failing search is treated as "nothing found".
    // FindElementByGUID draws the same line.
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    RPModelElementPtr found;
    if (RPFailed(project->findElementByFullName(text, metaClass, &found)))
        return nullptr;
    return found;
}

RPModelElementPtr QMX2RhapsodyInterface::FindElementByGUID(const std::string& guid) {
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    RPModelElementPtr found;
    if (RPFailed(project->findElementByGUID(guid, &found)))
        return nullptr;
    return found;
}

// Tries the cheap searches by name first: class, then actor, then object. The result may thus be
// of another kind than a class, and callers that need a classifier check for it.
RPModelElementPtr QMX2RhapsodyInterface::FindClassByPath(const std::string& path) {
    if (auto found = ProjectSearch(path, "Class"))
        return found;
    if (auto found = ProjectSearch(path, "Actor"))
        return found;
    if (auto object = ProjectSearch(path, "Object")) {
        // A path naming an object leads to the class of that object when the host gives one;
        // otherwise the object itself is returned.
        if (auto instance = Query<IRPInstance>(object)) {
            std::shared_ptr<IRPClassifier> classifier;
            if (RPSucceeded(instance->getOtherClass(&classifier)) && classifier)
                return RPQuery<IRPModelElement>(classifier);
        }
        return object;
    }
    // Last resort: compares full paths over every class and actor of the project. The list is
    // cached once it has been built with at least one entry, so the first miss can be costly.
    for (const auto& e : GetProjectClasses())
        if (GetFullPathName(e) == path)
            return e;
    return nullptr;
}

QMXElementList QMX2RhapsodyInterface::GetProjectClasses() {
    // The generation is read under the same lock as the cache test. It marks the state of the
    // caches from which this computation starts, and is compared again before storing.
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        // An empty list means "not computed", so a project without classes or actors is walked
        // again on each call.
        if (caches_ && !caches_->projectClasses.empty())
            return caches_->projectClasses;
        if (caches_)
            generation = caches_->generation;
    }
    auto project = GetActiveProject();
    if (!project)
        ThrowPointer();
    RPCollectionPtr elements;
    // A failed read gives an empty list, which does not count as cached, so the next call asks the
    // host again.
    if (RPFailed(project->getNestedElementsRecursive(&elements)))
        elements.reset();
    QMXElementList list;
    UniqueAppender unique(list);
    // The walk over the host's elements runs without the cache lock, so a clear or another
    // thread's result can arrive meanwhile; the test after it deals with both.
    ForEachItem(elements, [&](const RPUnknownPtr& item) {
        if (Query<IRPClass>(item) || Query<IRPActor>(item))
            unique.add(RPQuery<IRPModelElement>(item));
    });
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // Stores only if no clear came in between, since the list could then describe old contents,
    // and only if no other thread has filled the cache first. The caller gets its own list in
    // either case.
    if (caches_ && caches_->projectClasses.empty() && caches_->generation == generation)
        caches_->projectClasses = list;
    return list;
}

RPModelElementPtr QMX2RhapsodyInterface::FindUseCaseByPath(const std::string& path) {
    return ProjectSearch(path, "UseCase");
}

RPModelElementPtr QMX2RhapsodyInterface::FindConfigurationByName(const std::string& name) {
    return ProjectSearch(name, "Configuration");
}

namespace {

// Cuts "A::B::name" at its last ':' into the package path "A::B" and the name. A ':' at the
// start gives an empty package path; no ':' gives an empty path and the whole text as the name.
void CutPackagePath(const std::string& path, std::string& package, std::string& name) {
    // In "A::B::name" the last colon is at index 5. The package takes the first 4 characters,
    // "A::B", which drops both colons, and the name starts at index 6.
    std::size_t k = path.rfind(':');
    if (k == std::string::npos) {
        package.clear();
        name = path;
        return;
    }
    package = path.substr(0, k == 0 ? 0 : k - 1);
    name = path.substr(k + 1);
}

}  // namespace

RPModelElementPtr QMX2RhapsodyInterface::FindInPackageByPath(const std::string& path,
                                                              const char* metaClass) {
    std::string packagePath, name;
    CutPackagePath(path, packagePath, name);
    // The package is resolved first and the name then searched inside it, so a path whose package
    // is not found gives null without a further search.
    auto package = Query<IRPPackage>(ProjectSearch(packagePath, "Package"));
    if (!package)
        return nullptr;
    RPModelElementPtr found;
    if (RPFailed(package->findNestedElement(name, metaClass, &found)))
        return nullptr;
    return found;
}

RPModelElementPtr QMX2RhapsodyInterface::FindSequenceDiagramByPath(const std::string& path) {
    return FindInPackageByPath(path, "SequenceDiagram");
}

RPModelElementPtr QMX2RhapsodyInterface::FindActivityDiagramByKey(const std::string& path) {
    return FindInPackageByPath(path, "ActivityDiagram");
}

RPModelElementPtr QMX2RhapsodyInterface::FindMemberByKey(const std::string& path, bool operation) {
    std::string rest = path;
    // Drops the context that MemberKey may have put in front: "P::Derived||P::Base|evGo" becomes
    // "P::Base|evGo". The lookup then depends only on the declaring owner.
    if (std::size_t pos = rest.find("||"); pos != std::string::npos)
        rest.erase(0, pos + 2);
    const std::string owner = SplitAtFirst(rest, "|");
    const std::string wanted = SplitAtFirst(rest, "|");
    RPModelElementPtr classifier = FindElementByKey("Class|" + owner);
    if (!classifier)
        classifier = FindElementByKey("Actor|" + owner);
    if (!classifier)
        return nullptr;
    // The class search can return an object that has no class of its own to offer; an element that
    // is no classifier throws here and is not taken as an empty member list.
    Require<IRPClassifier>(classifier);
    // Inherited members are left out on purpose of the key form: the owner field already names the
    // declaring classifier, so the member must be among that one's own.
    for (const auto& member : MemberList(classifier, false, operation)) {
        std::string text = GetName(member);
        if (operation)
            text += ", " + GetSignatureNoArgNames(member);
        if (text == wanted)
            return member;
    }
    return nullptr;
}

RPModelElementPtr QMX2RhapsodyInterface::FindOperationByKey(const std::string& path) {
    return FindMemberByKey(path, true);
}

RPModelElementPtr QMX2RhapsodyInterface::FindEventReceptionByKey(const std::string& path) {
    return FindMemberByKey(path, false);
}

RPModelElementPtr QMX2RhapsodyInterface::FindEventByKey(const std::string& path) {
    std::string rest = path;
    const std::string owner = SplitAtFirst(rest, "|");
    const std::string wanted = SplitAtFirst(rest, "|");
    RPModelElementPtr package = FindElementByKey("Package|" + owner);
    if (!package)
        return nullptr;
    Require<IRPPackage>(package);
    // Nested packages are not searched, because the key holds the path of the event's direct
    // owner.
    for (const auto& event : GetPackageEvents(package, false))
        if (GetName(event) == wanted)
            return event;
    return nullptr;
}

RPModelElementPtr QMX2RhapsodyInterface::FindArgumentByKey(const std::string& path) {
    std::string rest = path;
    std::string f1 = SplitAtFirst(rest, "|");
    std::string f2 = SplitAtFirst(rest, "|");
    std::string f3 = SplitAtFirst(rest, "|");
    // The first three fields are joined again into the key of the operation or reception; what
    // remains in rest is the argument's full path, compared as a whole.
    RPModelElementPtr item = FindElementByKey(f1 + "|" + f2 + "|" + f3);
    if (!item || !Query<IRPInterfaceItem>(item))
        return nullptr;
    for (const auto& argument : GetArguments(item))
        if (GetFullPathName(argument) == rest)
            return argument;
    return nullptr;
}

RPModelElementPtr QMX2RhapsodyInterface::FindInterfaceItemByKey(const std::string& text,
                                                                RPModelElementPtr classifier) {
    // Here the text after the kind word is a bare name, without owner or signature, and is looked
    // up in the given classifier and its bases.
    std::string name = text;
    const std::string m = SplitAtFirst(name, "|");
    if (m == "Operation")
        return FindOperationByName(name, classifier);
    if (m == "EventReception")
        return FindEventReceptionByName(name, classifier);
    return nullptr;
}

RPModelElementPtr QMX2RhapsodyInterface::FindOperationByName(const std::string& name,
                                                             RPModelElementPtr classifier) {
    // Overloads are not told apart, and the first match wins. MemberList puts own members before
    // inherited ones, so an own operation is preferred to one of a base.
    for (const auto& op : GetOperations(classifier, true))
        if (GetName(op) == name)
            return op;
    return nullptr;
}

RPModelElementPtr QMX2RhapsodyInterface::FindEventReceptionByName(const std::string& name,
                                                                  RPModelElementPtr classifier) {
    for (const auto& r : GetEventReceptions(classifier, true))
        if (GetName(r) == name)
            return r;
    return nullptr;
}

// ---- Member lists ------------------------------------------------------------------------------------

QMXElementList QMX2RhapsodyInterface::MemberList(const RPModelElementPtr& element, bool withInherited,
                                                 bool operations) {
    QMXElementList list;
    auto classifier = Query<IRPClassifier>(element);
    if (!classifier)
        return list;
    UniqueAppender unique(list);
    auto isMember = [&](const RPUnknownPtr& item) {
        return operations ? Query<IRPOperation>(item) != nullptr
                          : Query<IRPEventReception>(item) != nullptr;
    };
    RPCollectionPtr own;
    if (RPFailed(operations ? classifier->getOperations(&own)
                            : classifier->getEventReceptions(&own)))
        own.reset();
    ForEachItem(own, [&](const RPUnknownPtr& item) {
        if (isMember(item))
            unique.add(RPQuery<IRPModelElement>(item));
    });
    if (!withInherited)
        return list;
    RPCollectionPtr all;
    if (RPFailed(operations ? classifier->getInterfaceItemsIncludingBases(&all)
                            : classifier->getEventReceptionsIncludingBases(&all)))
        all.reset();
    // The host's list with the bases can hold items of the other kind and the own members again;
    // the kind test and the identity test filter these out.
    ForEachItem(all, [&](const RPUnknownPtr& item) {
        if (!isMember(item))
            return;
        auto element = RPQuery<IRPModelElement>(item);
        auto candidate = Query<IRPInterfaceItem>(element);
        if (!candidate || Identity(element) == nullptr)
            return;
        // Hidden when a listed member has the same signature.
        const std::size_t listed = list.size();
        // Inherited members accepted earlier are in the list too, so they hide later ones with the
        // same signature just as own members do.
        for (std::size_t i = 0; i < listed; ++i) {
            if (Identity(list[i]) == Identity(element))
                return;
            std::string signature = GetSignatureNoArgNames(list[i]);
            int equal = 0;
            // A comparison that fails counts as "not equal", so the member is kept rather than
            // dropped.
            if (RPSucceeded(candidate->isSignatureEqual(signature, &equal)) && equal)
                return;
        }
        unique.add(element);
    });
    return list;
}

QMXElementList QMX2RhapsodyInterface::GetOperations(RPModelElementPtr classifier,
                                                    bool withInherited) {
    return MemberList(classifier, withInherited, true);
}

QMXElementList QMX2RhapsodyInterface::GetEventReceptions(RPModelElementPtr classifier,
                                                         bool withInherited) {
    return MemberList(classifier, withInherited, false);
}

QMXElementList QMX2RhapsodyInterface::GetPackageEvents(RPModelElementPtr element, bool withNested) {
    QMXElementList list;
    auto package = Query<IRPPackage>(element);
    if (!package)
        return list;
    RPCollectionPtr events;
    if (RPFailed(package->getEvents(&events)))
        events.reset();
    ForEachItem(events, [&](const RPUnknownPtr& item) {
        if (Query<IRPEvent>(item))
            list.push_back(RPQuery<IRPModelElement>(item));
    });
    if (!withNested)
        return list;
    RPCollectionPtr packages;
    if (RPFailed(package->getPackages(&packages)))
        packages.reset();
    ForEachItem(packages, [&](const RPUnknownPtr& item) {
        if (!Query<IRPPackage>(item))
            return;
        // Each nested package brings its own nested ones, so the order is depth first, with a
        // package's own events ahead of those below it.
        QMXElementList nested = GetPackageEvents(RPQuery<IRPModelElement>(item), true);
        list.insert(list.end(), nested.begin(), nested.end());
    });
    return list;
}

QMXElementList QMX2RhapsodyInterface::GetAttributes(RPModelElementPtr element, bool withInherited) {
    QMXElementList list;
    UniqueAppender unique(list);
    RPCollectionPtr source;
    const std::string path = GetFullPathName(element);
    if (!path.empty() && ProjectSearch(path, "Package")) {
        auto owner = Query<IRPPackage>(GetOwner(element));
        if (!owner)
            ThrowPointer();
        if (RPFailed(owner->getGlobalVariables(&source)))
            source.reset();
    } else if (auto classifier = Query<IRPClassifier>(element)) {
        if (RPFailed(classifier->getAttributes(&source)))
            source.reset();
    }
    ForEachItem(source, [&](const RPUnknownPtr& item) {
        if (Query<IRPAttribute>(item))
            unique.add(RPQuery<IRPModelElement>(item));
    });
    auto classifier = Query<IRPClassifier>(element);
    if (!withInherited || !classifier)
        return list;
    // Attributes are hidden by name alone, unlike operations, where the signature decides. The set
    // starts with the own attributes and grows with each one accepted, so of several base
    // attributes with one name the first listed stays.
    std::unordered_set<std::string> names;
    for (const auto& a : list)
        names.insert(GetName(a));
    RPCollectionPtr all;
    if (RPFailed(classifier->getAttributesIncludingBases(&all)))
        all.reset();
    ForEachItem(all, [&](const RPUnknownPtr& item) {
        if (!Query<IRPAttribute>(item))
            return;
        auto attribute = RPQuery<IRPModelElement>(item);
        std::string name = GetName(attribute);
        if (names.count(name))
            return;
        if (unique.add(attribute))
            names.insert(name);
    });
    return list;
}

std::string QMX2RhapsodyInterface::GetSignatureNoArgNames(RPModelElementPtr element) {
    auto item = Query<IRPInterfaceItem>(element);
    if (!item)
        return {};
    return ReadText([&](std::string* t) { return item->getSignatureNoArgNames(t); });
}

// The host's signature texts both list argument types; the text with the argument names is made
// here from the item's arguments, in the same form.
std::string QMX2RhapsodyInterface::GetSignatureNoArgTypes(RPModelElementPtr element) {
    if (!Query<IRPInterfaceItem>(element))
        return {};
    // An operation op with arguments a and b gives "op(a,b)", with no space after the comma.
    // GetArgumentAssignmentText splits at that comma, so a space added here would end up in its
    // names.
    std::string text = GetName(element) + "(";
    bool first = true;
    for (const auto& argument : GetArguments(element)) {
        if (!first)
            text += ",";
        text += GetName(argument);
        first = false;
    }
    return text + ")";
}

std::string QMX2RhapsodyInterface::GetArgumentAssignmentText(const std::string& values,
                                                             RPModelElementPtr item) {
    std::string signature = GetSignatureNoArgTypes(item);
    // Cuts "op(a,b)" down to "a,b". An item without a signature gives an empty text here, so the
    // loop does not run and the result is empty.
    std::string names = signature.substr(0, signature.find(')'));
    std::size_t open = names.find('(');
    names = open == std::string::npos ? std::string() : names.substr(open + 1);
    std::string rest = values, text;
    // The names drive the loop: "a,b" with the values "1|2" gives "a = 1, b = 2", and surplus
    // values are ignored. It ends because SplitAtFirst shortens names each time until nothing is
    // left.
    while (!names.empty()) {
        std::string name = SplitAtFirst(names, ",");
        std::string value = SplitAtFirst(rest, "|");
        text += name + " = " + value;
        if (!names.empty())
            text += ", ";
    }
    return text;
}

std::string QMX2RhapsodyInterface::GetReturnTypeName(RPModelElementPtr element) {
    auto operation = Query<IRPOperation>(element);
    if (!operation)
        return {};
    RPModelElementPtr type;
    if (RPFailed(operation->getReturns(&type)) || !type)
        return {};
    std::string name = GetName(type);
    if (!name.empty())
        return name;
    // A type without a name, such as one written directly at the operation, is described by its
    // declaration text instead.
    if (auto declared = Query<IRPType>(type))
        return ReadText([&](std::string* t) { return declared->getDeclaration(t); });
    return {};
}
