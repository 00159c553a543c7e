/*
 * Checks, cuts, replaces and converts short texts through free functions that work on their
 * arguments alone. The number-list check first removes the blanks it tolerates and then judges
 * what is left. The splitting and replacing functions edit the caller's text in place, so repeated
 * calls walk through it piece by piece. Letter case and the 16-bit form come from the qmxwin
 * layer, and number and time conversions from the C library.
 */
#include "QMXTextUtil.h"

#include "ui_message_box.h"
#include "win_codepage.h"
#include "win_text.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Repeats a replacement until the search text no longer occurs (a single pass of ReplaceAll can
// leave new occurrences where a replaced text meets its neighbour).
void ReplaceUntilGone(std::string& text, const std::string& what, const std::string& with) {
    // "1  ,2" with two blanks becomes "1 ,2" in the first pass and "1,2" in the second. The loop
    // ends because each replacement used here is shorter than its search text; one that contained
    // the search text would keep it running forever.
    while (ReplaceAll(text, what, with) > 0) {
    }
}

}  // namespace

bool IsValidNumberList(std::string text) {
    // Only a text that arrives empty is accepted here. One made of spaces becomes empty by the
    // trimming below and is refused further down.
    if (text.empty()) return true;
    text = Lower(Trim(text, " "));
    if (text == "*") return true;

    // Blanks next to a separator go, so "1 - 3, 5" becomes "1-3,5". A blank between two digits
    // stays and fails the character check, so "1 2" is refused rather than read as 12.
    ReplaceUntilGone(text, " ,", ",");
    ReplaceUntilGone(text, ", ", ",");
    ReplaceUntilGone(text, " -", "-");
    ReplaceUntilGone(text, "- ", "-");

    if (text.find_first_not_of("0123456789,-") != std::string::npos) return false;
    // With the checks of both ends below, this leaves a digit on either side of every separator.
    for (const char* bad : {",,", "--", ",-", "-,"}) {
        if (text.find(bad) != std::string::npos) return false;
    }
    if (text.empty()) return false;  // counts as ending in ","
    if (text.front() == ',' || text.front() == '-') return false;
    if (text.back() == ',' || text.back() == '-') return false;

    // The count restarts at each comma: "1-2,3-4" passes, "1-2-3" fails at its second hyphen. The
    // bounds are not compared, so "5-3" passes too.
    int hyphens = 0;
    for (char c : text) {
        if (c == ',') {
            hyphens = 0;
        } else if (c == '-' && ++hyphens > 1) {
            return false;
        }
    }
    return true;
}

bool IsValidNumberList(const std::string& settingName, std::string text) {
    (void)settingName;
    return IsValidNumberList(std::move(text));
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    // Must come before substr, which throws when its start lies beyond the text.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Trim(const std::string& text, std::string_view blanks) {
    // The explicit view selects the other overload; passing the string itself would make this
    // function call itself without end.
    return std::string(Trim(std::string_view(text), blanks));
}

// The letter-case rule is the platform's (win_text.h), shared with the window system.
std::string Lower(std::string text) { return qmxwin::to_lower(std::move(text)); }

std::string Upper(std::string text) { return qmxwin::to_upper(std::move(text)); }

bool EqualsNoCase(std::string_view a, std::string_view b) { return qmxwin::equals_no_case(a, b); }

int CompareNoCase(std::string_view a, std::string_view b) { return qmxwin::compare_no_case(a, b); }

// Works byte by byte, so a character of several bytes gives several underscores. Different names
// can meet in one identifier: "A-b" and "a b" both become "a_b". A leading digit is kept.
std::string MakeIdentifier(std::string text) {
    text = Lower(std::move(text));
    for (char& c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!keep) c = '_';
    }
    return text;
}

