// Statecharts and activities: their element lists, and the resolvers of "State", "Transition",
// "Action" and "ADTransition" keys.
#include "QMX2RhapsodyInterface_internal.h"

#include "QMXTextUtil.h"

using namespace qmxfacade;

namespace {

// GetStatechartNodes takes these kinds into its list without the ownership and nesting tests that
// states must pass.
bool IsControlNode(const std::string& m) {
    return m == "Fork" || m == "JoinConnector" || m == "Condition" || m == "JunctionConnector" ||
           m == "DiagramConnector";
}

// From the last '.' to the end, the '.' included; the whole path when it has none.
std::string LastSegment(const std::string& path) {
    std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot);
}

// Items of the root state's contained elements; the host's null-pointer error when the chart has
// no root or no collection.
RPCollectionPtr RootContents(const RPModelElementPtr& chartElement) {
    auto chart = Require<IRPStatechart>(chartElement);
    std::shared_ptr<IRPState> root;
    // The result codes of the two host calls are not read; the pointers start out null, so a null
    // afterwards is what tells of a failure.
    chart->getRootState(&root);
    if (!root)
        ThrowPointer();
    RPCollectionPtr items;
    root->getAllContainedElements(&items);
    if (!items)
        ThrowPointer();
    return items;
}

}  // namespace

// ---- Chart lists -------------------------------------------------------------------------------------

std::string QMX2RhapsodyInterface::GetRhapsodyVersionString() {
    // Without an application the text is empty, and callers that test for a leading '4' then
    // follow the rule for other versions.
    RPApplicationPtr application = GetApplication();
    if (!application)
        return {};
    return ReadText([&](std::string* t) { return application->version(t); });
}

// Tells whether the path, cut before the chart marker, is the owner or lies below it. Version 4
// paths are cut at "::." and the marker is ignored. A path without the cut point is compared
// whole.
bool QMX2RhapsodyInterface::PassesOwnership(const std::string& path, const std::string& owner,
                                            const char* marker, bool version4, bool dotToo) {
    std::string cut = path;
    if (version4) {
        cut = cut.substr(0, cut.find("::."));
    } else if (std::size_t m = cut.find(marker); m != std::string::npos) {
        cut.resize(m);
    }
    if (!cut.starts_with(owner))
        return false;
    if (cut.size() <= owner.size())
        return true;
    // A shared prefix is not enough: for owner "P::Car" the path "P::Car::x" passes and "P::Cart"
    // does not. The character after the owner must be a separator, with '.' accepted only on
    // request.
    char next = cut[owner.size()];
    return next == ':' || (dotToo && next == '.');
}

// The owner's owner of an element is the holder of its chart. When that is a state, the chart is
// nested, and an element whose last path segment equals the holder's is left out.
bool QMX2RhapsodyInterface::PassesNestedChartTest(const RPModelElementPtr& element, bool state) {
    RPModelElementPtr holder = GetOwner(GetOwner(element));
    if (GetMetaClass(holder) != "State")
        return true;
    bool sameSegment = LastSegment(GetFullPathName(element)) == LastSegment(GetFullPathName(holder));
    if (!state)
        return !sameSegment;
    // States in a nested chart must also have flag 0. A flag that cannot be read is taken as 0, so
    // a failed call does not drop the state.
    int flag = 0;
    auto s = Query<IRPState>(element);
    if (s && RPFailed(s->getStateFlag(&flag)))
        flag = 0;
    return flag == 0 && !sameSegment;
}

namespace {

// The path that PassesOwnership takes as owner; empty when the chart has no classifier or the host
// cannot give it.
std::string ChartClassPath(QMX2RhapsodyInterface& f, const RPModelElementPtr& chartElement) {
    auto chart = Require<IRPStatechart>(chartElement);
    std::shared_ptr<IRPClassifier> classifier;
    if (RPFailed(chart->getItsClass(&classifier)) || !classifier)
        return {};
    return f.GetFullPathName(RPQuery<IRPModelElement>(classifier));
}

}  // namespace

