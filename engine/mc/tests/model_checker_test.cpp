// The model checker: name tables, command texts, evaluation, readers, exploration and reports,
// transformation, cone and writers, and the two runs' exit codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine_errors.h"
#include "mc_abstraction.h"
#include "mc_explore.h"
#include "mc_name_map.h"
#include "mc_readers.h"
#include "mc_runs.h"

namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode, so reports are compared byte for byte. A file that cannot be
// opened gives an empty string, just as an empty file does.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The checker keeps its program, vectors and state table in globals, so each test starts from
// mc_reset and a temporary folder of its own. A test that loads a second program has to call
// mc_reset itself before the next load, as many below do.
class ModelChecker : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array. The
        // pointer it returns points into that array and is copied into dir_ before the array goes
        // away.
        char pattern[] = "/tmp/qmx_mc_XXXXXX";
        dir_ = mkdtemp(pattern);
        // mc_explore takes no path, yet the test of the short interleaving report finds its
        // states.txt in dir_. The working folder must therefore be set before a test explores.
        engine_working_dir_set(dir_);
        mc_reset();
        mc_class_object_counts.clear();
    }
    void TearDown() override {
        mc_reset();
        mc_class_object_counts.clear();
        // With MC_KEEP set to any value, even an empty one, the folder stays on disk so that its
        // files can be looked at after a failed test.
        if (std::getenv("MC_KEEP") == nullptr) fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary: it is closed at the end of this statement, so the file is
        // complete when Write returns. An existing file of that name is replaced.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const { return read_file(Path(name)); }

    // Reads a table-form program made of the variables (after PC_1..PC_T) and the threads' command
    // texts, numbered from 1 over all threads.
    void LoadProgram(const std::vector<std::string>& variables, const std::vector<std::vector<std::string>>& threads,
                     const std::string& sil = "") {
        // The order of the variable lines fixes their slots in the vector. With T threads the
        // counters PC_1..PC_T take slots 1..T, and the first entry of variables takes slot T + 1.
        // For one thread and {"S_ATOM", "x", "a"} the slots are PC_1 = 1, S_ATOM = 2, x = 3, a =
        // 4, and several tests write to these numbers directly.
        std::string text = "VARSBEGIN\n";
        for (std::size_t t = 1; t <= threads.size(); ++t) text += "PC_" + std::to_string(t) + "\n";
        for (const std::string& v : variables) text += v + "\n";
        text += "VARSEND\n";
        // The counter is not set back between threads. With two threads of two commands each,
        // thread 2 begins at command 3, and its program counter has to start there.
        int n = 1;
        for (const auto& thread : threads) {
            text += "THREADBEGIN\n";
            for (const std::string& c : thread) text += std::to_string(n++) + ":  |" + c + "\n";
            text += "THREADEND\n";
        }
        text += "END\n";
        Write("progmc2.txt", text);
        if (!sil.empty()) Write("stmcg.txt.sil", sil);
        // ASSERT_TRUE leaves only this helper. After a failed load the calling test still runs on,
        // so the first failure reported is the one to read.
        ASSERT_TRUE(mc_read_program(Path("progmc2.txt"), sil.empty() ? "" : Path("stmcg.txt.sil")));
    }
    // The value of a variable in the current vector.
    static std::int32_t Var(const std::string& name) {
        // The table gives 0 for a name it does not hold, so a misspelt variable reads slot 0, the
        // slot that takes assignments to unknown targets, and raises no error of its own.
        return mc_current_state[static_cast<std::int32_t>(mc_variable_table.Value(name))];
    }
    // The vector of a stored state by a full recomputation: its moves replayed from the start.
    static std::vector<std::int32_t> Replayed(std::int32_t s) {
        std::vector<std::int32_t> moves;
        mc_path_moves(moves, s);
        mc_start_state();
        std::FILE* null = std::fopen("/dev/null", "w");
        // Printing a path carries out its moves again and leaves the last vector in
        // mc_current_state. Only that vector is wanted here, so the text goes to /dev/null. Since
        // the global vector is overwritten, callers copy what they need from it first and set it
        // again afterwards.
        mc_print_path(null, s);
        std::fclose(null);
        return mc_current_state;
    }

    std::string dir_;
};

/* ---- Records and evaluation ---- */

