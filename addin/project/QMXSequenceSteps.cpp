/*
 * Turns one trace element of an XML document into a flat list of text records with fields
 * separated by "|", plus the list of lifelines taking part. ReadSequenceSteps places the cursor on
 * the trace, and a StepReader then walks its children once in document order. Each kind of step
 * builds its record and passes it to Keep, which drops the intro and puts elapsed time in front.
 * The options choose the level of detail, while the resolver supplies callers and decides which
 * routines stay.
 */
#include "QMXSequenceSteps.h"

#include "QMXTextUtil.h"
#include "QMXTraceFormat.h"
#include "QMXXmlClass.h"
#include "QMXXmlNode.h"
#include "VNPKind.h"

#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace {

using namespace QMXTraceXml;

// Remap compares with this full name; the prefix below is enough to keep a name off the lifelines
// and to end the intro.
constexpr const char* kEnvironmentThread = "OMThreadEnv[0]";
constexpr const char* kThreadPrefix = "OMThreadEnv";

// Serves for one trace, since the pending time and the intro state carry over from step to step.
// It holds references only, so the arguments of the constructor must outlive it.
class StepReader {
public:
    StepReader(QMXXmlClass& doc, const SequenceStepOptions& options,
               SequenceStepResolver& resolver, SequenceSteps& steps)
        : doc_(doc), options_(options), resolver_(resolver), steps_(steps) {}

    void Run(QMXXmlNode* trace);

private:
    // The participant name of the sender or receiver element below the step at the cursor.
    std::string Party(const char* element) {
        // A value "A@B" with the instance "2" becomes "A::B[2]"; a missing instance or kNoInstance
        // adds no brackets.
        std::string name = doc_.GetValue(element);
        std::string instance;
        if (doc_.QueryValue(std::string(element) + "/@" + kInstance, instance) &&
            instance != kNoInstance)
            name += "[" + instance + "]";
        std::string out;
        out.reserve(name.size());
        for (char c : name) {
            if (c == '@')
                out += "::";
            else
                out += c;
        }
        return out;
    }

    void Register(const std::string& name) {
        // Threads never become lifelines. The set lets a name in once, so the lifelines keep the
        // order of first appearance.
        if (name.find(kThreadPrefix) != std::string::npos) return;
        if (known_.insert(name).second) steps_.lifelines.push_back(name);
    }

    // The arguments of the body element below the step, "|"-separated.
    std::string Arguments(const char* body, bool typeTest) {
        std::string list;
        QMXXmlNode* step = doc_.GetCurrentNode();
        for (QMXXmlNode* b = step->FindFirstChild(ELEMENT); b; b = b->FindNextSibling(ELEMENT)) {
            if (b->GetName() != body) continue;
            for (QMXXmlNode* a = b->FindFirstChild(ELEMENT); a; a = a->FindNextSibling(ELEMENT)) {
                if (a->GetName() != kArgument) continue;
                // Leaves out arguments whose type mentions an OMThread pointer; the caller asks
                // for this on calls and flows, not on events.
                if (typeTest && HasAttributeContaining(a, kType, "*;;OMThread")) continue;
                // Without object names a pointer value is replaced by "*", so the record does not
                // depend on it.
                if (!options_.withObjectNames && QMXXmlClass::HasAttribute(a, kPointerType, "1"))
                    list += "*";
                else
                    list += Text(a);
                list += '|';
            }
            // Only the first body element of that name counts.
            break;
        }
        // Each argument was followed by a bar, so the last one goes: "1", a pointer and "x" give
        // "1|*|x". A single empty argument gives the same empty list as none.
        if (!list.empty()) list.pop_back();
        return list;
    }

    static bool HasAttributeContaining(const QMXXmlNode* node, const char* name,
                                       const char* part) {
        for (QMXXmlNode* c = node->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetType() == ATTRIBUTE && c->GetName() == name)
                return c->GetValue().find(part) != std::string::npos;
        return false;
    }

    // The element's text as QMXXmlClass::GetText reads it, without moving the cursor.
    static std::string Text(QMXXmlNode* node) {
        std::string text;
        for (QMXXmlNode* c = node->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetType() == TEXT) {
                text += c->GetValue();
                text += '\n';
            }
        // The cast is needed because isspace is undefined for negative char values.
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        return text;
    }

    // Applies the environment thread's remapping to the sender.
    void Remap(std::string& sender, const std::string& receiver, const std::string& message,
               int kind) {
        // Other senders stay as they are. A caller found by the resolver wins over the test
        // context name; with neither, the thread name remains.
        if (sender != kEnvironmentThread) return;
        if (options_.hasTestContext) sender = options_.testContextName;
        std::string caller = resolver_.PossibleCaller(receiver, message, kind);
        if (!caller.empty()) sender = caller;
    }

    // Adds up consecutive times until a record is kept: "100" and then "250" make "350". A lone
    // value keeps its original text.
    void AddPending(const std::string& time) {
        if (pending_.empty())
            pending_ = time;
        else
            pending_ = std::to_string(static_cast<long long>(StringToInt(pending_)) +
                                      StringToInt(time));
    }

    // While the intro lasts, records are dropped until the last sender is an environment thread;
    // that record is the first one kept. Time gathered during the intro is not lost but written
    // before it.
    void Keep(std::string record) {
        if (intro_) {
            if (!lastSender_.starts_with(kThreadPrefix)) return;
            intro_ = false;
        }
        if (!pending_.empty()) {
            steps_.records.push_back("TP|" + pending_);
            pending_.clear();
        }
        steps_.records.push_back(std::move(record));
        // Set for kept records only; a closing time record alone does not count as a message.
        steps_.hasMessages = true;
    }

