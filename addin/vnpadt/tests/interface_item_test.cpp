// Interface items (through operations): sort order, direction match, the object argument and its
// properties, the signature link, XML and check.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Builds a small project, package and class for each test and drives interface items through
// operations created in that class. The helpers add operations, routine signatures and arguments
// to this model, and the tests then query the items or search their XML as text. Helpers read the
// fixture's pointers at the time of the call, so reassigning the owner redirects later operations
// to another class. A predefined stereotype is registered with the project before a test applies
// it by its index.
class InterfaceItemTest : public ::testing::Test {
protected:
    // The order of these members matters: they are initialised from top to bottom, the project
    // comes from the builder, the package needs the project, and cls("C") creates its class in the
    // package.
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");
    VNPInterface* owner = cls("C");
    // The common code type of routine arguments, so that two routines with the same number of
    // arguments compare as equal signatures.
    VNPIntegerType* integer = CreateVNPIntegerType_predefined(project);

    VNPInterface* cls(const std::string& name) {
        VNPInterface* made = CreateVNPInterface(package);
        made->setName(name);
        return made;
    }
    // Creates the operation in whatever class the owner member points to now. Names need not be
    // unique, and the tests rely on several operations called "f" side by side. Without a second
    // argument the operation has no signature.
    VNPOperation* op(const std::string& name, VNPType* signature = nullptr) {
        VNPOperation* made = CreateVNPOperation(owner);
        made->setName(name);
        made->setItsVNPSignature(signature);
        return made;
    }
    // Returns a new object on each call, so two routine(2) results are equal in content but have
    // separate identities and back links.
    VNPRoutineType* routine(std::size_t argumentCount) {
        VNPRoutineType* type = CreateVNPRoutineType_unnamed(project);
        for (std::size_t i = 0; i < argumentCount; ++i)
            CreateVNPRoutineArgument(type)->setItsVNPType(integer);
        return type;
    }
    // The owner parameter hides the fixture member of that name. A null codeType is allowed and
    // leaves the argument without a code type.
    VNPRhapArgument* argument(VNPOperation* owner, const std::string& name, VNPType* codeType) {
        VNPRhapArgument* made = CreateVNPRhapArgument(owner);
        made->setName(name);
        made->setItsCodeType(codeType);
        return made;
    }
    // A stereotype that the project holds as its predefined stereotype of the index.
    VNPRhapStereotype* predefined(std::int32_t index, const std::string& name) {
        VNPRhapStereotype* made = CreateVNPRhapStereotype(package);
        made->setName(name);
        made->setGUID("GUID-" + name);
        project->setPredefinedStereotypeEntry(index, made);
        return made;
    }
    // Takes over the node and frees it, so the caller must not use it afterwards. White space
    // between tags is dropped, so "<a>\n  <b/>" becomes "<a><b/>" and a search string can span
    // neighbouring elements.
    static std::string text(xmlNodePtr node) {
        std::string result = std::regex_replace(xmlNodeToText(node), std::regex(">\\s+<"), "><");
        xmlFreeNode(node);
        return result;
    }
};

TEST_F(InterfaceItemTest, LessForSort) {
    // A named reference to a routine with two arguments. Comparison has to look through it to see
    // the argument count.
    VNPTyperefType* named = CreateVNPTyperefType_named(project);
    named->setName("Fn");
    named->setItsVNPType(routine(2));
    struct Case {
        const char* what;
        VNPRhapInterfaceItem* a;
        VNPRhapModelElement* b;
        bool less;
    };
    VNPOperation* one = op("f", routine(1));
    VNPOperation* two = op("f", routine(2));
    VNPOperation* twoByName = op("f", named);
    VNPOperation* unsigned_ = op("f");
    VNPOperation* upper = op("F", routine(2));
    VNPOperation* noRoutine = op("f", integer);
    VNPInterface* element = cls("e");
    // The rows fix how names compare. "F" sorts before "f", yet "F" does not sort before "e",
    // which plain character codes (70 against 101) would give. Case therefore decides between
    // names that are otherwise the same. Where names are equal and a signature is missing or is no
    // routine, the fallback by name finds no difference and the answer is false.
    const Case cases[] = {
        {"one argument before two", one, two, true},
        {"two arguments after one", two, one, false},
        {"a signature resolved through a type reference", one, twoByName, true},
        {"equal signatures", two, twoByName, false},
        {"without signature: by name", unsigned_, one, false},
        {"without signature, other side", one, unsigned_, false},
        {"names that differ in case: by name", upper, one, true},
        {"names that differ in case, other side", one, upper, false},
        {"a signature that is no routine: by name", two, noRoutine, false},
        {"another element: by name", one, element, false},
        {"another element, by name the other way", upper, element, false},
        {"another element sorting after", op("d", routine(1)), element, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.a->lessForSort(row.b), row.less);
    }
}

