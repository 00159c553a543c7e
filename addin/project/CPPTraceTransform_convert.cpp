// Conversion of one engine trace file into the messages of a trace element: which records are
// relevant for a test, the model names of their parties, the readable form of their values, and
// the numbering of calls and events that returns, receptions and consumptions refer to.
#include "CPPTraceTransform.h"

#include <limits>
#include <memory>

#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXTextUtil.h"
#include "QMXTraceFormat.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"

namespace {

using namespace QMXTraceXml;

// Matched against Party::text, in which ReadParty has already lowered the index by one:
// "OMThreadEnv[1]" in the trace file becomes this text.
const char* const kEnvironment = "OMThreadEnv[0]";

// The operation of a call text: before its first "#", and of that the part after the first "::";
// "" without "#".
std::string OperationOf(std::string_view call) {
    // "Tank::fill#int" gives "fill", and "A::B::f#int" gives "B::f", since only the first "::"
    // cuts. A call text without "#" has an empty operation and so matches none of the operation
    // names that the conversion compares with.
    const std::size_t hash = call.find('#');
    if (hash == std::string_view::npos) return {};
    std::string_view name = call.substr(0, hash);
    const std::size_t colons = name.find("::");
    if (colons != std::string_view::npos) name = name.substr(colons + 2);
    return std::string(name);
}

// Takes off whole runs of quotes, not one matching pair. The answer is a view into the caller's
// text and must not outlive it.
std::string_view WithoutQuotesAtEnds(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

// Walks the positions of a record's values in order: the result (position 0, unless the routine
// is a constructor or destructor, whose types begin with the first argument) and the arguments.
// Every type token and every argument token is read once.
class ValueWalker {
public:
    // The walker holds views and a plain pointer only, so the routine and the two texts must
    // outlive it.
    ValueWalker(const CppRoutine* routine, std::string_view arguments, std::string_view result)
        : routine_(routine), arguments_(arguments), result_(result) {
        // Next() shortens this view token by token; the routine's own type list stays as it is.
        if (routine_) types_ = routine_->typeNames;
        // For a constructor or destructor the first type token belongs to argument 1. Starting at
        // 0 would pair the result with that type and shift the types of the arguments by one.
        position = routine_ && (routine_->isConstructor || routine_->isDestructor) ? 1 : 0;
    }

    // Moves to the next position (the first call stays on the first one); false, for good, when
    // that position has no value.
    bool Next() {
        // The first call must not advance, because the constructor has already set the position of
        // the first type token.
        if (started_) ++position;
        started_ = true;
        if (routine_) {
            // With a known routine the type list limits the walk: arguments beyond its last type
            // are not reported, even if the record has more tokens.
            typeToken = SplitAtFirst(types_, " ");
            if (typeToken.empty()) return false;
        } else {
            // Without a routine there is no type list, so the walk starts at the result and then
            // runs until the argument tokens are used up.
            typeToken = kUnknownType;
        }
        // The result counts as present even when its text is empty. A record without a result
        // therefore still yields position 0, with an empty value, and the walk goes on to the
        // arguments.
        if (position == 0) {
            valueToken = result_;
            entity = nullptr;
            return true;
        }
        // Position 1 is routineArguments[0]. A position beyond the declared arguments gets no
        // entity, so its value cannot be shown as an enumeration literal.
        const std::size_t index = static_cast<std::size_t>(position - 1);
        entity = routine_ && index < routine_->routineArguments.size()
                     ? routine_->routineArguments[index]
                     : nullptr;
        // An empty token means that there is no value here, which is how an empty argument list
        // ends the walk at position 1.
        valueToken = NextArgument();
        return !valueToken.empty();
    }

    // Position, type, value and entity describe the same value and are valid only after Next() has
    // answered true. The entity is null for the result and for an unknown routine.
    int position = 0;
    std::string_view typeToken;
    std::string_view valueToken;
    const CppArgument* entity = nullptr;

private:
    // The next token of the arguments: up to a "," that is neither escaped by "\" nor inside a
    // double-quoted stretch.
    std::string_view NextArgument() {
        // The arguments T$"a,b",T$3 give the tokens T$"a,b" and T$3: the first comma stands
        // between quotes and does not split. Quotes and backslashes stay in the token.
        bool quoted = false;
        std::size_t i = 0;
        for (; i < arguments_.size(); ++i) {
            const char c = arguments_[i];
            if (c == '\\') {
                // Steps over the escaped character, so an escaped quote does not switch the quoted
                // state and an escaped comma does not split. After a backslash at the very end, i
                // stands one past the size.
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                break;
            }
        }
        const std::string_view token = arguments_.substr(0, std::min(i, arguments_.size()));
        // Drops the comma as well. The range test is needed because substr(i + 1) throws when no
        // comma was found; the view then becomes empty, and the next token is empty too.
        arguments_ = i < arguments_.size() ? arguments_.substr(i + 1) : std::string_view();
        return token;
    }

    const CppRoutine* routine_;
    std::string_view types_;
    std::string_view arguments_;
    std::string_view result_;
    bool started_ = false;
};

// The type entity that may make a value an enumeration literal: the routine's result type for
// position 0, else the argument entity's type.
const CppEntity* TypeEntityOf(const CppRoutine* routine, const ValueWalker& walker) {
    // Null means that no enumeration is known for the value, and DecodeValue then leaves its text
    // undecoded.
    if (walker.position == 0) return routine ? routine->GetReturnType() : nullptr;
    if (walker.entity && walker.entity->kind == "ARGUMENT") return walker.entity->argType;
    return nullptr;
}

// A null type is allowed, as dynamic_cast answers null for it. DecodeValue relies on this test
// before its static_cast to CppEnum.
bool IsEnumeration(const CppEntity* type) {
    const auto* t = dynamic_cast<const CppType*>(type);
    return t != nullptr && dynamic_cast<const CppEnum*>(t) != nullptr;
}

}  // namespace

// The text keeps the party as the record names it, even where ConvertCall replaces the sender's
// class and index by those of the caller behind a port, or WriteFlow shortens the class.
// Comparisons between records therefore use the text, while messages are named from class and
// index.
struct CPPTraceTransform::Party {
    std::string text;  // "Class[index]" (index from 0), or the text with "#" as it stands
    std::string cls;
    int index = 0;
    bool indexed = false;
};

// One object serves all lines of a pass, so RunPass has to set or clear the fields for every
// converted record. raw1 and display1 are the first argument; the result fields are position 0 of
// GetTraceValue.
struct CPPTraceTransform::Record {
    std::string kind;
    Party sender;
    Party receiver;
    std::string call;
    std::string arguments;
    std::string result;
    std::string operation;
    std::string raw1;
    std::string display1;
    std::string rawResult;
    std::string displayResult;
    std::string resultType;
    bool resultIsReference = false;
};

// State of one reading of the trace file. RunPass creates it anew, so a second pass numbers its
// calls and events from 1 again. What the second pass must know from the first, above all the
// access paths, lives in the CPPTraceTransform object instead.
struct CPPTraceTransform::Pass {
    QMXXmlClass& doc;
    unsigned traceNumber;
    std::string number;  // the trace number in decimal
    std::string traceId;
    // Event address -> its constructor's call text, "|" and its arguments.
    std::unordered_map<std::int32_t, std::string> events;
    // Event address to the number of the event message written for it. An entry appears in
    // WriteEvent and goes when the event is consumed; without one, receptions and consumptions are
    // not written.
    std::unordered_map<std::int32_t, int> eventNumbers;
    // Ids of written calls with their keys (sender text|receiver text|call).
    std::vector<std::pair<std::string, std::string>> openCalls;
    // The object that last called into a port and the port object the call has reached so far.
    // Both are emptied as soon as a call, event or flow has been handled.
    std::string pendingSender;
    std::string pendingReceiver;
    // Address reported by QMX_showEventID that waits for the return of the event's constructor; 0
    // means that none is waiting.
    std::int32_t pendingEvent = 0;
    // Counts calls, events and flows against the maximum trace length. Returns, receptions,
    // consumptions and timeouts do not count.
    int messageCount = 0;
    int callNumber = 0;
    int eventNumber = 0;
    // Sum of the time steps so far, used as the time stamp of the messages.
    std::int64_t time = 0;
};

namespace {

// A party of a record: "Class[n]" with n from 1, or a text holding "#".
void ReadParty(std::string_view text, std::string& outText, std::string& cls, int& index,
               bool& indexed) {
    // A party without object keeps its full text for comparisons, while its class is the part
    // before "#". Index 0 is only a filler here; the indexed flag tells the two forms apart.
    const std::size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        outText = std::string(text);
        cls = std::string(text.substr(0, hash));
        indexed = false;
        index = 0;
        return;
    }
    // "Tank[2]" gives class "Tank", index 1 and the text "Tank[1]". The maps of objects and access
    // paths use this form, counted from 0, as well.
    std::string_view rest = text;
    cls = std::string(SplitAtFirst(rest, "["));
    while (!rest.empty() && rest.back() == ']') rest.remove_suffix(1);
    // Counted from 1 in the file; a number at the bottom of the range stays there.
    const int number = StringToInt(std::string(rest));
    // Subtracting 1 from the smallest int would be a signed overflow, which is undefined
    // behaviour.
    index = number == std::numeric_limits<int>::min() ? number : number - 1;
    indexed = true;
    outText = cls + "[" + std::to_string(index) + "]";
}

}  // namespace