TEST_F(ModelChecker, NameTableFindsInsertsAndGrows) {
    // Insert leaves a present key alone, so "a" still gives 7 and the number of entries stays 1
    // after the second call. Value gives 0 for an absent key, so it cannot tell such a key from
    // one stored with 0; the found flag of Find can.
    McNameTable table(4, 1);
    table.Insert("a", 7);
    table.Insert("a", 9);  // present: the old value stays
    EXPECT_EQ(table.Value("a"), 7);
    EXPECT_EQ(table.entries, 1);
    EXPECT_EQ(table.Value("absent"), 0);

    // A key whose home slot is taken lands further on, wrapping past the last slot.
    McNameTable wrap(4, 1);
    // The table is still empty during this search, so Find returns the home slot of a key without
    // probing. Two keys whose home is slot 3, the last of four, are collected; the limit of 1000
    // tries keeps the loop finite.
    std::vector<std::string> atLast;
    for (int i = 0; atLast.size() < 2 && i < 1000; ++i) {
        bool found = false;
        const std::string key = "k" + std::to_string(i);
        if (wrap.Find(key, found) == 3) atLast.push_back(key);
    }
    ASSERT_EQ(atLast.size(), 2u);
    // The first key takes slot 3, so the second wraps round to slot 0, which Find must then return
    // with found set. Two entries in four slots are below three quarters, so no doubling moves
    // them in between.
    wrap.Insert(atLast[0], 1);
    wrap.Insert(atLast[1], 2);
    bool found = false;
    EXPECT_EQ(wrap.Find(atLast[1], found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(wrap.Value(atLast[1]), 2);

    // Before three-quarters full the table doubles and keeps every entry.
    for (int i = 0; i < 100; ++i) table.Insert("n" + std::to_string(i), i + 1);
    // With "a" the table holds 101 entries. Doubling from 4 gives 8, 16, 32, 64 and 128, and 128
    // is the first size that can hold them. As 101 is above 96, three quarters of 128, the table
    // may have doubled once more, so only a lower bound is checked.
    EXPECT_GE(table.capacity, 128);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(table.Value("n" + std::to_string(i)), i + 1);

    McNameTable texts;
    // For texts an absent key gives a null pointer, not an empty string, so callers of Text have
    // to test for it before they use the result.
    texts.InsertText("long", "short");
    EXPECT_STREQ(texts.Text("long"), "short");
    EXPECT_EQ(texts.Text("other"), nullptr);
}

TEST_F(ModelChecker, CommandTextsReadBackUnchanged) {
    LoadProgram({"S_ATOM", "T1_4", "S_2", "S_3", "S_5"},
                {{"ASS|T1_4=3|S_2=T1_4 + 1", "WAIT|S_3 = 1|S_5=2", "WAIT|S_3 = 1|", "JMP|T1_4 < 3|OONEWLABEL_3",
                  "LABEL|OONEWLABEL_3", "ASS|TOPINT=S_2", "ASS|unknown=x", "JMP|1|nowhere", "NONE|OORET", "SKIP"}});
    const std::vector<std::string> expected = {"ASS|T1_4=3|S_2=T1_4 + 1", "WAIT|S_3 = 1|S_5=2", "WAIT|S_3 = 1|",
                                               "JMP|T1_4 < 3|OONEWLABEL_3", "LABEL|OONEWLABEL_3", "ASS|TOPINT=S_2",
                                               // an unknown target keeps its name; an unknown value becomes TOPINT
                                               "ASS|unknown=TOPINT", "JMP|1|nowhere", "NONE|OORET", "SKIP"};
    // Index 0 of mc_commands is no command: the numbering starts at 1, so the i-th expected text
    // belongs to command i + 1.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(mc_command_text(*mc_commands[i + 1]), expected[i]) << i;
    // count is the number of assignments in a command's chain: 2 for "T1_4=3|S_2=T1_4 + 1". A WAIT
    // that assigns nothing has count 0 and no next record, and its text still ends in a bar.
    EXPECT_EQ(mc_commands[1]->count, 2);
    EXPECT_EQ(mc_commands[3]->next, nullptr);
    EXPECT_EQ(mc_commands[3]->count, 0);
    // A jump is resolved to the number of the command that bears its label: OONEWLABEL_3 is the
    // fifth command, so line is 5. An unresolved jump has 0, which is no command number, and keeps
    // the label's name for its text and for the message of mc_check_program.
    EXPECT_EQ(mc_commands[4]->line, 5);
    EXPECT_EQ(mc_commands[8]->line, 0);  // no label of that name
    EXPECT_EQ(mc_commands[6]->var, MC_TOPINT);
    EXPECT_EQ(mc_check_program(), "The model-checker program jumps to the label \"nowhere\", which no command bears");
}

TEST_F(ModelChecker, EvaluationIsThreeValued) {
    LoadProgram({"S_ATOM", "x", "a", "p"}, {{"SKIP"}});
    // The vector has one element more than there are variables, because slots count from 1 and
    // slot 0 belongs to no variable.
    mc_current_state.assign(mc_variable_count + 1, 0);
    const std::int32_t U = MC_TOPINT;
    struct Case {
        const char* expression;
        std::int32_t x, a, p;
        std::int32_t value;
    };
    // The columns are the expression, the values of x, a and p, and the result. Sums, differences
    // and products give TOPINT even for known numbers: a + 1 with a = 5 is not 6. An unknown
    // operand makes a comparison, AND or OR unknown. AND and OR take a nonzero number as true, so
    // 1 and 2 give 1, whereas an "if" accepts just 0 and 1: a condition of 2 selects neither
    // branch and gives 0.
    const Case cases[] = {
        {"x = 3", U, 0, 0, U},              // x holds TOPINT
        {"p = TOPADR", 0, 0, MC_TOPADR, 1},  // TOPADR is an ordinary number
        {"a + 1", 0, 5, 0, U},
        {"a - 1", 0, 5, 0, U},
        {"a * 2", 0, 5, 0, U},
        {"a / 1", 0, 5, 0, 0},  // division and every unnamed type give 0
        {"(a)", 0, 5, 0, 0},
        {"not x", U, 0, 0, U},
        {"not a", 0, 0, 0, 1},
        {"not a", 0, 7, 0, 0},
        {"-a", 0, 7, 0, -7},
        {"a and x", U, 0, 0, U},  // 0 AND U: the unknown wins
        {"a or x", U, 1, 0, U},
        {"a and p", 0, 1, 2, 1},
        {"a or p", 0, 0, 0, 0},
        {"a < x", U, 0, 0, U},
        {"x < a", U, 0, 0, U},
        {"a >= p", 0, -1, 2, 0},
        {"a /= p", 0, 1, 2, 1},
        {"if a then 4 else 5 fi", 0, 2, 0, 0},  // a condition of 2
        {"if a then 4 else 5 fi", 0, 1, 0, 4},
        {"if a then 4 else 5 fi", 0, 0, 0, 5},
        {"if x then 4 else 5 fi", U, 0, 0, U},
        {"TOPINT", 0, 0, 0, U},
        {"ghost", 0, 0, 0, U},  // an unknown name is bound as TOPINT
    };
    for (const Case& c : cases) {
        SmiExpr* e = smi_expr_parse(c.expression, 2, nullptr);
        // Binding ties each name to its slot and has to come before the evaluation. The values may
        // be set after it, because the evaluation reads the slots of the current vector.
        mc_bind_names(e);
        mc_current_state[static_cast<std::int32_t>(mc_variable_table.Value("x"))] = c.x;
        mc_current_state[static_cast<std::int32_t>(mc_variable_table.Value("a"))] = c.a;
        mc_current_state[static_cast<std::int32_t>(mc_variable_table.Value("p"))] = c.p;
        EXPECT_EQ(mc_evaluate(e), c.value) << c.expression;
        // The parser hands the expression over to its caller, who frees it once for each parse.
        smi_expr_free(e);
    }
    SmiExpr* ghost = smi_expr_parse("ghost + 1", 2, nullptr);
    mc_bind_names(ghost);
    // Binding changes the expression itself: the unknown name is replaced, so its text no longer
    // shows "ghost".
    EXPECT_EQ(mc_expr_text(ghost), "TOPINT + 1");
    smi_expr_free(ghost);
}

TEST_F(ModelChecker, SetEvaluationAndTheConeAbstraction) {
    LoadProgram({"S_ATOM", "x", "a", "p"}, {{"SKIP"}});
    mc_current_state.assign(mc_variable_count + 1, 0);
    mc_current_state[static_cast<std::int32_t>(mc_variable_table.Value("a"))] = 1;
    mc_current_state[static_cast<std::int32_t>(mc_variable_table.Value("x"))] = MC_TOPINT;
    // Parses, binds, evaluates and frees in one go. The set holds plain numbers, so it may outlive
    // the expression.
    const auto values = [](const char* text) {
        SmiExpr* e = smi_expr_parse(text, 2, nullptr);
        mc_bind_names(e);
        std::set<std::int32_t> out;
        mc_evaluate_set(e, out);
        smi_expr_free(e);
        return out;
    };
    // The set holds the values an expression may take. a is 1, so the condition is known and only
    // 4 is possible; with x unknown the "if" gives an empty set, not {4, 5}. A sum gives {TOPINT},
    // as in the plain evaluation.
    EXPECT_EQ(values("if a then 4 else 5 fi"), (std::set<std::int32_t>{4}));
    EXPECT_EQ(values("if x then 4 else 5 fi"), (std::set<std::int32_t>{}));  // an unknown condition adds neither
    EXPECT_EQ(values("not a"), (std::set<std::int32_t>{0}));
    EXPECT_EQ(values("a = 1 and x"), (std::set<std::int32_t>{MC_TOPINT}));
    EXPECT_EQ(values("a + 1"), (std::set<std::int32_t>{MC_TOPINT}));

    // mc_keep has one flag per slot, and 1 keeps the variable. Only a is kept, so x becomes TOPINT
    // inside the expression, while the constant TOPADR is no variable and stays.
    mc_keep.assign(mc_variable_count + 1, 0);
    mc_keep[static_cast<std::int32_t>(mc_variable_table.Value("a"))] = 1;
    SmiExpr* e = smi_expr_parse("a + x = TOPADR", 2, nullptr);
    mc_bind_names(e);
    mc_abstract_outside_cone(e);
    EXPECT_EQ(mc_expr_text(e), "a + TOPINT = TOPADR");
    EXPECT_EQ(mc_expression_has_topint(e), 1);
    smi_expr_free(e);
}

TEST_F(ModelChecker, FunctionsOnTheCurrentCommandWithoutCallers) {
    LoadProgram({"S_ATOM", "x", "a"},
                {{"LABEL|top", "WAIT|a = 1|", "JMP|x|top", "ASS|a=if x then 1 else 2 fi", "JMP|a = 1|top", "SKIP"}});
    mc_current_state.assign(mc_variable_count + 1, 0);
    const std::int32_t x = static_cast<std::int32_t>(mc_variable_table.Value("x"));
    const std::int32_t a = static_cast<std::int32_t>(mc_variable_table.Value("a"));
    mc_current_state[x] = MC_TOPINT;
    // With a single thread slot 1 is its program counter, so at(n) puts the thread at command n
    // without running what lies before it.
    const auto at = [](std::int32_t pc) { mc_current_state[1] = pc; };
    at(2);
    EXPECT_EQ(mc_wait_may_pass(1), 0);
    mc_current_state[a] = 1;
    EXPECT_EQ(mc_wait_may_pass(1), 1);
    at(3);
    // Command 3 jumps on x, which holds TOPINT: both outcomes are possible, so the jump is unknown
    // and not single-valued. Its label is command 1, before the jump, which makes it a backward
    // jump whatever x holds.
    EXPECT_EQ(mc_jump_unknown(1), 1);
    EXPECT_EQ(mc_is_single_valued(1), 0);
    EXPECT_EQ(mc_is_back_jump(1), 1);
    at(5);
    // Command 5 jumps back if a = 1. With a = 1 the jump is taken and the answer is 0; with a = 0
    // the thread would go on to command 6 and the answer is 1.
    EXPECT_EQ(mc_backjump_not_taken(1), 0);
    mc_current_state[a] = 0;
    EXPECT_EQ(mc_backjump_not_taken(1), 1);
    EXPECT_EQ(mc_is_topint(mc_commands[3]->target), 0);
    EXPECT_EQ(mc_is_topint(mc_topint_expr()), 1);
    EXPECT_EQ(mc_is_return_variable(a), 0);

    // The set-valued run assigns 1, then stops at the backward jump that may be taken.
    at(4);
    mc_current_state[2] = 1;  // S_ATOM names thread 1
    mc_current_state[x] = 1;
    // From command 4 with x = 1 the assignment has the single value 1, so a becomes 1 and the
    // counter 5. There a = 1 would jump back to command 1, and the run stops in front of such a
    // jump so that it cannot circle for ever.
    mc_run_deterministic_sets();
    EXPECT_EQ(mc_current_state[a], 1);
    EXPECT_EQ(mc_current_state[1], 5);
    // A WAIT whose condition cannot be 1 ends the run.
    at(2);
    mc_current_state[a] = 0;
    mc_run_deterministic_sets();
    EXPECT_EQ(mc_current_state[1], 2);

    std::vector<std::vector<std::int32_t>> list;
    mc_current_state[x] = MC_TOPINT;
    at(3);
    mc_thread_successors_sets(1, list);
    // The order of the successors matters: first the vector after the jump, at command 1, then the
    // one that goes on, at command 4. mc_split_unknown_jump below keeps the same order.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0][1], 1);
    EXPECT_EQ(list[1][1], 4);
    list.clear();
    mc_split_unknown_jump(1, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1][1], 4);
    mc_execute_command_sets(1);
    EXPECT_EQ(mc_current_state[1], 4);  // 1 is not among the values: it goes on
}

/* ---- Readers ---- */

TEST_F(ModelChecker, GuardedCommandProgramWithShortNames) {
    Write("stmcg.txt",
          "0: CGNONE|before any thread\n"
          "\n"
          "THREAD|7\n"
          "1: CGWAIT|S_AWAKE_1 = 1|S_ATOMIC=1\n"
          "2:    CGASS|fcount=fcount + 1|S_x=fcount|\n"
          "3:    CGASS|\n"
          "4:    CGCAST|Valve|Base\n"
          "5:    CGCALL|f\n"
          "6:    CGJMP|fcount < 3|L_1\n"
          "7:    CGLABEL|L_1\n"
          "8:    CGASS|fptr=adr$fbuf|fv=index$fptr\n"
          "THREAD|3\n"
          "9: CGASS|fcount=S_x|S_x=if fcount > 1 then 1 else 0 fi\n"
          "10: CGASS|fbad=1 +\n");
    // "Nothing" is no known type, so its count of 4 goes under key 0. The test names only
    // stmcg.txt to the reader, which finds this file by the added ending.
    Write("stmcg.txt.tnm", "Nothing|4\nEND\n");
    mc_read_cg_program(Path("stmcg.txt"));
    // The threads are numbered in the order they appear: THREAD|7 becomes 1 and THREAD|3 becomes
    // 2. The numbers in the file are not used as keys.
    ASSERT_EQ(mc_threads.size(), 2u);
    ASSERT_EQ(mc_threads.count(1), 1u);
    ASSERT_EQ(mc_threads.count(2), 1u);
    std::vector<std::string> texts;
    std::vector<std::int32_t> lines;
    for (const auto& [t, list] : mc_threads) {
        for (const McCommand* c : list) {
            texts.push_back(mc_cg_command_text(*c));
            lines.push_back(c->line);
        }
    }
    // One counter serves shared, thread, address and index names alike. S_AWAKE_1 takes 1,
    // S_ATOMIC 2, fcount of thread 1 takes 3, S_x 4, fptr 5, fbuf 6, adr$fbuf 7, fv 8 and
    // index$fptr 9. In thread 2 fcount is another variable and takes 10, while S_x stays S_4
    // because it is shared.
    const std::vector<std::string> expected = {
        "WAIT|S_1 = 1|S_2=1",
        "ASS|T1_3=T1_3 + 1|S_4=T1_3",
        "NONE|",
        "NONE|Valve|Base",
        "JMP|T1_3 < 3|L_1",
        "LABEL|L_1",
        "ASS|T1_5=A_7|T1_8=I_9",  // the address constant names the thread variable first
        "ASS|T2_10=S_4|S_4=if T2_10 > 1 then 1 else 0 fi",
        "ASS|T2_11=TOPINT",  // a value the parser rejects
    };
    EXPECT_EQ(texts, expected);
    // The line before the first thread and CGCALL take numbers; CGCALL makes no record.
    EXPECT_EQ(lines, (std::vector<std::int32_t>{2, 3, 4, 5, 7, 8, 9, 10, 11}));
    // The bar at the end of "S_x=fcount|" adds no third assignment. value_char of the second one
    // still shows the f of the long name, although its text now reads T1_3.
    EXPECT_EQ(mc_threads[1][1]->count, 2);
    EXPECT_EQ(mc_threads[1][1]->next->value_char, 'f');
    // The long names in both tables carry the thread's prefix, also inside address and index
    // constants: the key is adr$T1_fbuf, not adr$fbuf. Without it, locals of the same name in two
    // threads would share one entry.
    EXPECT_STREQ(mc_short_to_long.Text("T1_6"), "T1_fbuf");
    EXPECT_STREQ(mc_long_to_short.Text("adr$T1_fbuf"), "A_7");
    EXPECT_STREQ(mc_long_to_short.Text("index$T1_fptr"), "I_9");
    EXPECT_STREQ(mc_long_to_short.Text("T2_fcount"), "T2_10");
    EXPECT_EQ(mc_class_object_counts.size(), 1u);
    EXPECT_EQ(mc_class_object_counts[0], 4);
    // "fi" begins with f as the thread's local names do, but here it is a keyword and must not be
    // given a short name. TOPINT and numbers are left alone too.
    EXPECT_EQ(mc_shorten_names("if fi then TOPINT else 12 fi"), " if  fi  then TOPINT else 12 fi ");
}

TEST_F(ModelChecker, ALongCommandLineStaysOneCommand) {
    // An if-then-else over many values makes a line longer than one read of a line.
    std::string value = "0";
    // Each round adds 23 characters and the digits of i. The digits come to 9 + 180 + 903 = 1092,
    // so the value has 1 + 400 * 23 + 1092 = 10293 characters, just over the 10000 asked for
    // below.
    for (int i = 1; i <= 400; ++i) value = "if u = " + std::to_string(i) + " then 7 else " + value + " fi";
    ASSERT_GT(value.size(), 10000u);
    LoadProgram({"S_ATOM", "u", "x"}, {{"ASS|x=" + value, "WAIT|1 = 0|"}},
                "k\n" + std::string(10000, 's') + "\nk\nwait\nEND\n");
    // The next free number is 3, so exactly two commands were read. Had the long line been cut,
    // its rest would have become a command or shifted the WAIT from place 2. The source text of
    // 10,000 characters is checked the same way by "wait" at index 2.
    EXPECT_EQ(mc_next_command_number, 3);
    ASSERT_EQ(mc_commands[2]->kind, MC_WAIT);
    EXPECT_EQ(mc_source_texts[2], "wait");

    // The abstraction run writes such a line into prog.txt whole and reads it back as one command.
    mc_reset();
    std::string cgValue = "0";
    for (int i = 1; i <= 400; ++i) cgValue = "if fu = " + std::to_string(i) + " then 7 else " + cgValue + " fi";
    Write("stmcg.txt", "THREAD|1\n1: CGASS|fx=" + cgValue + "\n2: CGWAIT|1 = 0\nEND\n");
    // The run reads stmcg.txt into mc_threads, writes prog.txt and fills mc_commands by reading
    // that file back. So the checks on mc_threads cover the first reading and those on mc_commands
    // the second.
    ASSERT_EQ(mc_run_abstraction(dir_).code, 0);
    EXPECT_EQ(mc_threads[1].back()->line, 2);
    EXPECT_EQ(mc_next_command_number, 3);
    ASSERT_EQ(mc_commands[2]->kind, MC_WAIT);
}

TEST_F(ModelChecker, SourceTextsGoalLinesAndGoals) {
    LoadProgram({"S_ATOM", "x", "y"}, {{"LABEL|a", "LABEL|a", "JMP|1|a", "SKIP"}},
                "k1\nUNKNOWN\nk2\nfirst.cpp 1\nk3\nUNKNOWN\nk4\nsecond.cpp 2\nk5\nbeyond.cpp 3\n");  // no END
    // Of every two lines in the .sil file the second is the text. UNKNOWN repeats the last known
    // text, so command 3 gets "first.cpp 1", while command 1 has none before it and stays empty.
    // The fifth record lies beyond the four commands and is dropped; the vector has an empty entry
    // at index 0 and one past the last command.
    EXPECT_EQ(mc_commands[3]->line, 1);  // a label used twice maps to the first
    EXPECT_EQ(mc_source_texts, (std::vector<std::string>{"", "", "first.cpp 1", "first.cpp 1", "second.cpp 2", ""}));

    // Only numbers of existing commands count: with four commands 0, 99 and -1 are dropped. The
    // last line has neither a line end nor an "END" after it and is still read.
    Write("glines.txt", "3\n0\n99\n-1\n2");
    mc_read_goal_lines(Path("glines.txt"));
    EXPECT_EQ(mc_goal_lines, (std::set<std::int32_t>{2, 3}));
    EXPECT_EQ(mc_goal_line_flags[3], 1);

    // A goal is an equation with a known variable on its left. "y > 1" is no equation, z is
    // unknown, "3 = x" has a number on the left and "= =" does not parse. The goals kept are
    // numbered from 0 without gaps, so "y = x + 1" is goal 1, and what follows END is not read.
    Write("goals.txt", "x = 3\ny > 1\nz = 1\n3 = x\n= =\ny = x + 1\nEND\nx = 4\n");
    mc_read_goals(Path("goals.txt"));
    EXPECT_EQ(mc_goal_count, 2);
    ASSERT_EQ(mc_goals.size(), 2u);
    EXPECT_EQ(mc_expr_text(mc_goals[0]), "x = 3");
    EXPECT_EQ(mc_expr_text(mc_goals[1]), "y = x + 1");
    // The flags are indexed by slot and mark the variables on the left of the accepted goals.
    EXPECT_EQ(mc_watched_vars[static_cast<std::int32_t>(mc_variable_table.Value("x"))], 1);
    EXPECT_EQ(mc_watched_vars[static_cast<std::int32_t>(mc_variable_table.Value("y"))], 1);

    // Missing files change nothing; a program file without "END" stops at its end.
    mc_read_goals(Path("absent.txt"));
    EXPECT_EQ(mc_goal_count, 2);
    mc_reset();
    Write("p.txt", "VARSBEGIN\nPC_1\nVARSEND\nTHREADBEGIN\n1:  |SKIP\n");
    // A missing .sil file only leaves the source texts empty, and the reading still succeeds. A
    // missing program file gives false and leaves just the entry at index 0.
    EXPECT_TRUE(mc_read_program(Path("p.txt"), Path("absent.sil")));
    EXPECT_EQ(mc_next_command_number, 2);
    EXPECT_TRUE(mc_source_texts.empty());
    mc_reset();
    EXPECT_FALSE(mc_read_program(Path("absent.txt"), ""));
    EXPECT_EQ(mc_commands.size(), 1u);
}

TEST_F(ModelChecker, SideFileLinesLongerThanOneReadStayWhole) {
    // Lines of more than 9,999 characters: a goal, a long name of the return-variable pairs, a
    // signature of the expansion records. Each is one record, and the records after it keep their
    // places.
    LoadProgram({"S_ATOM", "x", "y"}, {{"SKIP", "WAIT|1 = 0|"}});
    std::string sum = "x = 0";
    while (sum.size() < 12000) sum += " + 0";
    // Cut in two, the rest of the long goal would stand between the goals or take the place of "y
    // = 5"; so it is the second goal that shows the line was read whole.
    Write("goals.txt", sum + " + 3\ny = 5\nEND\n");
    mc_read_goals(Path("goals.txt"));
    ASSERT_EQ(mc_goals.size(), 2u);
    EXPECT_EQ(mc_expr_text(mc_goals[1]), "y = 5");

    const std::string longName(12000, 'r');
    // The file holds pairs of lines, the long name and then the short one, and the map is keyed by
    // the short one. A long name read in two pieces would shift each later pair by one line.
    Write("retvar", longName + "\nx\nshort\ny\nEND\n");
    Write("varcone", "x\nEND\n");
    mc_restrict_to_cone(Path("varcone"), Path("retvar"));
    EXPECT_EQ(mc_return_variable_names, (std::map<std::string, std::string>{{"x", longName}, {"y", "short"}}));

    Write("lsf", "1|1\n2|1\nEND\n");
    Write("sfi.ml", longName + "\n1\nEND\n");
    // An expansion record is a signature, a function index and a line number; the first record
    // opens the body and the second closes it. Here they give one body from command 1 to 2. The
    // signature appears twice at full length, so a cut in either would put a piece of text where a
    // number belongs.
    Write("fbe", longName + "\n1\n1\n" + longName + "\n1\n2\nEND\n");
    ASSERT_TRUE(mc_compute_variable_cone(Path("lsf"), Path("sfi.ml"), Path("cone.txt"), Path("fbe"), Path("absent"),
                                         Path("absent")));
    EXPECT_EQ(mc_body_first_lines, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(mc_body_last_lines, (std::vector<std::int32_t>{2}));
}

/* ---- Exploration ---- */

TEST_F(ModelChecker, DepthLimitDuplicatesAndUnknownJumps) {
    // One thread: a jump on an unknown value, both branches meeting again after the label.
    LoadProgram({"S_ATOM", "x", "u"}, {{"ASS|u=TOPINT", "JMP|u|L", "ASS|x=1", "LABEL|L", "ASS|x=0", "WAIT|1 = 0|"}});
    mc_explore(100);
    // start (stopped at the unknown jump); jump: x=0 at the final wait; on: x=1, then x=0: the same state.
    EXPECT_EQ(mc_state_table.states, 2);
    EXPECT_EQ(mc_state_table.duplicates, 1);
    std::vector<std::int32_t> labels;
    for (const std::int32_t s : mc_state_table.Slots()) labels.push_back(mc_state_table.Label(s));
    std::sort(labels.begin(), labels.end());
    // A label holds the choice in its tens, and the start state has 0. Taking the jump is choice
    // 1, label 11; going on is choice 2, label 21. The second move ends in a state already stored,
    // so no state bears 21 here.
    EXPECT_EQ(labels, (std::vector<std::int32_t>{0, 11}));
    EXPECT_EQ(mc_deadlock_states.size(), 1u);  // the final wait: no thread enabled

    // Depth limit 1: the start state's successors are stored, not expanded.
    mc_reset();
    LoadProgram({"S_ATOM", "u", "v"},
                {{"ASS|u=TOPINT", "JMP|u|L", "ASS|v=TOPINT", "JMP|v|L", "LABEL|L", "WAIT|1 = 0|"}});
    // With limit 1 the state that stops at the second unknown jump is stored but not expanded,
    // which leaves the start and its two successors.
    mc_explore(1);
    EXPECT_EQ(mc_state_table.states, 3);
    EXPECT_EQ(mc_state_table.max_depth, 1);
    labels.clear();
    for (const std::int32_t s : mc_state_table.Slots()) labels.push_back(mc_state_table.Label(s));
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::int32_t>{0, 11, 21}));  // the jump, then going on
    mc_reset();
    LoadProgram({"S_ATOM", "u", "v"},
                {{"ASS|u=TOPINT", "JMP|u|L", "ASS|v=TOPINT", "JMP|v|M", "LABEL|L", "WAIT|1 = 0|", "LABEL|M",
                  "WAIT|1 = 0|"}});
    mc_explore(100);
    // Start, the state after the jump, the state at the second unknown jump and its two
    // successors. Two of these stand at the WAIT of command 6, but v is 0 in the one and TOPINT in
    // the other, so they are different states.
    EXPECT_EQ(mc_state_table.states, 5);
    EXPECT_EQ(mc_state_table.max_depth, 2);
}

