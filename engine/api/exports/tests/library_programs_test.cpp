// The library programs of the staged install folder with the bundled door sample: every load of
// the engine reads, links and flattens them without a message; the layouts that engine code
// relies on hold in the loaded program; the main road prepares the sample and a breadth-first
// search solves every goal of its goals file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "action_exports.h"
#include "engine_errors.h"
#include "engine_init.h"
#include "engine_options.h"
#include "env_interface.h"
#include "env_ovs_writers.h"
#include "env_program_analysis.h"
#include "env_program_load.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "sarnol_options.h"
#include "search_exports.h"
#include "store_ops.h"
#include "trace_observation.h"
#include "win_clock.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

const std::string kInstall = QMX_STAGED_INSTALL;
const std::string kSample = QMX_SAMPLE_DIR;
const std::string kAssembled = QMX_SAMPLE_PROGRAM;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A work folder with the sample's program, interface and goal files; the engine initialised from
// the staged install folder as initDll does; a manual clock, so that the full reset does not wait.
class LibraryPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/library_programs_XXXXXX";
        dir_ = mkdtemp(pattern);
        for (const char* f : {"ProvidedInterface.QMX", "RequiredInterface.QMX", "Goals.QMX", "door_model.ovs"}) {
            std::filesystem::copy_file(kSample + "/" + f, Path(f));
        }
        std::filesystem::copy_file(kAssembled, Path("Door.cpp.ovs"));
        sarnol_options_reset();
        engine_working_dir_set(dir_);
        engine_install_dir_set(kInstall);
        sarnol_options.ovsFile = Path("Door.cpp.ovs");
        sarnol_options.inputFile = Path("ProvidedInterface.QMX");
        setResultFile(Path("TestVectors.QMX").c_str());  // the result dump writes beside it
        initDll();
    }
    void TearDown() override {
        reset_program();
        sarnol_options_reset();
        std::filesystem::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string Anaerrors() const { return Read(Path("anaerrors.txt")); }

    // The program files of a load with a generated environment: the libraries, the model alone
    // and the two written environment files.
    std::vector<std::string> EnvironmentLoad(const std::string& prefix) const {
        return {omvex_ovs_path(), osthreadmain_ovs_path(), osmain_ovs_path(), stdlib_ovs_path(), prefix,
                prefix + "Interface.ovs", prefix + "Env.ovs"};
    }
    // Reads the libraries and the model, links, and lets the writer write its environment files
    // beside the model (it looks the events' constructors up in the linked program).
    void WriteEnvironment(const std::function<void(const std::string&)>& write) {
        reset_program();
        for (const std::string& f : {omvex_ovs_path(), stdlib_ovs_path(), Path("door_model.ovs")}) S::SOURCEFILEREADER(f);
        S::Link();
        write(Path("door_model.ovs"));
        reset_program();
    }

    // A search of the given type over the sample's goals, with its results (result file, goal and
    // trace files) in the folder `out` of the work folder. The preparation patches the program
    // file in place, so each search starts from a fresh copy, as the driver's compile step gives.
    void SearchInto(std::int32_t type, const std::string& out) {
        std::filesystem::copy_file(kAssembled, Path("Door.cpp.ovs"), std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(Path(out));
        setGoalsFile(Path("Goals.QMX").c_str());
        setOutputFile(Path("RequiredInterface.QMX").c_str());
        setResultFile(Path(out + "/TestVectors.QMX").c_str());
        setTraceType(1);
        setTraceTypeInfo();
        ASSERT_EQ(prepareTestGeneration(), 1) << Anaerrors();
        setSearchType(type);
        EXPECT_EQ(startTestGeneration(), 1);
    }
    // The records of a result file: goal, goal file, trace file.
    std::vector<std::vector<std::string>> Records(const std::string& resultFile) const {
        std::istringstream in(Read(resultFile));
        std::vector<std::vector<std::string>> records;
        std::string goal, goalFile, traceFile;
        while (std::getline(in, goal) && goal != "END" && std::getline(in, goalFile) && std::getline(in, traceFile)) {
            records.push_back({goal, goalFile, traceFile});
        }
        return records;
    }

    qmxwin::ManualClock clock_;
    qmxwin::ScopedClock scoped_{&clock_};
    std::string dir_;
};

TEST_F(LibraryPrograms, EveryLoadOfTheSampleIsClean) {
    struct Load {
        const char* what;
        std::function<bool()> run;  // true when the load's own result says success
    };
    const Load loads[] = {
        {"preparation of a search", [] { return prepareTestGeneration() == 1; }},
        {"environment export", [] { return generateEnv() == 1; }},
        {"interface derivation",
         [this] {
             env_derive_interface_file({Path("Door.cpp.ovs")}, Path("derived.QMX"));
             return true;
         }},
        {"relevance developer entry",
         [this] {
             env_load_and_compute_relevance({Path("Door.cpp.ovs")});
             return true;
         }},
        {"generated environment, timed",
         [this] {
             InterfaceClassLines classes;
             env_read_interface_classes(Path("ProvidedInterface.QMX"), classes);
             WriteEnvironment([&](const std::string& p) { env_write_env_ovs(p, &classes); });
             return load_program(EnvironmentLoad(Path("door_model.ovs")));
         }},
        {"generated environment, full with restricted interface",
         [this] {
             InterfaceDescription d;
             env_read_interface_file(Path("ProvidedInterface.QMX"), d);
             WriteEnvironment([&](const std::string& p) { env_write_env_ovs_full(p, &d); });
             return load_program(EnvironmentLoad(Path("door_model.ovs")));
         }},
        {"smallest program", [] { return load_program({omvex_ovs_path(), emptymain_ovs_path()}); }},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.what);
        std::filesystem::remove(Path("anaerrors.txt"));
        EXPECT_TRUE(load.run());
        EXPECT_EQ(Anaerrors(), "");  // written empty, or (by the plain load) not at all
        EXPECT_TRUE(errorcontainer_list().empty());
    }
}

