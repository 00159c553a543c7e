/*
 * Keeps numbered message records in memory, mirrors each one to an optional text file and tells
 * the user about some of them through a callback. A caller builds a record with one of the create
 * functions and hands it to AddMessageToLog, which numbers and stores it, appends it to the file
 * and then notifies. Numbers, records, file path and callback live in one process-wide object, and
 * the functions that touch it hold its lock. The file is opened and closed for each record, so no
 * handle stays open between additions. Selection hands out stored records, which can then be
 * written to another file.
 */
#include "QMXMessageLog.h"

#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "win_file.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

namespace {

// The process-wide log. One recursive lock makes each addition (number, store, file, notification)
// one step; it is recursive so that a callback that itself reports does not block.
struct MessageLog {
    std::recursive_mutex mutex;
    // The number given to the latest record. It is raised before use, so the first record gets 1
    // and 0 means none was added since the start or the last clear.
    std::int32_t counter = 0;
    // Keyed by record number, which lets a range be found with lower_bound instead of a full scan.
    std::map<std::int64_t, LogMessageRef> records;
    // Empty while no log file is set; otherwise already normalized to "/" separators.
    std::string path;
    MessageNotificationCallback callback;
};

// A function-local static is built on the first call, and C++ makes that safe between threads, so
// even code that runs during static initialization can log.
MessageLog& Log() {
    static MessageLog log;
    return log;
}

// Building a std::string from a null pointer is undefined, so null becomes an empty text here.
std::string TextOrEmpty(const char* s) { return s ? std::string(s) : std::string(); }

// The C library's asctime form of the local time, day with two digits, with its line break.
std::string AscTime(std::int64_t seconds) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // The line break is returned even without a time, because WriteLogMessage relies on it to end
    // the time line.
    if (localtime_r(&t, &tm) == nullptr) return "\n";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %d\n", kDays[tm.tm_wday % 7],
                  kMonths[tm.tm_mon % 12], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_year + 1900);
    return buf;
}

bool WriteText(std::FILE* file, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

std::string Label(int id) { return LoadMessage(id) + ": "; }

// The values are single bits (1, 2, 4) so that SelectLogMessages can match them against masks. An
// id4 of 0 means the enumeration has no third value: a visibility of 4 gets the fallback text
// 19501, as 0 or 3 would.
std::string EnumText(std::int32_t value, int id1, int id2, int id4) {
    switch (value) {
        case 1: return LoadMessage(id1);
        case 2: return LoadMessage(id2);
        case 4: return id4 != 0 ? LoadMessage(id4) : LoadMessage(19501);
        default: return LoadMessage(19501);
    }
}

bool SharesBit(std::int32_t value, std::int32_t mask) { return (value & mask) != 0; }

}  // namespace

std::string GetSeverityText(std::int32_t severity) { return EnumText(severity, 19502, 19503, 19504); }
std::string GetCriticalityText(std::int32_t criticality) { return EnumText(criticality, 19505, 19506, 19507); }
std::string GetVisibilityText(std::int32_t visibility) { return EnumText(visibility, 19508, 19509, 0); }

LogMessage::LogMessage(std::string text, std::int32_t severity, std::int32_t criticality, std::string module,
                       std::string function, std::string line, std::string file, std::int64_t time,
                       std::int32_t visibility, std::int32_t id)
    : text_(std::move(text)),
      severity_(severity),
      criticality_(criticality),
      module_(std::move(module)),
      function_(std::move(function)),
      line_(std::move(line)),
      file_(std::move(file)),
      time_(time),
      visibility_(visibility),
      id_(id) {}

// Runs the callback with the log's lock held: the callback may log from the same thread, but other
// threads wait until it returns.
void LogMessage::NotifyUser() const {
    MessageLog& log = Log();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    if (!log.callback) return;
    if (visibility_ != MessageVisibility::USER) return;
    // Errors and informations are shown whatever their criticality; any other severity needs a
    // criticality above LOW.
    const bool shown = severity_ == MessageSeverity::ERROR || severity_ == MessageSeverity::INFORMATION ||
                       criticality_ > MessageCriticality::LOW;
    if (!shown) return;
    log.callback("", "\n\n" + GetSeverityText(severity_) + ": " + text_);
}

std::unique_ptr<LogMessage> CreateLogMessage(const std::string& text, std::int32_t severity,
                                             std::int32_t criticality, const char* module,
                                             const char* function, std::int32_t lineNumber,
                                             const char* file, std::int32_t visibility, std::int32_t id) {
    // The time is taken when the record is created, not when it is added to the log.
    return std::make_unique<LogMessage>(text, severity, criticality, TextOrEmpty(module), TextOrEmpty(function),
                                        IntToString(lineNumber), TextOrEmpty(file),
                                        static_cast<std::int64_t>(std::time(nullptr)), visibility, id);
}

std::unique_ptr<LogMessage> CreateLogMessageFromTexts(const std::string& text, std::int32_t severity,
                                                      std::int32_t criticality, const std::string& module,
                                                      const std::string& function, const std::string& line,
                                                      const std::string& file, std::int32_t visibility,
                                                      std::int32_t id) {
    return std::make_unique<LogMessage>(text, severity, criticality, module, function, line, file,
                                        static_cast<std::int64_t>(std::time(nullptr)), visibility, id);
}

