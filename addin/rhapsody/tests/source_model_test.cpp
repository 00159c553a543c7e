// The source model: the entity-list grammar, the load, inheritance and the lookups.
#include "SourceInterface.h"

#include "qmx_temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Parses single entity-list lines through the entity constructors, and loads whole lists through
// SourceInterface to check the keys, owners, types and answers that come out. The line tests need
// no model, because an entity fills its fields from its own text. The load and query tests each
// start from a fresh model and assert that Load returns 0 before they look things up, since the
// lookups depend on what that load registered. Keys such as CLASS|::A::C tie a line of the list to
// its entity. Several tests share one fixture list, so their counts and names must change together
// with that list; the others write a short list of their own.
const std::string kFixture = std::string(QMX_TEST_DATA) + "/Tovari.txt";

// Writes a file of that name into the process's own temporary folder (gone at the end of the run).
std::string WriteTemp(const std::string& name, const std::string& text) {
    // The folder is static, so it is made on the first call, serves the later ones, and outlives
    // them: the returned paths stay usable after this function ends. Two calls with the same name
    // overwrite the same file.
    static QMXTempFolder folder("qmx_source_model");
    const std::string path = folder.file(name);
    // The unnamed stream is closed at the end of this statement, so the text is complete on disk
    // before the caller loads it. Binary mode keeps a \r\n in the text exactly as the test wrote
    // it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The result is null both for a key that is not registered and for an entity of another class,
// because the cast fails on either. Callers therefore assert the pointer before using it.
template <class T>
T* As(SourceInterface& model, const std::string& key) {
    return dynamic_cast<T*>(model.GetEntity(key));
}

}  // namespace

