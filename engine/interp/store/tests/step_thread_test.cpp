// Thread stepping on small machines: one recorded (thread, choice) replayed, and what the machine
// holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "handler_hooks.h"
#include "interp_test_support.h"
#include "linsolve.h"
#include "program_search.h"
#include "state_store.h"
#include "store_ops.h"
#include "sym_test_support.h"

namespace {

using I = OOVMInterpreter;

constexpr std::int32_t kThreadArray = TestMachine::kHeapStart + 10;

std::int32_t StatusOf(std::int32_t t) { return I::ThreadWord(t, OOVMTHREADSTATUSOFFSET); }

class StepThreadTest : public SymbolicFixture {
protected:
    void SetUp() override {
        SymbolicFixture::SetUp();
        install_symbolic_halves();
    }
    void TearDown() override {
        symbolic_halves = SymbolicHalves{};
        SymbolicFixture::TearDown();
    }
};

// What one case expects after StepThread(thread, value); -2 for "not checked".
struct Expect {
    std::int32_t thread = -2;   // current thread
    std::int32_t pc = -2;
    std::int32_t top = -2;      // the word at sp
    std::int32_t error = 0;
    std::int32_t status0 = -2;  // statuses of threads 0 and 1
    std::int32_t status1 = -2;
    const char* pathHas = nullptr;  // a text the path condition holds
    bool topConcrete = false;
};

struct Case {
    const char* name;
    // Builds the program and the threads on the given machine (thread 0 current at the end).
    std::function<void(TestMachine&, StepThreadTest&)> build;
    std::int32_t thread;
    std::int32_t value;
    Expect expect;
    bool nothingChanges = false;  // the whole memory and the registers stay as they were
};

TEST_F(StepThreadTest, OneStepOfEachKind) {
    // Two threads: thread 0 at pc 0, thread 1 at pc `at1`; both end on OONONDETI stops.
    const auto two_threads = [](TestMachine& m, std::int32_t at1, std::int32_t status1) {
        m.StartThread(1, at1, status1);
        m.StartThread(0, 0, ThreadStatus::RUNNING);
    };
    const Case cases[] = {
        {"error word set on entry: only the switch",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);       // 0
             m.Add(OONONDETI);   // 1
             m.Add(OONOP);       // 2: thread 1
             m.Add(OONONDETI);   // 3
             two_threads(m, 2, ThreadStatus::RUNNABLE);
             I::memory[TestMachine::kErrorPos] = OOVMNULLPOINTERERROR;
         },
         1, -1, {.thread = 1, .pc = 2, .error = -3, .status0 = ThreadStatus::RUNNABLE, .status1 = ThreadStatus::RUNNING}},
        {"the current thread, already RUNNING, stays RUNNING",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);       // 0
             m.Add(OONONDETI);   // 1
             m.Add(OONONDETI);   // 2: thread 1
             two_threads(m, 2, ThreadStatus::RUNNABLE);
         },
         0, -1, {.thread = 0, .pc = 1, .status0 = ThreadStatus::RUNNING, .status1 = ThreadStatus::RUNNABLE}},
        {"a NOTIFIED thread stays NOTIFIED, the one left becomes RUNNABLE",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONONDETI);   // 0: thread 0
             m.Add(OONOP);       // 1: thread 1
             m.Add(OONONDETI);   // 2
             two_threads(m, 1, ThreadStatus::NOTIFIED);
         },
         1, -1, {.thread = 1, .pc = 2, .status0 = ThreadStatus::RUNNABLE, .status1 = ThreadStatus::NOTIFIED}},
        {"pc 0 replays the record at 0, as the search reads it",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OOCONSTI, 7);  // 0: a plain step that pushes 7
             m.Add(OONONDETI);    // 1
             m.Add(OONONDETI);    // 2
             m.Push(3);
         },
         0, 2, {.pc = 1, .top = 7}},
        {"OONONDETI takes the value 4",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);       // 0
             m.Add(OONONDETI);   // 1
             m.Add(OONONDETI);   // 2
             m.StartThread(0, 1);
             m.Push(5);
         },
         0, 4, {.pc = 2, .top = 4}},
        {"OONONDETI on a symbolic count takes the value as a concrete word",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);       // 0
             m.Add(OONONDETI);   // 1
             m.Add(OONONDETI);   // 2
             m.StartThread(0, 1);
             m.Push(1);
             I::flags[I::sp] = I::NewSymbolicInt(1, 3);
         },
         0, 2, {.pc = 2, .top = 2, .topConcrete = true}},
        {"OONONDETBOOL pushes the recorded 1",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);          // 0
             m.Add(OONONDETBOOL);   // 1
             m.Add(OONONDETI);      // 2
             m.StartThread(0, 1);
         },
         0, 1, {.pc = 2, .top = 1}},
        {"a default-group opcode is not executed; the run still ends it",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);     // 0
             m.Add(OOADDD);    // 1
             m.StartThread(0, 1);
             m.Push(11);
         },
         0, -1, {.pc = 1, .top = 11, .error = -6}},
        {"a symbolic branch with the value 2 takes the false way, and its word says so",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);         // 0
             m.Add(OOIFI);         // 1
             m.Add(OONONDETI);     // 2
             m.StartThread(0, 1);
             m.Push(0);
             I::flags[I::sp] = I::NewSymbolicInt(0, 10);
         },
         0, 2, {.pc = 2, .top = 0, .pathHas = "not", .topConcrete = true}},
        {"a branch whose check gives up raises the error and is not executed",
         [&](TestMachine& m, StepThreadTest&) {
             linsolve_random_retry_set(0);  // no second try by the random solver after a give-up
             m.Add(OONOP);          // 0
             m.Add(OOIFEQI, 1);     // 1: (I1 aAnd 4) == 4 cannot be decided
             m.Add(OONONDETI);      // 2
             m.StartThread(0, 1);
             SmiExpr* four = smi_expr_new_node(SMI_EXPR_INTEGER);
             smi_expr_val_set(four, 4);
             m.Push(0);
             I::flags[I::sp] = Keep(smi_expr_new_binary(SMI_EXPR_A_AND, I::NewSymbolicInt(-50000, 50000), four));
             m.Push(4);
         },
         0, 1, {.pc = 1, .top = 4, .error = -10}},
        {"a symbolic index is fixed to the value and read",
         [&](TestMachine& m, StepThreadTest&) {
             OOVMSourceInfo::TypeSize = {0, 1};
             I::arrayDescriptors[kThreadArray] = I::AddArrayDescriptor({1, 1, 4});
             for (std::int32_t k = 0; k < 4; ++k) I::memory[kThreadArray + k] = 100 + k;
             m.Add(OONOP);         // 0
             m.Add(OOGETARRAYI);   // 1
             m.Add(OONONDETI);     // 2
             m.StartThread(0, 1);
             m.Push(kThreadArray);
             m.Push(0);
             I::flags[I::sp] = I::NewSymbolicInt(0, 9);
         },
         0, 3, {.pc = 2, .top = 103, .pathHas = " = 3", .topConcrete = true}},
        {"a symbolic index recorded without a value is the bounds error",
         [&](TestMachine& m, StepThreadTest&) {
             OOVMSourceInfo::TypeSize = {0, 1};
             I::arrayDescriptors[kThreadArray] = I::AddArrayDescriptor({1, 1, 4});
             m.Add(OONOP);         // 0
             m.Add(OOGETARRAYI);   // 1
             m.Add(OONONDETI);     // 2
             m.StartThread(0, 1);
             m.Push(kThreadArray);
             m.Push(0);
             I::flags[I::sp] = I::NewSymbolicInt(10, 20);
         },
         0, -1, {.pc = 1, .error = -7}},  // the bounds error
        {"a concrete index is a plain read, whatever the value",
         [&](TestMachine& m, StepThreadTest&) {
             OOVMSourceInfo::TypeSize = {0, 1};
             I::arrayDescriptors[kThreadArray] = I::AddArrayDescriptor({1, 1, 4});
             I::memory[kThreadArray + 2] = 42;
             m.Add(OONOP);         // 0
             m.Add(OOGETARRAYI);   // 1
             m.Add(OONONDETI);     // 2
             m.StartThread(0, 1);
             m.Push(kThreadArray);
             m.Push(2);
         },
         0, -1, {.pc = 2, .top = 42, .topConcrete = true}},
        {"a symbolic assertion replayed with 0 is violated",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);       // 0
             m.Add(OOASSERT);    // 1
             m.Add(OONONDETI);   // 2
             m.StartThread(0, 1);
             m.Push(0);
             I::flags[I::sp] = I::NewSymbolicInt(0, 10);
         },
         0, 0, {.pc = 1, .error = -9}},
        {"a symbolic assertion replayed with 1 holds",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);       // 0
             m.Add(OOASSERT);    // 1
             m.Add(OONONDETI);   // 2
             m.StartThread(0, 1);
             m.Push(9);
             m.Push(0);
             I::flags[I::sp] = I::NewSymbolicInt(0, 10);
         },
         0, 1, {.pc = 2, .top = 9, .pathHas = "not"}},
        {"thread index -1 changes nothing",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);
             m.Add(OONONDETI);
             two_threads(m, 1, ThreadStatus::RUNNABLE);
         },
         -1, 0, {}, true},
        {"thread index = thread count changes nothing",
         [&](TestMachine& m, StepThreadTest&) {
             m.Add(OONOP);
             m.Add(OONONDETI);
             two_threads(m, 1, ThreadStatus::RUNNABLE);
         },
         2, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewPath();
        TestMachine m;
        I::traceRun = 1;
        c.build(m, *this);
        m.Load();
        const std::vector<std::int32_t> before(I::memory, I::memory + I::memorySize);
        const std::int32_t pc = I::pc, sp = I::sp, thread = I::currentThread;
        SmiExpr* const path = I::pathCondition;

        testing::internal::CaptureStderr();
        StoreOps::StepThread(c.thread, c.value);
        testing::internal::GetCapturedStderr();
        linsolve_random_retry_set(1);

        if (c.nothingChanges) {
            EXPECT_TRUE(std::equal(before.begin(), before.end(), I::memory));
            EXPECT_EQ(I::pc, pc);
            EXPECT_EQ(I::sp, sp);
            EXPECT_EQ(I::currentThread, thread);
            EXPECT_EQ(I::pathCondition, path);
            continue;
        }
        const Expect& e = c.expect;
        EXPECT_EQ(TestMachine::Error(), e.error);
        if (e.thread != -2) { EXPECT_EQ(I::currentThread, e.thread); }
        if (e.pc != -2) { EXPECT_EQ(I::pc, e.pc); }
        if (e.top != -2) { EXPECT_EQ(TestMachine::Top(), e.top); }
        if (e.status0 != -2) { EXPECT_EQ(StatusOf(0), e.status0); }
        if (e.status1 != -2) { EXPECT_EQ(StatusOf(1), e.status1); }
        if (e.pathHas != nullptr) { EXPECT_NE(Text(I::pathCondition).find(e.pathHas), std::string::npos) << Text(I::pathCondition); }
        if (e.topConcrete) { EXPECT_EQ(I::flags[I::sp], nullptr); }
        // The registers are those of the current thread's block.
        EXPECT_EQ(TestMachine::PcSlot(), I::pc);
        EXPECT_EQ(TestMachine::SpSlot(), I::sp);
        if (e.error != 0 && std::string(c.name).rfind("error word", 0) == 0) {
            // Only the two status words changed.
            for (std::int32_t a = 0; a < I::memorySize; ++a) {
                if (a == I::ThreadInfoAddress(0, OOVMTHREADSTATUSOFFSET) ||
                    a == I::ThreadInfoAddress(1, OOVMTHREADSTATUSOFFSET)) {
                    continue;
                }
                if (before[static_cast<std::size_t>(a)] != I::memory[a]) ADD_FAILURE() << "word " << a << " changed";
            }
        }
    }
}

}  // namespace

