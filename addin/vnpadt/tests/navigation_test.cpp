// Navigation paths: the parser, the resolution from a test context with its index rules, the
// queries on the last step, the path text, and the order of navigated objects.
#include "structure_fixture.h"

#include <set>

namespace VNPADT::testing {
namespace {

// Gives the steps as "(name)" or "(name,index)" so that a whole path can be compared as one
// string. An empty path gives an empty string, which is how the parser's failures show up.
std::string describe(const VNPNavigationPath& path) {
    std::string text;
    for (const VNPNavigationStep& step : path) {
        text += "(" + step.name;
        if (step.index.kind == VNPIndex::single)
            text += "," + std::to_string(step.index.value);
        text += ")";
    }
    return text;
}

// One leading ":" or "." is dropped, and only one: "::itsA" keeps its second colon as part of the
// name. Blanks around names and indices are ignored. An index consists of digits only, may have
// leading zeros and ends at 2147483647.
TEST(NavigationParser, ValidAndInvalidTexts) {
    const struct {
        const char* text;
        const char* steps;  // empty: the text is not a path
    } cases[] = {
        {"itsA.itsB[2].itsC", "(itsA)(itsB,2)(itsC)"},
        {":Ctx.itsA", "(Ctx)(itsA)"},
        {".Ctx.itsA", "(Ctx)(itsA)"},
        {"itsA [ 3 ] .itsB", "(itsA,3)(itsB)"},
        {" \titsA\r\n", "(itsA)"},
        {"its A:b]", "(its A:b])"},  // inner blanks, ":" and "]" belong to the name
        {"itsA[007]", "(itsA,7)"},
        {"itsA[2147483647]", "(itsA,2147483647)"},
        {"itsA[1]x", ""},
        {"itsA..itsB", ""},
        {"itsA.", ""},
        {"", ""},
        {":", ""},
        {"itsA[]", ""},
        {"itsA[ ]", ""},
        {"itsA[-1]", ""},
        {"itsA[+1]", ""},
        {"itsA[0..2]", ""},
        {"itsA[*]", ""},
        {"itsA[1][2]", ""},
        {"itsA[1", ""},
        {"::itsA", "(:itsA)"},
        {"itsA[2147483648]", ""},  // beyond 32 bits
        {"itsA[99999999999999999999]", ""},
    };
    // A single bad step makes the whole text invalid. The parser then returns an empty path and
    // not the steps read so far.
    for (const auto& c : cases)
        EXPECT_EQ(describe(parseNavigationPath(c.text)), c.steps) << '"' << c.text << '"';
}

TEST(NavigationParser, StepHelpers) {
    VNPNavigationPath path = parseNavigationPath("a[1].b");
    // Two steps are equal only if both name and index agree. The index may be missing, as for "b".
    EXPECT_EQ(getFirstNavigationStep(path), VNPNavigationStep("a", VNPIndex(1)));
    EXPECT_EQ(getLastNavigationStep(path), VNPNavigationStep("b", VNPIndex()));
    EXPECT_EQ(getNavigationStepIndex(getFirstNavigationStep(path)), VNPIndex(1));
    setLastNavigationStepIndex(path, VNPIndex(4));
    EXPECT_EQ(describe(path), "(a,1)(b,4)");
    // Names are compared with their case, unlike in the order of navigated objects further down.
    EXPECT_FALSE(VNPNavigationStep("a", VNPIndex()) == VNPNavigationStep("A", VNPIndex()));
}

// A test context Ctx in package P with parts itsA (multiplicity 3, of class A, which has the part
// itsB) and itsS (multiplicity 1), and a package object itsObj.
class NavigationTest : public StructureTest {
protected:
    // The initialisers run in this order and call helpers of the class. The context and classA
    // therefore have to come before the parts that use them.
    VNPTestContext* ctx = builder.addTestContext(package, "Ctx");
    VNPInterface* classA = cls("A");
    VNPInstance* itsA = part(ctx, "itsA", "3", classA);
    VNPInstance* itsS = part(ctx, "itsS", "1", cls("S"));
    VNPInstance* itsB = part(classA, "itsB", "2", cls("B"));