// Each line is parsed alone, without a load. In names ;; stands for ::, and in type words a dot
// stands for a blank.
TEST(SourceModelLine, CommonPartAndKinds) {
    CppClass cls(R"(CLASS ";;A;;C" c3 FILE "/gen/C.h" LINE 6 BASE ;;A;;Mid ;;OMEvent  OOVMNAME C_oovm)");
    EXPECT_EQ(cls.kind, "CLASS");
    EXPECT_EQ(cls.name, "::A::C");
    EXPECT_EQ(cls.shortName, "C");
    EXPECT_EQ(cls.entityId, "c3");
    EXPECT_EQ(cls.file, "/gen/C.h");
    EXPECT_EQ(cls.line, "6");
    EXPECT_EQ(cls.key, "CLASS|::A::C");
    // The blank left between the base list and OOVMNAME ends the last name, hence the closing bar.
    // The STRUCT line below stops right after its last base and has no such bar.
    EXPECT_EQ(cls.baseNames, "::A::Mid|::OMEvent|");
    // A class with bases starts with its inheritance still to be done. One without bases, like
    // Plain below, has nothing to wait for and starts as true.
    EXPECT_FALSE(cls.membersInherited);
    EXPECT_EQ(cls.oovmName, "C_oovm");

    CppClass plain(R"(CLASS "Plain" c FILE "/f.h" LINE 1  OOVMNAME P)");
    EXPECT_EQ(plain.shortName, "Plain");
    EXPECT_TRUE(plain.membersInherited);
    EXPECT_EQ(plain.oovmName, "P");

    EXPECT_TRUE(CppClass(R"(CLASS ";;OMDefaultInBound" c FILE "f" LINE 1  OOVMNAME x)").isPortInterface);
    EXPECT_TRUE(CppClass(R"(CLASS ";;P;;xFlowInterface" c FILE "f" LINE 1  OOVMNAME x)").isFlowInterface);
    // The last name alone is not enough: the same word inside a scope, as in the line above, is a
    // flow interface, and without a scope it is not.
    EXPECT_FALSE(CppClass(R"(CLASS "xFlowInterface" c FILE "f" LINE 1  OOVMNAME x)").isFlowInterface);

    // The id word is missing here, so the next word, FILE, is taken as the id. File, line and type
    // then stay empty instead of being filled from shifted words.
    CppVariable noId(R"(VARIABLE ";;A;;w" FILE "/gen/w.h" LINE 21 TYPE int CTYPE "int" )");
    EXPECT_EQ(noId.entityId, "FILE");
    EXPECT_EQ(noId.file, "");
    EXPECT_EQ(noId.line, "");
    EXPECT_EQ(noId.typeName, "");

    CppVariable raw(R"(VARIABLE ";;gRaw" v FILE "g" LINE 1 TYPE MY.T CTYPE "MYINT" )");
    EXPECT_EQ(raw.typeName, "MY T");
    EXPECT_EQ(raw.cType, "MYINT ");  // the IN branch keeps the trailing blank
    EXPECT_EQ(raw.className, "");

    CppRoutine ctor(R"(ROUTINE ";;A;;C;;C" r FILE "f" LINE 9 CTOR IN ;;A;;C public PNAMES( n ) TNAMES( int ) CNAMES( "int" ) IDENT C_ctor  OOVMNAME o)");
    EXPECT_TRUE(ctor.isConstructor);
    // The line has no DEFINED word, which is what leaves this false.
    EXPECT_FALSE(ctor.isDefined);
    EXPECT_EQ(ctor.className, "::A::C");
    EXPECT_EQ(ctor.inWord, "public");
    EXPECT_EQ(ctor.paramNames, "n");
    EXPECT_EQ(ctor.typeNames, "int");
    // The code type names keep their quotes, unlike the CTYPE text of a variable or typedef, which
    // is stored without them.
    EXPECT_EQ(ctor.cTypeNames, "\"int\"");
    EXPECT_EQ(ctor.ident, "C_ctor");
    EXPECT_EQ(ctor.oovmName, "o");
    // The middle part is the IDENT word, not the routine's name, and the owner class follows it. A
    // free routine leaves the last part empty but keeps the bar, as in ROUTINE|free_1|.
    EXPECT_EQ(ctor.key, "ROUTINE|C_ctor|::A::C");

    CppEnum mode(R"(ENUM ";;A;;Mode" e FILE "f" LINE 15 FROM 0 TO 2 OFF 0 ON 1 ON_HOLD)");
    EXPECT_EQ(mode.fromValue, 0);
    EXPECT_EQ(mode.toValue, 2);
    // Words after the range are read in pairs of literal and value, and values stay text. ON_HOLD
    // ends the line without a value and is kept with an empty one rather than dropped.
    EXPECT_EQ(mode.literals, (std::map<std::string, std::string>{{"OFF", "0"}, {"ON", "1"}, {"ON_HOLD", ""}}));
    // Enums, structs, unions and typedefs are keyed by the last part of their name, while classes
    // use the full name. Two such types with equal last names in different namespaces therefore
    // compete for one key.
    EXPECT_EQ(mode.key, "ENUM|Mode");
    EXPECT_EQ(mode.providedEligibility, 1);

    CppTypedef alias(R"(TYPEDEF ";;A;;Speed" t FILE "f" LINE 16 IS unsigned.int CTYPE "unsigned int" )");
    EXPECT_EQ(alias.aliasedType, "unsigned int");
    EXPECT_EQ(alias.aliasedCType, "unsigned int");
    EXPECT_TRUE(alias.isTypedef);

    CppStruct pt(R"(STRUCT ";;A;;Pt" s FILE "f" LINE 18 BASE ;;A;;P0 ;;A;;P1)");
    EXPECT_EQ(pt.baseNames, "::A::P0|::A::P1");
    EXPECT_EQ(pt.key, "STRUCT|Pt");

    CppNamespace anonymous(R"(NAMESPACE "@" n9 FILE "f" LINE 1)");
    // An unnamed entity would share its name @ with others, so its id word takes the name's place
    // in the key.
    EXPECT_EQ(anonymous.key, "NAMESPACE|n9");
}

