// The message log: every part of the add-in reports through it.
//
// A reporter builds a LogMessage (CreateLogMessage) and hands it to AddMessageToLog, which numbers
// it (1, 2, ... since load or the last ClearMessageLog), keeps it for the life of the add-in,
// appends it as a block of labelled lines to the log file ("qmx.log" beside the project, see
// InitLogFiles) and passes user-visible, important records to the notification callback (the
// host's output window). One addition completes before the next begins, whatever the thread.
// The log never shows a message box.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Values are single bits, so selections combine them into masks. Fields hold any 32-bit value;
// values outside these have the text "UNKNOWN".
struct MessageSeverity {
    enum Value : std::int32_t { INFORMATION = 1, WARNING = 2, ERROR = 4 };
};
struct MessageCriticality {
    enum Value : std::int32_t { LOW = 1, MEDIUM = 2, HIGH = 4 };
};
struct MessageVisibility {
    enum Value : std::int32_t { USER = 1, INTERNAL = 2 };
};

// The texts of the values from the string table ("UNKNOWN" for anything else).
std::string GetSeverityText(std::int32_t severity);
std::string GetCriticalityText(std::int32_t criticality);
std::string GetVisibilityText(std::int32_t visibility);

// One record. Owned by its creator until passed to AddMessageToLog, then shared by the log and
// whoever it handed the record to (SelectLogMessages, GetLastLogMessage): a record handed out
// stays valid after ClearMessageLog, for as long as its holder keeps it.
class LogMessage {
public:
    LogMessage(std::string text, std::int32_t severity, std::int32_t criticality, std::string module,
               std::string function, std::string line, std::string file, std::int64_t time,
               std::int32_t visibility, std::int32_t id);

    std::string GetText() const { return text_; }
    std::int32_t GetSeverity() const { return severity_; }
    std::int32_t GetCriticality() const { return criticality_; }
    std::string GetModule() const { return module_; }
    std::string GetFunction() const { return function_; }
    std::string GetLine() const { return line_; }
    std::string GetFile() const { return file_; }
    // Seconds since 1 January 1970 UTC.
    std::int64_t GetTime() const { return time_; }
    std::int32_t GetVisibility() const { return visibility_; }
    std::int32_t GetId() const { return id_; }

    // Passes "\n\n<severity text>: <text>" to the callback (empty pane name) when the record is
    // USER-visible and either an ERROR or INFORMATION or of criticality above LOW.
    void NotifyUser() const;

private:
    std::string text_;
    std::int32_t severity_;
    std::int32_t criticality_;
    std::string module_;
    std::string function_;
    std::string line_;
    std::string file_;
    std::int64_t time_;
    std::int32_t visibility_;
    std::int32_t id_;
};

// Receives a pane name and a text; its result is ignored.
using MessageNotificationCallback = std::function<void(std::string pane, std::string text)>;

// A record stamped with the current time; the line number is kept as its decimal text. Null
// module, function or file texts count as empty.
std::unique_ptr<LogMessage> CreateLogMessage(const std::string& text, std::int32_t severity,
                                             std::int32_t criticality, const char* module,
                                             const char* function, std::int32_t lineNumber,
                                             const char* file, std::int32_t visibility, std::int32_t id);
std::unique_ptr<LogMessage> CreateLogMessageFromTexts(const std::string& text, std::int32_t severity,
                                                      std::int32_t criticality, const std::string& module,
                                                      const std::string& function, const std::string& line,
                                                      const std::string& file, std::int32_t visibility,
                                                      std::int32_t id);

// Numbers, stores, writes and notifies the record; null is ignored.
void AddMessageToLog(std::unique_ptr<LogMessage> record);

// Creates or empties the file and logs to it from now on; an empty path switches file logging
// off. False (the earlier file stays in use) when the file cannot be created.
bool SetMessageLogFile(const std::string& path);
// The file in use ("" when none).
std::string GetMessageLogFile();

// Installs the callback, replacing any earlier one (an empty function removes it); true.
bool SetMessageNotificationCallback(MessageNotificationCallback callback);

// Appends the record to the log file; false when there is none, it cannot be opened, or writing
// to it fails.
bool AppendToLogFile(const LogMessage* record);

// Writes one record in the layout of "qmx.log" and flushes it; false for a null file or record
// (nothing written) or when the writing fails (a full disk).
bool WriteLogMessage(std::FILE* file, const LogMessage* record);

// A record as the log hands it out.
using LogMessageRef = std::shared_ptr<const LogMessage>;

// Appends to the caller's list, in ascending number, every stored record numbered from..to (no
// upper end when to is negative) whose severity, criticality and visibility each share a bit with
// the mask, and whose module is the given one unless that is empty. True.
bool SelectLogMessages(std::vector<LogMessageRef>& result, std::int64_t from, std::int64_t to,
                       std::int32_t severityMask, std::int32_t criticalityMask,
                       std::int32_t visibilityMask, const std::string& module);

// Deletes every stored record and sets the counter to 0.
void ClearMessageLog();

// The number of the last record added (0 when none).
std::int32_t GetLastMessageNumber();
// The stored record with the highest number, or null.
LogMessageRef GetLastLogMessage();

// Appends one record to the named file; false when it cannot be opened, the record is null, or
// writing or closing the file fails.
bool WriteLogMessageToFile(const std::string& path, const LogMessage* record);
// Empties the named file and writes the records in list order; false when it cannot be opened or
// writing or closing it fails.
bool WriteLogMessagesToFile(const std::string& path, const std::vector<LogMessageRef>& records);