TEST_F(InterfaceItemTest, LessForSortByArgumentsOfEqualSignatures) {
    // A second integer type of another kind, so that an argument using it differs in code type
    // from one using the shared integer.
    VNPIntegerType* character = CreateVNPIntegerType_predefined(project);
    character->setIntegerKind(VNPIntegerType::ik_char);
    // The signatures are equal here, so the arguments decide. Between y and z the first pair has
    // the same code type and is passed over; the second pair differs, integer against character,
    // and the names "y" and "z" give the order. Against same, the names differ but no code type
    // does, so neither sorts first.
    VNPOperation* y = op("f", routine(2));
    argument(y, "x", integer);
    argument(y, "y", integer);
    VNPOperation* z = op("f", routine(2));
    argument(z, "x", integer);
    argument(z, "z", character);
    VNPOperation* same = op("f", routine(2));
    argument(same, "a", integer);
    argument(same, "b", integer);
    // Outside data may leave code types out: a missing one differs from any present one.
    VNPOperation* missing = op("f", routine(1));
    argument(missing, "p", nullptr);
    VNPOperation* present = op("f", routine(1));
    argument(present, "q", integer);
    VNPOperation* missingToo = op("f", routine(1));
    argument(missingToo, "q", nullptr);
    struct Case {
        const char* what;
        VNPRhapInterfaceItem* a;
        VNPRhapInterfaceItem* b;
        bool less;
    };
    const Case cases[] = {
        {"second arguments differ: by their names", y, z, true},
        {"second arguments differ, other side", z, y, false},
        {"no argument pair differs", y, same, false},
        {"no argument pair differs, other side", same, y, false},
        {"a missing code type differs from a present one", missing, present, true},
        {"a present code type differs from a missing one", present, missing, false},
        {"two missing code types are equal", missing, missingToo, false},
        {"two missing code types are equal, other side", missingToo, missing, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.a->lessForSort(row.b), row.less);
    }
}
TEST_F(InterfaceItemTest, SortingForOutputGivesTheOrderOfLessForSort) {
    // Holds ties on purpose, such as two "f" with one argument, besides differing names, cases and
    // argument counts.
    std::vector<VNPRhapInterfaceItem*> items = {
        op("g", routine(2)), op("f", routine(3)), op("F"),         op("f", routine(1)), op("a", routine(0)),
        op("f", routine(2)), op("G", routine(1)), op("f", integer), op("b"),             op("f", routine(1)),
    };
    // Equal signatures whose arguments' code types differ.
    VNPIntegerType* character = CreateVNPIntegerType_predefined(project);
    character->setIntegerKind(VNPIntegerType::ik_char);
    // Only "y" gets the integer type. It is ordered by name against "x" and "z", while "x" and "z"
    // share a code type and tie with each other.
    for (const char* name : {"z", "y", "x"}) {
        VNPOperation* withArguments = op("f", routine(1));
        argument(withArguments, name, name[0] == 'y' ? integer : character);
        items.push_back(withArguments);
    }
    // Sorted from the same starting sequence as the call under test. Because lessForSort leaves
    // ties, the result also depends on the sorting routine and the initial order, so another
    // algorithm here could place tied items differently.
    std::vector<VNPRhapInterfaceItem*> expected = items;
    Sort_vector(expected.begin(), expected.end(),
                [](VNPRhapInterfaceItem* x, VNPRhapInterfaceItem* y) { return x->lessForSort(y); });
    EXPECT_EQ(VNPRhapInterfaceItem::orderedForOutput(items, true), expected);
    // Without sorting, the given order must come back unchanged.
    EXPECT_EQ(VNPRhapInterfaceItem::orderedForOutput(items, false), items);

    // The class writes its operations in that order when sorting.
    auto position = [](const std::string& xml, VNPRhapInterfaceItem* item) {
        // The closing quote belongs to the search text, so that an id is not found as the
        // beginning of a longer one. An absent item gives npos, the largest position, which fails
        // as the left side of the comparison below.
        return xml.find("<VNPOperation id=\"" + std::string(item->getXmlId()) + "\"");
    };
    const std::string xml = text(owner->getXml(true));
    // Comparing neighbours is enough, since positions that rise at each step put the whole list in
    // order.
    for (std::size_t i = 1; i < expected.size(); ++i)
        EXPECT_LT(position(xml, expected[i - 1]), position(xml, expected[i])) << i;
}