// Remembers the last routine found, because one record asks for the same call several times. A
// failed search is not remembered and is repeated at the next request. The routine is not owned
// and must stay alive while its call text may be asked for again.
const CppRoutine* CPPTraceTransform::LookupRoutine(const std::string& call) {
    if (call != lastCall_ || lastRoutine_ == nullptr) {
        lastCall_ = call;
        lastRoutine_ = configuration ? configuration->FindRoutineByOovmName(call) : nullptr;
    }
    return lastRoutine_;
}

// Starts a new walk for each request, since tokens can only be read from the front: position 2 of
// an ordinary routine is reached by way of positions 0 and 1. The outputs are emptied first, so
// after a false answer they hold nothing of an earlier record.
bool CPPTraceTransform::GetTraceValue(const std::string& call, const std::string& arguments,
                                      const std::string& result, int position, std::string& raw,
                                      std::string& display, std::string& type, bool& isReference) {
    isReference = false;
    raw.clear();
    display.clear();
    type.clear();
    const CppRoutine* routine = LookupRoutine(call);
    ValueWalker walker(routine, arguments, result);
    std::string_view typeToken;
    std::string_view valueToken;
    const CppEntity* typeEntity = nullptr;
    // True for position 0 of a constructor or destructor, whose walk starts at 1. The loop below
    // would never meet position 0 and would run to the end.
    if (position < walker.position) {
        // The result of a constructor or destructor: its types describe no result.
        valueToken = result;
    } else {
        while (true) {
            if (!walker.Next()) return false;
            if (walker.position == position) break;
        }
        typeToken = walker.typeToken;
        valueToken = walker.valueToken;
        typeEntity = TypeEntityOf(routine, walker);
    }

    DecodeValue(typeToken, valueToken, typeEntity, raw, display, type, isReference);
    return true;
}

