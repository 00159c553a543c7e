// The value printers: call texts by parameter type, returned values, names, the concrete trace
// line of a step and the debugger's texts, on a test machine with hand-made function records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "interp_test_support.h"
#include "machine_state.h"
#include "observe_ops.h"
#include "oovm_arith.h"
#include "smi_expr.h"
#include "state_store.h"
#include "store_ops.h"
#include "trace_observation.h"

namespace {

using I = OOVMInterpreter;

// Words of the argument frame and of the heap used by the cases.
constexpr std::int32_t kFrame = 6000;
constexpr std::int32_t kText = TestMachine::kHeapStart;

void put_chars(std::int32_t at, const char* chars) {
    for (std::size_t j = 0; j <= std::strlen(chars); ++j) I::memory[at + static_cast<std::int32_t>(j)] = chars[j];
}

// A record of a call of the function with the given argument words at kFrame ... (object first).
CallRecord call_of(const OOVMSourceFunction& fn, const std::vector<std::int32_t>& words) {
    CallRecord r;
    r.function = &fn;
    for (std::size_t j = 0; j < words.size(); ++j) {
        I::memory[kFrame + static_cast<std::int32_t>(j)] = words[j];
        r.localAddresses.push_back(kFrame + static_cast<std::int32_t>(j));
    }
    return r;
}

TEST(ValuePrintingTest, CallTextByParameterType) {
    TestMachine m;
    put_chars(kText, "say \"hi\\\"");
    OOVMSourceType shortEnum("C::Mode");
    shortEnum.isEnum = 1;
    shortEnum.size = 1;
    OOVMSourceType wide("OODOUBLE");
    wide.size = 2;
    const std::int32_t end = I::memorySize;
    struct Case {
        const char* signature;
        std::vector<std::int32_t> words;  // after the object word
        const char* want;
    };
    const Case cases[] = {
        {"OOVOID||C::f||OOVOID", {}, "C::f()"},
        {"OOVOID||C::f||OOINT||OOCHAR", {40, 65}, "C::f(40,65)"},
        {"OOVOID||C::f||OOFLOAT", {oovm::WordOf(1.5f)}, "C::f(1.5)"},
        {"OOVOID||C::f||OOFLOAT", {oovm::WordOf(0.1f)}, "C::f(0.10000000149011611938)"},
        // Both the quote and the backslash are escaped, so that the trace splitter reads it back.
        {"OOVOID||C::f||OOREF|OOCHAR", {kText}, "C::f(\"say \\\"hi\\\\\\\"\")"},
        {"OOVOID||C::f||OOREF|OOCHAR", {0}, "C::f(<null>)"},
        {"OOVOID||C::f||OOREF|OOCHAR", {end + 5}, "C::f(<null>)"},
        {"OOVOID||C::f||OOREF|OOCHAR", {-7}, "C::f(<null>)"},
        // An OMString passes four words; the fourth holds the characters' address.
        {"OOVOID||C::f||OMString||OOINT", {1, 2, 3, kText + 4, 9}, "C::f(\"\\\"hi\\\\\\\"\",9)"},
        {"OOVOID||C::f||OMString", {1, 2, 3, 0}, "C::f(<null>)"},
        {"OOVOID||C::f||OOREF|D", {kText}, "C::f(40000)"},
        {"OOVOID||C::f||C::Mode||OODOUBLE||OOINT", {3, 11, 12, 7}, "C::f(3,<unknown>,7)"},
    };
    for (const Case& c : cases) {
        OOVMSourceFunction fn(c.signature, 1);
        for (const std::string& name : fn.paramTypeNames) {
            fn.paramTypes.push_back(name == "C::Mode" ? &shortEnum : name == "OODOUBLE" ? &wide : nullptr);
        }
        std::vector<std::int32_t> words{kText};
        words.insert(words.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(ObserveOps::CallToText(call_of(fn, words)), c.want) << c.signature;
    }
}

TEST(ValuePrintingTest, StringsEndAtTheEndOfMemory) {
    TestMachine m;
    const std::int32_t last = I::memorySize - 3;
    put_chars(last, "ab");
    I::memory[last + 2] = 'c';  // the last word of memory, no terminating zero after it
    EXPECT_EQ(trace_observation::StringAt(last), "\"abc\"");
}

TEST(ValuePrintingTest, SymbolicArgumentsTypeInformationAndMissingWords) {
    TestMachine m;
    SmiExpr* e = smi_expr_parse("I1 + 2", 2, nullptr);
    ASSERT_NE(e, nullptr);
    char* parenthesised = smi_expr_to_string_parenthesized(e);
    const std::string expr = parenthesised;
    std::free(parenthesised);
    OOVMSourceFunction fn("OOINT||f||OOINT||OOREF|D", 0);
    CallRecord r = call_of(fn, {5, 9});
    I::flags[kFrame] = e;
    EXPECT_EQ(ObserveOps::CallToText(r), "f(" + expr + ",9)");
    ObserveOps::traceTypeInfo = 1;
    EXPECT_EQ(ObserveOps::CallToText(r), "f(OOINT$" + expr + ",OOREF|D$9)");
    // A reference word outside memory prints -1; an argument beyond the frame as unknown.
    r.localAddresses = {I::memorySize};
    EXPECT_EQ(ObserveOps::CallToText(r), "f(OOINT$<unknown>,OOREF|D$-1)");
    ObserveOps::traceTypeInfo = 0;
    I::flags[kFrame] = nullptr;
    smi_expr_free(e);
}

TEST(ValuePrintingTest, GenCallPrintsTheEventsRememberedText) {
    TestMachine m;
    OOVMSourceFunction gen("OOINT||OMReactive::gen||OOREF|OMEvent||OOINT", 1);
    ObserveOps::genFunction = &gen;
    // The event object: one class word (class index 1, at offset 0 of its complete object).
    OOVMSourceInfo::ViewPositions = {0, 0};
    OOVMSourceInfo::NextClassIndex = 2;
    I::memory[kText + 10] = 1;
    const CallRecord r = call_of(gen, {kText, kText + 10, 0});
    EXPECT_EQ(ObserveOps::CallToText(r), "") << "no text remembered for the event";
    I::objectTexts[kText + 10] = "evGo::evGo(3)";
    EXPECT_EQ(ObserveOps::CallToText(r), "evGo::evGo(3)");
    I::objectTexts.clear();
    ObserveOps::genFunction = nullptr;
}

TEST(ValuePrintingTest, ReturnedValuesAndNames) {
    TestMachine m;
    put_chars(kText, "ok");
    struct Case {
        const char* signature;
        std::int32_t top;
        const char* want;
        const char* withType;
    };
    const Case cases[] = {
        {"OOINT||C::f||OOVOID", -4, "-4", "OOINT$-4"},
        {"OOFLOAT||C::f||OOVOID", oovm::WordOf(2.0f), "2", "OOFLOAT$2"},
        {"OOREF|OOCHAR||C::f||OOVOID", kText, "\"ok\"", "OOREF|OOCHAR$\"ok\""},
        {"OMString||C::f||OOVOID", 0, "<null>", "OMString$<null>"},
        {"OOREF|C||C::f||OOVOID", 77, "77", "OOREF|C$77"},
        {"C||C::f||OOVOID", 77, "", "C$"},
    };
    I::sp = kFrame;
    for (const Case& c : cases) {
        OOVMSourceFunction fn(c.signature, 1);
        I::memory[kFrame] = c.top;
        EXPECT_EQ(ObserveOps::ReturnValueText(fn), c.want) << c.signature;
        ObserveOps::traceTypeInfo = 1;
        EXPECT_EQ(ObserveOps::ReturnValueText(fn), c.withType) << c.signature;
        ObserveOps::traceTypeInfo = 0;
    }
    EXPECT_EQ(ObserveOps::FunctionNameText(OOVMSourceFunction("OOINT||A::b::f||OOINT", 1)), "A::b::f");
    OOVMSourceInfo::classNameMap[3] = "Sensor";
    EXPECT_EQ(ObserveOps::InstanceText(3, 2), "Sensor[2]");
}

TEST(ValuePrintingTest, TraceStepLinesAndTheirTiming) {
    const KnownValueMap values{{"I1", "4"}};
    ObserveOps::lineCuttingCount4 = 0;
    EXPECT_EQ(ObserveOps::FormatTraceStep("MC|a|b|f(I1+1)", values), "MC|a|b|f(5)");
    EXPECT_EQ(ObserveOps::FormatTraceStep("MR|a|b|f(I1)|I1", values), "MR|a|b|f(4)|4");
    // A time-out keeps its TO line exactly as recorded, separators included.
    EXPECT_EQ(ObserveOps::FormatTraceStep("TP|I1\nTO|A[1]|B[2]|t(I1)", values), "TP|4\nTO|A[1]|B[2]|t(I1)");
    EXPECT_EQ(ObserveOps::FormatTraceStep("G|goal I1", values), "G|goal I1");
    EXPECT_EQ(ObserveOps::lineCuttingCount4, 1) << "two call texts, one tail";
    ObserveOps::traceTypeInfo = 1;
    EXPECT_EQ(ObserveOps::FormatTraceStep("MC|a|b|f(OOINT$I1,OOINT$I1)", values), "MC|a|b|f(OOINT$4,OOINT$4)");
    ObserveOps::traceTypeInfo = 0;
}

TEST(ValuePrintingTest, DebuggerTexts) {
    TestMachine m;
    // No condition yet (a run leaves its condition behind, so this is set here).
    SmiExpr* const kept = I::pathCondition;
    I::pathCondition = nullptr;
    EXPECT_EQ(ObserveOps::PathConditionText(), "");
    SmiExpr* condition = smi_expr_parse("I1 > 2", 2, nullptr);
    ASSERT_NE(condition, nullptr);
    I::pathCondition = condition;
    EXPECT_EQ(ObserveOps::PathConditionText(), "I1 > 2");
    I::pathCondition = kept;
    smi_expr_free(condition);
    EXPECT_TRUE(ObserveOps::SymbolicWordsMap().empty());
    SmiExpr* e = smi_expr_parse("I1", 2, nullptr);
    I::flags[kText] = e;
    EXPECT_EQ(ObserveOps::SymbolicWordsMap(), (std::map<std::int32_t, std::string>{{kText, "I1"}}));
    I::flags[kText] = nullptr;
    smi_expr_free(e);
    const std::vector<std::string> list{"a", "b c"};
    EXPECT_TRUE(StringListContains(list, "b c"));
    EXPECT_FALSE(StringListContains(list, "b"));
}

// A stored record of a step by the thread at the given step value; the events array, when given,
// holds 2n and then the n (class, address) pairs.
OOVMStateRecord step_record(std::int32_t parent, std::int32_t thread, std::int32_t step,
                            std::int32_t* events = nullptr) {
    OOVMStateRecord r;
    r.parent = parent;
    r.thread = thread;
    r.step = step;
    r.objectEvents = events;
    return r;
}

TEST(ValuePrintingTest, StatePathFollowsTheParentsToTheInitialState) {
    StoreOps::InitStateStore(101);
    // root -> a (no objects), root -> b (a construction and a destruction) -> c (a construction).
    std::int32_t bEvents[] = {4, 3, 1000, -4, 1200};
    std::int32_t cEvents[] = {2, 5, 1300};
    const std::int32_t root = StoreOps::StoreState(1, step_record(-1, 0, 0));
    const std::int32_t a = StoreOps::StoreState(2, step_record(root, 1, 0));
    const std::int32_t b = StoreOps::StoreState(3, step_record(root, 2, 1, bEvents));
    const std::int32_t c = StoreOps::StoreState(4, step_record(b, 0, 2, cEvents));
    ASSERT_GE(c, 0);

    const struct {
        std::int32_t state;
        const char* text;
    } cases[] = {
        {root, ""},
        {a, ", (T: 1 ,PC: 0 ,NEWOBJS: ) "},
        {b, ", (T: 2 ,PC: 1 ,NEWOBJS: 3,1000||-4,1200) "},
        {c, ", (T: 0 ,PC: 2 ,NEWOBJS: 5,1300) , (T: 2 ,PC: 1 ,NEWOBJS: 3,1000||-4,1200) "},
        {50, ""},   // a free slot
        {-1, ""},   // out of range
        {101, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.state);
        EXPECT_EQ(ObserveOps::StatePathText(k.state), k.text);
    }
    StoreOps::FreeStateStore();
}

TEST(ValuePrintingTest, StatePathEndsOnABrokenParentChain) {
    StoreOps::InitStateStore(101);
    // x names slot 60 as its parent before anything lies there; y, stored in slot 60, names x:
    // following the parent numbers from x runs round the pair.
    ASSERT_EQ(StoreOps::StoreState(1, step_record(-1, 0, 0)), 1);
    ASSERT_EQ(StoreOps::StoreState(40, step_record(60, 1, 0)), 40);
    ASSERT_EQ(StoreOps::StoreState(60, step_record(40, 2, 0)), 60);
    const std::string text = ObserveOps::StatePathText(40);
    EXPECT_EQ(text.rfind(", (T: 1 ,PC: 0 ,NEWOBJS: ) , (T: 2 ,PC: 0 ,NEWOBJS: ) ", 0), 0u) << text;
    std::size_t entries = 0;
    for (std::size_t at = text.find("(T: "); at != std::string::npos; at = text.find("(T: ", at + 1)) ++entries;
    EXPECT_LE(entries, static_cast<std::size_t>(StoreOps::StoredRecordCount()));
    StoreOps::FreeStateStore();
}

}  // namespace
