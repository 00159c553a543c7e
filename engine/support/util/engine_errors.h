/* Process-wide services of the engine shared by the loader, the linker, the interpreter and the
 * exported operations.
 *
 * Error container: one ordered sequence of message texts for the whole engine, empty at start.
 * Messages keep the order in which they were added, duplicates included; only
 * errorcontainer_clear removes them. Loading and linking add messages; the caller decides from
 * the container whether a load failed and writes it out in one piece with errorcontainer_dump.
 *
 * Engine folders: the working folder (where the engine writes its outputs) and the install folder
 * (conf.ovm, symtab and the shipped library programs), two options of the engine's option record
 * (sarnol_options.h); both are kept exactly as given and read as empty until set. The path
 * builders join a folder and a fixed file name with one "/"; an empty folder gives the bare file
 * name, that is a path relative to the current directory.
 *
 * All of this state is global to the process (one engine per process) and is not locked: it is
 * used from the engine's calling thread only.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

/* ---- Error container ---- */

// Appends a copy of the message at the end of the container.
void errorcontainer_add(std::string message);

// Removes every message.
void errorcontainer_clear();

// The container itself, for reading: its size tells whether an error was collected.
const std::vector<std::string>& errorcontainer_list();

// Writes every message followed by two line ends ("%s\n\n") to the file, truncating it; an empty
// container gives an empty file. The container is left unchanged. When the file cannot be opened,
// appends "ERRORCONTAINER: can't open file <" + file_name + ">" to the container instead and
// returns false.
bool errorcontainer_dump(const std::string& file_name);

/* ---- Engine folders ---- */

// The working and install folders as last set (empty until set).
const std::string& engine_working_dir();
const std::string& engine_install_dir();

// Store the folders; called by the engine's option setters.
void engine_working_dir_set(std::string folder);
void engine_install_dir_set(std::string folder);

/* ---- Options that the environment writers read ---- */

// The program-file option (setOVSFile, generateCode), the trace file or trace list (setTraceFile)
// and the interface-subtype flag (setITFSubtype), held in the engine's option record
// (sarnol_options.h). Texts are kept exactly as given and read as empty until set; the flag is off
// until set.
const std::string& engine_program_file();
const std::string& engine_trace_file();
bool engine_itf_subtype();
void engine_program_file_set(std::string file);
void engine_trace_file_set(std::string file);
void engine_itf_subtype_set(bool on);

/* ---- Fixed file paths (each returns a new text) ---- */

// In the working folder.
std::string anaerrors_path();
std::string functions_path();
std::string relfuncs_path();
std::string classes_path();
std::string compileerrors_path();
std::string typeerrors_path();
std::string types_path();
std::string typecasts_path();

// In the install folder.
std::string conf_ovm_path();
std::string symtab_path();
std::string stdlib_ovs_path();
std::string omvex_ovs_path();
std::string osmain_ovs_path();
std::string osthreadmain_ovs_path();
std::string emptymain_ovs_path();

// The working folder joined with name + ".ovs".
std::string program_ovs_path(std::string_view name);

// The given text followed directly by "Env.ovs" / "Interface.ovs": no separator is inserted.
// Callers pass either a folder that already ends with "/" or a full file name that the ending
// is appended to.
std::string env_ovs_path(std::string_view prefix);
std::string interface_ovs_path(std::string_view prefix);

/* ---- Other services ---- */

// Splits a qualified name such as Outer::Inner::member into scope (Outer::Inner) and member
// (member). A name without "::" has an empty scope and is its own member. A first "::" enclosed
// in template brackets (vector<A::B>) does not split the name unless a later "::" outside the
// brackets does (ns::C<A::B>::f gives ns::C<A::B> and f).
void split_qualified_name(std::string_view name, std::string& scope, std::string& member);

// The engine's message log: hands a progress or warning text to the installed hook, and discards
// it while none is installed.
void log_message(std::string_view text);
using LogMessageHook = void (*)(std::string_view text);
void log_message_hook_set(LogMessageHook hook);
