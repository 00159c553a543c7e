// Searches along the links of the test architecture: the test component part that drives a
// receiving part through ports and links, the element that connects a known caller to a receiver,
// and the possible caller of a message.
//
// The link searches follow links recursively through the ports of enclosing classes. On a model
// without cycles a search goes up through boundary ports (not from a link), across one link and
// then down (from a link), so it never meets the same port with the same index and direction
// twice; a search that does (a ring of links, or parts that contain their own class) ends there
// with nothing found, so every search ends on cyclic models.
#include "QMXComponent.h"

#include "QMXAccessors.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "VNPADT.h"
#include "ui_message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_set>

namespace Kind = VNPADT::VNPKind;

namespace {

const char* const kRequiredContractNote = "searching in required contract of enclosing class";
const char* const kProvidedContractNote = "searching in provided contract of part";

// The text before the last component of a path ("" when it has no ".").
std::string WithoutLastComponent(const std::string& path) {
    // "Ctx.a.b[1]" gives "Ctx.a": the index goes away together with the component it belongs to.
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

// The index text of the path's last component ("Ctx.a[2]" gives "2"); "" without an index.
std::string LastIndex(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::string last = dot == std::string::npos ? path : path.substr(dot + 1);
    const std::size_t open = last.find('[');
    // The search for "[" is tested first. An empty last component has none, so back() is not
    // reached on an empty string.
    if (open == std::string::npos || last.back() != ']')
        return {};
    // The length leaves out the text before the bracket and both brackets: "a[2]" has size 4 and
    // open 1, which gives 4 - 1 - 2 = 1 character.
    return last.substr(open + 1, last.size() - open - 2);
}

// The cast is valid only behind the kind test; a null element gives null, so callers can pass on
// the result of a lookup untested.
VNPADT::VNPClass* AsClass(VNPADT::VNPRhapModelElement* element) {
    return element != nullptr && element->isKindOf(Kind::Class)
               ? static_cast<VNPADT::VNPClass*>(element)
               : nullptr;
}

// The class that owns a port; null for anything else.
VNPADT::VNPClass* OwnerClassOfPort(VNPADT::VNPRhapModelElement* port) {
    return port != nullptr ? AsClass(port->getOwner()) : nullptr;
}

// The class whose part or association end the element is; null for other kinds.
VNPADT::VNPClass* ContainingClass(VNPADT::VNPRhapModelElement* element) {
    if (element == nullptr)
        return nullptr;
    if (element->getKind() == Kind::Instance)
        return static_cast<VNPADT::VNPInstance*>(element)->getItsPart_back();
    if (element->getKind() == Kind::AssociationEnd)
        return static_cast<VNPADT::VNPAssociationEnd*>(element)->getItsVNPClass();
    return nullptr;
}

// The multiplicity text of a part, port or association end; "" for other elements.
std::string MultiplicityOf(VNPADT::VNPRhapModelElement* element) {
    if (element == nullptr)
        return {};
    // The association end is tested first by its exact kind, since its multiplicity is read
    // through another type than that of the instances below.
    if (element->getKind() == Kind::AssociationEnd)
        return static_cast<VNPADT::VNPAssociationEnd*>(element)->getMultiplicity();
    if (element->isKindOf(Kind::RhapInstance))
        return static_cast<VNPADT::VNPRhapInstance*>(element)->getMultiplicity();
    return {};
}

// The instance at the other end of a link of the receiver, with that end's port otherPort; null
// when the receiver is at neither end or the other end has no port.
VNPADT::VNPRhapModelElement* OtherEnd(VNPADT::VNPLink* link, VNPADT::VNPRhapModelElement* receiver,
                                      VNPADT::VNPRhapModelElement*& otherPort) {
    // Only the far end needs a port; the receiver's own is not looked at. otherPort is written on
    // success alone, so callers have to test the returned instance before they use it. A link with
    // the receiver at both ends is read from end 1.
    if (link->getItsVNPInstance_1() == receiver && link->getItsVNPPort_2() != nullptr) {
        otherPort = link->getItsVNPPort_2();
        return link->getItsVNPInstance_2();
    }
    if (link->getItsVNPInstance_2() == receiver && link->getItsVNPPort_1() != nullptr) {
        otherPort = link->getItsVNPPort_1();
        return link->getItsVNPInstance_1();
    }
    return nullptr;
}

void ShowNote(const char* text) {
    qmxui::MessageBoxRequest request;
    request.text = text;
    qmxui::message_box(request);
}

// 25646 or 25703: a box with the error icon while the user may be asked, else a log record.
void ReportUnexpected(int id, const char* function) {
    if (GetUserInteractionLevel() != 0) {
        qmxui::MessageBoxRequest request;
        request.text = LoadMessage(id);
        request.icon = qmxui::Icon::Error;
        qmxui::message_box(request);
        return;
    }
    // __LINE__ is a line of this helper and the same for each caller, so the function name is what
    // tells the callers apart in the log.
    AddMessageToLog(CreateLogMessage(LoadMessage(id), 4, 4, "QMXComponent", function, __LINE__,
                                     "QMXComponent", 1, 0));
}

}  // namespace

// ---- Messages of ports --------------------------------------------------------------------------

bool QMXComponent::IsMessageOfInterfaceItem(VNPADT::VNPRhapModelElement* element,
                                            const std::string& message) {
    if (element == nullptr)
        return false;
    const int kind = element->getKind();
    if (kind != Kind::EventReception && kind != Kind::Operation)
        return false;
    // Only the name before the parenthesis counts: "go(int)" is compared as "go", and a message
    // without a parenthesis is compared whole. Overloads of an operation are therefore not told
    // apart.
    return element->getName() == message.substr(0, message.find('('));
}

namespace {

// Whether one of the interfaces has an operation or an event reception (by kind) of the message.
bool InterfacesCarry(const std::list<VNPADT::VNPInterface*>& interfaces, const std::string& message,
                     int kind) {
    for (VNPADT::VNPInterface* interface : interfaces) {
        if (interface == nullptr)
            continue;
        // For a kind other than these two nothing matches, and the function answers false.
        if (kind == Kind::Operation) {
            for (VNPADT::VNPOperation* operation : interface->getItsVNPOperation())
                if (QMXComponent::IsMessageOfInterfaceItem(operation, message))
                    return true;
        } else if (kind == Kind::EventReception) {
            for (VNPADT::VNPEventReception* reception : interface->getItsVNPEventReception())
                if (QMXComponent::IsMessageOfInterfaceItem(reception, message))
                    return true;
        }
    }
    return false;
}

bool PortCarries(VNPADT::VNPRhapModelElement* element, const std::string& message, int kind,
                 bool provided) {
    // Null and elements that are not ports answer false, which lets the link searches pass in
    // either end of a link without testing it first.
    if (element == nullptr || element->getKind() != Kind::Port)
        return false;
    auto* port = static_cast<VNPADT::VNPPort*>(element);
    // provided chooses which contract of the port is searched. The rule for ports without a
    // contract ignores it, so such a port both provides and requires each event, but no operation.
    if (InterfacesCarry(provided ? port->getItsVNPProvidedInterface()
                                 : port->getItsVNPRequiredInterface(),
                        message, kind))
        return true;
    // A port without any contract carries every event.
    return port->getItsVNPProvidedInterface().empty() &&
           port->getItsVNPRequiredInterface().empty() && kind == Kind::EventReception;
}

// Whether a port provides or requires the message.
bool CarriesMessage(VNPADT::VNPRhapModelElement* port, const std::string& message, int kind) {
    // Both contracts are asked because a link can be met from either side, and the same message is
    // provided at one port and required at another.
    return PortCarries(port, message, kind, true) || PortCarries(port, message, kind, false);
}

}  // namespace

bool QMXComponent::PortProvidesMessage(VNPADT::VNPRhapModelElement* port,
                                       const std::string& message, int kind) {
    return PortCarries(port, message, kind, true);
}

bool QMXComponent::PortRequiresMessage(VNPADT::VNPRhapModelElement* port,
                                       const std::string& message, int kind) {
    return PortCarries(port, message, kind, false);
}

// Works as an iterator over the ports that provide the message: pass null for the first and the
// last result for the next. With candidates p1, p2, p3 of which p1 and p3 provide it, the calls
// give p1, p3 and then null. The class's own ports come before inherited ones.
VNPADT::VNPPort* QMXComponent::FindPortForMessage(VNPADT::VNPClass* cls,
                                                  const std::string& message, int kind,
                                                  VNPADT::VNPPort* previous) {
    // The candidates: the class's ports, then depth first those of its superclasses (each class
    // once, so that a cycle of superclasses ends).
    std::vector<VNPADT::VNPPort*> candidates;
    std::unordered_set<VNPADT::VNPClass*> seen;
    std::function<void(VNPADT::VNPClass*)> collect = [&](VNPADT::VNPClass* c) {
        if (c == nullptr || !seen.insert(c).second)
            return;
        candidates.insert(candidates.end(), c->getItsVNPPort().begin(), c->getItsVNPPort().end());
        for (VNPADT::VNPClass* base : c->getItsSuperclass())
            collect(base);
    };
    collect(cls);
    bool after = previous == nullptr;
    for (VNPADT::VNPPort* port : candidates) {
        // Candidates up to and including previous are passed over. If previous is not among them,
        // nothing is found.
        if (!after) {
            after = port == previous;
            continue;
        }
        if (PortProvidesMessage(port, message, kind))
            return port;
    }
    return nullptr;
}

// ---- The link search ------------------------------------------------------------------------------

// One link of the searched class as the search sees it from X: the other port OP, the other
// instance OI and the index texts R and Q. False when the link fits none of the cases.
struct QMXComponent::LinkStep {
    VNPADT::VNPRhapModelElement* otherPort = nullptr;
    VNPADT::VNPRhapModelElement* otherInstance = nullptr;
    // Set when a multiplicity check fails. MapLinkStep then returns true, because the link does
    // fit, and its callers give up their search instead of trying the next link.
    bool multiplicityFailed = false;
};

// Recognizes how a link touches x and maps the indexes to its other end. With two ports the search
// goes across to another part; with one port that is x it goes up to an end of the enclosing
// class; with x as the bare end opposite a port it goes down into a part. Returning false means
// the link does not touch x in any of these ways.
bool QMXComponent::MapLinkStep(VNPADT::VNPLink* link, VNPADT::VNPRhapModelElement* x,
                               VNPADT::VNPRhapModelElement* part, const std::string& w,
                               const std::string& partIndex, const std::string& portIndex,
                               bool fromLink, bool presetOuter, LinkStep& step,
                               std::string& outer, std::string& inner) {
    VNPADT::VNPRhapModelElement* port1 = link->getItsVNPPort_1();
    VNPADT::VNPRhapModelElement* port2 = link->getItsVNPPort_2();
    VNPADT::VNPRhapModelElement* instance1 = link->getItsVNPInstance_1();
    VNPADT::VNPRhapModelElement* instance2 = link->getItsVNPInstance_2();
    // The elements whose multiplicities are checked, and those whose upper bounds give the outer
    // count, the inner count and the divisor of the mapping.
    std::vector<VNPADT::VNPRhapModelElement*> checked;
    VNPADT::VNPRhapModelElement* outerCount = nullptr;
    VNPADT::VNPRhapModelElement* innerCount = nullptr;
    VNPADT::VNPRhapModelElement* divisor = nullptr;
    // The mode goes to MapPortLinkIndex and follows the case: 0 for going up, 1 for going across
    // and 2 for going down.
    int mode = 0;
    // Set when going up. The search then stays with the instance at w, so the outer index is the
    // one w already has and is not taken from the mapping.
    bool outerFromW = false;
    if (port1 != nullptr && port2 != nullptr) {
        // With two ports x has to be one of them. An x that is merely one of the instances leaves
        // the link unused, since the later cases are for links with a single port.
        if (x == port1) {
            step.otherPort = port2;
            step.otherInstance = instance2;
            outerCount = instance2, innerCount = port2, divisor = port1;
        } else if (x == port2) {
            step.otherPort = port1;
            step.otherInstance = instance1;
            outerCount = instance1, innerCount = port1, divisor = port2;
        } else {
            return false;
        }
        checked = {instance1, instance2, port1, port2};
        mode = 1;
    } else if (port2 == nullptr && port1 != nullptr && x == port1) {
        // Going up is expected at the start or after another step up. Arriving here across a link
        // raises the note, but the search carries on.
        if (fromLink)
            ShowNote(kRequiredContractNote);
        VNPADT::VNPRhapModelElement* wp = FindElementByInstancePath(w, 0);
        // otherPort stays null in this case. The far end is the bare instance2, and the callers
        // continue through it if it turns out to be a port.
        step.otherInstance = instance2;
        checked = {instance1, instance2, port1, wp};
        outerCount = wp, innerCount = instance2, divisor = port1;
        outerFromW = true;
    } else if (port1 == nullptr && port2 != nullptr && x == port2) {
        if (fromLink)
            ShowNote(kRequiredContractNote);
        VNPADT::VNPRhapModelElement* wp = FindElementByInstancePath(w, 0);
        step.otherInstance = instance1;
        checked = {instance1, instance2, port2, wp};
        outerCount = wp, innerCount = instance1, divisor = port2;
        outerFromW = true;
    } else if (port1 != nullptr && x == instance2) {
        // Going down is expected after crossing a link, so here the note is raised in the opposite
        // situation. Exactly one port is set at this point, as links with two were dealt with
        // above.
        if (!fromLink)
            ShowNote(kProvidedContractNote);
        step.otherPort = port1;
        step.otherInstance = instance1;
        checked = {instance1, instance2, port1, part};
        // The roles turn round compared with going up: the count of the inner part and its port
        // make up the target, and x, the bare end, gives the divisor.
        outerCount = instance1, innerCount = port1, divisor = instance2;
        mode = 2;
    } else if (port2 != nullptr && x == instance1) {
        if (!fromLink)
            ShowNote(kProvidedContractNote);
        step.otherPort = port2;
        step.otherInstance = instance2;
        checked = {instance1, instance2, port2, part};
        outerCount = instance2, innerCount = port2, divisor = instance1;
        mode = 2;
    } else {
        return false;
    }
    for (VNPADT::VNPRhapModelElement* element : checked) {
        if (!check_multiplicity(element)) {
            step.multiplicityFailed = true;
            return true;
        }
    }
    // With presetOuter the index of w is an input to the mapping, which may replace it; without it
    // the index is written after the mapping and so overrides the mapped value. The two searches
    // differ in this, which is why the caller chooses.
    if (outerFromW && presetOuter)
        outer = LastIndex(w);
    // The bounds are passed as outer count, divisor, inner count, which is not the order in which
    // the cases above assign them. The results come back in outer, the index of the part, and
    // inner, the index of its port.
    MapPortLinkIndex(partIndex, portIndex, false, std::string(),
                     GetUpperBound(MultiplicityOf(outerCount)),
                     GetUpperBound(MultiplicityOf(divisor)),
                     GetUpperBound(MultiplicityOf(innerCount)), mode, outer, inner);
    if (outerFromW && !presetOuter)
        outer = LastIndex(w);
    return true;
}

// Starts the recursive search with an empty stack of active positions. The result is the instance
// path of a test component part, or "" when none drives the port.
std::string QMXComponent::GetDrivingTestComponent(const std::string& path,
                                                  VNPADT::VNPRhapModelElement* port,
                                                  const std::string& portIndex,
                                                  VNPADT::VNPRhapModelElement* part,
                                                  const std::string& message, int kind,
                                                  bool fromLink) {
    std::vector<std::string> active;
    return DrivingTestComponent(path, port, portIndex, part, message, kind, fromLink, active);
}

namespace {

// Where a link search at the port continues: the class whose links it searches and the path w of
// the instance that owns those links. Through a port that provides the message (not reached
// across a link) that is the class containing the part, one level up; otherwise the port's own
// class at the path. False when the part is neither a part nor an association end.
bool SearchStart(const std::string& path, VNPADT::VNPRhapModelElement* port,
                 VNPADT::VNPRhapModelElement* part, const std::string& message, int kind,
                 bool fromLink, VNPADT::VNPClass*& cls, std::string& w) {
    w = path;
    // For the path "Ctx.a.b[1]", a providing port not reached across a link gives w as "Ctx.a" and
    // the class that contains part b. In the other cases w stays the whole path and the port's own
    // class is searched, which looks inside the part.
    if (fromLink || !PortCarries(port, message, kind, true)) {
        cls = OwnerClassOfPort(port);
        return true;
    }
    // part is used without a null test; both searches return early for a null part before they
    // call this.
    if (part->getKind() != Kind::Instance && part->getKind() != Kind::AssociationEnd)
        return false;
    cls = ContainingClass(part);
    w = WithoutLastComponent(path);
    return true;
}

// The key of one search position on the recursion stack: the port, its index and the direction.
std::string SearchKey(const void* port, const std::string& portIndex, bool fromLink) {
    // The path is left out of the key on purpose of the cycle check: where a part contains its own
    // class the path grows with each round, so a key with the path in it would not repeat and the
    // recursion would not end.
    char address[32];
    std::snprintf(address, sizeof address, "%p", port);
    return std::string(address) + "|" + portIndex + (fromLink ? "|1" : "|0");
}

}  // namespace

// Follows the message from link to link and returns the path where the trail ends, provided the
// part there is a test component. Each level applies that test to its own result, so a path handed
// up from a deeper level has already passed it.
std::string QMXComponent::DrivingTestComponent(const std::string& path,
                                               VNPADT::VNPRhapModelElement* port,
                                               const std::string& portIndex,
                                               VNPADT::VNPRhapModelElement* part,
                                               const std::string& message, int kind, bool fromLink,
                                               std::vector<std::string>& active) {
    if (part == nullptr)
        return {};
    const std::string key = SearchKey(port, portIndex, fromLink);
    if (std::find(active.begin(), active.end(), key) != active.end())
        return {};  // a ring of links: this position is already being searched
    const std::string partIndex = LastIndex(path);
    std::string w;
    VNPADT::VNPClass* cls = nullptr;
    if (!SearchStart(path, port, part, message, kind, fromLink, cls, w))
        return {};
    std::string found;
    // Without links to follow the trail ends here, and this path itself becomes the candidate for
    // the test at the end.
    if (cls == nullptr || cls->getItsVNPLink().empty()) {
        found = path;
    } else {
        // active is a stack, not a list of visited positions: the key is removed on each way out
        // below, so another branch may pass the same position again. A new exit from the loop has
        // to pop it as well.
        active.push_back(key);
        for (VNPADT::VNPLink* link : cls->getItsVNPLink()) {
            LinkStep step;
            std::string outer, inner;
            if (!MapLinkStep(link, port, part, w, partIndex, portIndex, fromLink, false, step, outer,
                             inner))
                continue;
            if (step.multiplicityFailed) {
                active.pop_back();
                return {};
            }
            // A link whose far end neither provides nor requires the message leads elsewhere and
            // is passed over. When going up, the far port is null and the bare end decides.
            if (!CarriesMessage(step.otherPort, message, kind) &&
                !CarriesMessage(step.otherInstance, message, kind))
                continue;
            if (step.otherPort != nullptr && step.otherInstance != nullptr) {
                // The next path is built from the enclosing path: w "Ctx", the instance "tc" and
                // the outer index "1" give "Ctx.tc[1]". An empty outer index leaves the brackets
                // out.
                std::string next = w + "." + step.otherInstance->getName();
                if (!outer.empty())
                    next += "[" + outer + "]";
                found = DrivingTestComponent(next, step.otherPort, inner,
                                             FindElementByInstancePath(next, 0), message, kind,
                                             true, active);
                // If the search finds nothing behind that part, the part itself is the end of the
                // trail.
                if (found.empty())
                    found = next;
            } else if (step.otherPort != nullptr) {
                ReportUnexpected(25646, "GetDrivingTestComponent");
            } else if (step.otherInstance != nullptr &&
                       step.otherInstance->getKind() == Kind::Port) {
                // Going up keeps the path w, now with the boundary port as the position and
                // fromLink false, so that the next level can look at the links one class further
                // out.
                found = DrivingTestComponent(w, step.otherInstance, inner,
                                             FindElementByInstancePath(w, 0), message, kind, false,
                                             active);
            } else {
                found.clear();
            }
            // The first link that yields a path settles the result for this level.
            if (!found.empty())
                break;
        }
        active.pop_back();
    }
    if (found.empty())
        return {};
    // A path that does not end at a test component is turned into "", which the calling level
    // reads as nothing found.
    return IsTestComponentClass(GetPartClass(FindElementByInstancePath(found, 0))) ? found
                                                                     : std::string();
}

// Like GetDrivingTestComponent, but for a caller that is already known: the result is the port
// through which callerPath is connected, and index receives the index belonging to it.
VNPADT::VNPRhapModelElement* QMXComponent::GetConnectionElementFromDrivingTestComponent(
    const std::string& callerPath, const std::string& path, VNPADT::VNPRhapModelElement* port,
    const std::string& portIndex, VNPADT::VNPRhapModelElement* part, const std::string& message,
    int kind, bool fromLink, std::string& index) {
    std::vector<std::string> active;
    return ConnectionFromDrivingTestComponent(callerPath, path, port, portIndex, part, message,
                                              kind, fromLink, index, active);
}

// Walks the same way as DrivingTestComponent, with the same stack rule, but compares the paths it
// reaches with callerPath instead of testing for a test component.
VNPADT::VNPRhapModelElement* QMXComponent::ConnectionFromDrivingTestComponent(
    const std::string& callerPath, const std::string& path, VNPADT::VNPRhapModelElement* port,
    const std::string& portIndex, VNPADT::VNPRhapModelElement* part, const std::string& message,
    int kind, bool fromLink, std::string& index, std::vector<std::string>& active) {
    if (part == nullptr)
        return nullptr;
    const std::string key = SearchKey(port, portIndex, fromLink);
    if (std::find(active.begin(), active.end(), key) != active.end())
        return nullptr;
    const std::string portIndexIn = portIndex;  // index may alias it and is written below
    const std::string partIndex = LastIndex(path);
    std::string w;
    VNPADT::VNPClass* cls = nullptr;
    if (!SearchStart(path, port, part, message, kind, fromLink, cls, w))
        return nullptr;
    // Where there are no links to follow, the port reached is the result itself, and index is left
    // as it stands.
    if (cls == nullptr || cls->getItsVNPLink().empty())
        return port;
    active.push_back(key);
    VNPADT::VNPRhapModelElement* result = nullptr;
    for (VNPADT::VNPLink* link : cls->getItsVNPLink()) {
        // The other part's path, with the index that the caller path gives it.
        auto otherPath = [&](VNPADT::VNPRhapModelElement* other, std::string& outer) {
            std::string y = w + "." + other->getName();
            // The bracket must follow the name directly, so "Ctx.tc" does not take an index from
            // "Ctx.tcx[2]". For the caller path "Ctx.tc[2].p" the bracket is at 6 and its end at
            // 8, so outer is the 8 - 6 - 1 = 1 character "2" and y becomes "Ctx.tc[2]".
            if (callerPath.size() > y.size() && callerPath.starts_with(y) &&
                callerPath[y.size()] == '[') {
                const std::size_t close = callerPath.find(']', y.size());
                outer = callerPath.substr(y.size() + 1, close == std::string::npos
                                                            ? std::string::npos
                                                            : close - y.size() - 1);
                y += "[" + outer + "]";
            }
            return y;
        };
        // Find the case first (without side effects), so that the other part's index can be
        // preset before the mapping.
        VNPADT::VNPRhapModelElement* port1 = link->getItsVNPPort_1();
        VNPADT::VNPRhapModelElement* port2 = link->getItsVNPPort_2();
        VNPADT::VNPRhapModelElement* instance1 = link->getItsVNPInstance_1();
        VNPADT::VNPRhapModelElement* instance2 = link->getItsVNPInstance_2();
        VNPADT::VNPRhapModelElement* other = nullptr;
        // This repeats the case distinction of MapLinkStep and has to change together with it.
        // other stays null when going up and for links that do not fit, and then no index is
        // preset.
        if (port1 != nullptr && port2 != nullptr)
            other = port == port1 ? instance2 : port == port2 ? instance1 : nullptr;
        else if (!((port2 == nullptr && port1 != nullptr && port == port1) ||
                   (port1 == nullptr && port2 != nullptr && port == port2)))
            other = port1 != nullptr && port == instance2   ? instance1
                    : port2 != nullptr && port == instance1 ? instance2
                                                            : nullptr;
        std::string outer;
        std::string y;
        if (other != nullptr)
            y = otherPath(other, outer);
        LinkStep step;
        // index is handed in as the inner index, so each link that fits overwrites it, even one
        // that is passed over afterwards. The incoming port index is therefore read from the copy
        // portIndexIn.
        if (!MapLinkStep(link, port, part, w, partIndex, portIndexIn, fromLink, true, step, outer,
                         index))
            continue;
        if (step.multiplicityFailed) {
            active.pop_back();
            return nullptr;
        }
        if (!CarriesMessage(step.otherPort, message, kind) &&
            !CarriesMessage(step.otherInstance, message, kind))
            continue;
        if (step.otherPort != nullptr && step.otherInstance != nullptr) {
            if (y.empty())
                y = otherPath(step.otherInstance, outer);
            result = ConnectionFromDrivingTestComponent(callerPath, y, step.otherPort,
                                                        std::string(index),
                                                        FindElementByInstancePath(y, 0), message,
                                                        kind, true, index, active);
            // A deeper result has priority. Only when there is none and the path equals callerPath
            // exactly, index included, is the port on this part the connection; otherwise the next
            // link is tried.
            if (result == nullptr && y == callerPath)
                result = step.otherPort;
        } else if (step.otherPort != nullptr) {
            ReportUnexpected(25703, "GetConnectionElementFromDrivingTestComponent");
        } else if (step.otherInstance != nullptr && step.otherInstance->getKind() == Kind::Port) {
            // The copy of index is needed because the callee takes the port index by reference and
            // writes index while it runs.
            result = ConnectionFromDrivingTestComponent(callerPath, w, step.otherInstance,
                                                        std::string(index),
                                                        FindElementByInstancePath(w, 0), message,
                                                        kind, false, index, active);
        }
        if (result != nullptr)
            break;
    }
    active.pop_back();
    return result;
}

// Finds the port or association end that connects a known caller with the receiver, in two phases:
// first through the receiver's ports that provide the message, then through the links of the class
// that owns the receiver. Null means no connection, and also a receiver that is not a part.
VNPADT::VNPRhapModelElement* QMXComponent::GetConnectionElement(const std::string& callerPath,
                                                                const std::string& receiverPath,
                                                                const std::string& message,
                                                                int kind, std::string& index) {
    VNPADT::VNPRhapModelElement* receiver = FindElementByInstancePath(receiverPath, 0);
    if (receiver == nullptr)
        return nullptr;
    const int receiverKind = receiver->getKind();
    if (receiverKind != Kind::Instance && receiverKind != Kind::AssociationEnd)
        return nullptr;
    VNPADT::VNPClass* receiverClass = GetPartClass(receiver);
    if (receiverClass == nullptr || receiverKind != Kind::Instance)
        return nullptr;
    VNPADT::VNPClass* owner = ContainingClass(receiver);
    for (VNPADT::VNPPort* port = FindPortForMessage(receiverClass, message, kind, nullptr);
         port != nullptr; port = FindPortForMessage(receiverClass, message, kind, port)) {
        // A failed check here gives up the whole search, the link phase included;
        // GetPossibleCaller just leaves its port phase in the same situation.
        if (!check_multiplicity(port))
            return nullptr;
        // An upper bound of "3" tries the indexes "0", "1" and "2". Text that does not start with
        // a number makes atoi return 0, and the port is passed over.
        const int count = std::atoi(GetUpperBound(port->getMultiplicity()).c_str());
        for (int i = 0; i < count; ++i) {
            if (auto* found = GetConnectionElementFromDrivingTestComponent(
                    callerPath, receiverPath, port, std::to_string(i), receiver, message, kind,
                    false, index))
                return found;
        }
    }
    if (owner == nullptr)
        return nullptr;
    // For the receiver "Ctx.a[1]" the enclosing path is "Ctx" and the given index "1"; a caller in
    // this phase has to be a neighbour under the same enclosing path.
    const std::string enclosing = WithoutLastComponent(receiverPath);
    const std::string given = LastIndex(receiverPath);
    const std::string callerIndex = LastIndex(callerPath);
    // The candidate borrows the caller's own index, so comparing it with callerPath tests the
    // enclosing path and the name: for the caller "Ctx.tc[2]" the instance tc gives "Ctx.tc[2]"
    // and matches.
    auto candidateOf = [&](VNPADT::VNPRhapModelElement* other) {
        std::string candidate = enclosing + "." + other->getName();
        if (!callerIndex.empty())
            candidate += "[" + callerIndex + "]";
        return candidate;
    };
    for (VNPADT::VNPLink* link : owner->getItsVNPLink()) {
        VNPADT::VNPRhapModelElement* instance1 = link->getItsVNPInstance_1();
        VNPADT::VNPRhapModelElement* instance2 = link->getItsVNPInstance_2();
        VNPADT::VNPAssociationEnd* end1 = link->getItsVNPAssociationEnd_1();
        VNPADT::VNPAssociationEnd* end2 = link->getItsVNPAssociationEnd_2();
        const bool receiverIs1 = instance1 == receiver;
        const bool receiverIs2 = instance2 == receiver;
        if ((end1 != nullptr || end2 != nullptr) && (receiverIs1 || receiverIs2)) {
            VNPADT::VNPRhapModelElement* other = receiverIs1 ? instance2 : instance1;
            if (other == nullptr)
                continue;
            // A link with only association end 2 uses that end for the checks and the mapping.
            VNPADT::VNPAssociationEnd* mapped = end1 != nullptr ? end1 : end2;
            // The first choice is an end that refers to the receiver's class, with end 1 before
            // end 2; the second is the end on the receiver's side. The path test is the same in
            // both passes, so the second matters only when the first found no end.
            VNPADT::VNPAssociationEnd* passes[2] = {
                end1 != nullptr && end1->getItsRelatedClass() == receiverClass ? end1
                : end2 != nullptr && end2->getItsRelatedClass() == receiverClass ? end2
                                                                                 : nullptr,
                receiverIs1 ? end1 : end2};
            for (VNPADT::VNPAssociationEnd* end : passes) {
                if (end == nullptr || candidateOf(other) != callerPath)
                    continue;
                if (!check_multiplicity(instance1) || !check_multiplicity(instance2) ||
                    !check_multiplicity(mapped))
                    return nullptr;
                // The mapping gets a copy, since callerIndex is also what candidateOf reads. The
                // side is passed as 0 when the receiver is instance 1 and as 1 otherwise, matching
                // the order of the two bounds.
                std::string otherIndex = callerIndex;
                MapAssociationLinkIndex(given, receiverIs1 ? 0 : 1,
                                        GetUpperBound(MultiplicityOf(instance1)),
                                        GetUpperBound(MultiplicityOf(instance2)),
                                        GetUpperBound(mapped->getMultiplicity()), otherIndex,
                                        index);
                return end;
            }
        } else if (end1 == nullptr && end2 == nullptr) {
            // A link without association ends connects through ports, and the result is the port
            // on the caller's side.
            VNPADT::VNPRhapModelElement* otherPort = nullptr;
            VNPADT::VNPRhapModelElement* other = OtherEnd(link, receiver, otherPort);
            if (other == nullptr || candidateOf(other) != callerPath)
                continue;
            if (!check_multiplicity(instance1) || !check_multiplicity(instance2) ||
                !check_multiplicity(otherPort))
                return nullptr;
            std::string outer = callerIndex;
            // index is both the port index going in and the place for the result, so the value
            // going in is copied first. The divisor is fixed at "1" here, while MapLinkStep takes
            // it from the near end.
            const std::string portIndex = index;
            MapPortLinkIndex(given, portIndex, false, std::string(),
                             GetUpperBound(MultiplicityOf(other)), "1",
                             GetUpperBound(MultiplicityOf(otherPort)), 1, outer, index);
            return otherPort;
        }
    }
    return nullptr;
}

// ---- Possible callers ---------------------------------------------------------------------------

std::string QMXComponent::GetPossibleCaller(const std::string& receiver,
                                            VNPADT::VNPRhapModelElement* element,
                                            const std::string& message, int kind) {
    // Answers "" for a missing element, for one that is not a part and when no caller is found, so
    // the result has to be tested before it is used as a path.
    if (element == nullptr)
        return {};
    const int receiverKind = element->getKind();
    if (receiverKind != Kind::Instance && receiverKind != Kind::AssociationEnd)
        return {};
    VNPADT::VNPClass* receiverClass = GetPartClass(element);
    if (receiverClass == nullptr || receiverKind != Kind::Instance)
        return {};
    VNPADT::VNPClass* owner = ContainingClass(element);
    // Port phase: every index of every port that carries the message.
    for (VNPADT::VNPPort* port = FindPortForMessage(receiverClass, message, kind, nullptr);
         port != nullptr; port = FindPortForMessage(receiverClass, message, kind, port)) {
        // The remaining ports are given up, but the link phase below still runs.
        if (!check_multiplicity(port))
            break;
        const int count = std::atoi(GetUpperBound(port->getMultiplicity()).c_str());
        for (int i = 0; i < count; ++i) {
            // The first port index with a driving test component decides; further indexes and
            // ports are not tried after that.
            std::string caller = GetDrivingTestComponent(receiver, port, std::to_string(i),
                                                         element, message, kind, false);
            if (!caller.empty())
                return caller;
        }
    }
    if (owner == nullptr)
        return {};
    // Link phase: the links of the class that owns the receiving part.
    const std::string enclosing = WithoutLastComponent(receiver);
    const std::string given = LastIndex(receiver);
    std::string callerIndex;
    // A neighbour counts as a driver if its class is a test component class or if
    // FindTestComponentPart finds a part for it. A null class does not.
    auto isDriver = [this](VNPADT::VNPClass* cls) {
        return cls != nullptr && (FindTestComponentPart(cls) != nullptr ||
                                  cls->getKind() == Kind::TestComponentClass);
    };
    for (VNPADT::VNPLink* link : owner->getItsVNPLink()) {
        VNPADT::VNPRhapModelElement* instance1 = link->getItsVNPInstance_1();
        VNPADT::VNPRhapModelElement* instance2 = link->getItsVNPInstance_2();
        VNPADT::VNPAssociationEnd* end1 = link->getItsVNPAssociationEnd_1();
        VNPADT::VNPAssociationEnd* end2 = link->getItsVNPAssociationEnd_2();
        if (end1 == nullptr && end2 == nullptr) {
            VNPADT::VNPRhapModelElement* otherPort = nullptr;
            VNPADT::VNPRhapModelElement* other = OtherEnd(link, element, otherPort);
            // The neighbour's port has to require the message, since the receiver is the one that
            // provides it. The path is returned without an index, as no mapping is done for these
            // links.
            if (other != nullptr && PortRequiresMessage(otherPort, message, kind) &&
                isDriver(GetPartClass(other)))
                return enclosing + "." + other->getName();
            continue;
        }
        const bool receiverIs1 = instance1 == element;
        if (!receiverIs1 && instance2 != element)
            continue;
        // One end that refers to the receiver's class is enough, whichever side it is on. Links
        // between the same parts with unrelated ends are passed over.
        const bool endRefersToReceiver =
            (end1 != nullptr && end1->getItsRelatedClass() == receiverClass) ||
            (end2 != nullptr && end2->getItsRelatedClass() == receiverClass);
        if (!endRefersToReceiver)
            continue;
        VNPADT::VNPRhapModelElement* other = receiverIs1 ? instance2 : instance1;
        if (other == nullptr)
            continue;
        // A link with only association end 2 uses that end for the checks and the mapping.
        VNPADT::VNPAssociationEnd* mapped = end1 != nullptr ? end1 : end2;
        // A failed check ends the search with "", although later links might have fitted.
        if (!check_multiplicity(instance1) || !check_multiplicity(instance2) ||
            !check_multiplicity(mapped))
            return {};
        std::string linkIndex;
        // GetConnectionElement knows the caller's index beforehand; here the mapping has to supply
        // it, in callerIndex.
        MapAssociationLinkIndex(given, receiverIs1 ? 0 : 1,
                                GetUpperBound(MultiplicityOf(instance1)),
                                GetUpperBound(MultiplicityOf(instance2)),
                                GetUpperBound(mapped->getMultiplicity()), callerIndex, linkIndex);
        if (other->getKind() == Kind::Instance) {
            if (!isDriver(GetPartClass(other)))
                continue;
            std::string caller = enclosing + "." + other->getName();
            // A single instance is named without an index, "Ctx.tc", and one of several with it,
            // "Ctx.tc[2]".
            if (GetUpperBound(MultiplicityOf(other)) != "1")
                caller += "[" + callerIndex + "]";
            return caller;
        }
        // A neighbour that is not a part is reported, and the search goes on with the next link.
        ReportUnexpected(25703, "GetPossibleCaller");
    }
    return {};
}
