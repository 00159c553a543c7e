/*
 * Turns the children of one trace element into text records that can be compared as strings. Each
 * call or event sent is recorded and also kept under its id; a later return, reception or
 * consumption builds on that stored text and uses it up. The walk shares the document's single
 * cursor with the helpers, so they must put it back on the message before the next sibling step.
 */
#include "QMXTraceMessages.h"

#include <unordered_map>

#include "QMXTraceFormat.h"

namespace {

using namespace QMXTraceXml;

// "name[instance]|" of the sender or receiver below the message at the cursor.
std::string Party(QMXXmlClass& doc, const std::string& element) {
    std::string field = doc.GetValue(element);
    std::string instance;
    if (doc.QueryValue(element + "/@" + kInstance, instance) && instance != kNoInstance) {
        field += '[';
        field += instance;
        field += ']';
    }
    field += '|';
    return field;
}

}  // namespace

std::vector<std::string> TraceMessageList(QMXXmlClass* document, const std::string& traceId) {
    std::vector<std::string> records;
    if (document == nullptr || !document->SelectById(traceId)) return records;
    QMXXmlClass& doc = *document;
    // The records of calls and events not yet used up, by id.
    std::unordered_map<std::string, std::string> open;
    if (!doc.ToFirstChild(ELEMENT)) return records;
    do {
        const std::string& name = doc.GetCurrentNode()->GetName();
        if (name == kCall || name == kEventSent) {
            std::string record = name + "|" + Party(doc, kSender) + Party(doc, kReceiver) +
                                 TraceCallSignature(doc, name == kCall ? kCallBody : kEventBody) + "|";
            // Copied before the move below empties it; a repeated id replaces the earlier entry.
            open[doc.GetValue(std::string("@") + kId)] = record;
            records.push_back(std::move(record));
        } else if (name == kReturn || name == kEventReceived || name == kEventConsumed) {
            const auto it = open.find(doc.GetValue(std::string("@") + kIdRef));
            // In a do-while, continue still runs the sibling step.
            if (it == open.end()) continue;
            const std::string& used = it->second;
            // Replaces the old type: "MC|a|b|f(1)|" becomes "MR||a|b|f(1)|", to which a return
            // adds its value.
            std::string record = name + "||" + used.substr(used.find('|') + 1);
            if (name == kReturn) record += doc.GetText();
            if (name == kEventConsumed) record += doc.GetValue(std::string("@") + kConsumed);
            // Must follow the last use of used, which refers into this entry.
            open.erase(it);
            records.push_back(std::move(record));
        } else if (name == kTimePasses) {
            records.push_back(name + "|" + doc.GetText());
        }
    } while (doc.ToNextSibling());
    return records;
}

std::string TraceCallSignature(QMXXmlClass& doc, const std::string& body) {
    std::string text = doc.GetValue(body + "/" + kName) + "(";
    if (doc.SelectPath(body)) {
        // Counts the levels gone down, one for body and one for its children, so that the climb
        // ends on the message again; body must therefore be a single step.
        int depth = 1;
        bool first = true;
        if (doc.ToFirstChild(ELEMENT)) {
            ++depth;
            do {
                if (doc.GetCurrentNode()->GetName() != kArgument) continue;
                if (!first) text += ", ";
                text += doc.GetText();
                first = false;
            } while (doc.ToNextSibling(ELEMENT));
        }
        while (depth-- > 0) doc.Up();
    }
    return text + ")";
}
