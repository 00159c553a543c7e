// The built-in English string table. Rows stay sorted by id: the lookup is a binary search, and a
// row out of order or a duplicate id stops the build.
#include "QMXStringTable.h"

#include <algorithm>
#include <iterator>

namespace qmxstrings {
namespace {

constexpr Entry kTable[] = {
    // Message log: enumeration texts and record labels.
    {19501, "UNKNOWN"},
    {19502, "INFORMATION"},
    {19503, "WARNING"},
    {19504, "ERROR"},
    {19505, "LOW"},
    {19506, "MEDIUM"},
    {19507, "HIGH"},
    {19508, "USER"},
    {19509, "INTERNAL"},
    {19510, "TIME"},
    {19511, "MSG"},
    {19512, "SEVERITY"},
    {19513, "CRITICALITY"},
    {19514, "MODULE"},
    {19515, "FUNCTION"},
    {19516, "LINE"},
    {19517, "FILE"},
    {19518, "VISIBILITY"},
    {19519, "ID"},
    // File and folder helpers.
    {25020, "Could not delete folder '%ETC'. Error code is: '%EC'.\n"},
    {25021, "Could not delete file '%ETC'. Error code is: '%EC'.\n"},
    {25022, "Could not create directory '%ETC'. Cannot copy files!"},
    {25023, "Could not copy file '%ETC'. Error code is: '%EC'.\n"},
    {25024, "File '%ETC' could not be opened for writing.\nAccess Denied!\nPlease delete the file and try again!"},
    {25025, "File '%ETC' could not be opened for writing."},
    {25026, "File '%ETC' could not be opened for appending."},
    {25027, "File '%ETC' could not be opened for reading."},
    // Error dialog.
    {25349, "OK"},
};

constexpr bool StrictlySorted() {
    for (std::size_t i = 1; i < std::size(kTable); ++i) {
        if (kTable[i - 1].id >= kTable[i].id) return false;
    }
    return true;
}
static_assert(StrictlySorted(), "string table rows must be sorted by id without duplicates");

}  // namespace

const char* FindBuiltInText(int id) {
    const Entry* end = std::end(kTable);
    const Entry* it = std::lower_bound(std::begin(kTable), end, id,
                                       [](const Entry& e, int key) { return e.id < key; });
    return it != end && it->id == id ? it->text : nullptr;
}

}  // namespace qmxstrings
