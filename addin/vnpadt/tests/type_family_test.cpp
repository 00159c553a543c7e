// The type family: the root's ordering, qualifier and routine walks, scoped mangled names and
// lifecycle; mangled names, declaration prefixes and equality of the nine classes as tables; the
// factories; and the walks through incomplete and cyclic type graphs.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// A type whose mangled name is its name, to state the orderings on plain texts.
struct NamedForSort : VNPVoidType {
    using VNPVoidType::VNPVoidType;
    // lessForSort compares mangled names, so returning the plain name lets the rows below state an
    // order with readable texts.
    std::string getMangledName(VNPTemplateUsage*) override { return getName(); }
};

// Gives each test a fresh model and one short maker per kind of type. The makers enter their types
// in the project's named, unnamed or predefined list and return plain pointers, which stay valid
// until the type is deleted from its owner. Targets, elements and classifiers may be null, because
// incomplete type graphs are part of what is tested.
class TypeFamilyTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    // The name P turns up in expected texts wherever a public name asks for the classifier's
    // owner, as in "enum P_E_t".
    VNPRhapPackage* package = builder.addPackage(project, "P");

    // Takes any number as kind, so that tests can also pass values without a table entry, such as
    // 13, 20 or -1.
    VNPIntegerType* integer(std::int32_t kind = VNPIntegerType::ik_int) {
        VNPIntegerType* type = CreateVNPIntegerType_predefined(project);
        type->setIntegerKind(kind);
        return type;
    }
    VNPTyperefType* ref(VNPType* target, const std::string& name = "", bool isConst = false, bool isVolatile = false) {
        // The name decides the role. With a name the reference goes into the named list and acts
        // as a typedef; without one it goes into the unnamed list and merely wraps its target with
        // qualifiers. The walks over qualifiers and the equality treat the two differently.
        VNPTyperefType* type = name.empty() ? CreateVNPTyperefType_unnamed(project) : CreateVNPTyperefType_named(project);
        type->setName(name);
        type->setItsVNPType(target);
        type->setIsConstQualified(isConst);
        type->setIsVolatileQualified(isVolatile);
        return type;
    }
    // A C++ reference is a pointer type with a flag, not a class of its own.
    VNPPointerType* pointer(VNPType* target, bool isReference = false) {
        VNPPointerType* type = CreateVNPPointerType_unnamed(project);
        type->setItsVNPType(target);
        type->setIsReference(isReference);
        return type;
    }
    VNPArrayType* array(VNPType* element, std::uint32_t count) {
        VNPArrayType* type = CreateVNPArrayType_unnamed(project);
        type->setItsVNPType(element);
        type->setNumberOfElements(count);
        return type;
    }
    VNPRoutineType* routine(VNPType* returnType, std::vector<VNPType*> arguments, bool ellipsis = false) {
        VNPRoutineType* type = CreateVNPRoutineType_unnamed(project);
        type->setItsReturnType(returnType);
        // A null entry still creates an argument, only one without a type. That differs from
        // leaving the argument out, and the equality and consistency tests rely on it.
        for (VNPType* argumentType : arguments)
            CreateVNPRoutineArgument(type)->setItsVNPType(argumentType);
        type->setHasEllipsis(ellipsis);
        return type;
    }
    VNPUninterpretedType* uninterpreted(const std::string& name, const std::string& userCode) {
        VNPUninterpretedType* type = CreateVNPUninterpretedType_unnamed(project);
        // The name may stay empty; mangled names, prefixes and equality turn to the user code only
        // in that case.
        type->setName(name);
        type->setUserCode(userCode);
        return type;
    }
    VNPClassType* classType(const std::string& name, std::int32_t kind = VNPClassType::ck_class,
                            VNPRhapClassifier* classifier = nullptr) {
        VNPClassType* type = CreateVNPClassType_named(project);
        type->setName(name);
        type->setClassKind(kind);
        type->setItsVNPRhapClassifier(classifier);
        return type;
    }
    VNPEnumType* enumType(const std::string& name, VNPRhapClassifier* classifier = nullptr) {
        VNPEnumType* type = CreateVNPEnumType_named(project);
        type->setName(name);
        type->setItsVNPRhapClassifier(classifier);
        return type;
    }
    // A model type of a package; the package's namespace text makes the scope of its qualified name.
    VNPRhapType* modelType(const std::string& name, languageKind language, const std::string& scope = "") {
        VNPRhapPackage* owner = package;
        if (!scope.empty()) {
            // Each call with a scope adds another package called "scope". That name never reaches
            // an expected text, because the namespace text set next takes its place in the
            // qualified name.
            owner = builder.addPackage(project, "scope");
            owner->setNamespaceName(scope);
            owner->setLanguageKind(language);
        }
        VNPRhapType* type = CreateVNPRhapType(owner);
        type->setName(name);
        type->setLanguageKind(language);
        return type;
    }
};

// ---- Type root ----

TEST_F(TypeFamilyTest, LessForSortOrdersMangledNamesByModeAndKeepsCreationOrder) {
    // The helper creates its type with new, since the library's factories know nothing of this
    // local class, and enters it in the named list itself so that the project holds it like the
    // others.
    auto made = [&](const char* name) {
        auto* type = new NamedForSort(project, VNPType::named);
        type->setName(name);
        project->getItsNamedType().push_back(type);
        return type;
    };
    VNPType* first = made("Same");
    VNPType* second = made("Same");
    // The creation number is what separates two types with the same mangled name at the end of
    // this test.
    EXPECT_LT(first->getCreationNumber(), second->getCreationNumber());
    struct Case {
        const char* a;
        const char* b;
        std::int32_t mode;
        bool less;
    };
    // In mode 0 letters are first compared without case, so "Alpha" precedes "beta", and byte
    // order settles "ABC" against "abc". Digits are plain text there: "t_10" precedes "t_9"
    // because '1' is below '9'. Modes 2 and 3 compare the number after an underscore, and mode 1
    // the one after a dot, so 9 comes before 10. The rows with modes 7 and -1 give the same answer
    // as mode 0.
    const Case cases[] = {
        {"Alpha", "beta", 0, true}, {"beta", "Alpha", 0, false}, {"ABC", "abc", 0, true},
        {"abc", "ABC", 0, false},   {"abc", "ABC", 7, false},    {"abc", "ABC", -1, false},
        {"t_10", "t_9", 0, true},   {"t_9", "t_10", 2, true},    {"t.9", "t.10", 1, true},
        {"a_9", "a_10", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b + " mode " + std::to_string(c.mode));
        // No row has two identical names, so the order in which the two types are created has no
        // influence here.
        EXPECT_EQ(made(c.a)->lessForSort(made(c.b), c.mode), c.less);
    }
    // Identical mangled names: the one created first sorts first, in mode 0 only by that.
    EXPECT_TRUE(first->lessForSort(second, 0));
    // The reverse question must be answered with false, or the comparison would be no strict order
    // and could not be used for sorting.
    EXPECT_FALSE(second->lessForSort(first, 0));
    EXPECT_FALSE(first->lessForSort(nullptr, 0));
}

TEST_F(TypeFamilyTest, SortTypesGivesTheOrderOfLessForSort) {
    std::vector<VNPType*> types;
    // The mix is chosen for ties. The 30 class types share at most 11 names, C0 to C10, the
    // integer kinds repeat, and "Abc" and "abc" differ only in case, so both the byte order and
    // the creation number have to decide somewhere.
    for (int i = 0; i < 120; ++i) {
        switch (i % 4) {
        case 0:
            types.push_back(classType("C" + std::to_string((i * 37) % 11)));
            break;
        case 1:
            types.push_back(integer(i % 13));
            break;
        case 2:
            // Only the pointer enters the vector; the integer behind it merely shapes the mangled
            // name.
            types.push_back(pointer(integer(i % 5)));
            break;
        default:
            types.push_back(uninterpreted("", i % 3 == 0 ? "Abc" : "abc"));
        }
    }
    for (std::int32_t mode : {0, 1, 3}) {
        SCOPED_TRACE(mode);
        std::vector<VNPType*> expected = types;
        // Sorting directly with lessForSort gives the reference result. Since the creation number
        // breaks each tie, there is just one correct order, and the two vectors can be compared
        // element by element.
        Sort_vector(expected.begin(), expected.end(), [mode](VNPType* a, VNPType* b) { return a->lessForSort(b, mode); });
        std::vector<VNPType*> sorted = types;
        VNPType::sortTypes(sorted, mode);
        EXPECT_EQ(sorted, expected);
    }
}