// The class of a type is decided from its text alone. Letter case and a leading :: make no
// difference, but const does: const int is no integer here. Eligibility 1 goes with a yes from
// IsProvidedInterfaceEntity and 2 with a no, as the typedefs Speed and Blob show in the later
// tests.
TEST(SourceModelLine, ClassifiesTypeTexts) {
    struct Case { const char* text; bool integer, isUnsigned, real, string, boolean, isVoid; int eligibility; };
    const Case cases[] = {
        {"int", true, false, false, false, false, false, 1},
        {"Unsigned Long", true, true, false, false, false, false, 1},
        {"::unsigned char", true, true, false, false, false, false, 1},
        {"const int", false, false, false, false, false, false, 2},
        {"double", false, false, true, false, false, false, 1},
        {"char*", false, false, false, true, false, false, 1},
        {"RhpBoolean", false, false, false, false, true, false, 1},
        {"void", false, false, false, false, false, true, 2},
    };
    for (const Case& c : cases) {
        CppType type(c.text);
        SCOPED_TRACE(c.text);
        // The key keeps the text as given, case and leading :: included, so two spellings of one
        // type have different keys.
        EXPECT_EQ(type.key, std::string("TYPE|") + c.text);
        EXPECT_EQ(type.isInteger, c.integer);
        EXPECT_EQ(type.isUnsigned, c.isUnsigned);
        EXPECT_EQ(type.isReal, c.real);
        EXPECT_EQ(type.isString, c.string);
        EXPECT_EQ(type.isBoolean, c.boolean);
        EXPECT_EQ(type.isVoid, c.isVoid);
        EXPECT_EQ(type.providedEligibility, c.eligibility);
    }
    // The & at the end of the name is what turns the eligibility to 2; the enum Mode without it
    // has 1.
    CppEnum byRef(R"(ENUM ";;Mode&" e FILE "f" LINE 1)");
    EXPECT_EQ(byRef.providedEligibility, 2);
}

