// The readable text of a trace: one line for each stimulus, observable call, return, event sent and
// event received, stamped with the trace time, and a closing line when the goal is reached by
// initialisation or after time passes.
#include "QMXTraceText.h"

#include <cstdint>
#include <unordered_map>

#include "QMXTextUtil.h"
#include "QMXTraceFormat.h"
#include "QMXTraceMessages.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"

namespace {

using namespace QMXTraceXml;

std::string Attribute(const char* name) { return std::string("@") + name; }

// "input:  " or "output: ": both directions take the same width.
std::string Direction(QMXXmlClass& doc) {
    const std::string direction = doc.GetValue(Attribute(kDirection));
    return direction + (direction == kInput ? ":  " : ": ");
}

// The receiver's name, "[instance]" unless it has none or "-1", with "::" for every "@".
std::string Receiver(QMXXmlClass& doc) {
    std::string text = doc.GetValue(kReceiver);
    std::string instance;
    if (doc.QueryValue(std::string(kReceiver) + "/" + Attribute(kInstance), instance) &&
        instance != kNoInstance)
        text += "[" + instance + "]";
    // Runs on the finished text, so an "@" inside the instance is replaced as well as one in the
    // name.
    ReplaceAll(text, "@", "::");
    return text;
}

}  // namespace

// Makes one pass over the trace's children, with the running time in time and timeText and the
// unanswered calls and events in pending. A child that yields no text leaves line empty and adds
// nothing. The cursor is not put back once the trace has been selected.
std::string TraceToText(QMXXmlClass* traces, SourceInterface* model, const std::string& traceId,
                        bool& discarded) {
    if (traces == nullptr || !traces->SelectById(traceId)) return {};
    QMXXmlClass& doc = *traces;
    if (doc.GetValue(Attribute(kDiscarded)) == "1") discarded = true;

    std::string text;
    std::int64_t time = 0;
    std::string timeText = TimeText(0);
    // Tells whether time has passed since the last call, return, event sent or event received; it
    // decides on the closing line.
    bool timePassed = false;
    // Id of a written call or event -> the text of its later return or reception line.
    std::unordered_map<std::string, std::string> pending;

    if (doc.ToFirstChild(ELEMENT)) {
        do {
            const QMXXmlNode* node = doc.GetCurrentNode();
            // The sibling step below is untyped, so text or comments between the messages can turn
            // up here.
            if (node->GetType() != ELEMENT) continue;
            const std::string& name = node->GetName();
            std::string line;
            if (name == kCall) {
                // Cleared before the routine lookup, so even a call that gets no line ends the
                // time pass.
                timePassed = false;
                const CppRoutine* routine =
                    model ? model->FindRoutine(doc.GetValue(std::string(kCallBody) + "/" + kFqrn))
                          : nullptr;
                // Without a model or a matching routine the call is left out, and since its id is
                // not entered in pending, its return finds nothing there either.
                if (routine == nullptr) continue;
                const std::string signature = TraceCallSignature(doc, kCallBody);
                std::string returned;
                if (routine->isConstructor || routine->isDestructor) {
                    const char* what = routine->isConstructor ? "Constructor " : "Destructor ";
                    line = timeText + Direction(doc) + what + signature + " called";
                    returned = std::string("       ") + what + signature + " returned ";
                } else {
                    const std::string receiver = Receiver(doc);
                    line = timeText + Direction(doc) + "Operation " + signature + " called on " +
                           receiver;
                    returned = "       Operation " + signature + ", " + receiver + " returned ";
                }
                // Stored without a stamp, because the later line takes the time at which the
                // return is met, not that of the call.
                pending[doc.GetValue(Attribute(kId))] = std::move(returned);
            } else if (name == kReturn || name == kEventReceived) {
                timePassed = false;
                const auto it = pending.find(doc.GetValue(Attribute(kIdRef)));
                if (it == pending.end()) continue;
                line = timeText + it->second;
                if (name == kReturn) line += doc.GetText();
                // Used up, so a second return or reception with the same id gives no line.
                pending.erase(it);
            } else if (name == kEventSent) {
                timePassed = false;
                const std::string signature = TraceCallSignature(doc, kEventBody);
                const std::string receiver = Receiver(doc);
                line = timeText + Direction(doc) + "Event " + signature + " sent to " + receiver;
                pending[doc.GetValue(Attribute(kId))] =
                    "       Event " + signature + " received by " + receiver;
            } else if (name == kTimePasses) {
                // Steps add up: after 1000 and 500 the stamp is "(00:01:500) ".
                time += StringToInt(doc.GetText());
                timeText = TimeText(time);
                // A total still at 0 does not count as time passing, so a trace without any line
                // then closes with the initialization wording.
                if (time > 0) timePassed = true;
            }
            if (!line.empty()) {
                text += line;
                text += '\n';
            }
        } while (doc.ToNextSibling());
    }
    // The closing line is written when no other line was made or when a time pass came last: a
    // call followed by a step of 500 gets it, a step followed by a written call does not.
    if (text.empty() || timePassed) {
        text += timeText;
        text += time == 0 ? " reached on initialization" : " reached after time pass";
        text += '\n';
    }
    return text;
}