// Visits the chart's states and connectors in the order of its list. The visitor's test comes
// first, so a search tests the chart's rules only on the elements it would take; the visit ends
// when the visitor returns false.
void QMX2RhapsodyInterface::ScanStatechart(const RPModelElementPtr& statechart,
                                           const StatechartVisitor& wanted,
                                           const StatechartVisitor& take) {
    const std::string owner = ChartClassPath(*this, statechart);
    RPCollectionPtr items = RootContents(statechart);
    const bool version4 = GetRhapsodyVersionString().starts_with('4');
    // The item callback returns nothing, so the visitor's wish to stop is kept here and the
    // remaining items are skipped one by one.
    bool more = true;
    ForEachItem(items, [&](const RPUnknownPtr& item) {
        if (!more)
            return;
        auto element = RPQuery<IRPModelElement>(item);
        bool state = Query<IRPState>(item) != nullptr;
        bool connector = !state && Query<IRPConnector>(item) != nullptr;
        if ((!state && !connector) || !wanted(element, state))
            return;
        if (PassesOwnership(GetFullPathName(element), owner, "::StatechartOf", version4, false) &&
            PassesNestedChartTest(element, state))
            more = take(element, state);
    });
}

QMXElementList QMX2RhapsodyInterface::GetStatechartStates(RPModelElementPtr statechart) {
    QMXElementList list;
    ScanStatechart(
        statechart, [](const RPModelElementPtr&, bool) { return true; },
        [&](const RPModelElementPtr& e, bool) {
            list.push_back(e);
            return true;
        });
    return list;
}

// Lists states and control nodes, and puts the nodes of a nested activity diagram in the place
// where that diagram stands. The holder must be a classifier; otherwise the list is empty and the
// root state is not asked for.
QMXElementList QMX2RhapsodyInterface::GetStatechartNodes(RPModelElementPtr activity) {
    QMXElementList list;
    RPModelElementPtr holder = GetOwner(activity);
    // An operation's activity lists its nodes under the operation's classifier.
    if (GetMetaClass(holder) == "Operation")
        holder = GetOwner(holder);
    if (!Query<IRPClassifier>(holder))
        return list;
    const std::string owner = GetFullPathName(holder);
    RPCollectionPtr items = RootContents(activity);
    const bool version4 = GetRhapsodyVersionString().starts_with('4');
    ForEachItem(items, [&](const RPUnknownPtr& item) {
        auto element = RPQuery<IRPModelElement>(item);
        const std::string m = GetMetaClass(element);
        if (!Query<IRPState>(item)) {
            if (IsControlNode(m)) {
                list.push_back(element);
            } else if (m == "ActivityDiagram") {
                // The returned pointer is dropped; the call is made for its check that the element
                // really is an activity.
                Require<IRPActivity>(element);
                // The nested call works out its own owner from the nested diagram, so its nodes
                // are tested against that holder and not against this one.
                QMXElementList nested = GetStatechartNodes(element);
                list.insert(list.end(), nested.begin(), nested.end());
            }
            return;
        }
        if (PassesOwnership(GetFullPathName(element), owner, "::ActivityOf", version4, false) &&
            PassesNestedChartTest(element, true))
            list.push_back(element);
    });
    return list;
}

// Walks the elements at every depth, because the host nests transitions in states. The
// nested-chart test is not applied here, so ownership by path alone decides.
QMXElementList QMX2RhapsodyInterface::GetStatechartTransitions(RPModelElementPtr statechart) {
    QMXElementList list;
    const std::string owner = ChartClassPath(*this, statechart);
    RPCollectionPtr items;
    statechart->getNestedElementsRecursive(&items);
    if (!items)
        ThrowPointer();
    ForEachItem(items, [&](const RPUnknownPtr& item) {
        if (!Query<IRPTransition>(item))
            return;
        auto element = RPQuery<IRPModelElement>(item);
        if (PassesOwnership(GetFullPathName(element), owner, "::StatechartOf", false, false))
            list.push_back(element);
    });
    return list;
}