TEST_F(LibraryPrograms, TheSmallestProgramReachesItsStart) {
    ASSERT_TRUE(load_program({omvex_ovs_path(), emptymain_ovs_path()})) << Anaerrors();
    StoreOps::ResetAll();
    StoreOps::PrepareSearch(1009, 1, 1, 1, {});
    ASSERT_GE(StoreOps::ComputeInitialState(), 0) << "error " << I::memory[OOVMERRORPOS];
    EXPECT_EQ(I::vmStarted, 1);
    // The main thread (0) and the environment thread (1), both enabled.
    EXPECT_EQ(I::memory[OOVMTHREADCOUNTPOS], 2);
}

// The word offset of a member in a complete object of its class.
std::int32_t MemberWord(const std::string& cls, const std::string& member) {
    OOVMSourceClass* c = S::FindClass(cls);
    if (c == nullptr || c->linearIndex.count(member) == 0) return -1;
    return c->linearOffset[c->linearIndex[member]];
}

TEST_F(LibraryPrograms, TheTimeoutsDelayIsTheWordThatTracesRead) {
    ASSERT_TRUE(load_program({omvex_ovs_path(), Path("Door.cpp.ovs")})) << Anaerrors();
    EXPECT_EQ(MemberWord("OMTimeout", "OMTimeout::delayTime"), trace_observation::kTimeoutDelayWord);
    EXPECT_EQ(MemberWord("OMTimeout", "OMTimeout::OMEvent::destination"), 2);
    EXPECT_EQ(MemberWord("OMTimeout", "OMTimeout::OMEvent::lId"), 3);
}

TEST_F(LibraryPrograms, AStringIsFourWordsWithTheCharactersInTheLast) {
    ASSERT_TRUE(load_program({omvex_ovs_path(), Path("Door.cpp.ovs")})) << Anaerrors();
    OOVMSourceClass* c = S::FindClass("OMString");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->superClasses.empty());
    EXPECT_EQ(S::ClassSize(*c), 4);
    EXPECT_EQ(MemberWord("OMString", "OMString::str"), 3);
}

