/* The exports that set the engine's options (sarnol_options.h holds them with their start values).
 *
 * Every setter returns 1. A text setter keeps a copy of the caller's text, replacing its previous
 * value; a null text makes the option absent again (read as the empty text). A flag setter sets its
 * flag to 1; nothing clears a flag. A number setter stores the number as given.
 *
 * The lists (addCompSwitch, addIncludeDir, addCompilerDef) append their item after ","; the
 * reader cuts them at every ",", so an item "a,b" is two items. clearIncludeDir empties the
 * include folders (its argument is ignored).
 *
 * setResultFile also keeps the result directory (sarnol_result_dir); setGoalsResultFile also keeps
 * the ".err" and ".cov" companions of the solved-goals file. setSymDis stores nothing.
 */
#pragma once

#include <cstdint>

#include "sarnol_export.h"

/* ---- Texts ---- */
SARNOL_EXPORT std::int32_t setInstallDir(const char* folder);
SARNOL_EXPORT std::int32_t setCompilerDir(const char* folder);
SARNOL_EXPORT std::int32_t setWorkingDir(const char* folder);
SARNOL_EXPORT std::int32_t setFrameworkDir(const char* folder);
SARNOL_EXPORT std::int32_t setMSCVersion(const char* version);
SARNOL_EXPORT std::int32_t setErrorFile(const char* file);
SARNOL_EXPORT std::int32_t setWarningsFile(const char* file);
SARNOL_EXPORT std::int32_t setConfigXMLFile(const char* file);
SARNOL_EXPORT std::int32_t setInputFile(const char* file);
SARNOL_EXPORT std::int32_t setOutputFile(const char* file);
SARNOL_EXPORT std::int32_t setResultFile(const char* file);
SARNOL_EXPORT std::int32_t setOVSFile(const char* file);
SARNOL_EXPORT std::int32_t setGoalsFile(const char* file);
SARNOL_EXPORT std::int32_t setHGoalFile(const char* file);
SARNOL_EXPORT std::int32_t setTraceFile(const char* file);
SARNOL_EXPORT std::int32_t setAutFile(const char* file);
SARNOL_EXPORT std::int32_t setGoalsResultFile(const char* file);

/* ---- Lists ---- */
SARNOL_EXPORT std::int32_t addCompSwitch(const char* item);
SARNOL_EXPORT std::int32_t addIncludeDir(const char* item);
SARNOL_EXPORT std::int32_t addCompilerDef(const char* item);
SARNOL_EXPORT std::int32_t clearIncludeDir(std::int32_t ignored);

/* ---- Numbers ---- */
SARNOL_EXPORT std::int32_t setSearchType(std::int32_t type);
SARNOL_EXPORT std::int32_t setUserDepthLimit(std::int32_t limit);
SARNOL_EXPORT std::int32_t setMCDepthLimit(std::int32_t limit);
SARNOL_EXPORT std::int32_t setBeamSize(std::int32_t size);
SARNOL_EXPORT std::int32_t setHWFactor(std::int32_t factor);
SARNOL_EXPORT std::int32_t setHType(std::int32_t type);
// The numbered options take the values of sarnol_values.h (SearchType, HeuristicType,
// DuplicateCheckMode, TraceType); any other number is stored too (the store treats an unknown
// duplicate-check mode as kDuplicatesNone, the search an unknown type as breadth first).
SARNOL_EXPORT std::int32_t setCheckPCondType(std::int32_t mode);
SARNOL_EXPORT std::int32_t setFastGoalCheck(std::int32_t value);
SARNOL_EXPORT std::int32_t setTraceType(std::int32_t type);

/* ---- Flags ---- */
SARNOL_EXPORT std::int32_t setDumpErrors();
// Both random-solving flags: try the random solver first, and again after the solver gave up.
SARNOL_EXPORT std::int32_t setRandSolve();
SARNOL_EXPORT std::int32_t setCoverage();
SARNOL_EXPORT std::int32_t setMultiCoverage();
SARNOL_EXPORT std::int32_t setCheckCode();
SARNOL_EXPORT std::int32_t setGenAbs();
SARNOL_EXPORT std::int32_t setMCAbs();
SARNOL_EXPORT std::int32_t setITFSubtype();
SARNOL_EXPORT std::int32_t setShortCircuit();
SARNOL_EXPORT std::int32_t setStopAfterGDump();
SARNOL_EXPORT std::int32_t setTraceTypeInfo();
SARNOL_EXPORT std::int32_t setReuseVars();
SARNOL_EXPORT std::int32_t setWithSourceLineInfo();
SARNOL_EXPORT std::int32_t setMinTraces();
SARNOL_EXPORT std::int32_t setRMDupTraces();
SARNOL_EXPORT std::int32_t setSymDis();

// The C++ names under which engine code called the two folder setters before they were exports.
namespace sarnol {
using ::setInstallDir;
using ::setWorkingDir;
}  // namespace sarnol