TEST(SourceModelLoad, FixtureEntitiesAndLists) {
    SourceInterface model(nullptr);
    ASSERT_EQ(model.Load(kFixture), 0);

    std::vector<CppNamespace*> namespaces;
    model.GetNamespaces(namespaces);
    ASSERT_EQ(namespaces.size(), 3u);
    // The nested ::A::B comes before its parent ::A, so code that walks this list cannot count on
    // parents coming first.
    EXPECT_EQ(namespaces[0]->name, "::A::B");
    EXPECT_EQ(namespaces[1]->name, "::A");
    EXPECT_EQ(namespaces[2]->name, "::C");

    std::vector<CppClass*> classes;
    model.GetClasses(classes);
    ASSERT_EQ(classes.size(), 6u);  // Base, Mid, C, D, "@", Later; malformed lines skipped
    // As with the unnamed namespace, the key of the class @ is built from its id word.
    EXPECT_EQ(classes[4]->key, "CLASS|anon7");

    auto* base = As<CppClass>(model, "CLASS|::A::Base");
    auto* mid = As<CppClass>(model, "CLASS|::A::Mid");
    auto* c = As<CppClass>(model, "CLASS|::A::C");
    auto* d = As<CppClass>(model, "CLASS|::A::D");
    ASSERT_TRUE(base && mid && c && d);
    // Only direct bases are held. C also receives members of Base, as the chain test shows, but
    // Base reaches it through Mid and is absent from this list.
    EXPECT_EQ(c->baseClasses, std::vector<CppClass*>{mid});
    // ::A::Later is listed after D, so it is not among D's bases.
    EXPECT_EQ(d->baseClasses, std::vector<CppClass*>{c});
    EXPECT_TRUE(c->hasUndefinedRoutines);

    auto* f = As<CppRoutine>(model, "ROUTINE|f_1|::A::Base");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVirtual && f->isDefined);
    // The type list of an ordinary routine starts with the result type, which makes no argument.
    // Argument numbers count the parameters only, from 0, so y is number 1.
    ASSERT_EQ(f->routineArguments.size(), 2u);
    CppArgument* y = f->routineArguments[1];
    EXPECT_EQ(y->key, "ARGUMENT|f_1|::A::Base|1");
    // An argument's name is the routine's full name plus its number; the parameter's own name is
    // found only in shortName.
    EXPECT_EQ(y->name, "::A::Base::f|1");
    EXPECT_EQ(y->shortName, "y");
    // The two types of an argument can differ: this text lacks the reference, while argType below
    // is the entity of const int &. Eligibility depends on that difference.
    EXPECT_EQ(y->typeText, "const int");
    EXPECT_EQ(y->argType, model.GetEntity("TYPE|const int &"));
    EXPECT_EQ(y->ownerEntity, f);

    auto* ctor = As<CppRoutine>(model, "ROUTINE|C_ctor|::A::C");
    ASSERT_NE(ctor, nullptr);
    ASSERT_EQ(ctor->routineArguments.size(), 1u);  // a constructor has no result entry
    EXPECT_EQ(ctor->routineArguments[0]->key, "ARGUMENT|C_ctor|::A::C|0");
    EXPECT_EQ(ctor->ownerClass, c);

    // A type word that names a loaded typedef takes that entity as the code type.
    auto* g = As<CppRoutine>(model, "ROUTINE|g_1|::A::Mid");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->routineArguments.empty());

    auto* freeRoutine = As<CppRoutine>(model, "ROUTINE|free_1|");
    ASSERT_NE(freeRoutine, nullptr);
    ASSERT_EQ(freeRoutine->routineArguments.size(), 1u);
    EXPECT_EQ(freeRoutine->routineArguments[0]->argType->key, "TYPE|char *");
    EXPECT_EQ(freeRoutine->ownerClass, nullptr);

    auto* speed = As<CppVariable>(model, "VARIABLE|::A::Base::speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(speed->isConst);
    // The const is moved into isConst and dropped from typeName, but cType keeps it.
    EXPECT_EQ(speed->typeName, "int");
    EXPECT_EQ(speed->cType, "const int");
    EXPECT_EQ(speed->ownerClass, base);
    auto* count = As<CppVariable>(model, "VARIABLE|::gCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->cType, "unsigned long");
    EXPECT_EQ(count->className, "");
    EXPECT_NE(model.GetEntity("VARIABLE|::A::w"), nullptr);

    EXPECT_NE(As<CppEnum>(model, "ENUM|Mode"), nullptr);
    auto* speedType = As<CppTypedef>(model, "TYPEDEF|Speed");
    ASSERT_NE(speedType, nullptr);
    EXPECT_EQ(speedType->providedEligibility, 1);
    EXPECT_EQ(As<CppTypedef>(model, "TYPEDEF|Blob")->providedEligibility, 2);
    EXPECT_NE(As<CppStruct>(model, "STRUCT|Pt"), nullptr);
    EXPECT_NE(As<CppUnion>(model, "UNION|U"), nullptr);
    // Quotes are stripped and a missing leading :: is supplied, so both spellings reach the same
    // typedef.
    EXPECT_EQ(model.GetTypeEntity("\"::A::Speed\""), speedType);
    EXPECT_EQ(model.GetTypeEntity("A::Speed"), speedType);
}

// Each class below Base in the chain gets copies of the inherited members, registered under its
// own name. They are separate entities with their own arguments, not further references to the one
// in Base.
TEST(SourceModelLoad, InheritedCopiesOverAChain) {
    SourceInterface model(nullptr);
    ASSERT_EQ(model.Load(kFixture), 0);
    auto* base = As<CppRoutine>(model, "ROUTINE|f_1|::A::Base");
    auto* c = As<CppClass>(model, "CLASS|::A::C");
    auto* d = As<CppClass>(model, "CLASS|::A::D");
    for (const char* derived : {"::A::Mid", "::A::C", "::A::D"}) {
        SCOPED_TRACE(derived);
        auto* copy = As<CppRoutine>(model, std::string("ROUTINE|f_1|") + derived);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isInherited);
        // The key names the class that holds the copy, while className still names the class that
        // declared the routine.
        EXPECT_EQ(copy->className, "::A::Base");
        EXPECT_EQ(copy->ident, "f_1");
        ASSERT_EQ(copy->routineArguments.size(), 2u);
        EXPECT_EQ(copy->routineArguments[1]->key, std::string("ARGUMENT|f_1|") + derived + "|1");
        // Arguments are copied with new keys, but their types are not: the copy points to the same
        // type entity as the original.
        EXPECT_EQ(copy->routineArguments[1]->argType, base->routineArguments[1]->argType);
        EXPECT_NE(model.GetEntity(std::string("VARIABLE|") + derived + "::speed"), nullptr);
    }
    // Constructors and destructors are not inherited; g of Mid reaches C and D.
    EXPECT_EQ(model.GetEntity("ROUTINE|C_ctor|::A::D"), nullptr);
    EXPECT_EQ(model.GetEntity("ROUTINE|C_dtor|::A::D"), nullptr);
    EXPECT_NE(model.GetEntity("ROUTINE|g_1|::A::D"), nullptr);
    EXPECT_EQ(d->classRoutines.size(), 2u);   // f and g
    EXPECT_EQ(c->classRoutines.size(), 4u);   // ctor, dtor, f, g
    EXPECT_EQ(d->classVariables.size(), 1u);
    // D has a base, so this started as false at parsing; the load sets it once the copies are
    // made.
    EXPECT_TRUE(d->membersInherited);
    // First registration wins in the identity map.
    EXPECT_EQ(model.FindRoutine("trace#f_1##"), base);
}

