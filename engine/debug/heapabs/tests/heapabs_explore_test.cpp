/*
 * Feeds small system texts to the heap abstraction and checks the states, links, variable values
 * and messages that come out. SystemText assembles a text, Generate makes the model and program
 * from it, and the explorer fills a store of state vectors, which Load and Value read back by id
 * and variable name. Model, store, results, limits and working folder are shared by all tests, so
 * a state id holds only for its own store, and a test that changes limits or folder puts them
 * back. Tests of single steps set up the store themselves and expand chosen states by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine_errors.h"
#include "heapabs_run.h"
#include "heapabs_test_util.h"

namespace {

using heapabs_test::Generate;
using Words = std::vector<std::int32_t>;

// Classes "name:body" (variables "type name" before a first "/": "INT x,CHAN_2 k/SKIP\nHALT\n"),
// instances "class|instance" and globals "type|name" lines.
struct SystemText {
    std::string classes, instances, globals;
    // Each line in vars and body must bring its own newline, because the closing keyword is
    // appended directly: a body ending in "HALT" would give "HALTFCTEND", and the reader would
    // miss the end of the block.
    SystemText& Class(const std::string& name, const std::string& vars, const std::string& body) {
        classes += "CLASSBEGIN|" + name + "\nVARBEGIN\n" + vars + "VAREND\nFCTBEGIN\n" + body + "FCTEND\nCLASSEND\n";
        return *this;
    }
    SystemText& Instance(const std::string& cls, const std::string& name) {
        instances += cls + "|" + name + "\n";
        return *this;
    }
    SystemText& Global(const std::string& line) {
        globals += line + "\n";
        return *this;
    }
    // Globals, classes and instances are gathered apart, so calls of different kinds may be mixed
    // freely; within a kind the order of the calls stays. The leading "t" fills the title line,
    // which the reader drops uninterpreted; without it GLOBALVARBEGIN would be lost.
    std::string Text() const {
        return "t\nGLOBALVARBEGIN\n" + globals + "GLOBALVAREND\n" + classes + "SYSTEMBEGIN\n" + instances +
               "SYSTEMEND\nEND\n";
    }
};

// Returns a reference, not a copy: a caller that still needs the numbers after another exploration
// has to copy them first.
const HeapExploreResults& Explore(const SystemText& s) {
    Generate(s.Text());
    heapabs_explore();
    return heapabs_explore_results();
}

// The vector is sized by the model as it is now, so id must come from a store built for that same
// model.
Words Load(std::int32_t id) {
    Words v(heapabs_vector_length());
    heapabs_load_state(v.data(), id);
    return v;
}

// Instance variables are named "instance.variable", globals by their bare name. The lookup uses
// at(), so a mistyped name throws instead of passing as a value of 0.
std::int32_t Value(const Words& v, const std::string& var) {
    const std::int32_t index = heapabs_model().var_index.at(var);
    return heapabs_read_var(v.data(), heapabs_var_packed(index), heapabs_var_word(index), heapabs_var_bit(index));
}

// The values of a variable over all stored states, in storing order.
Words Values(const std::string& var) {
    Words values;
    for (std::int32_t id : heapabs_state_ids()) values.push_back(Value(Load(id), var));
    return values;
}

// Expands a single stored state without running an exploration; the store must be set up and hold
// id already.
Words NewSuccessors(std::int32_t id) {
    Words ids;
    heapabs_successors(id, ids);
    return ids;
}

TEST(HeapAbsExploreTest, StateCounts) {
    struct Case {
        const char* name;
        SystemText system;
        std::int64_t states;
    };
    // The counts include the initial state. Two sends into capacity 2 give 1 + 2 = 3; a matched
    // rendezvous gives 2, because sender and receiver move in one step. With a buffered channel
    // the send succeeds even though the receive then refuses the value, hence 2 where the
    // rendezvous gives 1.
    const Case cases[] = {
        {"two processes at HALT", SystemText().Class("H", "", "HALT\n").Instance("H", "a").Instance("H", "b"), 1},
        {"a channel of capacity 2 blocks the third send",
         SystemText().Global("CHAN_2|k").Class("S", "", "SEND|k|1\nSEND|k|2\nSEND|k|3\nHALT\n").Instance("S", "s"), 3},
        {"a rendezvous send alone never moves",
         SystemText().Global("CHAN_0|k").Class("S", "", "SEND|k|5\nHALT\n").Instance("S", "s"), 1},
        {"a rendezvous send moves with a matching receive",
         SystemText().Global("CHAN_0|k").Class("S", "", "SEND|k|5\nHALT\n").Instance("S", "s")
             .Class("R", "INT|x\n", "RECEIVE|k|TRUE|x\nHALT\n").Instance("R", "r"), 2},
        {"a rendezvous receive of another value never moves",
         SystemText().Global("CHAN_0|k").Class("S", "", "SEND|k|5\nHALT\n").Instance("S", "s")
             .Class("R", "", "RECEIVE|k|TRUE|6\nHALT\n").Instance("R", "r"), 1},
        {"a buffered receive of another value never moves",
         SystemText().Global("CHAN_1|k").Class("S", "", "SEND|k|5\nHALT\n").Instance("S", "s")
             .Class("R", "", "RECEIVE|k|TRUE|6\nHALT\n").Instance("R", "r"), 2},
        // The assignment's guard must be exactly 1; the jump's only non-zero: pc 0, 1, then HALT.
        {"a guard of 2", SystemText().Class("G", "INT|x\n", "ASSIGNBEGIN|x\n2|5\nASSIGNEND\nJMPBEGIN\n2|e\nJMPEND\n"
                                                                "SKIP\nLABEL|e\nHALT\n").Instance("G", "g"), 3},
        {"a body of labels only takes no step",
         SystemText().Class("L", "", "LABEL|x\n").Instance("L", "a").Class("S", "", "SKIP\nHALT\n").Instance("S", "b"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeapExploreResults& r = Explore(c.system);
        // Without this check a search that stopped early could still show the expected count by
        // chance.
        EXPECT_EQ(r.stop, HeapStopReason::kComplete);
        EXPECT_EQ(r.states, c.states);
    }
}

TEST(HeapAbsExploreTest, Channels) {
    // A receive takes the first message sent.
    Explore(SystemText().Global("CHAN_2|k").Class("S", "", "SEND|k|1\nSEND|k|2\nHALT\n").Instance("S", "s")
                .Class("R", "INT|x\n", "RECEIVE|k|TRUE|x\nHALT\n").Instance("R", "r"));
    // The channel's first word holds the number of waiting messages, and the two words after it
    // hold the messages.
    const auto k = static_cast<std::size_t>(heapabs_var_word(heapabs_model().var_index.at("k")));
    for (std::int32_t id : heapabs_state_ids()) {
        const Words v = Load(id);
        // Slots are numbered through all processes in instance-name order: r has RECEIVE at 0 and
        // HALT at 1, so s starts at 2, and a THEPC of 3 means 3 - 2 = 1 message sent.
        const std::int32_t sent = Value(v, "s.THEPC") - heapabs_model().entry_slots.at(1);  // r is process 0
        const std::int32_t received = Value(v, "r.THEPC");
        // r starts at slot 0, so its THEPC is 0 before and 1 after the receive. The first message
        // has the value 1, so x must equal the same number.
        EXPECT_EQ(Value(v, "r.x"), received);
        // The messages left, oldest first, and 0 in the free words.
        Words channel{sent - received, 0, 0};
        // Message number m also has the value m. With 2 sent and 1 received the loop sets only
        // channel[1] = 2, giving {1, 2, 0}: the remaining message has moved to the front.
        for (std::int32_t m = received + 1; m <= sent; ++m) channel[static_cast<std::size_t>(m - received)] = m;
        EXPECT_EQ((Words{v[k], v[k + 1], v[k + 2]}), channel);
    }
    // A rendezvous passes the sent variable's value.
    Explore(SystemText().Global("CHAN_0|k").Class("S", "INT|y\n", "ASSIGNBEGIN|y\nTRUE|9\nASSIGNEND\nSEND|k|y\nHALT\n")
                .Instance("S", "s").Class("R", "INT|x\n", "RECEIVE|k|TRUE|x\nHALT\n").Instance("R", "r"));
    // The three states are the initial one, the one after y = 9, and the one after the rendezvous.
    // The receiver cannot move in the second step's place, since s reaches its SEND only after the
    // assignment.
    EXPECT_EQ(Values("r.x"), (Words{0, 0, 9}));
}

TEST(HeapAbsExploreTest, Branching) {
    // Two true guards give two successors; two variables with two each give four.
    Generate(SystemText().Class("A", "INT|x\nINT|y\n",
                                "ASSIGNBEGIN|x\nTRUE|1\n1|2\nfalse|3\nASSIGNEND\n"
                                "PARASSIGNBEGIN\nASSIGNBEGIN|x\nTRUE|4\nx=1|5\nx=2|6\nASSIGNEND\n"
                                "ASSIGNBEGIN|y\ny=0|7\nnot y|8\nASSIGNEND\nPARASSIGNEND\nHALT\n")
                 .Instance("A", "a").Text());
    heapabs_init_store();
    const std::int32_t initial = heapabs_store_initial_state();
    const Words first = NewSuccessors(initial);
    // The guards TRUE and 1 both hold and false does not. The check is fatal because the next
    // lines index both entries.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(Value(Load(first[0]), "a.x"), 1);
    EXPECT_EQ(Value(Load(first[1]), "a.x"), 2);
    // From x = 1: x takes 4 or 5 (not 6), y takes 7 or 8.
    Words pairs;
    // Packs both values into one number, so 47 stands for x = 4 and y = 7. The guards read the old
    // values: y is still 0, which makes both "y=0" and "not y" true.
    for (std::int32_t id : NewSuccessors(first[0])) pairs.push_back(Value(Load(id), "a.x") * 10 + Value(Load(id), "a.y"));
    // The order counts as well: x runs through its alternatives before y takes its next one.
    EXPECT_EQ(pairs, (Words{47, 57, 48, 58}));
    // An instruction whose guards all fail only moves on.
    heapabs_init_store();
    Generate(SystemText().Class("A", "INT|x\n", "ASSIGNBEGIN|x\nfalse|1\nASSIGNEND\nHALT\n").Instance("A", "a").Text());
    heapabs_init_store();
    const Words moved = NewSuccessors(heapabs_store_initial_state());
    ASSERT_EQ(moved.size(), 1u);
    // Slot 1 is the HALT after the assignment, so the step was taken although no value was
    // assigned.
    EXPECT_EQ(Value(Load(moved[0]), "a.THEPC"), 1);
    EXPECT_EQ(Value(Load(moved[0]), "a.x"), 0);
}

TEST(HeapAbsExploreTest, AtomicSections) {
    // The holder blocked on an empty channel gives up the section and keeps its pc and counter.
    Generate(SystemText().Global("CHAN_1|k").Class("A", "INT|x\n", "ATOMICBEGIN\nSKIP\nRECEIVE|k|TRUE|x\nATOMICEND\nHALT\n")
                 .Instance("A", "a").Class("B", "", "SKIP\nSEND|k|3\nHALT\n").Instance("A", "b").Text());
    heapabs_init_store();
    const std::int32_t initial = heapabs_store_initial_state();
    const Words first = NewSuccessors(initial);
    ASSERT_EQ(first.size(), 2u);  // a's SKIP, b's SKIP
    const Words held = Load(first[0]);
    // The owner is stored as process number plus 1, so process 0 shows as 1 and 0 is left to mean
    // that nobody holds a section.
    EXPECT_EQ(Value(held, "ATOMICINS"), 1);
    EXPECT_EQ(Value(held, "a.ATOMICCOUNT"), 1);
    const Words released = NewSuccessors(first[0]);
    // While a holds the section, b adds no successor, and a's own receive finds the channel empty.
    // Giving up the section is the one step left.
    ASSERT_EQ(released.size(), 1u);
    Words expect = held;
    // Comparing whole vectors with just the owner word cleared proves that pc, counter, channel
    // and the other process stay untouched.
    expect[static_cast<std::size_t>(heapabs_model().atomic_ins_word)] = 0;
    EXPECT_EQ(Load(released[0]), expect);

    // With a message the holder receives and leaves the section: counter and owner back to 0.
    Explore(SystemText().Global("CHAN_1|k").Class("A", "INT|x\n", "ATOMICBEGIN\nSKIP\nRECEIVE|k|TRUE|x\nATOMICEND\nHALT\n")
                .Instance("A", "a").Class("B", "", "SEND|k|3\nHALT\n").Instance("B", "b"));
    // Guards against an empty success: if a never got past its receive, the checks inside the
    // branch below would not run at all.
    bool done = false;
    for (std::int32_t id : heapabs_state_ids()) {
        const Words v = Load(id);
        // While a holds the section, b never moves.
        if (Value(v, "ATOMICINS") == 1) {
            EXPECT_EQ(Value(v, "a.ATOMICCOUNT"), 1);
        }
        // The atomic markers take no slot of their own: for a, SKIP is 0, RECEIVE is 1 and HALT is
        // 2.
        if (Value(v, "a.THEPC") == 2) {
            done = true;
            EXPECT_EQ(Value(v, "a.x"), 3);
            EXPECT_EQ(Value(v, "a.ATOMICCOUNT"), 0);
            EXPECT_EQ(Value(v, "ATOMICINS"), 0);
        }
    }
    EXPECT_TRUE(done);
}

// Callback for heapabs_successor_vectors; context must point to a std::vector<Words>, as the cast
// is unchecked. The words are copied, so nothing depends on how long the pointer passed in stays
// valid.
void Collect(void* context, const std::int32_t* vector) {
    auto* all = static_cast<std::vector<Words>*>(context);
    all->emplace_back(vector, vector + heapabs_vector_length());
}

TEST(HeapAbsExploreTest, AnAtomicCounterAtItsBoundStopsTheExploration) {
    // Entering one more atomic section with the counter at the largest 32-bit value gives no
    // successor (the counter would wrap to a negative count) and stops the exploration.
    Generate(SystemText().Class("A", "", "ATOMICBEGIN\nSKIP\nATOMICEND\nHALT\n").Instance("A", "a").Text());
    const HeapAbsModel& m = heapabs_model();
    const auto count = static_cast<std::size_t>(m.atomic_count_words.at(0));
    // The two starts lie on either side of the bound: 2147483646 may still grow by one to
    // 2147483647, while 2147483647 may not.
    for (const std::int32_t start : {std::numeric_limits<std::int32_t>::max() - 1, std::numeric_limits<std::int32_t>::max()}) {
        heapabs_init_store();
        // Builds by hand a state that could hardly be reached by exploring: a stands at its entry
        // with a huge counter, and the owner word is 0, so no process holds a section.
        Words v(heapabs_vector_length(), 0);
        v[static_cast<std::size_t>(m.pc_words.at(0))] = m.entry_slots.at(0);
        v[count] = start;
        std::vector<Words> successors;
        ::testing::internal::CaptureStderr();
        // Works on the bare vector, with no state stored and no exploration started, which is why
        // the stop reason remains kNotRun when the step succeeds.
        heapabs_successor_vectors(v.data(), Collect, &successors);
        const std::string message = ::testing::internal::GetCapturedStderr();
        if (start < std::numeric_limits<std::int32_t>::max()) {
            ASSERT_EQ(successors.size(), 1u);
            EXPECT_EQ(successors[0][count], std::numeric_limits<std::int32_t>::max());
            EXPECT_EQ(heapabs_explore_results().stop, HeapStopReason::kNotRun);
        } else {
            EXPECT_TRUE(successors.empty());
            EXPECT_EQ(heapabs_explore_results().stop, HeapStopReason::kAtomicCountOverflow);
            EXPECT_NE(message.find("the atomic counter of a would pass 2147483647"), std::string::npos) << message;
        }
    }
}

TEST(HeapAbsExploreTest, PredecessorLinks) {
    // init -> A (a's SKIP), init -> B (b's SKIP); depth first expands B first: B -> AB, then A -> AB.
    const HeapExploreResults& r =
        Explore(SystemText().Class("S", "", "SKIP\nHALT\n").Instance("S", "a").Instance("S", "b"));
    EXPECT_EQ(r.states, 4);
    // Four links for four states, because AB is reached twice, once through A and once through B,
    // while the initial state has none.
    EXPECT_EQ(r.links, 4);
    const Words ids = heapabs_state_ids();
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], r.initial_state);
    EXPECT_TRUE(heapabs_predecessors(ids[0]).empty());
    EXPECT_EQ(heapabs_predecessors(ids[1]), (Words{ids[0]}));
    EXPECT_EQ(heapabs_predecessors(ids[2]), (Words{ids[0]}));
    // Predecessors are listed in the order the links were recorded, so this list shows which of
    // the two states was expanded first.
    EXPECT_EQ(heapabs_predecessors(ids[3]), (Words{ids[2], ids[1]}));
    // An id that names no state gives an empty list.
    EXPECT_TRUE(heapabs_predecessors(-5).empty());
    // A link to a known state is recorded too.
    std::int32_t id = -1;
    const Words v = Load(ids[3]);
    // The return value 0 marks a state that was already stored; id still receives its number.
    // Passing the state as its own predecessor adds a self link at the end of the list.
    EXPECT_EQ(heapabs_store_state(ids[3], v.data(), &id), 0);
    EXPECT_EQ(id, ids[3]);
    EXPECT_EQ(heapabs_predecessors(ids[3]), (Words{ids[2], ids[1], ids[3]}));
    // Breadth first expands A before B.
    heapabs_explore_bfs();
    EXPECT_EQ(heapabs_explore_results().states, 4);
    // The self link added above is gone, so the search began with an empty store. The old ids
    // still fit because the states are stored in the same order as before.
    EXPECT_EQ(heapabs_predecessors(ids[3]), (Words{ids[1], ids[2]}));
}

TEST(HeapAbsExploreTest, UnknownVariableLeavesWordZero) {
    const HeapExploreResults& r = Explore(SystemText().Global("INT|g").Class(
        "A", "", "ASSIGNBEGIN|nosuch\nTRUE|7\nASSIGNEND\nSEND|k|1\nRECEIVE|g|TRUE|nosuch\nHALT\n").Instance("A", "a"));
    // An index that names no variable also yields word 0. With g placed there, a stray write of 7
    // through the unknown name would show up in g.
    EXPECT_EQ(heapabs_var_word(heapabs_model().var_index.at("g")), 0);
    EXPECT_EQ(Values("g"), (Words{0, 0}));  // the assignment moves on, the send on no channel blocks
    EXPECT_EQ(r.states, 2);
    // One message per faulty use, in instruction order, so nosuch appears twice. The receive names
    // g, which is a known variable, and gets no message for it.
    EXPECT_EQ(heapabs_model().errors,
              (std::vector<std::string>{"Usage of unknown var <nosuch>", "Usage of unknown var <k>",
                                        "Usage of unknown var <nosuch>"}));
    // Reading no variable gives 0.
    const Words ones(4, 1);
    // Each word is 1, so a result of 0 cannot have been read from the vector.
    EXPECT_EQ(heapabs_read_var(ones.data(), kHeapNoVar, 0, 0), 0);
}

TEST(HeapAbsExploreTest, RunsOnIntoTheNextProcess) {
    // a has no HALT: after its SKIP it runs b's code (slots 1 and 2) up to b's HALT.
    Explore(SystemText().Class("A", "", "SKIP\n").Instance("A", "a").Class("B", "", "SKIP\nHALT\n").Instance("B", "b"));
    const Words pcs = Values("a.THEPC");
    // The slots are a's SKIP at 0, b's SKIP at 1 and b's HALT at 2. Reaching 2 shows that a ran
    // on, and going no further shows that HALT held it.
    EXPECT_EQ(*std::max_element(pcs.begin(), pcs.end()), 2);
}

TEST(HeapAbsExploreTest, FullTablesStop) {
    const SystemText counter = SystemText().Class(
        "C", "INT|x\n", "LABEL|top\nASSIGNBEGIN|x\nx=0|1\nx=1|2\nx=2|3\nx=3|0\nASSIGNEND\nJMPBEGIN\nTRUE|top\nJMPEND\n")
        .Instance("C", "c");
    // x cycles through four values and the process stands either at the assignment or at the jump,
    // so there are 4 * 2 = 8 states.
    EXPECT_EQ(Explore(counter).states, 8);
    struct Case {
        const char* name;
        HeapExploreLimits limits;
        HeapStopReason stop;
        std::int64_t states;
    };
    // The limits are the number of states, then the number of component entries. Each new state
    // changes the component of the single process, so a component limit of 3 ends the search after
    // three states.
    const Case cases[] = {
        {"state table", {5, 500}, HeapStopReason::kStateTableFull, 5},
        {"component table", {500, 3}, HeapStopReason::kComponentTableFull, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heapabs_explore_limits_set(c.limits);
        ::testing::internal::CaptureStderr();
        const HeapExploreResults& r = Explore(counter);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.stop, c.stop);
        EXPECT_EQ(r.states, c.states);
        EXPECT_NE(err.find("full"), std::string::npos);
        // A full table is reported once, on a single line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    }
    // The limits outlast an exploration, so the defaults have to be put back for the tests that
    // follow.
    heapabs_explore_limits_set(HeapExploreLimits{});
}

}  // namespace

namespace {

TEST(HeapAbsRunTest, OneEntryWritesTheThreeFiles) {
    using heapabs_test::Read;
    // Without a working folder the files go beside the system text.
    engine_working_dir_set("");
    const std::string system = heapabs_test::Write("run_system.txt", Read(QMX_TEST_DATA "/program_system.txt"));
    heapabs_run(system);
    const std::string dir = heapabs_test::Folder();
    EXPECT_EQ(Read(dir + "/abssp.txt"), Read(QMX_TEST_DATA "/program_abssp.txt"));
    EXPECT_EQ(Read(dir + "/absvars.txt"), Read(QMX_TEST_DATA "/program_absvars.txt"));
    EXPECT_EQ(Read(dir + "/abserrors.txt"), Read(QMX_TEST_DATA "/program_abserrors.txt"));
    // A copy on purpose: the second run replaces the results in memory, and a reference would
    // compare them with themselves.
    const HeapExploreResults first = heapabs_explore_results();
    EXPECT_EQ(first.stop, HeapStopReason::kComplete);
    EXPECT_GT(first.states, 1);
    const Words ids = heapabs_state_ids();
    const Words last_preds = heapabs_predecessors(ids.back());

    // A second run starts from empty tables and gives the same ids; the working folder wins.
    const std::string working = dir + "/working";
    // The folder must exist before the run: a report that cannot be created is only noted on
    // standard error, and the run goes on without it.
    std::filesystem::create_directories(working);
    engine_working_dir_set(working);
    heapabs_run(system);
    // The setting is shared by the whole process and would otherwise redirect the files of later
    // runs.
    engine_working_dir_set("");
    EXPECT_EQ(Read(working + "/abssp.txt"), Read(QMX_TEST_DATA "/program_abssp.txt"));
    EXPECT_EQ(Read(working + "/abserrors.txt"), Read(QMX_TEST_DATA "/program_abserrors.txt"));
    const HeapExploreResults& second = heapabs_explore_results();
    EXPECT_EQ(second.states, first.states);
    EXPECT_EQ(second.links, first.links);
    // Equal ids and links show both that nothing of the first run was left over and that states
    // are numbered the same way each time.
    EXPECT_EQ(heapabs_state_ids(), ids);
    EXPECT_EQ(heapabs_predecessors(ids.back()), last_preds);
}

}  // namespace