/* ---- A replayed trace reaches the state the search stored ---- */

// Two threads and one lock. The worker takes the lock and meets every kind of choice while it holds
// it: a symbolic branch, OONONDETI, OONONDETBOOL, symbolic indices into a static array (and a
// branch that the fixed index decides) and into a local one, a new array of symbolic length, an
// assertion that may hold or fail, and a random number. Then it starts the other thread, which
// waits for the lock that the worker never lets go. The set-up code decides nothing.
const char* const kReplayProgram = R"(// replay of every kind of step
CLASSBEGIN|Lk
VAR|NORM|MEMBER|id|OOINT
CLASSEND
CLASSBEGIN|Worker
VAR|NORM|MEMBER|id|OOINT
FCT|NORM|VIRT|OOVOID||run||OOVOID
CLASSEND
CLASSBEGIN|Other
VAR|NORM|MEMBER|id|OOINT
FCT|NORM|VIRT|OOVOID||run||OOVOID
CLASSEND
VAR|NORM|STATIC|lk|OOREF|Lk
VAR|NORM|STATIC|tab|OOARRAY|4|OOINT
VAR|NORM|STATIC|x|OOINT
VAR|NORM|STATIC|y|OOINT
VAR|NORM|STATIC|z|OOINT
VAR|NORM|STATIC|flag|OOINT
VAR|NORM|STATIC|n|OOINT
VAR|NORM|STATIC|b|OOINT
VAR|NORM|STATIC|r1|OOINT
VAR|NORM|STATIC|r2|OOINT
VAR|NORM|STATIC|arr|OOINT
VAR|NORM|STATIC|rnd|OOINT
VAR|NORM|STATIC|shared|OOINT
FCTBEGIN|NORM|VIRT|OOVOID||Worker::run||OOVOID
OOLOCAL|OOARRAY|3|OOINT
OOGETSTATICI|lk
OOLOCK
OOCONSTI|0
OOCONSTI|5
OOSYMBOLICIUPDOWNLIMIT
OOPUTSTATICI|x
OOGETSTATICI|x
OOCONSTI|3
OOIFLI
OOJMPZERO|l_big
OOCONSTI|1
OOPUTSTATICI|flag
OOLABEL|l_big
OOCONSTI|2
OONONDETI
OOPUTSTATICI|n
OONONDETBOOL
OOPUTSTATICI|b
OOGETSTATICADR|tab
OOGETSTATICI|x
OOGETARRAYI
OOPUTSTATICI|r1
OOGETSTATICI|x
OOCONSTI|2
OOIFLI
OOJMPZERO|l_small
OOLABEL|l_small
OOCONSTI|0
OOCONSTI|5
OOSYMBOLICIUPDOWNLIMIT
OOPUTSTATICI|y
OOLOADADR|a_1
OOGETSTATICI|y
OOGETARRAYI
OOPUTSTATICI|r2
OOCONSTI|0
OOCONSTI|3
OOSYMBOLICIUPDOWNLIMIT
OONEWARRAY|OOINT
OOPUTSTATICI|arr
OOCONSTI|0
OOCONSTI|2
OOSYMBOLICIUPDOWNLIMIT
OOPUTSTATICI|z
OOGETSTATICI|z
OOASSERT
OOCONSTI|0
OOCONSTI|999
OORANDI
OOPUTSTATICI|rnd
OONEW|Other
OOTHREADNEW|Other|OOVOID||run||OOVOID
OOTHREADSTART
OORET
FCTEND
FCTBEGIN|NORM|VIRT|OOVOID||Other::run||OOVOID
OOGETSTATICI|lk
OOLOCK
OOGETSTATICI|shared
OOCONSTI|1
OOADDI
OOPUTSTATICI|shared
OOGETSTATICI|lk
OOUNLOCK
OORET
FCTEND
FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#";;SETUPOOVM"."void"#||OOVOID
OONEW|Lk
OOPUTSTATICI|lk
OOCONSTI|7
OOGETSTATICADR|tab
OOCONSTI|2
OOPUTARRAYI
OONEW|Worker
OOTHREADNEW|Worker|OOVOID||run||OOVOID
OOTHREADSTART
OOVMSTARTED
OORET
FCTEND
END
)";

