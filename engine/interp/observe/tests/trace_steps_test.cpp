#include "trace_steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const KnownValueMap kValues{{"I1", "3"}, {"I2", "-4"}, {"F1", "2.5"}, {"B1", "1"}};

TEST(SplitTraceStep, Fields) {
    struct Case { std::string record, kind, source, target, call, tail; };
    const Case cases[] = {
        {"MC|A[1]|B[2]|B::f(1,2)", "MC", "A[1]", "B[2]", "B::f(1,2)", ""},
        {"MR|A[1]|B[2]|B::f(OOINT$1)|OOINT$5", "MR", "A[1]", "B[2]", "B::f(OOINT$1)", "OOINT$5"},
        // A type name holding "|" stays in the tail.
        {"MR|A[1]|B[2]|B::g()|OOREF|C$7", "MR", "A[1]", "B[2]", "B::g()", "OOREF|C$7"},
        // Quoted strings are opaque, escapes included.
        {"MC|A[1]|B[1]|B::s(\"a,b)\",3)|x", "MC", "A[1]", "B[1]", "B::s(\"a,b)\",3)", "x"},
        {"MC|A[1]|B[1]|B::s(\"q\\\")(\\\\\",1)|y", "MC", "A[1]", "B[1]", "B::s(\"q\\\")(\\\\\",1)", "y"},
        {"MC|a|b|f((I1 + 2),3)|(I2 * 2)", "MC", "a", "b", "f((I1 + 2),3)", "(I2 * 2)"},
        // Without "(" or its ")" the call text is the whole rest.
        {"ES|A[1]|B[1]|", "ES", "A[1]", "B[1]", "", ""},
        {"MC|a|b|f(1,\")\"", "MC", "a", "b", "f(1,\")\"", ""},
        {"goal reached", "goal reached", "", "", "", ""},
        // A time step: its delay and the TO line run into the source.
        {"TP|5\nTO|A[1]|B[1]|tm(OOINT$2)", "TP", "5\nTO", "A[1]", "B[1]|tm(OOINT$2)", ""},
    };
    for (const Case& c : cases) {
        const TraceStepFields f = split_trace_step(c.record);
        EXPECT_EQ(f.kind, c.kind) << c.record;
        EXPECT_EQ(f.source, c.source) << c.record;
        EXPECT_EQ(f.target, c.target) << c.record;
        EXPECT_EQ(f.call, c.call) << c.record;
        EXPECT_EQ(f.tail, c.tail) << c.record;
    }
}

TEST(ResolveTraceValue, Values) {
    struct Case { const char* value; bool type_info; const char* want; };
    const Case cases[] = {
        {"", false, ""},
        {"0", false, "0"},
        {"17", false, "17"},
        {"-4xyz", false, "-4xyz"},            // leading integer not 0: unchanged
        {"\"0.5\"", false, "\"0.5\""},        // strings unchanged
        {"0.5", false, "0.5"},                // a fraction below one goes through the parser
        {"0.1", false, "0.10000000000000000555"},
        {"I1", false, "3"},
        {"(I1 + 2)", false, "5"},
        {"((F1 * 3) - I2)", false, "11.5"},
        {"(I1 / 0)", false, "0"},
        {"(I1 + I9)", false, "(I1 + I9)"},    // a name without a value
        {"I9", false, "I9"},
        {"<unknown>", false, "<unknown>"},    // does not parse
        {"(I1 = 3)", false, "(I1 = 3)"},      // no numeric value
        {"OOINT$(I1 + 2)", true, "OOINT$5"},
        {"OOREF|IOxfTimeout$0", true, "OOREF|IOxfTimeout$0"},
        {"OOFLOAT$F1", true, "OOFLOAT$2.5"},
        {"OOINT$", true, "OOINT$"},
        {"(I1 * 10)", true, "30"},            // a delay carries no type
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_trace_value(c.value, kValues, c.type_info), c.want) << c.value << " " << c.type_info;
}

