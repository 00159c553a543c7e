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

}  // namespace qmxstrings