// FindEntity takes a kind and a name, where GetEntity wants the exact key. So g_1 without a class
// gives the routine of Mid, not the copies in C or D; an argument is found by routine name
// although its key holds the ident; and ::A::Mode finds the key ENUM|Mode. An empty name, a
// missing bar or an unknown name gives null.
TEST(SourceModelLoad, FindEntityByKindAndName) {
    SourceInterface model(nullptr);
    ASSERT_EQ(model.Load(kFixture), 0);
    struct Case { const char* text; const char* key; };
    const Case cases[] = {
        {"CLASS|::A::C", "CLASS|::A::C"},
        {"CLASS|", nullptr},
        {"CLASS", nullptr},
        {"ROUTINE|g_1", "ROUTINE|g_1|::A::Mid"},
        {"VARIABLE|::A::Base::speed", "VARIABLE|::A::Base::speed"},
        {"ARGUMENT|::A::Base::f|0", "ARGUMENT|f_1|::A::Base|0"},
        {"ENUM|::A::Mode", "ENUM|Mode"},
        {"NAMESPACE|::A::B", "NAMESPACE|::A::B"},
        {"CLASS|::A::Nothing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CppEntity* found = model.FindEntity(c.text);
        if (c.key == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->key, c.key);
        }
    }
}

TEST(SourceModelLoad, ReloadKeepsEarlierEntitiesAlive) {
    SourceInterface model(nullptr);
    ASSERT_EQ(model.Load(kFixture), 0);
    CppEntity* first = model.GetEntity("CLASS|::A::C");
    // The count must be taken before the second load, which replaces the registered entities.
    const std::size_t registered = model.GetEntities().size();
    ASSERT_EQ(model.Load(kFixture), 0);
    // Everything registered by the first load moves to the retired list instead of being deleted,
    // so pointers that callers still hold remain usable.
    EXPECT_EQ(model.GetRetiredEntities().size(), registered);
    CppEntity* second = model.GetEntity("CLASS|::A::C");
    // The addresses must differ because both entities exist at once; had the first been freed, its
    // memory could have been reused.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name, "::A::C");  // still valid (the sanitizer build checks the access)
    // Plain type entities stay under their type texts and are shared by both loads; they are not
    // registered again.
    auto* f1 = dynamic_cast<CppRoutine*>(model.GetRetiredEntities().empty() ? nullptr : model.GetEntity("ROUTINE|f_1|::A::Base"));
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->routineArguments[1]->argType->key, "TYPE|const int &");
    // After the first load this key did find the type, but now it is reached only through an
    // argument or GetTypeEntity. Code must not rely on the TYPE| key after a reload.
    EXPECT_EQ(model.GetEntity("TYPE|const int &"), nullptr);
}

// A file that cannot be opened and a file without lines are different cases: the first gives 1 and
// leaves the model as it was, the second is a successful load that replaces everything with
// nothing.
TEST(SourceModelLoad, MissingAndEmptyFiles) {
    SourceInterface model(nullptr);
    ASSERT_EQ(model.Load(kFixture), 0);
    const std::size_t registered = model.GetEntities().size();
    // WriteTemp creates a plain file of this name, so a path below it cannot exist.
    EXPECT_EQ(model.Load(WriteTemp("missing_dir_none", "") + "/no/Tovari.txt"), 1);
    EXPECT_EQ(model.GetEntities().size(), registered);
    EXPECT_TRUE(model.GetRetiredEntities().empty());

    ASSERT_EQ(model.Load(WriteTemp("empty_tovari.txt", "")), 0);
    EXPECT_TRUE(model.GetEntities().empty());
    std::vector<CppClass*> classes;
    model.GetClasses(classes);
    EXPECT_TRUE(classes.empty());
}

// The three lines end in \n, in \r\n and in nothing. OOVMNAME is the last word of a line, so a
// carriage return left behind would show up in K_oovm, and a dropped last line would lose L.
TEST(SourceModelLoad, LineEndsAndLastLineWithoutEnd) {
    SourceInterface model(nullptr);
    const std::string text =
        "NAMESPACE \";;A\" n1 FILE \"f\" LINE 1\n"
        "CLASS \";;A;;K\" c FILE \"f\" LINE 2  OOVMNAME K_oovm\r\n"
        "CLASS \";;A;;L\" c FILE \"f\" LINE 3  OOVMNAME L_oovm";
    ASSERT_EQ(model.Load(WriteTemp("line_ends.txt", text)), 0);
    auto* k = As<CppClass>(model, "CLASS|::A::K");
    auto* l = As<CppClass>(model, "CLASS|::A::L");
    ASSERT_TRUE(k && l);
    EXPECT_EQ(k->oovmName, "K_oovm");
    EXPECT_EQ(l->oovmName, "L_oovm");
}