TEST(ResolveTraceCall, Arguments) {
    struct Case { const char* call; bool type_info; const char* want; };
    const Case cases[] = {
        {"B::f(OOINT$(I1 + 2),OOCHAR$65)", true, "B::f(OOINT$5,OOCHAR$65)"},
        {"B::f()", true, "B::f()"},
        {"B::f()", false, "B::f()"},
        {"B::f(OOINT$I1,)", true, "B::f(OOINT$3,)"},
        // A string with "," and ")" is one argument; the arguments after it are still separated.
        {"B::s(OOREF|OOCHAR$\"a,b)\",OOINT$I1,OOINT$I2)", true, "B::s(OOREF|OOCHAR$\"a,b)\",OOINT$3,OOINT$-4)"},
        // Without type information the list is one value.
        {"B::f((I1 + 2))", false, "B::f(5)"},
        {"B::f(I2)", false, "B::f(-4)"},
        {"B::f(1,(I1 + 2))", false, "B::f(1,(I1 + 2))"},
        // Not a call: unchanged.
        {"", false, ""},
        {"evGo", true, "evGo"},
        {"f(OOINT$I1", true, "f(OOINT$I1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_trace_call(c.call, kValues, c.type_info), c.want) << c.call << " " << c.type_info;
}

TEST(FormatTraceStep, LineRules) {
    struct Case { const char* record; bool type_info; const char* want; };
    const Case cases[] = {
        {"MC|A[1]|B[1]|B::f(OOINT$I1)", true, "MC|A[1]|B[1]|B::f(OOINT$3)"},
        {"MC|main||B::f()", false, "MC|main||B::f()"},
        // The return of a void function has no value field.
        {"MR|A[1]|B[1]|B::f(OOINT$I1)", true, "MR|A[1]|B[1]|B::f(OOINT$3)"},
        {"MR|A[1]|B[1]|B::g()|OOINT$(I1 * 2)", true, "MR|A[1]|B[1]|B::g()|OOINT$6"},
        {"MR|A[1]|B[1]|B::g()|(I1 * 2)", false, "MR|A[1]|B[1]|B::g()|6"},
        {"ES|Env[1]|B[1]|evGo(OOINT$I2)", true, "ES|Env[1]|B[1]|evGo(OOINT$-4)"},
        // The TO line stays exactly as recorded, symbolic arguments and separators included.
        {"TP|(I1 * 10)\nTO|A[1]|B[1]|tm(OOINT$I1)", true, "TP|30\nTO|A[1]|B[1]|tm(OOINT$I1)"},
        {"TP|I1\nTO|A[1]|B[1]|tm(I1)", false, "TP|3\nTO|A[1]|B[1]|tm(I1)"},
        {"TP|I1", false, "TP|3"},
        {"TP", false, "TP|"},
        // Other records are written unchanged.
        {"ENV sends event evGo(I1) to object B[1]", false, "ENV sends event evGo(I1) to object B[1]"},
        {"XX|a|b|f(I1)|I1", false, "XX|a|b|f(I1)|I1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_trace_step(c.record, kValues, c.type_info), c.want) << c.record;
}

TEST(FormatTraceStep, CountsCallTextsLessTails) {
    TraceStepTiming timing;
    format_trace_step("MC|a|b|f(1)", kValues, false, &timing);
    format_trace_step("MR|a|b|f(1)|2", kValues, false, &timing);
    format_trace_step("MC|a|b|g()", kValues, false, &timing);
    format_trace_step("TP|5\nTO|a|b|t()", kValues, false, &timing);
    EXPECT_EQ(timing.call_count, 2);
}

TEST(QuoteTraceString, RoundTripsThroughTheSplitter) {
    struct Case { std::string chars, quoted; };
    const Case cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\", then)", "\"say \\\"hi\\\", then)\""},
        {"ends with \\", "\"ends with \\\\\""},  // a final backslash must not escape the quote
        {"\\\"", "\"\\\\\\\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quote_trace_string(c.chars), c.quoted) << c.chars;
        const std::string call = "B::s(OOREF|OOCHAR$" + c.quoted + ",OOINT$I1)";
        const TraceStepFields f = split_trace_step("MR|A[1]|B[1]|" + call + "|OOINT$I2");
        EXPECT_EQ(f.call, call) << c.chars;
        EXPECT_EQ(f.tail, "OOINT$I2") << c.chars;
        EXPECT_EQ(format_trace_step("MR|A[1]|B[1]|" + call + "|OOINT$I2", kValues, true),
                  "MR|A[1]|B[1]|B::s(OOREF|OOCHAR$" + c.quoted + ",OOINT$3)|OOINT$-4")
            << c.chars;
    }
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WriteTraceSteps, File) {
    const std::string path = ::testing::TempDir() + "trace_steps_test_T_1.txt";
    write_trace_steps(path, {}, kValues, false);
    EXPECT_EQ(slurp(path), "END\n");

    TraceStepTiming timing;
    write_trace_steps(path,
                      {"MC|A[1]|B[1]|B::f(I1)", "", "TP|(I1 + 1)\nTO|A[1]|B[1]|tm(I1)", "MR|A[1]|B[1]|B::f(I1)"},
                      kValues, false, &timing);
    EXPECT_EQ(slurp(path),
              "MC|A[1]|B[1]|B::f(3)\nTP|4\nTO|A[1]|B[1]|tm(I1)\nMR|A[1]|B[1]|B::f(3)\nEND\n");
    EXPECT_EQ(timing.call_count, 2);
    std::remove(path.c_str());

    // A file that cannot be created is skipped.
    write_trace_steps(::testing::TempDir() + "no_such_folder/T_1.txt", {"MC|a|b|f()"}, kValues, false);
}

}  // namespace
