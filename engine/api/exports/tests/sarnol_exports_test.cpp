// The engine as the driver loads it: libSarnol.so opened by file name, its functions found by
// their plain names and called through function pointers.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The table is compared with the library in both directions: each name must resolve, and the
// library may define no other dynamic symbol. Adding or removing an export means changing this
// table and the count asserted in the first test.
const char* const kExports[] = {
    // Option setters.
    "setInstallDir", "setCompilerDir", "setWorkingDir", "setFrameworkDir", "setMSCVersion", "setErrorFile",
    "setWarningsFile", "setConfigXMLFile", "setInputFile", "setOutputFile", "setResultFile", "setOVSFile",
    "setGoalsFile", "setHGoalFile", "setTraceFile", "setAutFile", "setGoalsResultFile", "addCompSwitch",
    "addIncludeDir", "addCompilerDef", "clearIncludeDir", "setSearchType", "setUserDepthLimit", "setMCDepthLimit",
    "setBeamSize", "setHWFactor", "setHType", "setCheckPCondType", "setFastGoalCheck", "setTraceType",
    "setDumpErrors", "setRandSolve", "setCoverage", "setMultiCoverage", "setCheckCode", "setGenAbs", "setMCAbs",
    "setITFSubtype", "setShortCircuit", "setStopAfterGDump", "setTraceTypeInfo", "setReuseVars",
    "setWithSourceLineInfo", "setMinTraces", "setRMDupTraces", "setSymDis",
    // Getters and requests.
    "getNumSolvedTestGoals", "getNumTestGoals", "getMaxReachedSearchDepth", "getNumReachedMicroStates",
    "getNumReachedStates", "get_currentsourceline", "get_lininsolver", "get_linnumalarmcalled",
    "stopTestGeneration", "set_linterminate",
    // Actions.
    "initDll", "generateCode", "loadDll", "prepareTestGeneration", "prepareSpecificTestGeneration",
    "startTestGeneration", "getSearchEnded", "getSearchCutReason", "setSearchStopReason", "getNumStoredStates",
    "getNumTransitions", "getNumSearchGoals", "getNumErrorGoals", "startSpecificTestGeneration",
    "startSpecificBFSTestGeneration", "writeGoalsResultFile",
    "createTraces", "minimizeTraces", "generateEnv", "generateMacroEnv", "generatePrefixTraceEnv",
    "generatePrefixTracesEnv", "generateTraceEnv", "generateStateGoalsAfterPrepareTestGeneration",
    // Plug-in entries.
    "OOVMPluginInit", "OOVMPluginInvokeItem", "OOVMPluginAnimationStarted", "OOVMPluginAnimationStopped",
    "OOVMPluginCleanup", "OOVMSavingProject",
};

using Action = std::int32_t (*)();
using Text = std::int32_t (*)(const char*);
using Number = std::int32_t (*)(std::int32_t);
using Pair = std::int32_t (*)(const char*, const char*);
using Line = const char* (*)();

