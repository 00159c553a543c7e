// The metaclasses of the model and the interfaces each one answers.
#include "host_element.h"
#include "host_internal.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace qmxhost {

namespace {

// Compares whole names, case included: "State" is found where "state" is not.
bool oneOf(const std::string& value, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (value == n)
            return true;
    return false;
}

}  // namespace

bool isChart(const std::string& m) { return oneOf(m, {"Statechart", "ActivityDiagram"}); }

// A name listed here also becomes a possible transition end for the model reader, which then asks
// the element for its full path instead of joining the owner's path and the name.
bool isChartNode(const std::string& m) {
    return oneOf(m, {"State", "ObjectNode", "AcceptTimeEvent", "AcceptEventAction",
                     "ReferenceActivity", "CallOperation"});
}

// Connectors can end a transition just as chart nodes can, but they answer IRPConnector and not
// IRPState.
bool isConnector(const std::string& m) {
    return oneOf(m, {"Fork", "JoinConnector", "Condition", "JunctionConnector", "EnterExit",
                     "DiagramConnector", "HistoryConnector"});
}

bool isTransition(const std::string& m) { return oneOf(m, {"Transition", "DefaultTransition"}); }

bool isClassifier(const std::string& m) { return oneOf(m, {"Class", "Actor", "UseCase", "Type"}); }

// The model reader refuses a nested element whose name fails this test, unless it is one of the
// lower-case forms it handles itself. A new metaclass must therefore be added here or to one of
// the groups above.
bool knownMetaClass(const std::string& m) {
    return isChart(m) || isChartNode(m) || isConnector(m) || isTransition(m) || isClassifier(m) ||
           oneOf(m, {"Project", "Package", "Object", "Configuration", "Component", "Operation",
                     "EventReception", "Event", "Argument", "Attribute", "SequenceDiagram",
                     "Requirement", "Port", "SysMLPort", "Tag", "Stereotype", "Dependency",
                     "File", "ControlledFile", "Collaboration", "ClassifierRole", "Message", "AssociationEnd",
                     "Link"});
}

// An empty request matches every element, which is how the reader looks up a path without regard
// to metaclass. The alias works one way: asking for "Reception" finds an EventReception, but
// asking for "EventReception" does not match an element called "Reception".
bool metaClassMatches(const std::string& element, const std::string& asked) {
    return asked.empty() || element == asked ||
           (asked == "Reception" && element == "EventReception");
}

// Decides by metaclass name alone which interfaces an element answers. General and specific
// interfaces are tested separately, so a metaclass has to pass each test that applies to it:
// "Class" passes for IRPUnit, IRPClassifier and IRPClass.
bool metaClassSupports(const std::string& m, const RPIID& iid) {
    if (iid == IRPUnknown::IID || iid == IRPModelElement::IID)
        return true;
    bool unit = oneOf(m, {"Project", "Package", "Class", "Actor", "UseCase", "Type", "Component",
                          "SequenceDiagram"});
    if (iid == IRPUnit::IID)
        return unit;
    if (iid == IRPPackage::IID)
        return oneOf(m, {"Project", "Package"});
    if (iid == IRPProject::IID)
        return m == "Project";
    if (iid == IRPClassifier::IID)
        return isClassifier(m);
    if (iid == IRPClass::IID)
        return m == "Class";
    if (iid == IRPActor::IID)
        return m == "Actor";
    if (iid == IRPUseCase::IID)
        return m == "UseCase";
    if (iid == IRPType::IID)
        return m == "Type";
    if (iid == IRPInstance::IID)
        return m == "Object";
    // A SysMLPort answers the general port interface as well as its own below; a plain Port
    // answers just this one.
    if (iid == IRPPort::IID)
        return oneOf(m, {"Port", "SysMLPort"});
    if (iid == IRPSysMLPort::IID)
        return m == "SysMLPort";
    if (iid == IRPRelation::IID)
        return m == "AssociationEnd";
    if (iid == IRPLink::IID)
        return m == "Link";
    if (iid == IRPInterfaceItem::IID)
        return oneOf(m, {"Operation", "Event", "EventReception"});
    if (iid == IRPOperation::IID)
        return m == "Operation";
    if (iid == IRPEvent::IID)
        return m == "Event";
    if (iid == IRPEventReception::IID)
        return m == "EventReception";
    if (iid == IRPVariable::IID)
        return oneOf(m, {"Argument", "Attribute"});
    if (iid == IRPArgument::IID)
        return m == "Argument";
    if (iid == IRPAttribute::IID)
        return m == "Attribute";
    if (iid == IRPTag::IID)
        return m == "Tag";
    if (iid == IRPStereotype::IID)
        return m == "Stereotype";
    if (iid == IRPDependency::IID)
        return m == "Dependency";
    if (iid == IRPConfiguration::IID)
        return m == "Configuration";
    if (iid == IRPComponent::IID)
        return m == "Component";
    if (iid == IRPFile::IID)
        return m == "File";
    // An ActivityDiagram passes here and for IRPActivity, while a Statechart passes here alone.
    if (iid == IRPStatechart::IID)
        return isChart(m);
    if (iid == IRPActivity::IID)
        return m == "ActivityDiagram";
    if (iid == IRPState::IID)
        return isChartNode(m);
    if (iid == IRPConnector::IID)
        return isConnector(m);
    if (iid == IRPTransition::IID)
        return isTransition(m);
    if (iid == IRPCollaboration::IID)
        return m == "Collaboration";
    if (iid == IRPClassifierRole::IID)
        return m == "ClassifierRole";
    if (iid == IRPMessage::IID)
        return m == "Message";
    if (iid == IRPSequenceDiagram::IID)
        return m == "SequenceDiagram";
    // An interface not tested above is refused for every metaclass.
    return false;
}

// The same metaclass, path and salt give the same text on every load. The reader passes as salt
// the number of earlier elements with the same metaclass and path, so two unnamed transitions of
// one chart get salts 0 and 1 and differ.
std::string makeGuid(const std::string& metaClass, const std::string& path, unsigned salt) {
    // Two FNV-1a hashes over the same bytes with different seeds give 128 bits.
    auto hash = [&](std::uint64_t h) {
        auto mix = [&](const std::string& text) {
            // Unsigned, since a negative char would be sign-extended and flip the upper bits of h
            // too.
            for (unsigned char c : text) {
                h ^= c;
                h *= 0x100000001b3ull;
            }
            // Marks the end of each text, so that "ab" then "c" does not feed the same bytes as
            // "a" then "bc".
            h ^= 0xff;
            h *= 0x100000001b3ull;
        };
        mix(metaClass);
        mix(path);
        mix(std::to_string(salt));
        return h;
    };
    std::uint64_t a = hash(0xcbf29ce484222325ull);
    std::uint64_t b = hash(0x84222325cbf29ce4ull);
    // The text takes 32 hex digits, 4 hyphens and the terminator, 37 bytes in all. If a is
    // 0x0123456789abcdef and b is 0x1122334455667788, it reads
    // 01234567-89ab-cdef-1122-334455667788.
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx",
                  static_cast<unsigned>(a >> 32), static_cast<unsigned>((a >> 16) & 0xffff),
                  static_cast<unsigned>(a & 0xffff), static_cast<unsigned>(b >> 48),
                  static_cast<unsigned long long>(b & 0xffffffffffffull));
    return text;
}

}  // namespace qmxhost