    // The multiplicity is passed as text because it is an expression: tests also use names such as
    // "n", which have no constant value.
    VNPInstance* part(VNPClass* owner, const std::string& name, const std::string& multiplicity, VNPClass* type) {
        VNPInstance* made = makePart(owner, name, type);
        made->setMultiplicity(multiplicity);
        return made;
    }
    // The type may be null, which gives an object without a class set by the caller.
    VNPInstance* packageObject(VNPRhapPackage* owner, const std::string& name, VNPClass* type,
                               const std::string& multiplicity = "1") {
        VNPInstance* made = CreateVNPInstance(owner);
        made->setName(name);
        made->setItsVNPClass(type);
        made->setMultiplicity(multiplicity);
        return made;
    }
    // Without a related class the end is left unconnected. The multiplicity is fixed at "1", so
    // steps through such an end carry no index by default.
    VNPAssociationEnd* end(VNPClass* owner, const std::string& name, VNPAssociationEnd::AggregationKind kind,
                           VNPClass* related = nullptr) {
        VNPAssociationEnd* made = CreateVNPAssociationEnd(owner);
        made->setName(name);
        made->setAggregationKind(kind);
        made->setMultiplicity("1");
        if (related != nullptr)
            made->setItsRelatedClass(related);
        return made;
    }
    // The navigation starts at ctx, with both index flags off unless a test asks for them.
    VNPNavigatedObject navigate(const std::string& text, bool indexZeroForAll = false,
                                bool singleAsIndexZero = false) {
        return VNPNavigatedObject(ctx, parseNavigationPath(text), indexZeroForAll, singleAsIndexZero);
    }
    // "element:kind[index]" per step, index "-" for none.
    static std::string describe(const VNPNavigatedObject& object) {
        // In the expected texts the number after the colon is 0 for the starting context, 1 for an
        // instance and 2 for an association end.
        std::string text;
        for (const VNPNavigatedObject::Step& step : object.getSteps()) {
            text += step.element->getName() + ":" + std::to_string(step.kind);
            text += step.index.kind == VNPIndex::single ? "[" + std::to_string(step.index.value) + "]" : "[-]";
            text += " ";
        }
        return text;
    }
};

TEST_F(NavigationTest, IndicesOfPartSteps) {
    // With multiplicity 3 a missing index becomes 0 and a given one is kept. With multiplicity 1
    // an index of 0 is dropped and 2 empties the result. singleAsIndexZero writes the 0 for a
    // single part, and indexZeroForAll sets the index of every part step to 0, even for "itsS[2]".
    const struct {
        const char* path;
        bool indexZeroForAll;
        bool singleAsIndexZero;
        const char* expected;
    } cases[] = {
        {"Ctx", false, false, "Ctx:0[-] "},
        {"Ctx.itsA", false, false, "Ctx:0[-] itsA:1[0] "},
        {"Ctx.itsA[7]", false, false, "Ctx:0[-] itsA:1[7] "},  // not checked against the multiplicity
        {"Ctx.itsS", false, false, "Ctx:0[-] itsS:1[-] "},
        {"Ctx.itsS[0]", false, false, "Ctx:0[-] itsS:1[-] "},
        {"Ctx.itsS", false, true, "Ctx:0[-] itsS:1[0] "},
        {"Ctx.itsS[2]", false, false, ""},
        {"Ctx.itsA[5].itsB[9]", true, false, "Ctx:0[-] itsA:1[0] itsB:1[0] "},
        {"Ctx.itsS[2]", true, false, "Ctx:0[-] itsS:1[0] "},
        {"Ctx.itsA[1].itsB", false, false, "Ctx:0[-] itsA:1[1] itsB:1[0] "},
        {"Ctx.nothing", false, false, ""},
        {"Ctx.nothing.itsA", false, false, ""},  // a failing middle step empties the result
        {"Ctx.itsS.itsA", false, false, ""},     // S has no part itsA
        {"Other.itsA", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(navigate(c.path, c.indexZeroForAll, c.singleAsIndexZero)), c.expected) << c.path;
}

TEST_F(NavigationTest, FirstStepThroughPackageObjects) {
    VNPRhapPackage* inner = builder.addPackage(package, "Inner");
    VNPTestContext* innerCtx = builder.addTestContext(inner, "InnerCtx");
    // Since the object's class is the starting context, the step resolves to the context itself
    // and its name "itsCtx" disappears from the result.
    packageObject(package, "itsCtx", innerCtx);               // typed by the context: the start itself
    VNPInstance* single = packageObject(project, "itsObj", classA);  // the project is searched last
    VNPInstance* multiple = packageObject(package, "itsMany", classA, "4");
    // These paths start at the inner context and not at the fixture's ctx, so the search has to
    // climb from "Inner" through the outer package to the project.
    auto run = [&](const std::string& text, bool singleAsIndexZero = false) {
        return describe(VNPNavigatedObject(innerCtx, parseNavigationPath(text), false, singleAsIndexZero));
    };
    EXPECT_EQ(run("itsCtx"), "InnerCtx:0[-] ");
    EXPECT_EQ(run("itsObj"), "itsObj:1[-] ");
    // A single package object stays without an index even under singleAsIndexZero, which differs
    // from a single part.
    EXPECT_EQ(run("itsObj", true), "itsObj:1[-] ");
    // The index 5 is kept although the multiplicity is "1". For a part such as itsS an index of 2
    // empties the result.
    EXPECT_EQ(run("itsObj[5]"), "itsObj:1[5] ");
    EXPECT_EQ(run("itsMany"), "itsMany:1[0] ");
    EXPECT_EQ(run("itsObj.itsB[1]"), "itsObj:1[-] itsB:1[1] ");
    EXPECT_EQ(run("itsNone"), "");
    EXPECT_EQ(VNPNavigatedObject(innerCtx, parseNavigationPath("itsObj"), false, false).getVNPInstanceOfBack(), single);
    EXPECT_EQ(VNPNavigatedObject(innerCtx, parseNavigationPath("itsMany"), false, false).getVNPClassOfBack(), classA);
    (void)multiple;
}

TEST_F(NavigationTest, FirstStepThroughDependenciesAndEnds) {
    // Objects outside the context's package tree: found only through what the context depends on
    // (also through the object's implicit class) or through its association ends.
    VNPRhapPackage* elsewhere = builder.addPackage(project, "Elsewhere");
    VNPInstance* viaClass = packageObject(elsewhere, "itsDep", nullptr);
    // The dependency points to the object's class and not to the object, yet the path still finds
    // the object by its own name.
    ctx->createVNPRhapDependency(CreateOrGetVNPInterface(viaClass), "d");
    VNPInstance* direct = packageObject(elsewhere, "itsDirect", classA, "2");
    ctx->createVNPRhapDependency(direct, "d");
    EXPECT_EQ(describe(navigate("itsDep")), "itsDep:1[-] ");
    EXPECT_EQ(describe(navigate("itsDirect.itsB")), "itsDirect:1[0] itsB:1[0] ");
    VNPInstance* sutObject = packageObject(elsewhere, "itsSut", classA);
    // Before any link exists the object is out of reach, which shows that the step below succeeds
    // only because of the association end.
    EXPECT_EQ(describe(navigate("itsSut")), "");
    VNPAssociationEnd* toSut = end(ctx, "role", VNPAssociationEnd::ak_none);
    stereotype(toSut, 79);
    // The dependency starts at the association end and not at the context. The path then uses the
    // name of the object, "itsSut", and not the name "role" of the end.
    toSut->createVNPRhapDependency(sutObject, "itsSUTObject");
    EXPECT_EQ(describe(navigate("itsSut.itsB")), "itsSut:1[-] itsB:1[0] ");
}

TEST_F(NavigationTest, CandidateOrderAndInheritedParts) {
    VNPInterface* base = cls("Base");
    generalize(ctx, base);
    // This name is used three times in the test: for the inherited part, for an association end
    // and later for an own part. That makes the order of precedence visible.
    VNPInstance* inherited = part(base, "itsX", "2", cls("X"));
    end(ctx, "itsN", VNPAssociationEnd::ak_none, classA);
    VNPAssociationEnd* composite = end(ctx, "itsX", VNPAssociationEnd::ak_composite, classA);
    VNPAssociationEnd* aggregate = end(ctx, "itsE", VNPAssociationEnd::ak_aggregate, classA);
    std::vector<VNPRhapModelElement*> order;
    for (const VNPNavigatedObject::Step& step : getNavigationStepsOfClass(ctx))
        order.push_back(step.element);
    // The candidates are the own parts, then the inherited parts, then the association ends in the
    // order they were made. A search by name takes the first match, so this order decides between
    // equal names.
    EXPECT_EQ(order, (std::vector<VNPRhapModelElement*>{itsA, itsS, inherited, composite, aggregate}));
    // The inherited part comes before the association end of the same name.
    EXPECT_EQ(navigate("Ctx.itsX").getVNPRhapModelElementOfBack(), inherited);
    // An own part of the same name comes before the inherited one.
    VNPInstance* own = part(ctx, "itsX", "2", classA);
    EXPECT_EQ(navigate("Ctx.itsX").getVNPRhapModelElementOfBack(), own);
    EXPECT_EQ(describe(navigate("Ctx.itsN")), "");  // "ak_none" ends are never candidates
    // An association end step leads into the related class.
    EXPECT_EQ(describe(navigate("Ctx.itsE.itsB[1]")), "Ctx:0[-] itsE:2[-] itsB:1[1] ");
}

TEST_F(NavigationTest, CyclicSuperclassesEndTheWalk) {
    VNPInterface* b = cls("Cb");
    generalize(classA, b);
    // Now each class is a superclass of the other, and a walk that did not remember the visited
    // classes would never end.
    generalize(b, classA);
    part(b, "itsFromB", "1", nullptr);
    std::list<VNPNavigatedObject::Step> steps = getNavigationStepsOfClass(classA);
    // Exactly two steps also means that itsB is not listed again when the walk comes back to class
    // A.
    ASSERT_EQ(steps.size(), 2u);  // itsB, then itsFromB of the superclass
    EXPECT_EQ(describe(navigate("Ctx.itsA.itsFromB")), "Ctx:0[-] itsA:1[0] itsFromB:1[-] ");
    // A name that does not exist forces the search through the whole cycle, and it still has to
    // end with an empty result.
    EXPECT_EQ(describe(navigate("Ctx.itsA.itsMissing")), "");
}

TEST_F(NavigationTest, MultiplicityNotConstantIsReportedOncePerElement) {
    VNPInstance* varying = part(ctx, "itsN", "n", classA);
    LogSink log;
    varying->setQualifiedRhapsodyName("P::Ctx::itsN");
    // Since "n" has no constant value, the part is treated as multiple: a given index 4 is kept
    // and a missing one becomes 0. The two navigations together write only one report.
    EXPECT_EQ(describe(navigate("Ctx.itsN[4]")), "Ctx:0[-] itsN:1[4] ");
    EXPECT_EQ(describe(navigate("Ctx.itsN")), "Ctx:0[-] itsN:1[0] ");
    ASSERT_EQ(log.reports().size(), 1u);
    EXPECT_EQ(log.reports()[0].text,
              "Could not evaluate the multiplicity expression 'n' of element 'P::Ctx::itsN' to a constant value. "
              "A multiplicity greater than one is assumed.");
    // Under indexZeroForAll nothing is evaluated or reported.
    part(ctx, "itsM", "m", classA);
    // The new part itsM is needed here. Since itsN has already been reported, its silence would
    // prove nothing.
    log.clear();
    EXPECT_EQ(describe(navigate("Ctx.itsM[3]", true)), "Ctx:0[-] itsM:1[0] ");
    EXPECT_TRUE(log.reports().empty());
}

// A path text navigates back to the object it came from: through parts, and through association
// ends named like their instance or otherwise.
TEST_F(NavigationTest, PathTextsNavigateBack) {
    end(ctx, "itsE", VNPAssociationEnd::ak_aggregate, classA);
    end(ctx, "itsAlias", VNPAssociationEnd::ak_composite, classA);
    // These texts are already in the form getPathText writes: an index where the multiplicity
    // exceeds one and none on the association ends. They can therefore be compared with the result
    // character by character.
    for (const char* path : {"Ctx.itsA[2].itsB[1]", "Ctx.itsE.itsB[1]", "Ctx.itsAlias.itsB[0]"}) {
        const VNPNavigatedObject there = navigate(path);
        ASSERT_NE(there.getVNPRhapModelElementOfBack(), nullptr) << path;
        EXPECT_EQ(there.getPathText(), path);
        VNPNavigatedObject back;
        // The way back resolves the written text from the same context. Comparing the last
        // elements shows that the text alone is enough to find the object again.
        getNavigatedObjects(ctx, back, there.getPathText());
        EXPECT_EQ(back.getVNPRhapModelElementOfBack(), there.getVNPRhapModelElementOfBack()) << path;
    }
}

TEST_F(NavigationTest, QueriesOnTheLastStep) {
    // A path that ends at the context has a class but no instance, and its multiplicity counts as
    // 1.
    VNPNavigatedObject start = navigate("Ctx");
    EXPECT_EQ(start.getVNPClassOfBack(), ctx);
    EXPECT_EQ(start.getVNPTestComponentClassOfBack(), ctx);
    EXPECT_EQ(start.getVNPInstanceOfBack(), nullptr);
    EXPECT_EQ(start.getVNPMultiplicityOfBack(), VNPMultiplicity(1));

    VNPNavigatedObject toB = navigate("Ctx.itsA[2].itsB");
    // The text contains the index 0 that the navigation filled in, although the input had none for
    // itsB.
    EXPECT_EQ(toB.getPathText(), "Ctx.itsA[2].itsB[0]");
    EXPECT_EQ(toB.getVNPInstanceOfBack(), itsB);
    EXPECT_EQ(toB.getVNPIndexOfBack(), VNPIndex(0));
    EXPECT_EQ(toB.getVNPMultiplicityOfBack(), VNPMultiplicity(2));
    EXPECT_EQ(toB.getVNPTestComponentClassOfBack(), nullptr);
    EXPECT_EQ(navigate("Ctx.itsS").getPathText(), "Ctx.itsS");

    // A part whose class is a plain class but that depends on a test component class through
    // "use_greyboxreplacement" leads to that test component class.
    VNPTestComponentClass* stub = builder.addTestComponentClass(package, "StubS");
    // The class of itsS stays the same. The dependency alone changes the answer from the part's
    // own class to the stub.
    depend(itsS, stub, 181);
    EXPECT_EQ(navigate("Ctx.itsS").getVNPTestComponentClassOfBack(), stub);

    LogSink log;
    VNPNavigatedObject empty = navigate("Ctx.none");
    EXPECT_EQ(empty.getVNPClassOfBack(), nullptr);
    EXPECT_EQ(empty.getVNPRhapModelElementOfBack(), nullptr);
    EXPECT_EQ(empty.getPathText(), "");
    EXPECT_TRUE(log.reports().empty());
    // On an empty object the class, element and path text queries above return empty values in
    // silence. The index and multiplicity queries also return a fallback, but each of them writes
    // a report, hence two in this order.
    EXPECT_EQ(empty.getVNPIndexOfBack().kind, VNPIndex::noIndex);
    EXPECT_TRUE(empty.getVNPMultiplicityOfBack().isNotEvaluable());
    ASSERT_EQ(log.reports().size(), 2u);
    EXPECT_EQ(log.reports()[0].text, "Unknown exception in VNPNavigatedObject::getVNPIndexOfBack");
    EXPECT_EQ(log.reports()[1].text, "Unknown exception in VNPNavigatedObject::getVNPMultiplicityOfBack");
}

TEST_F(NavigationTest, EqualityAndOrderOfNavigatedObjects) {
    // The name differs from itsA only in case, so a comparison by name without case cannot tell
    // the two parts apart.
    VNPInstance* lower = part(ctx, "itsa", "3", classA);  // sorts with itsA ignoring case
    VNPNavigatedObject a0 = navigate("Ctx.itsA[0]");
    VNPNavigatedObject a1 = navigate("Ctx.itsA[1]");
    VNPNavigatedObject s = navigate("Ctx.itsS");
    VNPNavigatedObject start = navigate("Ctx");
    VNPNavigatedObject ab = navigate("Ctx.itsA[0].itsB");
    VNPNavigatedObject lower0 = navigate("Ctx.itsa[0]");
    EXPECT_TRUE(a0 == navigate("Ctx.itsA"));
    EXPECT_FALSE(a0 == a1);
    EXPECT_FALSE(a0 == lower0);  // another element whose name differs only in case
    // Exactly one of the two directions has to be true. If both were false, a set would take the
    // two objects for the same one and drop one of them.
    EXPECT_NE(a0 < lower0, lower0 < a0);
    EXPECT_TRUE(start < a0);  // fewer steps first
    // The number of steps decides before any name: itsS would rank after itsA by name, but two
    // steps come before three.
    EXPECT_TRUE(s < ab);
    EXPECT_TRUE(a0 < a1);     // same name: by index
    EXPECT_TRUE(a1 < s);      // by name before index
    EXPECT_FALSE(a0 < a0);
    // The objects are inserted out of order, so the sequence read back comes from the comparison
    // operator alone. The three-step path ends up last although its name part itsA ranks before
    // itsS.
    std::set<VNPNavigatedObject> lifelines{ab, s, a1, a0, start};
    std::vector<std::string> texts;
    for (const VNPNavigatedObject& object : lifelines)
        texts.push_back(object.getPathText());
    EXPECT_EQ(texts, (std::vector<std::string>{"Ctx", "Ctx.itsA[0]", "Ctx.itsA[1]", "Ctx.itsS", "Ctx.itsA[0].itsB[0]"}));
    (void)lower;
}

TEST_F(NavigationTest, GetNavigatedObjectsParsesAndResolves) {
    VNPNavigatedObject result;
    // The function fills the object passed in and returns a reference to that same object.
    EXPECT_EQ(&getNavigatedObjects(ctx, result, ":Ctx.itsA[2]"), &result);
    EXPECT_EQ(describe(result), "Ctx:0[-] itsA:1[2] ");
    // The result still holds the steps of the previous call. A text that cannot be parsed has to
    // clear them, or the caller would take the old target for the new one.
    getNavigatedObjects(ctx, result, "Ctx.itsA[");
    EXPECT_TRUE(result.getSteps().empty());
    getNavigatedObjects(ctx, result, "Ctx.itsS");  // both flags off
    EXPECT_EQ(describe(result), "Ctx:0[-] itsS:1[-] ");
}

} // namespace
} // namespace VNPADT::testing