TEST_F(ModelChecker, AssignmentChoicesReplayToTheirOwnValue) {
    LoadProgram({"S_ATOM", "u", "v", "x", "y"},
                {{"ASS|u=TOPINT", "ASS|x=if u = 1 then 3 else if v = 0 then 1 else 2 fi fi|y=x + 0|u=7",
                  "WAIT|1 = 0|"}});
    mc_explore(100);
    // The start and one state for each of the values 1, 2 and 3. v is 0, so the inner "if" alone
    // would give 1; once u = 1 is unknown, 2 is offered as a choice too.
    EXPECT_EQ(mc_state_table.states, 4);
    for (const std::int32_t s : mc_state_table.Slots()) {
        if (s == mc_initial_state) continue;
        const std::int32_t i = mc_state_table.Label(s) / 10;
        const std::vector<std::int32_t> replayed = Replayed(s);
        // mc_move_to_state changes the vectors it finds, so both the current and the parent vector
        // must be those of the state it starts from. The result is then compared with a replay
        // from the very start.
        mc_current_state = Replayed(mc_initial_state);
        mc_parent_state = mc_current_state;
        mc_move_to_state(mc_initial_state, s);
        // The i-th of the ascending values 1, 2, 3; the rest of the chain is made as well.
        EXPECT_EQ(Var("x"), i) << s;
        // x is known here, but a sum gives TOPINT even for known numbers. Together with u = 7 this
        // shows that the assignments after the chosen one are carried out as well.
        EXPECT_EQ(Var("y"), MC_TOPINT);
        EXPECT_EQ(Var("u"), 7);
        EXPECT_EQ(replayed, mc_current_state) << "replay of choice " << i;
    }
}

