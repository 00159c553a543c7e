/* Observation of the model's interface for trace steps: the helpers that the observation
 * (interface_observation.cpp) and the value printers (value_printing.cpp) share.
 *
 * A CallRecord's eight frame words: the addresses of the frame's return-pc, saved-fp and saved-sp
 * words, then, once a call step was emitted for the call, the flag 1 and the caller class,
 * caller instance, callee class and callee instance that its return step names again.
 * Classes are class indices (-1 for a function that is no member); instances are 1-based
 * positions in the class's instance list (0 when the object is not in it).
 *
 * Which calls are observed, and the texts:
 *   MC|caller|callee|call            an observed operation call
 *   MR|caller|callee|call[|value]    its return (no value for a void result)
 *   ES|sender|receiver|call          an event sent through genFunction (trace mode 1)
 *   TP|delay\nTO|sender|receiver|call  a time-out sent through genFunction (trace mode 1)
 * A side is "Class[n]" for a member function, else the function's qualified name. An interface
 * operation op of class N is observed in every function whose qualified name is exactly N::op or
 * B::op for a base class B of N; a static operation in the function whose qualified name is op.
 */
#pragma once

#include <cstdint>
#include <string>

#include "machine_state.h"

namespace trace_observation {

// Indices into CallRecord::frame.
inline constexpr int kReturnPcWord = 0;
inline constexpr int kSavedFpWord = 1;
inline constexpr int kSavedSpWord = 2;
inline constexpr int kStepEmitted = 3;
inline constexpr int kCallerClass = 4;
inline constexpr int kCallerInstance = 5;
inline constexpr int kCalleeClass = 6;
inline constexpr int kCalleeInstance = 7;

// The function names that trace mode 1 looks up.
inline constexpr const char* kGenFunction = "OOINT||OMReactive::gen||OOREF|OMEvent||OOINT";
inline constexpr const char* kTimeoutConstructor =
    "OOREF|OMTimeout||OMTimeout::OMTimeout||OOINT||OOREF|OMReactive||OOINT||OOREF|OOVOID";
// A time-out's delay is this word of the complete timeout object.
inline constexpr std::int32_t kTimeoutDelayWord = 4;

// The quoted string whose characters start at the address (one character per word, its low 8
// bits, up to the first zero or the end of memory); "<null>" for a null or out-of-range address.
std::string StringAt(std::int32_t address);

// The complete object of the (sub)object at the address by its class word, 0 when the address or
// its class word is not valid.
std::int32_t CompleteObject(std::int32_t object);

// The 1-based position of a complete object in its class's instance list, 0 when not there.
std::int32_t InstanceNumber(std::int32_t classIndex, std::int32_t object);

// The call observer's two halves, installed by SetUpInterfaceObservation.
void ObserveCall(CallRecord& record, bool virtualCall, std::int32_t object);
void ObserveReturn(CallRecord& record);

}  // namespace trace_observation