QMXElementList QMX2RhapsodyInterface::GetActivityTransitions(RPModelElementPtr activity) {
    QMXElementList list;
    const std::string owner = ChartClassPath(*this, activity);
    RPCollectionPtr items = RootContents(activity);
    // The mode is read once per activity; nested diagrams are entered only in the token-oriented
    // mode, and each nested call reads the mode of its own diagram.
    const bool tokenOriented = GetPropertyValue(activity, kSimulationMode) == "TokenOriented";
    ForEachItem(items, [&](const RPUnknownPtr& item) {
        auto element = RPQuery<IRPModelElement>(item);
        if (tokenOriented && GetMetaClass(element) == "ActivityDiagram") {
            Require<IRPActivity>(element);
            QMXElementList nested = GetActivityTransitions(element);
            list.insert(list.end(), nested.begin(), nested.end());
        }
        if (Query<IRPTransition>(item) &&
            PassesOwnership(GetFullPathName(element), owner, "::ActivityDiagramOf", false, true))
            list.push_back(element);
    });
    return list;
}

bool QMX2RhapsodyInterface::HasStatechart(const RPModelElementPtr& element) {
    if (!element)
        return false;
    std::shared_ptr<IRPStatechart> chart;
    return RPSucceeded(element->getStatechart(&chart)) && chart;
}

// A mode flag of 0 settles the question. With another value, or when the flag cannot be read, the
// simulation mode property decides.
bool QMX2RhapsodyInterface::HasTokenOrientedActivity(const RPModelElementPtr& element) {
    if (!element)
        return false;
    std::shared_ptr<IRPActivity> activity;
    if (RPFailed(element->getActivity(&activity)) || !activity)
        return false;
    int flag = 0;
    if (RPFailed(activity->getModeFlag(&flag)))
        flag = 1;
    if (flag == 0)
        return true;
    return GetPropertyValue(RPQuery<IRPModelElement>(activity), kSimulationMode) == "TokenOriented";
}

// ---- Resolving behaviour keys ------------------------------------------------------------------------

// What one resolution keeps: the chart reached so far and the list of its elements, built once per
// chart.
struct QMX2RhapsodyInterface::ChartResolution {
    RPModelElementPtr chart;
    bool activity = false;
    // Set by ChartList and not cleared again during a resolution; ConnectorLocalName reads it to
    // choose the form of a state's name.
    bool stateOriented = false;
    bool readMode = true;  // the activity's mode property is read when its list is built
    // Identity of the chart that list was built for; null until the first list is built.
    const void* listed = nullptr;
    QMXElementList list;
};

// Tries the metaclass words in their order. The first element found decides: if it is not a
// classifier the result is null, and the later words are not tried.
RPModelElementPtr QMX2RhapsodyInterface::FindKeyClassifier(
    const std::string& path, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (RPModelElementPtr found = FindElementByKey(std::string(word) + "|" + path))
            return Query<IRPClassifier>(found) ? found : nullptr;
    return nullptr;
}

// A statechart goes before an activity: a classifier with both is resolved in its statechart. On
// false, r is left unchanged.
bool QMX2RhapsodyInterface::OpenChart(const RPModelElementPtr& classifier, ChartResolution& r) {
    if (HasStatechart(classifier)) {
        std::shared_ptr<IRPStatechart> chart;
        classifier->getStatechart(&chart);
        if (!chart)
            ThrowPointer();
        r.chart = RPQuery<IRPModelElement>(chart);
        r.activity = false;
        return true;
    }
    if (HasTokenOrientedActivity(classifier)) {
        std::shared_ptr<IRPActivity> activity;
        classifier->getActivity(&activity);
        if (!activity)
            ThrowPointer();
        r.chart = RPQuery<IRPModelElement>(activity);
        r.activity = true;
        return true;
    }
    return false;
}