TEST(SourceModelLoad, DisplacedTypesStayOwned) {
    SourceInterface model(nullptr);
    const std::string text =
        "TYPEDEF \";;A;;T\" t FILE \"f\" LINE 1 IS int CTYPE \"int\" \n"
        "TYPEDEF \";;B;;T\" t FILE \"f\" LINE 2 IS double CTYPE \"double\" \n";
    ASSERT_EQ(model.Load(WriteTemp("two_typedefs.txt", text)), 0);
    auto* a = dynamic_cast<CppTypedef*>(model.GetTypeEntity("::A::T"));
    auto* b = dynamic_cast<CppTypedef*>(model.GetTypeEntity("::B::T"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Both typedefs want the key TYPEDEF|T and the later line takes it. The earlier one is then
    // reached only by its full name.
    EXPECT_EQ(model.GetEntity("TYPEDEF|T"), b);
    EXPECT_EQ(a->aliasedType, "int");  // displaced but alive
    // A plain type whose key is taken is held only by the type texts.
    CppEntity* plain = model.GetTypeEntity("T");
    // The bare T matches neither ::A::T nor ::B::T, so it becomes a plain type of its own instead
    // of one of the typedefs.
    EXPECT_EQ(plain->kind, "TYPE");
    EXPECT_EQ(model.GetTypeEntity("T"), plain);
}

// The types of an entity list are found whatever the order of its lines: a routine that names a
// typedef before the typedef's line, and a typedef of a typedef named later.
TEST(SourceModelLoad, TypesResolveIndependentlyOfLineOrder) {
    // Level refers to Base one line before Base is defined, so even this first order needs a type
    // that comes later.
    const std::string types =
        "TYPEDEF \";;A;;Level\" t1 FILE \"f\" LINE 1 IS ;;A;;Base CTYPE \"A::Base\" \n"
        "TYPEDEF \";;A;;Base\" t2 FILE \"f\" LINE 2 IS int CTYPE \"int\" \n";
    const std::string users =
        "CLASS \";;A;;K\" c FILE \"f\" LINE 3  OOVMNAME K_o\n"
        "ROUTINE \";;A;;K;;set\" r1 FILE \"f\" LINE 4 IN ;;A;;K PUBLIC DEFINED PNAMES( v ) "
        "TNAMES( void ;;A;;Level ) CNAMES( \"void\" \"A::Level\" ) IDENT set_1  OOVMNAME set_o\n";
    std::vector<std::string> answers;
    // The same four lines in three orders: types first, users first, and users first with the two
    // typedefs swapped. The three answers must be equal.
    for (const std::string& text : {types + users, users + types, std::string(users) +
                                     "TYPEDEF \";;A;;Base\" t2 FILE \"f\" LINE 2 IS int CTYPE \"int\" \n"
                                     "TYPEDEF \";;A;;Level\" t1 FILE \"f\" LINE 1 IS ;;A;;Base CTYPE \"A::Base\" \n"}) {
        // A new model for each order keeps types found in one pass from helping the next.
        SourceInterface model(nullptr);
        ASSERT_EQ(model.Load(WriteTemp("type_order.txt", text)), 0);
        // The type list is void and then Level. The void is the result, so v is argument 0 and has
        // the type Level.
        auto* argument = As<CppArgument>(model, "ARGUMENT|set_1|::A::K|0");
        ASSERT_NE(argument, nullptr);
        ASSERT_NE(argument->argType, nullptr);
        answers.push_back(argument->argType->kind + " " + argument->argType->name + " " +
                          std::to_string(argument->argType->providedEligibility) + " " +
                          std::to_string(model.IsProvidedInterfaceEntity("ARGUMENT|set_1|::A::K|0")));
    }
    // The type stays the typedef itself and is not replaced by what it stands for. Its eligibility
    // of 1 comes down the chain from Level over Base to int, and the last 1 is the true from
    // IsProvidedInterfaceEntity.
    EXPECT_EQ(answers[0], "TYPEDEF ::A::Level 1 1");
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(answers[2], answers[0]);
}

TEST(SourceModelQueries, EligibilityAndDefaultValues) {
    SourceInterface model(nullptr);
    ASSERT_EQ(model.Load(kFixture), 0);
    struct Case { const char* key; bool provided, required; const char* providedValue, *requiredValue; };
    // One unfit argument decides for the whole routine: the first argument of f is accepted as
    // provided, the second is not, and so f is refused. Unknown keys give false and an empty text
    // rather than an error.
    const Case cases[] = {
        {"ROUTINE|f_1|::A::Base", false, true, "", "*"},  // const int & is no value type
        {"ARGUMENT|f_1|::A::Base|0", true, true, "AUTOGEN", ""},
        {"ARGUMENT|f_1|::A::Base|1", false, true, "", ""},
        {"ROUTINE|C_ctor|::A::C", true, true, "*", "*"},
        {"CLASS|::A::C", true, true, "0", "0"},          // through its constructor
        {"CLASS|::A::Base", false, true, "", "0"},
        {"VARIABLE|::A::Base::speed", true, true, "AUTOGEN", "*"},
        {"TYPEDEF|Speed", true, true, "", ""},
        {"TYPEDEF|Blob", false, false, "", ""},  // both set at load from the aliased type
        {"NAMESPACE|::A", false, false, "", ""},
        {"CLASS|::Unknown", false, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(model.IsProvidedInterfaceEntity(c.key), c.provided);
        EXPECT_EQ(model.IsRequiredInterfaceEntity(c.key), c.required);
        // An empty default does not mean that the entity is refused: TYPEDEF|Speed is accepted
        // both ways and has none.
        EXPECT_EQ(model.GetDefaultInterfaceValue(c.key, true), c.providedValue);
        EXPECT_EQ(model.GetDefaultInterfaceValue(c.key, false), c.requiredValue);
    }
}

TEST(SourceModelQueries, NamespacesStringTypesAndSorting) {
    SourceInterface model(nullptr);
    ASSERT_EQ(model.Load(kFixture), 0);
    // The expected text is :: and the last part of the entity's own name, so ::A::C gives ::C and
    // not ::A.
    EXPECT_EQ(model.GetEntity("CLASS|::A::C")->GetNamespace(), "::C");
    EXPECT_EQ(model.GetEntity("UNION|U")->GetNamespace(), "::U");
    EXPECT_EQ(model.GetEntity("NAMESPACE|::A::B")->GetNamespace(), "::B");
    EXPECT_EQ(model.GetEntity("CLASS|::A::C")->GetSourceFileName(true), "/gen/C.h");  // not generated code

    struct Case { const char* model; const char* code; bool same; };
    // The answer says whether model type and code type match, so int with int is a yes. Blanks do
    // not matter, but the place of the star, a reference or a const does.
    const Case cases[] = {
        {"int", "int", true}, {"OMString", "char", true}, {"RhpString", "char *", false},
        {"char*", "char *", true}, {"char*", "*char", false}, {"char*", "char *&", false},
        {"int", "const int &", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " / " + c.code);
        CppArgument argument;
        argument.modelType = model.GetTypeEntity(c.model);
        argument.argType = model.GetTypeEntity(c.code);
        EXPECT_EQ(argument.IsStringType(), c.same);
    }
    // With neither type set the answer is false, so a half-built argument can be asked.
    CppArgument missing;
    EXPECT_FALSE(missing.IsStringType());

    CppType a("~Motor"), b("motor"), c("Alpha"), d("Motor");
    std::vector<CppEntity*> list{&a, &b, &c, &d};
    SortEntitiesByName(list);
    // The order agrees with plain character codes: A is 65, M is 77, m is 109 and ~ is 126.
    // Capitals thus come before small letters, and destructor names come last.
    EXPECT_EQ(list, (std::vector<CppEntity*>{&c, &d, &b, &a}));

    std::vector<CppRoutine*> own;
    static_cast<CppClass*>(model.GetEntity("CLASS|::A::D"))->GetRoutines(own, false);
    // D has f and g only as inherited copies, and passing false leaves those out.
    EXPECT_TRUE(own.empty());
    EXPECT_EQ(GetOwnerClassEntity(model.GetEntity("ROUTINE|f_1|::A::Base")), nullptr);
    EXPECT_EQ(GetOwnerClassEntity(model.GetEntity("CLASS|::A::C")), model.GetEntity("CLASS|::A::C"));
}
