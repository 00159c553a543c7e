// Test scaffolding: collects what the library reported to the add-in's message log since the sink
// was made (or last cleared).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VNPADT::testing {

struct LoggedReport {
    std::int32_t id;  // the record's numeric id
    std::string text;
    std::int32_t severity;
    std::int32_t criticality;
    std::string module;
    std::string function;
    std::int32_t visibility;
};

class LogSink {
public:
    // Starts after the last record logged so far.
    LogSink();
    // The records logged since the start, oldest first.
    std::vector<LoggedReport> reports() const;
    // Forgets what was logged so far.
    void clear();
    // True when a record's text equals the given text.
    bool hasText(const std::string& text) const;

private:
    std::int64_t start_;
};

} // namespace VNPADT::testing