TEST_F(ModelChecker, AtomicThreadsDeadlocksAndLoops) {
    // Thread 2 starts alone (S_ATOMIC = 2) and runs until it gives the turn away; then both run.
    mc_end_at_interleaving = false;
    LoadProgram({"S_ATOM", "go", "n"},
                {{"WAIT|go = 1|", "ASS|n=1", "WAIT|1 = 0|"}, {"ASS|go=1", "ASS|S_ATOM=0", "SKIP", "WAIT|1 = 0|"}});
    mc_store_initial_state();
    // Thread 2 ran alone up to the point where it gave the turn away: thread 1 is enabled too.
    EXPECT_EQ(mc_current_state[2], 6);
    EXPECT_EQ(mc_current_state[1], 1);

    // A WAIT on a condition of 0 by the atomic thread lets all enabled threads compete.
    mc_reset();
    mc_end_at_interleaving = false;
    LoadProgram({"S_ATOM", "go"}, {{"ASS|go=1", "WAIT|1 = 0|"}, {"WAIT|go = 1|", "WAIT|1 = 0|"}});
    // The vector is built by hand: slots 1 and 2 are the two counters, slot 3 is S_ATOM. Thread 2
    // starts at command 3 because thread 1 owns 1 and 2.
    mc_current_state.assign(mc_variable_count + 1, 0);
    mc_current_state[1] = 1;
    mc_current_state[2] = 3;
    mc_current_state[3] = 2;
    EXPECT_EQ(mc_enabled_threads(), 1);  // thread 2 is blocked: thread 1 runs
    mc_current_state[3] = 1;
    EXPECT_EQ(mc_enabled_threads(), 1);
    EXPECT_EQ(mc_enabled[1], 1);
    mc_current_state[static_cast<std::int32_t>(mc_variable_table.Value("go"))] = 1;
    mc_current_state[3] = 2;
    // Both threads could run now, thread 1 at its assignment and thread 2 because go is 1. As
    // S_ATOM names thread 2 and that thread is not blocked, it alone is enabled. The entries of
    // mc_enabled count from 1.
    EXPECT_EQ(mc_enabled_threads(), 1);
    EXPECT_EQ(mc_enabled[1], 2);

    // A deterministic loop: every pass is a state; the last one deadlocks and is not queued.
    mc_reset();
    LoadProgram({"S_ATOM", "i"},
                {{"LABEL|top", "ASS|i=if i = 0 then 1 else if i = 1 then 2 else 3 fi fi", "JMP|i < 3|top",
                  "WAIT|1 = 0|"}});
    mc_explore(100);
    EXPECT_EQ(mc_state_table.states, 3);  // i = 1 (start), 2, 3
    EXPECT_EQ(mc_state_table.max_depth, 2);
    ASSERT_EQ(mc_deadlock_states.size(), 1u);
    // The key is the last command the thread has run, not the WAIT it is blocked at: the WAIT is
    // command 4 and the key is 3.
    EXPECT_EQ(mc_deadlock_states.begin()->first, 3);
    std::FILE* path = std::fopen(Path("path.txt").c_str(), "w");
    mc_print_path(path, mc_deadlock_states.begin()->second);
    std::fclose(path);
    // A backward jump that is taken shows as BACKJUMP without its number; on the last pass i is 3,
    // the jump is not taken and its number 3 is printed like any other. The printed depth counts
    // the start state as 1, so the path ends at DEPTH 3 while max_depth is 2.
    EXPECT_EQ(Read("path.txt"),
              "1 \n2 \n   --- DEPTH: 1 ---\n+++ BACKJUMP +++\n1 \n2 \n   --- DEPTH: 2 ---\n"
              "+++ BACKJUMP +++\n1 \n2 \n3 \n   --- DEPTH: 3 ---\n");
}

TEST_F(ModelChecker, WritesToNowhereAndAThreadPastItsLastCommand) {
    // TOPINT and an unknown name as targets write slot 0; past its last command a thread is done.
    LoadProgram({"S_ATOM", "x"}, {{"ASS|TOPINT=5", "ASS|ghost=7|x=1"}});
    mc_explore(100);
    EXPECT_EQ(mc_state_table.states, 1);
    // Slot 0 first gets 5 through TOPINT and then 7 through the unknown name. The assignment x=1
    // in the same chain is still made.
    EXPECT_EQ(mc_current_state[0], 7);
    EXPECT_EQ(Var("x"), 1);
    ASSERT_EQ(mc_deadlock_states.size(), 1u);
    // There are two commands, so the thread ends with its counter past 2. No thread can run, which
    // counts as a deadlock under the last command run.
    EXPECT_EQ(mc_deadlock_states.begin()->first, 2);
}

