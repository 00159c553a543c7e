// A fake engine for the driver's tests, built as libSarnol.so in a folder of its own. It exports
// the engine's names, appends each call with its arguments to the file named by FAKE_SARNOL_LOG
// ("name", "name(arg)" or "name(a,b)", one a line), and acts as the script file named by
// FAKE_SARNOL_SCRIPT says. initDll reads the script and starts afresh. Script lines:
//   program nonempty|empty|none   what generateCode leaves as the program file (default nonempty)
//   prepare 0|1                   prepareTestGeneration's answer (default 1)
//   search stop|ignore|MS         startTestGeneration runs until stopTestGeneration, 30 s
//                                 whatever is asked, or at most MS milliseconds (default 0)
//   dump stop|MS                  after its search, startTestGeneration "writes results" until
//                                 the next stopTestGeneration or for MS milliseconds, logged as
//                                 startTestGeneration.searched; getSearchEnded is 1 from then on
//   cut N                         getSearchCutReason's answer (default 0)
//   insolver|alarms|states|goals|depth N...   the answers of get_lininsolver,
//                                 get_linnumalarmcalled and the three counters, one per call;
//                                 the last repeats (default 0)
//   totals S T N                  getNumStoredStates, getNumTransitions and getNumSearchGoals
//                                 (not logged; default 0)
//   errors N0 N1 ... N8           getNumErrorGoals(kind) answers N<kind> (not logged; default 0)
// Built with FAKE_SARNOL_WITHOUT_START, it lacks startTestGeneration.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#define FAKE extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_mutex;
std::condition_variable g_stopped;
bool g_stop = false;
bool g_search_ended = false;
std::map<std::string, std::string> g_script;
std::map<std::string, std::vector<int>> g_sequences;

void log_call(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (const char* path = std::getenv("FAKE_SARNOL_LOG")) {
        if (std::FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
}

void log0(const char* name) { log_call(name); }
void log1(const char* name, const std::string& a) { log_call(std::string(name) + "(" + a + ")"); }
void log2(const char* name, const std::string& a, const std::string& b) {
    log_call(std::string(name) + "(" + a + "," + b + ")");
}

std::string script(const std::string& key, const std::string& fallback) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_script.find(key);
    return it != g_script.end() ? it->second : fallback;
}

int next_of(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& values = g_sequences[key];
    if (values.empty()) return 0;
    const int v = values.front();
    if (values.size() > 1) values.erase(values.begin());
    return v;
}

void read_script() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_script.clear();
    g_sequences.clear();
    g_stop = false;
    g_search_ended = false;
    const char* path = std::getenv("FAKE_SARNOL_SCRIPT");
    if (path == nullptr) return;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        std::string rest;
        std::getline(words, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        g_script[key] = rest;
        std::istringstream numbers(rest);
        int n = 0;
        while (numbers >> n) g_sequences[key].push_back(n);
    }
}

}  // namespace

