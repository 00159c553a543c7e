// The readable text of one trace of a configuration's traces document.
#pragma once

#include <string>

class QMXXmlClass;
class SourceInterface;

// The readable text of the trace element with that id ("" when there is none); sets discarded when
// the element carries discarded="1" and leaves it unchanged otherwise.
std::string TraceToText(QMXXmlClass* traces, SourceInterface* model, const std::string& traceId,
                        bool& discarded);
