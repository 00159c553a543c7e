// Statecharts, activities, their states, connectors and transitions.
#include "host_element.h"
#include "host_internal.h"

#include <cstdlib>

namespace qmxhost {

namespace {

// The transitions of the model whose end of that role is the element.
std::vector<HostElementPtr> transitionsWith(const HostElementPtr& top, const std::string& role,
                                            const HostElement* end) {
    // A null top leaves the list empty, so an element outside any project simply has no
    // transitions. Otherwise the project's descendants are gathered afresh on each call, which
    // makes the cost grow with the model and not with the chart.
    std::vector<HostElementPtr> all, out;
    if (top)
        top->collectDescendants(all);
    for (const auto& e : all)
        if (isTransition(e->metaClass()) && e->link(role).get() == end)
            out.push_back(e);
    return out;
}

}  // namespace

// The climb starts at the owner, so a classifier never answers with itself, and the nearest
// enclosing one wins: for a chart in a class nested in another class, it is the inner class.
// Without one the result is null with RP_S_OK.
RPStatus HostElement::getItsClass(std::shared_ptr<IRPClassifier>* classifier) {
    HOST_ENTER("getItsClass", classifier);
    HostElementPtr found;
    for (auto o = owner(); o && !found; o = o->owner())
        if (o->isClassifier())
            found = o;
    *classifier = found ? found->as<IRPClassifier>() : nullptr;
    return RP_S_OK;
}

// The first chart node in child order is taken as the root, so the order of children_ matters. The
// result is reset first, so a chart without such a child gives null.
RPStatus HostElement::getRootState(std::shared_ptr<IRPState>* root) {
    HOST_ENTER("getRootState", root);
    root->reset();
    for (const auto& c : children_)
        if (isChartNode(c->metaClass())) {
            *root = c->as<IRPState>();
            break;
        }
    return RP_S_OK;
}

// There is no fallback text here: atoi turns an empty or non-numeric value into 0.
RPStatus HostElement::getModeFlag(int* flag) {
    HOST_ENTER("getModeFlag", flag);
    *flag = std::atoi(attribute("modeflag").c_str());
    return RP_S_OK;
}

RPStatus HostElement::getFullNameInStatechart(std::string* name) {
    HOST_ENTER("getFullNameInStatechart", name);
    *name = chartName();
    return RP_S_OK;
}

RPStatus HostElement::getStateType(std::string* kind) {
    HOST_ENTER("getStateType", kind);
    *kind = hasAttribute("stateType") ? attribute("stateType") : std::string("Or");
    return RP_S_OK;
}

// Only direct children are searched and the first Statechart wins. A state without one gives null
// with RP_S_OK.
RPStatus HostElement::getSubStatechart(std::shared_ptr<IRPStatechart>* statechart) {
    HOST_ENTER("getSubStatechart", statechart);
    statechart->reset();
    for (const auto& c : children_)
        if (c->metaClass() == "Statechart") {
            *statechart = c->as<IRPStatechart>();
            break;
        }
    return RP_S_OK;
}

RPStatus HostElement::getStateFlag(int* flag) {
    HOST_ENTER("getStateFlag", flag);
    *flag = std::atoi(attribute("stateflag").c_str());
    return RP_S_OK;
}

RPStatus HostElement::getAllContainedElements(RPCollectionPtr* elements) {
    HOST_ENTER("getAllContainedElements", elements);
    // Every level, sub-statecharts included; an activity diagram nested in an activity is listed
    // but not entered (its elements are its own).
    std::vector<HostElementPtr> items;
    // The lambda receives itself as a parameter because it can't name itself. The explicit void
    // return type is needed too: the recursive call comes before the compiler could deduce one.
    auto visit = [&](auto&& self, const HostElement& at) -> void {
        for (const auto& e : at.children()) {
            const std::string& m = e->metaClass();
            // An element is listed before its contents. One of another metaclass is left out of
            // the list but still entered, so chart elements beneath it are found.
            if (isChartNode(m) || isConnector(m) || isTransition(m) || isChart(m))
                items.push_back(e);
            // The test applies to the children met on the way, not to the starting element, so a
            // call on an activity diagram itself still lists its contents.
            if (m != "ActivityDiagram")
                self(self, *e);
        }
    };
    visit(visit, *this);
    *elements = makeCollection(shared_, items);
    return RP_S_OK;
}

// Incoming means that the "to" link is this element; getOutTransitions does the same with "from".
// A transition from a state to itself therefore appears in both.
RPStatus HostElement::getInTransitions(RPCollectionPtr* transitions) {
    HOST_ENTER("getInTransitions", transitions);
    *transitions = makeCollection(shared_, transitionsWith(project(), "to", this));
    return RP_S_OK;
}

RPStatus HostElement::getOutTransitions(RPCollectionPtr* transitions) {
    HOST_ENTER("getOutTransitions", transitions);
    *transitions = makeCollection(shared_, transitionsWith(project(), "from", this));
    return RP_S_OK;
}

// A source that is missing or deleted is reported as null with RP_S_OK, not as a failure;
// getItsTarget follows the same rule.
RPStatus HostElement::getItsSource(RPModelElementPtr* source) {
    HOST_ENTER("getItsSource", source);
    auto s = link("from");
    *source = s && !s->deleted() ? s->as<IRPModelElement>() : nullptr;
    return RP_S_OK;
}

RPStatus HostElement::getItsTarget(RPModelElementPtr* target) {
    HOST_ENTER("getItsTarget", target);
    auto t = link("to");
    *target = t && !t->deleted() ? t->as<IRPModelElement>() : nullptr;
    return RP_S_OK;
}

}  // namespace qmxhost
