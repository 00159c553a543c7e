// Value texts of the C++ types: tokens, checks by type, the array form and its expansion, quoted
// type names and enum literals.
#include "SourceInterface.h"

#include "qmx_temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Splits value texts into tokens, checks them against types and expands the array form into a list
// of values. This helper calls ReadValueToken until the text is used up, and hands each token's
// kind back in, because a minus means different things after different tokens. The fixture loads a
// small list of enums, a struct and typedefs, and its tests fetch types from that model by name.
// CheckValue accepts or refuses a text, CheckArrayValue cuts the bracket form down to its inner
// text, and GetDefaultValueText writes the values out.
std::vector<std::pair<int, std::string>> Tokens(std::string text) {
    std::vector<std::pair<int, std::string>> out;
    // Kind 7 is also what a text of blanks gives, so the first token is read as if nothing stood
    // before it.
    int previous = 7;
    // The limit of 20 turns a reader that stops consuming text into a failed comparison instead of
    // an endless loop.
    while (!text.empty() && out.size() < 20) {
        ValueToken token = ReadValueToken(text, previous);
        previous = token.kind;
        out.emplace_back(token.kind, token.text);
    }
    return out;
}

// A model with the types of the value checks.
class ValueTexts : public ::testing::Test {
protected:
    void SetUp() override {
        QMXTempFolder folder("qmx_value_texts");
        const std::string path = folder.file("Tovari.txt");
        // The list covers the hard cases: ON is the start of ON_HOLD, OFF and IDLE share the value
        // 0, Fast reaches unsigned int through Speed, Hue ends at an enum, and Loop1 and Loop2
        // name each other.
        std::ofstream(path) << "ENUM \";;Color\" e FILE \"f\" LINE 1 FROM 0 TO 1 RED 0 GREEN 1\n"
                               "ENUM \";;State\" e FILE \"f\" LINE 2 FROM 0 TO 3 ON 1 ON_HOLD 2 OFF 0 IDLE 0\n"
                               "STRUCT \";;Pt\" s FILE \"f\" LINE 3\n"
                               "TYPEDEF \";;Speed\" t FILE \"f\" LINE 4 IS unsigned.int CTYPE \"unsigned int\" \n"
                               "TYPEDEF \";;Fast\" t FILE \"f\" LINE 5 IS ;;Speed CTYPE \"Speed\" \n"
                               "TYPEDEF \";;Hue\" t FILE \"f\" LINE 6 IS ;;Color CTYPE \"Color\" \n"
                               "TYPEDEF \";;Loop1\" t FILE \"f\" LINE 7 IS ;;Loop2 CTYPE \"Loop2\" \n"
                               "TYPEDEF \";;Loop2\" t FILE \"f\" LINE 8 IS ;;Loop1 CTYPE \"Loop1\" \n";
        // A failed assertion here makes the test framework skip the test body, so no test runs on
        // an unloaded model.
        ASSERT_EQ(model.Load(path), 0);
    }
    // An unknown type is reported by name and counts as a refusal, so the remaining cases of the
    // table still run.
    bool Check(const std::string& type, const std::string& value) {
        auto* entity = dynamic_cast<CppType*>(model.GetTypeEntity(type));
        EXPECT_NE(entity, nullptr) << type;
        return entity != nullptr && entity->CheckValue(value);
    }

    SourceInterface model{nullptr};
};