// Cuts C "|" L from a "State" or "Transition" key's path part and opens the chart of the
// classifier C names; false when there is none.
bool QMX2RhapsodyInterface::OpenKeyChart(const std::string& path, std::string& local,
                                         ChartResolution& r) {
    // For "P::Car|ROOT.on" the classifier path is "P::Car" and local becomes "ROOT.on". Text after
    // a second '|' is not used.
    std::string rest = path;
    const std::string classifierPath = SplitAtFirst(rest, "|");
    local = SplitAtFirst(rest, "|");
    RPModelElementPtr classifier = FindKeyClassifier(classifierPath, {"Class", "Actor", "UseCase"});
    return classifier && OpenChart(classifier, r);
}

// Builds the list when the chart differs from the one listed last, so a key with several segments
// in one activity costs a single walk. The reference points into r, and its content is replaced
// when r.chart changes and this is called again.
const QMXElementList& QMX2RhapsodyInterface::ChartList(ChartResolution& r) {
    const void* identity = Identity(r.chart);
    // A null identity is never taken as a match, since listed also starts as null.
    if (r.listed == identity && identity)
        return r.list;
    if (!r.activity) {
        r.list = GetStatechartStates(r.chart);
    } else {
        // The mode must be read before the caller compares connector names, because
        // ConnectorLocalName depends on it.
        if (r.readMode && GetPropertyValue(r.chart, kSimulationMode) == "StateOriented")
            r.stateOriented = true;
        r.list = GetStatechartNodes(r.chart);
    }
    r.listed = identity;
    return r.list;
}

// The chart-local name of a connector: the prefix of its chart, ".", its name. The host nests
// connectors in states; their chart is what places them, so no state name is put between.
std::string QMX2RhapsodyInterface::ConnectorLocalName(const RPModelElementPtr& connector,
                                                      const ChartResolution& r) {
    RPModelElementPtr chart = GetOwningChart(connector);
    std::string prefix;
    if (Query<IRPStatechart>(chart)) {
        RPModelElementPtr holder = GetOwner(chart);
        // A chart not held by a state gives "ROOT.c" for connector "c". One held by a state uses
        // that state's name in its chart, except in an activity that is not state-oriented, where
        // the holder's full path is used.
        if (GetMetaClass(holder) != "State")
            prefix = "ROOT";
        else if (!r.activity || r.stateOriented)
            prefix = NameInChart(holder);
        else
            prefix = GetFullPathName(holder);
    }
    return prefix + "." + GetName(connector);
}

namespace {

// Takes the marker ("[start]" or "[end=...]") out of the text; "" when it has none.
std::string TakeMarker(std::string& text) {
    auto removeAll = [&](const std::string& marker) {
        for (std::size_t at; (at = text.find(marker)) != std::string::npos;)
            text.erase(at, marker.size());
    };
    if (text.find("[start]") != std::string::npos) {
        removeAll("[start]");
        return "[start]";
    }
    std::size_t begin = text.find("[end=");
    if (begin == std::string::npos)
        return {};
    std::size_t close = text.find(']', begin);
    // An unclosed end marker runs to the end of the text and gets its bracket added:
    // "ROOT.a[end=x" leaves "ROOT.a" and gives "[end=x]".
    std::string marker = close == std::string::npos
                             ? text.substr(begin) + "]"
                             : text.substr(begin, close - begin + 1);
    if (close == std::string::npos)
        text.erase(begin);
    else
        removeAll(marker);
    return marker;
}

// Cuts the next segment off a chart-local name whose segments are joined by the separator
// (".ROOT." or ":ROOT."). Every call removes at least one character.
std::string CutSegment(std::string& text, const char* separator) {
    std::size_t r = text.find("ROOT");
    // Searching from r + 1 skips the "ROOT" that opens the text. With ".ROOT." as separator,
    // "ROOT.a.ROOT.b" gives "ROOT.a" and leaves "ROOT.b", so the next segment still begins with
    // its own "ROOT".
    std::size_t k = r == std::string::npos ? std::string::npos : text.find(separator, r + 1);
    // No separator follows, so this is the last segment. The swap empties the text, which ends the
    // callers' loops.
    if (k == std::string::npos) {
        std::string all;
        all.swap(text);
        return all;
    }
    std::string segment = text.substr(0, k);
    text.erase(r, k + 1);
    return segment;
}

// Cuts a state path off a transition path: up to the next ".ROOT.", else up to the last '.'.
// The caller checks that the text holds a '.'.
std::string CutStatePath(std::string& text, bool fromRoot) {
    std::size_t r = text.find("ROOT");
    std::size_t k = r == std::string::npos ? std::string::npos : text.find(".ROOT.", r + 1);
    // For "ROOT.a.t1" the last '.' is at 6: the segment is "ROOT.a" and "t1" is left. Without any
    // '.', k would stay npos, k + 1 would wrap to 0, and nothing would be erased.
    if (k == std::string::npos)
        k = text.rfind('.');
    std::string segment = text.substr(0, k);
    std::size_t start = fromRoot && r != std::string::npos && r <= k ? r : 0;
    text.erase(start, k + 1);
    return segment;
}

}  // namespace

