/*
 * Turns a problem met elsewhere in the library into one record of the message log. A reporter
 * picks the text id, the values for its placeholders, the severity, the criticality and the
 * visibility, and passes them to report, which loads the text, fills it through
 * replacePlaceholders and adds the record. The order of the values in a reporter is the order in
 * which the placeholders of its text are filled. Reporters return nothing, so the caller still has
 * to handle the failure itself.
 */
#include "VNPReports.h"

#include "QMXMessageLog.h"
#include "QMXMessages.h"

#include <initializer_list>
#include <string>

namespace VNPADT {

// Arguments are placed one at a time from left to right: "%s in %s" with "A" and "B" becomes "A in
// %s", then "A in B". With fewer arguments than placeholders, the remaining "%s" stay in the
// result.
std::string replacePlaceholders(const std::string& text, std::initializer_list<std::string> arguments) {
    // The text may come from a localized table, so it is never used as a format string.
    std::string result = text;
    std::size_t position = 0;
    // Once a search fails, no later argument can find a placeholder, so the search is skipped, but
    // each of these arguments still logs its own record.
    bool missing = false;
    for (const std::string& argument : arguments) {
        std::size_t found = missing ? std::string::npos : result.find("%s", position);
        if (found == std::string::npos) {
            missing = true;
            // The record is built directly and not through report, which calls this function
            // itself.
            AddMessageToLog(CreateLogMessageFromTexts(LoadResourceString(11509), MessageSeverity::INFORMATION,
                                                      MessageCriticality::MEDIUM, "VNPADT", "", "", "",
                                                      MessageVisibility::INTERNAL, 0));
            continue;
        }
        result.replace(found, 2, argument);
        // A "%s" inside the argument receives the next argument.
        position = found;
    }
    return result;
}

namespace {

// Building a std::string from a null pointer is undefined, so a null name is turned into an empty
// text before it reaches the record.
std::string orEmpty(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// The function name, line and file go into the record separately from the values that fill the
// text. The values live in a temporary array that ends with the reporter's call, so they must not
// be kept.
void report(std::int32_t textId, std::initializer_list<std::string> values, std::int32_t severity,
            std::int32_t criticality, std::int32_t visibility, const char* file, std::uint32_t line,
            const char* function, const char* module = "VNPADT") {
    std::string text = replacePlaceholders(LoadResourceString(textId), values);
    AddMessageToLog(CreateLogMessageFromTexts(text, severity, criticality, module, orEmpty(function),
                                              std::to_string(line), orEmpty(file), visibility, 0));
}

constexpr std::int32_t kInformation = MessageSeverity::INFORMATION;
constexpr std::int32_t kWarning = MessageSeverity::WARNING;
constexpr std::int32_t kError = MessageSeverity::ERROR;
constexpr std::int32_t kMedium = MessageCriticality::MEDIUM;
constexpr std::int32_t kHigh = MessageCriticality::HIGH;
constexpr std::int32_t kUser = MessageVisibility::USER;
constexpr std::int32_t kInternal = MessageVisibility::INTERNAL;

} // namespace

void reportNoVNPTypeForClassifier(const char* file, std::uint32_t line, const char* function, const char* guid) {
    report(11501, {orEmpty(guid)}, kWarning, kMedium, kInternal, file, line, function);
}
// The function name is used twice: as the second value of the text and as the function of the
// record.
void reportInvalidMultiplicity(const char* file, std::uint32_t line, const char* function, const char* roleName) {
    report(11502, {orEmpty(roleName), orEmpty(function)}, kWarning, kMedium, kInternal, file, line, function);
}
void reportOutOfMemory(const char* file, std::uint32_t line, const char* function) {
    report(11503, {orEmpty(function)}, kError, kHigh, kInternal, file, line, function);
}
void reportUnknownException(const char* file, std::uint32_t line, const char* function) {
    report(11504, {orEmpty(function)}, kError, kHigh, kInternal, file, line, function);
}
void reportXmlLibraryError(const char* file, std::uint32_t line, const char* function) {
    report(11505, {orEmpty(function)}, kError, kHigh, kInternal, file, line, function);
}
void reportFileNotOpened(const char* file, std::uint32_t line, const char* function) {
    report(11506, {orEmpty(function)}, kError, kHigh, kInternal, file, line, function);
}
void reportMaximumPartsReached(const char* file, std::uint32_t line, const char* function) {
    report(11507, {orEmpty(function)}, kError, kHigh, kInternal, file, line, function);
}
// The type name fills the first placeholder and the function the second; swapping them would
// exchange the two in the message.
void reportNullParameter(const char* file, std::uint32_t line, const char* function, const char* typeName) {
    report(11508, {orEmpty(typeName), orEmpty(function)}, kInformation, kMedium, kInternal, file, line, function);
}
void reportEnumToStringFailed(const char* file, std::uint32_t line, const char* function) {
    report(11510, {orEmpty(function)}, kError, kHigh, kInternal, file, line, function);
}
void reportStringToEnumFailed(const char* file, std::uint32_t line, const char* function) {
    report(11511, {orEmpty(function)}, kError, kHigh, kInternal, file, line, function);
}
// Severity and criticality are the same in both cases; visibleToUser changes only the visibility
// of the record.
void reportSDInstLineNameParseError(const char* file, std::uint32_t line, const char* function,
                                    const char* instLineName, bool visibleToUser) {
    report(11512, {orEmpty(instLineName)}, kWarning, kHigh, visibleToUser ? kUser : kInternal, file, line, function);
}
void reportSDInstLineIndexUnsupported(const char* file, std::uint32_t line, const char* function,
                                      const char* instLineName) {
    report(11513, {orEmpty(instLineName)}, kWarning, kHigh, kUser, file, line, function);
}
void reportDuplicateClassSpecialization(const char* file, std::uint32_t line, const char* function,
                                        const char* className) {
    report(11514, {orEmpty(className)}, kWarning, kHigh, kInternal, file, line, function);
}
// isError only switches between error and warning; the record has user visibility in both cases.
void reportArgumentDirectionNotInOut(const char* file, std::uint32_t line, const char* function,
                                     const char* argumentName, bool isError) {
    report(11515, {orEmpty(argumentName)}, isError ? kError : kWarning, kHigh, kUser, file, line, function);
}
// file and line name the place that reports, while the context values name a second place and
// appear only inside the text, so contextLine is turned into decimal digits, 42 into "42".
void reportNonModifiableMEIsModified(const char* file, std::uint32_t line, const char* function,
                                     const char* contextFile, std::int32_t contextLine,
                                     const char* contextFunction) {
    report(11517, {orEmpty(function), orEmpty(contextFile), std::to_string(contextLine), orEmpty(contextFunction)},
           kError, kHigh, kInternal, file, line, function);
}
void reportMetaModelInconsistency(const char* file, std::uint32_t line, const char* function) {
    report(11518, {orEmpty(function)}, kError, kHigh, kInternal, file, line, function);
}
void reportUnexpectedCase(const char* file, std::uint32_t line, const char* function) {
    report(11519, {orEmpty(function)}, kError, kHigh, kInternal, file, line, function);
}
void reportPackageClassNamePolicyUndefined(const char* file, std::uint32_t line, const char* function,
                                           const char* packageName) {
    report(11520, {orEmpty(packageName)}, kWarning, kHigh, kUser, file, line, function);
}
void reportMultiplicityNotConstant(const char* file, std::uint32_t line, const char* function,
                                   const char* expression, const char* elementName) {
    report(11521, {orEmpty(expression), orEmpty(elementName)}, kWarning, kMedium, kUser, file, line, function);
}
// The one reporter that overrides the default module, so its record carries "VNPGeneration"
// instead of "VNPADT".
void reportCyclicTestScenarioReference(const char* file, std::uint32_t line, const char* function,
                                       const char* scenarioName) {
    report(15023, {orEmpty(scenarioName)}, kError, kHigh, kUser, file, line, function, "VNPGeneration");
}

} // namespace VNPADT
