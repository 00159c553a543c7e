/*
 * Checks how one instruction line becomes an OOVMSourceInstruction and how that is printed again,
 * in a short form and in a listing form. A table file drives one pass over the whole opcode range;
 * the other tests pin down odd operands, refused mnemonics, marker names and number printing.
 * Parser messages land in a shared error container and marker names in a shared map, so tests that
 * compare exact contents clear or rebuild that state themselves.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>

#include "program_test_util.h"

namespace {

using InstructionTest = ProgramModelTest;

// Keeps empty fields, also a trailing one: "a", tab, tab gives three fields. The fixed count of 7
// checked by the caller depends on that.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// Every opcode: its mnemonic, how a line naming it is parsed, and both printed forms.
TEST_F(InstructionTest, EveryOpcodeParsesAndPrintsAsTheTableSays) {
    // If the table cannot be opened the loop does not run, and the row count at the end of the
    // test reports it.
    std::ifstream table(QMX_TEST_DATA "/opcodes.tsv");
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto f = split_tabs(line);
        ASSERT_EQ(f.size(), 7u) << line;
        const int op = std::stoi(f[0]);
        // Rows must be numbered 0, 1, 2 and so on without gaps; together with the final count this
        // covers each opcode once.
        ASSERT_EQ(op, rows++);
        EXPECT_EQ(OOVM_OPCODE_NAMES[op], f[1]);

        errorcontainer_clear();
        const auto parsed = OOVMSourceInfo::ParseInstruction(f[1], "X|7");
        // The word UNKNOWN in the third column marks a mnemonic that the parser refuses with two
        // messages and a null result.
        if (f[2] == "UNKNOWN") {
            EXPECT_EQ(parsed, nullptr) << f[1];
            EXPECT_EQ(errors().size(), 2u);
        } else {
            ASSERT_NE(parsed, nullptr) << f[1];
            EXPECT_EQ(parsed->opcode, op);
            EXPECT_EQ(parsed->text, f[2]) << f[1];
            EXPECT_EQ(parsed->i, std::stoi(f[3])) << f[1];
            EXPECT_EQ(parsed->i2, std::stoi(f[4])) << f[1];
            EXPECT_TRUE(errors().empty()) << f[1];
        }

        // Printing is checked on a hand-built instruction, so opcodes the parser refuses are
        // covered too. The fields hold different values, which makes a printer that picks the
        // wrong one show up.
        OOVMSourceInstruction instr(op);
        instr.text = "T";
        instr.i = 17;
        instr.i2 = -2;
        instr.f = 2.75f;
        instr.d = 3.0e10;
        EXPECT_EQ(OOVMSourceInfo::InstructionToText(instr), f[5]);
        EXPECT_EQ(OOVMSourceInfo::InstructionToListing(instr), f[6]);
    }
    EXPECT_EQ(rows, kOOVMOpcodeCount);
}

TEST_F(InstructionTest, ConstantsAndLimits) {
    struct Case { const char* mnemonic; std::string operands; std::string text; int i; int i2; float f; double d; };
    // An integer operand that yields 0 keeps its text unless it is exactly "0", so RED and 0x1A
    // survive. Otherwise leading digits count (12abc gives 12) and 99999999999 is capped at
    // 2147483647. A character operand is taken as a signed byte: 0xE9 is 233, and 233 - 256 = -23.
    const Case cases[] = {
        {"OOIFI", "anything", "", 0, 0, 0, 0},
        {"OOCONSTI", "42", "", 42, 0, 0, 0},
        {"OOCONSTI", "0", "", 0, 0, 0, 0},
        {"OOCONSTI", "RED", "RED", 0, 0, 0, 0},  // an enumerator, resolved at link
        {"OOCONSTI", "-0", "-0", 0, 0, 0, 0},
        {"OOCONSTI", "0x1A", "0x1A", 0, 0, 0, 0},
        {"OOCONSTI", "12abc", "", 12, 0, 0, 0},
        {"OOCONSTI", " -7", "", -7, 0, 0, 0},
        {"OOCONSTI", "99999999999", "", 2147483647, 0, 0, 0},
        {"OOCONSTF", "1.5", "", std::bit_cast<int>(1.5f), 0, 1.5f, 0},
        {"OOCONSTF", "0.1", "", std::bit_cast<int>(0.1f), 0, 0.1f, 0},
        {"OOCONSTD", "2.5", "", 0, 0, 0, 2.5},
        {"OOCONSTD", "1e300", "", 0, 0, 0, 1e300},
        {"OOCONSTC", "A", "A", 65, 0, 0, 0},
        {"OOCONSTC", "\xE9t", "\xE9t", -23, 0, 0, 0},
        {"OOCONSTC", "", "", 0, 0, 0, 0},
        {"OOSYMBOLICIUPDOWNLIMIT", "-5|5", "", -5, 5, 0, 0},
        {"OOSYMBOLICIUPDOWNLIMIT", "7", "", 7, 0, 0, 0},
        {"OOSYMBOLICIUPDOWNLIMIT", "1|2|3", "", 1, 2, 0, 0},
        {"OOSYMBOLICIDOWNLIMIT", "-3", "", -3, 0, 0, 0},
        {"OOSYMBOLICFUPLIMIT", "0.5", "", std::bit_cast<int>(0.5f), 0, 0, 0},
        {"OOSYMBOLICFUPDOWNLIMIT", "-1.5|2", "", std::bit_cast<int>(-1.5f), std::bit_cast<int>(2.0f), 0, 0},
        {"OOPRAGMA", "ARG", "ARG", 0, 0, 0, 0},
        {"OOPRAGMA", "BEG_IF|3", "BEG_IF|3", 0, 3, 0, 0},
        {"OOPRAGMA", "SYMREADY|1", "SYMREADY|1", 266, 1, 0, 0},
        {"OOPRAGMA", "END_RHSIFTLVAL|x", "END_RHSIFTLVAL|x", 135, 0, 0, 0},
        {"OOCALLNONVIRTUAL", "OOList|OOINT||size||OOVOID", "OOList|OOINT||size||OOVOID", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto instr = OOVMSourceInfo::ParseInstruction(c.mnemonic, c.operands);
        ASSERT_NE(instr, nullptr) << c.mnemonic;
        EXPECT_EQ(instr->text, c.text) << c.mnemonic << " " << c.operands;
        EXPECT_EQ(instr->i, c.i) << c.mnemonic << " " << c.operands;
        EXPECT_EQ(instr->i2, c.i2) << c.mnemonic << " " << c.operands;
        // OOCONSTF stores the value in f and its bit pattern in i, 1069547520 for 1.5. The float
        // limits put bit patterns in i and i2 and leave f at 0.
        EXPECT_EQ(instr->f, c.f) << c.mnemonic << " " << c.operands;
        EXPECT_EQ(instr->d, c.d) << c.mnemonic << " " << c.operands;
    }
    // Malformed numbers are accepted without a message, down to the x that gives i2 = 0 for a
    // marker.
    EXPECT_TRUE(errors().empty());
}

TEST_F(InstructionTest, UnknownMnemonicsGiveTwoMessagesAndNoInstruction) {
    OOVMSourceFunction fn("OOVOID||main||OOVOID", 0);
    // A borrowed pointer to a local object; it supplies the function name in the second message
    // and must be reset before fn goes out of scope.
    OOVMSourceInfo::currentFunction = &fn;
    // Names match exactly, including case and trailing blanks. Two of these are real opcodes that
    // still cannot be written in a program.
    for (const char* m : {"ooret", "OOCALLEXTERNAL", "OOGETFROMADREXP", "OOSOURCELINE", "OORET ", ""}) {
        errorcontainer_clear();
        EXPECT_EQ(OOVMSourceInfo::ParseInstruction(m, "x"), nullptr) << m;
        EXPECT_EQ(errors(), (std::vector<std::string>{std::string("Unknown command: ") + m,
                                                      "In function: OOVOID||main||OOVOID"}));
    }
    OOVMSourceInfo::currentFunction = nullptr;
}

TEST_F(InstructionTest, MarkerCodes) {
    const std::pair<const char*, int> fixed[] = {
        {"BEG_IF", 0},         {"END_SWICTH", 31},   {"END_IMULTLVAL", 71}, {"BEG_IMULTRVAL", 72},
        {"END_IMULTRVAL", 73}, {"END_RHSIFTLVAL", 135}, {"END_LNOTLVAL", 265}, {"SYMREADY", 266},
        {"INTVARADR", 267},    {"FLOATVARADR", 268},
    };
    // The misspelt names are the real keys; correcting their spelling would lose codes such as 31
    // for END_SWICTH.
    for (const auto& [name, code] : fixed) EXPECT_EQ(marker_code_lookup(name), code) << name;
    EXPECT_EQ(marker_codes().size(), 269u);
    // Correctly spelled forms are not marker names: a lookup enters them with code 0.
    EXPECT_EQ(marker_code_lookup("END_SWITCH"), 0);
    EXPECT_EQ(marker_code_lookup("END_RSHIFTLVAL"), 0);
    // The two failed lookups above grew the map from 269 to 271 entries. Code 0 is no sign of a
    // missing name, since BEG_IF has it as well.
    EXPECT_EQ(marker_codes().size(), 271u);
    EXPECT_EQ(OOVMSourceInfo::GetPragmaKindCode("END_SWITCH"), 0);
    // Rebuilds the map instead of merging into it, so the two added names disappear.
    init_marker_codes();
    EXPECT_EQ(marker_codes().size(), 269u);
    EXPECT_EQ(marker_codes().count("END_SWITCH"), 0u);
}

TEST_F(InstructionTest, PrinterEdgeCases) {
    struct Case { int op; std::string text; int i; int i2; float f; double d; const char* shortForm; const char* listing; };
    // Fractions are cut towards zero: -0.5 prints 0 and -2.75 prints -2. A double outside the
    // 32-bit range, or NaN, prints as -2147483648, a result that a plain C++ cast does not
    // guarantee.
    const Case cases[] = {
        {OOIFEQI, "junk", 3, 4, 0, 0, "OOIFEQI", "OOIFEQI"},
        {OOCONSTF, "", 0, 0, -0.5f, 0, "OOCONSTF|0", "OOCONSTF|0 //f= 0"},
        {OOCONSTF, "", 0, 0, -2.75f, 0, "OOCONSTF|-2", "OOCONSTF|-2 //f= -2"},
        {OOCONSTD, "", 0, 0, 0, 3.0e10, "OOCONSTD|-2147483648", "OOCONSTD|-2147483648 //d= -2147483648"},
        {OOCONSTD, "", 0, 0, 0, -2147483648.9, "OOCONSTD|-2147483648", "OOCONSTD|-2147483648 //d= -2147483648"},
        {OOCONSTD, "", 0, 0, 0, std::nan(""), "OOCONSTD|-2147483648", "OOCONSTD|-2147483648 //d= -2147483648"},
        {OOGOTO, "L", 12, 0, 0, 0, "OOGOTO: L, 12", "OOGOTO|L //i= 12"},
        {OOTHROW, "", 0, 0, 0, 0, "OOTHROW|", "OOTHROW // (unexpected) - |s=|"},
        {OOSYMBOLICIUPDOWNLIMIT, "", -5, 5, 0, 0, "OOSYMBOLICIUPDOWNLIMIT", "OOSYMBOLICIUPDOWNLIMIT"},
        {OORET, "", -1, 0, 0, 0, "OORET", "OORET //i= -1"},
    };
    for (const Case& c : cases) {
        OOVMSourceInstruction instr(c.op);
        instr.text = c.text;
        instr.i = c.i;
        instr.i2 = c.i2;
        instr.f = c.f;
        instr.d = c.d;
        EXPECT_EQ(OOVMSourceInfo::InstructionToText(instr), c.shortForm);
        EXPECT_EQ(OOVMSourceInfo::InstructionToListing(instr), c.listing);
    }
}

}  // namespace