TEST_F(InterfaceItemTest, MatchesInDirection) {
    VNPOperation* plain = op("f", routine(1));
    VNPOperation* other = op("f", routine(1));
    VNPOperation* renamed = op("g", routine(1));
    VNPOperation* otherSignature = op("f", routine(2));
    // An operation without the stereotype matches for true and not for false. Name and signature
    // must agree as well, and a missing signature on one side prevents the match.
    EXPECT_TRUE(plain->matchesInDirection(other, true));
    EXPECT_FALSE(plain->matchesInDirection(other, false));
    EXPECT_FALSE(plain->matchesInDirection(renamed, true));
    EXPECT_FALSE(plain->matchesInDirection(otherSignature, true));
    EXPECT_FALSE(op("f")->matchesInDirection(other, true));

    // Registered before use; the index 51 must be the same here, in setPredefinedStereotype and in
    // setTag.
    predefined(51, "directedFeature");
    VNPOperation* required = op("f", routine(1));
    required->setPredefinedStereotype(51);
    required->setTag("direction", "required", 51);
    // The direction is taken from the object the call is made on: other carries no stereotype, yet
    // it matches for false.
    EXPECT_TRUE(required->matchesInDirection(other, false));
    EXPECT_FALSE(required->matchesInDirection(other, true));
    // Setting the tag again replaces its value, which turns both answers round.
    required->setTag("direction", "provided", 51);
    EXPECT_TRUE(required->matchesInDirection(other, true));
    EXPECT_FALSE(required->matchesInDirection(other, false));
    // With the stereotype but no direction, neither side matches.
    VNPOperation* undirected = op("f", routine(1));
    undirected->setPredefinedStereotype(51);
    EXPECT_FALSE(undirected->matchesInDirection(other, true));
    EXPECT_FALSE(undirected->matchesInDirection(other, false));
}

TEST_F(InterfaceItemTest, MeArgumentByLanguage) {
    struct Case {
        languageKind language;
        const char* property;  // null: no property for the language
    };
    const Case cases[] = {
        {lk_c, "C_CG.Operation.Me"}, {lk_ada, "Ada_CG.Operation.ThisName"}, {lk_cpp, nullptr}, {lk_java, nullptr}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.language);
        owner->setLanguageKind(row.language);
        // A new operation for each row, so that no object name set for the previous language is
        // left over. The language itself is set on the shared owner.
        VNPOperation* f = op("f");
        // Starts as true, so the check below proves that getMe writes false rather than leaving
        // the flag alone.
        bool found = true;
        EXPECT_EQ(f->getMe(&found), "");
        EXPECT_FALSE(found);
        // The setter reports success even for a language without a property, although nothing is
        // stored then, as the else branch checks.
        EXPECT_TRUE(f->setMe("self"));
        if (row.property != nullptr) {
            ASSERT_NE(f->getProperty(row.property), nullptr);
            EXPECT_EQ(f->getMe(&found), "self");
            EXPECT_TRUE(found);
        } else {
            EXPECT_TRUE(f->getProperties().empty());
            // Even a property that exists is not read for these languages.
            f->setProperty("C_CG.Operation.Me", "self");
            EXPECT_EQ(f->getMe(&found), "");
            EXPECT_FALSE(found);
        }
    }
    // The flag is optional, and a null pointer is accepted.
    EXPECT_EQ(op("f")->getMe(nullptr), "");
}