// The names that the engine's own code looks up hold exactly; library constructors are
// undecorated and get the constructor kind.
TEST_F(LibraryPrograms, TheKeysThatTheEngineNamesExist) {
    ASSERT_TRUE(load_program({omvex_ovs_path(), Path("Door.cpp.ovs")})) << Anaerrors();
    for (const char* key : {"OOINT||OMReactive::gen||OOREF|OMEvent||OOINT",
                            "OOREF|OMTimeout||OMTimeout::OMTimeout||OOINT||OOREF|OMReactive||OOINT||OOREF|OOVOID",
                            "OOREF|OMReactive||OMReactive::OMReactive||OOREF|OMThread",
                            "OOINT||OMReactive::startBehavior||OOVOID", "OOVOID||OOMAINTHREAD::OOMAINTHREAD||OOVOID",
                            "OOVOID||OOTHREAD::OOTHREAD||OOVOID", "OOVOID||OOTHREAD::Start||OOVOID",
                            "OOVOID||OOList::OOList||OOVOID", "OOVOID||OOMapInt::OOMapInt||OOVOID",
                            "OOINT||DoorCtrl::rootState_dispatchEvent||OOINT"}) {
        SCOPED_TRACE(key);
        const std::int32_t f = S::GetFunctionIndex(key);
        ASSERT_GT(f, 0);
        EXPECT_FALSE(S::GetFunctionByIndex(f)->body.empty());
    }
    for (const char* ctor : {"OOVOID||OOList::OOList||OOVOID", "OOVOID||OMThreadEnv::OMThreadEnv||OOVOID"}) {
        EXPECT_EQ(S::FunctionKindTable[static_cast<std::size_t>(S::GetFunctionIndex(ctor))], 1) << ctor;
    }
}

// After the set-up: thread 0 is the main thread with its first frame at its stack start, thread 1
// the environment thread, whose object is the one OMThreadEnv (OMThreadEnv[1] in traces).
TEST_F(LibraryPrograms, TheSetUpStartsTheMainAndTheEnvironmentThread) {
    ASSERT_EQ(prepareTestGeneration(), 1) << Anaerrors();
    StoreOps::ResetAll();
    StoreOps::PrepareSearch(1009, 1, 1, 1, {});
    ASSERT_GE(StoreOps::ComputeInitialState(), 0) << "error " << I::memory[OOVMERRORPOS];
    ASSERT_EQ(I::memory[OOVMTHREADCOUNTPOS], 2);
    const std::int32_t stackStart = I::ThreadWord(0, OOVMSTACKSTARTOFFSET);
    EXPECT_EQ(I::ThreadWord(0, OOVMFRAMEPOINTEROFFSET), stackStart);
    const std::int32_t mainObject = I::ThreadWord(0, OOVMTHREADOBJECTOFFSET);
    EXPECT_EQ(I::memory[stackStart], mainObject);
    EXPECT_EQ(I::memory[mainObject], S::GetClassIndex("OOMAINTHREAD"));
    const std::int32_t* envs = I::classInstances[static_cast<std::size_t>(S::GetClassIndex("OMThreadEnv"))].get();
    ASSERT_NE(envs, nullptr);
    ASSERT_EQ(envs[0], 1);
    EXPECT_EQ(envs[1], I::ThreadWord(1, OOVMTHREADOBJECTOFFSET));
    // The model's objects exist before any thread runs, and the interface object is registered.
    const std::int32_t* doors = I::classInstances[static_cast<std::size_t>(S::GetClassIndex("DoorCtrl"))].get();
    ASSERT_NE(doors, nullptr);
    EXPECT_EQ(doors[0], 1);
}

// Breadth-first, depth-first and random searches end on the sample without errors, and their
// result files agree: every goal has a record and every solved goal its goal and trace files. The
// breadth-first search solves them all.
TEST_F(LibraryPrograms, SearchesEndWithConsistentResultFiles) {
    for (const std::int32_t type : {0, 4, 1}) {
        SCOPED_TRACE(type);
        const std::string out = "results" + std::to_string(type);
        SearchInto(type, out);
        EXPECT_TRUE(StoreOps::errorStates.empty());
        const std::int32_t solved = getNumSolvedTestGoals();
        if (type == 0) {
            EXPECT_EQ(solved, 12);
        }
        const auto records = Records(Path(out + "/TestVectors.QMX"));
        EXPECT_EQ(records.size(), 12u);
        std::set<std::string> solvedGoals;
        for (const auto& r : records) {
            if (r[1] == "NOT SOLVED") continue;
            solvedGoals.insert(r[0]);
            EXPECT_TRUE(std::filesystem::exists(r[1])) << r[1];
            EXPECT_TRUE(std::filesystem::exists(r[2])) << r[2];
        }
        EXPECT_EQ(static_cast<std::int32_t>(solvedGoals.size()), solved);
    }
}