// Splits a value token at its first "$" and picks the readable form by engine type first, then by
// declared type. "OOCHAR$65" with the type "char" gives raw "65" and display 'A'.
void CPPTraceTransform::DecodeValue(std::string_view typeToken, std::string_view valueToken,
                                    const CppEntity* typeEntity, std::string& raw,
                                    std::string& display, std::string& type,
                                    bool& isReference) const {
    isReference = false;
    // Type: a leading run of blanks, "&" and "*" stays; quotes at both ends of the rest go.
    const std::size_t lead = typeToken.find_first_not_of(" &*");
    // A token made only of blanks, "&" and "*" has no other character to find; the whole token is
    // then the head and the rest is empty. The type *"Tank" becomes *Tank.
    const std::string_view head = typeToken.substr(0, std::min(lead, typeToken.size()));
    const std::string_view rest =
        lead == std::string_view::npos ? std::string_view() : typeToken.substr(lead);
    type.assign(head);
    type.append(WithoutQuotesAtEnds(rest));

    std::string_view valueRest = valueToken;
    const std::string_view engineType = SplitAtFirst(valueRest, "$");
    raw.assign(valueRest);
    display = raw;
    // Has to come before the general "OOREF" test, which also matches "OOREF|OOCHAR" and would
    // turn a text into an object reference.
    if (engineType.starts_with("OMString") || engineType.starts_with("OOREF|OOCHAR")) {
        // text as it stands
    } else if (engineType.starts_with("OOREF")) {
        // A null reference and an address that is not known both show as "*". Known addresses come
        // from the checkInterfaceAdd and QMX_showOMStringVal records, including those of traces
        // converted earlier in the same import.
        isReference = true;
        const auto it = raw == "0" ? objectAddresses.end() : objectAddresses.find(StringToInt(raw));
        display = it == objectAddresses.end() ? "*" : it->second;
    } else if ((type == "char" || type == ";;RhpCharacter") && engineType == "OOCHAR") {
        // Only printable ASCII codes are shown as a character: 65 becomes 'A', while 10 stays
        // "10".
        const int c = StringToInt(raw);
        if (c >= 32 && c <= 126) display = std::string("'") + static_cast<char>(c) + "'";
    } else if (IsEnumeration(typeEntity)) {
        display = static_cast<const CppEnum*>(typeEntity)->GetLiteralName(raw);
    }
}