// Resolves the key segment by segment. In a statechart, a matched state with text left after it
// leads into its sub-statechart; in an activity the search stays in the same list. The element
// matched by the last segment is the result.
RPModelElementPtr QMX2RhapsodyInterface::FindStateByKey(const std::string& path) {
    std::string local;
    ChartResolution r;
    if (!OpenKeyChart(path, local, r))
        return nullptr;
    // The marker has to come out before the cutting, because names are compared without it. A key
    // that holds nothing else is refused below.
    const std::string marker = TakeMarker(local);
    if (local.empty())
        return nullptr;
    RPModelElementPtr accepted;
    while (!local.empty()) {
        const std::string segment = CutSegment(local, ".ROOT.");
        // Cleared for each segment, so that an earlier match cannot stand in for a later segment
        // that is not found.
        accepted.reset();
        bool acceptedState = false;
        auto matches = [&](const RPModelElementPtr& e, bool state) {
            // States are matched by name alone; the marker narrows connectors only, where several
            // may share one local name.
            if (state)
                return NameInChart(e) == segment;
            return Query<IRPConnector>(e) && ConnectorLocalName(e, r) == segment &&
                   (marker.empty() || GetConnectorPathName(e) == marker);
        };
        auto take = [&](const RPModelElementPtr& e, bool state) {
            accepted = e;
            acceptedState = state;
            return false;
        };
        if (!r.activity) {
            ScanStatechart(r.chart, matches, take);
        } else {
            for (const auto& e : ChartList(r)) {
                bool state = Query<IRPState>(e) != nullptr;
                if (matches(e, state)) {
                    take(e, state);
                    break;
                }
            }
        }
        if (!accepted)
            return nullptr;
        // The descent happens only while text is left, so a state named by the last segment needs
        // no sub-statechart.
        if (!local.empty() && acceptedState && !r.activity) {
            std::shared_ptr<IRPStatechart> sub;
            Require<IRPState>(accepted)->getSubStatechart(&sub);
            if (!sub)
                return nullptr;
            r.chart = RPQuery<IRPModelElement>(sub);
        }
    }
    return accepted;
}

namespace {

// The transition of that name in the chart: the host's lookup among the chart's own elements,
// then among the elements below it that belong to this chart (the host nests transitions in the
// root state).
RPModelElementPtr ChartTransition(QMX2RhapsodyInterface& f, const RPModelElementPtr& chart,
                                  const std::string& name) {
    if (!chart)
        ThrowPointer();
    RPModelElementPtr found;
    // A successful call may still yield nothing, so both the result code and the pointer are
    // tested before the wider search is given up.
    if (RPSucceeded(chart->findNestedElement(name, "Transition", &found)) && found)
        return found;
    RPCollectionPtr all;
    if (RPFailed(chart->getNestedElementsRecursive(&all)))
        return nullptr;
    const void* identity = Identity(chart);
    ForEachItem(all, [&](const RPUnknownPtr& item) {
        if (found)
            return;
        auto e = RPQuery<IRPModelElement>(item);
        // Charts nested below can hold a transition of the same name. Comparing the identity of
        // the owning chart keeps those out.
        if (f.GetMetaClass(e) == "Transition" && f.GetName(e) == name &&
            Identity(f.GetOwningChart(e)) == identity)
            found = e;
    });
    return found;
}

}  // namespace

