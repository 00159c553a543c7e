// XML writing and text services of the library: XML ids, attribute setters, writing a tree to a
// file, the predefined types and stereotypes by name, coverage-kind texts and range texts.
#pragma once

#include "VNPForward.h"
#include "VNPNavigationStep.h"

#include <cstdint>
#include <string>

namespace VNPADT {

// "_" and a decimal number, the same for every request for the same object; owned by the id list.
const char* getXmlId(const void* element);
// Empties the id list and restarts the counter at 0.
void resetXmlIds();

bool setXmlAttributeChar(xmlNodePtr node, const char* name, std::int8_t value);
bool setXmlAttributeInt(xmlNodePtr node, const char* name, std::int32_t value);
bool setXmlAttributeUnsigned(xmlNodePtr node, const char* name, std::uint32_t value);
bool setXmlAttributeCString(xmlNodePtr node, const char* name, const char* value);
bool setXmlAttributeString(xmlNodePtr node, const char* name, const std::string* value);
bool setXmlAttributeEnum(xmlNodePtr node, const char* name, const char* literal);
bool setXmlAttributeBool(xmlNodePtr node, const char* name, bool value);
// A newly allocated UTF-8 copy of a text in the ANSI code page, or null.
char* my_c_string_to_utf8_string(const char* text);
bool WriteXml(xmlNodePtr root, const char* path);
bool freeXmlNode(xmlNodePtr node);

VNPRhapType* getPredefinedVoidType(VNPRhapProject* project, std::int32_t language);
VNPRhapType* getPredefinedIntType(VNPRhapProject* project, std::int32_t language);
VNPRhapType* getPredefinedBoolType(VNPRhapProject* project);

const char* coverageKindToText(std::int32_t coverageKind);
std::int32_t textToCoverageKind(const char* text);
const char* getPredefinedStereotypeName(std::int32_t index);
const char* getPredefinedStereotypeGUID(std::int32_t index, VNPRhapProject* project);

std::string navigationPathToString(const VNPNavigationPath& path);
bool isSameNavigationPath(const VNPNavigationPath& first, const VNPNavigationPath& second);
bool findRangeOperator(const std::string& text, std::size_t& position);
std::string getRangeLowerText(const std::string& text, std::size_t position);
std::string getRangeUpperText(const std::string& text, std::size_t position);
std::string trimWhitespace(const std::string& text);

} // namespace VNPADT