std::string SplitAtFirst(std::string& text, const std::string& separator) {
    const auto pos = text.find(separator);
    if (pos == std::string::npos) {
        std::string all = std::move(text);
        // A moved-from string has no guaranteed content, so it is emptied explicitly.
        text.clear();
        return all;
    }
    std::string head = text.substr(0, pos);
    // "a|b|c" returns "a" and leaves "b|c". "a|" leaves an empty text just as "a" does, so the
    // caller cannot tell the two apart afterwards.
    text.erase(0, pos + separator.size());
    return head;
}

std::string_view SplitAtFirst(std::string_view& text, std::string_view separator) {
    const std::size_t pos = text.find(separator);
    // Without a separator pos is npos, and substr then takes the whole text.
    std::string_view head = text.substr(0, pos);
    text = pos == std::string_view::npos ? std::string_view() : text.substr(pos + separator.size());
    return head;
}

std::string SplitAtLastChar(std::string& text, char c) {
    const auto pos = text.rfind(c);
    if (pos == std::string::npos) {
        std::string all = std::move(text);
        text.clear();
        return all;
    }
    std::string tail = text.substr(pos + 1);
    // Drops c together with the tail: "a.b.c" split at '.' returns "c" and leaves "a.b".
    text.erase(pos);
    return tail;
}

int ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty search text would be found at every position, and the loop below would never end.
    if (what.empty() || what == with) return 0;
    int count = 0;
    std::string::size_type pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        pos += with.size();
        ++count;
    }
    return count;
}

std::string IntToString(std::int32_t value) { return std::to_string(value); }

std::string UIntToString(std::uint32_t value) { return std::to_string(value); }

// The unsigned cast keeps the low byte of negative values as well: -1 gives "255", 256 gives "0".
std::string ByteToString(int value) { return std::to_string(static_cast<unsigned>(value) & 0xFFu); }

std::string DoubleToString(double value) {
    char buf[128];
    // Trailing zeros are dropped, so 0.5 gives "0.5", while 0.1 shows the many digits of its
    // binary value.
    std::snprintf(buf, sizeof buf, "%.50g", value);
    return buf;
}

int StringToInt(const std::string& text) {
    // On overflow strtoll returns the limit of long long, so the clamping below also holds for
    // longer digit strings.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double StringToDouble(const std::string& text) { return std::atof(text.c_str()); }

std::u16string AnsiToBSTR(const char* text) { return qmxwin::ansi_to_utf16(text); }

namespace {

// The system's text for the common failure codes of the modelling tool's interface.
const char* SystemErrorText(std::uint32_t code) {
    switch (code) {
        case 0x80004001u: return "Not implemented";
        case 0x80004002u: return "No such interface supported";
        case 0x80004003u: return "Invalid pointer";
        case 0x80004004u: return "Operation aborted";
        case 0x80004005u: return "Unspecified error";
        case 0x8000FFFFu: return "Catastrophic failure";
        case 0x80070005u: return "Access is denied.";
        case 0x8007000Eu: return "Not enough memory resources are available to complete this operation.";
        case 0x80070057u: return "The parameter is incorrect.";
        default: return "Unknown error";
    }
}

}  // namespace

void ShowSystemError(const std::string& operation, std::int32_t code) {
    // The sign bit marks a failure. -2147467259, for example, is printed as 80004005 and looked up
    // in that unsigned form.
    if (code >= 0) return;
    const auto ucode = static_cast<std::uint32_t>(code);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", ucode);
    qmxui::MessageBoxRequest request;
    request.caption = "Error";
    request.text = operation + " failed with error 0x" + hex + ": " + SystemErrorText(ucode);
    request.buttons = qmxui::Buttons::Ok;
    request.icon = qmxui::Icon::Error;
    request.default_answer = qmxui::Answer::Ok;
    qmxui::message_box(request);
}

std::string FormatTime(const char* format, std::time_t time) {
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return {};
    char buffer[128];
    const std::size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    // Uses the returned length because the buffer's content is unspecified when strftime reports
    // 0.
    return std::string(buffer, length);
}