// A second breadth-first search in the same process, on a freshly compiled program, finds the
// same goal paths as the first: the preparation's reset leaves nothing of the first search behind.
TEST_F(LibraryPrograms, ASecondSearchWritesTheSameGoalFiles) {
    SearchInto(0, "first");
    SearchInto(0, "second");
    const auto first = Records(Path("first/TestVectors.QMX"));
    const auto second = Records(Path("second/TestVectors.QMX"));
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        SCOPED_TRACE(first[k][0]);
        EXPECT_EQ(second[k][0], first[k][0]);
        EXPECT_EQ(Read(second[k][1]), Read(first[k][1]));
    }
}

// The interface derived from the model alone: its one reactive class with the three events that
// only the environment sends.
TEST_F(LibraryPrograms, TheDerivedInterfaceListsTheControllersEvents) {
    env_derive_write_flag = 1;
    env_derive_interface_file({Path("door_model.ovs")}, Path("derived.QMX"));
    env_derive_write_flag = 0;
    EXPECT_EQ(Anaerrors(), "");
    EXPECT_EQ(Read(Path("derived.QMX")), "CLASSBEGIN\nDoorCtrl\nevClose\nevLock\nevOpen\nCLASSEND\nEND\n");
}

// The C++ environment that generateEnv writes for the sample (the sources that door_env.ovs stands
// for) compiles against the harness's declarations and the sample's classes.
TEST_F(LibraryPrograms, TheSamplesCppEnvironmentCompiles) {
    ASSERT_EQ(generateEnv(), 1) << Anaerrors();
    std::ofstream(Path("DoorCtrl.h")) << "#pragma once\n#include \"oxf/oxf.h\"\n"
                                         "class evOpen : public OMEvent {};\nclass evClose : public OMEvent {};\n"
                                         "class evLock : public OMEvent {};\n"
                                         "class DoorCtrl : public OMReactive {\npublic:\n    void unlock(int code);\n};\n";
    const std::string prefix = Path("Door.cpp.ovs");
    std::ofstream(Path("wrapper.cpp")) << "#include \"DoorCtrl.h\"\n#include \"" << prefix << "Interface.cpp\"\n#include \""
                                       << prefix << "Env.cpp\"\n";
    const std::string command = std::string("'") + QMX_CXX + "' -fsyntax-only -I'" + QMX_ENVGEN_DATA + "' '" +
                                Path("wrapper.cpp") + "' > '" + Path("cxx.log") + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << Read(Path("cxx.log"));
}

// The run on one goal with a generated environment: the model alone, the library programs and the
// written Interface.ovs and Env.ovs; its breadth-first search reaches the locked state.
TEST_F(LibraryPrograms, ASpecificSearchWithAGeneratedEnvironmentReachesTheLockedState) {
    InterfaceClassLines classes;
    env_read_interface_classes(Path("ProvidedInterface.QMX"), classes);
    WriteEnvironment([&](const std::string& p) { env_write_env_ovs(p, &classes); });
    sarnol_options.ovsFile = Path("door_model.ovs");
    const char* goal = "DoorCtrl[1]->rootState_active = 5";
    ASSERT_EQ(prepareSpecificTestGeneration(goal), 1) << Anaerrors();
    const std::int32_t before = getNumSolvedTestGoals();  // the specific run keeps the count
    EXPECT_EQ(startSpecificBFSTestGeneration(goal), 1);
    EXPECT_EQ(getNumSolvedTestGoals(), before + 1);
    EXPECT_TRUE(StoreOps::errorStates.empty());
}

// With a goal that never holds the whole state space is searched: it is finite and free of
// run-time errors (deadlocks, livelocks, stack overflows among them). A goal on the first live
// time-out holds on the way: deleted events (the framework deletes them without a destructor
// call) leave no entry in front of it. States that differ only in the events made and deleted on
// their way are one state (the allocator places by the live values alone), so the space has
// 102 states.
TEST_F(LibraryPrograms, TheSamplesStateSpaceIsFiniteAndFreeOfErrors) {
    std::ofstream(Path("Goals.QMX")) << "cond = 77\nOMTimeout[1]->delayTime = 5\nEND\n";
    sarnol_options.goalsFile = Path("Goals.QMX");
    ASSERT_EQ(prepareTestGeneration(), 1) << Anaerrors();
    EXPECT_EQ(startTestGeneration(), 1);
    EXPECT_EQ(getNumSolvedTestGoals(), 1);
    EXPECT_TRUE(StoreOps::errorStates.empty());
    EXPECT_EQ(StoreOps::NumNewStates(), 102);
    EXPECT_EQ(getNumReachedStates(), 319);
    EXPECT_EQ(getMaxReachedSearchDepth(), 27);
}

}  // namespace