// A small machine: 16 stacks of 500 words, statics and heap from word 14000 to 15999.
const char* const kSmallLayout = R"(OOVM machine layout
OOVMMEMORYSIZE|16000
OOVMDISABLELLE|0
OOVMPROGRAMSIZE|1000000
OOVMTHREADINFOSTARTPOS|1
OOVMTHREADINFOSIZE|100
OOVMTHREADCOUNTPOS|4001
OOVMACTIVETHREADPOS|4002
OOVMATOMICBITPOS|4003
OOVMERRORPOS|4004
OOVMLOOPPOS|4005
OOVMSTACKSTART|5000
OOVMMAXTHREADSTACKSIZE|500
OOVMTMPHEAPSTART|14000
OOVMHEAPSTART|14000
OOVMTHREADNUMOFFSET|0
OOVMSTACKSTARTOFFSET|1
OOVMSTACKSIZEOFFSET|2
OOVMSTACKPOINTEROFFSET|3
OOVMFRAMEPOINTEROFFSET|4
OOVMPROGRAMCOUNTEROFFSET|5
OOVMTHREADOBJECTOFFSET|6
OOVMTHREADSTATUSOFFSET|7
OOVMTHREADFUNCINDEXOFFSET|8
OOVMTHREADATOMICOFFSET|9
OOVMTHREADLOCKLISTOFFSET|10
OOVMTHREADLOCKLISTSIZE|45
OOVMTHREADWAITLISTOFFSET|55
OOVMTHREADWAITLISTSIZE|45
OOVMNULLPOINTERERROR|-3
OOVMTYPECASTERROR|-4
OOVMDEADLOCKERROR|-5
OOVMLIVELOCKERROR|-6
OOVMARRAYBOUNDSERROR|-7
OOVMDIVIDEBYZEROERROR|-8
OOVMASSERTIONVIOLATIONERROR|-9
OOVMSYMCONSTRAINTERROR|-10
END
)";