// The cases show the kinds: 0 for whole numbers, 1 for reals, 2 for quoted strings, 3 for names, 4
// for a comma, 5 for a range mark and 7 for nothing but blanks.
TEST(ValueTokens, KindsAndTexts) {
    using T = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(Tokens("-5"), (T{{0, "-5"}}));
    // After a number the minus is a range mark, so the 5 stays positive; at the start of the text,
    // as above, it is a sign.
    EXPECT_EQ(Tokens("1-5"), (T{{0, "1"}, {5, "-"}, {0, "5"}}));
    // A blank does not end a number, which is why the int check below accepts 1 2 as one value.
    EXPECT_EQ(Tokens("1 2"), (T{{0, "1 2"}}));
    EXPECT_EQ(Tokens("1..4,8"), (T{{0, "1"}, {5, ".."}, {0, "4"}, {4, ","}, {0, "8"}}));
    EXPECT_EQ(Tokens("-1.5, abc"), (T{{1, "-1.5"}, {4, ","}, {3, "abc"}}));
    // Neither the escaped quote nor the comma inside the quotes ends the string.
    EXPECT_EQ(Tokens(R"("a,\"b", "c")"), (T{{2, R"("a,\"b")"}, {4, ","}, {2, R"("c")"}}));
    EXPECT_EQ(Tokens("   "), (T{{7, ""}}));
    // A minus followed by a blank is not a sign, so the whole text becomes a name.
    EXPECT_EQ(Tokens("- x"), (T{{3, "- x"}}));
    // A name loses the quotes in front of it, and so does the rest of the text.
    EXPECT_EQ(Tokens(R"(ab"cd")"), (T{{3, "ab"}, {3, "cd"}}));
}

// A value is a comma-separated list whose items are single values or one range, so 1-5,7-9 passes
// while 1-5-7 and an empty item fail. Brackets hold no list, and the step after them may be
// missing but must not be a word. An empty text is refused for int and Color but accepted for the
// struct.
TEST_F(ValueTexts, ChecksByType) {
    const struct {
        const char* type;
        const char* value;
        bool accepted;
    } cases[] = {
        {"int", "5", true},           {"int", "1,3,7", true},      {"int", "0-9", true},
        {"int", "1..4,8", true},      {"int", "[0-9];2", true},    {"int", "1.5", false},
        {"int", "1,,2", false},       {"int", "1,", false},        {"int", "1-5-7", false},
        {"int", "1-5,7-9", true},     {"int", "[1,2];3", false},   {"int", "[1-4];", true},
        {"int", "1 2", true},         {"int", "   ", false},       {"int", "", false},
        {"int", "AUTOGEN", true},     {"int", "-3", true},         {"int", "[1-4];x", false},
        {"bool", "TRUE", true},       {"bool", "false", true},     {"bool", "0,1", true},
        {"bool", "0-1", true},        {"bool", "2", false},        {"bool", "yes", false},
        {"double", "1.5,-2", true},   {"double", "[0.5-1];0.1", true}, {"double", "x", false},
        {"char*", R"("a","b")", true}, {"char*", "abc", false},    {"OMString", R"("x")", true},
        {"Pt", "", true},             {"Pt", "*", true},           {"Pt", "AUTOGEN", true},
        {"Pt", "1", false},
        {"Color", "RED,GREEN", true}, {"Color", "RED..GREEN", true}, {"Color", "2", false},
        {"Color", "BLUE", false},     {"Color", "", false},        {"Color", "AUTOGEN", true},
        // ON_HOLD is replaced before ON, which it contains.
        {"State", "ON_HOLD", true},   {"State", "ON,OFF-ON_HOLD", true},
        // Typedefs check by the type at the end of their chain; a cycle ends and fails.
        {"Speed", "7", true},         {"Fast", "1-5", true},       {"Fast", "x", false},
        {"Hue", "GREEN", true},       {"Hue", "3", false},         {"Loop1", "1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Check(c.type, c.value), c.accepted) << c.type << " " << c.value;
}

// The form is [low-high];step or [low-high];#count. For [0-10];#3 the step is 10 / (3 - 1) = 5,
// which gives 0,5,10. The high value is added when the steps miss it, as in 0,4,8,10, and so is a
// zero inside the range: -3 with step 2 runs -3,-1,1,3, and 0 and 4 are put in.
TEST_F(ValueTexts, ArrayFormExpansion) {
    const struct {
        const char* type;
        const char* value;
        const char* result;
    } cases[] = {
        {"int", "[0-10];2", "0,2,4,6,8,10"},
        {"int", "[0-10];#3", "0,5,10"},
        {"int", "[-3-4];2", "-3,-1,0,1,3,4"},
        {"int", "[5];3", "5"},
        {"int", "7", "7"},
        {"int", "[0-10];4", "0,4,8,10"},
        {"int", "[0-10];#1", "0,10"},
        // A step of 0 or less, or a low value not below the high one: the inner text.
        {"int", "[0-2];#5", "0-2"},
        {"int", "[1-4];0", "1-4"},
        {"int", "[1-4];", "1-4"},
        {"int", "[4-1];1", "4-1"},
        {"int", "[0-10];#99999999999999999999", "0-10"},
        {"double", "[0-1];0.5", "0.000000,0.500000,1.000000"},
        {"double", "[-1-1];#2", "-1.000000,0.0,1.000000"},
        // More than a million values: the inner text, as for a step of 0.
        {"double", "[0-1];0.0000000000000000000001", "0-1"},
        {"int", "[0-2000000000];1", "0-2000000000"},
        // A real step too small to change values of that size: the inner text, not a loop.
        {"double", "[10000000000000000.0-10000000000000002.0];0.1", "10000000000000000.0-10000000000000002.0"},
        {"char*", "[0-10];2", "[0-10];2"},
    };
    for (const auto& c : cases) {
        auto* type = dynamic_cast<CppType*>(model.GetTypeEntity(c.type));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetDefaultValueText(c.value), c.result) << c.type << " " << c.value;
    }
    // A million values of over 300 digits each: the text is bounded, the inner text comes back.
    const std::string wide = "0-1" + std::string(300, '0');
    EXPECT_EQ(dynamic_cast<CppType*>(model.GetTypeEntity("double"))
                  ->GetDefaultValueText("[" + wide + "];1" + std::string(294, '0')),
              wide);
    // CheckArrayValue changes its argument, so it needs a variable: on success the text loses its
    // brackets and step, and on refusal it stays as it was.
    std::string text = "[1-3];2";
    EXPECT_TRUE(dynamic_cast<CppType*>(model.GetTypeEntity("int"))->CheckArrayValue(text));
    EXPECT_EQ(text, "1-3");
    // The text is set again because the accepted call above has already cut it down.
    text = "[1-3];2";
    EXPECT_FALSE(dynamic_cast<CppType*>(model.GetTypeEntity("bool"))->CheckArrayValue(text));
    EXPECT_EQ(text, "[1-3];2");
}

TEST_F(ValueTexts, NamesOfTypesLiteralsAndMembers) {
    // A leading * or & stays outside the quotes, and words separated by a blank are quoted one by
    // one and joined with a dot.
    const std::pair<const char*, const char*> quoted[] = {
        {"int", R"("int")"},
        {"unsigned int", R"("unsigned"."int")"},
        {"*char", R"(*"char")"},
        {"char*", R"("char*"")"},
        {"&Motor", R"(&"Motor")"},
    };
    for (const auto& [type, text] : quoted) EXPECT_EQ(GetQuotedTypeName(model.GetTypeEntity(type)), text) << type;

    auto* state = dynamic_cast<CppEnum*>(model.GetEntity("ENUM|State"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetLiteralName("0"), "IDLE");  // shared by IDLE and OFF: name order
    EXPECT_EQ(state->GetLiteralName("2"), "ON_HOLD");
    // A value without a literal gives an empty text, not an error.
    EXPECT_EQ(state->GetLiteralName("9"), "");

    CppRoutine routine(R"(ROUTINE "f" r FILE "f" LINE 1 PNAMES( a ) TNAMES( bool int ) CNAMES( "bool" "int" ) IDENT f  OOVMNAME f)");
    // This routine was built from a line and not by a load, so it needs the model before it can
    // turn its type words into entities.
    routine.SetSourceInterface(&model);
    // The first word of the type list, bool, is the result; int belongs to the parameter a.
    EXPECT_TRUE(routine.GetReturnType()->isBoolean);
    CppRoutine ctor(R"(ROUTINE "C" r FILE "f" LINE 1 CTOR PNAMES( a ) TNAMES( double ) CNAMES( "double" ) IDENT C  OOVMNAME C)");
    ctor.SetSourceInterface(&model);
    // A constructor's list has no result entry, so the first type is already that of its
    // parameter.
    EXPECT_TRUE(ctor.GetReturnType()->isReal);

    CppVariable speed(R"(VARIABLE "v" v FILE "f" LINE 1 TYPE Speed CTYPE "Speed" )");
    speed.SetSourceInterface(&model);
    EXPECT_EQ(speed.GetType(), model.GetEntity("TYPEDEF|Speed"));
    // The check follows the typedef Speed to unsigned int, which accepts the list and refuses the
    // name.
    EXPECT_TRUE(speed.CheckValue("1,2"));
    EXPECT_FALSE(speed.CheckValue("x"));

    CppArgument argument;
    EXPECT_FALSE(argument.CheckValue("1"));  // no model type
    argument.modelType = model.GetTypeEntity("Color");
    // Only modelType is set, so the check does not depend on argType.
    EXPECT_TRUE(argument.CheckValue("RED"));
}

}  // namespace