void AddMessageToLog(std::unique_ptr<LogMessage> record) {
    if (!record) return;
    MessageLog& log = Log();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    // Wraps like the 32-bit counter it is, without overflowing a signed integer.
    log.counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(log.counter) + 1u);
    // The plain pointer is taken before the move empties the unique_ptr; the object itself then
    // belongs to the map.
    const LogMessage* stored = record.get();
    log.records[log.counter] = LogMessageRef(std::move(record));
    // The result is ignored on purpose of order: a failed file write neither removes the stored
    // record nor stops the notification.
    AppendToLogFile(stored);
    stored->NotifyUser();
}

bool SetMessageLogFile(const std::string& path) {
    MessageLog& log = Log();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    // An empty path switches file output off; an existing file is left as it is.
    if (path.empty()) {
        log.path.clear();
        return true;
    }
    const std::string normalized = NormalizePathSeparators(path);
    // Opening with "w" proves the path can be written and empties an earlier log. On failure the
    // previous path stays in use.
    std::FILE* f = qmxwin::file_open(normalized, "w");
    if (f == nullptr) return false;
    std::fclose(f);
    log.path = normalized;
    return true;
}

std::string GetMessageLogFile() {
    MessageLog& log = Log();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    return log.path;
}

bool SetMessageNotificationCallback(MessageNotificationCallback callback) {
    MessageLog& log = Log();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    log.callback = std::move(callback);
    return true;
}

bool AppendToLogFile(const LogMessage* record) {
    MessageLog& log = Log();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    if (record == nullptr || log.path.empty()) return false;
    return WriteLogMessageToFile(log.path, record);
}

// Builds the whole record first and writes it in one call. The flush makes buffered write errors
// show in the result.
bool WriteLogMessage(std::FILE* file, const LogMessage* record) {
    if (file == nullptr || record == nullptr) return false;
    std::string out;
    // A record ends without a line break, so this one ends the previous record's last line and the
    // next leaves a blank line between them.
    out += "\n";
    // This is the id given at creation, not the number under which the log stores the record.
    out += "\n" + Label(19519) + IntToString(record->GetId());
    out += "\n" + Label(19510) + AscTime(record->GetTime());
    // No leading line break here, since AscTime has already supplied one.
    out += Label(19511) + record->GetText();
    out += "\n" + Label(19512) + GetSeverityText(record->GetSeverity());
    out += "\n" + Label(19513) + GetCriticalityText(record->GetCriticality());
    out += "\n" + Label(19514) + record->GetModule();
    out += "\n" + Label(19515) + record->GetFunction();
    out += "\n" + Label(19516) + record->GetLine();
    out += "\n" + Label(19517) + record->GetFile();
    out += "\n" + Label(19518) + GetVisibilityText(record->GetVisibility());
    return WriteText(file, out) && std::fflush(file) == 0;
}

// Appends matches to result without clearing it, in ascending number order. A record must share a
// bit with all three masks: severityMask 5 accepts severities 1 and 4 but not 2, and a mask of 0
// accepts nothing. An empty module accepts every module.
bool SelectLogMessages(std::vector<LogMessageRef>& result, std::int64_t from, std::int64_t to,
                       std::int32_t severityMask, std::int32_t criticalityMask,
                       std::int32_t visibilityMask, const std::string& module) {
    MessageLog& log = Log();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    for (auto it = log.records.lower_bound(from); it != log.records.end(); ++it) {
        // Both ends of the range are inclusive, and a negative upper end means no limit: from 3 to
        // 5 yields records 3, 4 and 5.
        if (to >= 0 && it->first > to) break;
        const LogMessage& r = *it->second;
        if (!SharesBit(r.GetSeverity(), severityMask) || !SharesBit(r.GetCriticality(), criticalityMask) ||
            !SharesBit(r.GetVisibility(), visibilityMask)) {
            continue;
        }
        if (!module.empty() && r.GetModule() != module) continue;
        result.push_back(it->second);
    }
    return true;
}

void ClearMessageLog() {
    MessageLog& log = Log();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    log.records.clear();
    // Numbering restarts at 1, so numbers remembered from before the clear no longer identify the
    // same records. The file and the callback stay set.
    log.counter = 0;
}

std::int32_t GetLastMessageNumber() {
    MessageLog& log = Log();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    return log.counter;
}

LogMessageRef GetLastLogMessage() {
    MessageLog& log = Log();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    // The map is ordered by number, so its last entry has the highest one; an empty map has no
    // last entry to read, hence null.
    return log.records.empty() ? nullptr : log.records.rbegin()->second;
}

bool WriteLogMessageToFile(const std::string& path, const LogMessage* record) {
    if (record == nullptr) return false;
    std::FILE* f = qmxwin::file_open(NormalizePathSeparators(path), "a");
    if (f == nullptr) return false;
    const bool written = WriteLogMessage(f, record);
    // Closed in its own statement so that a failed write cannot skip it through short-circuiting;
    // closing can also report a late write error.
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

bool WriteLogMessagesToFile(const std::string& path, const std::vector<LogMessageRef>& records) {
    // Replaces the file's content, unlike WriteLogMessageToFile, which appends; an empty list
    // leaves an empty file. After a failed record the remaining ones are still tried.
    std::FILE* f = qmxwin::file_open(NormalizePathSeparators(path), "w");
    if (f == nullptr) return false;
    bool written = true;
    for (const LogMessageRef& r : records) {
        // A null entry writes nothing, as before; a failed write fails the whole.
        if (r && !WriteLogMessage(f, r.get())) written = false;
    }
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}