TEST_F(TypeFamilyTest, QualifierUnwindingStopsAtNamedReferences) {
    VNPIntegerType* t = integer();
    VNPTyperefType* constT = ref(t, "", true);
    VNPTyperefType* volatileT = ref(t, "", false, true);
    // The typedef carries no qualifier of its own, and the walk ends at its name without looking
    // at the const behind it. That is why it counts as unqualified, just like the bare integer.
    VNPTyperefType* typedefOfConst = ref(constT, "CT");
    EXPECT_FALSE(constT->hasSameQualifiersAs(t));
    EXPECT_TRUE(typedefOfConst->hasSameQualifiersAs(t));
    // Flags are gathered over the whole chain of unnamed references, so const applied twice equals
    // const applied once.
    EXPECT_TRUE(constT->hasSameQualifiersAs(ref(ref(t, "", true), "", true)));
    EXPECT_FALSE(constT->hasSameQualifiersAs(volatileT));
    // This asks for a subset: no qualifiers fit into const, but const does not fit into none, and
    // volatile does not fit into const.
    EXPECT_TRUE(t->hasNoMoreQualifiersThan(constT));
    EXPECT_FALSE(constT->hasNoMoreQualifiersThan(t));
    EXPECT_FALSE(volatileT->hasNoMoreQualifiersThan(constT));
    // A qualifier wrapper without a referenced type ends the walk with its own flags.
    EXPECT_TRUE(ref(nullptr, "", true)->hasSameQualifiersAs(constT));
}

TEST_F(TypeFamilyTest, RoutineArgumentsAreFoundThroughAnyTypeReference) {
    VNPIntegerType* t = integer();
    VNPRoutineType* f = routine(t, {t, t});
    // The addresses are compared, so the caller receives the routine's own argument list and not a
    // copy.
    EXPECT_EQ(f->getRoutineArguments(), &f->getItsVNPRoutineArgument());
    // The chain runs from the typedef Callback through an unnamed const wrapper to the routine, so
    // named and unnamed references are both passed. A pointer to the routine is not, as the null
    // further down shows.
    VNPTyperefType* chain = ref(ref(f, "", true), "Callback");
    EXPECT_EQ(chain->getRoutineArguments(), &f->getItsVNPRoutineArgument());
    EXPECT_EQ(chain->getRoutineReturnType(), t);
    EXPECT_EQ(t->getRoutineArguments(), nullptr);
    EXPECT_EQ(pointer(f)->getRoutineArguments(), nullptr);
    // A reference without a target ends the walk with null instead of being dereferenced.
    EXPECT_EQ(ref(nullptr, "Dangling")->getRoutineArguments(), nullptr);
    EXPECT_EQ(routine(nullptr, {})->getRoutineReturnType(), nullptr);
}

