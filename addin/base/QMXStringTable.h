// The add-in's string table: every user-visible text of the add-in by its numeric id, in English,
// built into the add-in. An optional localized table (a text file, see LoadLocalizedStringTable in
// QMXMessages.h) overlays it. Texts are bytes; nothing is converted.
#pragma once

namespace qmxstrings {

struct Entry {
    int id;
    const char* text;
};

// The built-in English text of the id, or null when the table has none.
const char* FindBuiltInText(int id);

// The built-in table, sorted by ascending id without duplicates (checked at compile time).
const Entry* BuiltInBegin();
const Entry* BuiltInEnd();

}  // namespace qmxstrings