    QMXXmlClass& doc_;
    const SequenceStepOptions& options_;
    SequenceStepResolver& resolver_;
    SequenceSteps& steps_;
    std::unordered_set<std::string> known_;
    std::unordered_map<std::string, std::string> returns_;
    // Time passed since the last kept record, as text; empty means none.
    std::string pending_;
    // The sender before Remap, because Keep has to see the thread name that Remap may replace.
    std::string lastSender_;
    bool intro_ = false;
};

void StepReader::Run(QMXXmlNode* trace) {
    intro_ = options_.skipIntro;
    // Registered first, so the test context leads the lifelines even if it sends nothing.
    if (options_.hasTestContext) Register(options_.testContextName);
    // The return records of calls by the id they answer (the first one of each id).
    if (options_.withReturnValues) {
        // Collected ahead of the walk because a return follows its call. It works on the nodes
        // directly and so leaves the cursor on the trace.
        for (QMXXmlNode* n = trace->FindFirstChild(ELEMENT); n; n = n->FindNextSibling(ELEMENT))
            for (QMXXmlNode* a = n->GetFirstChild(); a; a = a->GetNextSibling())
                if (a->GetType() == ATTRIBUTE && a->GetName() == kIdRef) {
                    returns_.emplace(a->GetValue(), Text(n));
                    break;
                }
    }
    if (!doc_.ToFirstChild(ELEMENT)) return;
    do {
        // In this loop continue still evaluates the condition, which moves on to the next sibling.
        if (!doc_.IsCurrentElement()) continue;
        const std::string kind = doc_.GetCurrentNode()->GetName();
        if (kind == kTimeoutScheduled || kind == kTimeoutCancelled) {
            // Timer steps and "time passes" steps exclude each other: exact model timers give TS,
            // TC and TT records, otherwise the time is summed into TP records.
            if (!options_.exactModelTimers) continue;
            std::string sender = Party(kSender);
            lastSender_ = sender;
            const std::string address = doc_.GetValue(kTimeoutAddress);
            Register(sender);
            if (kind == kTimeoutScheduled)
                Keep("TS|" + sender + "|" + doc_.GetValue(kDelay) + "|" + address);
            else
                Keep("TC|" + sender + "|" + address);
        } else if (kind == kTimeoutFired) {
            if (!options_.exactModelTimers) continue;
            std::string receiver = Party(kReceiver);
            const std::string address = doc_.GetValue(kTimeoutAddress);
            Register(receiver);
            // This step has no sender, so during the intro Keep judges it by the sender of an
            // earlier step.
            Keep("TT|" + receiver + "|" + address);
        } else if (kind == kTimePasses) {
            if (options_.exactModelTimers) continue;
            AddPending(doc_.GetText());
        } else if (kind == kEventReceived) {
            Keep("ER|" + doc_.GetValue(std::string("@") + kIdRef));
        } else if (kind == kEventSent) {
            const std::string id = doc_.GetValue(std::string("@") + kId);
            std::string sender = Party(kSender);
            lastSender_ = sender;
            const std::string receiver = Party(kReceiver);
            const std::string event = doc_.GetValue(std::string(kEventBody) + "/" + kName) + "()";
            const std::string arguments = Arguments(kEventBody, false);
            Remap(sender, receiver, event, VNPADT::VNPKind::EventReception);
            // Registration comes before Keep, so participants of steps dropped with the intro
            // still get a lifeline.
            Register(sender);
            Register(receiver);
            Keep("ES|" + sender + "|" + receiver + "|" + event + "|" + id + "|" + arguments);
        } else if (kind == kCall || kind == kFlow) {
            const bool flow = kind == kFlow;
            const std::string id = doc_.GetValue(std::string("@") + kId);
            std::string sender = Party(kSender);
            lastSender_ = sender;
            const std::string receiver = Party(kReceiver);
            std::string call = doc_.GetValue(std::string(kCallBody) + "/" + kName) + "()";
            const std::string fqrn = doc_.GetValue(std::string(kCallBody) + "/" + kFqrn);
            const std::string arguments = Arguments(kCallBody, true);
            // A rejected routine leaves neither a record nor a lifeline, though its sender has
            // already been noted in lastSender_.
            if (!resolver_.KeepRoutine(fqrn, flow)) continue;
            if (!flow) {
                Remap(sender, receiver, call, VNPADT::VNPKind::Operation);
                if (options_.withReturnValues) {
                    const auto it = returns_.find(id);
                    // A return text "5" turns "get()" into "5 = get()"; an empty one leaves the
                    // call unchanged.
                    if (it != returns_.end() && !it->second.empty())
                        call = it->second + " = " + call;
                }
            }
            Register(sender);
            Register(receiver);
            Keep(kind + "|" + sender + "|" + receiver + "|" + call + "|" + fqrn + "|" + arguments);
        }
    } while (doc_.ToNextSibling(ELEMENT));
    // Time after the last kept record would otherwise be lost, as Keep writes it only in front of
    // another record.
    if (!pending_.empty()) steps_.records.push_back("TP|" + pending_);
}

}  // namespace

// Returns false and leaves the steps untouched when the id is not found. Otherwise records are
// appended to what the steps already hold, and the document's cursor is moved.
bool ReadSequenceSteps(QMXXmlClass& document, const std::string& traceId,
                       const SequenceStepOptions& options, SequenceStepResolver& resolver,
                       SequenceSteps& steps) {
    if (!document.SelectById(traceId)) return false;
    StepReader reader(document, options, resolver, steps);
    reader.Run(document.GetCurrentNode());
    return true;
}
