/* Rewriting the compiled program text in place, and the patch that makes objects of interface
 * classes register themselves.
 *
 * A rewrite copies the program text line by line into "<program>.tmp" and then renames the copy
 * over the program file, so that the program file is at every moment either the old text or the
 * complete new one. Lines are read whole, however long, and written with LF ends.
 *
 * The patch: before every "OORET" or "OORETI" of a constructor of an interface class, and before
 * every "OORET" of a member or virtual destructor of one, it inserts the pair
 *   OOLOADI|LOC_0
 *   OOCALLSTATIC|OOVOID||checkInterfaceAdd#...#||OOREF|OOVOID   (checkInterfaceRemove for a destructor)
 * The interface classes are the class names of the description's classObjects. A function is
 * recognised on its FCTBEGIN line by one of the patterns (K the class name)
 *   NORM|MEMBER|OOREF|K||K::K||       NORM|MEMBER|OOVOID||K::K#           (constructors)
 *   NORM|MEMBER|OOVOID||K::~DESTRUCTOR#   NORM|VIRT|OOVOID||K::~DESTRUCTOR#  (destructors)
 * found anywhere in the line after "FCTBEGIN|"; the function ends at "FCTEND". Every other line is
 * copied unchanged; the copy ends with "END", and what follows the program's "END" is dropped. The
 * patch leaves no mark: applied twice, it inserts two pairs.
 */
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "env_interface.h"

// Copies the program text at path through copy(in, out) into path + ".tmp" and renames the copy
// over path. A program file that cannot be opened is passed over silently (false). When the copy
// cannot be created, written, closed or renamed, appends "cannot rewrite the program file <path>:
// <reason>" to the error container, removes the copy and leaves the program file as it was
// (false). True once the program file holds the new text. Only the two streams opened here are
// closed.
bool env_rewrite_program_text(const std::string& path,
                              const std::function<void(std::FILE* in, std::FILE* out)>& copy);

// Patches the program file named by the program-file option for the interface classes of the
// description (see above).
void env_patch_program_classes(const InterfaceDescription& description);

// The same on a named program file; true once the file holds the patched text.
bool env_patch_program_file(const std::string& path, const InterfaceDescription& description);
