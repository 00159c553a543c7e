// The message list of a trace: one text record a message of a trace element of traces.xml, in the
// order of the trace. The project compares the lists of two traces record by record.
//
//   MC|sender|receiver|name(arguments)|     a call; ES likewise for an event sent
//   MR||sender|receiver|name(arguments)|value   the return of a recorded call
//   ER||sender|receiver|name(arguments)|        the reception of a recorded event
//   EC||sender|receiver|name(arguments)|consumed  its consumption
//   TP|milliseconds
// A party is its name, then "[" instance "]" unless the instance is absent or "-1". A return,
// reception or consumption uses up the call or event it names: a second one naming the same id,
// or one naming an id never recorded, gives no record. Other elements give none.
#pragma once

#include <string>
#include <vector>

#include "QMXXmlClass.h"

// The records of the trace registered under traceId; empty without a document or such a trace.
// The document's cursor is left inside the trace.
std::vector<std::string> TraceMessageList(QMXXmlClass* document, const std::string& traceId);

// "name(a, b)" of the call or event element (body: "call" or "event") below the message at the
// cursor: its name and the texts of its arguments joined by ", ". The cursor stays.
std::string TraceCallSignature(QMXXmlClass& doc, const std::string& body);
