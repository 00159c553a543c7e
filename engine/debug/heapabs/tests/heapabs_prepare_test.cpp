/*
 * Checks what preparation makes of a system text: the place of each variable in the state words,
 * jump offsets, atomic flags, process names and the report files. Most tests build a small text
 * with System, run it through Prepare and compare the model's tables with worked-out values. The
 * model is one shared object, so a reference taken from Prepare also sees errors added or cleared
 * later in the same test. Name lookup is tested on the prepared tables, because it depends on the
 * layout and on the instances' parameter bindings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "heapabs_test_util.h"

namespace {

using heapabs_test::Prepare;
using heapabs_test::Read;
using Words = std::vector<std::int32_t>;

// A class C with the body lines and the variable lines, one instance c of it, and the globals.
std::string System(const std::string& body, const std::string& vars = "", const std::string& globals = "") {
    // Each argument is a run of complete lines, newline included. An empty argument leaves an
    // empty block, which the reader accepts.
    return "t\nGLOBALVARBEGIN\n" + globals + "GLOBALVAREND\nCLASSBEGIN|C\nVARBEGIN\n" + vars +
           "VAREND\nFCTBEGIN\n" + body + "FCTEND\nCLASSEND\nSYSTEMBEGIN\nC|c\nSYSTEMEND\nEND\n";
}

TEST(HeapAbsPrepareTest, LayoutExample) {
    heapabs_reset();
    heapabs_model().output_dir = heapabs_test::Folder();
    heapabs_read_system(QMX_TEST_DATA "/layout_system.txt");
    heapabs_prepare();
    const HeapAbsModel& m = heapabs_model();
    EXPECT_EQ(Read(heapabs_report_path("absvars.txt")), Read(QMX_TEST_DATA "/layout_absvars.txt"));
    EXPECT_EQ(Read(heapabs_report_path("abserrors.txt")), "");
    // Ends are exclusive word positions: the globals fill words 0 to 2 and the process words 3 to
    // 6. The last end therefore equals layout_word, 7.
    EXPECT_EQ(m.component_ends, (Words{3, 7}));
    EXPECT_EQ(m.pc_words, (Words{5}));
    EXPECT_EQ(m.atomic_count_words, (Words{6}));
    EXPECT_EQ(m.atomic_ins_word, 2);
    EXPECT_EQ(m.layout_word, 7);
    // The class's own variables come first, then the program counter and the atomic counter, which
    // puts those two in the last words of the process, 5 and 6.
    EXPECT_EQ(m.classes.at("C")->var_order, (std::vector<std::string>{"f", "v", "THEPC", "ATOMICCOUNT"}));
}

TEST(HeapAbsPrepareTest, ReservedNamesAreLaidOutOnce) {
    // Variables declared under the names of the program counter, the atomic counter and the
    // atomic owner are those words: each is laid out once, as an integer.
    const HeapAbsModel& m = Prepare(System("HALT\n", "BOOL|THEPC\nINT|ATOMICCOUNT\nINT|v\n", "BOOL|ATOMICINS\n"));
    // The declared THEPC and ATOMICCOUNT do not keep a place among the ordinary variables; they
    // follow v in their fixed order.
    EXPECT_EQ(m.classes.at("C")->var_order, (std::vector<std::string>{"v", "THEPC", "ATOMICCOUNT"}));
    EXPECT_EQ(m.global_var_order, (std::vector<std::string>{"ATOMICINS"}));
    EXPECT_EQ(m.var_name, (std::vector<std::string>{"ATOMICINS", "c.v", "c.THEPC", "c.ATOMICCOUNT"}));
    EXPECT_EQ(m.pc_words, (Words{2}));
    EXPECT_EQ(m.atomic_count_words, (Words{3}));
    EXPECT_EQ(m.atomic_ins_word, 0);
    // Four integers, one word each: ATOMICINS 0, c.v 1, c.THEPC 2, c.ATOMICCOUNT 3. Had the BOOL
    // declarations counted, some of them would have been packed as bits.
    EXPECT_EQ(m.layout_word, 4);
}

TEST(HeapAbsPrepareTest, GlobalLayouts) {
    std::string booleans;
    // The leading zero makes name order equal to number order; without it b10 would sort before b2
    // and b32 would not be the last boolean.
    for (int k = 0; k < 33; ++k) booleans += "BOOL|b" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "\n";
    struct Case {
        const char* name;
        std::string globals;
        std::string var;  // a global to find
        std::int32_t word, bit;
        // Exclusive end word of each component, in layout order. The last one is the process's.
        Words ends;
    };
    // The process adds three words to each row: one for the packed f, one each for THEPC and
    // ATOMICCOUNT. With 33 booleans, b00 to b31 fill word 0, b32 is bit 0 of word 1, z is word 2
    // and ATOMICINS word 3, giving ends 4 and 7. With CHAN_3, z is word 0, the channel words 1 to
    // 4 and ATOMICINS word 5, giving ends 1, 6 and 9.
    const Case cases[] = {
        {"33 booleans fill a word and a bit", booleans + "INT|z\n", "b32", 1, 0, {4, 7}},
        {"33 booleans: the next global takes a fresh word", booleans + "INT|z\n", "z", 2, 0, {4, 7}},
        {"no globals", "", "ATOMICINS", 0, 0, {1, 4}},
        {"a channel of capacity 3 takes 4 words", "CHAN_3|k\nINT|z\n", "ATOMICINS", 5, 0, {1, 6, 9}},
        {"a rendezvous channel takes none", "CHAN_0|k\nINT|z\n", "ATOMICINS", 1, 0, {1, 2, 5}},
        {"CHAN_x is a rendezvous channel", "CHAN_x|k\n", "ATOMICINS", 0, 0, {1, 4}},
        {"a component ends where the channels start", "INT|z\nCHAN_1|k\n", "k", 1, 0, {1, 4, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeapAbsModel& m = Prepare(System("HALT\n", "BOOL|f\n", c.globals));
        // Must hold before the lookup below, as at() throws on a missing name.
        ASSERT_EQ(m.var_index.count(c.var), 1u);
        const std::int32_t index = m.var_index.at(c.var);
        EXPECT_EQ(heapabs_var_word(index), c.word);
        EXPECT_EQ(heapabs_var_bit(index), c.bit);
        EXPECT_EQ(m.component_ends, c.ends);
        EXPECT_TRUE(m.errors.empty());
    }
}

TEST(HeapAbsPrepareTest, Types) {
    struct Case {
        const char* name;
        std::int32_t channel, words;
        bool known;
    };
    // A channel of capacity n above 0 takes n + 1 words, so CHAN_65535 takes 65536 and is the
    // largest one accepted. A larger number, even one too long for an integer, makes the type
    // unknown and is not cut down. BOOL counts 0 words because booleans are packed as bits.
    const Case cases[] = {
        {"INT", 0, 1, true}, {"BOOL", 0, 0, true}, {"CHAN_3", 1, 4, true},
        {"CHAN_0", 1, 0, true}, {"CHAN_x", 1, 0, true}, {"FLOAT", 0, 0, false},
        {"CHAN_65535", 1, 65536, true}, {"CHAN_65536", 0, 0, false}, {"CHAN_2147483647", 0, 0, false},
        {"CHAN_99999999999999999999", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from emptied tables, since the error list is compared as a whole and
        // would otherwise carry the messages of earlier rows.
        heapabs_reset();
        heapabs_register_basic_types();
        const HeapType* type = heapabs_type_lookup(c.name);
        ASSERT_EQ(type != nullptr, c.known);
        if (type != nullptr) {
            EXPECT_EQ(type->channel, c.channel);
            EXPECT_EQ(type->words, c.words);
        } else {
            EXPECT_EQ(heapabs_model().errors, (std::vector<std::string>{"Unknown type <" + std::string(c.name) + ">"}));
        }
    }
    // A variable of an unknown type has no place; its uses are unknown variables.
    const HeapAbsModel& m = Prepare(System("ASSIGNBEGIN|r\nTRUE|1\nASSIGNEND\nHALT\n", "FLOAT|r\nINT|v\n"));
    EXPECT_EQ(m.var_index.count("c.r"), 0u);
    // Index 0 is ATOMICINS. The rejected r uses up no index, so v directly follows.
    EXPECT_EQ(m.var_index.at("c.v"), 1);
    // An unknown name is reported as well as answered with -1, which is why the error list is
    // compared after this call.
    EXPECT_EQ(heapabs_lookup_var("r", "c"), -1);
    EXPECT_EQ(m.errors, (std::vector<std::string>{"Unknown type <FLOAT>", "Usage of unknown var <r>"}));
}

TEST(HeapAbsPrepareTest, JumpOffsets) {
    struct Case {
        const char* name;
        std::string body;  // one JMP to the label "L"
        std::int32_t offset;
    };
    // An offset is the target's position minus the jump's, counting only instructions that take a
    // place. In the second row JMP is 0, the three SKIPs are 1 to 3 and HALT is 4, so the offset
    // is 4. With L on both sides, JMP is 1 and the later L stands before HALT at 3, giving 2. A
    // label right before the jump leads back to the jump itself, hence 0.
    const Case cases[] = {
        {"label right after", "JMPBEGIN\nTRUE|L\nJMPEND\nLABEL|L\nHALT\n", 1},
        {"sixth after, two labels between",
         "JMPBEGIN\nTRUE|L\nJMPEND\nSKIP\nLABEL|x\nSKIP\nLABEL|y\nSKIP\nLABEL|L\nHALT\n", 4},
        {"back by one", "LABEL|L\nSKIP\nJMPBEGIN\nTRUE|L\nJMPEND\nHALT\n", -1},
        {"label right before", "SKIP\nLABEL|L\nJMPBEGIN\nTRUE|L\nJMPEND\nHALT\n", 0},
        {"before and after: the one after", "LABEL|L\nSKIP\nJMPBEGIN\nTRUE|L\nJMPEND\nSKIP\nLABEL|L\nHALT\n", 2},
        {"back over labels", "LABEL|L\nSKIP\nLABEL|x\nSKIP\nLABEL|y\nJMPBEGIN\nTRUE|L\nJMPEND\nHALT\n", -2},
        {"atomic markers take no place", "JMPBEGIN\nTRUE|L\nJMPEND\nATOMICBEGIN\nSKIP\nATOMICEND\nLABEL|L\nHALT\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeapAbsModel& m = Prepare(System(c.body));
        for (const HeapInstruction& instr : m.classes.at("C")->body.instrs) {
            if (instr.kind != JMP) continue;
            // An offset of 0 is a valid result, so has_offset is what tells a resolved jump from
            // an unresolved one.
            ASSERT_TRUE(instr.jumps.at(0).has_offset);
            EXPECT_EQ(instr.jumps.at(0).offset, c.offset);
        }
        EXPECT_TRUE(m.errors.empty());
    }
    // A jump to a missing label stays in the body without an offset and is reported once.
    const HeapAbsModel& m = Prepare(System("JMPBEGIN\nTRUE|nowhere\nJMPEND\nHALT\n"));
    EXPECT_FALSE(m.classes.at("C")->body.instrs.at(0).jumps.at(0).has_offset);
    EXPECT_EQ(m.errors, (std::vector<std::string>{"Jump to unknown label <nowhere>"}));
}

TEST(HeapAbsPrepareTest, AtomicMarks) {
    // The second block opens at HALT and closes after LABEL c. The end flag therefore has to pass
    // back over that label to the SKIP before it, and the surplus ATOMICEND at the end adds no
    // flag elsewhere.
    const HeapAbsModel& m = Prepare(System(
        "ATOMICBEGIN\nLABEL|a\nSKIP\nATOMICEND\nATOMICBEGIN\nHALT\nLABEL|b\nSKIP\nLABEL|c\nATOMICEND\nATOMICEND\n"));
    const auto& instrs = m.classes.at("C")->body.instrs;
    std::vector<std::string> marks;
    for (const HeapInstruction& i : instrs) {
        // Kind, then the begin flag and the end flag: "12:10" is a HALT that opens a block but
        // does not close it.
        marks.push_back(std::to_string(i.kind) + ":" + std::to_string(i.atomic_begin) + std::to_string(i.atomic_end));
    }
    // The markers are gone; a LABEL is never marked; the first SKIP has both flags.
    EXPECT_EQ(marks, (std::vector<std::string>{"0:00", "13:11", "12:10", "0:00", "13:01", "0:00"}));
}

TEST(HeapAbsPrepareTest, LookupAndProcesses) {
    // Instance a binds p to b.x, q to r, r to q, and own to g. The q and r pair forms a cycle, and
    // own is both a declared variable and a bound name, so the cases below can show which of the
    // two wins.
    const std::string text =
        "t\nGLOBALVARBEGIN\nINT|g\nGLOBALVAREND\n"
        "CLASSBEGIN|A\nVARBEGIN\nINT|own\nVAREND\nPARABEGIN\nINT|p\nINT|q\nINT|r\nPARAEND\nFCTBEGIN\nHALT\nFCTEND\n"
        "CLASSEND\nCLASSBEGIN|B\nVARBEGIN\nINT|x\nVAREND\nCLASSEND\n"
        "SYSTEMBEGIN\nB|b\nA|a|p|b.x|q|r|r|q|own|g\nZ|z\nSYSTEMEND\nEND\n";
    const HeapAbsModel& m = Prepare(text);
    // Instances in name order; z of the unknown class Z is left out.
    EXPECT_EQ(m.process_names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m.process_count, 2);
    EXPECT_EQ(m.errors, (std::vector<std::string>{"Unknown class <Z>"}));
    struct Case {
        const char* name;
        std::string var;
        std::string expect;  // full name, or "" for unknown
    };
    // The class's own variable goes before a binding of the same name: own gives a.own, not g.
    // Following q leads to r and back to q, and the lookup must end there as unknown instead of
    // looping.
    const Case cases[] = {
        {"own variable", "own", "a.own"},
        {"global", "g", "g"},
        {"parameter bound to another instance's variable", "p", "b.x"},
        {"dotted name as it stands", "b.x", "b.x"},
        {"unknown", "nothing", ""},
        {"dotted unknown", "b.nothing", ""},
        {"a cycle of bindings", "q", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the message about class Z and those of earlier cases; m is the same model, so the
        // checks below see only this lookup's message.
        heapabs_model().errors.clear();
        const std::int32_t index = heapabs_lookup_var(c.var, "a");
        if (c.expect.empty()) {
            EXPECT_EQ(index, -1);
            // The message carries the name that was asked for, even when the lookup went through
            // bindings first.
            EXPECT_EQ(m.errors, (std::vector<std::string>{"Usage of unknown var <" + c.var + ">"}));
        } else {
            ASSERT_GE(index, 0);
            EXPECT_EQ(m.var_name.at(static_cast<std::size_t>(index)), c.expect);
            EXPECT_TRUE(m.errors.empty());
        }
    }
    // The accessors give 0 for an index that names no variable.
    EXPECT_EQ(heapabs_var_word(-1), 0);
    EXPECT_EQ(heapabs_var_packed(99), 0);
}

TEST(HeapAbsPrepareTest, ReportFiles) {
    HeapAbsModel& m = Prepare(System("FOO|bar\nHALT\n", "FLOAT|r\n"));
    // Messages stand in the order they arose, reading before preparing. The unknown instruction is
    // shown with its separator removed, so FOO|bar becomes FOObar.
    EXPECT_EQ(Read(heapabs_report_path("abserrors.txt")), "Unknown instruction <FOObar>\nUnknown type <FLOAT>\n");
    // A later write repeats the earlier messages before the new ones.
    heapabs_add_error("later");
    heapabs_write_errors(heapabs_report_path("abserrors.txt"));
    EXPECT_EQ(Read(heapabs_report_path("abserrors.txt")),
              "Unknown instruction <FOObar>\nUnknown type <FLOAT>\nlater\n");
    // A file that cannot be created is skipped, with one line on standard error.
    m.output_dir = heapabs_test::Folder() + "/missing/folder";
    ::testing::internal::CaptureStderr();
    heapabs_write_vars(heapabs_report_path("absvars.txt"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("missing/folder/absvars.txt"), std::string::npos) << err;
    // Counting newlines proves that the failed write gives one complete line, not several.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
