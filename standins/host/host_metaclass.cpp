// The metaclasses of the model and the interfaces each one answers.
#include "host_element.h"
#include "host_internal.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace qmxhost {

namespace {

// Sorts metaclass names into families, decides which interfaces an element of a given metaclass
// answers, and derives repeatable GUID texts. The family predicates all go through one lookup
// table and test a bit of its answer, while metaClassSupports mixes those predicates with name
// lists of its own. The table is constant once built and makeGuid works on its arguments alone, so
// the functions can be called in any order.
bool oneOf(std::string_view value, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (value == n)
            return true;
    return false;
}

}  // namespace

namespace {

// The families of the metaclasses; a known metaclass outside them has kOtherKnown only.
enum Family : unsigned {
    // One bit each, so that a predicate is a single mask. kOtherKnown has to be non-zero as well,
    // because 0 means an unknown name.
    kChart = 1u << 0,
    kChartNode = 1u << 1,
    kConnector = 1u << 2,
    kTransition = 1u << 3,
    kClassifier = 1u << 4,
    kOtherKnown = 1u << 5,
};

struct KnownMetaClass {
    std::string_view name;
    unsigned family;
};

// The model file reader refuses a nested element whose name is not listed here. The family matters
// beyond the predicates: chart nodes, connectors and transitions get their full path from their
// chart's classifier, so moving a name to another family changes paths and the GUIDs derived from
// them.
constexpr KnownMetaClass kKnownMetaClasses[] = {
    {"Statechart", kChart}, {"ActivityDiagram", kChart},
    {"State", kChartNode}, {"ObjectNode", kChartNode}, {"AcceptTimeEvent", kChartNode},
    {"AcceptEventAction", kChartNode}, {"ReferenceActivity", kChartNode},
    {"CallOperation", kChartNode},
    {"Fork", kConnector}, {"JoinConnector", kConnector}, {"Condition", kConnector},
    {"JunctionConnector", kConnector}, {"EnterExit", kConnector},
    {"DiagramConnector", kConnector}, {"HistoryConnector", kConnector},
    {"Transition", kTransition}, {"DefaultTransition", kTransition},
    {"Class", kClassifier}, {"Actor", kClassifier}, {"UseCase", kClassifier},
    {"Type", kClassifier},
    {"Project", kOtherKnown}, {"Package", kOtherKnown}, {"Object", kOtherKnown},
    {"Configuration", kOtherKnown}, {"Component", kOtherKnown}, {"Operation", kOtherKnown},
    {"EventReception", kOtherKnown}, {"Event", kOtherKnown}, {"Argument", kOtherKnown},
    {"Attribute", kOtherKnown}, {"SequenceDiagram", kOtherKnown},
    {"Requirement", kOtherKnown}, {"Port", kOtherKnown}, {"SysMLPort", kOtherKnown},
    {"Tag", kOtherKnown}, {"Stereotype", kOtherKnown}, {"Dependency", kOtherKnown},
    {"File", kOtherKnown}, {"ControlledFile", kOtherKnown}, {"Collaboration", kOtherKnown},
    {"ClassifierRole", kOtherKnown}, {"Message", kOtherKnown},
    {"AssociationEnd", kOtherKnown}, {"Link", kOtherKnown},
};

// The family of a metaclass text (0 for an unknown one). The reader asks this for every element
// it reads and every path it makes, so the names are kept by length: a text meets only the few
// names of its own length.
unsigned familyOf(std::string_view m) {
    constexpr std::size_t kLongest = 32;
    struct ByLength {
        std::array<std::vector<KnownMetaClass>, kLongest> names;
        ByLength() {
            // The length is used as an index without a check, so each name in the table must stay
            // shorter than kLongest.
            for (const auto& k : kKnownMetaClasses)
                names[k.name.size()].push_back(k);
        }
    };
    // Built on the first call; the language makes that initialization thread-safe, and the table
    // is only read afterwards, so no lock is needed.
    static const ByLength table;
    if (m.empty() || m.size() >= kLongest)
        return 0;
    // "Event" meets only State, Class, Actor and Event; the first letter rules out the other three
    // before the full comparison.
    for (const auto& k : table.names[m.size()])
        if (k.name[0] == m[0] && k.name == m)
            return k.family;
    return 0;
}

}  // namespace

