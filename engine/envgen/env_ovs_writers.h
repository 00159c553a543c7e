/* The environment as OOVM program text, for reading and linking together with the model's program
 * and the engine's library programs: Interface.ovs (the static function insertinterfaceids, which
 * enters the interface classes into om_interfaceids and, in the restricted form, their object
 * numbers into om_restrictedids) and Env.ovs (the environment thread OMThreadEnv::Execute).
 *
 * The prefix passed to a writer is followed directly by "Interface.ovs" or "Env.ovs", without a
 * separator. A file that cannot be opened is not written and not reported. Labels and counters
 * start afresh for every file.
 *
 * The thread loops for ever: in the timed forms it either fires the pending framework time-outs or
 * stimulates an interface object; the object is chosen among om_allinterfaceobjects, its class by a
 * type test, and one entry of the class nondeterministically. An entry that cannot be written (an
 * event whose class or constructor the program lacks, an operation in the forms without operation
 * calls or without a matching function, a parameter of a type no symbolic instruction makes) takes
 * no index in its class's choice, so the choice never reaches an entry that sends nothing; a class
 * left without entries gets no block.
 */
#pragma once

#include <string>

#include "env_interface.h"

// Interface.ovs for the classes that have at least one line.
void env_write_interface_ovs(std::string prefix, const InterfaceClassLines* classes);
// Interface.ovs with the object restrictions of classObjects, then the patch of the program file
// (the program-file option) that makes the constructors and destructors of the interface classes
// call AddInterfaceObjs and RemoveInterfaceObjs. A failed rewrite leaves the program as it was and
// puts one message in the error container.
void env_write_interface_ovs_restricted(std::string prefix, const InterfaceDescription* description);
void env_write_restricted_interface_entry(std::string prefix, const InterfaceDescription* description);

// 1 when a member function of OMReactive or of a class derived from it calls anything named
// "schedTm" (the program uses framework time-outs), else 0.
int env_program_uses_timeouts();
// Interface.ovs, then Env.ovs in the timed form when the program uses time-outs, else untimed.
void env_write_env_ovs(std::string prefix, const InterfaceClassLines* classes);
void env_write_env_ovs_timed(std::string prefix, const InterfaceClassLines* classes);
void env_write_env_ovs_untimed(std::string prefix, const InterfaceClassLines* classes);
// The restricted Interface.ovs (with its patch), then Env.ovs with the parameter limits and value
// choices of the description and calls of its operations.
void env_write_env_ovs_full(std::string prefix, const InterfaceDescription* description);