TEST_F(InterfaceItemTest, OmitsMeArgument) {
    predefined(128, "Singleton");
    struct Case {
        const char* what;
        const char* declarationType;  // on the operation; null: unset
        // Null leaves the property unset, whereas "" sets it to an empty value; the rows expect
        // the same result for both.
        const char* me;
        const char* packageMe;        // on the package, inherited
        bool singleton;
        bool implicitClass;
        const char* objectTypeAsSingleton;
        bool omits;
    };
    // The argument is omitted when the object name is missing or empty. With a name present, being
    // a singleton is not enough: the class must also be implicit or have ObjectTypeAsSingleton set
    // to exactly "True". The value "true" therefore keeps the argument.
    const Case cases[] = {
        {"no properties", nullptr, nullptr, nullptr, false, false, nullptr, true},
        {"no object name", "T*", nullptr, nullptr, false, false, nullptr, true},
        {"an empty object name", "T*", "", nullptr, false, false, nullptr, true},
        {"both set", "T*", "me", nullptr, false, false, nullptr, false},
        {"object name from the package", "T*", nullptr, "me", false, false, nullptr, false},
        {"a singleton", "T*", "me", nullptr, true, false, nullptr, false},
        {"a singleton of object type", "T*", "me", nullptr, true, false, "True", true},
        {"object type written otherwise", "T*", "me", nullptr, true, false, "true", false},
        {"a singleton implicit class", "T*", "me", nullptr, true, true, nullptr, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Each case in a package of its own, which the operation inherits from.
        VNPRhapPackage* scope = builder.addPackage(project, row.what);
        VNPInterface* unit = CreateVNPInterface(scope);
        // Redirects op() to the class of this row. No reset is needed, because the next test gets
        // a fresh fixture.
        owner = unit;
        VNPOperation* f = op("f");
        if (row.declarationType != nullptr)
            f->setProperty("C_CG.Operation.MeDeclType", row.declarationType);
        if (row.me != nullptr)
            f->setProperty("C_CG.Operation.Me", row.me);
        if (row.packageMe != nullptr)
            scope->setProperty("C_CG.Operation.Me", row.packageMe);
        if (row.singleton)
            unit->setPredefinedStereotype(128);
        unit->setIsImplicitClass(row.implicitClass);
        if (row.objectTypeAsSingleton != nullptr)
            unit->setProperty("C_CG.Class.ObjectTypeAsSingleton", row.objectTypeAsSingleton);
        EXPECT_EQ(f->omitsMeArgument(), row.omits);
    }
}

TEST_F(InterfaceItemTest, SignatureLinkAndDeletion) {
    VNPRoutineType* first = routine(1);
    VNPRoutineType* second = routine(1);
    VNPOperation* f = op("f", first);
    EXPECT_EQ(first->getItsSignature_back(), std::list<VNPRhapInterfaceItem*>{f});
    // Replacing the signature has to move the back link too: first loses f and second gains it,
    // although both routines have equal content.
    EXPECT_TRUE(f->setItsVNPSignature(second));
    EXPECT_TRUE(first->getItsSignature_back().empty());
    EXPECT_EQ(second->getItsSignature_back(), std::list<VNPRhapInterfaceItem*>{f});
    EXPECT_TRUE(f->setHasVariableLengthArgumentList(true));

    const std::string xml = text(f->getXml(false));
    EXPECT_NE(xml.find("<VNPRhapInterfaceItem hasVariableLengthArgumentList=\"true\">"), std::string::npos) << xml;
    // The signature is written as a reference by id and not as a nested element, and empty
    // containers still appear as empty elements. The search text spans several elements, which
    // works because text() removed the white space between them.
    EXPECT_NE(xml.find("<VNPRhapInterfaceItem_itsVNPRhapArgument/><VNPRhapInterfaceItem_itsVNPSDMessage/>"
                       "<VNPRhapInterfaceItem_itsVNPSignature><Ref id=\"" +
                       std::string(second->getXmlId()) + "\"/></VNPRhapInterfaceItem_itsVNPSignature>"),
              std::string::npos)
        << xml;

    // Deleting the item must also take it out of the signature's back list, or second would keep a
    // dangling pointer. f is not used after this.
    ASSERT_TRUE(f->deleteFromOwner());
    EXPECT_TRUE(second->getItsSignature_back().empty());

    // A deleted signature leaves the item without one.
    VNPOperation* g = op("g", first);
    ASSERT_TRUE(first->deleteFromOwner());
    EXPECT_EQ(g->getItsVNPSignature(), nullptr);
    // The link is already null, so the setter has nothing to change and returns false.
    EXPECT_FALSE(g->setItsVNPSignature(nullptr));
}

TEST_F(InterfaceItemTest, ArgumentsKeepTheirOrderWhenSortingAndAreChecked) {
    VNPOperation* f = op("f");
    // Created as "b" then "a", against the order of the names, so that sorting by name would show
    // in the XML. The position of an argument is part of the call and must survive sorted output.
    VNPRhapArgument* b = argument(f, "b", integer);
    VNPRhapArgument* a = argument(f, "a", nullptr);
    VNPRhapType* classifier = CreateVNPRhapType(package);
    // Both arguments get a classifier, which leaves the missing code type of "a" as the single
    // report expected below.
    b->setItsVNPRhapClassifier(classifier);
    a->setItsVNPRhapClassifier(classifier);
    const std::string xml = text(f->getXml(true));
    EXPECT_LT(xml.find(std::string("<VNPRhapArgument id=\"") + b->getXmlId()),
              xml.find(std::string("<VNPRhapArgument id=\"") + a->getXmlId()));
    // An argument needs its code type.
    LogSink sink;
    // The cast selects the check for the interface item instead of the one for the operation.
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPRhapInterfaceItem*>(f)));
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_NE(sink.reports()[0].text.find("VNPADT::VNPRhapArgument::itsCodeType"), std::string::npos);
    // Removing the incomplete argument makes the same check pass afterwards.
    EXPECT_TRUE(f->deleteItsVNPRhapArgument(a));
    EXPECT_EQ(f->getItsVNPRhapArgument(), std::vector<VNPRhapArgument*>{b});
    EXPECT_TRUE(ConsistencyCheck(static_cast<VNPRhapInterfaceItem*>(f)));
    // b belongs to f, so another operation refuses to delete it and returns false.
    EXPECT_FALSE(op("g")->deleteItsVNPRhapArgument(b));
}

TEST_F(InterfaceItemTest, KindsAndCheck) {
    VNPOperation* f = op("f");
    auto* item = static_cast<VNPRhapInterfaceItem*>(f);
    // The qualified calls bypass virtual dispatch and give the answers of VNPRhapInterfaceItem
    // itself, not those of the operation that the object really is.
    EXPECT_EQ(item->VNPRhapInterfaceItem::getKind(), 46);
    for (std::int32_t kind : {46, 35, 54, 47})
        EXPECT_TRUE(item->VNPRhapInterfaceItem::isKindOf(kind)) << kind;
    EXPECT_FALSE(item->VNPRhapInterfaceItem::isKindOf(7));
    EXPECT_EQ(item->VNPRhapInterfaceItem::getCodeName(nullptr), "f");
    EXPECT_TRUE(ConsistencyCheck(item));
    LogSink sink;
    // The cast gives the null pointer a type, so that the overload can be chosen. A null item
    // fails the check and is reported under the class name.
    EXPECT_FALSE(ConsistencyCheck(static_cast<VNPRhapInterfaceItem*>(nullptr)));
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_NE(sink.reports()[0].text.find("VNPADT::VNPRhapInterfaceItem"), std::string::npos);
}

} // namespace
} // namespace VNPADT::testing