bool isChart(std::string_view m) { return familyOf(m) & kChart; }

bool isChartNode(std::string_view m) { return familyOf(m) & kChartNode; }

bool isConnector(std::string_view m) { return familyOf(m) & kConnector; }

bool isTransition(std::string_view m) { return familyOf(m) & kTransition; }

bool isClassifier(std::string_view m) { return familyOf(m) & kClassifier; }

bool knownMetaClass(std::string_view m) { return familyOf(m) != 0; }

// An empty asked text matches every element. The alias works one way: asking for "Reception" finds
// an "EventReception", but "Reception" itself is not a known metaclass.
bool metaClassMatches(const std::string& element, const std::string& asked) {
    return asked.empty() || element == asked ||
           (asked == "Reception" && element == "EventReception");
}

// The first test that matches iid decides, and an interface without a test gets false. Base
// interfaces are not inferred from derived ones, so each test must list all its metaclasses:
// "Project" is named for IRPUnit, IRPPackage and IRPProject.
bool metaClassSupports(const std::string& m, const RPIID& iid) {
    if (iid == IRPUnknown::IID || iid == IRPModelElement::IID)
        return true;
    // Separate from the families: a classifier newly added to the table would not answer IRPUnit
    // until it is named here too.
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
    // An "ActivityDiagram" is in the chart family, so it answers both this interface and
    // IRPActivity.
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
    return false;
}

// The same metaclass, path and salt give the same text on every load. The reader passes as salt
// the number of earlier elements with the same metaclass and path, so changing the constants, the
// field order or the separators changes every derived GUID.
std::string makeGuid(std::string_view metaClass, std::string_view path, unsigned salt) {
    char saltText[16];
    auto saltEnd = std::to_chars(saltText, saltText + sizeof saltText, salt).ptr;
    // to_chars writes no terminating zero, so the length comes from the end pointer. A 32-bit salt
    // needs at most 10 of the 16 characters.
    const std::string_view saltView(saltText, static_cast<std::size_t>(saltEnd - saltText));
    // Two FNV-1a hashes over the same bytes with different seeds give 128 bits; the two chains
    // are independent, so they run side by side in one pass.
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::uint64_t a = 0xcbf29ce484222325ull;
    std::uint64_t b = 0x84222325cbf29ce4ull;
    auto mix = [&](std::string_view text) {
        // Reading bytes as unsigned keeps those above 0x7f from being sign-extended into the upper
        // bits of the hash.
        for (unsigned char c : text) {
            a = (a ^ c) * kPrime;
            b = (b ^ c) * kPrime;
        }
        // Closes each field, so that "ab" followed by "c" hashes differently from "a" followed by
        // "bc".
        a = (a ^ 0xff) * kPrime;
        b = (b ^ 0xff) * kPrime;
    };
    mix(metaClass);
    mix(path);
    mix(saltView);
    // "%08x-%04x-%04x-%04x-%012x" of a's 64 bits and b's 64 bits, in lower-case hexadecimal.
    std::string text(36, '-');
    // Fills from the right, lowest digit first, padding with zeros and dropping bits beyond the
    // given digits: 0x1a in 4 digits becomes "001a".
    auto hex = [&](std::size_t at, std::uint64_t value, int digits) {
        static constexpr char kDigits[] = "0123456789abcdef";
        for (int i = digits - 1; i >= 0; --i, value >>= 4)
            text[at + static_cast<std::size_t>(i)] = kDigits[value & 0xf];
    };
    // The five groups cover positions 0-7, 9-12, 14-17, 19-22 and 24-35; the dashes at 8, 13, 18
    // and 23 are left from the initial fill.
    hex(0, a >> 32, 8);
    hex(9, (a >> 16) & 0xffff, 4);
    hex(14, a & 0xffff, 4);
    hex(19, b >> 48, 4);
    hex(24, b & 0xffffffffffffull, 12);
    return text;
}

}  // namespace qmxhost
