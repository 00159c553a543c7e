/* Trace steps as C++: the event or call text of an ES or MC record turned into the expression
 * that the trace environments write after "new " or "the_<receiver>->".
 *
 * The name keeps its plain part: a leading "Class::" and a decoration ("#...#") are dropped in
 * the C++, while the lookup uses the name with its decoration. An event is a name that is a class
 * of the program; its parameter types come from its constructor. Any other name is an operation of
 * the receiver's class. Arguments are split at "," outside quoted strings; each becomes:
 *   - the value of the trace's value map when it is a key there;
 *   - else, when its text before the first "$" is a type (of the program or of the parameter), the
 *     text after it, looked up in the value map again;
 *   - a text already in double quotes as it is;
 *   - else, for a parameter of a string type ("OMString", "OOREF|OOCHAR"), the text in double
 *     quotes, and for any other parameter, or none, the text as it is.
 */
#pragma once

#include <string>

#include "env_program_lookup.h"
#include "env_trace_files.h"

// The C++ text of the message, with the types of the program loaded now.
std::string env_trace_call_to_cpp(std::string message, const TraceValueMap& values, std::string class_name);
// The same with an index built once for a whole file.
std::string env_trace_call_to_cpp(const std::string& message, const TraceValueMap& values,
                                  const std::string& class_name, const EnvProgramIndex& index);

// The number of arguments of a call text: without a ",", 1 when the text between the first "("
// and the next ")" is not empty, else 0; with commas, the pieces between them, a last empty piece
// after a final "," not counted.
int env_count_call_arguments(std::string call);