// The engine, opened once for the process as the driver opens it.
void* engine() {
    // Initialised on the first call and shared by later ones, the worker thread's included. A
    // failed dlopen leaves null for the whole process and is not retried, so each test asserts the
    // handle before using it. The handle is never closed, so the library's globals carry over from
    // one test to the next.
    static void* handle = dlopen(SARNOL_LIB, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Looks the function up by name just before the call, as the driver does.
template <typename F>
F bind(const char* name) {
    // F is the caller's claim about the signature: dlsym returns an untyped address, so nothing
    // checks it against the exported function. EXPECT_NE is used because gtest's fatal assertions
    // cannot stand in a function that returns a value.
    void* f = dlsym(engine(), name);
    EXPECT_NE(f, nullptr) << name;
    return reinterpret_cast<F>(f);
}

TEST(SarnolExports, ExactlyTheExportsHaveTheirPlainNames) {
    ASSERT_NE(engine(), nullptr) << dlerror();
    ASSERT_EQ(std::size(kExports), 86u);
    std::set<std::string> expected;
    for (const char* name : kExports) {
        // dlsym on a handle also searches the libraries it depends on, so a hit does not prove
        // that the engine itself defines the name; the nm comparison below does.
        EXPECT_NE(dlsym(engine(), name), nullptr) << name;
        expected.insert(name);
    }
    // The symbols that the library defines in its dynamic symbol table are exactly these.
    std::set<std::string> exported;
    // The literals join at compile time, so SARNOL_LIB must expand to a string literal. If nm
    // prints nothing, the set stays empty and the comparison fails.
    if (std::FILE* nm = popen("nm -D --defined-only " SARNOL_LIB, "r")) {
        // An nm line has three fields, for example "0000000000001139 T loadDll". Each width in the
        // format is one less than its buffer, 63 for address[64], to leave room for the
        // terminating null.
        char address[64], kind[8], name[4096];
        while (std::fscanf(nm, "%63s %7s %4095s", address, kind, name) == 3) exported.insert(name);
        pclose(nm);
    }
    EXPECT_EQ(exported, expected);
    EXPECT_EQ(dlsym(engine(), "parse_external_signature"), nullptr);
}

// Gives each test a fresh temporary folder, so that the files found there come from that test
// alone. The engine itself stays loaded between tests.
class DriverCallOrder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/sarnol_driver_XXXXXX";
        dir_ = mkdtemp(pattern);
        // The tool stand-ins record the inputs they are given instead of checking them against the
        // prepared output's record (QMX_PREPARE_INPUTS): these tests make the run's inputs as they go.
        setenv("QMX_PREPARE_INPUTS", (dir_ + ".records").c_str(), 1);
    }
    void TearDown() override {
        // The variable belongs to the process and would otherwise reach later tests. The .records
        // path lies beside dir_, not inside it, and so needs its own remove_all, which accepts a
        // path that does not exist.
        unsetenv("QMX_PREPARE_INPUTS");
        fs::remove_all(dir_);
        fs::remove_all(dir_ + ".records");
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // A file that cannot be opened reads as an empty string, so a missing output shows up as a
    // failed comparison.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

TEST_F(DriverCallOrder, OptionsThenCompilationThenASearchWatchedFromTheTimerThread) {
    ASSERT_NE(engine(), nullptr) << dlerror();
    const std::string install = fs::path(SARNOL_LIB).parent_path().string();
    // The stream is a temporary, so the file is closed at the end of this statement, before
    // generateCode runs. Its OOSOURCELINE record is the one absent from the Model.ovs expected
    // below.
    std::ofstream(Path("Model.cpp.ovs")) << "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOOSOURCELINE|x\nOORET\nFCTEND\n";

    // 1. On loading the engine; initDll needs no work folder.
    EXPECT_EQ(bind<Text>("setInstallDir")(install.c_str()), 1);
    EXPECT_EQ(bind<Text>("setMSCVersion")("1200"), 1);
    EXPECT_EQ(bind<Action>("initDll")(), 1);
    // 2. Folders and files.
    EXPECT_EQ(bind<Text>("setCompilerDir")(install.c_str()), 1);
    EXPECT_EQ(bind<Text>("setWorkingDir")(dir_.c_str()), 1);
    EXPECT_EQ(bind<Text>("setFrameworkDir")(Path("fw").c_str()), 1);
    EXPECT_EQ(bind<Text>("setErrorFile")(Path("err.txt").c_str()), 1);
    EXPECT_EQ(bind<Text>("setWarningsFile")(Path("warn.txt").c_str()), 1);
    EXPECT_EQ(bind<Text>("setInputFile")(Path("ProvidedInterface.QMX").c_str()), 1);
    EXPECT_EQ(bind<Text>("setResultFile")(Path("TestVectors.QMX").c_str()), 1);
    EXPECT_EQ(bind<Text>("setOutputFile")(Path("RequiredInterface.QMX").c_str()), 1);
    // 3. Lists and user libraries, each bound once before its entries.
    const Text addCompSwitch = bind<Text>("addCompSwitch");
    // The empty switch is accepted with 1 but leaves no line behind: the expected option file has
    // /Zi directly followed by /EHsc.
    for (const char* s : {"/Zi", "", "/EHsc"}) EXPECT_EQ(addCompSwitch(s), 1);
    EXPECT_EQ(bind<Text>("addIncludeDir")(Path("inc").c_str()), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(bind<Text>("loadDll")("/nonexistent/libnothing.so"), 1);  // 1 also when it cannot be loaded
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(bind<Text>("addCompilerDef")("QMX=1"), 1);
    // 4. Other files.
    EXPECT_EQ(bind<Text>("setTraceFile")(Path("trace.txt").c_str()), 1);
    EXPECT_EQ(bind<Text>("setGoalsFile")(Path("Goals.QMX").c_str()), 1);
    EXPECT_EQ(bind<Text>("setConfigXMLFile")(Path("conf.xml").c_str()), 1);
    EXPECT_EQ(bind<Text>("setAutFile")(Path("model.aut").c_str()), 1);
    // 5. Flags.
    for (const char* flag : {"setDumpErrors", "setMultiCoverage", "setITFSubtype", "setStopAfterGDump", "setSymDis",
                             "setCoverage", "setTraceTypeInfo", "setRandSolve", "setReuseVars"}) {
        EXPECT_EQ(bind<Action>(flag)(), 1) << flag;
    }
    // 6. The rest.
    EXPECT_EQ(bind<Number>("setFastGoalCheck")(1), 1);
    EXPECT_EQ(bind<Number>("setTraceType")(0), 1);
    EXPECT_EQ(bind<Text>("setGoalsResultFile")(Path("SGinfo").c_str()), 1);
    EXPECT_EQ(bind<Number>("setCheckPCondType")(0), 1);
    EXPECT_EQ(bind<Number>("setHType")(0), 1);
    EXPECT_EQ(bind<Text>("setHGoalFile")(Path("hgoal.txt").c_str()), 1);

    // 7. The exploration: compile, the search options, prepare, and start on a worker thread.
    EXPECT_EQ(bind<Pair>("generateCode")(Path("Model.cpp").c_str(), Path("Model.ovs").c_str()), 1);
    EXPECT_EQ(Read("Model.ovs"), "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOORET\nFCTEND\n");
    // The order belongs to the option file, not to the calls: setConfigXMLFile ran after
    // addCompilerDef, yet its path stands before QMX=1.
    const std::string expectedStart = "--no_short_circuit\n--microsoft_version\n1200\n--config_xml\n" +
                                      Path("conf.xml") + "\n--exceptions\n--allow_exceptions\n/Zi\n/EHsc\n-I\n" +
                                      Path("fw") + "\n-I\n" + Path("inc") + "\n-D\nQMX=1\n--fw_classes\n" + install +
                                      "/fwclasses\n";
    // rfind from position 0 can match only at the start, so this is a prefix test; whatever
    // follows the expected lines is left open.
    EXPECT_EQ(Read("compopt.txt").rfind(expectedStart, 0), 0u) << Read("compopt.txt");
    EXPECT_EQ(bind<Number>("setSearchType")(0), 1);
    EXPECT_EQ(bind<Number>("setUserDepthLimit")(100), 1);
    EXPECT_EQ(bind<Number>("setMCDepthLimit")(100), 1);
    EXPECT_EQ(bind<Number>("setBeamSize")(10000), 1);
    EXPECT_EQ(bind<Number>("setHWFactor")(10), 1);
    bind<Action>("prepareTestGeneration")();

    std::atomic<bool> searching{true};
    std::thread worker([&] {
        bind<Action>("startTestGeneration")();
        searching = false;
    });
    // The timer's calls, also after the search has ended.
    const Action watched[] = {bind<Action>("getNumReachedStates"), bind<Action>("getNumSolvedTestGoals"),
                              bind<Action>("getMaxReachedSearchDepth"), bind<Action>("get_lininsolver"),
                              bind<Action>("get_linnumalarmcalled"), bind<Action>("set_linterminate"),
                              bind<Action>("stopTestGeneration"), bind<Action>("writeGoalsResultFile")};
    // Makes at least three rounds even when the worker finishes before the first one, and goes on
    // while it is searching. The flag is atomic because the worker writes it while this thread
    // polls it.
    for (int tick = 0; tick < 3 || searching; ++tick) {
        for (const Action f : watched) EXPECT_GE(f(), 0);
    }
    // The thread must be joined before it is destroyed, or the process terminates. The pass after
    // it is thus certain to run on a finished search.
    worker.join();
    for (const Action f : watched) EXPECT_GE(f(), 0);

    // Never called by the driver, but there.
    EXPECT_EQ(bind<Text>("setOVSFile")(Path("Model.ovs").c_str()), 1);
    EXPECT_EQ(bind<Number>("clearIncludeDir")(0), 1);
    EXPECT_EQ(bind<Action>("getNumTestGoals")(), 0);
    EXPECT_GE(bind<Action>("getNumReachedMicroStates")(), 0);
    EXPECT_STREQ(bind<Line>("get_currentsourceline")(), "UNKNOWN");
    EXPECT_EQ(bind<Action>("generateStateGoalsAfterPrepareTestGeneration")(), 1);
    EXPECT_EQ(bind<Action>("OOVMPluginInit")(), 1);
    EXPECT_EQ(bind<Number>("OOVMPluginInvokeItem")(101), 1);
    for (const char* entry :
         {"OOVMPluginAnimationStarted", "OOVMPluginAnimationStopped", "OOVMPluginCleanup", "OOVMSavingProject"}) {
        EXPECT_EQ(bind<Action>(entry)(), 1) << entry;
    }
}

TEST_F(DriverCallOrder, TraceMinimisationRunsWithoutCompilation) {
    ASSERT_NE(engine(), nullptr) << dlerror();
    EXPECT_EQ(bind<Text>("setWorkingDir")(dir_.c_str()), 1);
    EXPECT_EQ(bind<Action>("setRMDupTraces")(), 1);
    EXPECT_EQ(bind<Action>("setMinTraces")(), 1);
    bind<Action>("minimizeTraces")();
    // In the test above, compopt.txt is in the working folder after generateCode; its absence here
    // shows that no compilation took place.
    EXPECT_FALSE(fs::exists(Path("compopt.txt")));
}

}  // namespace
