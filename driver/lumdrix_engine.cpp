/*
 * Reaches the engine through a module loaded at run time and turns a filled DriverOptions into the
 * matching sequence of engine calls. Names are first resolved to addresses and kept in one map,
 * from which the call functions take them. The option tables are shared by the function that lists
 * the exports a run needs and the one that calls them, so a new table row reaches both. Options
 * handled outside the tables are written out in both functions and must be kept in step by hand.
 * The order is load, bind, transfer.
 */
#include "lumdrix_engine.h"

#include "win_module.h"
#include "win_naming.h"
#include "win_path.h"

namespace {

using Action = std::int32_t (*)();
using Text = std::int32_t (*)(const char*);
using Number = std::int32_t (*)(std::int32_t);
using Texts = std::int32_t (*)(const char*, const char*);


// The text options passed on by one call each, in their order among the other options.
struct TextStep {
    const char* function;
    // A member pointer, so the row names a field; the value is read from whichever DriverOptions
    // is passed in later.
    std::string DriverOptions::*value;
};

}  // namespace

std::string SarnolEngine::path_in(const std::string& install_dir) {
    return qmxwin::path_join(install_dir, qmxwin::module_name("Sarnol.dll"));
}

bool SarnolEngine::load(const std::string& path, std::string& error) {
    // Stored before the load is tried, so path() names the file even when loading fails.
    path_ = path;
    module_ = qmxwin::load_module(path, error);
    return module_ != nullptr;
}

// Stops at the first missing name. The names before it stay bound, so a failed bind leaves the map
// partly filled.
std::string SarnolEngine::bind(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // A name that is listed twice, or was bound by an earlier call, is not looked up again.
        if (functions_.count(name) != 0) continue;
        void* f = qmxwin::module_function(module_, name.c_str());
        if (f == nullptr) return name;
        functions_.emplace(name, f);
    }
    return {};
}

void SarnolEngine::bind_optional(const char* name) {
    // A missing export leaves no entry in the map, so has() then answers false.
    if (void* f = qmxwin::module_function(module_, name)) functions_.emplace(name, f);
}

void* SarnolEngine::function(const char* name) const {
    // The map's std::less<> comparator accepts a string_view, so the lookup builds no temporary
    // std::string.
    const auto it = functions_.find(std::string_view(name));
    return it != functions_.end() ? it->second : nullptr;
}

std::int32_t SarnolEngine::call(const char* name) const {
    void* f = function(name);
    // The cast must match the export's real signature, and nothing checks it: the caller picks the
    // right call function for each name. A 0 can be the export's own result or mean not bound;
    // has() tells the two apart.
    return f != nullptr ? reinterpret_cast<Action>(f)() : 0;
}

std::int32_t SarnolEngine::call_text(const char* name, const std::string& text) const {
    void* f = function(name);
    return f != nullptr ? reinterpret_cast<Text>(f)(text.c_str()) : 0;
}

std::int32_t SarnolEngine::call_number(const char* name, std::int32_t value) const {
    void* f = function(name);
    return f != nullptr ? reinterpret_cast<Number>(f)(value) : 0;
}

std::int32_t SarnolEngine::call_texts(const char* name, const std::string& a, const std::string& b) const {
    void* f = function(name);
    return f != nullptr ? reinterpret_cast<Texts>(f)(a.c_str(), b.c_str()) : 0;
}

// The number comes from the keyword table of the options parser: "checkpcond" gives
// sarnol::kDuplicatesCheckPCond.
std::int32_t dupchecktype_number(const std::string& keyword) {
    return lumdrix_keyword_value("dupchecktype", keyword);
}

std::int32_t htype_number(const std::string& keyword) {
    return lumdrix_keyword_value("htype", keyword);
}

namespace {

// Passed on from top to bottom, before the lists. A row whose field is empty makes no call.
const TextStep kSettingsBeforeLists[] = {
    {"setCompilerDir", &DriverOptions::compilerDir}, {"setWorkingDir", &DriverOptions::workDir},
    {"setFrameworkDir", &DriverOptions::fwDir},      {"setErrorFile", &DriverOptions::errFile},
    {"setWarningsFile", &DriverOptions::warnFile},   {"setInputFile", &DriverOptions::itfInFile},
    {"setResultFile", &DriverOptions::resultFile},   {"setOutputFile", &DriverOptions::itfOutFile},
};

// An option that can be given several times; its export is called once for each value, in the
// order of the vector.
struct ListStep {
    const char* function;
    std::vector<std::string> DriverOptions::*values;
};
const ListStep kLists[] = {
    {"addCompSwitch", &DriverOptions::compSwitches},
    {"addIncludeDir", &DriverOptions::incDirs},
    {"loadDll", &DriverOptions::userDlls},
    {"addCompilerDef", &DriverOptions::compDefs},
};

const TextStep kSettingsAfterLists[] = {
    {"setTraceFile", &DriverOptions::traceFile},
    {"setGoalsFile", &DriverOptions::goalsFile},
    {"setConfigXMLFile", &DriverOptions::configXml},
    {"setAutFile", &DriverOptions::autFile},
};

// An export without an argument, called when the flag is true. Nothing is sent for a false flag.
struct FlagStep {
    const char* function;
    bool DriverOptions::*flag;
};
const FlagStep kFlags[] = {
    {"setDumpErrors", &DriverOptions::dumpErrors},     {"setMultiCoverage", &DriverOptions::multiCoverage},
    {"setITFSubtype", &DriverOptions::itfSubtype},     {"setShortCircuit", &DriverOptions::shortCircuit},
    {"setStopAfterGDump", &DriverOptions::gdumpOnly},  {"setSymDis", &DriverOptions::symDis},
    {"setCheckCode", &DriverOptions::checkCode},       {"setGenAbs", &DriverOptions::genAbs},
    {"setMCAbs", &DriverOptions::mcAbs},               {"setCoverage", &DriverOptions::coverage},
    {"setTraceTypeInfo", &DriverOptions::traceTypeInfo}, {"setRandSolve", &DriverOptions::randSolve},
    {"setReuseVars", &DriverOptions::reuseSymVars},    {"setWithSourceLineInfo", &DriverOptions::sourceLineInfo},
};

}  // namespace

