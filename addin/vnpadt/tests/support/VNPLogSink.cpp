/*
 * Reads the message log from a remembered record number onwards and copies what it finds into
 * plain structs. The sink stores only that number, so each query selects the records again.
 */
#include "VNPLogSink.h"

#include "QMXMessageLog.h"

namespace VNPADT::testing {

LogSink::LogSink() : start_(GetLastMessageNumber()) {}

std::vector<LoggedReport> LogSink::reports() const {
    std::vector<LogMessageRef> records;
    // The range starts one past the remembered record: with start_ at 5, record 6 is the first.
    SelectLogMessages(records, start_ + 1, -1, 7, 7, 3, "");
    std::vector<LoggedReport> result;
    for (const LogMessageRef& r : records)
        result.push_back({r->GetId(), r->GetText(), r->GetSeverity(), r->GetCriticality(), r->GetModule(),
                          r->GetFunction(), r->GetVisibility()});
    return result;
}

void LogSink::clear() { start_ = GetLastMessageNumber(); }

bool LogSink::hasText(const std::string& text) const {
    for (const LoggedReport& r : reports())
        if (r.text == text)
            return true;
    return false;
}

} // namespace VNPADT::testing
