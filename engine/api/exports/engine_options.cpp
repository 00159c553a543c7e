// The option setters: each writes the engine's option record and returns 1.
#include "engine_options.h"

#include "sarnol_options.h"

namespace {

// Fills the engine's shared option record from plain C calls. This is a reference, not a copy, so
// each write lands in sarnol_options itself, where code such as compiler_options_text reads it on
// its next call. Most setters are a single call of keep, store or append, which also supply the
// fixed result 1. Setters with companion values to maintain go through functions of the option
// module instead.
SarnolOptions& o = sarnol_options;

// The option holds its own copy, so the caller may release its buffer after the call. Passing null
// differs from passing an empty text where a reader asks isSet, as compiler_options_text does for
// the compiler version and the XML configuration.
std::int32_t keep(OptionText& option, const char* text) {
    option = text;
    return 1;
}

std::int32_t store(std::int32_t& option, std::int32_t value) {
    option = value;
    return 1;
}

// Adding "a" and then "b" leaves "a,b". The order of the calls is kept, and so becomes the order
// of the lines in the compiler's options file.
std::int32_t append(OptionText& list, const char* item) {
    sarnol_list_append(list, item);
    return 1;
}

}  // namespace

std::int32_t setInstallDir(const char* folder) { return keep(o.installDir, folder); }
std::int32_t setCompilerDir(const char* folder) { return keep(o.compilerDir, folder); }
std::int32_t setWorkingDir(const char* folder) { return keep(o.workingDir, folder); }
std::int32_t setFrameworkDir(const char* folder) { return keep(o.frameworkDir, folder); }
std::int32_t setMSCVersion(const char* version) { return keep(o.mscVersion, version); }
std::int32_t setErrorFile(const char* file) { return keep(o.errorFile, file); }
std::int32_t setWarningsFile(const char* file) { return keep(o.warningsFile, file); }
std::int32_t setConfigXMLFile(const char* file) { return keep(o.configXmlFile, file); }
std::int32_t setInputFile(const char* file) { return keep(o.inputFile, file); }
std::int32_t setOutputFile(const char* file) { return keep(o.outputFile, file); }
std::int32_t setOVSFile(const char* file) { return keep(o.ovsFile, file); }
std::int32_t setGoalsFile(const char* file) { return keep(o.goalsFile, file); }
std::int32_t setHGoalFile(const char* file) { return keep(o.hGoalFile, file); }
std::int32_t setTraceFile(const char* file) { return keep(o.traceFile, file); }
std::int32_t setAutFile(const char* file) { return keep(o.autFile, file); }

// Not a plain keep: the result directory has to change together with the file, or it would still
// belong to the previous one.
std::int32_t setResultFile(const char* file) {
    sarnol_result_file_set(file);
    return 1;
}

// The companion names follow from this file's name, so they are set in the same step.
std::int32_t setGoalsResultFile(const char* file) {
    sarnol_goals_result_file_set(file);
    return 1;
}

std::int32_t addCompSwitch(const char* item) { return append(o.compSwitches, item); }
std::int32_t addIncludeDir(const char* item) { return append(o.includeDirs, item); }
std::int32_t addCompilerDef(const char* item) { return append(o.compilerDefs, item); }

// Only the include folders can be emptied through these exports; switches and definitions just
// grow with each add call.
std::int32_t clearIncludeDir(std::int32_t) {
    o.includeDirs.clear();
    return 1;
}

std::int32_t setSearchType(std::int32_t type) { return store(o.searchType, type); }
std::int32_t setUserDepthLimit(std::int32_t limit) { return store(o.userDepthLimit, limit); }
std::int32_t setMCDepthLimit(std::int32_t limit) { return store(o.mcDepthLimit, limit); }
std::int32_t setBeamSize(std::int32_t size) { return store(o.beamSize, size); }
std::int32_t setHWFactor(std::int32_t factor) { return store(o.hwFactor, factor); }
std::int32_t setHType(std::int32_t type) { return store(o.hType, type); }
// The value lands in duplicateCheckMode; look for that name to find its readers.
std::int32_t setCheckPCondType(std::int32_t mode) { return store(o.duplicateCheckMode, mode); }
std::int32_t setFastGoalCheck(std::int32_t value) { return store(o.fastGoalCheck, value); }
std::int32_t setTraceType(std::int32_t type) { return store(o.traceType, type); }

std::int32_t setDumpErrors() { return store(o.dumpErrors, 1); }
// Sets two separate flags, the first try and the fallback, so a caller of this export cannot
// choose just one of them.
std::int32_t setRandSolve() {
    o.randomSolveFirst = 1;
    return store(o.randomSolveFallback, 1);
}
std::int32_t setCoverage() { return store(o.coverage, 1); }
std::int32_t setMultiCoverage() {
    o.multiCoverage = 1;
    return 1;
}
std::int32_t setCheckCode() { return store(o.checkCode, 1); }
std::int32_t setGenAbs() { return store(o.genAbs, 1); }
std::int32_t setMCAbs() { return store(o.mcAbs, 1); }
std::int32_t setITFSubtype() { return store(o.itfSubtype, 1); }
// The 1 acts by omission: compiler_options_text then leaves out --no_short_circuit.
std::int32_t setShortCircuit() { return store(o.shortCircuit, 1); }
std::int32_t setStopAfterGDump() { return store(o.stopAfterGDump, 1); }
std::int32_t setTraceTypeInfo() { return store(o.traceTypeInfo, 1); }
std::int32_t setReuseVars() { return store(o.reuseVars, 1); }
// Makes compiler_options_text add --sourceline_commands from the next compiler run on.
std::int32_t setWithSourceLineInfo() { return store(o.withSourceLineInfo, 1); }
std::int32_t setMinTraces() { return store(o.minTraces, 1); }
std::int32_t setRMDupTraces() { return store(o.rmDupTraces, 1); }
std::int32_t setSymDis() { return 1; }
