/*
 * Checks the lookup side of the program model by filling the static tables of OOVMSourceInfo by
 * hand and then querying them, so no program text is read here. The fixture resets the model
 * around its tests, which lets each one fill just the tables its queries go through. add_class and
 * add_type enter records that the model then owns and return access for further filling. The
 * tables refer to each other by name, index or pointer, so a record is entered before another one
 * points to it.
 */
#include <gtest/gtest.h>

#include "classmap_reports.h"
#include "program_test_util.h"
#include "runtime_log.h"

namespace {

using Texts = std::vector<std::string>;
using LookupTest = ProgramModelTest;

// Enters a class whose view set holds its own name and the given views. The record keeps its
// address when the unique_ptr moves into classMap, so the reference outlives the move. The name
// must be new to the map, since emplace does not insert a second record under a known key.
OOVMSourceClass& add_class(const std::string& name, Texts views = {}) {
    auto cls = std::make_unique<OOVMSourceClass>(name);
    cls->views.insert(name);
    for (std::string& v : views) cls->views.insert(std::move(v));
    OOVMSourceClass& ref = *cls;
    OOVMSourceInfo::classMap.emplace(name, std::move(cls));
    return ref;
}

OOVMSourceType* add_type(const std::string& name, int size) {
    auto t = std::make_unique<OOVMSourceType>(name);
    t->size = size;
    return OOVMSourceInfo::RegisterType(std::move(t));
}

// The class is the text before the first "::" of the part between the two "||", so N::A::f gives N
// and leaves A::f. With no such part, or no "::" in it, both functions give an empty text instead
// of the unchanged signature.
TEST(SignatureText, ClassPartStrippedSignatureAndNameParts) {
    struct Case { const char* sig; const char* cls; const char* stripped; };
    const Case cases[] = {
        {"OOINT||OMReactive::gen||OOREF|OMEvent||OOINT", "OMReactive", "OOINT||gen||OOREF|OMEvent||OOINT"},
        {"OOVOID||main||OOVOID", "", ""},
        {"OOVOID||f||OOREF|A::B", "", ""},           // "::" in a parameter type does not count
        {"OOVOID||A::f", "", ""},                    // only one "||"
        {"OOVOID||N::A::f||OOVOID", "N", "OOVOID||A::f||OOVOID"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OOVMSourceInfo::ClassOfSignature(c.sig), c.cls) << c.sig;
        EXPECT_EQ(OOVMSourceInfo::StripClassFromSignature(c.sig), c.stripped) << c.sig;
    }
    // A trailing "::" adds no part, but a leading one counts an empty part before it: "A::" is 1
    // and "::b" is 2.
    const std::pair<const char*, int> parts[] = {{"", 0}, {"A", 1}, {"A::b", 2}, {"A::", 1}, {"::b", 2}, {"A::B::c", 3}};
    for (const auto& [name, n] : parts) EXPECT_EQ(OOVMSourceInfo::CountNameParts(name), n) << name;
    EXPECT_EQ(OOVMSourceInfo::IsConstructorSignature("OOREF|A||A::A#x#||OOVOID"), 1);
    EXPECT_EQ(OOVMSourceInfo::IsConstructorSignature("OOVOID||A::f#x#||OOVOID"), 0);
    // An undecorated constructor: the member part ends at the first "||".
    EXPECT_EQ(OOVMSourceInfo::IsConstructorSignature("OOREF|A||A::A||OOVOID"), 1);
    EXPECT_EQ(OOVMSourceInfo::IsConstructorSignature("OOVOID||main||OOVOID"), 0);
    EXPECT_EQ(int_to_text(-2147483648LL), "-2147483648");
    EXPECT_EQ(first_field("OOREF|A"), "OOREF");
    // Only the first "|" cuts, so the nested reference type stays whole.
    EXPECT_EQ(text_after_first_field("OOREF|OOREF|A"), "OOREF|A");
    EXPECT_EQ(text_after_first_field("OOINT"), "");
}

// Kind 1 is an int or a reference, 2 a float, and 0 covers view words and both words of a double.
// A word inside an embedded object gets the kind of the member of B that lies there.
TEST_F(LookupTest, ScalarKindsOfObjectWords) {
    add_type("OOINT", 1);
    add_type("OOFLOAT", 1);
    add_type("OODOUBLE", 2);
    OOVMSourceType* ref = add_type("OOREF|B", 1);
    ref->isReference = 1;
    OOVMSourceClass& b = add_class("B");
    b.linearisedVars = {"B", "B::f", "B::i"};
    b.memberTypes = {{"B::f", OOVMSourceInfo::FindType("OOFLOAT")}, {"B::i", OOVMSourceInfo::FindType("OOINT")}};
    // The type must exist before FindType asks for B below. Its 3 words are the view, the float
    // and the int, which makes A 2 + 1 + 1 + 2 + 1 + 3 = 10 words.
    OOVMSourceInfo::GetOrCreateClassType(b)->size = 3;
    OOVMSourceClass& a = add_class("A", {"A::V2"});
    a.linearisedVars = {"A", "A::V2", "A::i", "A::f", "A::d", "A::r", "A::b"};
    a.memberTypes = {{"A::i", OOVMSourceInfo::FindType("OOINT")}, {"A::f", OOVMSourceInfo::FindType("OOFLOAT")},
                     {"A::d", OOVMSourceInfo::FindType("OODOUBLE")}, {"A::r", ref},
                     {"A::b", OOVMSourceInfo::FindType("B")}};
    const std::int32_t ta = OOVMSourceInfo::GetTypeIndex(OOVMSourceInfo::GetOrCreateClassType(a)->name);
    // Views 0-1, i 2, f 3, d 4-5, r 6, then B's view word 7, its float 8 and its int 9.
    const int want[] = {0, 0, 1, 2, 0, 0, 1, 0, 2, 1};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(OOVMSourceInfo::GetScalarKindAtOffset(ta, k), want[k]) << k;
    // A type that is no class, an unknown type index and an offset beyond the 10 words all give 0.
    EXPECT_EQ(OOVMSourceInfo::GetScalarKindAtOffset(OOVMSourceInfo::GetTypeIndex("OOINT"), 0), 0);
    EXPECT_EQ(OOVMSourceInfo::GetScalarKindAtOffset(999, 0), 0);
    EXPECT_EQ(OOVMSourceInfo::GetScalarKindAtOffset(ta, 40), 0);
}

// An index leads to a name and the name to a class record. Index 2 names A::B, which is a view of
// A without a record of its own, so the lookup gives null, and its second argument decides whether
// the miss is logged.
TEST_F(LookupTest, ClassIndicesAndThePrecheckLog) {
    OOVMSourceClass& a = add_class("A", {"A::B"});
    OOVMSourceInfo::classIndexMap = {{"A", 1}, {"A::B", 2}, {"B", 3}};
    OOVMSourceInfo::classNameMap = {{1, "A"}, {2, "A::B"}, {3, "B"}};
    EXPECT_EQ(OOVMSourceInfo::GetClassByIndex(1, true), &a);
    EXPECT_EQ(OOVMSourceInfo::GetClassByIndex(2, false), nullptr);
    EXPECT_EQ(runtime_log(), "");
    EXPECT_EQ(OOVMSourceInfo::GetClassByIndex(2, true), nullptr);
    // The reports are entries of the engine's run-time error log: they show the registers that
    // the interpreter installs there and count toward the log's bound.
    runtime_error_log_entries_reset();
    // Installed after the first logged miss, which therefore keeps its zero registers in the text
    // expected below.
    runtime_error_log_registers_set([](std::int32_t* pc, std::int32_t* sp) { *pc = 17, *sp = -4; });
    const std::string long_name(3000, 'N');
    EXPECT_EQ(classmapprecheck(long_name), 0);
    EXPECT_EQ(classmapprecheck("A"), 1);
    classmapiteratorerror();
    runtime_error_log_registers_set(nullptr);
    // The count restarted after the first entry, while the log text kept all three.
    EXPECT_EQ(runtime_error_log_entries(), 2);
    EXPECT_EQ(runtime_log(), "\nclassmapprecheck(A::B) class not in map [oovmpc=0, oovmsp=0]"
                             "\nclassmapprecheck(" + long_name + ") class not in map [oovmpc=17, oovmsp=-4]"
                             "\nclassmapiteratorerror [oovmpc=17, oovmsp=-4]");
    EXPECT_EQ(OOVMSourceInfo::GetClassIndex("A::B"), 2);
    EXPECT_EQ(OOVMSourceInfo::GetClassIndex("C"), 0);
    EXPECT_EQ(OOVMSourceInfo::GetClassNameByIndex(3), "B");
    EXPECT_EQ(OOVMSourceInfo::GetClassNameByIndex(4), "");
    EXPECT_EQ(OOVMSourceInfo::classIndexMap.size(), 3u);  // nothing entered
    // An unwritable log is skipped.
    engine_working_dir_set(dir_ + "/missing");
    EXPECT_EQ(classmapprecheck("C"), 0);
}

TEST_F(LookupTest, MembersFunctionsStaticsTypesAndPcs) {
    OOVMSourceClass& a = add_class("A");
    a.linearisedVars = {"A", "A::x", "A::y"};
    a.linearIndex = {{"A", 0}, {"A::x", 1}, {"A::y", 2}};
    OOVMSourceInfo::classNameMap = {{1, "A"}};
    // The member is given without its class, and y is found as A::y. An unknown member gives 0,
    // the same number as the class's own view word.
    EXPECT_EQ(OOVMSourceInfo::GetMemberPosition(a, "y"), 2);
    EXPECT_EQ(OOVMSourceInfo::GetMemberPosition(a, "z"), 0);
    EXPECT_EQ(OOVMSourceInfo::GetMemberNameByOffset(1, 2), "A::y");
    EXPECT_EQ(OOVMSourceInfo::GetMemberNameByOffset(1, 7), "");
    EXPECT_EQ(OOVMSourceInfo::GetMemberNameByPosition(a, 1), "A::x");

    const std::string fsig = "OOVOID||A::f||OOVOID";
    const std::string ssig = "OOVOID||A::s||OOVOID";
    auto& f = *OOVMSourceInfo::functionMap.emplace(fsig, std::make_unique<OOVMSourceFunction>(fsig, 1)).first->second;
    auto& s = *OOVMSourceInfo::functionMap.emplace(ssig, std::make_unique<OOVMSourceFunction>(ssig, 0)).first->second;
    a.virtDestructors[fsig] = &f;
    a.staticFunctions[ssig] = &s;
    // f lies among the class's virtual destructors and counts, s among its statics and does not.
    // loose is built with the same second argument as f, but its class is not in the model, so
    // that argument alone is not enough.
    EXPECT_EQ(OOVMSourceInfo::IsMemberFunction(f), 1);
    EXPECT_EQ(OOVMSourceInfo::IsMemberFunction(s), 0);
    const OOVMSourceFunction loose("OOVOID||Z::g||OOVOID", 1);
    EXPECT_EQ(OOVMSourceInfo::IsMemberFunction(loose), 0);
    OOVMSourceInfo::functionIndexMap = {{fsig, 1}, {ssig, 2}};
    OOVMSourceInfo::functionsByIndex = {nullptr, &f, &s};
    OOVMSourceInfo::FunctionStartPc = {{1, 10}};
    OOVMSourceInfo::FunctionEndPc = {{1, 12}};
    // Indexed by pc and independent of the range above: f answers at pc 2 although its start is
    // 10.
    OOVMSourceInfo::FunctionOfPc = {nullptr, &s, &f};
    EXPECT_EQ(OOVMSourceInfo::GetFunctionByIndex(2), &s);
    EXPECT_EQ(OOVMSourceInfo::GetFunctionByIndex(3), nullptr);
    EXPECT_EQ(OOVMSourceInfo::GetFunctionStartPc(fsig), 10);
    EXPECT_EQ(OOVMSourceInfo::GetFunctionEndPc(fsig), 12);
    EXPECT_EQ(OOVMSourceInfo::GetFunctionStartPc("OOVOID||nothing||OOVOID"), 0);
    EXPECT_EQ(OOVMSourceInfo::GetFunctionEndPc("OOVOID||nothing||OOVOID"), 0);
    EXPECT_EQ(OOVMSourceInfo::FunctionAtPc(0), nullptr);
    EXPECT_EQ(OOVMSourceInfo::FunctionAtPc(2), &f);
    EXPECT_EQ(OOVMSourceInfo::FunctionAtPc(3), nullptr);

    OOVMSourceType* t_int = add_type("OOINT", 1);
    OOVMSourceType* t_dbl = add_type("OODOUBLE", 2);
    OOVMSourceInfo::staticNumberMap = {{"A::n", 1}, {"g", 2}};
    OOVMSourceInfo::staticNameMap = {{1, "A::n"}, {2, "g"}};
    // Statics are numbered from 1 but stored from 0, so number 1 is entry 0.
    OOVMSourceInfo::staticVariables = {t_int, t_dbl};
    OOVMSourceInfo::StaticAddressByName = {{"g", 501}};
    OOVMSourceInfo::StaticAtAddress = {{501, t_dbl}};
    EXPECT_EQ(OOVMSourceInfo::FindStatic("A::n"), t_int);
    EXPECT_EQ(OOVMSourceInfo::FindStatic("h"), nullptr);
    EXPECT_EQ(OOVMSourceInfo::GetStaticName(2), "g");
    EXPECT_EQ(OOVMSourceInfo::GetStaticAddress("g"), 501);
    EXPECT_EQ(OOVMSourceInfo::GetStaticAtAddress(501), t_dbl);
    EXPECT_EQ(OOVMSourceInfo::GetStaticAtAddress(502), nullptr);

    OOVMSourceInfo::TypeCount = 1;
    EXPECT_EQ(OOVMSourceInfo::GetTypeNameByIndex(1), "OOINT");
    EXPECT_EQ(OOVMSourceInfo::GetTypeNameByIndex(2), "");  // beyond the count the link recorded
    // The record lookup is not bounded by TypeCount, unlike the name lookup.
    EXPECT_EQ(OOVMSourceInfo::GetTypeByIndex(2), t_dbl);
    EXPECT_EQ(OOVMSourceInfo::GetTypeByIndex(9), nullptr);
    EXPECT_EQ(OOVMSourceInfo::GetTypeIndex("OOCHAR"), 0);
    EXPECT_EQ(OOVMSourceInfo::typeIndexMap.count("OOCHAR"), 0u);

    OOVMSourceInstruction pragma(OOPRAGMA);
    pragma.text = "ARG";
    OOVMSourceInstruction marker(OOPRAGMA);
    marker.text = "BEG_IF|3";
    marker.i2 = 3;
    OOVMSourceInstruction call(OOCALLSTATIC);
    call.i = 7;
    call.i2 = 8;
    OOVMInstruction out{0, 99, 0, 55};
    OOVMSourceInfo::ToRuntimeInstruction(pragma, out);
    EXPECT_EQ(out.opcode, OOPRAGMA);
    EXPECT_EQ(out.unused, 99);
    EXPECT_EQ(out.i, 1);
    EXPECT_EQ(out.i2, 55);
    OOVMSourceInfo::ToRuntimeInstruction(marker, out);
    EXPECT_EQ(out.i, 0);
    EXPECT_EQ(out.i2, 3);
    OOVMSourceInfo::ToRuntimeInstruction(call, out);
    EXPECT_EQ(out.i + out.i2, 15);
    EXPECT_EQ(OOVMSourceInfo::GetPragmaText(1), "ARG");
    EXPECT_EQ(OOVMSourceInfo::GetPragmaText(2), "");

    OOVMSourceInfo::SourceInstructionsByPc = {nullptr, &call};
    OOVMSourceInfo::PcsOfSourceInstructions = {{&call, 1}};
    EXPECT_EQ(OOVMSourceInfo::SourceInstructionAtPc(1), &call);
    EXPECT_EQ(OOVMSourceInfo::PcOfSourceInstruction(&call), 1);
    EXPECT_EQ(OOVMSourceInfo::PcOfSourceInstruction(&pragma), -1);
    std::vector<OOVMSourceInstruction*> found;
    OOVMSourceInfo::SourceInstructionsAtPcs({1, 5, 0}, found);
    EXPECT_EQ(found, (std::vector<OOVMSourceInstruction*>{&call, nullptr, nullptr}));
    OOVMSourceInfo::Reset();  // the tables refer to records of this test
}

// A view is a path of base names joined by "::", with "VIRTUAL:" before a base that is inherited
// virtually.
TEST_F(LookupTest, ViewOperations) {
    OOVMSourceClass& c = add_class("C", {"C::B", "C::B::A", "C::VIRTUAL:V", "C::VIRTUAL:V::W"});
    c.superClasses = {"B"};
    c.virtualSuperClasses = {"V"};
    const OOVMSourceClass& a = add_class("A");
    const OOVMSourceClass& v = add_class("V");
    const OOVMSourceClass& w = add_class("W");
    EXPECT_EQ(OOVMSourceInfo::FindViewOfBase(c, a), "C::B::A");
    EXPECT_EQ(OOVMSourceInfo::FindViewOfBase(c, v), "C::VIRTUAL:V");
    EXPECT_EQ(OOVMSourceInfo::FindViewOfBase(a, v), "");
    EXPECT_EQ(OOVMSourceInfo::ViewIndex(c, "C::B::A"), 2);
    EXPECT_EQ(OOVMSourceInfo::ViewIndex(c, "C::X"), -1);
    std::set<std::string> plain;
    // C::VIRTUAL:V::W is left out too, although its last step is an ordinary one.
    OOVMSourceInfo::NonVirtualViews(c, plain);
    EXPECT_EQ(plain, (std::set<std::string>{"C", "C::B", "C::B::A"}));
    EXPECT_EQ(OOVMSourceInfo::IsReachedVirtually(c, w), 1);
    EXPECT_EQ(OOVMSourceInfo::IsReachedVirtually(c, a), 0);
    EXPECT_EQ(OOVMSourceInfo::IsDirectBase(c, "B"), 1);
    // V is a direct base as well, but a virtual one, and does not count here.
    EXPECT_EQ(OOVMSourceInfo::IsDirectBase(c, "V"), 0);
    EXPECT_EQ(OOVMSourceInfo::ViewPassesThrough(v, ""), 0);
    EXPECT_EQ(OOVMSourceInfo::ViewPassesThrough(v, "C::VIRTUAL:V::W"), 1);
    // Components are compared whole, so VV is not V.
    EXPECT_EQ(OOVMSourceInfo::ViewPassesThrough(v, "C::VV"), 0);
    EXPECT_EQ(OOVMSourceInfo::ViewHasComponent("C::VIRTUAL:V::W", "V"), 1);
    EXPECT_EQ(OOVMSourceInfo::ViewHasComponent("C::VV", "V"), 0);
    EXPECT_EQ(OOVMSourceInfo::ViewContainsAll("C::B::A", "A::C"), 1);
    EXPECT_EQ(OOVMSourceInfo::ViewContainsAll("C::B::A", "A::D"), 0);
    EXPECT_EQ(OOVMSourceInfo::ViewContainsAll("C", ""), 1);
    EXPECT_EQ(is_virtual_view("C::VIRTUAL:V"), 1);
    EXPECT_EQ(is_virtual_view("C::V"), 0);
}

}  // namespace
