/*
 * Feeds small program texts through the loader and OOVMSourceInfo::Link, then checks the numbers
 * that linking writes into instructions and tables. The model is static state of OOVMSourceInfo,
 * so a test links its text first and reads instructions, tables and errors afterwards. Operands
 * are checked as words, offsets and indices, which makes the expected values depend on the order
 * of declarations in the text. External functions are also bound through user libraries, and their
 * slots outlast a single test.
 */
#include <gtest/gtest.h>

#include "program_test_util.h"
#include "user_libraries.h"

namespace {

using Texts = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;

// Adds the link step and short lookups to the base fixture. The lookups read the static model, so
// they give useful results only after link().
class ResolveTest : public ProgramModelTest {
protected:
    void link(const std::string& text) {
        load(text);
        OOVMSourceInfo::Link();
    }
    static OOVMSourceInstruction& instr(const std::string& sig, std::size_t k) {
        // The signature must belong to a loaded function, since the result is dereferenced at
        // once. Positions in the body count OOLABEL lines but not OOLOCAL lines; at() throws on a
        // position past the end.
        return *OOVMSourceInfo::FindFunction(sig)->body.at(k);
    }
    static std::int32_t index(const std::string& sig) { return OOVMSourceInfo::GetFunctionIndex(sig); }
    static const Ints& vft(const std::string& view) {
        return OOVMSourceInfo::VirtualFunctionTables.at(static_cast<std::size_t>(OOVMSourceInfo::GetClassIndex(view)));
    }
};

// Shared classes for the table and call tests. B overrides only f, A::empty has a body without
// instructions, and C names V before A although both declare h. The text has no closing END, so a
// test can append its own functions first.
const char* const kClasses =
    "//\nCLASSBEGIN|A\nFCT|NORM|VIRT|OOINT||f||OOVOID\nFCT|NORM|VIRT|OOINT||g||OOVOID\nFCT|NORM|MEMBER|OOVOID||h||OOVOID\n"
    "FCT|NORM|VIRT|OOVOID||empty||OOVOID\nCLASSEND\n"
    "CLASSBEGIN|V\nFCT|NORM|MEMBER|OOVOID||h||OOVOID\nCLASSEND\n"
    "CLASSBEGIN|B\nSCLASS|A\nFCT|NORM|VIRT|OOINT||f||OOVOID\nCLASSEND\n"
    "CLASSBEGIN|C\nVSCLASS|V\nSCLASS|A\nCLASSEND\nCLASSBEGIN|N\nCLASSEND\n"
    "FCTBEGIN|NORM|VIRT|OOINT||A::f||OOVOID\nOORETI\nFCTEND\nFCTBEGIN|NORM|VIRT|OOINT||A::g||OOVOID\nOORETI\nFCTEND\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||A::empty||OOVOID\nFCTEND\n"
    "FCTBEGIN|NORM|MEMBER|OOVOID||A::h||OOVOID\nOORET\nFCTEND\nFCTBEGIN|NORM|MEMBER|OOVOID||V::h||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|VIRT|OOINT||B::f||OOVOID\nOORETI\nFCTEND\n";

TEST_F(ResolveTest, VirtualFunctionTables) {
    link(std::string(kClasses) + "END\n");
    EXPECT_TRUE(errors().empty()) << errors().front();
    const OOVMSourceClass& a = *OOVMSourceInfo::FindClass("A");
    const OOVMSourceClass& b = *OOVMSourceInfo::FindClass("B");
    // Slots are numbered from 1 in the order of this list. The member h is not virtual and gets no
    // slot.
    EXPECT_EQ(a.vtable, (Texts{"A::OOINT||f||OOVOID", "A::OOINT||g||OOVOID", "A::OOVOID||empty||OOVOID"}));
    // The overridden A::f is gone and B::f sorts behind the inherited entries, so f moves from
    // slot 1 in A to slot 3 in B.
    EXPECT_EQ(b.vtable, (Texts{"A::OOINT||g||OOVOID", "A::OOVOID||empty||OOVOID", "B::OOINT||f||OOVOID"}));
    // Pairs of slot in the view and slot in the complete class: f is 1 in A and 3 in B, g is 2 and
    // 1, empty is 3 and 2.
    EXPECT_EQ(b.vtableViews.at("B::A"), (OOVMIndexPairs{{1, 3}, {2, 1}, {3, 2}}));
    // Same slot order as A, but with B's functions: a call through slot 1 of the A part reaches
    // B::f. Entry 0 is unused, and the function without instructions becomes -1.
    EXPECT_EQ(vft("B::A"), (Ints{0, index("OOINT||B::f||OOVOID"), index("OOINT||A::g||OOVOID"), -1}));
    EXPECT_EQ(vft("B"), (Ints{0, index("OOINT||A::g||OOVOID"), -1, index("OOINT||B::f||OOVOID")}));
    EXPECT_EQ(vft("N"), (Ints{0}));
    EXPECT_EQ(OOVMSourceInfo::FindClass("C")->vtable.size(), 3u);
}

TEST_F(ResolveTest, CallsJumpsAndReturnFrames) {
    link(std::string(kClasses) +
         "FCTBEGIN|NORM|STATIC|OOVOID||main||OOINT||OOINT\nOOLOCAL|OODOUBLE\n"
         "OOCALLSTATIC|OOVOID||A::h||OOVOID\n"        // 0: a program function
         "OOCALLSTATIC|OOVOID||nowhere||OOVOID\n"     // 1: unknown
         "OOCALLNONVIRTUAL|C|OOVOID||h||OOVOID\n"     // 2: SCLASS bases before VSCLASS bases
         "OOCALLNONVIRTUAL|B|OOVOID||V::h||OOVOID\n"  // 3: qualified
         "OOCALLNONVIRTUAL|B|OOVOID||x||OOVOID\n"     // 4: no such member
         "OOCALLVIRTUAL|B|OOINT||f||OOVOID\n"         // 5: slot 3 of B
         "OOCALLVIRTUAL|B|OOINT||k||OOVOID\n"         // 6: no slot
         "OOCALLVIRTUAL|Z|OOINT||f||OOVOID\n"         // 7: unknown class
         "OOLABEL|top\nOOJMPZERO|top\nOOJMP|end\nOOLABEL|end\nOOJMP|elsewhere\n"  // 8 to 12
         "OORETN\nFCTEND\n"
         "FCTBEGIN|NORM|STATIC|OODOUBLE||other||OOVOID\nOOLABEL|elsewhere\nOORET\nOORETN\nFCTEND\nEND\n");
    const std::string main = "OOVOID||main||OOINT||OOINT";
    // The jump label is reported first although its jump comes after the calls, so the order of
    // messages is not the order of the body. The label does exist in the function other, but
    // labels are looked up per function. A virtual call on the unknown class Z is reported as a
    // member function call.
    EXPECT_EQ(errors(), (Texts{"FUNCTION <" + main + "> -- Unknown jump label <elsewhere>",
                               "FUNCTION <" + main + "> -- Unresolved static function call <OOVOID||nowhere||OOVOID>",
                               "FUNCTION <" + main + "> -- Unresolved member function call <OOVOID||x||OOVOID>",
                               "FUNCTION <" + main + "> -- Unresolved virtual function call <OOINT||k||OOVOID>",
                               "FUNCTION <" + main + "> -- Unresolved member function call <OOINT||f||OOVOID>"}));
    EXPECT_EQ(instr(main, 0).i, index("OOVOID||A::h||OOVOID"));
    // A call that can't be resolved keeps its opcode; one found in a user library would become
    // OOCALLEXTERNAL.
    EXPECT_EQ(instr(main, 1).opcode, OOCALLSTATIC);
    EXPECT_EQ(instr(main, 2).i, index("OOVOID||A::h||OOVOID"));
    EXPECT_EQ(instr(main, 3).i, index("OOVOID||V::h||OOVOID"));
    // A virtual call carries both the slot in the named class and the index of the function that
    // this class has there.
    EXPECT_EQ(instr(main, 5).i, 3);
    EXPECT_EQ(instr(main, 5).i2, index("OOINT||B::f||OOVOID"));
    // Jumps: the label's position minus the jump's, plus one.
    EXPECT_EQ(instr(main, 9).i, 0);
    EXPECT_EQ(instr(main, 10).i, 2);
    // An unknown label counts as position -1, so the jump at 12 gets -1 - 12 + 1 = -12.
    EXPECT_EQ(instr(main, 12).i, 1 - 13);
    // Frames: parameters and locals of a static function; a member adds its object word.
    EXPECT_EQ(instr(main, 13).i, 4);
    EXPECT_EQ(instr(main, 13).i2, 0);
    // OORET gets 1 even in this static function without parameters or locals, just as OORETI does
    // in the member A::f below. The OORETN of main counted only 2 parameter words and 2 words for
    // its double.
    EXPECT_EQ(instr("OODOUBLE||other||OOVOID", 1).i, 1);
    EXPECT_EQ(instr("OODOUBLE||other||OOVOID", 2).i2, 2);
    EXPECT_EQ(instr("OOINT||A::f||OOVOID", 0).i, 1);
}

TEST_F(ResolveTest, UserLibraries) {
    // Loaded out of name order: the library whose file name sorts first (the one with the name
    // mapper) serves a name; a mapped name that it lacks sends the search on to the next library.
    EXPECT_EQ(user_library_load(USER_LIB_PLAIN), 1);
    EXPECT_EQ(user_library_load(USER_LIB_MAPPED), 1);
    EXPECT_EQ(user_library_load(USER_LIB_MAPPED), 1);
    // Capture has to begin before the failing load, as the reason goes to stderr while the return
    // value is 1 just as for a library that loads.
    testing::internal::CaptureStderr();
    EXPECT_EQ(user_library_load(dir_ + "/missing.so"), 1);
    const std::string logged = testing::internal::GetCapturedStderr();  // the file and the reason
    EXPECT_NE(logged.find(dir_ + "/missing.so: "), std::string::npos) << logged;
    // Longer than the path, the colon and the line end together, so some reason text must stand
    // between them.
    EXPECT_GT(logged.size(), (dir_ + "/missing.so: \n").size()) << logged;
    struct Case { const char* sig; int code; bool found; };
    // The code has one digit per type, return type first: three OOINT give 333, and a lone OOVOID
    // gives 1. A type without a digit, such as OOLONG, makes the whole code -1. The last row shows
    // that the code is worked out even when no function is found.
    const Case cases[] = {
        {"OOVOID||tick", 1, true},          {"OOINT||add||OOINT||OOINT", 333, true},
        {"OOINT||three||OOINT||OOINT||OOINT", 3333, true}, {"OOINT||add||OOLONG", -1, false},
        {"OOLONG||add||OOINT", -1, false},  {"OOFLOAT||nothing||OOCHAR", 42, false},
    };
    for (const Case& c : cases) {
        std::int32_t code = 0;
        EXPECT_EQ(parse_external_signature(c.sig, code) != nullptr, c.found) << c.sig;
        EXPECT_EQ(code, c.code) << c.sig;
    }
    std::int32_t code = 0;
    using Binary = int (*)(int, int);
    using Unary = int (*)(int);
    // The address carries no type, so the cast has to match the signature exactly; calling through
    // a different function type is undefined.
    EXPECT_EQ(reinterpret_cast<Binary>(parse_external_signature("OOINT||add||OOINT||OOINT", code))(1, 2), 1003);
    EXPECT_EQ(reinterpret_cast<Unary>(parse_external_signature("OOINT||twice||OOINT", code))(5), 10);
    link("//\nFCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOOCALLSTATIC|OOINT||add||OOINT||OOINT\n"
         "OOCALLSTATIC|OOINT||three||OOINT||OOINT||OOINT\nOOCALLSTATIC|OOVOID||tick\nOOCALLSTATIC|OOINT||add||OOINT||OOINT\n"
         "FCTEND\nEND\n");
    const std::string main = "OOVOID||main||OOVOID";
    // Looking up three by itself succeeded above; the limit of two arguments is applied when the
    // call is linked.
    EXPECT_EQ(errors(), Texts{"FUNCTION <" + main +
                              "> -- Too many arguments (must be <= 2) in external function call <OOINT||three||OOINT||OOINT||OOINT>"});
    EXPECT_EQ(instr(main, 0).opcode, OOCALLEXTERNAL);
    EXPECT_EQ(instr(main, 2).opcode, OOCALLEXTERNAL);
    EXPECT_EQ(instr(main, 3).i, instr(main, 0).i);  // a bound name keeps its slot
    EXPECT_EQ(external_function_code(instr(main, 0).i), 333);
    EXPECT_EQ(external_function_code(instr(main, 2).i), 1);
}

TEST_F(ResolveTest, TypeOperandsAndRunTimeTypeTables) {
    link("//\nCLASSBEGIN|A\nVAR|NORM|MEMBER|x|OOINT\nCLASSEND\n"
         "CLASSBEGIN|H\nVAR|NORM|MEMBER|a|A\nVAR|NORM|MEMBER|v|OOARRAY|2|A\nCLASSEND\nENUMBEGIN|E\nRED|4\nENUMEND\n"
         "FCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOOLOCAL|OOINT\nOOLOCAL|H\nOONEW|A\nOONEWARRAY|OOINT||5\n"
         "OOCASTREF|A|H\nOOCASTREF|A\nOOSIZEOF|OOARRAY|3|OOARRAY|4|OOINT\nOOPOP|Nonsense\nOOCONSTI|RED\n"
         "OOCONSTFCTINDEX|main\nOORET\nFCTEND\nEND\n");
    EXPECT_EQ(errors(), Texts{"Wrong type definition: <Nonsense>"});
    const std::string main = "OOVOID||main||OOVOID";
    struct Op { std::size_t k; int i; int i2; };
    // Columns are position, i and i2. OONEWARRAY puts its length 5 in i2, a one-type OOCASTREF
    // leaves i2 at 0, the unknown type gives 0, RED becomes its enum value 4, and the bare name
    // main is enough to find function 1.
    const Op ops[] = {{0, 7, 0}, {1, 1, 5}, {2, 7, 9}, {3, 7, 0}, {4, 11, 0}, {5, 0, 0}, {6, 4, 0}, {7, 1, 0}};
    for (const Op& op : ops) {
        EXPECT_EQ(instr(main, op.k).i, op.i) << op.k;
        EXPECT_EQ(instr(main, op.k).i2, op.i2) << op.k;
    }
    EXPECT_EQ(OOVMSourceInfo::TypeCount, 11);
    EXPECT_EQ(OOVMSourceInfo::GetTypeNameByIndex(11), "OOARRAY|3|OOARRAY|4|OOINT");  // made for the operand
    // Maps a type to its class: type 7 is A, class 1, and type 9 is H, class 2. The array of A at
    // 8 has 0, while types that involve no class have -1.
    EXPECT_EQ(OOVMSourceInfo::TypeClassIndex, (Ints{0, -1, -1, -1, -1, -1, -1, 1, 0, 2, -1, -1}));
    EXPECT_EQ(OOVMSourceInfo::ClassTypeIndex, (Ints{0, 7, 9}));
    EXPECT_EQ(OOVMSourceInfo::TypeSize[9], 7);
    EXPECT_EQ(OOVMSourceInfo::TypeInitialImage[7], (Ints{1, 0, 0}));
    EXPECT_EQ(OOVMSourceInfo::TypeInitialImage[8], (Ints{1, 0, 1, 0, 0}));
    // H takes 7 words: its own header 2, then a as {1, 0}, then two elements of v as {1, 0} each.
    // The image has one more entry than the type has words, and that last entry is 0.
    EXPECT_EQ(OOVMSourceInfo::TypeInitialImage[9], (Ints{2, 1, 0, 1, 0, 1, 0, 0}));
    EXPECT_TRUE(OOVMSourceInfo::TypeInitialImage[11].empty());
    // Descriptor numbers: 2 for A's array inside H, 3 and 4 for the two levels of the 3 x 4 array.
    EXPECT_EQ(OOVMSourceInfo::TypeArrayDescriptors[9], (Ints{0, 0, 0, 2, 0, 1, 0, 0}));
    // Word 0 starts both the whole array and its first row, and the outer descriptor 3 wins there.
    // The later rows start at words 4 and 8 with descriptor 4.
    EXPECT_EQ(OOVMSourceInfo::TypeArrayDescriptors[11], (Ints{3, 0, 0, 0, 4, 1, 1, 1, 4, 1, 1, 1, 0}));
    EXPECT_EQ(OOVMSourceInfo::TypeArrayDescriptors[10], (Ints{4, 1, 1, 1, 0}));
    EXPECT_EQ(OOVMSourceInfo::ArrayDescriptors[2], (Ints{1, 7, 2}));
    // The number of dimensions comes first, then pairs of element type and length from the outside
    // in: 3 elements of type 10, each being 4 of type 1.
    EXPECT_EQ(OOVMSourceInfo::ArrayDescriptors[3], (Ints{2, 10, 3, 1, 4}));
    EXPECT_EQ(OOVMSourceInfo::ArrayDescriptors[4], (Ints{1, 1, 4}));
    EXPECT_TRUE(OOVMSourceInfo::TypeArrayDescriptors[7].empty());
    // The OOINT local takes word 0, so the image of H is shifted by one and begins with its header
    // 2 at word 1.
    EXPECT_EQ(OOVMSourceInfo::LocalHeaderImages.at(1), (Ints{0, 2, 1, 0, 1, 0, 1, 0, 0}));
}

TEST_F(ResolveTest, VariableReferences) {
    // D names V before V is declared, so bases can only be resolved once the whole text is loaded.
    // Both A and B have an x, which tests that the nearest one is found unless the name is
    // qualified.
    link("//\nCLASSBEGIN|A\nVAR|NORM|MEMBER|x|OOINT\nVAR|NORM|MEMBER|y|OOINT\nCLASSEND\n"
         "CLASSBEGIN|B\nSCLASS|A\nVAR|NORM|MEMBER|x|OOINT\nCLASSEND\n"
         "CLASSBEGIN|D\nSCLASS|B\nVSCLASS|V\nFCT|NORM|MEMBER|OOVOID||m||OOINT||OODOUBLE\nCLASSEND\n"
         "CLASSBEGIN|V\nVAR|NORM|MEMBER|v|OOINT\nVAR|NORM|STATIC|s|OODOUBLE\nCLASSEND\nVAR|NORM|STATIC|g|OOINT\n"
         "FCTBEGIN|NORM|MEMBER|OOVOID||D::m||OOINT||OODOUBLE\nOOLOCAL|OODOUBLE\n"
         "OOGETI|D|x\nOOGETI|D|A::x\nOOGETI|D|v\nOOGETI|D|nothing\nOOPUTI|D|nothing\n"      // 0-4
         "OOGETSTATICD|g\nOOGETSTATICD|V::s\nOOGETSTATICI|zzz\n"                                // 5-7
         "OOLOADI|this_0\nOOLOADI|p_1\nOOSTORED|d_3\nOOSTORE|d_3\nOORESETLOC|my_var_2\n"     // 8-12
         "OOLOADI|x_9\nOOLOADI|x_-1\nOORET\nFCTEND\n"                                          // 13-15
         "FCTBEGIN|NORM|STATIC|OOVOID||free||OOINT||OOINT\nOOLOADI|a_0\nOOLOADI|b_1\nOORET\nFCTEND\nEND\n");
    const std::string m = "OOVOID||D::m||OOINT||OODOUBLE";
    // Instructions 3 and 4 both refer to nothing, yet its message is expected once.
    const Texts messages = {"FUNCTION <" + m + "> -- Unknown class <nothing> in variale reference",
                            "FUNCTION <" + m + "> -- Unknown static or global variable <zzz>",
                            "FUNCTION <" + m + "> -- Unknown local variable <x_9>",
                            "FUNCTION <" + m + "> -- Negative Value used for accessing local var x_-1",
                            "Integer overflow in OOVMSourceInfo::ReplaceVarNamesWithIndices."};
    EXPECT_EQ(errors(), messages);
    std::string written;
    for (const std::string& text : messages) written += text + "\n\n";
    // The error file must hold the same messages in the same order, each followed by an empty
    // line.
    std::ifstream in(dir_ + "/anaerrors.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), written);
    struct Op { std::size_t k; int i; int i2; };
    // An object begins with one header word per part: D 0, D::B 1, D::B::A 2 and the virtual V 3.
    // Members follow, base first: A::x 4, A::y 5, B::x 6, V::v 7. For locals the number behind the
    // last underscore picks the variable: 0 is the object, 1 the OOINT at word 1, 2 the double at
    // word 2, and 3 the local double at word 4.
    const Op ops[] = {
        {0, 6, 4}, {1, 4, 4}, {2, 7, 4}, {3, 0, 0}, {4, 0, 0},  // D::B::x, D::B::A::x, VIRTUAL:V::v
        {5, 2, 1}, {6, 0, 2}, {7, 0, 0},                        // g after V::s (two words)
        {8, 0, 0}, {9, 1, 1}, {10, 4, 3}, {11, 4, 2}, {12, 2, 4}, {13, 0, 0}, {14, 0, 0},
    };
    for (const Op& op : ops) {
        EXPECT_EQ(instr(m, op.k).i, op.i) << op.k;
        EXPECT_EQ(instr(m, op.k).i2, op.i2) << op.k;
    }
    // A static function has no object word, so number 0 is already the first parameter.
    EXPECT_EQ(instr("OOVOID||free||OOINT||OOINT", 0).i, 0);
    EXPECT_EQ(instr("OOVOID||free||OOINT||OOINT", 1).i, 1);
    std::string path;
    EXPECT_EQ(OOVMSourceInfo::ResolveVariableReference("D", "y", 1, path), 5);
    EXPECT_EQ(path, "D::B::A::y");
    EXPECT_EQ(OOVMSourceInfo::ResolveVariableReference("", "g", 0, path), 2);
    EXPECT_EQ(OOVMSourceInfo::GetMemberType("D", "v", 1)->name, "OOINT");
    // Without this the messages of the link above would still be in the list compared below.
    errorcontainer_clear();
    // An unknown class gives -1 and empties the path left by the earlier lookups. The message
    // names the variable y, not the class Q.
    EXPECT_EQ(OOVMSourceInfo::ResolveVariableReference("Q", "y", 1, path), -1);
    EXPECT_EQ(path, "");
    EXPECT_EQ(errors(), Texts{"FUNCTION <> -- Unknown class <y> in variale reference"});
}

TEST_F(ResolveTest, TypeCastTablesOfAChain) {
    link("//\nCLASSBEGIN|A\nCLASSEND\nCLASSBEGIN|B\nSCLASS|A\nCLASSEND\nCLASSBEGIN|D\nSCLASS|B\nCLASSEND\n"
         "CLASSBEGIN|E\nCLASSEND\nEND\n");
    EXPECT_TRUE(errors().empty());
    // Views A 1; B 2, B::A 3; D 4, D::B 5, D::B::A 6; E 7.
    for (int c : {1, 2, 4}) EXPECT_EQ(OOVMSourceInfo::TypecastNumbers[c], (Ints{-1, 1, 2, 3, 4, 5, 6, -1, -1})) << c;
    // Numbers count from 1 within a group of related classes, so the unrelated E starts again at 1
    // and has -1 for the views of the others.
    EXPECT_EQ(OOVMSourceInfo::TypecastNumbers[7], (Ints{-1, -1, -1, -1, -1, -1, -1, 1, -1}));
    // Only a class's own view has a row; the view B::A uses the row of A, found through
    // ShortClassIndices.
    EXPECT_TRUE(OOVMSourceInfo::TypecastNumbers[3].empty());
    // Offsets are counted from the start of the complete object, here a D: A lies at word 2, B at
    // 1 and D at 0. The column is the target's number from TypecastNumbers.
    EXPECT_EQ(OOVMSourceInfo::TypecastOffsets[6], (Ints{0, 2, 1, 2, 0, 1, 2}));
    EXPECT_EQ(OOVMSourceInfo::TypecastOffsets[1], (Ints{0, 0, -1, -1, -1, -1, -1}));
    // A complete B has its A part at word 1 and itself at 0. The D columns are -1, since the cast
    // is known but such an object has no D part.
    EXPECT_EQ(OOVMSourceInfo::TypecastOffsets[3], (Ints{0, 1, 0, 1, -1, -1, -1}));
    EXPECT_EQ(OOVMSourceInfo::TypecastOffsets[4], (Ints{0, 2, 1, 2, 0, 1, 2}));
    EXPECT_EQ(OOVMSourceInfo::TypecastOffsets[7], (Ints{0, 0}));
    EXPECT_EQ(OOVMSourceInfo::ShortClassIndices, (Ints{0, 1, 2, 1, 4, 2, 1, 7, 0}));
}

TEST_F(ResolveTest, TypeCastTablesOfADiamond) {
    link("//\nCLASSBEGIN|V\nCLASSEND\nCLASSBEGIN|B1\nVSCLASS|V\nCLASSEND\nCLASSBEGIN|B2\nVSCLASS|V\nCLASSEND\n"
         "CLASSBEGIN|D\nSCLASS|B1\nSCLASS|B2\nCLASSEND\n"
         "CLASSBEGIN|A\nVSCLASS|V1\nVSCLASS|V2\nCLASSEND\nCLASSBEGIN|V2\nSCLASS|V1\nCLASSEND\n"
         "CLASSBEGIN|V1\nSCLASS|W\nCLASSEND\nCLASSBEGIN|W\nCLASSEND\nEND\n");
    EXPECT_TRUE(errors().empty());
    // Repeats the two-step lookup of a cast: the source view's class and the target give a column,
    // and the source view's row gives the offset. It returns -2 when the classes are unrelated,
    // and passes on -1 when the complete object lacks the target.
    auto offset = [](const std::string& from, const std::string& to) {
        const std::int32_t j = OOVMSourceInfo::GetClassIndex(from);
        const std::int32_t k = OOVMSourceInfo::TypecastNumbers[OOVMSourceInfo::ShortClassIndices[j]]
                                                              [OOVMSourceInfo::GetClassIndex(to)];
        return k < 0 ? -2 : OOVMSourceInfo::TypecastOffsets[j][k];
    };
    EXPECT_EQ(offset("D::VIRTUAL:V", "B2"), 2);
    // B1 and B2 share one V inside a D, placed behind both at word 3, so either path to V must
    // give the same offset.
    EXPECT_EQ(offset("D::VIRTUAL:V", "B1::VIRTUAL:V"), 3);
    EXPECT_EQ(offset("D::B1", "V"), 3);
    EXPECT_EQ(offset("D", "B2::VIRTUAL:V"), 3);
    EXPECT_EQ(offset("B1", "B2"), -2);  // siblings over a shared base are unrelated
    EXPECT_EQ(offset("B1::VIRTUAL:V", "D"), -1);  // a B1 object has no D part
    EXPECT_EQ(offset("D::B2", "D"), 0);
    EXPECT_EQ(offset("D::B2", "B1"), -2);  // a sideways cast goes through the complete class
    OOVMSourceClass& a = *OOVMSourceInfo::FindClass("A");
    // W is inside both virtual bases, and V2 is the expected answer. V1 is also inside V2, but
    // asking for it yields V1 itself; a class that A does not contain yields A.
    EXPECT_EQ(OOVMSourceInfo::GetVirtualBaseHolding(a, *OOVMSourceInfo::FindClass("W"))->name, "V2");
    EXPECT_EQ(OOVMSourceInfo::GetVirtualBaseHolding(a, *OOVMSourceInfo::FindClass("V1"))->name, "V1");
    EXPECT_EQ(OOVMSourceInfo::GetVirtualBaseHolding(a, *OOVMSourceInfo::FindClass("D"))->name, "A");
}

// Fills the process-wide external-function table: keep this test last in the file.
TEST_F(ResolveTest, TheExternalFunctionTableHoldsSlotsUpTo9999) {
    user_library_load(USER_LIB_MAPPED);
    std::int32_t slot = 0;
    std::int32_t last = 0;
    int k = 0;
    // The bound only stops a loop that would never see a full table. The count reached is not
    // fixed, since earlier tests may have taken slots, so k is kept for choosing an unused name
    // later.
    for (; k < 20000; ++k) {
        const ExternalBinding b = bind_external_function("OOVOID||n_" + std::to_string(k), slot);
        if (b != ExternalBinding::Bound) {
            EXPECT_EQ(b, ExternalBinding::TableFull);
            break;
        }
        // Updated only after a successful bind, so the failing call has no effect on the slot
        // compared below.
        last = slot;
    }
    EXPECT_EQ(last, kExternalFunctionSlots - 1);
    EXPECT_NE(external_function_address(last), nullptr);
    EXPECT_EQ(external_function_address(kExternalFunctionSlots), nullptr);
    // A signature already bound keeps its slot; a new one is reported by the link.
    EXPECT_EQ(bind_external_function("OOVOID||n_0", slot), ExternalBinding::Bound);
    // Name k was already refused in the loop, while k + 1 has not been tried, so the link meets a
    // new signature with the table full.
    link("//\nFCTBEGIN|NORM|STATIC|OOVOID||main||OOVOID\nOOCALLSTATIC|OOVOID||n_" + std::to_string(k + 1) +
         "\nFCTEND\nEND\n");
    EXPECT_EQ(errors(), Texts{"FUNCTION <OOVOID||main||OOVOID> -- Too many external functions (at most 9999) at call "
                              "<OOVOID||n_" + std::to_string(k + 1) + ">"});
}

}  // namespace
