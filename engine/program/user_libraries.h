/* User libraries and the external-function table.
 *
 * User libraries are loaded by file name (loadDll) and kept, for the life of the process, in a
 * table ordered by file name: an external function is looked up in that order, whatever the order
 * of loading. A library may map the engine's function names to its own export names through an
 * export "get_dll_function_name" (const char* (*)(const char*)).
 *
 * The external-function table gives every external function that the link binds a slot from 1 to
 * 9999, with its address and signature code; a name bound once keeps its slot for every later
 * load. The code's digits give the kinds of the return and parameter types: 1 OOVOID, 2 OOCHAR,
 * 3 OOINT, 4 OOFLOAT (333: int f(int, int)).
 */
#pragma once

#include <cstdint>
#include <string>

using ExternalFunction = void (*)();

// Loads the library and enters it under its file name (a second load of a name replaces the
// entry). Always returns 1; a library that cannot be loaded is reported on standard error.
std::int32_t user_library_load(const std::string& file);

// 1 to 4 for OOVOID, OOCHAR, OOINT and OOFLOAT; 0 for any other text.
std::int32_t external_type_code(const std::string& type);

// The address that implements the signature (return type || name || parameter types), or null.
// code receives the signature code, or -1 when a type is not one of the four kinds.
ExternalFunction parse_external_signature(const std::string& signature, std::int32_t& code);

enum class ExternalBinding { Bound, Unresolved, TooManyArguments, TableFull };

// Binds the external function of the call operand (a signature): an already bound name keeps its
// slot; otherwise the libraries are asked and the function gets the next slot. On Bound, slot
// holds the slot number.
ExternalBinding bind_external_function(const std::string& signature, std::int32_t& slot);

// The address and signature code of a slot (null and 0 for a slot never given out).
ExternalFunction external_function_address(std::int32_t slot);
std::int32_t external_function_code(std::int32_t slot);

inline constexpr std::int32_t kExternalFunctionSlots = 10000;  // slot 0 is never given out
