// The guarded-command translation: instructions and bodies, object creation, the listing variant and
// the reader of the object bounds.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "cg_new_object.h"
#include "cg_program_writer.h"
#include "engine_errors.h"
#include "guarded_commands.h"
#include "marker_codes.h"
#include "mc_name_map.h"

namespace {

namespace fs = std::filesystem;
using S = OOVMSourceInfo;
using Lines = std::vector<std::string>;

class GuardedCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        S::Reset();
        errorcontainer_clear();
        init_marker_codes();
        cg_reset();
        char pattern[] = "/tmp/qmx_cg_XXXXXX";
        dir_ = mkdtemp(pattern);
        engine_working_dir_set(dir_);
    }
    void TearDown() override {
        cg_reset();
        S::Reset();
        errorcontainer_clear();
        engine_working_dir_set("");
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void LoadFile(const std::string& path) {
        S::SOURCEFILEREADER(path);
        S::Link();
    }
    static const OOVMSourceFunction& Fn(const std::string& signature) {
        const OOVMSourceFunction* fn = S::FindFunction(signature);
        EXPECT_NE(fn, nullptr) << signature;
        return *fn;
    }
    // The translated list of fn (translated on demand), each command in the written or listing form.
    static Lines Translate(const std::string& signature, bool listing = false) {
        const OOVMSourceFunction& fn = Fn(signature);
        const CGCommandList* list = cg_find_translated(cg_translated_functions, fn);
        if (list == nullptr) {
            CGCommandList& fresh = cg_new_list();
            cg_translate_function(fn, fresh, cg_translated_functions);
            list = &fresh;
        }
        Lines lines;
        std::string text;
        for (const CGCommand* c : *list) {
            (listing ? cg_print_command : cg_write_command)(*c, text, 1);
            lines.push_back(text);
        }
        return lines;
    }
    static std::string K(const std::string& signature) { return std::to_string(S::GetFunctionIndex(signature)); }
    std::string dir_;
};

// Memory streams standing in for stmcg.txt and its .lsf file.
struct MemoryOutput {
    MemoryOutput() {
        out.program = open_memstream(&program, &programSize);
        out.lines = open_memstream(&lines, &linesSize);
    }
    ~MemoryOutput() {
        Close();
        std::free(program);
        std::free(lines);
    }
    void Close() {
        if (out.program == nullptr) return;
        std::fclose(out.program);
        std::fclose(out.lines);
        out.program = nullptr;
    }
    CGOutput out;
    char* program = nullptr;
    std::size_t programSize = 0;
    char* lines = nullptr;
    std::size_t linesSize = 0;
};