TEST_F(ModelChecker, AStaleDeadlockDoesNotStopAHealthyState) {
    // From the start, thread 1 either deadlocks at "dead" or stops at a second choice B; from B it
    // reaches the same deadlock again (a duplicate) or goes on to a healthy state C, whose two
    // successors end in one more deadlock E.
    LoadProgram({"S_ATOM", "u", "v"},
                {{"ASS|u=TOPINT", "JMP|u|dead", "JMP|TOPINT|dead", "ASS|v=5", "JMP|TOPINT|end", "LABEL|end",
                  "WAIT|1 = 0|", "LABEL|dead", "WAIT|1 = 0|"}});
    mc_explore(100);
    EXPECT_EQ(mc_state_table.states, 5);  // start, D, B, C, E
    // One duplicate is the deadlock D, reached again from B. The other comes from C: its jump on
    // TOPINT leads to label "end" at command 6 and going on leads there too, so both successors
    // are the same state E.
    EXPECT_EQ(mc_state_table.duplicates, 2);
    ASSERT_EQ(mc_deadlock_states.size(), 2u);
    EXPECT_EQ(mc_deadlock_states.begin()->first, 6);  // E
    EXPECT_EQ(mc_deadlock_states.rbegin()->first, 8);  // D, not C
    mc_current_state = Replayed(mc_initial_state);
    mc_move_to_state(mc_initial_state, mc_deadlock_states[8]);
    EXPECT_EQ(mc_current_state[1], 9);
}

TEST_F(ModelChecker, GoalsReachedOnAMoveIntoAKnownStateAreSolved) {
    // The jump reaches the final wait first; going on passes goal line 3, makes x = 3 true for a
    // moment and reaches the same state again. Both goals are solved by that move: their path is
    // the start state's and the move, and it passes line 3.
    LoadProgram({"S_ATOM", "u", "x"}, {{"ASS|u=TOPINT", "JMP|u|L", "ASS|x=3", "ASS|x=0", "LABEL|L", "WAIT|1 = 0|"}});
    Write("glines.txt", "3\nEND\n");
    mc_read_goal_lines(Path("glines.txt"));
    Write("goals.txt", "x = 3\nEND\n");
    mc_read_goals(Path("goals.txt"));
    mc_explore(100);
    EXPECT_EQ(mc_state_table.duplicates, 1);
    ASSERT_EQ(mc_solved_goal_lines.size(), 1u);
    ASSERT_EQ(mc_solved_goals.size(), 1u);
    const std::string a = std::to_string(mc_solved_goal_lines.at(3));
    EXPECT_EQ(mc_solved_goals.at(0), mc_solved_goal_lines.at(3));
    ASSERT_TRUE(mc_write_statistics(Path("states.txt")));
    const std::string report = Read("states.txt");
    const std::string path = "1 \nASSIGN: u = 345678\n   --- DEPTH: 1 ---\n+++ NONDET JMP +++\n3 \nASSIGN: x = 3\n4 \n"
                             "ASSIGN: x = 0\n5 \n   --- DEPTH: 2 ---\n";
    EXPECT_NE(report.find("Solved Goals: 1/1\n  Goal x = 3 --> " + a + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Minimal distance to solved goals from start state:\n   Goal x = 3 --> 1\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("  Goal x = 3 --> " + a + "\n  Path " + a + "\n" + path), std::string::npos)
        << report;
    EXPECT_NE(report.find("  Line 3 --> " + a + "\n  Path " + a + "\n" + path +
                          "Unsolved Line Goals:\n"),
              std::string::npos)
        << report;
}

TEST_F(ModelChecker, MovingBetweenCousinsGivesTheirVectors) {
    // A binary tree of unknown jumps, three levels deep, each level setting a variable of its own.
    LoadProgram({"S_ATOM", "u", "a", "b", "c"},
                {{"ASS|u=TOPINT", "JMP|u|A1", "ASS|a=1", "JMP|1|B", "LABEL|A1", "ASS|a=2", "LABEL|B", "JMP|u|B1",
                  "ASS|b=a", "JMP|1|C", "LABEL|B1", "ASS|b=3", "LABEL|C", "JMP|u|C1", "ASS|c=b", "ASS|a=0",
                  "JMP|1|E", "LABEL|C1", "ASS|c=4", "LABEL|E", "WAIT|1 = 0|"}});
    mc_explore(100);
    const std::vector<std::int32_t> slots = mc_state_table.Slots();
    // One start, two states with a = 1 or 2, and four with b = a or b = 3. On the third level the
    // jump keeps a and gives four states. Going on sets c = b and a = 0, which leaves b = 1, 2, 3
    // and 3, hence only three different ones: 1 + 2 + 4 + 7 = 14.
    EXPECT_EQ(mc_state_table.states, 14);
    mc_current_state = Replayed(mc_initial_state);
    mc_parent_state = mc_current_state;
    for (const std::int32_t from : slots) {
        for (const std::int32_t to : slots) {
            // The first move brings the vectors from the start to "from", as the second move needs
            // them there. Running over all ordered pairs covers moves up to an ancestor, down to a
            // descendant, across to another branch and from a state to itself.
            mc_move_to_state(mc_initial_state, from);
            mc_move_to_state(from, to);
            // Replayed overwrites mc_current_state, so the result of the move is copied before the
            // comparison. For the same reason both vectors are put back to the start at the end of
            // each round.
            const std::vector<std::int32_t> walked = mc_current_state;
            EXPECT_EQ(walked, mc_parent_state);
            EXPECT_EQ(walked, Replayed(to)) << from << " -> " << to;
            mc_current_state = Replayed(mc_initial_state);
            mc_parent_state = mc_current_state;
        }
    }
    EXPECT_EQ(mc_is_ancestor(mc_initial_state, slots.front()), 1);
    EXPECT_EQ(mc_state_depth(mc_initial_state), 0);
}

TEST_F(ModelChecker, StatesWhoseKeysShareASlotAreBothExplored) {
    McStateTable::home_slot = [](std::uint32_t) { return McStateTable::kSlots; };  // every key: the last slot
    LoadProgram({"S_ATOM", "u", "x"},
                {{"ASS|u=TOPINT", "JMP|u|L", "ASS|x=1", "JMP|1|E", "LABEL|L", "ASS|x=2", "LABEL|E", "ASS|x=x",
                  "WAIT|1 = 0|"}});
    mc_explore(100);
    EXPECT_EQ(mc_state_table.states, 3);
    std::vector<std::int32_t> slots = mc_state_table.Slots();
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<std::int32_t>{1, 2, McStateTable::kSlots}));  // probing wraps to slot 1

    // A full table stops the exploration.
    mc_reset();
    LoadProgram({"S_ATOM", "u", "x"}, {{"ASS|u=TOPINT", "JMP|u|L", "ASS|x=1", "LABEL|L", "WAIT|1 = 0|"}});
    // Room for a single state: the start takes it, and storing its first successor throws.
    mc_state_table.buckets = 1;
    EXPECT_THROW(mc_explore(100), McStateTable::Full);
}

// N dining philosophers: thread t takes fork t, then fork t mod N + 1, puts both back and goes round.
std::string Philosophers(int n) {
    std::string text = "VARSBEGIN\n";
    for (int t = 1; t <= n; ++t) text += "PC_" + std::to_string(t) + "\n";
    text += "S_ATOM\n";
    for (int f = 1; f <= n; ++f) text += "fork" + std::to_string(f) + "\n";
    text += "VARSEND\n";
    int c = 1;
    const auto line = [&text, &c](const std::string& command) { text += std::to_string(c++) + ":  |" + command + "\n"; };
    for (int t = 1; t <= n; ++t) {
        const std::string left = "fork" + std::to_string(t);
        // The forks form a ring: for n = 4, thread 3 takes fork 4 as its second and thread 4 takes
        // fork 1.
        const std::string right = "fork" + std::to_string(t % n + 1);
        text += "THREADBEGIN\n";
        // At the start the turn belongs to the last thread alone. It has to clear S_ATOM first,
        // otherwise the others would not compete with it. The last thread therefore has six
        // commands and the others five.
        if (t == n) line("ASS|S_ATOM=0");
        line("LABEL|think" + std::to_string(t));
        // The test for a free fork and the taking of it are one command, so no other thread can
        // take the fork in between. Holding the left fork while waiting for the right one is what
        // makes the deadlock possible.
        line("WAIT|" + left + " = 0|" + left + "=1");
        line("WAIT|" + right + " = 0|" + right + "=1");
        line("ASS|" + left + "=0|" + right + "=0");
        line("JMP|1|think" + std::to_string(t));
        text += "THREADEND\n";
    }
    return text + "END\n";
}

// The number of states of the loaded program by a breadth-first search over whole vectors, with
// the exploration's moves.
struct VectorHash {
    // The cast makes negative values well defined in the unsigned arithmetic. Two vectors with the
    // same hash do no harm, since the set compares the whole vectors as well.
    std::size_t operator()(const std::vector<std::int32_t>& v) const {
        std::size_t h = 0;
        for (const std::int32_t x : v) h = h * 1000003u + static_cast<std::uint32_t>(x);
        return h;
    }
};

std::size_t WholeVectorStateCount() {
    std::unordered_set<std::vector<std::int32_t>, VectorHash> seen;
    std::deque<std::vector<std::int32_t>> queue;
    // The search makes one successor for each enabled thread, which is enough only for programs
    // without unknown jumps or assignment choices, such as the philosophers.
    mc_start_state();
    mc_run_deterministic(0);
    queue.push_back(mc_current_state);
    seen.insert(mc_current_state);
    while (!queue.empty()) {
        const std::vector<std::int32_t> s = queue.front();
        queue.pop_front();
        mc_current_state = s;
        const std::int32_t n = mc_enabled_threads();
        // The enabled threads are copied because the commands run in the loop work on the same
        // globals. The list begins at index 1, hence the + 1 at both ends.
        const std::vector<std::int32_t> threads(mc_enabled.begin() + 1, mc_enabled.begin() + 1 + n);
        for (const std::int32_t t : threads) {
            // The previous thread's move has changed the vector, so each thread starts again from
            // s. The counter is read before the command because mc_run_deterministic is given the
            // place the move came from.
            mc_current_state = s;
            const std::int32_t pc = mc_current_state[t];
            mc_execute_command(t);
            mc_run_deterministic(pc);
            if (seen.insert(mc_current_state).second) queue.push_back(mc_current_state);
        }
    }
    // Lines noted during this search are dropped, so that the exploration that follows starts with
    // empty records.
    mc_deadlock_lines.clear();
    mc_interleaving_lines.clear();
    return seen.size();
}