// The text after the last '.' is the transition's name, and the state paths before it choose the
// chart. For "ROOT.a.t1", state "ROOT.a" is found first and "t1" is then sought in its
// sub-statechart.
RPModelElementPtr QMX2RhapsodyInterface::FindTransitionByKey(const std::string& path) {
    std::string text;
    ChartResolution r;
    // Only states are compared here, and their names do not depend on the activity's mode, so
    // reading the property is spared.
    r.readMode = false;
    if (!OpenKeyChart(path, text, r))
        return nullptr;
    for (;;) {
        // Each cut shortens the text, so the loop ends here or at a state that cannot be found or
        // has no sub-statechart.
        if (text.find('.') == std::string::npos)
            return ChartTransition(*this, r.chart, text);
        const std::string segment = CutStatePath(text, true);
        RPModelElementPtr state;
        auto matches = [&](const RPModelElementPtr& e, bool isState) {
            return isState && NameInChart(e) == segment;
        };
        if (!r.activity) {
            ScanStatechart(r.chart, matches, [&](const RPModelElementPtr& e, bool) {
                state = e;
                return false;
            });
        } else {
            for (const auto& e : ChartList(r))
                if (Query<IRPState>(e) && matches(e, true)) {
                    state = e;
                    break;
                }
        }
        if (!state)
            return nullptr;
        std::shared_ptr<IRPStatechart> sub;
        Require<IRPState>(state)->getSubStatechart(&sub);
        if (!sub)
            return nullptr;
        r.chart = RPQuery<IRPModelElement>(sub);
        // A sub-statechart is a statechart even when the search began in an activity, so later
        // rounds must take the scanning branch.
        r.activity = false;
    }
}

// Builds the name that action and activity transition keys are compared with. Connector "c" in a
// class's activity "act" becomes "act:ROOT.c"; for an operation's activity, the signature and a
// '.' stand between "act:" and "ROOT". Outside an activity there is no prefix.
std::string QMX2RhapsodyInterface::ActivityQualifiedName(const RPModelElementPtr& element) {
    RPModelElementPtr chart = GetOwningChart(element);
    std::string prefix;
    if (Query<IRPActivity>(chart)) {
        prefix = GetName(chart) + ":";
        RPModelElementPtr holder = GetOwner(chart);
        if (GetMetaClass(holder) == "Operation")
            prefix += GetSignatureNoArgNames(holder) + ".";
    }
    if (Query<IRPState>(element))
        return prefix + NameInChart(element);
    return prefix + "ROOT." + GetName(element);
}

// Finds the activity named by A and leaves A in rest for the caller to cut further. A parenthesis
// in A means an operation's activity; otherwise the classifier's activities are searched by name.
// The result may be null, which both callers test.
RPModelElementPtr QMX2RhapsodyInterface::ResolveKeyActivity(const RPModelElementPtr& classifier,
                                                            std::string& rest) {
    // rest is "C|A"; C stays for the operation's key, A is kept in rest.
    const std::string classifierPath = SplitAtFirst(rest, "|");
    rest = SplitAtFirst(rest, "|");
    // A reference to rest, not a copy, so rest must stay unchanged from here on.
    const std::string& a = rest;
    std::shared_ptr<IRPActivity> activity;
    std::size_t open = a.find('(');
    if (open != std::string::npos) {
        std::size_t colon = a.find(':');
        std::string name = colon < open ? a.substr(colon + 1, open - colon - 1) : std::string();
        std::size_t close = a.find(')', open);
        std::string parameters =
            a.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        // For C "P::Car" and A "act:run(int).ROOT.x" the key is "Operation|P::Car|run, run(int)".
        // An operation that cannot be found raises the pointer error; it does not give null.
        RPModelElementPtr operation = FindElementByKey("Operation|" + classifierPath + "|" + name +
                                                       ", " + name + "(" + parameters + ")");
        if (!operation)
            ThrowPointer();
        operation->getActivity(&activity);
    } else {
        const std::string name = a.substr(0, a.find(':'));
        RPCollectionPtr activities;
        if (RPFailed(classifier->getActivities(&activities)))
            activities.reset();
        ForEachItem(activities, [&](const RPUnknownPtr& item) {
            if (activity)
                return;
            auto candidate = Query<IRPActivity>(item);
            if (candidate && GetName(RPQuery<IRPModelElement>(candidate)) == name)
                activity = candidate;
        });
    }
    // The fallback serves both forms: when neither the operation nor the name gave an activity,
    // the classifier's own token-oriented one is taken.
    if (!activity && HasTokenOrientedActivity(classifier))
        classifier->getActivity(&activity);
    return RPQuery<IRPModelElement>(activity);
}

