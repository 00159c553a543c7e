// The contract of a configuration's traces.xml: the names of its elements and attributes, and the
// time text that stamps its messages. The import writes exactly these names and the readers (the
// readable text, the message list, the project's trace handles) rely on them.
//
// Skeleton: root element "traces"; one "trace" per distinct trace with the attributes "id" (the
// configuration folder's last part, ".trace" and the number, as in Conf1.trace3), "number",
// "comparestr" and, for a trace cut at the maximum length, "discarded" = "1". Its children, in the
// order of the engine's records:
//   MC  a call             @id @direction @timestr   sender receiver call
//   ES  an event sent      @id @direction @timestr   sender receiver event
//   FS  a flow (output)    @id @direction @timestr   sender receiver call
//   MR  a call's return    @idref @type @is_pointer @timestr   text: the returned value
//   ER  event received     @idref @timestr
//   EC  event consumed     @idref @consumed @timestr
//   TS  timeout scheduled  sender value timeouteventaddr
//   TC  timeout cancelled  sender timeouteventaddr
//   TT  timeout fired      receiver timeouteventaddr
//   TP  time passes        text: the step in milliseconds
// sender and receiver carry the party's name as text, @is_class ("1" object, "0" none) and, with
// an object, @instance (its index from 0, or "-1" for an access path). call and event hold name,
// fqrn and one argument per argument (@type, @pointer_type). Text elements are elements with one
// text child. The ids are "MC_<trace>_<n>" and "ES_<trace>_<n>"; an FS carries its first
// argument's value as id.
#pragma once

#include <cstdint>
#include <string>

namespace QMXTraceXml {

// Elements.
inline constexpr const char* kTraces = "traces";
inline constexpr const char* kTrace = "trace";
inline constexpr const char* kCall = "MC";
inline constexpr const char* kEventSent = "ES";
inline constexpr const char* kFlow = "FS";
inline constexpr const char* kReturn = "MR";
inline constexpr const char* kEventReceived = "ER";
inline constexpr const char* kEventConsumed = "EC";
inline constexpr const char* kTimeoutScheduled = "TS";
inline constexpr const char* kTimeoutCancelled = "TC";
inline constexpr const char* kTimeoutFired = "TT";
inline constexpr const char* kTimePasses = "TP";
inline constexpr const char* kSender = "sender";
inline constexpr const char* kReceiver = "receiver";
inline constexpr const char* kCallBody = "call";
inline constexpr const char* kEventBody = "event";
inline constexpr const char* kName = "name";
inline constexpr const char* kFqrn = "fqrn";
inline constexpr const char* kArgument = "argument";
inline constexpr const char* kDelay = "value";
inline constexpr const char* kTimeoutAddress = "timeouteventaddr";

// Attributes.
inline constexpr const char* kId = "id";
inline constexpr const char* kNumber = "number";
inline constexpr const char* kCompareString = "comparestr";
inline constexpr const char* kDiscarded = "discarded";
inline constexpr const char* kDirection = "direction";
inline constexpr const char* kTimeString = "timestr";
inline constexpr const char* kIdRef = "idref";
inline constexpr const char* kType = "type";
inline constexpr const char* kIsPointer = "is_pointer";
inline constexpr const char* kPointerType = "pointer_type";
inline constexpr const char* kConsumed = "consumed";
inline constexpr const char* kIsClass = "is_class";
inline constexpr const char* kInstance = "instance";

// Values.
inline constexpr const char* kInput = "input";
inline constexpr const char* kOutput = "output";
inline constexpr const char* kUnknownType = "UNKNOWN";
inline constexpr const char* kNoInstance = "-1";

}  // namespace QMXTraceXml

// "(mm:ss:mmm) " for a time in milliseconds: the whole minutes (at least two digits, never
// wrapped at the hour), the seconds of the minute and the milliseconds of the second, with leading
// zeros and a closing blank. A negative time gets a "-" before its minutes.
std::string TimeText(std::int64_t ms);