std::string ExprText(const SmiExpr* e) {
    if (e == nullptr) return {};
    char* t = smi_expr_to_string(e);
    std::string s = t != nullptr ? t : "";
    std::free(t);
    return s;
}

// The texts of the conjuncts that the path condition holds beyond `start`, left to right
// (conjunctions are flattened whichever side the older path is on).
void Conjuncts(const SmiExpr* path, const SmiExpr* start, std::vector<std::string>& texts) {
    if (path == nullptr || path == start) return;
    if (smi_expr_type_get(path) == SMI_EXPR_AND) {
        Conjuncts(path->left, start, texts);
        Conjuncts(path->right, start, texts);
        return;
    }
    texts.push_back(ExprText(path));
}
std::vector<std::string> ConjunctsAfter(const SmiExpr* path, const SmiExpr* start) {
    std::vector<std::string> texts;
    Conjuncts(path, start, texts);
    return texts;
}

// One stored state as GotoState restores it, and the steps that lead to it from the initial state.
struct StoredState {
    std::int32_t id = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> steps;  // (thread, choice)
    std::vector<std::pair<std::int32_t, std::int32_t>> words;  // (address, value) where it differs from the root
    std::map<std::int32_t, std::string> symbolic;  // address -> text of its value
    std::vector<std::string> conjuncts;
    std::int32_t error = 0;
};