// Options and set-up.
#define FAKE_TEXT(name) \
    FAKE std::int32_t name(const char* v) { log1(#name, v); return 1; }
#define FAKE_NUMBER(name) \
    FAKE std::int32_t name(std::int32_t v) { log1(#name, std::to_string(v)); return 1; }
#define FAKE_NONE(name) \
    FAKE std::int32_t name() { log0(#name); return 1; }

FAKE_TEXT(setInstallDir)
FAKE_TEXT(setMSCVersion)
FAKE_TEXT(setCompilerDir)
FAKE_TEXT(setWorkingDir)
FAKE_TEXT(setFrameworkDir)
FAKE_TEXT(setErrorFile)
FAKE_TEXT(setWarningsFile)
FAKE_TEXT(setInputFile)
FAKE_TEXT(setResultFile)
FAKE_TEXT(setOutputFile)
FAKE_TEXT(addCompSwitch)
FAKE_TEXT(addIncludeDir)
FAKE_TEXT(loadDll)
FAKE_TEXT(addCompilerDef)
FAKE_TEXT(setTraceFile)
FAKE_TEXT(setGoalsFile)
FAKE_TEXT(setConfigXMLFile)
FAKE_TEXT(setAutFile)
FAKE_TEXT(setGoalsResultFile)
FAKE_TEXT(setHGoalFile)
FAKE_TEXT(setOVSFile)
FAKE_NONE(setDumpErrors)
FAKE_NONE(setMultiCoverage)
FAKE_NONE(setITFSubtype)
FAKE_NONE(setShortCircuit)
FAKE_NONE(setStopAfterGDump)
FAKE_NONE(setSymDis)
FAKE_NONE(setCheckCode)
FAKE_NONE(setGenAbs)
FAKE_NONE(setMCAbs)
FAKE_NONE(setCoverage)
FAKE_NONE(setTraceTypeInfo)
FAKE_NONE(setRandSolve)
FAKE_NONE(setReuseVars)
FAKE_NONE(setWithSourceLineInfo)
FAKE_NUMBER(setFastGoalCheck)
FAKE_NUMBER(setTraceType)
FAKE_NUMBER(setCheckPCondType)
FAKE_NUMBER(setHType)
FAKE_NUMBER(setSearchType)
FAKE_NUMBER(setUserDepthLimit)
FAKE_NUMBER(setMCDepthLimit)
FAKE_NUMBER(setBeamSize)
FAKE_NUMBER(setHWFactor)

FAKE std::int32_t initDll() {
    read_script();
    log0("initDll");
    return 1;
}

// Compilation and actions.
FAKE std::int32_t generateCode(const char* input, const char* program) {
    log2("generateCode", input, program);
    const std::string what = script("program", "nonempty");
    std::remove(program);
    if (what != "none") {
        if (std::FILE* f = std::fopen(program, "w")) {
            if (what == "nonempty") std::fputs("END\n", f);
            std::fclose(f);
        }
    }
    return 1;
}
FAKE_NONE(generateEnv)
FAKE_NONE(generateMacroEnv)
FAKE_NONE(generatePrefixTraceEnv)
FAKE_NONE(generatePrefixTracesEnv)
FAKE_NONE(generateTraceEnv)
FAKE_NONE(createTraces)
FAKE_NONE(setMinTraces)
FAKE_NONE(setRMDupTraces)
FAKE_NONE(minimizeTraces)
FAKE std::int32_t prepareTestGeneration() {
    log0("prepareTestGeneration");
    return script("prepare", "1") == "0" ? 0 : 1;
}
FAKE std::int32_t prepareSpecificTestGeneration(const char* goal) {
    log1("prepareSpecificTestGeneration", goal);
    return 1;
}

// Search, counters and solver.
#ifndef FAKE_SARNOL_WITHOUT_START
FAKE std::int32_t startTestGeneration() {
    log0("startTestGeneration");
    const std::string how = script("search", "0");
    const std::string dump = script("dump", "");
    std::unique_lock<std::mutex> lock(g_mutex);
    g_search_ended = false;
    if (how == "stop")
        g_stopped.wait(lock, [] { return g_stop; });
    else if (how == "ignore")
        g_stopped.wait_for(lock, std::chrono::seconds(30), [] { return false; });
    else
        g_stopped.wait_for(lock, std::chrono::milliseconds(std::atoi(how.c_str())), [] { return g_stop; });
    g_search_ended = true;
    if (!dump.empty()) {
        g_stop = false;
        lock.unlock();
        log0("startTestGeneration.searched");
        lock.lock();
        if (dump == "stop")
            g_stopped.wait(lock, [] { return g_stop; });
        else
            g_stopped.wait_for(lock, std::chrono::milliseconds(std::atoi(dump.c_str())), [] { return false; });
    }
    lock.unlock();
    log0("startTestGeneration.end");
    return 1;
}
#endif
// Not logged: the driver asks it with every stop.
FAKE std::int32_t getSearchEnded() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_search_ended ? 1 : 0;
}
// The totals of the search's end, asked once for the summary: not logged.
namespace {
int nth_of(const std::string& key, std::size_t n) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto& values = g_sequences[key];
    return n < values.size() ? values[n] : 0;
}
}  // namespace
FAKE std::int32_t getNumStoredStates() { return nth_of("totals", 0); }
FAKE std::int32_t getNumTransitions() { return nth_of("totals", 1); }
FAKE std::int32_t getNumSearchGoals() { return nth_of("totals", 2); }
FAKE std::int32_t getNumErrorGoals(std::int32_t kind) {
    return kind >= 0 ? nth_of("errors", static_cast<std::size_t>(kind)) : 0;
}
// Not logged either.
FAKE std::int32_t getSearchCutReason() { return std::atoi(script("cut", "0").c_str()); }
FAKE std::int32_t setSearchStopReason(std::int32_t reason) {
    log1("setSearchStopReason", std::to_string(reason));
    return 1;
}
FAKE std::int32_t stopTestGeneration() {
    log0("stopTestGeneration");
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_stop = true;
    }
    g_stopped.notify_all();
    return 1;
}
#define FAKE_COUNTER(name, key) \
    FAKE std::int32_t name() { log0(#name); return next_of(key); }
FAKE_COUNTER(getNumReachedStates, "states")
FAKE_COUNTER(getNumSolvedTestGoals, "goals")
FAKE_COUNTER(getMaxReachedSearchDepth, "depth")
FAKE_COUNTER(get_lininsolver, "insolver")
FAKE_COUNTER(get_linnumalarmcalled, "alarms")
FAKE_NONE(set_linterminate)
FAKE_NONE(writeGoalsResultFile)
FAKE const char* get_currentsourceline() {
    log0("get_currentsourceline");
    return "";
}
