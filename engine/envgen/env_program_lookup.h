/* What the C++ environment writers look up in the loaded program: the function of an operation,
 * the constructor of an event, and the type class of a parameter.
 *
 * An operation's function is found by class part and name part of the signatures (the signature
 * cut at its first "||", the rest at its first "::" and then at the next "||"); the first function
 * of the program's function map wins. One index per written file makes each lookup a map search
 * instead of a walk over every function.
 *
 * Names in interface and trace texts may carry the program's decoration, "plain#decoration#";
 * lookups use the whole name, the generated C++ the plain name before the first "#".
 */
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "OOVMSourceInfo.h"

class EnvProgramIndex {
public:
    // Indexes the functions of the loaded program.
    EnvProgramIndex();

    // The first function whose class part is cls and whose name part is name, or null.
    const OOVMSourceFunction* operation(const std::string& cls, const std::string& name) const;

private:
    std::map<std::pair<std::string, std::string>, const OOVMSourceFunction*> byClassAndName_;
};

// The text before the first "#" (the whole name without one).
std::string_view env_plain_name(std::string_view name);

// The member constructors of the class in signature order: the first, or the second when the
// first is the copy constructor (one parameter "OOREF|" + the class name). Null when the class is
// missing or has no other constructor.
const OOVMSourceFunction* env_event_constructor(const std::string& event);

// The trace replay's choice: the first constructor other than the copy constructor that has one
// parameter or exactly argument_count parameters. Null when there is none.
const OOVMSourceFunction* env_event_constructor_for(const std::string& event, int argument_count);

// Parameter p (from 0) of a function: its type text and whether it is an enumeration.
const std::string& env_param_type(const OOVMSourceFunction& fn, std::size_t p);
bool env_param_is_enum(const OOVMSourceFunction& fn, std::size_t p);

enum class EnvTypeClass { String, Integer, Float, Other };
// "OOREF|OOCHAR" and "OMString" are strings, "OOINT" and enumerations integers, "OOFLOAT" floats.
EnvTypeClass env_type_class(const std::string& type, bool is_enum);