// Both separators count: "Gen\QMX_Conf2" and "Gen/QMX_Conf2" give "QMX_Conf2". The import and
// ConvertEngineTraces build the trace id from this name separately, and selecting the trace
// element by id works only while both build it alike.
std::string CPPTraceTransform::GetFolderName() const {
    std::string folder = configuration ? configuration->REL_PATH : std::string();
    const std::size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

void CPPTraceTransform::AddPartyElement(QMXXmlClass& doc, const char* element,
                                        const std::string& name, bool hasNoObject,
                                        const std::string& index) {
    // Passing true moves the cursor into the new element, so the attributes land on it; Up() then
    // returns to the message.
    doc.AddTextElement(element, name, true);
    doc.AddAttribute(kIsClass, hasNoObject ? "0" : "1");
    if (!hasNoObject) doc.AddAttribute(kInstance, index);
    doc.Up();
}

void CPPTraceTransform::WriteTraceMessage(QMXXmlClass& doc, const std::string& kind, bool isOutput,
                                          const std::string& senderName, bool senderHasNoObject,
                                          const std::string& senderIndex,
                                          const std::string& receiverName,
                                          bool receiverHasNoObject,
                                          const std::string& receiverIndex,
                                          const std::string& call, const std::string& operation,
                                          const std::string& arguments, const std::string& id,
                                          std::int64_t time) {
    const CppRoutine* routine = LookupRoutine(call);
    // A call that belongs to no known routine is written with its engine name.
    const std::string& fqrn = routine ? routine->ident : call;
    doc.AddElement(kind, true);
    doc.AddAttribute(kId, id);
    doc.AddAttribute(kDirection, isOutput ? kOutput : kInput);
    doc.AddAttribute(kTimeString, TimeText(time));
    AddPartyElement(doc, kSender, senderName, senderHasNoObject, senderIndex);
    AddPartyElement(doc, kReceiver, receiverName, receiverHasNoObject, receiverIndex);
    doc.AddElement(kind == kEventSent ? kEventBody : kCallBody, true);
    doc.AddTextElement(kName, operation, false);
    doc.AddTextElement(kFqrn, fqrn, false);
    // One walk over the type and argument tokens; the first position without a value ends the
    // list.
    ValueWalker walker(routine, arguments, std::string_view());
    std::string raw;
    std::string display;
    std::string type;
    bool isReference = false;
    while (walker.Next()) {
        // The result position is stepped over but must be walked, because that uses up the
        // result's type token. Otherwise argument 1 would get the type of the result.
        if (walker.position == 0) continue;
        DecodeValue(walker.typeToken, walker.valueToken, TypeEntityOf(routine, walker), raw,
                    display, type, isReference);
        doc.AddTextElement(kArgument, display, true);
        doc.AddAttribute(kType, type);
        doc.AddAttribute(kPointerType, isReference ? "1" : "0");
        doc.Up();
    }
    // Leaves the body and then the message element, so the cursor is back where the caller had it.
    doc.Up();
    doc.Up();
}

// With access paths in use, an object with a known path is named by the path and gets kNoInstance
// as its index. Otherwise it is named by class and index. In the first pass a path is known only
// from its "showaddress" record on, so earlier messages there still show class and index.
std::pair<std::string, std::string> CPPTraceTransform::NameParty(const std::string& cls,
                                                                 bool indexed, int index) const {
    if (!indexed) return {cls, std::string()};
    const std::string indexText = std::to_string(index);
    if (usesAccessPaths_) {
        const auto it = accessPaths_.find(cls + "[" + indexText + "]");
        if (it != accessPaths_.end()) return {it->second, kNoInstance};
    }
    return {cls, indexText};
}

void CPPTraceTransform::WriteCall(Pass& pass, const Record& record, bool isOutput) {
    ++pass.callNumber;
    // The seventh call written in trace 3 gets the id "MC_3_7".
    const std::string id = "MC_" + pass.number + "_" + std::to_string(pass.callNumber);
    const auto sender = NameParty(record.sender.cls, record.sender.indexed, record.sender.index);
    const auto receiver =
        NameParty(record.receiver.cls, record.receiver.indexed, record.receiver.index);
    WriteTraceMessage(pass.doc, kCall, isOutput, sender.first, !record.sender.indexed,
                      sender.second, receiver.first, !record.receiver.indexed, receiver.second,
                      record.call, record.operation, record.arguments, id, pass.time);
    // ConvertReturn compares this key with the top entry to find the call that a return belongs
    // to. It is built from the party texts and not from the names written, because the return
    // record names the port even where the message names the caller behind it.
    pass.openCalls.emplace_back(
        id, record.sender.text + "|" + record.receiver.text + "|" + record.call);
    pass.pendingSender.clear();
    pass.pendingReceiver.clear();
    ++pass.messageCount;
}

// The address must already be in pass.events, which the callers check; operator[] would otherwise
// add an empty event. Operation and arguments come from the stored constructor call, not from the
// "gen" or "send" record, whose argument is just the address.
void CPPTraceTransform::WriteEvent(Pass& pass, const Record& record, std::int32_t address,
                                   bool isOutput) {
    ++pass.eventNumber;
    // When an address is used again for a later event, receptions and consumptions refer to the
    // latest message from here on.
    pass.eventNumbers[address] = pass.eventNumber;
    // Only the first "|" separates the call from its arguments, so a "|" inside an argument
    // survives.
    std::string_view entry = pass.events[address];
    const std::string call(SplitAtFirst(entry, "|"));
    const std::string arguments(entry);
    const std::string id = "ES_" + pass.number + "_" + std::to_string(pass.eventNumber);
    const auto sender = NameParty(record.sender.cls, record.sender.indexed, record.sender.index);
    const auto receiver =
        NameParty(record.receiver.cls, record.receiver.indexed, record.receiver.index);
    WriteTraceMessage(pass.doc, kEventSent, isOutput, sender.first, !record.sender.indexed,
                      sender.second, receiver.first, !record.receiver.indexed, receiver.second,
                      call, OperationOf(call), arguments, id, pass.time);
    pass.pendingSender.clear();
    pass.pendingReceiver.clear();
    ++pass.messageCount;
}

// Writes a value passed between ports as one flow message, whose id is the displayed value.
// Without access paths the message is written at once, and flowSetter plays no part.
void CPPTraceTransform::WriteFlow(Pass& pass, Record& record, bool flowSetter) {
    // Cuts the class name at "@", the same form that ResolvePort uses for its access path key. A
    // name without "@" stays whole. The change is made in the record itself, so ConvertCall goes
    // on with the short names.
    record.sender.cls = record.sender.cls.substr(0, record.sender.cls.find('@'));
    record.receiver.cls = record.receiver.cls.substr(0, record.receiver.cls.find('@'));
    auto plain = [](const Party& party) {
        return std::make_pair(party.cls,
                              party.indexed ? std::to_string(party.index) : std::string());
    };
    const Party& from = record.sender;
    const Party& to = record.receiver;
    auto write = [&](const std::string& senderName, bool senderIndexed,
                     const std::string& senderIndex) {
        const auto receiver = usesAccessPaths_ ? NameParty(to.cls, to.indexed, to.index) : plain(to);
        WriteTraceMessage(pass.doc, kFlow, true, senderName, !senderIndexed, senderIndex,
                          receiver.first, !to.indexed, receiver.second, record.call,
                          record.operation, record.arguments, record.display1, pass.time);
    };
    if (!usesAccessPaths_) {
        const auto sender = plain(from);
        write(sender.first, from.indexed, sender.second);
    } else {
        const auto sender = NameParty(from.cls, from.indexed, from.index);
        // A step that sets no flow attribute is held back and only its sender is kept. With A to B
        // (no setter) and then B to C (setter), one message from A to C is written. Further steps
        // without a setter leave the first sender in place.
        if (!flowPending_) {
            if (flowSetter) {
                write(sender.first, from.indexed, sender.second);
            } else {
                flowPending_ = true;
                flowSenderName_ = sender.first;
                flowSenderIndexed_ = from.indexed;
                flowSenderIndex_ = sender.second;
            }
        } else if (flowSetter) {
            write(flowSenderName_, flowSenderIndexed_, flowSenderIndex_);
            flowPending_ = false;
        }
    }
    pass.pendingSender.clear();
    pass.pendingReceiver.clear();
    // Also counts a step that was held back and wrote no message.
    ++pass.messageCount;
}

// The checks run in a fixed order: ports, global functions, events, then stimuli and outputs. The
// first one that settles the record returns, so an earlier check takes precedence over a later
// one.
void CPPTraceTransform::ConvertCall(Pass& pass, Record& record) {
    const std::string& op = record.operation;
    Party& sender = record.sender;
    Party& receiver = record.receiver;
    const bool R = receiver.indexed && interfaceWriter && interfaceWriter->IsRelayClass(receiver.cls);
    const bool S = sender.indexed && interfaceWriter && interfaceWriter->IsRelayClass(sender.cls);

    // Calls through ports.
    if (R && !S) {
        // A call into a port is not written. Its caller is kept until the call leaves the ports
        // again.
        pass.pendingSender = sender.text;
        pass.pendingReceiver = receiver.text;
        return;
    }
    if (R && S) {
        const bool differ = sender.cls != receiver.cls;
        bool flowSetter = false;
        bool proxySetter = false;
        if (differ) ResolvePort(receiver.cls, receiver.index, receiver.text, op, flowSetter, proxySetter);
        if (op != "SetValue") {
            if (!proxySetter) {
                // Follows the call from port to port. With A to P1, P1 to P2 and P2 to B, the
                // pending receiver moves from P1 to P2, and the last record can be written as a
                // call from A to B.
                if (sender.text == pass.pendingReceiver) pass.pendingReceiver = receiver.text;
                return;
            }
            // Unlike the forwarding case this does not return: after the flow the record still
            // goes through the checks below.
            if (differ) WriteFlow(pass, record, flowSetter);
        } else if (differ) {
            WriteFlow(pass, record, flowSetter);
        }
    } else if (S && !R) {
        // A call out of a port: the caller is the object that called into the port.
        if (sender.text == pass.pendingReceiver) {
            // Reads the kept text back into class and index. sender.text stays that of the port,
            // so the matching return is still recognised.
            std::string_view pending = pass.pendingSender;
            const std::size_t hash = pending.find('#');
            if (hash != std::string_view::npos) {
                sender.cls = std::string(pending.substr(0, hash));
                sender.indexed = false;
            } else {
                std::string_view rest = pending;
                sender.cls = std::string(SplitAtFirst(rest, "["));
                while (!rest.empty() && rest.back() == ']') rest.remove_suffix(1);
                // No 1 is subtracted here, because the kept text already counts from 0.
                sender.index = StringToInt(std::string(rest));
                sender.indexed = true;
            }
        }
    }

    // A receiver without object: a global function.
    if (!receiver.indexed) {
        if (op == "checkInterfaceAdd") {
            // Lets DecodeValue show a reference to this address as the object's text instead of
            // "*".
            objectAddresses[StringToInt(record.raw1)] = sender.text;
            return;
        }
        if (op == "omvex_checkInterfaceAdd") {
            // First half of finding an access path: the object is noted under its address text.
            // The "showaddress" branch looks it up there and adds the path, so in the trace this
            // record has to come before that one.
            interfaceObjects_[record.raw1] = sender.text;
            return;
        }
        if (op == "showaddress") {
            std::string raw2, display2, type2;
            bool ref2 = false;
            GetTraceValue(record.call, record.arguments, record.result, 2, raw2, display2, type2,
                          ref2);
            const auto it = interfaceObjects_.find(record.raw1);
            if (it != interfaceObjects_.end())
                accessPaths_[it->second] = std::string(WithoutQuotesAtEnds(raw2));
            return;
        }
        if (op == "___QMX_instanceIdent") return;
        // A global function that is not selected is not finished here; it may still be a stimulus
        // when the environment calls it.
        if (interfaceWriter && interfaceWriter->IsSelectedGlobalOperation(record.call)) {
            WriteCall(pass, record, true);
            return;
        }
    }

    // Events.
    const std::int32_t address = StringToInt(record.raw1);
    if (op == "gen" && sender.text == kEnvironment) {
        // An event whose constructor was not recorded has no name or arguments to show and is left
        // out.
        if (pass.events.count(address)) WriteEvent(pass, record, address, false);
        return;
    }
    if (op == "send") {
        // Addresses are 32-bit values: the subtraction wraps like the engine's.
        const auto sent = static_cast<std::int32_t>(static_cast<std::uint32_t>(address) - 2u);
        // An object that sends an event to itself produces no message. Class and index are
        // compared, so a sender replaced by the caller behind a port counts as that caller.
        if (sender.cls == receiver.cls && sender.index == receiver.index) return;
        if (pass.events.count(sent)) WriteEvent(pass, record, sent, true);
        return;
    }
    if (op == "gen" &&
        interfaceWriter && interfaceWriter->IsObservedObject(receiver.cls, receiver.index)) {
        const auto it = pass.events.find(address);
        if (it != pass.events.end()) {
            // An event is selected through its constructor, so the stored call text is checked and
            // not "gen". If the receiver is not observed at all, the record goes on to the checks
            // below.
            const std::string constructor = it->second.substr(0, it->second.find('|'));
            if (interfaceWriter->IsObservedOperation(receiver.cls, receiver.index, constructor))
                WriteEvent(pass, record, address, true);
        }
        return;
    }

    // Receptions, stimuli and outputs.
    if (op == "QMX_receiveEvent") {
        const auto number = pass.eventNumbers.find(address);
        if (pass.events.count(address) && number != pass.eventNumbers.end()) {
            pass.doc.AddElement(kEventReceived, true);
            pass.doc.AddAttribute(kIdRef, "ES_" + pass.number + "_" + std::to_string(number->second));
            pass.doc.AddAttribute(kTimeString, TimeText(pass.time));
            pass.doc.Up();
        }
        return;
    }
    if (op == "QMX_consumeEvent") {
        const auto number = pass.eventNumbers.find(address);
        if (pass.events.count(address) && number != pass.eventNumbers.end()) {
            const std::string idref = "ES_" + pass.number + "_" + std::to_string(number->second);
            // The id text is built first because erasing invalidates the iterator. With the entry
            // gone, later records with this address refer to nothing until another event is
            // written for it.
            pass.eventNumbers.erase(number);
            std::string raw2, display2, type2;
            bool ref2 = false;
            GetTraceValue(record.call, record.arguments, record.result, 2, raw2, display2, type2,
                          ref2);
            pass.doc.AddElement(kEventConsumed, true);
            pass.doc.AddAttribute(kIdRef, idref);
            pass.doc.AddAttribute(kConsumed, raw2);
            pass.doc.AddAttribute(kTimeString, TimeText(pass.time));
            pass.doc.Up();
        }
        return;
    }
    // Calls from the environment are inputs of the test, except for these helper calls and calls
    // to event classes. An excluded call can still be written below if its operation is observed.
    const bool stimulus =
        sender.text == kEnvironment && op != "omvex_symintupdownlimit" &&
        op != "omvex_symfloatupdownlimit" && op != "omvex_nondet" &&
        !(op == "advanceTime" && receiver.cls == "OMTimerManager") &&
        !(op == "QMXastimegoesby" && receiver.cls == "QMXastimegoesby") &&
        !(op == "getSize" && receiver.cls == "omvex_sortedlist") &&
        !(interfaceWriter && interfaceWriter->IsEventClass(receiver.cls));
    if (stimulus) {
        WriteCall(pass, record, false);
        return;
    }
    if (interfaceWriter &&
        interfaceWriter->IsObservedOperation(receiver.cls, receiver.index, record.call))
        WriteCall(pass, record, true);
}

// Handles what is known only when a call returns: elapsed time, timeout addresses, event addresses
// and string addresses. What is left can only close a call that WriteCall has written.
void CPPTraceTransform::ConvertReturn(Pass& pass, Record& record) {
    const std::string& op = record.operation;
    const Party& sender = record.sender;
    const Party& receiver = record.receiver;
    QMXXmlClass& doc = pass.doc;
    // Differs from AddPartyElement in that the party is written as a class in any case, with
    // kNoInstance when it has no index.
    auto timeoutParty = [&](const char* element, const Party& party) {
        const auto named = NameParty(party.cls, party.indexed, party.index);
        doc.AddTextElement(element, named.first, true);
        doc.AddAttribute(kIsClass, "1");
        doc.AddAttribute(kInstance, party.indexed ? named.second : std::string(kNoInstance));
        doc.Up();
    };

    if (receiver.cls == "OMTimerManager" && op == "advanceTime") return;
    if (receiver.cls == "QMXastimegoesby" && op == "QMXastimegoesby") {
        // The element holds the single step, while pass.time holds the sum: steps of 500 and 250
        // stamp the following messages with 750.
        pass.time += StringToInt(record.rawResult);
        doc.AddTextElement(kTimePasses, record.rawResult, false);
        return;
    }
    if (sender.cls == receiver.cls && op == "scheduleTimeout") {
        doc.AddElement(kTimeoutScheduled, true);
        timeoutParty(kSender, sender);
        doc.AddTextElement(kDelay, record.raw1, false);
        // The address is the result plus 1, as in the cancel branch with its argument; the fired
        // branch writes its argument unchanged. A result of 1000 is written as 1001. The addition
        // is done in 64 bits, so the largest int does not overflow.
        doc.AddTextElement(kTimeoutAddress,
                           std::to_string(static_cast<std::int64_t>(StringToInt(record.rawResult)) + 1),
                           false);
        doc.Up();
        return;
    }
    if (sender.cls == receiver.cls && op == "QMX_cancelTimeout") {
        doc.AddElement(kTimeoutCancelled, true);
        timeoutParty(kSender, sender);
        doc.AddTextElement(kTimeoutAddress,
                           std::to_string(static_cast<std::int64_t>(StringToInt(record.raw1)) + 1),
                           false);
        doc.Up();
        return;
    }
    if (sender.cls == "OMTimerManager" && op == "send") {
        doc.AddElement(kTimeoutFired, true);
        timeoutParty(kReceiver, receiver);
        doc.AddTextElement(kTimeoutAddress, record.raw1, false);
        doc.Up();
        return;
    }
    if (sender.text == kEnvironment && receiver.cls == "omvex_sortedlist" && op == "getSize")
        return;
    if (!receiver.indexed &&
        (op == "omvex_PrintObjectPosition" || op == "omvex_checkInterfaceAdd" ||
         op == "showaddress" || op == "omvex_symintupdownlimit" ||
         op == "omvex_symfloatupdownlimit" || op == "omvex_randomint" ||
         op == "omvex_randomfloat" || op == "omvex_symbool" || op == "omvex_randombool" ||
         op == "omvex_nondet"))
        return;
    if (op == "QMX_showOMStringVal") {
        objectAddresses[StringToInt(record.rawResult)] = record.raw1;
        return;
    }
    if (op == "QMX_showEventID") {
        // The address arrives before the constructor's return and is joined to it in the next
        // branch.
        pass.pendingEvent = StringToInt(record.rawResult);
        return;
    }
    // Class and operation have the same name when a constructor returns. Its call and arguments
    // are stored under the waiting address, where the later "gen" and "send" records find them.
    if (receiver.cls == op && pass.pendingEvent != 0) {
        pass.events[pass.pendingEvent] = record.call + "|" + record.arguments;
        pass.pendingEvent = 0;
        return;
    }
    // Written calls form a stack, and only the innermost one can be closed. The return of a call
    // that was not written does not match the top entry and is dropped.
    if (pass.openCalls.empty() ||
        pass.openCalls.back().second != sender.text + "|" + receiver.text + "|" + record.call)
        return;
    const std::string id = std::move(pass.openCalls.back().first);
    pass.openCalls.pop_back();
    doc.AddTextElement(kReturn, record.displayResult, true);
    doc.AddAttribute(kIdRef, id);
    doc.AddAttribute(kType, record.resultType);
    doc.AddAttribute(kIsPointer, record.resultIsReference ? "1" : "0");
    doc.AddAttribute(kTimeString, TimeText(pass.time));
    doc.Up();
}

void CPPTraceTransform::RunPass(const std::string& traceFile, QMXXmlClass& doc,
                                unsigned traceNumber, const std::string& traceId,
                                std::uint32_t traceElement) {
    QMXMain* root = GetQMXApp()->GetQMXMain();
    // 0 stands for no limit and also applies when there is no main object.
    const std::uint32_t maxLength = root ? root->GetMaxTraceLength(false) : 0;
    // The values follow the order in which Pass declares its members, so a new member there needs
    // its place here too.
    Pass pass{doc, traceNumber, std::to_string(traceNumber), traceId, {}, {}, {}, {}, {}, 0, 0,
              0, 0, 0};
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(traceFile, true, 3);
    // A trace file that cannot be opened leaves the trace element without messages.
    if (!file) return;
    std::string line;
    Record record;
    while (file->ReadString(line)) {
        // The closing "END" is no record: a trace of exactly the maximum length is complete.
        if (maxLength != 0 && static_cast<std::uint32_t>(pass.messageCount) >= maxLength &&
            line != "END") {
            // Messages may have been written since, so the cursor goes back to the trace element,
            // which is to carry the attribute.
            doc.RestorePosition(traceElement);
            // Once only: a second pass that is cut off again must not repeat the attribute.
            if (!QMXXmlClass::HasAttribute(doc.GetCurrentNode(), kDiscarded, "__NOCOMPARE__"))
                doc.AddAttribute(kDiscarded, "1");
            break;
        }
        // Puts the cursor back on the trace element before every record, so the messages become
        // its direct children.
        doc.SelectById(traceId);

        std::string_view rest = line;
        record.kind.assign(SplitAtFirst(rest, "|"));
        if (record.kind != kCall && record.kind != kReturn) continue;
        const std::string_view senderText = SplitAtFirst(rest, "|");
        const std::string_view receiverText = SplitAtFirst(rest, "|");
        record.call.assign(SplitAtFirst(rest, "("));
        // The first ")|" separates arguments from result: "T$5)|T$7" gives the arguments "T$5" and
        // the result "T$7". Without it the record has no result, and the old one must be cleared
        // because the record object is reused.
        const std::size_t close = rest.find(")|");
        if (close != std::string_view::npos) {
            record.arguments.assign(rest.substr(0, close));
            record.result.assign(rest.substr(close + 2));
        } else {
            while (!rest.empty() && rest.back() == ')') rest.remove_suffix(1);
            record.arguments.assign(rest);
            record.result.clear();
        }
        ReadParty(senderText, record.sender.text, record.sender.cls, record.sender.index,
                  record.sender.indexed);
        ReadParty(receiverText, record.receiver.text, record.receiver.cls, record.receiver.index,
                  record.receiver.indexed);
        record.operation = OperationOf(record.call);
        std::string type;
        bool isReference = false;
        if (!GetTraceValue(record.call, record.arguments, record.result, 1, record.raw1,
                           record.display1, type, isReference)) {
            record.raw1.clear();
            record.display1.clear();
        }
        // The answer can be ignored, since the four outputs are empty or false when there is no
        // result.
        GetTraceValue(record.call, record.arguments, record.result, 0, record.rawResult,
                      record.displayResult, record.resultType, record.resultIsReference);

        if (record.kind == kCall)
            ConvertCall(pass, record);
        else
            ConvertReturn(pass, record);
    }
    file->Close();
}

void CPPTraceTransform::ConvertEngineTraces(const std::string& traceFile, QMXXmlClass& doc,
                                            unsigned traceNumber) {
    // The cursor must stand on the new trace element here; RunPass uses this position to mark a
    // trace that was cut off.
    const std::uint32_t traceElement = doc.PushPosition();
    const std::string traceId = GetFolderName() + ".trace" + std::to_string(traceNumber);
    usesAccessPaths_ = configuration && configuration->usesAccessPaths;
    // Objects, paths and a held-back flow belong to one trace and must not reach the next.
    // objectAddresses is deliberately not among them, as it spans the import.
    interfaceObjects_.clear();
    accessPaths_.clear();
    flowPending_ = false;
    flowSenderName_.clear();
    flowSenderIndexed_ = false;
    flowSenderIndex_.clear();

    RunPass(traceFile, doc, traceNumber, traceId, traceElement);
    if (accessPaths_.empty()) return;
    // Every access path is known now: write the trace again, naming the objects by their paths
    // from its first message on.
    doc.SelectById(traceId);
    // Removes the messages only. The element keeps its attributes, including the mark of a first
    // pass that was cut off.
    doc.RemoveChildElements();
    RunPass(traceFile, doc, traceNumber, traceId, traceElement);
}