std::map<std::int32_t, std::string> SymbolicWords() {
    std::map<std::int32_t, std::string> words;
    for (std::int32_t a = 0; a < I::memorySize; ++a) {
        if (I::flags[a] != nullptr) words[a] = ExprText(I::flags[a]);
    }
    return words;
}

std::vector<StoredState> TakeStoredStates(std::int32_t root, std::int32_t slots, std::vector<std::int32_t>& rootMemory) {
    std::vector<StoredState> states;
    rootMemory.assign(I::memory, I::memory + I::memorySize);
    const SmiExpr* start = StoreOps::StateRecord(root)->pathCondition;
    std::int32_t at = root;
    for (std::int32_t s = 0; s < slots; ++s) {
        const OOVMStateRecord* r = StoreOps::StateRecord(s);
        if (r == nullptr) continue;
        StoredState st;
        st.id = s;
        for (std::int32_t x = s; x != root; x = StoreOps::StateRecord(x)->parent) {
            st.steps.emplace_back(StoreOps::StateRecord(x)->thread, StoreOps::StateRecord(x)->step);
        }
        std::reverse(st.steps.begin(), st.steps.end());
        StoreOps::GotoState(at, s);
        at = s;
        for (std::int32_t a = 0; a < I::memorySize; ++a) {
            if (I::memory[a] != rootMemory[static_cast<std::size_t>(a)]) st.words.emplace_back(a, I::memory[a]);
        }
        st.symbolic = SymbolicWords();
        st.conjuncts = ConjunctsAfter(I::pathCondition, start);
        st.error = I::memory[OOVMERRORPOS];
        states.push_back(std::move(st));
    }
    if (at != root) StoreOps::GotoState(at, root);
    return states;
}