TEST_F(GuardedCommandsTest, InstructionsAndBodies) {
    LoadFile(std::string(QMX_TEST_DATA) + "/translate.ovs");
    mc_class_object_counts[S::GetTypeIndex("C")] = 1;
    mc_class_object_counts[S::GetTypeIndex("P")] = 1;
    cg_current_thread = 1;
    const std::string stack = "OOVOID||stack||OOVOID";
    const std::string calls = "OOVOID||calls||OOVOID";
    const std::string ctor = "OOVOID||C::C||OOVOID";
    const std::string p = "f_" + K(stack);
    const std::string q = "f_" + K(calls);
    const std::string r = "f_" + K(ctor);
    const std::string m = "f_" + K("OOVOID||C::m||OOVOID");
    const std::string two = "f_" + K("OOINT||two||OOINT||OODOUBLE");
    const std::string add = "f_" + K("OOINT||add||OOINT||OOINT");
    const std::string h = "f_" + K("OOVOID||C::h||OOVOID");
    struct Case {
        std::string signature;
        bool listing;
        Lines expected;
    };
    const std::vector<Case> cases = {
        // The first push lands in slot 2; comparisons leave their result in slot D; OONOP, OOWAIT and
        // OONOTIFY keep D, OONOTIFYALL lowers it; OOIFF keeps it, OOIFEQF lowers it; OOCONSTF writes
        // the integer operand (the float's bits); a static "N::count" is assigned as S_N^^count.
        {stack, false,
         {"CGASS|" + p + "_s_2=5", "CGASS|" + p + "_s_3=6", "CGASS|" + p + "_s_2=" + p + "_s_2 < " + p + "_s_3",
          "CGNONE|OONOP", "CGASS|S_ATOMIC=0|S_AWAKE_1=0", "CGASS|S_AWAKE_2=1", "CGNONE|OONOTIFYALL",
          "CGASS|" + p + "_s_2=1075838976", "CGNONE|OOIFF", "CGNONE|OOIFEQF", "CGASS|S_N^^count=" + p + "_s_1",
          "CGASS|" + p + "_s_1=adrs$N::count", "CGASS|" + p + "_s_1=index$" + p + "_s_1",
          "CGJMP|" + p + "_s_1 = 0|out_1", "CGLABEL|out_1", "CGASS|S_ATOMIC=1", "CGASS|S_ATOMIC=0", "CGNONE|OORET",
          "CGJMP|1|RET_" + p + "_1", "CGLABEL|RET_" + p + "_1"}},
        {stack, true,
         {"CGASS: " + p + "_s_2=5", "CGASS: " + p + "_s_3=6", "CGASS: " + p + "_s_2=" + p + "_s_2 < " + p + "_s_3",
          "CGNONE: OONOP", "CGNONE: OOWAIT", "CGNONE: OONOTIFY", "CGNONE: OONOTIFYALL",
          "CGASS: " + p + "_s_2=1075838976", "CGNONE: OOIFF", "CGNONE: OOIFEQF", "CGASS: S_N^^count=" + p + "_s_1",
          "CGASS: " + p + "_s_1=adrs$N::count", "CGASS: " + p + "_s_1=index$" + p + "_s_1",
          "CGJMP: " + p + "_s_1=0|out_1", "CGLABEL|out_1", "CGNONE: OOATOMICBEGIN", "CGASS: S_ATOMIC=0",
          "CGNONE: OORET", "CGJMP: RET_" + p + "_1", "CGLABEL|RET_" + p + "_1"}},
        // A member call without parameters has n = 1; a free call without any writes "CGNONE|"; a
        // parameter that is not one word leaves its entry empty (trailing "|"); a free function's
        // last one-word parameter goes to its last local from the top slot; the one implementation
        // with a body is called statically; a virtual call with no target writes "CGNONE|".
        {calls, false,
         {"CGASS|" + q + "_s_2=" + q + "_l_0", "CGASS|" + m + "_l_0=" + q + "_s_2", "CGNONE|",
          "CGASS|" + q + "_s_2=1", "CGASS|" + q + "_s_3=2", "CGASS|" + two + "_l_0=" + q + "_s_2|",
          "CGASS|" + q + "_s_3=3", "CGASS|" + add + "_l_0=" + q + "_s_2|" + add + "_l_1=" + q + "_s_3",
          "CGASS|" + q + "_s_3=" + q + "_l_0", "CGASS|" + h + "_l_0=" + q + "_s_3", "CGASS|" + q + "_s_3=" + q + "_l_0",
          "CGASS|" + q + "_s_4=4", "CGNONE|", "CGNONE|OORET", "CGJMP|1|RET_" + q + "_1", "CGLABEL|RET_" + q + "_1"}},
        {calls, true,
         {"CGASS: " + q + "_s_2=" + q + "_l_0", "CGCALL: OOVOID||C::m||OOVOID , " + m + "_l_0=" + q + "_s_2",
          "CGCALL: OOVOID||g||OOVOID", "CGASS: " + q + "_s_2=1", "CGASS: " + q + "_s_3=2",
          "CGCALL: OOINT||two||OOINT||OODOUBLE , " + two + "_l_0=" + q + "_s_2", "CGASS: " + q + "_s_3=3",
          "CGCALL: OOINT||add||OOINT||OOINT , " + add + "_l_0=" + q + "_s_2 , " + add + "_l_1=" + q + "_s_3",
          "CGASS: " + q + "_s_3=" + q + "_l_0", "CGCALL: OOVOID||C::h||OOVOID , " + h + "_l_0=" + q + "_s_3",
          "CGASS: " + q + "_s_3=" + q + "_l_0", "CGASS: " + q + "_s_4=4", "CGCALL: ", "CGNONE: OORET",
          "CGJMP: RET_" + q + "_1", "CGLABEL|RET_" + q + "_1"}},
        // Casts: the receiver cast in a constructor takes the constructor's class and converts through
        // the part's link; the same class appends nothing; a class without a bound gives TOPADR.
        {ctor, false,
         {"CGASS|" + r + "_s_2=" + r + "_l_0", "CGCAST|" + r + "|P|C",
          "CGASS|f_typecast_adr=compadr$C$C::cg_P$" + r + "_s_2", "CGASS|" + r + "_s_2=index$f_typecast_adr",
          "CGASS|" + r + "_s_3=" + r + "_l_0", "CGCAST|" + r + "|C|C", "CGASS|" + r + "_s_4=" + r + "_l_0",
          "CGCAST|" + r + "|C|U", "CGASS|" + r + "_s_4=TOPADR", "CGNONE|OORET", "CGJMP|1|RET_" + r + "_1",
          "CGLABEL|RET_" + r + "_1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Translate(c.signature, c.listing), c.expected) << c.signature;

    // Every function reachable from the bodies is translated once: g (recursive, called from calls
    // and C::h) has one list, holding its own call; bodyless P::h and P::q are never translated.
    std::vector<std::string> translated;
    for (const auto& [k, entry] : cg_translated_functions) translated.push_back(entry.function->signature);
    EXPECT_EQ(translated, (Lines{"OOINT||add||OOINT||OOINT", "OOINT||two||OOINT||OODOUBLE", ctor, "OOVOID||C::h||OOVOID",
                                 "OOVOID||C::m||OOVOID", calls, "OOVOID||g||OOVOID", stack}));
    const OOVMSourceFunction& g = Fn("OOVOID||g||OOVOID");
    const CGCommandList* gl = cg_find_translated(cg_translated_functions, g);
    ASSERT_NE(gl, nullptr);
    ASSERT_EQ(gl->size(), 4u);
    EXPECT_EQ((*gl)[0]->callee, &g);
    EXPECT_EQ(Translate("OOVOID||C::h||OOVOID")[0], "CGNONE|");

    // OONOTIFY wakes thread 2 from threads 1 and 3, and thread 1 from any other.
    const CGCommand& notify = *(*cg_find_translated(cg_translated_functions, Fn(stack)))[5];
    std::string text;
    for (const auto& [thread, wakes] : std::vector<std::pair<int, std::string>>{{1, "2"}, {2, "1"}, {3, "2"}, {4, "1"}}) {
        cg_current_thread = thread;
        cg_write_command(notify, text, 1);
        EXPECT_EQ(text, "CGASS|S_AWAKE_" + wakes + "=1") << thread;
    }
}

TEST_F(GuardedCommandsTest, VirtualCallTargets) {
    // Three implementations with bodies, ascending function index; the command text assigns the
    // receiver and every target's arguments.
    LoadFile(Write("v.ovs", "//\nCLASSBEGIN|V\nFCT|NORM|VIRT|OOINT||run||OOINT\nCLASSEND\n"
                            "CLASSBEGIN|V2\nSCLASS|V\nFCT|NORM|VIRT|OOINT||run||OOINT\nCLASSEND\n"
                            "CLASSBEGIN|V1\nSCLASS|V\nFCT|NORM|VIRT|OOINT||run||OOINT\nCLASSEND\n"
                            "FCTBEGIN|NORM|STATIC|OOVOID||caller||OOVOID\nOOLOCAL|OOREF|V\nOOLOADI|LOC_0\nOOCONSTI|7\n"
                            "OOCALLVIRTUAL|V|OOINT||run||OOINT\nOORET\nFCTEND\n"
                            "FCTBEGIN|NORM|VIRT|OOINT||V::run||OOINT\nOOCONSTI|0\nOORETI\nFCTEND\n"
                            "FCTBEGIN|NORM|VIRT|OOINT||V1::run||OOINT\nOOCONSTI|1\nOORETI\nFCTEND\n"
                            "FCTBEGIN|NORM|VIRT|OOINT||V2::run||OOINT\nOOCONSTI|2\nOORETI\nFCTEND\nEND\n"));
    const std::string k = "f_" + K("OOVOID||caller||OOVOID");
    const std::string v = "f_" + K("OOINT||V::run||OOINT");
    const std::string v1 = "f_" + K("OOINT||V1::run||OOINT");
    const std::string v2 = "f_" + K("OOINT||V2::run||OOINT");
    const Lines written = Translate("OOVOID||caller||OOVOID");
    EXPECT_EQ(written[2], "CGASS|" + k + "_virtual_this=" + k + "_s_2|" + v1 + "_l_0=" + k + "_s_2|" + v1 + "_l_1=" + k +
                              "_s_3|" + v2 + "_l_0=" + k + "_s_2|" + v2 + "_l_1=" + k + "_s_3|" + v + "_l_0=" + k +
                              "_s_2|" + v + "_l_1=" + k + "_s_3|");
    EXPECT_EQ(Translate("OOVOID||caller||OOVOID", true)[2],
              "CGVCALL: (OOINT||V1::run||OOINT , " + v1 + "_l_0=" + k + "_s_2 , " + v1 + "_l_1=" + k +
                  "_s_3,OOINT||V2::run||OOINT , " + v2 + "_l_0=" + k + "_s_2 , " + v2 + "_l_1=" + k +
                  "_s_3,OOINT||V::run||OOINT , " + v + "_l_0=" + k + "_s_2 , " + v + "_l_1=" + k + "_s_3)");
    const CGCommand& call = *(*cg_find_translated(cg_translated_functions, Fn("OOVOID||caller||OOVOID")))[2];
    ASSERT_EQ(call.targets.size(), 3u);
    EXPECT_EQ(call.depth, 2);
    for (const auto& [q, target] : call.targets) {
        EXPECT_EQ(call.targetReturns.at(target)->text, k + "_s_2=f_" + std::to_string(q) + "_ret");
    }
}

TEST_F(GuardedCommandsTest, ObjectCreation) {
    LoadFile(Write("o.ovs", "//\nCLASSBEGIN|Valve\nCLASSEND\nCLASSBEGIN|Zero\nCLASSEND\nCLASSBEGIN|Free\nCLASSEND\n"
                            "CLASSBEGIN|M\nCLASSEND\nCLASSBEGIN|B1\nSCLASS|M\nCLASSEND\nCLASSBEGIN|VB\nVSCLASS|M\nCLASSEND\n"
                            "CLASSBEGIN|Two\nSCLASS|Valve\nSCLASS|M\nCLASSEND\nEND\n"));
    mc_read_name_map(Write("b.tnm", "Valve|2\nZero|0\nM|1\nB1|1\nVB|1\nTwo|1\nEND\n"), mc_class_object_counts);
    auto index = [](const char* c) { return std::to_string(S::GetClassIndex(c)); };
    auto bounded = [](const std::string& r, const std::string& b, std::int32_t first) {
        const std::string end = std::to_string(first + 1);
        const std::string l = std::to_string(first);
        return "CGJMP|S_cg_counter_" + b + " /= 0|OONEWLABEL_" + l + "\nCGASS|S_cg_counter_" + b + "=1\nCGASS|" + r +
               "=adrc$" + b + "$1\nCGJMP|1|OONEWLABEL_" + end + "\nCGLABEL|OONEWLABEL_" + l + "\nCGASS|" + r +
               "=TOPADR\nCGLABEL|OONEWLABEL_" + end + "\n";
    };
    auto real = [](const std::string& r, const std::string& b, const std::string& x) {
        return "CGASS|f_tmpnewadr=compadr$" + b + "$" + b + "::cg_realtype$" + r + "\nCGASS|index$f_tmpnewadr=" + x + "\n";
    };
    auto link = [](const std::string& b, const std::string& to, const std::string& r, const std::string& value) {
        return "CGASS|f_tmpnewadr=compadr$" + b + "$" + b + "::cg_" + to + "$" + r + "\nCGASS|index$f_tmpnewadr=" + value + "\n";
    };
    struct Case {
        const char* cls;
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // Bound 2: cases with labels 1 and 2 comparing the counter with 0 and 1, end label 3.
        {"Valve", "f_Valve_Valve",
         "CGJMP|S_cg_counter_Valve /= 0|OONEWLABEL_1\nCGASS|S_cg_counter_Valve=1\nCGASS|f_Valve_Valve=adrc$Valve$1\n"
         "CGJMP|1|OONEWLABEL_3\nCGLABEL|OONEWLABEL_1\nCGJMP|S_cg_counter_Valve /= 1|OONEWLABEL_2\n"
         "CGASS|S_cg_counter_Valve=2\nCGASS|f_Valve_Valve=adrc$Valve$2\nCGJMP|1|OONEWLABEL_3\nCGLABEL|OONEWLABEL_2\n"
         "CGASS|f_Valve_Valve=TOPADR\nCGLABEL|OONEWLABEL_3\n" + real("f_Valve_Valve", "Valve", index("Valve"))},
        // Bound 0: no case, the next label ends it. No bound: one line and no label drawn.
        {"Zero", "f_Zero_Zero", "CGASS|f_Zero_Zero=TOPADR\nCGLABEL|OONEWLABEL_4\n" + real("f_Zero_Zero", "Zero", index("Zero"))},
        {"Free", "f_Free_Free", "CGASS|f_Free_Free=TOPADR\n"},
        // One base part: its own counter, the whole object's real class and both links.
        {"B1", "f_B1_B1",
         bounded("f_B1_B1", "B1", 5) + real("f_B1_B1", "B1", index("B1")) + bounded("f_B1_M", "M", 7) +
             real("f_B1_M", "M", index("B1")) + link("M", "B1", "f_B1_M", "f_B1_B1") + link("B1", "M", "f_B1_B1", "f_B1_M")},
        // A virtual base writes nothing but is linked.
        {"VB", "f_VB_VB", bounded("f_VB_VB", "VB", 9) + real("f_VB_VB", "VB", index("VB")) + link("VB", "M", "f_VB_VB", "f_VB_M")},
    };
    MemoryOutput memory;
    std::int64_t line = 1;
    std::string before;
    for (const Case& c : cases) {
        const std::int32_t x = S::GetClassIndex(c.cls);
        EXPECT_EQ(cg_write_new_object(memory.out, 7, "", 0, x, line, x, false, "", nullptr), c.name);
        std::fflush(memory.out.program);
        const std::string all(memory.program, memory.programSize);
        std::string written;
        for (std::size_t at = before.size(); at < all.size();) {  // without the line numbers
            const std::size_t colon = all.find(':', at);
            const std::size_t end = all.find('\n', at);
            written += all.substr(colon + 1, end + 1 - colon - 1);
            at = end + 1;
        }
        EXPECT_EQ(written, c.expected) << c.cls;
        before = all;
    }
    // Two bases in ascending class index, each linked; the indent is the caller's.
    const std::int32_t two = S::GetClassIndex("Two");
    EXPECT_EQ(cg_write_new_object(memory.out, 7, "   ", 0, two, line, two, false, "", nullptr), "f_Two_Two");
    memory.Close();
    const std::string all(memory.program, memory.programSize);
    const std::string tail = all.substr(before.size());
    const std::size_t m = tail.find("S_cg_counter_M /= 0");
    const std::size_t valve = tail.find("S_cg_counter_Valve /= 0");
    ASSERT_NE(m, std::string::npos);
    ASSERT_NE(valve, std::string::npos);
    EXPECT_EQ(S::GetClassIndex("M") < S::GetClassIndex("Valve"), m < valve);
    EXPECT_NE(tail.find(":   CGASS|f_tmpnewadr=compadr$Two$Two::cg_M$f_Two_Two\n"), std::string::npos);
    EXPECT_NE(tail.find(":   CGASS|f_tmpnewadr=compadr$Two$Two::cg_Valve$f_Two_Two\n"), std::string::npos);
    // Every line has its .lsf record with the expansion's function index.
    const std::string lines(memory.lines, memory.linesSize);
    EXPECT_EQ(lines.substr(0, 8), "1|7\n2|7\n");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), line - 1);
}

TEST_F(GuardedCommandsTest, EmptyListAndListing) {
    LoadFile(Write("d.ovs", "//\nCLASSBEGIN|A\nFCT|NORM|VIRT|OOVOID||Execute#\"Execute\"||OOVOID\nCLASSEND\n"
                            "FCTBEGIN|NORM|VIRT|OOVOID||A::Execute#\"Execute\"||OOVOID\nOOCONSTI|1\n"
                            "OOCALLSTATIC|OOINT||f||OOINT\nOOCALLSTATIC|OOINT||f||OOINT\nOORET\nFCTEND\n"
                            "FCTBEGIN|NORM|STATIC|OOINT||f||OOINT\nOOCALLSTATIC|OOINT||f||OOINT\nOORETI\nFCTEND\nEND\n"));
    // An empty command list writes no line; its expansion ends one line before it began.
    char* fbe = nullptr;
    std::size_t fbeSize = 0;
    MemoryOutput memory;
    memory.out.expansions = open_memstream(&fbe, &fbeSize);
    CGActiveSet active;
    std::int64_t line = 5;
    const CGCommandList empty;
    const OOVMSourceFunction& f = Fn("OOINT||f||OOINT");
    cg_write_function(memory.out, 1, empty, f, active, line);
    std::fclose(memory.out.expansions);
    EXPECT_EQ(line, 5);
    EXPECT_EQ(std::string(fbe, fbeSize), "OOINT||f||OOINT\n" + K("OOINT||f||OOINT") + "\n5\nOOINT||f||OOINT\n" +
                                             K("OOINT||f||OOINT") + "\n4\n");
    std::free(fbe);

    // The listing: numbered lines, callees three spaces deeper, recursion without a number.
    std::vector<CGThread> threads;
    cg_generate_threads(threads, cg_translated_functions);
    ASSERT_EQ(threads.size(), 1u);
    cg_dump_program(dir_ + "/dump.txt", threads);
    const std::string a = "f_" + K("OOVOID||A::Execute#\"Execute\"||OOVOID");
    const std::string k = "f_" + K("OOINT||f||OOINT");
    const std::string call = "CGCALL: OOINT||f||OOINT , " + k + "_l_0=" + a + "_s_2";
    const std::string body = "    CGCALL: OOINT||f||OOINT , " + k + "_l_0=" + k + "_s_1\n        RECURSION OF OOINT||f||OOINT\n";
    EXPECT_EQ(Read(dir_ + "/dump.txt"),
              "\n\n\n1: CGASS: " + a + "_s_2=1\n2: " + call + "\n3:" + body + "4:    CGASS: " + k + "_s_1=" + k +
                  "_ret\n5:    CGASS: " + k + "_ret=" + k + "_s_1\n6:    CGJMP: RET_" + k + "_1\n7:    CGLABEL|RET_" + k +
                  "_1\n8: CGASS: " + a + "_s_2=" + k + "_ret\n9: " + "CGCALL: OOINT||f||OOINT , " + k + "_l_0=" + a +
                  "_s_2\n10:" + body + "11:    CGASS: " + k + "_s_1=" + k + "_ret\n12:    CGASS: " + k + "_ret=" + k +
                  "_s_1\n13:    CGJMP: RET_" + k + "_2\n14:    CGLABEL|RET_" + k + "_2\n15: CGASS: " + a + "_s_2=" + k +
                  "_ret\n16: CGNONE: OORET\n17: CGJMP: RET_" + a + "_1\n18: CGLABEL|RET_" + a + "_1\n");
}

TEST_F(GuardedCommandsTest, ADeepCallChainIsWrittenOnASmallStack) {
    // A thread body that calls f1, f1 calls f2, ... f1500: translated and written on a thread of
    // 256 KB stack, which a walk with one stack frame per call level would overflow. The thread
    // body's first instruction has an empty source line: its .sil record has an empty text line.
    constexpr int kDepth = 1500;
    std::string text = "//\nCLASSBEGIN|A\nFCT|NORM|VIRT|OOVOID||Execute#\"Execute\"||OOVOID\nCLASSEND\n"
                       "FCTBEGIN|NORM|VIRT|OOVOID||A::Execute#\"Execute\"||OOVOID\nOOSOURCELINE|\nOOCONSTI|1\n"
                       "OOSOURCELINE|a.cpp 2\nOOCONSTI|2\nOOCALLSTATIC|OOVOID||f1||OOVOID\nOORET\nFCTEND\n";
    for (int i = 1; i <= kDepth; ++i) {
        text += "FCTBEGIN|NORM|STATIC|OOVOID||f" + std::to_string(i) + "||OOVOID\n";
        if (i < kDepth) text += "OOCALLSTATIC|OOVOID||f" + std::to_string(i + 1) + "||OOVOID\n";
        text += "OORET\nFCTEND\n";
    }
    LoadFile(Write("chain.ovs", text + "END\n"));
    struct Run {
        std::string folder, result;
    } run{dir_, "not run"};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      auto* r = static_cast<Run*>(p);
                      r->result = cg_generate_program(r->folder);
                      return nullptr;
                  },
                  &run),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(run.result, "");
    const std::string program = Read(dir_ + "/stmcg.txt");
    const std::string deepest = "RET_f_" + K("OOVOID||f" + std::to_string(kDepth) + "||OOVOID") + "_1";
    EXPECT_NE(program.find(":" + std::string(1 + 3 * kDepth, ' ') + "CGLABEL|" + deepest + "\n"), std::string::npos);
    EXPECT_EQ(program.substr(program.size() - 4), "END\n");
    const std::string expansions = Read(dir_ + "/stmcg.txt.fbe");
    EXPECT_EQ(std::count(expansions.begin(), expansions.end(), '\n'), 6 * (kDepth + 1) + 1);
    EXPECT_EQ(Read(dir_ + "/stmcg.txt.sil").substr(0, 15), "1\n\n2\na.cpp 2\n3\n");
}

