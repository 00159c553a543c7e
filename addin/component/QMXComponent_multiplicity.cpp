// The testing component: multiplicities of parts, ports and association ends reduced to their
// upper bounds, their check, and the mapping of indices across links between multiple elements.
#include "QMXComponent.h"

#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "VNPAssociationEnd.h"
#include "VNPRhapInstance.h"

namespace {

// The multiplicity text of a part or port (instances of the library) or of an association end.
std::string MultiplicityText(VNPADT::VNPRhapModelElement* element, bool withPorts) {
    if (element == nullptr)
        return {};
    // The kind selects the cast. A failed cast falls through to the final return, so callers get
    // an empty text for a null element, an unsupported kind and a mismatched type alike.
    const std::int32_t kind = element->getKind();
    if (kind == VNPADT::VNPKind::AssociationEnd) {
        if (auto* end = dynamic_cast<VNPADT::VNPAssociationEnd*>(element))
            return end->getMultiplicity();
    } else if (kind == VNPADT::VNPKind::Instance || (withPorts && kind == VNPADT::VNPKind::Port)) {
        // Ports go through the same cast as parts. check_multiplicity lets them in, while
        // GetVNPRhapModelElementMultiplicity leaves them out and so returns an empty text for a
        // port.
        if (auto* instance = dynamic_cast<VNPADT::VNPRhapInstance*>(element))
            return instance->getMultiplicity();
    }
    return {};
}

// One separator character is enough, so "0..1", "1,3" and "2-4" count as ranges, while "5" and "*"
// do not.
bool IsRange(const std::string& text) { return text.find_first_of(".,-") != std::string::npos; }

// Drops everything up to and including each occurrence of the character, the last one included.
void DropThroughLast(std::string& text, char c) {
    const std::size_t at = text.rfind(c);
    if (at != std::string::npos)
        text.erase(0, at + 1);
}

// The caller passes its own __LINE__, so the log entry names the place of the problem and not this
// helper.
void Log(const std::string& text, std::int32_t severity, const char* function, int line) {
    AddMessageToLog(CreateLogMessage(text, severity, MessageCriticality::HIGH, "QMXComponent", function, line,
                                     "QMXComponent", MessageVisibility::USER, 0));
}

// The decimal text of an index, or "" where the element is single.
std::string IndexText(int index, int count) { return count == 1 ? std::string() : std::to_string(index); }

}  // namespace

// Keeps what follows the last separator of whichever kind: "1..3,5" becomes "3,5" after the first
// step and "5" after the second. A text without separators comes back unchanged, and one that ends
// in a separator gives an empty bound.
std::string QMXComponent::GetUpperBound(const std::string& text) {
    if (!IsRange(text))
        return text;
    std::string bound = text;
    DropThroughLast(bound, '.');
    DropThroughLast(bound, ',');
    DropThroughLast(bound, '-');
    return bound;
}

std::string QMXComponent::GetVNPRhapModelElementMultiplicity(VNPADT::VNPRhapModelElement* element) {
    std::string text = MultiplicityText(element, false);
    if (IsRange(text)) {
        // The range text goes in through LoadMessage, but the element name is put in by hand, and
        // a message without the placeholder is logged as it is.
        std::string message = LoadMessage(25642, "", "", "", text);
        const std::size_t at = message.find("%NAME");
        if (at != std::string::npos)
            message.replace(at, 5, element->getName());
        Log(message, MessageSeverity::WARNING, "GetVNPRhapModelElementMultiplicity", __LINE__);
        text = GetUpperBound(text);
    }
    return text;
}

// Null elements and kinds without a message id pass. For the others the upper bound must be a
// plain number.
bool QMXComponent::check_multiplicity(VNPADT::VNPRhapModelElement* element) {
    if (element == nullptr)
        return true;
    int id = 0;
    switch (element->getKind()) {
    case VNPADT::VNPKind::Port:
        id = 25643;
        break;
    case VNPADT::VNPKind::AssociationEnd:
        id = 25644;
        break;
    case VNPADT::VNPKind::Instance:
        id = 25645;
        break;
    default:
        return true;
    }
    const std::string bound = GetUpperBound(MultiplicityText(element, true));
    // The round trip through int accepts just the canonical decimal form: "0..1" reduces to "1"
    // and passes, while "1..*" reduces to "*", which std::to_string cannot produce, and fails. An
    // empty bound fails for the same reason.
    if (std::to_string(StringToInt(bound)) == bound)
        return true;
    Log(LoadMessage(id, "", "", "", element->getName()), MessageSeverity::ERROR, "check_multiplicity", __LINE__);
    return false;
}