TEST_F(ModelChecker, StatesThatShareAKeyAreStoredApart) {
    // Every state gets the same key: the store must tell them apart by their vectors, and every
    // stored state must still be restored to its own vector.
    const std::vector<std::string> cousins = {
        "ASS|u=TOPINT", "JMP|u|A1", "ASS|a=1", "JMP|1|B", "LABEL|A1", "ASS|a=2", "LABEL|B", "JMP|u|B1", "ASS|b=a",
        "JMP|1|C", "LABEL|B1", "ASS|b=3", "LABEL|C", "JMP|u|C1", "ASS|c=b", "ASS|a=0", "JMP|1|E", "LABEL|C1",
        "ASS|c=4", "LABEL|E", "WAIT|1 = 0|"};
    LoadProgram({"S_ATOM", "u", "a", "b", "c"}, {cousins});
    mc_explore(100);
    // The counts under the usual keys are kept as the reference, because mc_reset clears the table
    // before the second run.
    const std::int32_t states = mc_state_table.states;
    const std::int32_t duplicates = mc_state_table.duplicates;
    mc_reset();
    // With one key for all vectors the key can no longer show that a state is known. If the store
    // trusted it, the second state would already be taken for a duplicate of the start.
    McStateTable::key_of = [](const std::int32_t*, std::int32_t) { return std::uint32_t{77}; };
    LoadProgram({"S_ATOM", "u", "a", "b", "c"}, {cousins});
    mc_explore(100);
    EXPECT_EQ(mc_state_table.states, states);
    EXPECT_EQ(mc_state_table.duplicates, duplicates);
    for (const std::int32_t s : mc_state_table.Slots()) {
        mc_current_state = Replayed(mc_initial_state);
        mc_parent_state = mc_current_state;
        mc_move_to_state(mc_initial_state, s);
        EXPECT_EQ(mc_current_state, Replayed(s)) << s;
    }

    // Two vectors under one key, stored directly: both are kept, and each is found again.
    mc_reset();
    McStateTable::key_of = [](const std::int32_t*, std::int32_t) { return std::uint32_t{5}; };
    // The arguments are the vector, its parent's vector, the number of variables, the parent's
    // slot, the label and the slot found. The arrays have three elements for two variables because
    // slot 0 comes first.
    McStateTable table;
    const std::int32_t zero[] = {0, 0, 0};
    const std::int32_t a[] = {0, 1, 2};
    const std::int32_t b[] = {0, 2, 1};
    std::int32_t root = 0, sa = 0, sb = 0, again = 0;
    EXPECT_TRUE(table.StoreIfNew(zero, zero, 2, 0, 0, root));
    EXPECT_TRUE(table.StoreIfNew(a, zero, 2, root, 1, sa));
    EXPECT_TRUE(table.StoreIfNew(b, zero, 2, root, 2, sb));
    EXPECT_EQ(table.states, 3);
    // b arrives from another parent with another label and is still recognised. The call returns
    // false and gives the slot of the first copy, sb, so the parent of a state plays no part in
    // what makes it new.
    EXPECT_FALSE(table.StoreIfNew(b, a, 2, sa, 1, again));
    EXPECT_EQ(again, sb);
    EXPECT_FALSE(table.StoreIfNew(a, b, 2, sb, 1, again));
    EXPECT_EQ(again, sa);
    EXPECT_EQ(table.duplicates, 2);
}

TEST_F(ModelChecker, PhilosophersGiveTheStatesOfAWholeVectorSearch) {
    for (int n = 4; n <= 8; ++n) {
        mc_reset();
        Write("progmc2.txt", Philosophers(n));
        ASSERT_TRUE(mc_read_program(Path("progmc2.txt"), ""));
        mc_end_at_interleaving = false;
        // Both searches work on the current vector, so the count is taken first and kept in a
        // local. The very high limit below keeps the depth from cutting the exploration short,
        // which would make the two numbers differ.
        const std::size_t expected = WholeVectorStateCount();
        mc_explore(100000000);
        EXPECT_EQ(static_cast<std::size_t>(mc_state_table.states), expected) << n << " philosophers";
    }
}

