/* The C++ test environments: Interface.cpp and Env.cpp for Rhapsody's framework.
 *
 * Each writer takes an output prefix, normally the compiled program's file name, and writes
 * prefix + "Interface.cpp" first, then prefix + "Env.cpp" (no separator). The texts are fixed
 * literals filled with the names of the interface description and of the loaded program;
 * classes are visited in byte-wise order of their names, entries in file order.
 *
 * Interface.cpp counts the live objects of each interface class (NUM_<class>) and keeps the list
 * om_allinterfaceobjects of those that the environment may stimulate; its trace forms also keep
 * a pointer to each object that a trace addresses (the_<class>[n]). Env.cpp is the body of
 * OMThreadEnv::Execute: a loop that lets time pass or applies one event or operation to one live
 * interface object, with symbolic or chosen argument values; the trace forms replay the
 * environment's steps of recorded traces before or inside that loop, or alone.
 *
 * Options read: the interface-subtype flag, and for the trace forms the trace file or trace list.
 * An entry of the description that the program does not resolve (an event without its class or a
 * usable constructor, an operation without a function of its class and name) is left out of its
 * class's choice, with a comment line in its place. Nothing is reported; a file that cannot be
 * opened is not written. A null description is an empty one.
 */
#pragma once

#include <string>

#include "env_interface.h"

// Interface.cpp: plain, for one trace (setTraceFile), for every trace of a trace list.
void env_write_interface_cpp(std::string prefix, const InterfaceDescription* description);
void env_write_trace_interface_cpp(std::string prefix, const InterfaceDescription* description);
void env_write_traces_interface_cpp(std::string prefix, const InterfaceDescription* description);

// The plain environment: Interface.cpp, then Env.cpp. env_generate_env only forwards.
void env_generate_env(std::string prefix, const InterfaceDescription* description);
void env_write_env_cpp(std::string prefix, const InterfaceDescription* description);

// The trace environments: one trace replayed alone; one trace as a prefix of the loop; one trace
// of a trace list chosen as the prefix; the loop with a macro step that replays one trace of the
// list.
void env_write_trace_env_cpp(std::string prefix, const InterfaceDescription* description);
void env_write_prefix_trace_env_cpp(std::string prefix, const InterfaceDescription* description);
void env_write_prefix_traces_env_cpp(std::string prefix, const InterfaceDescription* description);
void env_write_macro_env_cpp(std::string prefix, const InterfaceDescription* description);