// Walks all pairs of outer index n and inner index i and looks for those that belong to the given
// part and port. outerIndex is input as well as output: if it is filled on entry, it selects the
// row in which innerIndex is looked up. Without a match both stay unchanged.
void QMXComponent::MapPortLinkIndex(const std::string& partIndex, const std::string& portIndex, bool swap,
                                    const std::string& m1, const std::string& m2, const std::string& m3,
                                    const std::string& m4, int mode, std::string& outerIndex,
                                    std::string& innerIndex) {
    const int part = StringToInt(partIndex);
    const int port = StringToInt(portIndex);
    // swap exchanges the two sides of the link: m1, m4 and m3 then take the roles of m2, m3 and
    // m4.
    const int outerCount = StringToInt(swap ? m1 : m2);
    const int divisor = StringToInt(swap ? m4 : m3);
    const int innerCount = StringToInt(swap ? m3 : m4);
    // A divisor of 0 (a multiplicity "0") reaches no object: nothing matches.
    if (divisor == 0)
        return;
    // k numbers the pairs across all rows and is not reset per row, unlike i. With two rows of
    // three and divisor 2, mode 1 finds part 1, port 1 at k = 3, which is outer "1" and inner "0".
    int k = 0;
    for (int n = 0; n < outerCount; ++n) {
        for (int i = 0; i < innerCount; ++i, ++k) {
            bool match = false;
            switch (mode) {
            case 0:
                match = part == i / divisor && port == i % divisor;
                break;
            case 1:
                match = part == k / divisor && port == k % divisor;
                break;
            case 2:
                match = port == k % divisor;
                break;
            default:
                break;
            }
            if (!match)
                continue;
            // The first match fixes the row, and later matches in that row overwrite innerIndex,
            // so the last one counts. With an outer count of 1 the index text is empty, so this
            // branch is taken again for each match.
            if (outerIndex.empty()) {
                outerIndex = IndexText(n, outerCount);
                innerIndex = IndexText(i, innerCount);
            } else if (outerIndex == std::to_string(n)) {
                innerIndex = IndexText(i, innerCount);
            }
        }
    }
}

// Deals the links out in order: each source i takes the next targets, and the target number wraps
// at the cycle length. Mode 1 looks for the source of a given target, mode 0 for the target of a
// given source; the first hit ends the search.
bool QMXComponent::MapAssociationLinkIndex(const std::string& givenIndex, int mode, const std::string& instanceCount,
                                           const std::string& cycleLength, const std::string& linksPerInstance,
                                           std::string& otherIndex, std::string& linkIndex) {
    const int sources = StringToInt(instanceCount);
    const int cycle = StringToInt(cycleLength);
    const int links = StringToInt(linksPerInstance);
    const int given = StringToInt(givenIndex);
    // -1 marks an other end that was not given; it cannot equal a source or target number.
    const int other = otherIndex.empty() ? -1 : StringToInt(otherIndex);
    int counted = 0;
    int target = 0;
    bool found = false;
    for (int i = 0; i < sources && !found; ++i) {
        for (int j = 0; j < links; ++j) {
            if (mode == 1) {
                const bool ofOther = other != -1 && other == i;
                // Counts the links of the known other end up to the hit. With 2 sources, cycle 3
                // and 2 links each, target 1 and other "0" give two counted links, hence linkIndex
                // "1".
                if (ofOther)
                    ++counted;
                if (target == given) {
                    if (!ofOther)
                        otherIndex = std::to_string(i);
                    // The break leaves just the inner loop; found stops the outer one.
                    found = true;
                    break;
                }
            } else if (mode == 0) {
                const bool ofOther = other != -1 && target == other;
                if (ofOther)
                    ++counted;
                if (i == given) {
                    if (!ofOther)
                        otherIndex = std::to_string(target);
                    found = true;
                    break;
                }
            }
            // The target carries on from one source to the next; resetting it would give each
            // source the same targets.
            target = target + 1 < cycle ? target + 1 : 0;
        }
    }
    // A single link per instance needs no index. This is written even when nothing was found, so
    // callers have to look at the return value.
    linkIndex = links < 2 ? std::string() : std::to_string(counted - 1);
    return found;
}