RPModelElementPtr QMX2RhapsodyInterface::FindActionByKey(const std::string& path) {
    std::string rest = path;
    // Only copied out, not cut off, because ResolveKeyActivity expects rest to start with the
    // classifier path still in place.
    std::string classifierPath = rest.substr(0, rest.find('|'));
    RPModelElementPtr classifier = FindKeyClassifier(classifierPath, {"Class"});
    if (!classifier)
        return nullptr;
    RPModelElementPtr activity = ResolveKeyActivity(classifier, rest);
    if (!activity)
        return nullptr;
    std::string a = rest;
    const std::string marker = TakeMarker(a);
    if (a.empty())
        return nullptr;
    // One list serves all segments, since it already holds the nodes of nested activity diagrams.
    const QMXElementList nodes = GetStatechartNodes(activity);
    RPModelElementPtr accepted;
    while (!a.empty()) {
        const std::string segment = CutSegment(a, ":ROOT.");
        accepted.reset();
        for (const auto& e : nodes) {
            bool state = Query<IRPState>(e) != nullptr;
            if (!state && !Query<IRPConnector>(e))
                continue;
            if (ActivityQualifiedName(e) != segment)
                continue;
            // Unlike in FindStateByKey, a marker rules states out: with one in the key, only a
            // connector whose path name equals it is accepted.
            if (marker.empty() || (!state && GetConnectorPathName(e) == marker)) {
                accepted = e;
                break;
            }
        }
        if (!accepted)
            return nullptr;
    }
    return accepted;
}

// The state paths in the key are only checked for existence and do not change the chart. The name
// left at the end is looked up in the activity itself.
RPModelElementPtr QMX2RhapsodyInterface::FindADTransitionByKey(const std::string& path) {
    std::string rest = path;
    std::string classifierPath = rest.substr(0, rest.find('|'));
    RPModelElementPtr classifier =
        FindKeyClassifier(classifierPath, {"Class", "Actor", "UseCase"});
    if (!classifier)
        return nullptr;
    RPModelElementPtr activity = ResolveKeyActivity(classifier, rest);
    if (!activity)
        return nullptr;
    std::string a = rest;
    // The key names the activity's root state first, which the node list does not hold.
    std::shared_ptr<IRPState> root;
    Require<IRPStatechart>(activity)->getRootState(&root);
    QMXElementList nodes;
    bool listed = false;
    while (a.find('.') != std::string::npos) {
        const std::string segment = CutStatePath(a, false);
        // The node list is built at the first state path, so a key without a '.' goes straight to
        // the transition lookup.
        if (!listed) {
            nodes = GetStatechartNodes(activity);
            listed = true;
        }
        // A missing root is tolerated: the segment can then match only a state from the node list.
        bool found = root && ActivityQualifiedName(RPQuery<IRPModelElement>(root)) == segment;
        for (const auto& e : nodes)
            if (Query<IRPState>(e) && ActivityQualifiedName(e) == segment) {
                found = true;
                break;
            }
        if (!found)
            return nullptr;
    }
    return ChartTransition(*this, activity, a);
}