TEST_F(ModelChecker, CopyVariantsExploreTheSameSpace) {
    LoadProgram({"S_ATOM", "x", "u"},
                {{"ASS|u=TOPINT", "JMP|u|L", "ASS|x=1", "JMP|1|E", "LABEL|L", "ASS|x=2", "LABEL|E", "JMP|u|F",
                  "LABEL|F", "WAIT|1 = 0|"}});
    mc_explore_unlimited();
    // The last jump leads to the label right after it, so jumping and going on meet in one state.
    // Each of the two states with x = 1 and x = 2 therefore gets one successor, 1 + 2 + 2 = 5, and
    // the second way there is a duplicate.
    EXPECT_EQ(mc_copy_state_table.states, 5);  // start, x=1, x=2, then each splits again into one state
    EXPECT_GE(mc_copy_state_table.duplicates, 1);
    std::int32_t length = 0;
    const std::int32_t deepest = mc_longest_copy_path(length);
    EXPECT_EQ(length, 2);
    std::vector<std::int32_t> moves;
    mc_copy_path_moves(moves, deepest);
    EXPECT_EQ(moves.size(), 2u);
    std::int32_t value = 0;
    mc_highest_copy_counter(value);
    EXPECT_EQ(value, 2);  // slot 3 is x
    mc_write_path_report(Path("paths.txt"));
    EXPECT_EQ(Read("paths.txt").find("Number of stored states:             5\n"), 0u);
    mc_dump_copy_states(Path("copy"));
    EXPECT_TRUE(fs::exists(Path("copy_1.txt")));

    McCopyStateTable table;
    const std::int32_t a[] = {1, 2, 3};
    std::int32_t slot = 0;
    EXPECT_TRUE(table.StoreCopyIfNew(a, 3, 0, 0, slot));
    // None of these copies equals a, since they end in 9, and they differ from each other in i.
    // After 20 more copies a must still be found in slot 1 and must not be counted again, which
    // gives 21 states.
    for (std::int32_t i = 0; i < 20; ++i) {
        const std::int32_t b[] = {i, 0, 9};
        table.StoreCopyIfNew(b, 3, 1, 1, slot);
    }
    EXPECT_FALSE(table.StoreCopyIfNew(a, 3, 0, 0, slot));
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(table.states, 21);

    // At a given slot: only a free slot from 1 takes a copy; a stored copy stays as it is.
    McCopyStateTable at;
    const std::int32_t c[] = {4, 5, 6};
    EXPECT_FALSE(at.StoreCopyAt(0, a, 3, 0, 0));
    EXPECT_FALSE(at.StoreCopyAt(-2, a, 3, 0, 0));
    EXPECT_TRUE(at.StoreCopyAt(5, a, 3, 0, 0));
    EXPECT_FALSE(at.StoreCopyAt(5, c, 3, 0, 0));
    EXPECT_EQ(at.states, 1);
    EXPECT_EQ(at.entries[5].copy, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_FALSE(at.StoreCopyIfNew(a, 3, 0, 0, slot));
    EXPECT_EQ(slot, 5);
    // The next new copy goes behind the highest slot in use, 6 after 5. Slots 1 to 4 stay free and
    // are not filled up.
    EXPECT_TRUE(at.StoreCopyIfNew(c, 3, 5, 1, slot));
    EXPECT_EQ(slot, 6);
    EXPECT_EQ(at.states, 2);

    mc_reset();
    LoadProgram({"S_ATOM", "x"}, {{"ASS|x=1", "WAIT|1 = 0|"}});
    mc_explore_copies(0);
    EXPECT_EQ(mc_copy_state_table.states, 1);
}

/* ---- Reports ---- */

TEST_F(ModelChecker, FullReport) {
    // Thread 2 starts alone, wakes thread 1 and blocks; thread 1 runs a jump on TOPINT and a choice
    // of x between 3 and 4. Goal lines 3, 5 and 6; goals x = 3 and x = 9.
    const std::string data = MC_TEST_DATA;
    ASSERT_TRUE(mc_read_program(data + "/explore.progmc2.txt", data + "/explore.stmcg.txt.sil"));
    mc_read_goal_lines(data + "/explore.glines.txt");
    mc_read_goals(data + "/explore.goals.txt");
    mc_explore(100);
    ASSERT_TRUE(mc_write_statistics(Path("states.txt")));
    // The whole report is compared with a stored file, so any change to the wording, spacing or
    // order of the report needs the same change in explore.states.txt.
    EXPECT_EQ(Read("states.txt"), read_file(data + "/explore.states.txt"));
}

TEST_F(ModelChecker, ReportWithoutGoalsAndTheStartPath) {
    LoadProgram({"S_ATOM"}, {{"NONE|a", "WAIT|1 = 0|"}}, "k\nfirst\nk\nsecond\nEND\n");
    mc_explore(100);
    ASSERT_TRUE(mc_write_statistics(Path("states.txt")));
    EXPECT_EQ(Read("states.txt"),
              "Number of stored states:             1\n"
              "Number of detected duplicates:       0\n"
              "Reached search depth:                1\n"
              "Solved Goals: 0/0\n"
              "Unsolved Goals:\n"
              "Minimal distance to solved goals from start state:\n"
              "All Paths\n"
              "Solved Goals: 0/0\n"
              "Thread interleavings: \n"
              "Number of deadlocks:                 1\n"
              "\n*************************************************************\n"
              "*************************************************************\n"
              "  Deadlock at line 1\n"
              "  Path " + std::to_string(mc_initial_state) + "\n"
              "1 first\n"
              "   --- DEPTH: 1 ---\n"
              "Solved Line Goals:\n"
              "Unsolved Line Goals:\n");
    // A report that cannot be created, here because its folder does not exist, gives false and no
    // exception.
    EXPECT_FALSE(mc_write_statistics(dir_ + "/absent/states.txt"));
}

TEST_F(ModelChecker, AnInterleavingEndsTheExplorationWithTheShortReport) {
    // Thread 2 starts alone and gives the turn away while thread 1 can run: both are enabled.
    LoadProgram({"S_ATOM", "x"}, {{"ASS|x=1", "WAIT|1 = 0|"}, {"ASS|x=2", "ASS|S_ATOM=0", "SKIP", "WAIT|1 = 0|"}});
    try {
        mc_explore(100);
        // Reached only if mc_explore returns normally. The end of the run comes as an exception
        // with exit code 0, so an interleaving is a regular result and not an error.
        FAIL() << "the exploration went on";
    } catch (const McRunEnd& end) {
        EXPECT_EQ(end.code, 0);
    }
    const std::string s = std::to_string(mc_initial_state);
    // Thread 2 owns commands 3 to 6. After command 4 clears S_ATOM both threads can run, so the
    // interleaving is noted there, in the start state, before any move is made. The goal counts
    // and the list of all paths are left out of this short form.
    EXPECT_EQ(Read("states.txt"),
              "Number of stored states:             1\n"
              "Number of detected duplicates:       0\n"
              "Reached search depth:                1\n"
              "Thread interleavings: \n"
              "\n*************************************************************\n"
              "*************************************************************\n"
              "  Interleaving at line 4\n"
              "  Path " + s + "\n"
              "3 \n4 \n"
              "   --- DEPTH: 1 ---\n"
              "Number of deadlocks:                 0\n"
              "Solved Line Goals:\n"
              "Unsolved Line Goals:\n");
}

/* ---- Transformation, cone and writers ---- */

TEST_F(ModelChecker, TransformationOfAddresses) {
    mc_class_object_counts[0] = 2;  // no program is loaded: every class name has type index 0
    Write("stmcg.txt",
          "THREAD|1\n"
          "1: CGASS|fp=adrv$Valve$Valve::level$1\n"
          "2: CGASS|fv=fobj\n"
          "3: CGASS|index$fp=fv + 1\n"
          "4: CGASS|fr=index$fp\n"
          "5: CGASS|fq=TOPADR\n"
          "6: CGASS|index$fq=1\n"
          "7: CGASS|fs=index$fq\n"
          "8: CGASS|fa=compadr$Valve$Valve::cg_realtype$fobj\n"
          "9: CGASS|fb=fa\n"
          "10: CGASS|index$fb=8\n"
          "11: CGASS|fc=index$fb\n"
          "12: CGLABEL|L\n"
          "13: CGASS|index$fp=2\n"
          "14: CGASS|fr=index$fp\n"
          "THREAD|2\n"
          "15: CGASS|fp=adrv$Valve$Valve::level$1\n"
          "16: CGASS|fp=fk + 1\n"
          "17: CGASS|fr=index$fp\n"
          "END\n");
    Write("stmcg.txt.tnm", "END\n");
    mc_read_cg_program(Path("stmcg.txt"));
    mc_class_object_counts[0] = 2;
    // The transformation works on the threads as read, so it has to come after the reading and
    // before the writing. The long and short names are written beside the program as pairs of
    // lines: fp takes number 1, so its address constant is A_2.
    mc_transform_program();
    std::string failed;
    ASSERT_TRUE(mc_write_prog_txt(Path("prog.txt"), failed));
    EXPECT_EQ(Read("prog.txt"), read_file(std::string(MC_TEST_DATA) + "/transform.prog.txt"));
    EXPECT_EQ(Read("prog.txt.retvar"), "END\n");
    const std::string pairs = Read("prog.txt.var");
    EXPECT_NE(pairs.find("adrv$Valve$Valve::level$1\nA_2\n"), std::string::npos);
    EXPECT_EQ(pairs.substr(pairs.size() - 4), "END\n");

    // A class without objects, or without an entry, gives TOPADR.
    for (const bool entry : {true, false}) {
        mc_reset();
        mc_class_object_counts.clear();
        if (entry) mc_class_object_counts[0] = 0;
        Write("stmcg.txt", "THREAD|1\n1: CGASS|fo=adrc$Valve$1\n2: CGASS|fa=compadr$Valve$Valve::m$fo\nEND\n");
        mc_read_cg_program(Path("stmcg.txt"));
        mc_transform_program();
        // fo and its address constant take the numbers 1 and 2, so fa is T1_3. A part of an object
        // can have no address when its class has no objects, and a missing count is treated like a
        // count of 0.
        EXPECT_EQ(mc_cg_command_text(*mc_threads[1][1]), "ASS|T1_3=TOPADR") << entry;
    }
}

TEST_F(ModelChecker, ConeRestrictionAndProgramFiles) {
    // Thread-list program written as prog.txt, read back, cone over function 1 only.
    Write("prog.txt",
          "VARSBEGIN\nPC_1\nS_1\nT1_2\nT1_3\nT1_4\nT1_5\nT1_6\nS_7\nVARSEND\n"
          "THREADBEGIN\n"
          "1:  |ASS|T1_2=T1_3|T1_4=1|T1_5=T1_2\n"  // function 2, as the rest; T1_4 lies outside
          "2:  |ASS|T1_3=T1_6\n"                   // function 1: T1_6 is the return of function 2
          "3:  |ASS|T1_5=T1_2\n"                   // function 1
          "4:  |JMP|T1_4 = 0|else_17\n"
          "5:  |JMP|1|endif_17\n"
          "6:  |LABEL|else_17\n"
          "7:  |LABEL|endif_17\n"
          "8:  |LABEL|body\n"
          "9:  |ASS|T1_6=TOPINT\n"
          "10:  |JMP|T1_4 = 1|body\n"
          "11:  |NONE|OORET\n"
          "12:  |WAIT|T1_4 = 1|S_7=1\n"
          "THREADEND\nEND\n");
    // Pairs of a long and a short name. They tell that S_7 is a _cg_ variable, which the cone
    // keeps, and that T1_5 and T1_6 are the return variables of functions 1 and 2.
    Write("prog.txt.var", "S_cg_x\nS_7\nT1_f_1_ret\nT1_5\nT1_f_2_ret\nT1_6\nEND\n");
    Write("prog.txt.retvar", "T1_f_2_ret\nT1_6\nEND\n");
    Write("stmcg.txt.lsf", "1|2\n2|1\n3|1\n4|2\n5|2\n6|2\n7|2\n8|2\n9|2\n10|2\n11|2\n12|2\n13|2\n14|2\n15|2\n");
    // Only function 1 is selected, and by the .lsf records it owns commands 2 and 3. The .fbe
    // records give one expansion of function 2, from command 8 to 11.
    Write("stmcg.txt.sfi.ml", "OOINT||f||OOINT\n1\nEND\n");
    Write("stmcg.txt.fbe", "f2\n2\n8\nf2\n2\n11\nEND\n");
    ASSERT_TRUE(mc_read_program(Path("prog.txt"), ""));
    // Written before the restriction, so it still holds the whole program. The cone must be
    // computed and applied before progmc2.txt is written from the same commands.
    ASSERT_TRUE(mc_write_program(Path("progmc.txt")));
    ASSERT_TRUE(mc_compute_variable_cone(Path("stmcg.txt.lsf"), Path("stmcg.txt.sfi.ml"), Path("varcone.txt"),
                                         Path("stmcg.txt.fbe"), Path("prog.txt.var"), Path("prog.txt.retvar")));
    // Commands 2 and 3 use T1_2, T1_3, T1_5 and T1_6. T1_6 is left out as the return of a function
    // that is not selected, and S_7 comes in through its long name S_cg_x. T1_4 is used by
    // function 2 alone.
    EXPECT_EQ(Read("varcone.txt"), "T1_2\nT1_3\nT1_5\nS_7\nEND\n");
    mc_restrict_to_cone(Path("varcone.txt"), Path("prog.txt.retvar"));
    ASSERT_TRUE(mc_write_program(Path("progmc2.txt")));
    ASSERT_TRUE(mc_write_nones(Path("nones.txt")));
    EXPECT_EQ(Read("progmc.txt").substr(0, 40), "VARSBEGIN\nPC_1\nPC_1\nS_1\nT1_2\nT1_3\nT1_4\nT");
    // In command 1 the assignment to T1_4 goes, in command 2 the value T1_6 becomes TOPINT. The
    // branch at 4 turns on T1_4, which is unknown now, and assigns nothing up to its endif label,
    // so its jumps become SKIP. The WAIT stays even with an unknown condition. Each command keeps
    // its number and its label, so jump targets and line records still fit.
    EXPECT_EQ(Read("progmc2.txt"),
              "VARSBEGIN\nPC_1\nT1_2\nT1_3\nT1_5\nS_7\nVARSEND\n"
              "THREADBEGIN\n"
              "1:  |ASS|T1_2=T1_3|T1_5=T1_2\n"  // the middle record left the chain
              "2:  |ASS|T1_3=TOPINT\n"
              "3:  |ASS|T1_5=T1_2\n"
              "4:  |SKIP\n"                     // an undecidable branch that assigns nothing
              "5:  |SKIP\n"
              "6:  |LABEL|else_17\n"
              "7:  |LABEL|endif_17\n"
              "8:  |LABEL|body\n"               // a body that computes nothing any more
              "9:  |SKIP\n"
              "10:  |SKIP\n"
              "11:  |SKIP\n"
              "12:  |WAIT|TOPINT = 1|S_7=1\n"
              "THREADEND\nEND\n");
    // The text of the NONE command is listed here, while the command itself has become a SKIP in
    // the program.
    EXPECT_EQ(Read("nones.txt"), "OORET\n");
}

TEST_F(ModelChecker, BodiesCollapseByWhatTheyStillCompute) {
    const std::string head = "VARSBEGIN\nPC_1\nS_1\nT1_2\nT1_3\nVARSEND\nTHREADBEGIN\n";
    struct Case {
        const char* name;
        const char* body;      // commands 1..4
        const char* expected;  // their texts afterwards
    };
    // The first three cases are bodies. If a body can only return TOPINT, that one assignment
    // stays and the rest becomes SKIP; if it assigns nothing, only its label stays. A WAIT inside
    // keeps the body whole, since it can block the thread.
    const Case cases[] = {
        {"returns TOPINT", "1:  |LABEL|b\n2:  |ASS|T1_2=TOPINT\n3:  |JMP|TOPINT|b\n4:  |NONE|x\n",
         "LABEL|b,ASS|T1_2=TOPINT,SKIP,SKIP"},
        {"computes nothing", "1:  |LABEL|b\n2:  |SKIP\n3:  |JMP|TOPINT|b\n4:  |NONE|x\n", "LABEL|b,SKIP,SKIP,SKIP"},
        {"waits", "1:  |LABEL|b\n2:  |ASS|T1_2=TOPINT\n3:  |WAIT|1 = 1|\n4:  |JMP|TOPINT|b\n",
         "LABEL|b,ASS|T1_2=TOPINT,WAIT|1 = 1|,JMP|TOPINT|b"},
        // Outside any body: a branch on TOPINT up to its endif label loses its jumps unless it assigns.
        {"empty branch", "1:  |JMP|TOPINT|else_3\n2:  |JMP|1|endif_3\n3:  |LABEL|else_3\n4:  |LABEL|endif_3\n",
         "SKIP,SKIP,LABEL|else_3,LABEL|endif_3"},
        {"branch that assigns", "1:  |JMP|TOPINT|else_3\n2:  |ASS|T1_2=1\n3:  |LABEL|else_3\n4:  |LABEL|endif_3\n",
         "JMP|TOPINT|else_3,ASS|T1_2=1,LABEL|else_3,LABEL|endif_3"},
        {"label without _", "1:  |JMP|TOPINT|e\n2:  |JMP|1|e_\n3:  |LABEL|e\n4:  |LABEL|e_\n",
         "SKIP,SKIP,LABEL|e,LABEL|e_"},
    };
    for (const Case& c : cases) {
        mc_reset();
        Write("prog.txt", head + c.body + "THREADEND\nEND\n");
        Write("prog.txt.retvar", "T1_f_2_ret\nT1_2\nEND\n");
        Write("varcone.txt", "T1_2\nEND\n");
        ASSERT_TRUE(mc_read_program(Path("prog.txt"), ""));
        // The case's name decides its setup: with "branch" or "label" in it the commands lie
        // outside any body, otherwise they form one body from 1 to 4. Renaming a case can
        // therefore change what it tests.
        if (std::string(c.name).find("branch") == std::string::npos && std::string(c.name).find("label") == std::string::npos) {
            mc_body_first_lines = {1};
            mc_body_last_lines = {4};
        }
        mc_restrict_to_cone(Path("varcone.txt"), Path("prog.txt.retvar"));
        std::string texts;
        for (std::int32_t i = 1; i <= 4; ++i) texts += (i > 1 ? "," : "") + mc_command_text(*mc_commands[i]);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
    // Without .sfi.ml nothing is restricted: progmc2.txt lists the counters twice, as progmc.txt.
    mc_reset();
    Write("prog.txt", head + "1:  |SKIP\nTHREADEND\nEND\n");
    ASSERT_TRUE(mc_read_program(Path("prog.txt"), ""));
    // Without a selection file the call succeeds and writes no cone. That differs from the
    // selection below, which exists but is empty and does give a cone.
    EXPECT_TRUE(mc_compute_variable_cone(Path("stmcg.txt.lsf"), Path("absent"), Path("varcone2.txt"), "", "", ""));
    EXPECT_FALSE(fs::exists(Path("varcone2.txt")));
    // An empty selection keeps only the _cg_ and ^cg_ variables.
    mc_reset();
    Write("prog.txt", "VARSBEGIN\nPC_1\nS_1\nValve^cg_realtype^1\nT1_3\nS_4\nVARSEND\nTHREADBEGIN\n"
                      "1:  |ASS|T1_3=S_4\nTHREADEND\nEND\n");
    Write("prog.txt.var", "S_cg_counter\nS_4\nT1_f_x\nT1_3\nEND\n");
    Write("stmcg.txt.lsf", "1|1\n");
    Write("stmcg.txt.sfi.ml", "END\n");
    ASSERT_TRUE(mc_read_program(Path("prog.txt"), ""));
    ASSERT_TRUE(mc_compute_variable_cone(Path("stmcg.txt.lsf"), Path("stmcg.txt.sfi.ml"), Path("varcone.txt"),
                                         Path("absent"), Path("prog.txt.var"), Path("absent")));
    // No function is selected, so T1_3 is left out although it is assigned from S_4. S_4 is kept
    // for its long name S_cg_counter, and the other variable for the ^cg_ in its own name.
    EXPECT_EQ(Read("varcone.txt"), "Valve^cg_realtype^1\nS_4\nEND\n");
}

/* ---- The runs ---- */

TEST_F(ModelChecker, RunExitCodes) {
    struct Case {
        const char* name;
        bool abstraction;
        std::vector<std::pair<std::string, std::string>> files;  // name, text ("DIR": a folder)
        int code;
        // The text is a pattern searched for in the child's error output. An empty one matches any
        // output, so the cases with exit code 0 do not check the messages.
        std::string line;  // on standard error
    };
    const std::string program = "VARSBEGIN\nPC_1\nS_1\nVARSEND\nTHREADBEGIN\n1:  |WAIT|1 = 0|\nTHREADEND\nEND\n";
    std::string tenThreads = "VARSBEGIN\n";
    for (int t = 1; t <= 10; ++t) tenThreads += "PC_" + std::to_string(t) + "\n";
    tenThreads += "S_1\nVARSEND\n";
    for (int t = 1; t <= 10; ++t) tenThreads += "THREADBEGIN\n" + std::to_string(t) + ":  |WAIT|1 = 0|\nTHREADEND\n";
    tenThreads += "END\n";
    const std::string stmcg = "THREAD|1\n1: CGWAIT|1=0\nEND\n";
    const std::vector<Case> cases = {
        {"model check", false, {{"progmc2.txt", program}}, 0, ""},
        {"no progmc2.txt", false, {}, 1, "cannot read .*progmc2.txt"},
        {"ten threads", false, {{"progmc2.txt", tenThreads}}, 1, "has 10 threads"},
        {"fewer variables than threads", false,
         {{"progmc2.txt", "VARSBEGIN\nVARSEND\nTHREADBEGIN\n1:  |SKIP\n2:  |WAIT|1 = 0|\nTHREADEND\nEND\n"}}, 1,
         "lists 0 variables"},
        {"unknown label", false, {{"progmc2.txt", "VARSBEGIN\nPC_1\nS_1\nVARSEND\nTHREADBEGIN\n1:  |JMP|1|L\nTHREADEND\nEND\n"}},
         1, "label \"L\""},
        {"states.txt is a folder", false, {{"progmc2.txt", program}, {"states.txt", "DIR"}}, 1, "cannot create .*states.txt"},
        {"abstraction", true, {{"stmcg.txt", stmcg}}, 0, ""},
        {"no stmcg.txt", true, {}, 1, "cannot read .*stmcg.txt"},
        {"prog.txt.tmp is a folder", true, {{"stmcg.txt", stmcg}, {"prog.txt.tmp", "DIR"}}, 1, "cannot create .*prog.txt.tmp"},
        {"prog.txt.var is a folder", true, {{"stmcg.txt", stmcg}, {"prog.txt.var", "DIR"}}, 1, "cannot create .*prog.txt.var"},
        {"varcone.txt is a folder", true,
         {{"stmcg.txt", stmcg}, {"stmcg.txt.lsf", "1|1\n"}, {"stmcg.txt.sfi.ml", "END\n"}, {"varcone.txt", "DIR"}}, 1,
         "cannot create .*varcone.txt"},
        {"nones.txt is a folder", true, {{"stmcg.txt", stmcg}, {"nones.txt", "DIR"}}, 1, "cannot create .*nones.txt"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        for (const auto& [name, text] : c.files) {
            // A folder under the name of an output file makes opening that file for writing fail,
            // which brings out the error of each writer in turn.
            if (text == "DIR") {
                fs::create_directory(Path(name));
            } else {
                Write(name, text);
            }
        }
        // The run takes place in a child process, so the tables it fills do not reach the next
        // case. Files do outlive the child, and this is why the folder is emptied and made again
        // before each case. _Exit ends the child at once, without the rest of the test or
        // TearDown.
        EXPECT_EXIT(
            {
                const McRunEnd end = c.abstraction ? mc_run_abstraction(dir_) : mc_run_model_check(dir_, 100);
                if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
                std::_Exit(end.code);
            },
            ::testing::ExitedWithCode(c.code), c.line)
            << c.name;
    }
    // A full state table: the report is written, then exit code 1.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    Write("progmc2.txt", "VARSBEGIN\nPC_1\nS_1\nu\nVARSEND\nTHREADBEGIN\n1:  |ASS|u=TOPINT\n2:  |JMP|u|L\n"
                         "3:  |SKIP\n4:  |LABEL|L\n5:  |WAIT|1 = 0|\nTHREADEND\nEND\n");
    EXPECT_EXIT(
        {
            mc_state_table.buckets = 1;
            const McRunEnd end = mc_run_model_check(dir_, 100);
            std::fprintf(stderr, "%s\n", end.message.c_str());
            std::_Exit(end.code);
        },
        ::testing::ExitedWithCode(1), "state table is full");
    // The start state filled the only place and its first successor found none. The child wrote
    // its report into the shared folder before it ended, so the parent can read it here.
    EXPECT_EQ(Read("states.txt").find("Number of stored states:             1\n"), 0u);
}

}  // namespace
