// The renderer of a trace's readable text. Until it is built it renders nothing, so a test case's
// trace text is empty.
#include "QMXTraceText.h"

std::string TraceToText(QMXXmlClass* traces, SourceInterface* model, const std::string& traceId,
                        bool& discarded) {
    (void)traces;
    (void)model;
    (void)traceId;
    (void)discarded;
    return {};
}