TEST_F(GuardedCommandsTest, NameMap) {
    LoadFile(Write("n.ovs", "//\nCLASSBEGIN|Valve\nCLASSEND\nCLASSBEGIN|Pump\nCLASSEND\nEND\n"));
    const std::int32_t valve = S::GetTypeIndex("Valve");
    const std::int32_t pump = S::GetTypeIndex("Pump");
    ASSERT_GT(valve, 0);
    std::map<std::int32_t, std::int32_t> map{{99, 1}};
    // A later line overwrites an earlier key; an unknown type is key 0; no number gives 0; the
    // reading stops at "END".
    mc_read_name_map(Write("a.tnm", "Valve|2\nNoSuchType|5\nPump|x\nValve|3 objects\nEND\nPump|9\n"), map);
    EXPECT_EQ(map, (std::map<std::int32_t, std::int32_t>{{0, 5}, {valve, 3}, {pump, 0}, {99, 1}}));
    // Without "END" the file ends at its end; a missing file changes nothing.
    mc_read_name_map(Write("b.tnm", "Pump|4\n"), map);
    EXPECT_EQ(map[pump], 4);
    const auto before = map;
    mc_read_name_map(dir_ + "/missing.tnm", map);
    EXPECT_EQ(map, before);
}

}  // namespace