// Has to repeat the conditions of engine_transfer_options one by one, then adds the calls of the
// chosen action. Example: with only installDir and compilerDir filled and the action "env", the
// list is setInstallDir, initDll, setCompilerDir, setTraceType, generateCode, generateEnv.
std::vector<std::string> engine_needed_functions(const DriverOptions& o) {
    std::vector<std::string> names;
    if (!o.installDir.empty()) names.push_back("setInstallDir");
    if (!o.msvcVersion.empty()) names.push_back("setMSCVersion");
    names.push_back("initDll");
    for (const TextStep& step : kSettingsBeforeLists)
        if (!(o.*step.value).empty()) names.push_back(step.function);
    // A list adds its export's name once, however many values it holds.
    for (const ListStep& step : kLists)
        if (!(o.*step.values).empty()) names.push_back(step.function);
    for (const TextStep& step : kSettingsAfterLists)
        if (!(o.*step.value).empty()) names.push_back(step.function);
    for (const FlagStep& step : kFlags)
        if (o.*step.flag) names.push_back(step.function);
    if (o.fastGoalCheck) names.push_back("setFastGoalCheck");
    names.push_back("setTraceType");
    if (!o.solvedGoalsFile.empty()) names.push_back("setGoalsResultFile");
    if (!o.dupCheckType.empty()) names.push_back("setCheckPCondType");
    if (!o.hType.empty()) names.push_back("setHType");
    if (!o.hGoalFile.empty()) names.push_back("setHGoalFile");

    const std::string& a = o.action;
    // These two actions compile nothing, so they return before generateCode is added.
    if (a == "mintraces" || a == "rmduptraces") {
        names.push_back(a == "mintraces" ? "setMinTraces" : "setRMDupTraces");
        names.push_back("minimizeTraces");
        return names;
    }
    names.push_back("generateCode");
    if (a == "env") names.push_back("generateEnv");
    if (a == "traceenv") names.push_back("generateTraceEnv");
    if (a == "prefixtraceenv") names.push_back("generatePrefixTraceEnv");
    if (a == "prefixtracesenv") names.push_back("generatePrefixTracesEnv");
    if (a == "macroenv") names.push_back("generateMacroEnv");
    if (a == "createtraces") names.push_back("createTraces");
    if (a == "sse") {
        // An exploration needs all of these whatever else was given; only writeGoalsResultFile
        // hangs on an option.
        for (const char* name :
             {"setSearchType", "setUserDepthLimit", "setMCDepthLimit", "setBeamSize", "setHWFactor",
              "prepareTestGeneration", "startTestGeneration", "getNumReachedStates", "getNumSolvedTestGoals",
              "getMaxReachedSearchDepth", "get_lininsolver", "get_linnumalarmcalled", "set_linterminate",
              "stopTestGeneration"})
            names.push_back(name);
        if (!o.solvedGoalsFile.empty()) names.push_back("writeGoalsResultFile");
    }
    return names;
}

void engine_transfer_options(const SarnolEngine& e, const DriverOptions& o) {
    if (!o.installDir.empty()) e.call_text("setInstallDir", o.installDir);
    if (!o.msvcVersion.empty()) e.call_text("setMSCVersion", o.msvcVersion);
    e.call("initDll");
    for (const TextStep& step : kSettingsBeforeLists)
        if (!(o.*step.value).empty()) e.call_text(step.function, o.*step.value);
    for (const ListStep& step : kLists)
        for (const std::string& value : o.*step.values) e.call_text(step.function, value);
    for (const TextStep& step : kSettingsAfterLists)
        if (!(o.*step.value).empty()) e.call_text(step.function, o.*step.value);
    for (const FlagStep& step : kFlags)
        if (o.*step.flag) e.call(step.function);
    // This export takes a number, so the flag cannot be a row of kFlags.
    if (o.fastGoalCheck) e.call_number("setFastGoalCheck", 1);
    e.call_number("setTraceType", o.traceMode);
    if (!o.solvedGoalsFile.empty()) e.call_text("setGoalsResultFile", o.solvedGoalsFile);
    // The option holds the word, and the number is looked up only here. The parser stores a word
    // only when its table has it, so a value it has read does not arrive as -1.
    if (!o.dupCheckType.empty()) e.call_number("setCheckPCondType", dupchecktype_number(o.dupCheckType));
    if (!o.hType.empty()) e.call_number("setHType", htype_number(o.hType));
    if (!o.hGoalFile.empty()) e.call_text("setHGoalFile", o.hGoalFile);
}
