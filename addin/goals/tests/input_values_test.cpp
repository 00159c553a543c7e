// Input values of arguments and attributes: single values, symbolic ranges and the input-value
// functions, numbered per run with gaps where a call used a number without writing a function.
#include "environment_fixture.h"

#include "CPPEnvironmentGenerator.h"

namespace {

// Adds the enumeration Mode to the environment, so that enumerators can be tested next to the
// built-in types.
class InputValuesTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        // The entity text writes "::" as ";;". ON is also the beginning of ON_HOLD, so an
        // enumerator has to be matched by its full name.
        Load("ENUM \";;Mode\" e1 FILE \"A.h\" LINE 1 FROM 0 TO 2 OFF 0 ON 1 ON_HOLD\n");
    }
    // Writes the property on the model's configuration, where the generator looks it up. The
    // ASSERT only leaves this helper, not the calling test, though it marks the test as failed.
    void SetEnvironment(const std::string& value) {
        ASSERT_EQ(RP_S_OK, configuration->GetRhapsodyConfiguration()->setPropertyValue(
                               "CPP_CG.Configuration.Environment", value));
    }
};

TEST_F(InputValuesTest, IntegerSelectionsInOneRun) {
    // One generator serves all cases, and the function names carry its running number. The order
    // of the table therefore matters: a case added in the middle changes every later expected
    // name.
    CPPEnvironmentGenerator generator(configuration);
    CppType* type = Type("int");
    ASSERT_NE(type, nullptr);
    struct Case {
        const char* selection;
        bool withNumber;
        const char* value;
    };
    // Every call that passes the checks takes a number, also when it writes no function.
    const Case cases[] = {
        {"5", false, "(int) 5"},                                                      // 0
        {"1,2", false, "(int) QMX_getInputValue1()"},                                 // 1
        {"1..5", false, "(int) omvex_symintupdownlimit(1,5)"},                         // 2
        {"1-5", false, "(int) omvex_symintupdownlimit(1,5)"},                          // 3
        {"1..3,7", false, "(int) QMX_getInputValue4()"},                               // 4
        {"-3..3", false, "(int) omvex_symintupdownlimit(-3,3)"},                       // 5
        {"[0..10];5", false, "(int) QMX_getInputValue6()"},                            // 6
        {"AUTOGEN", false, "(int) QMX_getInputValue7()"},                              // 7
        {"AUTOGEN", true, "(int) QMX_getInputValue8(int number)"},                     // 8
        {"7", true, "(int) QMX_getInputValue9(int number)"},                           // 9
        {"abc", false, ""},  // rejected by the type: no number taken
        {"4,", false, ""},   // a trailing separator is rejected as well
    };
    // The selection text is printed on failure, since the loop gives no other hint at which case
    // went wrong.
    for (const Case& c : cases)
        EXPECT_EQ(generator.generateInputValue(type, c.selection, c.withNumber), c.value) << c.selection;
    // Ten accepted calls took the numbers 0 to 9; the two rejected texts took none.
    EXPECT_EQ(generator.inputValueFunctionCount, 10);
    // Only 1, 4, 6, 7, 8 and 9 appear, because a single value or a plain range is written in
    // place. A list becomes a switch whose default repeats the first case. "[0..10];5" steps by 5
    // and gives 0, 5 and 10. AUTOGEN yields just a declaration, leaving the body to be supplied
    // elsewhere, and a call with a number parameter gets a function even for the single value 7.
    EXPECT_EQ(generator.inputValueFunctionsText,
              "int QMX_getInputValue1(){\n"
              "\tomvex_nondet_var =  1;\n"
              "\tint i = omvex_nondet(2);\n"
              "\tswitch(i) {\n"
              "\t\tcase 0: return (int) 1;\n"
              "\t\tcase 1: return (int) 2;\n"
              "\t\tdefault: return (int) 1; // should never occour, just added for compiler warning reasons\n"
              "\t}\n"
              "}\n"
              "int QMX_getInputValue4(){\n"
              "\tomvex_nondet_var =  1;\n"
              "\tint i = omvex_nondet(2);\n"
              "\tswitch(i) {\n"
              "\t\tcase 0: return (int) omvex_symintupdownlimit(1,3);\n"
              "\t\tcase 1: return (int) 7;\n"
              "\t\tdefault: return (int) omvex_symintupdownlimit(1,3); // should never occour, just added for compiler warning reasons\n"
              "\t}\n"
              "}\n"
              "int QMX_getInputValue6(){\n"
              "\tomvex_nondet_var =  1;\n"
              "\tint i = omvex_nondet(3);\n"
              "\tswitch(i) {\n"
              "\t\tcase 0: return (int) 0;\n"
              "\t\tcase 1: return (int) 5;\n"
              "\t\tcase 2: return (int) 10;\n"
              "\t\tdefault: return (int) 0; // should never occour, just added for compiler warning reasons\n"
              "\t}\n"
              "}\n"
              "int QMX_getInputValue7();\n"
              "int QMX_getInputValue8(int number);\n"
              "int QMX_getInputValue9(int number){\n"
              "\treturn (int) 7;\n"
              "}\n");
}

TEST_F(InputValuesTest, TypesThreadsAndEnumerations) {
    CPPEnvironmentGenerator generator(configuration);
    // The framework's thread gets a null pointer without taking a number.
    EXPECT_EQ(generator.generateInputValue(Type("*::OMThread"), "*", false), "0");
    // Still 0, so the first call that does need a number is not shifted by a thread argument.
    EXPECT_EQ(generator.inputValueFunctionCount, 0);
    // A pointer type text with leading '*' casts to the pointee followed by " *".
    EXPECT_EQ(generator.generateInputValue(Type("*char"), "\"hi\"", false), "(char *) \"hi\"");

    // The cast gives null both for an unknown key and for an entity that is not a type, so one
    // check covers both.
    CppType* mode = dynamic_cast<CppType*>(component->GetSourceInterface()->GetEntity("ENUM|Mode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(generator.generateInputValue(mode, "ON", false), "(::Mode) ::Mode::ON");
    // The same generator answers differently after this change, so the property is read on each
    // call and not kept from construction. Only the enumerator loses its qualifier; the cast still
    // names "::Mode".
    SetEnvironment("Cygwin");
    EXPECT_EQ(generator.generateInputValue(mode, "ON", false), "(::Mode) ON");
    // A missing type gives an empty text, the same answer as for a rejected selection.
    EXPECT_EQ(generator.generateInputValue(nullptr, "1", false), "");
}

}  // namespace
