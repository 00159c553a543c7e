/* Interface description files: which classes, events, operations, parameter ranges and objects of
 * the model under test make up an interface (ProvidedInterface.QMX, RequiredInterface.QMX).
 *
 * The file is one item a line, read with the engine's line reader (LF or CRLF). A keyword counts
 * only as the whole line, spelled exactly. At top level "CLASSBEGIN" (followed by the class name)
 * and "STATICBEGIN" open a block, "END" ends the file, and every other line is skipped. A block
 * ends at "CLASSEND" or "STATICEND" (either ends either kind); inside it "EVBEGIN"/"OPBEGIN" open
 * an entry (the next line is its name) that runs to its own "EVEND"/"OPEND", and "OBJECTSBEGIN"
 * opens object lines up to "OBJECTSEND". Inside an entry every item stands for the next parameter:
 * "PARALIMITSBEGIN" and three lines (lower bound, upper bound, one line not examined),
 * "PARAVALSBEGIN" with value lines up to "PARAVALSEND", or any other line (no limits, no values).
 * A file that ends without its top-level "END" line ends at the end of the file, keeping what was
 * read before.
 *
 * Ownership: a description owns its maps, but the entry lists and object sets that the maps refer
 * to are shared: a user may keep a class's list or set after the description is gone (the
 * interpreter keeps each class's object set for a whole exploration), and the reader never moves
 * or replaces a list or set once it has entered it.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One event (kind 1) or operation (kind 2) of an interface.
struct InterfaceEntry {
    std::string name;       // the line after EVBEGIN / OPBEGIN, verbatim
    std::string className;  // the block's class; empty in a static block
    int32_t kind = 0;       // 1 event, 2 operation
    // Parameter number (from 1) to {lower bound, upper bound}.
    std::map<int32_t, std::array<std::string, 2>> paraLimits;
    // Parameter number to its admissible values in file order (possibly none).
    std::map<int32_t, std::vector<std::string>> paraValues;
};

using InterfaceEntryList = std::vector<InterfaceEntry>;
// Object numbers of a class, ascending; -1 stands for every object.
using InterfaceObjectSet = std::set<int32_t>;

// The content of one interface description file. A class enters classEntries and classObjects
// together at its first block, so every class named in the file has both (possibly empty). The
// maps are ordered byte by byte.
struct InterfaceDescription {
    std::map<std::string, std::shared_ptr<InterfaceEntryList>> classEntries;
    std::map<std::string, std::shared_ptr<InterfaceObjectSet>> classObjects;
    InterfaceEntryList staticEntries;  // entries of every static block, in file order
};

// Class name to the set of the other lines of the class's blocks (byte-wise order).
using InterfaceClassLines = std::map<std::string, std::set<std::string>>;

// Fills the caller's description from the file. A file that cannot be opened leaves the
// description as it was and is not reported.
void env_read_interface_file(std::string path, InterfaceDescription& description);

// For each class block of the file, collects the set of its lines up to "CLASSEND" (keywords
// included); a later block of the same class replaces what an earlier one stored. Reading stops
// at any "END" line. A file that cannot be opened leaves the result unchanged.
void env_read_interface_classes(std::string path, InterfaceClassLines& classes);
