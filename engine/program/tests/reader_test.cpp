/*
 * Feeds program texts to the reader and checks the model it builds: classes with their declaration
 * lists, enumerations, function bodies, labels and source texts, along with the messages left in
 * the error container. Inline texts go through load, which writes them to the working folder
 * first, while one complete program comes from the test data. The reader carries a current class,
 * function or enumeration and any pending source text from line to line, so the outcome of a line
 * depends on those before it. A first line is not taken as a definition, which is why inline texts
 * begin with "//".
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "program_test_util.h"
#include "read_line.h"

namespace {

using Texts = std::vector<std::string>;
using ReaderTest = ProgramModelTest;

// The keys come in the order of the model's map, and the expected lists are sorted to match: "~"
// stands behind the letters, so ~Base follows touch.
Texts function_keys() {
    Texts keys;
    for (const auto& [sig, fn] : OOVMSourceInfo::Functions()) keys.push_back(sig);
    return keys;
}

// Turns the stored instructions back into text lines. The signature must be a defined one, since
// the result of FindFunction is dereferenced at once.
Texts body_of(const std::string& sig) {
    Texts lines;
    for (const auto& instr : OOVMSourceInfo::FindFunction(sig)->body) {
        lines.push_back(OOVMSourceInfo::InstructionToText(*instr));
    }
    return lines;
}

std::string source_text(const OOVMSourceInstruction* instr) {
    const auto it = OOVMSourceInfo::sourceTexts.find(instr);
    return it == OOVMSourceInfo::sourceTexts.end() ? "<none>" : it->second;
}

const std::string kBase = "OOREF|Base||Base::Base||OOVOID";

TEST_F(ReaderTest, ReadsAWholeProgram) {
    OOVMSourceInfo::SOURCEFILEREADER(QMX_TEST_DATA "/full.ovs");
    // front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(errors().empty()) << errors().front();

    EXPECT_EQ(function_keys(), (Texts{"OOINT||Base::get||OOVOID", "OOINT||Derived::get||OOVOID", kBase,
                                      "OOREF|Derived||Derived::Derived||OOINT", "OOVOID||Base::reset||OOINT",
                                      "OOVOID||Base::touch||OOVOID", "OOVOID||Base::~Base||OOVOID",
                                      "OOVOID||main||OOVOID"}));
    // Reading stops at END: the class after it is not read.
    ASSERT_EQ(OOVMSourceInfo::Classes().size(), 2u);

    const OOVMSourceClass& base = *OOVMSourceInfo::FindClass("Base");
    // NORM or SYN together with the storage word picks the list, and each entry carries the class
    // name in front of the member's.
    EXPECT_EQ(base.memberVarDecls, Texts{"Base::count|OOINT"});
    EXPECT_EQ(base.staticVarDecls, Texts{"Base::instances|OOINT"});
    EXPECT_EQ(base.synMemberVarDecls, Texts{"Base::shadow|OOINT"});
    EXPECT_EQ(base.synStaticVarDecls, Texts{"Base::flag|OOCHAR"});
    EXPECT_EQ(base.memberConstructorDecls, Texts{kBase});
    EXPECT_EQ(base.virtDestructorDecls, Texts{"OOVOID||Base::~Base||OOVOID"});
    EXPECT_EQ(base.virtFunctionDecls, Texts{"OOINT||Base::get||OOVOID"});
    EXPECT_EQ(base.staticFunctionDecls, Texts{"OOVOID||Base::reset||OOINT"});
    EXPECT_EQ(base.synMemberFunctionDecls, Texts{"OOVOID||Base::touch||OOVOID"});
    const OOVMSourceClass& derived = *OOVMSourceInfo::FindClass("Derived");
    EXPECT_EQ(derived.superClasses, Texts{"Base"});
    // Bases are kept as names: Mixin is listed although the model holds just the two classes Base
    // and Derived.
    EXPECT_EQ(derived.virtualSuperClasses, Texts{"Mixin"});
    // The type has a "|" of its own, so only the first "|" ends the name.
    EXPECT_EQ(derived.memberVarDecls, Texts{"Derived::ref|OOREF|Base"});
    EXPECT_EQ(derived.virtConstructorDecls, Texts{"OOREF|Derived||Derived::Derived||OOINT"});

    // Each definition sits in the class map of its declaration, with the member flag of its kind.
    struct Def { const OOVMFunctionMap* map; std::string sig; int member; };
    const Def defs[] = {
        {&base.memberConstructors, kBase, 1},
        {&base.virtDestructors, "OOVOID||Base::~Base||OOVOID", 1},
        {&base.virtFunctions, "OOINT||Base::get||OOVOID", 1},
        {&base.staticFunctions, "OOVOID||Base::reset||OOINT", 0},
        {&base.synMemberFunctions, "OOVOID||Base::touch||OOVOID", 1},
        {&derived.virtConstructors, "OOREF|Derived||Derived::Derived||OOINT", 1},
        {&derived.virtFunctions, "OOINT||Derived::get||OOVOID", 1},
    };
    for (const Def& d : defs) {
        ASSERT_EQ(d.map->size(), 1u) << d.sig;
        // The class map points to the very record that the function lookup finds, not to a copy.
        EXPECT_EQ(d.map->at(d.sig), OOVMSourceInfo::FindFunction(d.sig));
        EXPECT_EQ(d.map->at(d.sig)->memberFlag, d.member) << d.sig;
    }
    EXPECT_EQ(OOVMSourceInfo::FindFunction("OOVOID||main||OOVOID")->memberFlag, 0);

    // The locals come first after FCTEND; labels count positions without them.
    const OOVMSourceFunction& ctor = *OOVMSourceInfo::FindFunction(kBase);
    EXPECT_EQ(body_of(kBase), (Texts{"OOLOCAL|OOINT", "OOLOCAL|OOFLOAT", "OOLOAD|LOC_0", "OOLABEL|top",
                                     "OOJMPZERO|top", "OORETREF"}));
    EXPECT_EQ(ctor.localTypeNames, (Texts{"OOINT", "OOFLOAT"}));
    // Ordinary lines count from 1, so OOLOAD is 1 and OOLABEL is 2, although the label sits at
    // index 3 of the body behind the two locals.
    EXPECT_EQ(ctor.labels, (std::map<std::string, std::int32_t>{{"top", 2}}));
    EXPECT_EQ(OOVMSourceInfo::FindFunction("OOVOID||main||OOVOID")->labels.at("top"), 1);
    // Source lines go to the next ordinary instruction, consecutive ones newest first.
    EXPECT_EQ(source_text(ctor.body[2].get()), "Base.cpp 10");
    EXPECT_EQ(source_text(ctor.body[3].get()), "<none>");
    EXPECT_EQ(source_text(ctor.body[4].get()), "Base.cpp 12\nBase.cpp 11");
    EXPECT_EQ(OOVMSourceInfo::sourceTexts.size(), 2u);
    EXPECT_EQ(OOVMSourceInfo::FindFunction("OOINT||Base::get||OOVOID")->body[0]->text, "BUSY");

    ASSERT_EQ(OOVMSourceInfo::enumMap.size(), 2u);
    // An enumeration declared in a class has the class name in its key. Two names may share one
    // value, as BLUE and RED do below.
    EXPECT_EQ(OOVMSourceInfo::enumMap.at("Base::Mode")->values,
              (std::map<std::string, std::int32_t>{{"BUSY", 2}, {"IDLE", 0}}));
    EXPECT_EQ(OOVMSourceInfo::enumMap.at("Color")->values,
              (std::map<std::string, std::int32_t>{{"BLUE", 0}, {"GREEN", 1}, {"RED", 0}}));
    EXPECT_EQ(OOVMSourceInfo::GlobalVarDecls, Texts{"om_interfaceids|OMString"});
    EXPECT_EQ(OOVMSourceInfo::SynGlobalVarDecls, Texts{"buffer|OOARRAY|8|OOCHAR"});
    EXPECT_EQ(runtime_log(), "");
}

// Calls the line readers directly with what follows the keyword: kind, storage and the rest. The
// class is a local object that is not entered in the model. A line with a wrong kind or storage
// leaves the lists alone and gives one message, which quotes the text behind the return type, or
// behind the storage word for a variable.
TEST_F(ReaderTest, DeclarationLines) {
    OOVMSourceClass c("OMReactive");
    // The return type contains a single "|", so it ends at the first "||".
    OOVMSourceInfo::ReadConstructorDeclaration(c, "ANY|MEMBER|OOREF|OMReactive||OMReactive||OOREF|OMThread");
    OOVMSourceInfo::ReadConstructorDeclaration(c, "NORM|STATIC|OOVOID||x||OOVOID");
    OOVMSourceInfo::ReadDestructorDeclaration(c, "NORM|VIRT|OOVOID||~OMReactive||OOVOID");
    OOVMSourceInfo::ReadDestructorDeclaration(c, "NORM|SYN|OOVOID||~x||OOVOID");
    OOVMSourceInfo::ReadMemberFunctionDeclaration(c, "SYN|VIRT|OOINT||gen||OOREF|OMEvent");
    OOVMSourceInfo::ReadMemberFunctionDeclaration(c, "SYN|STATIC|noreturnsplit");
    OOVMSourceInfo::ReadMemberFunctionDeclaration(c, "OTHER|STATIC|OOVOID||f||OOVOID");
    // The storage words are compared whole: VIRTUAL is not VIRT.
    OOVMSourceInfo::ReadMemberFunctionDeclaration(c, "NORM|VIRTUAL|OOVOID||g||OOVOID");
    OOVMSourceInfo::ReadMemberVariableDeclaration(c, "NORM|VIRT|v|OOINT");
    OOVMSourceInfo::ReadMemberVariableDeclaration(c, "SYN|STATIC|s|OOARRAY|3|OOINT");
    // A global has no class, yet MEMBER is accepted and goes to the same list as STATIC does for
    // NORM.
    OOVMSourceInfo::ReadGlobalVariableDeclaration("NORM|MEMBER|g|OOINT");
    OOVMSourceInfo::ReadGlobalVariableDeclaration("SYN|STATIC|h|OOCHAR");
    OOVMSourceInfo::ReadGlobalVariableDeclaration("SYN|VIRT|k|OOCHAR");
    EXPECT_EQ(c.memberConstructorDecls, Texts{"OOREF|OMReactive||OMReactive::OMReactive||OOREF|OMThread"});
    EXPECT_EQ(c.virtDestructorDecls, Texts{"OOVOID||OMReactive::~OMReactive||OOVOID"});
    EXPECT_EQ(c.synVirtFunctionDecls, Texts{"OOINT||OMReactive::gen||OOREF|OMEvent"});
    // Without "||" the whole rest is the return type, and the signature ends with "::".
    EXPECT_EQ(c.synStaticFunctionDecls, Texts{"noreturnsplit||OMReactive::"});
    EXPECT_EQ(c.synStaticVarDecls, Texts{"OMReactive::s|OOARRAY|3|OOINT"});
    EXPECT_EQ(OOVMSourceInfo::GlobalVarDecls, Texts{"g|OOINT"});
    EXPECT_EQ(OOVMSourceInfo::SynGlobalVarDecls, Texts{"h|OOCHAR"});
    EXPECT_EQ(errors(), (Texts{"Wrong constructor declaration: <x||OOVOID>",
                               "Wrong destructor declaration: <~x||OOVOID>",
                               "Wrong function declaration: <f||OOVOID>",
                               "Wrong function declaration: <g||OOVOID>",
                               "Wrong variable declaration: <v|OOINT>",
                               "Wrong variable declaration: <k|OOCHAR>"}));
}

TEST_F(ReaderTest, FunctionDefinitions) {
    // Declares in class A a virtual v, a constructor, a SYN static s and a NORM static n, against
    // which the definitions below are matched.
    load("//\nCLASSBEGIN|A\nFCT|NORM|VIRT|OOVOID||v||OOVOID\nCONS|NORM|MEMBER|OOREF|A||A||OOVOID\n"
         "FCT|SYN|STATIC|OOVOID||s||OOVOID\nFCT|NORM|STATIC|OOVOID||n||OOVOID\nCLASSEND\nEND\n");
    struct Case { const char* line; bool made; int member; const char* message; };
    // A definition is made when its kind and storage match a declaration of its class; a name
    // without a class needs none, so free is made with flag 0. A failed match gives "Wrong
    // function definition", an unknown kind or storage word gives "Wrong function declaration",
    // and the words are case-sensitive. The flags of the two statics differ: 1 for the SYN one, 0
    // for the NORM one.
    const Case cases[] = {
        {"NORM|MEMBER|OOREF|A||A::A||OOVOID", true, 1, nullptr},  // through the constructor list
        {"NORM|MEMBER|OOVOID||A::v||OOVOID", false, 0, "Wrong function definition: <OOVOID||A::v||OOVOID>"},
        {"NORM|VIRT|OOVOID||A::v||OOVOID", true, 1, nullptr},
        {"SYN|STATIC|OOVOID||A::s||OOVOID", true, 1, nullptr},
        {"NORM|STATIC|OOVOID||A::n||OOVOID", true, 0, nullptr},
        {"SYN|MEMBER|OOREF|A||A::A||OOVOID", false, 0, "Wrong function definition: <OOREF|A||A::A||OOVOID>"},
        {"NORM|VIRT|OOVOID||B::v||OOVOID", false, 0, "Wrong function definition: <OOVOID||B::v||OOVOID>"},
        {"SYN|VIRT|OOVOID||free||OOVOID", true, 0, nullptr},
        {"NORM|BOUND|OOVOID||A::v||OOVOID", false, 0, "Wrong function declaration: <OOVOID||A::v||OOVOID>"},
        {"norm|STATIC|OOVOID||f||OOVOID", false, 0, "Wrong function declaration: <OOVOID||f||OOVOID>"},
    };
    for (const Case& c : cases) {
        errorcontainer_clear();
        const auto fn = OOVMSourceInfo::ReadFunctionDefinition(c.line);
        EXPECT_EQ(fn != nullptr, c.made) << c.line;
        if (fn != nullptr) {
            EXPECT_EQ(fn->memberFlag, c.member) << c.line;
        }
        EXPECT_EQ(errors(), c.message ? Texts{c.message} : Texts{}) << c.line;
    }
    // The maps refer to records that the test has freed: forget them.
    OOVMSourceInfo::ForgetClasses();
}

// Each case: a program text, the messages it gives, and the function keys it leaves.
TEST_F(ReaderTest, WrongLinesAndIncompleteTexts) {
    // Reading goes on after an unknown command, which gives two messages, the command and its
    // function, and the function is still registered at its FCTEND. A wrong definition, a double
    // class or a double enumeration ends the text instead, so the function g behind it leaves no
    // key.
    struct Case { std::string text; Texts messages; Texts keys; };
    const Case cases[] = {
        {"", {}, {}},
        {"END\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\nFCTEND\n", {}, {}},
        // The heading is not read, so the FCTEND that follows closes no body.
        {"FCTBEGIN|NORM|STATIC|OOVOID||lost||OOVOID\nOORET\nFCTEND\n",
         {"SOURCEFILEREADER: FCTEND outside a function body"}, {}},
        {"//\r\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\r\nOORET\r\nFCTEND\r\nEND\r\n", {}, {"OOVOID||f||OOVOID"}},
        {"//\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\nOORET\nFCTEND", {}, {"OOVOID||f||OOVOID"}},
        {"//\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\nOOFOO|1\nooret\nOORET\nFCTEND\n",
         {"Unknown command: OOFOO", "In function: OOVOID||f||OOVOID", "Unknown command: ooret",
          "In function: OOVOID||f||OOVOID"},
         {"OOVOID||f||OOVOID"}},
        // A body without FCTEND takes the next FCTBEGIN as an instruction and is never registered.
        {"//\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\nOORET\nFCTBEGIN|NORM|STATIC|OOVOID||g||OOVOID\nOORET\n",
         {"Unknown command: FCTBEGIN", "In function: OOVOID||f||OOVOID"}, {}},
        // END inside a body is an instruction line first, then ends the text.
        {"//\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\nOORET\nEND\nFCTEND\n",
         {"Unknown command: END", "In function: OOVOID||f||OOVOID"}, {}},
        {"//\nFCTBEGIN|NORM|STATIC|OOVOID||A::f||OOVOID\nOORET\nFCTEND\nFCTBEGIN|NORM|STATIC|OOVOID||g||OOVOID\n"
         "FCTEND\n",
         {"Wrong function definition: <OOVOID||A::f||OOVOID>",
          "SOURCEFILEREADER: wrong function definition <NORM|STATIC|OOVOID||A::f||OOVOID>"},
         {}},
        {"//\nCLASSBEGIN|A\nCLASSEND\nCLASSBEGIN|A\nCLASSEND\nFCTBEGIN|NORM|STATIC|OOVOID||g||OOVOID\nFCTEND\n",
         {"SOURCEFILEREADER: Double class definition <A>"}, {}},
        {"//\nENUMBEGIN|E\nENUMEND\nENUMBEGIN|E\nENUMEND\nFCTBEGIN|NORM|STATIC|OOVOID||g||OOVOID\nFCTEND\n",
         {"SOURCEFILEREADER: Double enum definition <E>"}, {}},
        // FCTBEGIN is not read inside a class; the FCTEND that follows has no body to close.
        {"//\nCLASSBEGIN|A\nFCT|NORM|STATIC|OOVOID||f||OOVOID\nFCTBEGIN|NORM|STATIC|OOVOID||A::f||OOVOID\n"
         "OORET\nFCTEND\nCLASSEND\n",
         {"SOURCEFILEREADER: FCTEND outside a function body"}, {}},
        {"//\nFCTEND\nENUMBEGIN|E\nFCTEND\nENUMEND\n",
         {"SOURCEFILEREADER: FCTEND outside a function body", "SOURCEFILEREADER: FCTEND outside a function body"},
         {}},
        // A line "/" is not a comment: as a keyword of the top level it is ignored.
        {"//\n/|x\n//|y\n|z\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\n\n//c\nFCTEND\n", {}, {"OOVOID||f||OOVOID"}},
    };
    for (const Case& c : cases) {
        // Without this the function keys of one case would show up in the next.
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        load(c.text);
        EXPECT_EQ(errors(), c.messages) << c.text;
        EXPECT_EQ(function_keys(), c.keys) << c.text;
    }
}

TEST_F(ReaderTest, EnumerationBlocks) {
    // The number ends at the first character that does not belong to it, so "-3x" is -3, and of
    // two equal names the later value stays, A becoming 7.
    load("//\nCLASSBEGIN|C\nENUMBEGIN|E\nA|5\nB|-3x\nA|7\nENUMEND\nVAR|NORM|MEMBER|e|C::E\nCLASSEND\n"
         "ENUMBEGIN|F\nX|1\nEND\nY|2\n");
    EXPECT_EQ(OOVMSourceInfo::enumMap.at("C::E")->values, (std::map<std::string, std::int32_t>{{"A", 7}, {"B", -3}}));
    // Back in the class block after ENUMEND.
    EXPECT_EQ(OOVMSourceInfo::FindClass("C")->memberVarDecls, Texts{"C::e|C::E"});
    // END inside an enumeration is an enumerator first, then ends the text.
    EXPECT_EQ(OOVMSourceInfo::enumMap.at("F")->values, (std::map<std::string, std::int32_t>{{"END", 0}, {"X", 1}}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(ReaderTest, ALongLineIsOneRecord) {
    // Long enough that a line cut or split by a small fixed buffer would show in the text compared
    // below or as a message.
    const std::string text(25000, 's');
    load("//\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\nOOSOURCELINE|" + text + "\nOORET\nFCTEND\nEND\n");
    EXPECT_TRUE(errors().empty());
    const OOVMSourceFunction* fn = OOVMSourceInfo::FindFunction("OOVOID||f||OOVOID");
    ASSERT_NE(fn, nullptr);
    // OOSOURCELINE is kept beside the body, so OORET is its only instruction.
    ASSERT_EQ(fn->body.size(), 1u);
    EXPECT_EQ(source_text(fn->body[0].get()), text);
}

TEST_F(ReaderTest, TheLongerOfTwoDefinitionsStaysInBothMaps) {
    const std::string decl = "//\nCLASSBEGIN|A\nFCT|NORM|MEMBER|OOVOID||f||OOVOID\nFCT|NORM|MEMBER|OOVOID||g||OOVOID\nCLASSEND\n";
    // f has two instructions each time, since the source line does not count and the local does,
    // so the first stays. g comes with 0, then 2, then 1, and the second stays.
    load(decl +
         "FCTBEGIN|NORM|MEMBER|OOVOID||A::f||OOVOID\nOOSOURCELINE|one\nOONOP\nOORET\nFCTEND\n"
         "FCTBEGIN|NORM|MEMBER|OOVOID||A::f||OOVOID\nOOSOURCELINE|two\nOOLOCAL|OOINT\nOORET\nFCTEND\n"
         "FCTBEGIN|NORM|MEMBER|OOVOID||A::g||OOVOID\nFCTEND\n"
         "FCTBEGIN|NORM|MEMBER|OOVOID||A::g||OOVOID\nOOLABEL|x\nOORET\nFCTEND\n"
         "FCTBEGIN|NORM|MEMBER|OOVOID||A::g||OOVOID\nOORET\nFCTEND\n");
    const OOVMSourceClass& a = *OOVMSourceInfo::FindClass("A");
    // A tie keeps the first definition; a longer later one replaces a shorter one.
    const OOVMSourceFunction* f = OOVMSourceInfo::FindFunction("OOVOID||A::f||OOVOID");
    EXPECT_EQ(body_of("OOVOID||A::f||OOVOID"), (Texts{"OONOP", "OORET"}));
    EXPECT_EQ(a.memberFunctions.at("OOVOID||A::f||OOVOID"), f);
    // The local belongs to the definition that was dropped.
    EXPECT_TRUE(f->localTypeNames.empty());
    EXPECT_EQ(body_of("OOVOID||A::g||OOVOID"), (Texts{"OOLABEL|x", "OORET"}));
    // The class map must follow the replacement, or it would point to the freed record of the
    // first, empty g.
    EXPECT_EQ(a.memberFunctions.at("OOVOID||A::g||OOVOID"), OOVMSourceInfo::FindFunction("OOVOID||A::g||OOVOID"));
    // The text of the freed body is gone with it.
    EXPECT_EQ(OOVMSourceInfo::sourceTexts.size(), 1u);
    EXPECT_EQ(source_text(f->body[0].get()), "one");
}

TEST_F(ReaderTest, SourceLinesAndLabelsStayWithTheirOwnBody) {
    load("//\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\nOOLABEL|L\nOORET\nOOSOURCELINE|carried\nFCTEND\n"
         "FCTBEGIN|NORM|STATIC|OOVOID||g||OOVOID\nOONOP\nOONOP\nOOLABEL|L\nOORET\nFCTEND\n");
    const OOVMSourceFunction& f = *OOVMSourceInfo::FindFunction("OOVOID||f||OOVOID");
    const OOVMSourceFunction& g = *OOVMSourceInfo::FindFunction("OOVOID||g||OOVOID");
    // Each body counts its own positions from 1: L opens f and follows two OONOPs in g.
    EXPECT_EQ(f.labels.at("L"), 1);
    EXPECT_EQ(g.labels.at("L"), 3);
    // A text pending at FCTEND goes to the first instruction of the next body of the file.
    EXPECT_EQ(source_text(g.body[0].get()), "carried");
    // The next text does not inherit it.
    load("//\nFCTBEGIN|NORM|STATIC|OOVOID||h||OOVOID\nOORET\nFCTEND\nFCTBEGIN|NORM|STATIC|OOVOID||i||OOVOID\n"
         "OOSOURCELINE|left over\nFCTEND\n", "q.ovs");
    EXPECT_EQ(source_text(OOVMSourceInfo::FindFunction("OOVOID||h||OOVOID")->body[0].get()), "<none>");
}

TEST_F(ReaderTest, ResetForgetsTheFirstLoad) {
    OOVMSourceInfo::SOURCEFILEREADER(QMX_TEST_DATA "/full.ovs");
    OOVMSourceInfo::RegisterType(std::make_unique<OOVMSourceType>("OOINT"));
    OOVMSourceInfo::PragmaTexts[1] = "x";
    OOVMSourceInfo::PragmaCounter = 1;
    // The second round resets a model that is already empty.
    for (int round = 0; round < 2; ++round) {
        OOVMSourceInfo::Reset();
        EXPECT_TRUE(OOVMSourceInfo::Classes().empty());
        EXPECT_TRUE(OOVMSourceInfo::Functions().empty());
        EXPECT_TRUE(OOVMSourceInfo::enumMap.empty());
        EXPECT_TRUE(OOVMSourceInfo::sourceTexts.empty());
        EXPECT_TRUE(OOVMSourceInfo::GlobalVarDecls.empty() && OOVMSourceInfo::SynGlobalVarDecls.empty());
        EXPECT_EQ(OOVMSourceInfo::currentClass, nullptr);
        EXPECT_EQ(OOVMSourceInfo::currentFunction, nullptr);
        // Joined, the three texts are empty only if each one is.
        EXPECT_EQ(OOVMSourceInfo::currentClassName + OOVMSourceInfo::currentEnumName +
                      OOVMSourceInfo::CurrentDefinitionLine,
                  "");
        EXPECT_EQ(OOVMSourceInfo::typeCounter, 0);
        // 0 means unknown, so the type registered above is gone.
        EXPECT_EQ(OOVMSourceInfo::GetTypeIndex("OOINT"), 0);
        EXPECT_EQ(OOVMSourceInfo::PragmaCounter, 0);
        EXPECT_EQ(OOVMSourceInfo::GetPragmaText(1), "");
    }
    // After a reset a stray FCTEND has no body to register.
    load("//\nCLASSBEGIN|A\nFCTEND\nCLASSEND\n");
    EXPECT_TRUE(OOVMSourceInfo::Functions().empty());
    EXPECT_EQ(errors(), Texts{"SOURCEFILEREADER: FCTEND outside a function body"});
    // A second load of the same text gives the same model.
    OOVMSourceInfo::Reset();
    OOVMSourceInfo::SOURCEFILEREADER(QMX_TEST_DATA "/full.ovs");
    // The same counts as after a single first load: nothing is doubled.
    EXPECT_EQ(OOVMSourceInfo::Functions().size(), 8u);
    EXPECT_EQ(OOVMSourceInfo::sourceTexts.size(), 2u);
}

TEST_F(ReaderTest, TextsAccumulateAcrossFilesAndAMissingFileIsSkipped) {
    load("//\nCLASSBEGIN|A\nFCT|NORM|STATIC|OOVOID||f||OOVOID\nCLASSEND\n", "a.ovs");
    // A file that cannot be opened gives no message, as the empty error list below shows.
    OOVMSourceInfo::SOURCEFILEREADER(dir_ + "/missing.ovs");
    // A::f is defined while the declaration from a.ovs is still in force; the class block then
    // replaces it, and A::g depends on the new one.
    load("//\nFCTBEGIN|NORM|STATIC|OOVOID||A::f||OOVOID\nOORET\nFCTEND\nCLASSBEGIN|A\n"
         "FCT|NORM|STATIC|OOVOID||g||OOVOID\nCLASSEND\n"
         "FCTBEGIN|NORM|STATIC|OOVOID||A::g||OOVOID\nOORET\nFCTEND\nVAR|NORM|STATIC|after|OOINT\n",
         "b.ovs");
    EXPECT_NE(OOVMSourceInfo::FindFunction("OOVOID||A::f||OOVOID"), nullptr);
    // A class of an earlier text (the framework library) defined again by a later text (a program
    // that declares the framework's classes): the later declarations replace the earlier ones, the
    // functions defined stay, and the rest of the later text is read.
    EXPECT_EQ(errors(), Texts{});
    const OOVMSourceClass* a = OOVMSourceInfo::FindClass("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->staticFunctionDecls, std::vector<std::string>{"OOVOID||A::g||OOVOID"});
    EXPECT_NE(OOVMSourceInfo::FindFunction("OOVOID||A::g||OOVOID"), nullptr);
    EXPECT_EQ(OOVMSourceInfo::GlobalVarDecls, std::vector<std::string>{"after|OOINT"}) << "the rest was read";
    // Within one text a second definition is still an error that ends the text.
    load("//\nCLASSBEGIN|B\nCLASSEND\nCLASSBEGIN|B\nCLASSEND\nVAR|NORM|STATIC|lost|OOINT\n", "c.ovs");
    EXPECT_EQ(errors(), Texts{"SOURCEFILEREADER: Double class definition <B>"});
}

TEST_F(ReaderTest, UnbalancedTemplateBracketsAreLoggedAndEntered) {
    // vector<int opens a bracket that is never closed, while map<a,b> is balanced. Both classes
    // are entered, and the one log entry belongs to the first. Its registers are 0 because this
    // test installs nothing that supplies them.
    load("//\nCLASSBEGIN|vector<int\nCLASSEND\nCLASSBEGIN|map<a,b>\nCLASSEND\n");
    EXPECT_EQ(OOVMSourceInfo::Classes().size(), 2u);
    EXPECT_EQ(runtime_log(), "\nclassmapcreationerror [oovmpc=0, oovmsp=0]");
}

}  // namespace