TEST_F(TypeFamilyTest, ImplementationNameAndDefaultValueComeFromTheDeclaringClassifier) {
    VNPClassType* type = classType("Motor");
    // Without a classifier the type falls back to its own name, an empty default value and an
    // unknown language.
    EXPECT_EQ(type->getImplementationName(), "Motor");
    EXPECT_EQ(type->getDefaultValue(), "");
    EXPECT_EQ(type->getLanguageKind(), lk_unknown);
    struct Case {
        languageKind language;
        const char* implementationProperty;
        const char* implementationValue;
        const char* defaultProperty;
        const char* expectedName;
        const char* expectedDefault;
    };
    // The classifier's language selects the property group. An empty implementation name counts as
    // not set and leaves "Motor". The Java row finds its own default value but takes no
    // implementation name from the C++ property, and the Ada row uses neither of the two C++
    // properties.
    const Case cases[] = {
        {lk_cpp, "CPP_CG.Type.ImplementationName", "MotorImpl", "CPP_CG.Type.DefaultValue", "MotorImpl", "0"},
        {lk_cpp, "CPP_CG.Type.ImplementationName", "", "CPP_CG.Type.DefaultValue", "Motor", "0"},
        {lk_c, "C_CG.Type.ImplementationName", "motor_t", "C_CG.Type.DefaultValue", "motor_t", "0"},
        {lk_java, "CPP_CG.Type.ImplementationName", "MotorImpl", "JAVA_CG.Type.DefaultValue", "Motor", "0"},
        {lk_ada, "CPP_CG.Type.ImplementationName", "MotorImpl", "CPP_CG.Type.DefaultValue", "Motor", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        VNPRhapType* classifier = modelType("Motor", c.language);
        classifier->setProperty(c.implementationProperty, c.implementationValue);
        classifier->setProperty(c.defaultProperty, "0");
        // Each row moves the same type to a new classifier, so a value kept from the row before
        // would show up as a wrong result.
        type->setItsVNPRhapClassifier(classifier);
        EXPECT_EQ(type->getImplementationName(), c.expectedName);
        EXPECT_EQ(type->getDefaultValue(), c.expectedDefault);
        EXPECT_EQ(type->getLanguageKind(), c.language);
    }
}

TEST_F(TypeFamilyTest, ScopedMangledNameCountsTheScopesOfTheQualifiedName) {
    struct Case {
        const char* scope;
        const char* name;
        const char* expected;
    };
    // Q is followed by the number of name parts, an underscore and each part with its length.
    // "a::b" with "C" has three parts and gives Q3_1a1b1C. The leading "::" in the third row adds
    // no empty part, so the count stays at 2.
    const Case cases[] = {
        {"drive", "Motor", "Q2_5drive5Motor"},
        {"a::b", "C", "Q3_1a1b1C"},
        {"::drive", "Motor", "Q2_5drive5Motor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        VNPRhapType* classifier = modelType(c.name, lk_cpp, c.scope);
        EXPECT_EQ(VNPType::getScopedMangledName(classifier, c.name, nullptr), c.expected);
    }
    // Without a scope there is no Q part, only the length and the name.
    EXPECT_EQ(VNPType::getScopedMangledName(modelType("Motor", lk_c), "Motor", nullptr), "5Motor");
    EXPECT_EQ(VNPType::getScopedMangledName(nullptr, "Motor", nullptr), "5Motor");
    // The string holds six characters with a null character in the third place. The name ends
    // there, so the length written is 2 and not 6.
    EXPECT_EQ(VNPType::getScopedMangledName(nullptr, std::string("Mo\0tor", 6), nullptr), "2Mo");
}

TEST_F(TypeFamilyTest, DeleteFromOwnerTriesNamedThenPredefinedThenUnnamed) {
    VNPType* named = classType("N");
    VNPType* predefined = integer();
    VNPType* unnamed = pointer(nullptr);
    VNPClassType* outer = classType("Outer");
    // A type nested in a class type stands in none of the three project lists, so its deletion has
    // to go through the outer type.
    VNPType* nested = CreateVNPVoidType(outer);
    ASSERT_NE(nested, nullptr);
    EXPECT_FALSE(nested->isNamedType() || nested->isUnnamedType() || nested->isPredefinedType());
    EXPECT_TRUE(predefined->isPredefinedType());
    // The sink is in place before the deletions, because looking in a list that does not hold the
    // type must not be reported as an error.
    LogSink sink;
    for (VNPType* type : {predefined, named, unnamed, nested})
        EXPECT_TRUE(type->deleteFromOwner());
    // Only Outer may remain; deleting its nested type must not take the outer type along.
    EXPECT_TRUE(project->getItsNamedType().size() == 1 && project->getItsNamedType()[0] == outer);
    EXPECT_TRUE(project->getItsPredefinedType().empty());
    EXPECT_TRUE(project->getItsUnnamedType().empty());
    EXPECT_TRUE(outer->getItsNestedType().empty());
    EXPECT_TRUE(sink.reports().empty());
}

TEST_F(TypeFamilyTest, NestedTypesResolveTheirProjectThroughTheOuterClassTypes) {
    VNPClassType* outer = classType("Outer");
    VNPClassType* middle = CreateVNPClassType(outer);
    VNPIntegerType* inner = CreateVNPIntegerType(middle);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getItsNestedType_back(), middle);
    // This link is set for types held directly by a project. The owner lookups below instead climb
    // from inner over middle and Outer until they reach one.
    EXPECT_EQ(inner->getItsVNPRhapProject(), nullptr);
    EXPECT_EQ(inner->getOwnerVNPRhapProject(), project);
    EXPECT_EQ(inner->getOwningVNPRhapProject(), project);
    // The project itself answers as the owning package, since no other package lies between it and
    // its types.
    EXPECT_EQ(inner->getOwningVNPRhapPackage(), project);
    EXPECT_EQ(inner->getOwningVNPTestModel(), builder.model());
    // A new sibling class does not own the type, so it must refuse and leave it alive; the next
    // line still uses it.
    EXPECT_FALSE(CreateVNPClassType(outer)->deleteItsNestedType(inner));
    EXPECT_TRUE(middle->deleteItsNestedType(inner));
}

TEST_F(TypeFamilyTest, DeletingATypeLeavesEveryReferrerAliveWithANullLink) {
    VNPIntegerType* t = integer();
    VNPPointerType* p = pointer(t);
    VNPArrayType* a = array(t, 3);
    VNPTyperefType* r = ref(t, "T");
    // The integer is both return type and argument type here, two separate links that have to be
    // cleared independently.
    VNPRoutineType* f = routine(t, {t});
    VNPRoutineArgument* argument = f->getItsVNPRoutineArgument()[0];
    VNPRhapType* classifier = modelType("T", lk_cpp);
    t->setItsVNPRhapClassifier(classifier);
    // The classifier knows the type through two lists, as declared type and as code value type,
    // and the deletion must remove it from both.
    classifier->addItsCodeValueType(t);
    EXPECT_EQ(t->getItsVNPPointerType().size(), 1u);
    EXPECT_EQ(t->getItsVNPRoutineArgument().size(), 1u);
    // From here on the integer is gone, and only its former referrers may be touched.
    ASSERT_TRUE(t->deleteFromOwner());
    EXPECT_EQ(p->getItsVNPType(), nullptr);
    EXPECT_EQ(a->getItsVNPType(), nullptr);
    EXPECT_EQ(r->getItsVNPType(), nullptr);
    EXPECT_EQ(f->getItsReturnType(), nullptr);
    EXPECT_EQ(argument->getItsVNPType(), nullptr);
    EXPECT_TRUE(classifier->getItsDeclaredVNPType().empty());
    EXPECT_TRUE(classifier->getItsCodeValueType().empty());
    // The pointer, the array and the routine stay in the unnamed list. The typedef "T" survives
    // too but stands in the named list, so it is not counted.
    EXPECT_EQ(project->getItsUnnamedType().size(), 3u);
}

TEST_F(TypeFamilyTest, SettersMoveTheBackListEntries) {
    VNPIntegerType* a = integer();
    VNPIntegerType* b = integer();
    VNPPointerType* p = pointer(a);
    // Setting a new target has to take the pointer out of the old target's back list and enter it
    // in the new one, or the old target would still list a pointer that no longer refers to it.
    EXPECT_TRUE(p->setItsVNPType(b));
    EXPECT_TRUE(a->getItsVNPPointerType().empty());
    EXPECT_EQ(b->getItsVNPPointerType().size(), 1u);
    // The false result means that there is no target now, not that the call failed: the link is
    // cleared and the back list emptied.
    EXPECT_FALSE(p->setItsVNPType(nullptr));
    EXPECT_TRUE(b->getItsVNPPointerType().empty());
    VNPRoutineType* f = routine(a, {});
    EXPECT_TRUE(f->setItsReturnType(b));
    EXPECT_TRUE(a->getItsReturnType_back().empty());
    EXPECT_EQ(b->getItsReturnType_back().front(), f);
    VNPRhapType* c1 = modelType("C1", lk_cpp);
    VNPRhapType* c2 = modelType("C2", lk_cpp);
    EXPECT_TRUE(a->setItsVNPRhapClassifier(c1));
    // The same rule for classifiers: moving to C2 removes the type from the list of C1 without a
    // null assignment in between.
    EXPECT_TRUE(a->setItsVNPRhapClassifier(c2));
    EXPECT_TRUE(c1->getItsDeclaredVNPType().empty());
    EXPECT_FALSE(a->setItsVNPRhapClassifier(nullptr));
    EXPECT_TRUE(c2->getItsDeclaredVNPType().empty());
}

// ---- The family as tables ----

TEST_F(TypeFamilyTest, MangledNames) {
    VNPIntegerType* i = integer();
    VNPIntegerType* c = integer(VNPIntegerType::ik_char);
    VNPRoutineType* noArgumentType = routine(nullptr, {});
    // This argument has no type and adds nothing to the name, so the routine's expected text is
    // the same F_v as for an empty argument list.
    CreateVNPRoutineArgument(noArgumentType);
    VNPRhapType* motor = modelType("Motor", lk_cpp, "drive");
    VNPRhapType* implicitType = modelType("Implicit", lk_cpp);
    // An implicit model type gives no scope; the last check of this test depends on it.
    implicitType->setIsImplicit(true);
    struct Case {
        const char* what;
        VNPType* type;
        const char* expected;
    };
    // A routine writes F, its arguments, an underscore and the return type, with v for a missing
    // one: (char, int) gives Fci_v. Text is preceded by its length after blanks and tabs are
    // dropped, so "unsigned int" becomes 11unsignedint. Other symbols turn into their decimal
    // character code between __0x and __: '*' is 42, and with the letters around it the text has
    // 10 characters. The byte E9 is read as a signed char, 233 - 256 = -23, which makes 9
    // characters.
    const std::vector<Case> cases = {
        {"void", CreateVNPVoidType_predefined(project), "v"},
        {"int", i, "i"},
        {"char", c, "c"},
        {"signed char", integer(1), "Sc"},
        {"long", integer(7), "l"},
        {"long long", integer(9), "L"},
        {"unsigned long long", integer(10), "UL"},
        {"bool", integer(12), "b"},
        {"kind 13", integer(13), ""},
        {"kind -1", integer(-1), ""},
        {"typedef", ref(i, "myint"), "i"},
        {"const", ref(i, "", true), "Ci"},
        {"const volatile", ref(i, "", true, true), "CVi"},
        {"reference to nothing", ref(nullptr, "", true), "C"},
        {"pointer to char", pointer(c), "Pc"},
        {"reference to const int", pointer(ref(i, "", true), true), "RCi"},
        {"pointer without pointee", pointer(nullptr), "P"},
        {"reference without pointee", pointer(nullptr, true), "R"},
        {"array of ten", array(i, 10), "A10_i"},
        {"array without element", array(nullptr, 0), "A0_"},
        {"routine (char, int)", routine(nullptr, {c, i}), "Fci_v"},
        {"routine (...)", routine(nullptr, {}, true), "Fe_v"},
        {"routine returning int", routine(i, {}), "F_i"},
        {"argument without type", noArgumentType, "F_v"},
        {"user code", uninterpreted("", "unsigned int"), "11unsignedint"},
        {"tab and symbol", uninterpreted("", "a\t*b"), "10a__0x42__b"},
        {"high byte", uninterpreted("", "\xE9"), "9__0x-23__"},
        {"name over code", uninterpreted("T1", "int"), "2T1"},
        {"empty", uninterpreted("", ""), "0"},
        {"class without classifier", classType("Motor"), "5Motor"},
        {"class with classifier", classType("Motor", VNPClassType::ck_struct, motor), "Q2_5drive5Motor"},
        {"enum with classifier", enumType("E", modelType("E", lk_cpp, "P")), "Q2_1P1E"},
        {"enum without classifier", enumType("E"), "1E"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // The rows hold results of factories, and a null would otherwise be dereferenced on the
        // next line.
        ASSERT_NE(row.type, nullptr);
        EXPECT_EQ(row.type->getMangledName(nullptr), row.expected);
    }
    // A model type (not implicit) as classifier scopes an uninterpreted type's name after "::".
    VNPUninterpretedType* scoped = uninterpreted("ns::Motor", "");
    scoped->setItsVNPRhapClassifier(motor);
    // The "ns" in the type's own name is dropped and replaced by the classifier's scope "drive",
    // which leaves two parts.
    EXPECT_EQ(scoped->getMangledName(nullptr), "Q2_5drive5Motor");
    VNPUninterpretedType* implicit = uninterpreted("", "long");
    implicit->setItsVNPRhapClassifier(implicitType);
    // With the implicit classifier the user code is used as it would be without one: four
    // characters, no scope.
    EXPECT_EQ(implicit->getMangledName(nullptr), "4long");
}

TEST_F(TypeFamilyTest, DeclarationPrefixes) {
    VNPIntegerType* i = integer();
    VNPIntegerType* c = integer(VNPIntegerType::ik_char);
    VNPIntegerType* b = integer(VNPIntegerType::ik_bool);
    VNPIntegerType* namedBool = integer(VNPIntegerType::ik_bool);
    // Only the Ada rows make use of this classifier: the named bool is written with the
    // classifier's name, the other one as "Boolean".
    namedBool->setItsVNPRhapClassifier(modelType("MyBool", lk_ada));
    VNPRhapType* cppMotor = modelType("Motor", lk_cpp, "drive");
    VNPRhapType* cType = modelType("S", lk_c);
    VNPRhapType* structTypedef = modelType("ST", lk_c);
    structTypedef->setProperty("C_CG.Type.StructAsTypedef", "True");
    VNPRhapType* structLower = modelType("SL", lk_c);
    // The property value is compared with regard to case, so "true" does not switch the typedef
    // form on and "struct SL" is expected.
    structLower->setProperty("C_CG.Type.StructAsTypedef", "true");
    VNPRhapType* unionTypedef = modelType("U", lk_c);
    unionTypedef->setProperty("C_CG.Type.UnionAsTypedef", "True");
    VNPRhapType* implemented = modelType("E", lk_c);
    implemented->setProperty("C_CG.Type.ImplementationName", "E_impl");
    // A use case serves as a classifier that is not a model type. For it the prefix takes the
    // classifier's own name, "enum UC", instead of the name of the enumeration.
    VNPRhapUseCase* notAModelType = CreateVNPRhapUseCase(package);
    notAModelType->setName("UC");
    notAModelType->setLanguageKind(lk_c);
    VNPRhapUseCase* publicNamed = CreateVNPRhapUseCase(package);
    publicNamed->setName("PN");
    publicNamed->setLanguageKind(lk_c);
    // $objectName stands for the name of the classifier's owner, here P, and $typeName for the
    // name of the type that is written, here E and not PN. The result is P_E_t.
    publicNamed->setProperty("C_CG.Type.PublicName", "$objectName_$typeName_t");
    struct Case {
        const char* what;
        VNPType* type;
        languageKind language;
        bool placeholder;
        const char* expected;
    };
    // The placeholder replaces only the name: "enum " before it and "*" after it stay. Java maps
    // char to "byte" and wchar_t to "char", and has no text for unsigned int. An integer type
    // asked for in C# or in an unknown language gives an empty text. In C a struct or union loses
    // its keyword when the matching typedef property is "True". A routine's prefix ends in an open
    // parenthesis, because the rest of the declaration follows after the declared name.
    const std::vector<Case> cases = {
        {"void", CreateVNPVoidType_predefined(project), lk_ada, true, "void"},
        {"int C++", i, lk_cpp, false, "int"},
        {"char Java", c, lk_java, false, "byte"},
        {"wchar_t Java", integer(VNPIntegerType::ik_wchar_t), lk_java, false, "char"},
        {"unsigned int Java", integer(VNPIntegerType::ik_unsigned_int), lk_java, false, ""},
        {"bool Ada", b, lk_ada, false, "Boolean"},
        {"bool Ada named", namedBool, lk_ada, false, "MyBool"},
        {"int C#", i, lk_c_sharp, false, ""},
        {"int unknown", i, lk_unknown, false, ""},
        {"kind 20", integer(20), lk_cpp, false, ""},
        {"enum Java", enumType("E"), lk_java, false, ""},
        {"enum C placeholder", enumType("E"), lk_c, true, "enum $type"},
        {"enum C", enumType("E"), lk_c, false, "enum E"},
        {"enum C in package", enumType("E", implemented), lk_c, false, "enum E_impl"},
        {"enum C public name", enumType("E", publicNamed), lk_c, false, "enum P_E_t"},
        {"enum C qualified", enumType("E", notAModelType), lk_c, false, "enum UC"},
        {"enum C++ placeholder", enumType("E", cppMotor), lk_cpp, true, "$type"},
        {"enum C++", enumType("E", cppMotor), lk_cpp, false, "drive::Motor"},
        {"enum Ada", enumType("E"), lk_ada, false, "E"},
        {"class C++", classType("Motor", 0, cppMotor), lk_cpp, false, "drive::Motor"},
        {"class Java placeholder", classType("Motor", 0, cppMotor), lk_java, true, "$type"},
        {"struct C", classType("S", 1, cType), lk_c, false, "struct S"},
        {"struct as typedef", classType("ST", 1, structTypedef), lk_c, false, "ST"},
        {"struct as typedef lower case", classType("SL", 1, structLower), lk_c, false, "struct SL"},
        {"union C", classType("U", 2, cType), lk_c, false, "union U"},
        {"union as typedef", classType("U", 2, unionTypedef), lk_c, false, "U"},
        {"RiCString", classType("RiCString", 1, cType), lk_c, false, "RiCString"},
        {"class C public name", classType("K", 1, publicNamed), lk_c, false, "K"},
        {"class C without classifier", classType("K"), lk_c, true, "$type"},
        {"class Ada RhpString", classType("RhpString"), lk_ada, false, "Oxf.Language_Independent_Types.RhpString"},
        {"class Ada RhpAddress", classType("RhpAddress", 0, cType), lk_ada, true,
         "Oxf.Language_Independent_Types.RhpAddress"},
        {"class Ada String", classType("String", 0, cppMotor), lk_ada, false, "String"},
        {"class Ada", classType("Motor", 0, cType), lk_ada, false, "S.Motor_t"},
        {"class unknown language", classType("K", 0, cType), static_cast<languageKind>(-1), false, "K"},
        {"const int", ref(i, "", true), lk_cpp, false, "int const"},
        {"const volatile int", ref(i, "", true, true), lk_cpp, false, "int const volatile"},
        {"qualifiers without type", ref(nullptr, "", true, true), lk_cpp, false, " const volatile"},
        {"typedef without classifier", ref(i, "Int"), lk_cpp, false, "Int"},
        {"typedef without classifier placeholder", ref(i, "Int"), lk_cpp, true, "$type"},
        {"pointer", pointer(i), lk_cpp, false, "int*"},
        {"reference", pointer(i, true), lk_cpp, false, "int&"},
        {"pointer without pointee", pointer(nullptr), lk_cpp, false, "*"},
        {"reference without pointee", pointer(nullptr, true), lk_cpp, false, "&"},
        {"pointer to class placeholder", pointer(classType("K", 0, cppMotor)), lk_cpp, true, "$type*"},
        {"array of char", array(c, 4), lk_c, false, "char"},
        {"array without element", array(nullptr, 4), lk_c, false, ""},
        {"routine", routine(i, {c}), lk_cpp, false, "int ("},
        {"routine without return", routine(nullptr, {}), lk_cpp, false, "void ("},
        {"uninterpreted", uninterpreted("", "unsigned  int"), lk_cpp, false, "unsigned  int"},
        {"uninterpreted named", uninterpreted("T", "int"), lk_java, false, "T"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.type, nullptr);
        // A null usage record is allowed; the rows ask for the text only and record no templates.
        EXPECT_EQ(row.type->getPrefixOfTypeDeclaration(row.language, nullptr, row.placeholder), row.expected);
    }
}

TEST_F(TypeFamilyTest, NamedTypeReferencesGoByTheirClassifiersLanguage) {
    VNPIntegerType* i = integer();
    VNPRhapType* inPackage = modelType("Counter", lk_c);
    inPackage->setProperty("C_CG.Type.ImplementationName", "counter_t");
    VNPTyperefType* cTypedef = ref(i, "Counter");
    cTypedef->setItsVNPRhapClassifier(inPackage);
    // C++ is requested, but the classifier is a C type, so its C implementation name is used. The
    // language argument does not decide for a named reference with a classifier.
    EXPECT_EQ(cTypedef->getPrefixOfTypeDeclaration(lk_cpp, nullptr, false), "counter_t");
    EXPECT_EQ(cTypedef->getPrefixOfTypeDeclaration(lk_java, nullptr, true), "$type");
    VNPTyperefType* cppTypedef = ref(i, "Motor");
    cppTypedef->setItsVNPRhapClassifier(modelType("Motor", lk_cpp, "drive"));
    // The reverse case: C is requested, and the C++ classifier still gives its qualified name.
    EXPECT_EQ(cppTypedef->getPrefixOfTypeDeclaration(lk_c, nullptr, false), "drive::Motor");
    EXPECT_EQ(cppTypedef->getPrefixOfTypeDeclaration(lk_c, nullptr, true), "$type");
    // The public name of a C classifier elsewhere ignores the placeholder.
    VNPRhapUseCase* publicNamed = CreateVNPRhapUseCase(package);
    publicNamed->setLanguageKind(lk_c);
    publicNamed->setProperty("C_CG.Type.PublicName", "$typeName_of_$objectName");
    VNPTyperefType* publicTypedef = ref(i, "Tick");
    publicTypedef->setItsVNPRhapClassifier(publicNamed);
    // The placeholder is requested here as well, and still the full public name comes back, put
    // together from the reference's name Tick and the owner's name P.
    EXPECT_EQ(publicTypedef->getPrefixOfTypeDeclaration(lk_c, nullptr, true), "Tick_of_P");
}

// A model type without any owner link, as a project from outside may hold one.
struct OwnerlessModelType : VNPRhapType {
    // The base constructor is given a package, and the link is cleared only afterwards, so that
    // getOwner returns null as the test requires.
    explicit OwnerlessModelType(VNPRhapPackage* package) : VNPRhapType(package) { itsVNPRhapPackage = nullptr; }
};

TEST_F(TypeFamilyTest, ThePublicNameOfAClassifierWithoutOwnerHasAnEmptyOwnerName) {
    // The classifier is a local object that no list of the model holds, which is why the test
    // calls releaseOwnedElements itself at its end.
    OwnerlessModelType classifier(package);
    classifier.setName("Gear");
    classifier.setLanguageKind(lk_c);
    ASSERT_EQ(classifier.getOwner(), nullptr);
    classifier.setProperty("C_CG.Type.PublicName", "$objectName::$typeName");
    VNPEnumType* e = enumType("E", &classifier);
    // $objectName is replaced by an empty text while the rest of the pattern stays, so "::"
    // remains in front of the type name.
    EXPECT_EQ(e->getPrefixOfTypeDeclaration(lk_c, nullptr, false), "enum ::E");
    VNPTyperefType* r = ref(integer(), "R");
    r->setItsVNPRhapClassifier(&classifier);
    EXPECT_EQ(r->getPrefixOfTypeDeclaration(lk_c, nullptr, true), "::R");
    classifier.releaseOwnedElements();
}

TEST_F(TypeFamilyTest, TemplateClassifiersAreRecordedInTheUsageRecord) {
    VNPRhapType* generic = modelType("List", lk_cpp, "util");
    project->setModificationAllowed();
    generic->setIsTemplate(true);
    VNPTemplateUsage usage;
    // The returned text is not needed. Java with a placeholder writes only "$type", yet the
    // template classifier must be recorded even though its name does not appear.
    classType("List", 0, generic)->getPrefixOfTypeDeclaration(lk_java, &usage, true);
    EXPECT_TRUE(usage.usesTemplate);
    ASSERT_EQ(usage.templates.size(), 1u);
    EXPECT_EQ(usage.templates[0], generic);
    VNPTemplateUsage none;
    classType("Plain", 0, modelType("Plain", lk_cpp))->getPrefixOfTypeDeclaration(lk_cpp, &none, false);
    // A classifier that is no template leaves the record as it was created.
    EXPECT_FALSE(none.usesTemplate);
}

TEST_F(TypeFamilyTest, Equality) {
    VNPIntegerType* i = integer();
    VNPIntegerType* i2 = integer();
    VNPIntegerType* c = integer(VNPIntegerType::ik_char);
    VNPIntegerType* sc = integer(VNPIntegerType::ik_signed_char);
    VNPIntegerType* uc = integer(VNPIntegerType::ik_unsigned_char);
    VNPEnumType* e = enumType("E");
    // The enumeration gets the same integer kind as the plain int, so the inequality of the two in
    // the table cannot come from different kinds.
    e->setIntegerKind(VNPIntegerType::ik_int);
    VNPVoidType* v = CreateVNPVoidType_predefined(project);
    VNPClassType* k = classType("K");
    VNPRoutineType* f = routine(i, {c});
    // This routine uses another int object and signed char in place of char. It equals the first
    // one only if both types are compared by content and the two char kinds count as the same.
    VNPRoutineType* g = routine(i2, {sc});
    // Creates an argument and gives it no type; the routine around it is fetched back on the next
    // line. Two routines with untyped arguments must not be equal.
    VNPRoutineArgument* withoutType = CreateVNPRoutineArgument(routine(i, {}));
    VNPRoutineType* fWithUntypedArgument = withoutType->getItsVNPRoutineType();
    // Ellipsis and direction are changed on purpose: neither takes part in the comparison.
    VNPRoutineType* fInOut = routine(i, {c}, true);
    fInOut->getItsVNPRoutineArgument()[0]->setDirection(VNPRoutineArgument::rad_inout);
    struct Case {
        const char* what;
        VNPType* a;
        VNPType* b;
        bool equal;
    };
    // Typedefs are looked through on both sides, while an unnamed const or volatile reference
    // makes a difference. An array of 0 elements matches one of 3, but 3 and 5 differ. As routine
    // arguments, a const int equals an int and a pointer equals an array, though outside an
    // argument list these pairs differ. A missing target is equal to nothing, not even to another
    // missing one. In user code only leading blanks are ignored, and equal names decide before the
    // code is compared.
    const std::vector<Case> cases = {
        {"char, signed char", c, sc, true},
        {"signed char, char", sc, c, true},
        {"char, unsigned char", c, uc, false},
        {"int, int", i, i2, true},
        {"int, enum", i, e, false},
        {"enum, int", e, i, false},
        {"enum, itself", e, e, true},
        {"enum, other enum", e, enumType("E"), false},
        {"enum, typedef of it", e, ref(e, "E2"), true},
        {"void, void", v, CreateVNPVoidType_predefined(project), true},
        {"void, typedef of void", v, ref(v, "V"), true},
        {"void, int", v, i, false},
        {"class, itself", k, k, true},
        {"class, same name", k, classType("K"), false},
        {"class, typedef of it", k, ref(k, "KK"), true},
        {"typedef, its type", ref(i, "T"), i, true},
        {"type, its typedef", i, ref(i, "T"), true},
        {"const ref, its type", ref(i, "", true), i, false},
        {"type, const ref", i, ref(i, "", true), false},
        {"two const refs", ref(i, "", true), ref(i2, "", true), true},
        {"const ref, volatile ref", ref(i, "", true), ref(i, "", false, true), false},
        {"typedef of const ref, const ref", ref(ref(i, "", true), "CI"), ref(i, "", true), true},
        {"arrays of 3 and 0", array(i, 3), array(i2, 0), true},
        {"arrays of 3 and 5", array(i, 3), array(i, 5), false},
        {"array, pointer", array(i, 3), pointer(i), false},
        {"pointer, array", pointer(i), array(i, 3), false},
        {"reference, pointer", pointer(i, true), pointer(i2), true},
        {"pointer, typedef of equal pointer", pointer(i), ref(pointer(i2), "PI"), true},
        {"pointer without pointee, pointer", pointer(nullptr), pointer(i), false},
        {"pointer, pointer without pointee", pointer(i), pointer(nullptr), false},
        {"pointers without pointee", pointer(nullptr), pointer(nullptr), false},
        {"arrays without element", array(nullptr, 0), array(nullptr, 0), false},
        {"array, array without element", array(i, 0), array(nullptr, 0), false},
        {"routines", f, g, true},
        {"routine, pointer to equal routine", f, pointer(g), true},
        {"pointer to routine, routine", pointer(g), f, true},
        {"routine, other return", f, routine(c, {c}), false},
        {"routine, no return", f, routine(nullptr, {c}), false},
        {"routine, ellipsis and direction", f, fInOut, true},
        {"routine, untyped argument", routine(i, {nullptr}), fWithUntypedArgument, false},
        {"routine args pointer and array", routine(nullptr, {pointer(i)}), routine(nullptr, {array(i2, 4)}), true},
        {"routine args const ref and int", routine(nullptr, {ref(i, "", true)}), routine(nullptr, {i}), true},
        {"routine, fewer arguments", f, routine(i, {}), false},
        {"user code with leading blanks", uninterpreted("", "  int"), uninterpreted("", "int"), true},
        {"user code with trailing blank", uninterpreted("", "int "), uninterpreted("", "int"), false},
        {"user code with tab", uninterpreted("", "\tint"), uninterpreted("", "int"), false},
        {"equal names", uninterpreted("T", "\tint"), uninterpreted("T", "int"), true},
        {"empty user codes and names", uninterpreted("", ""), uninterpreted("", ""), false},
        {"uninterpreted, typedef of it", uninterpreted("", "x"), ref(uninterpreted("", "x"), "X"), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Both operands have the static type VNPType*, so the general comparison runs. There a
        // routine with a return type differs from one without, unlike in the next test, which
        // compares through VNPRoutineType*.
        EXPECT_EQ(*row.a == row.b, row.equal);
    }
    // A null operand compares as unequal and is not dereferenced.
    EXPECT_FALSE(*i == nullptr);
    EXPECT_TRUE(f->isSameSignatureAs(g));
    // The signature question can be put to types that are no routines; two equal integers answer
    // with true.
    EXPECT_TRUE(i->isSameSignatureAs(i2));
    EXPECT_FALSE(i->isSameSignatureAs(nullptr));
}

TEST_F(TypeFamilyTest, SignatureMatchIgnoresMissingReturnTypes) {
    VNPIntegerType* i = integer();
    VNPRoutineType* f = routine(i, {i});
    // Here the right operand is statically a VNPRoutineType*, which selects the signature match. A
    // missing return type on either side is then accepted, while the table above expects false for
    // a routine compared with one that has no return type.
    EXPECT_TRUE(*f == routine(nullptr, {i}));
    EXPECT_TRUE(*routine(nullptr, {i}) == f);
    // The return types are int and a typedef of int, which count as the same.
    EXPECT_TRUE(*f == routine(ref(i, "Int"), {i}));
    // The leniency covers return types only; an argument without a type still prevents the match.
    EXPECT_FALSE(*f == routine(i, {nullptr}));
    // The cast picks the comparison for routine types, since a bare nullptr would not say which
    // pointer type is meant.
    EXPECT_FALSE(*f == static_cast<VNPRoutineType*>(nullptr));
    // Pointers to class types without declaring classifiers never match covariantly.
    EXPECT_FALSE(*routine(pointer(classType("A")), {}) == routine(pointer(classType("B")), {}));
}

// Cycles in type graphs from outside end every walk.
TEST_F(TypeFamilyTest, CyclicTypeGraphsEndEveryWalk) {
    VNPTyperefType* a = ref(nullptr, "", true);
    VNPTyperefType* b = ref(a, "", false, true);
    // The loop can be closed only now, because the second reference needs the first one as its
    // target. The chain then runs from a to b and back to a.
    a->setItsVNPType(b);
    EXPECT_FALSE(*a == b);
    // Even comparing the reference with itself gives false: the walk never reaches an actual type
    // that could be equal.
    EXPECT_FALSE(*a == a);
    // Each reference is visited once, so const from a is followed by volatile from b, and the walk
    // stops when it returns to a.
    EXPECT_EQ(a->getMangledName(nullptr), "CV");
    // The order is the reverse of the mangled name, because a reference writes the text of its
    // target first and then its own qualifier. No type name comes out of the loop, which leaves
    // the leading blank.
    EXPECT_EQ(a->getPrefixOfTypeDeclaration(lk_cpp, nullptr, false), " volatile const");
    // Both walks gather const and volatile, whichever of the two references they start from.
    EXPECT_TRUE(a->hasSameQualifiersAs(b));
    EXPECT_EQ(a->getRoutineArguments(), nullptr);
    EXPECT_EQ(ref(a, "T")->getRoutineReturnType(), nullptr);
    VNPPointerType* p = pointer(nullptr);
    // The shortest possible loop, a pointer to itself. It writes its own mark once and then stops.
    p->setItsVNPType(p);
    VNPPointerType* q = pointer(nullptr);
    q->setItsVNPType(q);
    EXPECT_EQ(p->getMangledName(nullptr), "P");
    EXPECT_EQ(p->getPrefixOfTypeDeclaration(lk_c, nullptr, false), "*");
    EXPECT_FALSE(*p == q);
    VNPRoutineType* f = routine(nullptr, {});
    f->setItsReturnType(f);
    // The routine returns itself. The return type is present but adds nothing on the second visit,
    // so there is no v as there would be for a missing one.
    EXPECT_EQ(f->getMangledName(nullptr), "F_");
    // The cast to VNPType* asks for the general comparison and not for the lenient signature
    // match.
    EXPECT_FALSE(*f == static_cast<VNPType*>(routine(nullptr, {})));
    // The check asks only whether the link is set, and in a loop it is.
    EXPECT_EQ(ConsistencyCheck(static_cast<const VNPTyperefType*>(a)), true);
}

// ---- Factories, lookups and checks ----

TEST_F(TypeFamilyTest, FactoriesAppendToTheListTheirSuffixNames) {
    VNPClassType* outer = classType("Outer");
    struct Case {
        const char* what;
        // The call is kept as a function because each row makes it twice, first with a null
        // project and then with the real one.
        std::function<VNPType*(VNPRhapProject*)> create;
        const char* list;
        std::int32_t kind;
    };
    using P = VNPRhapProject;
    const std::vector<Case> cases = {
        {"void predefined", [](P* p) { return CreateVNPVoidType_predefined(p); }, "predefined", 104},
        {"integer predefined", [](P* p) { return CreateVNPIntegerType_predefined(p); }, "predefined", 21},
        {"enum named", [](P* p) { return CreateVNPEnumType_named(p); }, "named", 14},
        {"enum unnamed", [](P* p) { return CreateVNPEnumType_unnamed(p); }, "unnamed", 14},
        {"class named", [](P* p) { return CreateVNPClassType_named(p); }, "named", 8},
        {"typeref named", [](P* p) { return CreateVNPTyperefType_named(p); }, "named", 98},
        {"typeref unnamed", [](P* p) { return CreateVNPTyperefType_unnamed(p); }, "unnamed", 98},
        {"typeref predefined", [](P* p) { return CreateVNPTyperefType_predefined(p); }, "predefined", 98},
        {"uninterpreted named", [](P* p) { return CreateVNPUninterpretedType_named(p); }, "named", 100},
        {"uninterpreted unnamed", [](P* p) { return CreateVNPUninterpretedType_unnamed(p); }, "unnamed",
         100},
        {"uninterpreted predefined", [](P* p) { return CreateVNPUninterpretedType_predefined(p); },
         "predefined", 100},
        {"routine unnamed", [](P* p) { return CreateVNPRoutineType_unnamed(p); }, "unnamed", 58},
        {"pointer unnamed", [](P* p) { return CreateVNPPointerType_unnamed(p); }, "unnamed", 28},
        {"pointer predefined", [](P* p) { return CreateVNPPointerType_predefined(p); }, "predefined", 28},
        {"array unnamed", [](P* p) { return CreateVNPArrayType_unnamed(p); }, "unnamed", 4},
    };
    // The explicit return type makes the lambda return the project's own list and not a copy. Any
    // name other than "named" and "unnamed" leads to the predefined list.
    auto listOf = [this](const std::string& list) -> std::vector<VNPType*>& {
        return list == "named" ? project->getItsNamedType()
               : list == "unnamed" ? project->getItsUnnamedType()
                                   : project->getItsPredefinedType();
    };
    // Modifications are switched off before the factories run. They must succeed all the same,
    // which the empty flag lists and the empty sink confirm at the end.
    project->clearModificationAllowed();
    LogSink sink;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.create(nullptr), nullptr);
        // The count is taken per row, since the lists grow from row to row and the named one
        // already holds Outer.
        std::size_t before = listOf(c.list).size();
        VNPType* type = c.create(project);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->getKind(), c.kind);
        // Whatever its own kind number, each type must also answer to 97, the kind that the whole
        // family shares.
        EXPECT_TRUE(type->isKindOf(97));
        EXPECT_EQ(listOf(c.list).size(), before + 1);
        EXPECT_EQ(listOf(c.list).back(), type);
        EXPECT_EQ(type->getOwnerVNPRhapProject(), project);
    }
    using N = VNPClassType;
    const std::vector<std::function<VNPType*(N*)>> nested = {
        [](N* o) { return CreateVNPVoidType(o); },         [](N* o) { return CreateVNPIntegerType(o); },
        [](N* o) { return CreateVNPEnumType(o); },         [](N* o) { return CreateVNPClassType(o); },
        [](N* o) { return CreateVNPTyperefType(o); },      [](N* o) { return CreateVNPUninterpretedType(o); },
        [](N* o) { return CreateVNPRoutineType(o); },      [](N* o) { return CreateVNPPointerType(o); },
        [](N* o) { return CreateVNPArrayType(o); },
    };
    for (const auto& create : nested) {
        // A null outer type gives null, just as a null project does for the factories above.
        EXPECT_EQ(create(nullptr), nullptr);
        VNPType* type = create(outer);
        ASSERT_NE(type, nullptr);
        // The nine factories append to the same nested list, so after each call the new type must
        // be the last entry.
        EXPECT_EQ(outer->getItsNestedType().back(), type);
    }
    EXPECT_EQ(CreateVNPRoutineArgument(nullptr), nullptr);
    // Types are no model elements: nothing was marked, checked or reported.
    EXPECT_TRUE(project->getModifiedLocallyFlags().empty());
    EXPECT_TRUE(project->getModifiedContainerFlags().empty());
    EXPECT_TRUE(sink.reports().empty());
    // Changing a type is also possible while modifications are switched off, and the setter
    // reports success.
    EXPECT_TRUE(uninterpreted("", "x")->setUserCode("y"));
}