// Replays the steps of s in a new trace run and compares the machine with s. The thread that ran
// last is RUNNING in the replay and RUNNABLE in the store (the search's status fix after storing).
void ReplayAndCompare(const StoredState& s, std::vector<std::int32_t> stored) {
    for (const auto& [a, v] : s.words) stored[static_cast<std::size_t>(a)] = v;
    StoreOps::ResetAll();
    StoreOps::StartTraceRun();
    const SmiExpr* start = I::pathCondition;
    for (const auto& [thread, choice] : s.steps) StoreOps::StepThread(thread, choice);

    std::vector<std::int32_t> replayed(I::memory, I::memory + I::memorySize);
    std::int32_t& status = replayed[static_cast<std::size_t>(I::ThreadInfoAddress(I::currentThread, OOVMTHREADSTATUSOFFSET))];
    if (status == ThreadStatus::RUNNING) status = ThreadStatus::RUNNABLE;
    std::int32_t differences = 0;
    for (std::size_t a = 0; a < replayed.size() && differences < 5; ++a) {
        if (replayed[a] != stored[a]) {
            ADD_FAILURE() << "word " << a << ": stored " << stored[a] << ", replayed " << replayed[a];
            ++differences;
        }
    }
    EXPECT_EQ(SymbolicWords(), s.symbolic);
    EXPECT_EQ(ConjunctsAfter(I::pathCondition, start), s.conjuncts);
    // The registers are those the stored state keeps for the thread the replay ended in.
    const auto slot = [&](std::int32_t offset) {
        return stored[static_cast<std::size_t>(I::ThreadInfoAddress(I::currentThread, offset))];
    };
    EXPECT_EQ(I::pc, slot(OOVMPROGRAMCOUNTEROFFSET));
    EXPECT_EQ(I::sp, slot(OOVMSTACKPOINTEROFFSET));
    EXPECT_EQ(I::fp, slot(OOVMFRAMEPOINTEROFFSET));
}

TEST(StepThreadReplay, EveryStoredStateIsReachedByReplayingItsSteps) {
    install_symbolic_halves();
    // A folder of this process: two builds may run their suites at once.
    const std::string dir = ::testing::TempDir() + "/step_thread_replay_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/conf.ovm", std::ios::binary) << kSmallLayout;
    std::filesystem::copy_file(std::string(QMX_INSTALL_DATA) + "/symtab", dir + "/symtab",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string program = dir + "/replay.ovs";
    std::ofstream(program, std::ios::binary) << kReplayProgram;

    constexpr std::int32_t kSlots = 20011;
    std::set<std::int32_t> choices;     // every kind of choice value met
    std::set<std::int32_t> threads;     // the threads that made steps
    std::set<std::int32_t> errors;      // error codes of stored states
    std::size_t replayed = 0;
    const bool loaded = ExploreProgramFile(program, dir.c_str(), kSlots, [&](std::int32_t root, double) {
        ASSERT_GE(root, 0) << "error " << I::memory[OOVMERRORPOS];
        std::vector<std::int32_t> rootMemory;
        const std::vector<StoredState> states = TakeStoredStates(root, kSlots, rootMemory);
        for (const StoredState& s : states) {
            SCOPED_TRACE("state " + std::to_string(s.id) + " at depth " + std::to_string(s.steps.size()));
            for (const auto& [thread, choice] : s.steps) {
                threads.insert(thread);
                choices.insert(choice);
            }
            if (s.error != 0) errors.insert(s.error);
            ReplayAndCompare(s, rootMemory);
            if (HasFailure()) break;
            ++replayed;
        }
    });
    ASSERT_TRUE(loaded);
    symbolic_halves = SymbolicHalves{};
    std::filesystem::remove_all(dir);
    EXPECT_GT(replayed, 50u);
    EXPECT_EQ(threads, (std::set<std::int32_t>{0, 1}));
    // Plain steps, outcomes 0 and 1, the values 0 .. 2 and index 3 were all replayed; the assertion
    // was violated in some state, and the waiting thread ended in a deadlock in others.
    for (std::int32_t v : {-1, 0, 1, 2, 3}) EXPECT_TRUE(choices.count(v) != 0) << v;
    EXPECT_TRUE(errors.count(OOVMASSERTIONVIOLATIONERROR) != 0);
    EXPECT_TRUE(errors.count(OOVMDEADLOCKERROR) != 0);
}
