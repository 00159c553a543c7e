// Collaborations, their lifelines and messages, and the sequence diagrams made from them.
#include "host_element.h"
#include "host_internal.h"

#include <algorithm>

namespace qmxhost {

namespace {

// What a diagram shows of one element: its graphical properties.
class HostGraphElement final : public IRPGraphElement {
public:
    HostGraphElement(std::shared_ptr<HostShared> shared, const HostElementPtr& element)
        : shared_(std::move(shared)), element_(element) {}

    // The out pointer is emptied before the interface is checked, so a refused request leaves null
    // and not the caller's old value.
    RPStatus QueryInterface(const RPIID& iid, std::shared_ptr<void>* out) override {
        if (out == nullptr)
            return RP_E_POINTER;
        out->reset();
        // The result shares ownership with self_ but points at the IRPGraphElement base. The inner
        // cast must come before the one to void*, since a void pointer can only be cast back to
        // the type it was made from.
        if (iid == IRPGraphElement::IID || iid == IRPUnknown::IID) {
            *out = std::shared_ptr<void>(self_.lock(),
                                         static_cast<void*>(static_cast<IRPGraphElement*>(this)));
            return RP_S_OK;
        }
        return RP_E_NOINTERFACE;
    }
    RPStatus getModelObject(RPModelElementPtr* element) override {
        // The lock is taken before the hook and held to the end, so the hook, the check for
        // deletion and the access to the element form one step. The mutex is recursive, so code
        // called from here may lock it again on the same thread.
        std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
        // The hook may end the call with a status of its own. It runs before the argument check,
        // so a null pointer is reported only when the hook has let the call through.
        if (RPStatus s = shared_->hooks.enter("getModelObject", this); s != RP_S_OK)
            return s;
        if (element == nullptr)
            return RP_E_POINTER;
        // An element that is gone or deleted gives null with RP_S_OK here, while the two property
        // methods answer RP_E_FAIL in that case.
        auto e = element_.lock();
        *element = e && !e->deleted() ? e->as<IRPModelElement>() : nullptr;
        return RP_S_OK;
    }
    RPStatus setGraphicalProperty(const std::string& name, const std::string& value) override {
        std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
        if (RPStatus s = shared_->hooks.enter("setGraphicalProperty", this); s != RP_S_OK)
            return s;
        auto e = element_.lock();
        if (!e || e->deleted())
            return RP_E_FAIL;
        // The value is stored on the model element, not in this object, so getGraphicalProperty
        // reads it back from there. For a property "Color" set to "red", the record ends in "
        // Color=red".
        e->setGraphic(name, value);
        shared_->hooks.record("setGraphicalProperty " + e->fullPath() + " " + name + "=" + value);
        return RP_S_OK;
    }
    RPStatus getGraphicalProperty(const std::string& name, std::string* value) override {
        std::lock_guard<std::recursive_mutex> lock(shared_->mutex);
        if (RPStatus s = shared_->hooks.enter("getGraphicalProperty", this); s != RP_S_OK)
            return s;
        if (value == nullptr)
            return RP_E_POINTER;
        auto e = element_.lock();
        // The tests run left to right, so graphic is called only on a live element. A false answer
        // from it gives the same RP_E_FAIL as a missing element.
        return e && !e->deleted() && e->graphic(name, value) ? RP_S_OK : RP_E_FAIL;
    }
    HostElementPtr element() const { return element_.lock(); }
    // Must be set right after construction, as getGraphicalElements does. If it were empty,
    // QueryInterface would hand out a pointer that doesn't keep the object alive.
    std::weak_ptr<HostGraphElement> self_;

private:
    std::shared_ptr<HostShared> shared_;
    // Weak, so that a graphical element kept by its diagram doesn't keep the model element alive;
    // each use has to lock it and check for null.
    HostElementWeak element_;
};

// The element behind an interface pointer, when it is one of these metaclasses.
HostElementPtr elementOf(const std::shared_ptr<IRPUnknown>& object, const char* metaClass) {
    // Unresolvable, deleted and wrong metaclass all come back as null. Callers that answer a null
    // argument with RP_E_POINTER must therefore test it before calling this.
    auto e = hostElementOf(object);
    return e && !e->deleted() && e->metaClass() == metaClass ? e : nullptr;
}

}  // namespace

// The new collaboration is given no owner here. createSequenceDiagram depends on that, as it
// accepts only a collaboration without an owner and then puts it under the diagram.
RPStatus HostElement::addNewCollaboration(std::shared_ptr<IRPCollaboration>* collaboration) {
    HOST_ENTER("addNewCollaboration", collaboration);
    auto made = makeElement(shared_, "Collaboration", "Collaboration");
    made->setGuid(made->freshGuid());
    shared_->hooks.record("addNewCollaboration");
    *collaboration = made->as<IRPCollaboration>();
    return RP_S_OK;
}

// ---- Collaboration --------------------------------------------------------------------------------

RPStatus HostElement::addSystemBorder(std::shared_ptr<IRPClassifierRole>* role) {
    // The border is an ordinary ClassifierRole child named "ENV", told apart by its "border"
    // attribute, so it can send and receive messages like other lifelines. The role argument may
    // be null when the caller doesn't need the result.
    HOST_ENTER_NO_OUT("addSystemBorder");
    auto made = addChild("ClassifierRole", "ENV");
    made->setAttribute("border", "1");
    note("addSystemBorder", made->name());
    if (role)
        *role = made->as<IRPClassifierRole>();
    return RP_S_OK;
}

// A null instance gives RP_E_POINTER; anything but a live Object gives RP_E_FAIL. Both are settled
// before addChild, so a refused call leaves no lifeline behind.
RPStatus HostElement::addClassifierRoleByInstance(const RPModelElementPtr& instance,
                                                  std::shared_ptr<IRPClassifierRole>* role) {
    HOST_ENTER_NO_OUT("addClassifierRoleByInstance");
    if (!instance)
        return RP_E_POINTER;
    auto object = elementOf(instance, "Object");
    if (!object)
        return RP_E_FAIL;
    auto made = addChild("ClassifierRole", object->name());
    made->setLink("ref", object);
    // The class is taken from the object now, next to the link to the object itself, so
    // getFormalClassifier needs no detour through the instance.
    made->setLink("class", object->link("class"));
    note("addClassifierRoleByInstance", made->name());
    if (role)
        *role = made->as<IRPClassifierRole>();
    return RP_S_OK;
}

RPStatus HostElement::addClassifierRole(const std::string& name,
                                        const std::shared_ptr<IRPClassifier>& classifier,
                                        std::shared_ptr<IRPClassifierRole>* role) {
    HOST_ENTER_NO_OUT("addClassifierRole");
    auto target = hostElementOf(classifier);
    // A null classifier is allowed and makes a lifeline without a class. One that is given must
    // resolve to a live classifier, so that a bad argument isn't mistaken for none.
    if (classifier && (!target || target->deleted() || !target->isClassifier()))
        return RP_E_FAIL;
    auto made = addChild("ClassifierRole", name);
    made->setLink("class", target);
    note("addClassifierRole", name);
    if (role)
        *role = made->as<IRPClassifierRole>();
    return RP_S_OK;
}

namespace {

// A lifeline of this collaboration, or null.
HostElementPtr roleOf(const HostElement& collaboration,
                      const std::shared_ptr<IRPClassifierRole>& role) {
    // The owner is compared by address, so a lifeline of another collaboration is refused even
    // when its name is the same.
    auto e = elementOf(role, "ClassifierRole");
    return e && e->owner().get() == &collaboration ? e : nullptr;
}

}  // namespace

RPStatus HostElement::addMessage(const std::shared_ptr<IRPInterfaceItem>& item,
                                 const std::string& arguments,
                                 const std::shared_ptr<IRPClassifierRole>& sender,
                                 const std::shared_ptr<IRPClassifierRole>& receiver,
                                 std::shared_ptr<IRPMessage>* message) {
    HOST_ENTER_NO_OUT("addMessage");
    if (!item || !sender || !receiver)
        return RP_E_POINTER;
    auto target = hostElementOf(item);
    auto from = roleOf(*this, sender);
    auto to = roleOf(*this, receiver);
    // All arguments are resolved and checked before addChild, so a failed call adds nothing to the
    // collaboration.
    if (!target || target->deleted() || !from || !to)
        return RP_E_FAIL;
    // A message names an operation or an event (never a reception of the event).
    if (target->metaClass() != "Operation" && target->metaClass() != "Event")
        return RP_E_FAIL;
    auto made = addChild("Message", target->name());
    // The check above lets only Operation and Event through, so whatever isn't an operation here
    // is an event.
    made->setAttribute("messageType", target->metaClass() == "Operation" ? "OPERATION" : "EVENT");
    made->setAttribute("arguments", arguments);
    made->setLink("ref", target);
    made->setLink("from", from);
    made->setLink("to", to);
    // For an operation start with arguments "5", sent from a lifeline A to a lifeline B, the noted
    // text is "start(5) A->B".
    note("addMessage", made->name() + "(" + arguments + ") " + from->name() + "->" + to->name());
    if (message)
        *message = made->as<IRPMessage>();
    return RP_S_OK;
}

// The port is optional, the two lifelines are not. A port that is given but isn't a live SysMLPort
// fails the call; without one the message has an empty name and a null "port" link.
RPStatus HostElement::addDataFlow(const std::shared_ptr<IRPSysMLPort>& flowPort,
                                  const std::string& value,
                                  const std::shared_ptr<IRPClassifierRole>& sender,
                                  const std::shared_ptr<IRPClassifierRole>& receiver,
                                  std::shared_ptr<IRPMessage>* dataFlow) {
    HOST_ENTER_NO_OUT("addDataFlow");
    if (!sender || !receiver)
        return RP_E_POINTER;
    auto port = flowPort ? elementOf(flowPort, "SysMLPort") : nullptr;
    auto from = roleOf(*this, sender);
    auto to = roleOf(*this, receiver);
    if ((flowPort && !port) || !from || !to)
        return RP_E_FAIL;
    auto made = addChild("Message", port ? port->name() : "");
    made->setAttribute("messageType", "DATAFLOW");
    // The value shares the "arguments" key with ordinary messages, so getActualArguments returns
    // it for a data flow.
    made->setAttribute("arguments", value);
    made->setLink("port", port);
    made->setLink("from", from);
    made->setLink("to", to);
    note("addDataFlow", made->name() + "=" + value + " " + from->name() + "->" + to->name());
    if (dataFlow)
        *dataFlow = made->as<IRPMessage>();
    return RP_S_OK;
}

RPStatus HostElement::addTimeInterval(const std::shared_ptr<IRPClassifierRole>& role,
                                      std::shared_ptr<IRPMessage>* interval) {
    HOST_ENTER_NO_OUT("addTimeInterval");
    if (!role)
        return RP_E_POINTER;
    auto on = roleOf(*this, role);
    if (!on)
        return RP_E_FAIL;
    auto made = addChild("Message", "");
    made->setAttribute("messageType", "TIME_INTERVAL");
    // Both ends are the same lifeline, so getSource and getTarget give the same role for an
    // interval.
    made->setLink("from", on);
    made->setLink("to", on);
    note("addTimeInterval", on->name());
    if (interval)
        *interval = made->as<IRPMessage>();
    return RP_S_OK;
}

// Data flows and time intervals are stored as Message children too, so they are in the list, in
// child order; getMessageType tells them apart.
RPStatus HostElement::getMessages(RPCollectionPtr* messages) {
    HOST_ENTER("getMessages", messages);
    std::vector<HostElementPtr> items;
    for (const auto& c : children_)
        if (c->metaClass() == "Message")
            items.push_back(c);
    *messages = makeCollection(shared_, items);
    return RP_S_OK;
}

RPStatus HostElement::createSequenceDiagram(const std::string& name,
                                            const std::shared_ptr<IRPPackage>& package,
                                            std::shared_ptr<IRPSequenceDiagram>* diagram) {
    HOST_ENTER_NO_OUT("createSequenceDiagram");
    if (!package)
        return RP_E_POINTER;
    auto target = hostElementOf(package);
    // The target must be a live Package or Project, and this collaboration must not have an owner
    // yet. The owner check keeps adopt from taking a collaboration that already belongs elsewhere.
    if (!target || target->deleted() ||
        (target->metaClass() != "Package" && target->metaClass() != "Project") || owner())
        return RP_E_FAIL;
    auto made = target->addChild("SequenceDiagram", name);
    // This places the collaboration under the diagram, where getLogicalCollaboration and
    // getGraphicalElements look for it among the children.
    made->adopt(shared_from_this());
    shared_->hooks.record("createSequenceDiagram " + made->fullPath());
    if (diagram)
        *diagram = made->as<IRPSequenceDiagram>();
    return RP_S_OK;
}

// ---- Classifier role ------------------------------------------------------------------------------

RPStatus HostElement::getFormalClassifier(std::shared_ptr<IRPClassifier>* classifier) {
    HOST_ENTER("getFormalClassifier", classifier);
    auto c = link("class");
    *classifier = c && !c->deleted() ? c->as<IRPClassifier>() : nullptr;
    return RP_S_OK;
}

// Null is a valid argument: the check is skipped, the "class" link is set to null and an empty
// path is noted. A classifier that is given but can't be used fails before the old link is
// touched.
RPStatus HostElement::setFormalClassifier(const std::shared_ptr<IRPClassifier>& classifier) {
    HOST_ENTER_NO_OUT("setFormalClassifier");
    auto target = hostElementOf(classifier);
    if (classifier && (!target || target->deleted() || !target->isClassifier()))
        return RP_E_FAIL;
    setLink("class", target);
    note("setFormalClassifier", target ? target->fullPath() : std::string());
    return RP_S_OK;
}

// The "ref" link is set by addClassifierRoleByInstance; addClassifierRole and addSystemBorder
// leave it alone. An instance that has since been deleted gives null with RP_S_OK.
RPStatus HostElement::getFormalInstance(RPModelElementPtr* instance) {
    HOST_ENTER("getFormalInstance", instance);
    auto i = link("ref");
    *instance = i && !i->deleted() ? i->as<IRPModelElement>() : nullptr;
    return RP_S_OK;
}

// ---- Message, data flow, time interval ---------------------------------------------------------

RPStatus HostElement::getMessageType(std::string* type) {
    HOST_ENTER("getMessageType", type);
    *type = attribute("messageType");
    return RP_S_OK;
}

RPStatus HostElement::getReturnValue(std::string* value) {
    HOST_ENTER("getReturnValue", value);
    *value = attribute("returnValue");
    return RP_S_OK;
}

RPStatus HostElement::setReturnValue(const std::string& value) {
    HOST_ENTER_NO_OUT("setReturnValue");
    setAttribute("returnValue", value);
    note("setReturnValue", value);
    return RP_S_OK;
}

RPStatus HostElement::getActualArguments(std::string* arguments) {
    HOST_ENTER("getActualArguments", arguments);
    *arguments = attribute("arguments");
    return RP_S_OK;
}

// Reads the same "ref" key as getFormalInstance, but on a message it holds the operation or event
// that addMessage was given. addDataFlow and addTimeInterval don't set it.
RPStatus HostElement::getFormalInterfaceItem(RPModelElementPtr* item) {
    HOST_ENTER("getFormalInterfaceItem", item);
    auto i = link("ref");
    *item = i && !i->deleted() ? i->as<IRPModelElement>() : nullptr;
    return RP_S_OK;
}

RPStatus HostElement::getSource(std::shared_ptr<IRPClassifierRole>* role) {
    HOST_ENTER("getSource", role);
    auto r = link("from");
    *role = r && !r->deleted() ? r->as<IRPClassifierRole>() : nullptr;
    return RP_S_OK;
}

RPStatus HostElement::getTarget(std::shared_ptr<IRPClassifierRole>* role) {
    HOST_ENTER("getTarget", role);
    auto r = link("to");
    *role = r && !r->deleted() ? r->as<IRPClassifierRole>() : nullptr;
    return RP_S_OK;
}

// Only stores a mark that getIsCompleted reads back; the methods that add lifelines and messages
// don't look at it.
RPStatus HostElement::complete() {
    HOST_ENTER_NO_OUT("complete");
    setAttribute("completed", "1");
    note("complete", "");
    return RP_S_OK;
}

RPStatus HostElement::getIsCompleted(int* completed) {
    HOST_ENTER("getIsCompleted", completed);
    *completed = attribute("completed") == "1" ? 1 : 0;
    return RP_S_OK;
}

RPStatus HostElement::getPort(std::shared_ptr<IRPPort>* port) {
    HOST_ENTER("getPort", port);
    auto p = link("port");
    *port = p && !p->deleted() ? p->as<IRPPort>() : nullptr;
    return RP_S_OK;
}

// Null sets the "port" link to null. Both Port and SysMLPort are accepted, because addDataFlow
// stores a SysMLPort under the same key.
RPStatus HostElement::setPort(const std::shared_ptr<IRPPort>& port) {
    HOST_ENTER_NO_OUT("setPort");
    auto target = hostElementOf(port);
    if (port && (!target || target->deleted() ||
                 (target->metaClass() != "Port" && target->metaClass() != "SysMLPort")))
        return RP_E_FAIL;
    setLink("port", target);
    note("setPort", target ? target->fullPath() : std::string());
    return RP_S_OK;
}

// ---- Sequence diagram -----------------------------------------------------------------------------

RPStatus HostElement::getLogicalCollaboration(std::shared_ptr<IRPCollaboration>* collaboration) {
    // The first Collaboration child wins, and a diagram without one gives null with RP_S_OK.
    HOST_ENTER("getLogicalCollaboration", collaboration);
    collaboration->reset();
    for (const auto& c : children_)
        if (c->metaClass() == "Collaboration") {
            *collaboration = c->as<IRPCollaboration>();
            break;
        }
    return RP_S_OK;
}

RPStatus HostElement::getGraphicalElements(RPCollectionPtr* elements) {
    HOST_ENTER("getGraphicalElements", elements);
    // One graphical element per lifeline and message, kept for the diagram's life so that the
    // properties set on it stay.
    std::vector<RPUnknownPtr> items;
    // The result is rebuilt from the current children on each call, in child order, while the
    // graphical objects themselves are reused from graphics_.
    for (const auto& collaboration : children_) {
        if (collaboration->metaClass() != "Collaboration")
            continue;
        for (const auto& shown : collaboration->children_) {
            if (shown->metaClass() != "ClassifierRole" && shown->metaClass() != "Message")
                continue;
            std::shared_ptr<IRPGraphElement> graphic;
            // The cast relies on graphics_ holding nothing but HostGraphElement objects, so no
            // other kind may be added to it. The loop needs no break: an object is added only when
            // none matches, so at most one stands for each element.
            for (const auto& g : graphics_)
                if (static_cast<HostGraphElement*>(g.get())->element() == shown)
                    graphic = g;
            if (!graphic) {
                auto made = std::make_shared<HostGraphElement>(shared_, shown);
                made->self_ = made;
                graphic = made;
                graphics_.push_back(graphic);
            }
            items.push_back(graphic);
        }
    }
    *elements = makeCollection(shared_, std::move(items));
    return RP_S_OK;
}

// The value is recorded but not stored on the diagram, so it can't be read back from the element.
RPStatus HostElement::setShowDiagramFrame(int show) {
    HOST_ENTER_NO_OUT("setShowDiagramFrame");
    shared_->hooks.record("setShowDiagramFrame " + fullPath() + " " + std::to_string(show));
    return RP_S_OK;
}

// The call is only recorded; no position or other property of the diagram's elements changes.
RPStatus HostElement::arrangeDiagram() {
    HOST_ENTER_NO_OUT("arrangeDiagram");
    shared_->hooks.record("arrangeDiagram " + fullPath());
    return RP_S_OK;
}

}  // namespace qmxhost