TEST_F(TypeFamilyTest, CorrespondingPredefinedJavaTypeMatchesTheTrimmedTextExactly) {
    VNPIntegerType* javaLong = integer(VNPIntegerType::ik_long);
    javaLong->setName("long");
    // Blanks on both sides are removed before the comparison; the case of the letters is kept, as
    // the next line shows.
    EXPECT_EQ(uninterpreted("", " long ")->getCorrespondingPredefinedJavaType(), javaLong);
    EXPECT_EQ(uninterpreted("", "Long")->getCorrespondingPredefinedJavaType(), nullptr);
    EXPECT_EQ(uninterpreted("", "")->getCorrespondingPredefinedJavaType(), nullptr);
    // The text names a Java type as well, but the project holds no predefined type for it, and
    // none is created.
    EXPECT_EQ(uninterpreted("", "int")->getCorrespondingPredefinedJavaType(), nullptr);
    VNPUninterpretedType* nested = CreateVNPUninterpretedType(classType("Outer"));
    nested->setUserCode("long");
    // The nested type has no project link of its own, so the predefined list must be found through
    // the outer class type.
    EXPECT_EQ(nested->getCorrespondingPredefinedJavaType(), javaLong);
}

TEST_F(TypeFamilyTest, ConsistencyChecksReportMissingLinks) {
    auto nullText = [](const std::string& type) {
        return "The parameter value NULL of type '" + type + "*' was passed to function 'VNPADT::ConsistencyCheck'.";
    };
    auto multiplicity = [](const std::string& role) {
        return "An invalid multiplicity for the relation '" + role +
               "' was observed by function 'VNPADT::ConsistencyCheck'.";
    };
    const std::string kCast = "Unknown exception in VNPADT::vnp_cast<VNPType>";
    struct Case {
        const char* what;
        // The check is deferred so that it runs while the row's own sink is listening, not while
        // the table is being built.
        std::function<bool()> check;
        bool result;
        std::vector<std::string> reports;
    };
    VNPClassType* outer = classType("Outer");
    CreateVNPIntegerType(outer);
    // Only the first of the two arguments lacks a type, so a single report is expected. The
    // missing return type causes none.
    VNPRoutineType* f = routine(nullptr, {nullptr, integer()});
    // For a null void, integer or uninterpreted type the check goes on to the base: it reports the
    // null, then the failed cast, then the null as a root type. The null enumeration stops after
    // its own report. The casts on the null values select the overload that is tested, as a bare
    // nullptr could not.
    const std::vector<Case> cases = {
        {"null root", [] { return ConsistencyCheck(static_cast<const VNPType*>(nullptr)); }, false,
         {nullText("VNPADT::VNPType")}},
        {"null void", [] { return ConsistencyCheck(static_cast<const VNPVoidType*>(nullptr)); }, false,
         {nullText("VNPADT::VNPVoidType"), kCast, nullText("VNPADT::VNPType")}},
        {"null integer", [] { return ConsistencyCheck(static_cast<const VNPIntegerType*>(nullptr)); }, false,
         {nullText("VNPADT::VNPIntegerType"), kCast, nullText("VNPADT::VNPType")}},
        {"null uninterpreted", [] { return ConsistencyCheck(static_cast<const VNPUninterpretedType*>(nullptr)); },
         false, {nullText("VNPADT::VNPUninterpretedType"), kCast, nullText("VNPADT::VNPType")}},
        {"null enum", [] { return ConsistencyCheck(static_cast<const VNPEnumType*>(nullptr)); }, false,
         {nullText("VNPADT::VNPEnumType")}},
        {"integer", [&] { return ConsistencyCheck(static_cast<const VNPIntegerType*>(integer())); }, true, {}},
        {"enum", [&] { return ConsistencyCheck(static_cast<const VNPEnumType*>(enumType("E"))); }, true, {}},
        {"class with nested", [&] { return ConsistencyCheck(static_cast<const VNPClassType*>(outer)); }, true, {}},
        {"reference without type", [&] { return ConsistencyCheck(static_cast<const VNPTyperefType*>(ref(nullptr))); },
         false, {multiplicity("VNPADT::VNPTyperefType::itsVNPType")}},
        {"pointer without pointee",
         [&] { return ConsistencyCheck(static_cast<const VNPPointerType*>(pointer(nullptr))); }, false,
         {multiplicity("VNPADT::VNPPointerType::itsVNPType")}},
        {"array without element",
         [&] { return ConsistencyCheck(static_cast<const VNPArrayType*>(array(nullptr, 1))); }, false,
         {multiplicity("VNPADT::VNPArrayType::itsVNPType")}},
        {"routine with untyped argument", [&] { return ConsistencyCheck(static_cast<const VNPRoutineType*>(f)); },
         false, {multiplicity("VNPADT::VNPRoutineArgument::itsVNPType")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sink per row keeps the reports of one check out of the comparison for the next.
        LogSink sink;
        EXPECT_EQ(c.check(), c.result);
        std::vector<std::string> texts;
        for (const LoggedReport& report : sink.reports())
            texts.push_back(report.text);
        // The whole list is compared, so an additional report or a different order fails as well.
        EXPECT_EQ(texts, c.reports);
    }
}

TEST_F(TypeFamilyTest, TypesWriteTheirNodesAroundTheRootNode) {
    VNPIntegerType* i = integer();
    i->setName("int");
    VNPRoutineType* f = routine(i, {i});
    f->getItsVNPRoutineArgument()[0]->setDirection(VNPRoutineArgument::rad_in);
    VNPPointerType* p = pointer(f);
    auto xml = [](VNPType* type) {
        xmlNodePtr node = type->getXml(false);
        std::string text = xmlNodeToText(node);
        // The caller owns the node, which is freed once its text has been taken.
        xmlFreeNode(node);
        return text;
    };
    const std::string pointerXml = xml(p);
    // The ids are read from the objects and not written out in the expected text, so the test does
    // not depend on their values.
    const std::string id = std::string("\"") + p->getXmlId() + "\"";
    const std::string routineId = std::string("\"") + f->getXmlId() + "\"";
    const std::string argumentId = std::string("\"") + f->getItsVNPRoutineArgument()[0]->getXmlId() + "\"";
    const std::string intId = std::string("\"") + i->getXmlId() + "\"";
    // The root's node comes first inside the pointer's node, with its back references in a set
    // order and an empty element for each one that is not set. The pointer's own link follows
    // after it.
    const std::string expected =
        "<VNPPointerType id=" + id + " isReference=\"false\">\n"
        "  <VNPType name=\"\" idString=\"\">\n"
        "    <VNPType_itsReturnType_back/>\n"
        "    <VNPType_itsReturnCodeType_back/>\n"
        "    <VNPType_itsVNPPointerType/>\n"
        "    <VNPType_itsVNPArrayType/>\n"
        "    <VNPType_itsVNPTyperefType/>\n"
        "    <VNPType_itsMemberType_back/>\n"
        "    <VNPType_itsVNPRoutineArgument/>\n"
        "    <VNPType_itsCodeType_back/>\n"
        "    <VNPType_itsVNPRhapClassifier/>\n"
        "    <VNPType_itsSignature_back/>\n"
        "  </VNPType>\n"
        "  <VNPPointerType_itsVNPType>\n"
        "    <Ref id=" + routineId + "/>\n"
        "  </VNPPointerType_itsVNPType>\n"
        "</VNPPointerType>";
    EXPECT_EQ(pointerXml, expected);
    std::string routineXml = xml(f);
    EXPECT_NE(routineXml.find("<VNPRoutineType id=" + routineId + " hasEllipsis=\"false\">"), std::string::npos);
    // The link is written from both ends: the pointer names the routine as its target, and the
    // routine's root part lists the pointer.
    EXPECT_NE(routineXml.find("<VNPType_itsVNPPointerType>\n      <Ref id=" + id + "/>"), std::string::npos);
    EXPECT_NE(routineXml.find("<VNPRoutineArgument id=" + argumentId + " direction=\"in\">"), std::string::npos);
    EXPECT_NE(routineXml.find("<VNPRoutineType_itsReturnType>\n    <Ref id=" + intId + "/>"), std::string::npos);
    std::string intXml = xml(i);
    EXPECT_NE(intXml.find("<VNPIntegerType id=" + intId + " kind=\"int\">"), std::string::npos);
    // The integer refers back to the argument and not to the routine that holds it.
    EXPECT_NE(intXml.find("<VNPType_itsVNPRoutineArgument>\n      <Ref id=" + argumentId + "/>"), std::string::npos);
    // The integer part of an enumeration carries no id; an empty literal list is written empty.
    std::string enumXml = xml(enumType("E"));
    EXPECT_NE(enumXml.find("<VNPIntegerType kind=\"int\">"), std::string::npos);
    EXPECT_NE(enumXml.find("<VNPEnumType_itsVNPConstant/>"), std::string::npos);
    // Kinds outside their tables cannot be written.
    VNPClassType* badClass = classType("K", 3);
    VNPIntegerType* badInteger = integer(13);
    // The faulty argument is added to the routine that was written without trouble above, so that
    // one argument alone makes the difference.
    VNPRoutineArgument* badArgument = CreateVNPRoutineArgument(f);
    badArgument->setDirection(4);
    EXPECT_EQ(badClass->getXml(false), nullptr);
    EXPECT_EQ(badInteger->getXml(false), nullptr);
    EXPECT_EQ(badArgument->getXml(false), nullptr);
    // A part that cannot be written makes the whole routine fail; no node without the argument is
    // returned.
    EXPECT_EQ(f->getXml(false), nullptr);
}

TEST_F(TypeFamilyTest, TheProjectWritesItsTypeListsSortedByMangledName) {
    // Letters compare without regard to case: alpha before Bravo, although "B" is the lower byte.
    classType("Bravo");
    classType("alpha");
    // Stored as char before bool, the reverse of their mangled names "c" and "b", so sorting the
    // predefined list would change the order and be noticed.
    integer(VNPIntegerType::ik_char)->setName("char");
    integer(VNPIntegerType::ik_bool)->setName("bool");
    // The flag asks for sorted lists; the same project is written again without it below.
    xmlNodePtr node = project->getXml(true);
    std::string text = xmlNodeToText(node);
    xmlFreeNode(node);
    EXPECT_LT(text.find("name=\"alpha\""), text.find("name=\"Bravo\""));
    // The predefined list keeps its stored order.
    EXPECT_LT(text.find("name=\"char\""), text.find("name=\"bool\""));
    xmlNodePtr unsorted = project->getXml(false);
    text = xmlNodeToText(unsorted);
    xmlFreeNode(unsorted);
    // Bravo was created first and leads again. Writing the sorted form before must therefore have
    // left the project's own list untouched.
    EXPECT_LT(text.find("name=\"Bravo\""), text.find("name=\"alpha\""));
}

} // namespace
} // namespace VNPADT::testing
