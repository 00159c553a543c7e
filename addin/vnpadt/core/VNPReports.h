// The library's reports. Each creates one record of the add-in's message log with its string-table
// text, severity, criticality, module and visibility, and hands it to the log. Every reporter takes
// first the reporting source file, the line of the report site and the reporting function's
// qualified name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace VNPADT {

// Fills the "%s" of the text with the arguments in order; an argument without a "%s" left logs
// text 11509 and is dropped.
std::string replacePlaceholders(const std::string& text, std::initializer_list<std::string> arguments);

void reportNoVNPTypeForClassifier(const char* file, std::uint32_t line, const char* function, const char* guid);
void reportInvalidMultiplicity(const char* file, std::uint32_t line, const char* function, const char* roleName);
void reportOutOfMemory(const char* file, std::uint32_t line, const char* function);
void reportUnknownException(const char* file, std::uint32_t line, const char* function);
void reportXmlLibraryError(const char* file, std::uint32_t line, const char* function);
void reportFileNotOpened(const char* file, std::uint32_t line, const char* function);
void reportMaximumPartsReached(const char* file, std::uint32_t line, const char* function);
void reportNullParameter(const char* file, std::uint32_t line, const char* function, const char* typeName);
void reportEnumToStringFailed(const char* file, std::uint32_t line, const char* function);
void reportStringToEnumFailed(const char* file, std::uint32_t line, const char* function);
void reportSDInstLineNameParseError(const char* file, std::uint32_t line, const char* function,
                                    const char* instLineName, bool visibleToUser);
void reportSDInstLineIndexUnsupported(const char* file, std::uint32_t line, const char* function,
                                      const char* instLineName);
void reportDuplicateClassSpecialization(const char* file, std::uint32_t line, const char* function,
                                        const char* className);
void reportArgumentDirectionNotInOut(const char* file, std::uint32_t line, const char* function,
                                     const char* argumentName, bool isError);
void reportNonModifiableMEIsModified(const char* file, std::uint32_t line, const char* function,
                                     const char* contextFile, std::int32_t contextLine,
                                     const char* contextFunction);
void reportMetaModelInconsistency(const char* file, std::uint32_t line, const char* function);
void reportUnexpectedCase(const char* file, std::uint32_t line, const char* function);
void reportPackageClassNamePolicyUndefined(const char* file, std::uint32_t line, const char* function,
                                           const char* packageName);
void reportMultiplicityNotConstant(const char* file, std::uint32_t line, const char* function,
                                   const char* expression, const char* elementName);
void reportCyclicTestScenarioReference(const char* file, std::uint32_t line, const char* function,
                                       const char* scenarioName);

} // namespace VNPADT
