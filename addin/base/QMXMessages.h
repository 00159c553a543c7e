// Texts of the string table with their placeholders filled.
//
// Every user-visible text of the add-in comes from the string table by id. LoadMessage fills the
// six placeholders "%TESTCASENAME", "%TESTCONTEXTNAME", "%TESTPACKAGENAME", "%ETC", "%FOO" and
// "%BAR", in that order, each step working on the result of the previous one. A localized table
// loaded with LoadLocalizedStringTable takes precedence over the built-in English texts; ids it
// lacks keep their English text. An id that no table holds gives "".
#pragma once

#include <string>

std::string LoadMessage(int id, std::string testCaseName = "", std::string testContextName = "",
                        std::string testPackageName = "", std::string etc = "", std::string foo = "",
                        std::string bar = "");

// The text of the id, no placeholder touched ("" when no table holds it).
std::string LoadResourceString(int id);

// The current local date and time in the long form, e.g. "Sunday, March 14, 2027 12:41:29"
// (at most 127 characters).
std::string GetLocalTimeText();

// Loads a localized string table from a text file and makes it the first place of every lookup.
// Each line is an id, one tab and the text; in the text "\n" stands for a line break, "\t" for a
// tab and "\\" for a backslash. Empty lines and lines starting with "#" are skipped, as are lines
// without an id. Returns false (and keeps the table in force) when the file cannot be read.
bool LoadLocalizedStringTable(const std::string& path);

// Drops the localized table: the built-in English texts are used again.
void ClearLocalizedStringTable();
