/* The writer of the guarded-command program stmcg.txt and its side files.
 *
 * cg_generate_threads finds the thread bodies (member functions whose signature contains
 * ::Execute#"Execute", OOTHREAD bodies left out) in signature order and translates each.
 * cg_write_program writes stmcg.txt: one block per thread, every line numbered by one counter
 * through the whole file, every call expanded inline three spaces deeper (a function already being
 * expanded on the current path is cut), a virtual call as a chain of guarded jumps over its targets
 * chosen by the object's real class. The side files map lines to the function index of the
 * expansion that wrote them (.lsf), functions to their indices (.sfi), expansions to their line
 * ranges (.fbe) and lines to source text (.sil, one line per text: line feeds become blanks).
 *
 * Inline expansion grows exponentially with the call depth: the line counter has 64 bits and the
 * line table grows with it. The expansion keeps the calls it is inside on a stack of its own, so
 * a deep call chain takes no stack of the thread. All files are written buffered with "\n" line
 * ends. Single-threaded.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "guarded_commands.h"

struct CGThread {
    CGCommandList* commands = nullptr;
    const OOVMSourceFunction* function = nullptr;
    std::int32_t number = 0;
};

// Expansions of each function written so far, by function.
extern std::map<const OOVMSourceFunction*, std::int32_t> cg_instance_counts;
// Line number of stmcg.txt -> the source instruction of the command on it (null: none).
extern std::vector<const OOVMSourceInstruction*> cg_line_instruction;

// The output of one program: stmcg.txt, its .lsf and .fbe files, and a reused text buffer.
struct CGOutput {
    std::FILE* program = nullptr;
    std::FILE* lines = nullptr;
    std::FILE* expansions = nullptr;
    std::string text;
};

// A callee or virtual target whose body was not translated: the program cannot be written.
struct CGMissingBody : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using CGActiveSet = std::set<const OOVMSourceFunction*>;

// Writes "<line>:<indent><text>" to the program, its .lsf record (line, fi), records instr for the
// line and raises the line counter.
void cg_emit_line(CGOutput& out, std::int64_t& line, std::int32_t fi, const OOVMSourceInstruction* instr,
                  std::string_view indent, std::string_view text);

void cg_generate_threads(std::vector<CGThread>& threads, CGTranslatedFunctions& translated);

// Writes stmcg.txt and its side files. Returns the empty text, or the reason naming the file among
// stmcg.txt, .lsf, .sfi and .fbe that cannot be created (nothing is then written to any of them) or
// not written whole ("cannot create <path>", "cannot write <path>"). A .sil that cannot be created
// or written is skipped with a logged line. Throws CGMissingBody.
std::string cg_write_program(const std::string& path, const std::vector<CGThread>& threads);

// One expansion of fn's list at the indent (a count of spaces), the calls in it expanded inline.
void cg_write_function(CGOutput& out, std::int32_t indent, const CGCommandList& commands, const OOVMSourceFunction& fn,
                       CGActiveSet& active, std::int64_t& line);

// The readable listing of the same expansion, without scheduling, dispatch or side files.
void cg_dump_program(const std::string& path, const std::vector<CGThread>& threads);
void cg_dump_function(std::FILE* out, std::int32_t indent, const CGCommandList& commands, const OOVMSourceFunction& fn,
                      CGActiveSet& active, std::int64_t& line);

// The set-up's guarded-command generation in the folder: forgets earlier translations, reads the
// object bounds from stmcg.txt.tnm (none when it is missing), translates the thread bodies and
// writes stmcg.txt with its side files. Returns the empty text, or the message of a failure (a
// file that cannot be created or written whole, a body that was not translated).
std::string cg_generate_program(const std::string& folder);
