// The line lists of messages (driver and stub lines): removing a range of lines by position.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <string>

namespace VNPADT::linelists {

// Erases the lines from position first up to, not including, last; positions past the end stop
// at the end.
inline void eraseRange(std::list<std::string>& lines, std::size_t first, std::size_t last) {
    last = std::min(last, lines.size());
    if (first >= last)
        return;
    lines.erase(std::next(lines.begin(), static_cast<std::ptrdiff_t>(first)),
                std::next(lines.begin(), static_cast<std::ptrdiff_t>(last)));
}

} // namespace VNPADT::linelists

#include "VNPForward.h"

namespace VNPADT::linelists {

// Adds a role element holding one "Line" per line, in list order, with the line in "code".
bool appendLineRole(xmlNodePtr parent, const char* roleName, const std::list<std::string>& lines);

// The edits of an element's line list. The element is marked first, also when the line is then
// refused; clearLines marks it unless suppressModifiedMark.
bool addLine(VNPRhapModelElement* element, std::list<std::string>& lines, const std::string& line);
bool removeLines(VNPRhapModelElement* element, std::list<std::string>& lines, std::size_t first, std::size_t last);
bool clearLines(VNPRhapModelElement* element, std::list<std::string>& lines, bool suppressModifiedMark);

} // namespace VNPADT::linelists
