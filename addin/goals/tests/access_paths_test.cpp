// The access paths through the test contexts: the code that follows an instance path as member
// accesses, and the checks of each step against the source model and the test architecture.
#include "environment_fixture.h"

#include "CPPEnvironmentGenerator.h"
#include "QMXMessageLog.h"

namespace {

// Ctx holds itsA (3 objects of A, not embeddable) and itsC (one A); A holds itsB (one embeddable
// B).
const char* kAccessEntities =
    "CLASS \";;Ctx\" c1 FILE \"Ctx.h\" LINE 1  OOVMNAME Ctx\n"
    "CLASS \";;A\" c2 FILE \"A.h\" LINE 2  OOVMNAME A\n"
    "CLASS \";;B\" c3 FILE \"B.h\" LINE 3  OOVMNAME B\n"
    "VARIABLE \";;Ctx;;itsA\" v1 FILE \"Ctx.h\" LINE 4 TYPE A.*[3] CTYPE \"A *[3]\" IN ;;Ctx public\n"
    "VARIABLE \";;Ctx;;itsC\" v2 FILE \"Ctx.h\" LINE 5 TYPE A.* CTYPE \"A *\" IN ;;Ctx public\n"
    "VARIABLE \";;A;;itsB\" v3 FILE \"A.h\" LINE 6 TYPE B CTYPE \"B\" IN ;;A public\n"
    "CLASS \";;Tester\" c4 FILE \"Tester.h\" LINE 7  OOVMNAME Tester\n"
    "VARIABLE \";;Ctx;;itsTester\" v4 FILE \"Ctx.h\" LINE 8 TYPE Tester.* CTYPE \"Tester *\" IN ;;Ctx public\n";

// Loads an entity list and builds a test architecture that agrees with it, since path steps are
// checked against both: Part gets multiplicity 3 where the member type is A *[3], and 1 for the
// single members. The tests derive their mismatches from this consistent base.
class AccessPathsTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        Load(kAccessEntities);
        NewContext("Ctx");
        VNPADT::VNPSUTClass* a = Sut("A");
        VNPADT::VNPSUTClass* b = Sut("B");
        Embeddable(b, "B");
        Part(context, "itsA", a, "3");
        Part(context, "itsC", a, "1");
        Part(a, "itsB", b, "1");
        // The test component is created but not yet made a part of the context; the last test adds
        // that part itself.
        tester = builder->addTestComponentClass(package, "Tester");
        tester->setQualifiedRhapsodyName("Arch::Tester");
    }
    VNPADT::VNPTestComponentClass* tester = nullptr;
    // Sets the paths directly and runs only the access path step, without generateEnv. The
    // generator ends with the call, so its error flag is copied to the fixture, and a test has to
    // call Paths before it reads hasErrors.
    std::string Paths(const Strings& paths) {
        CPPEnvironmentGenerator generator(configuration);
        generator.instancePaths = paths;
        generator.calcAccessPaths();
        hasErrors = generator.hasErrors;
        return generator.accessPathText;
    }
    bool hasErrors = false;
};

// The expected opening, which appears once for all paths of Ctx. The counter is raised before the
// paths are tried, so the first context object is met at 1: context index 0 is compared as 0+1 and
// index 2 as 2+1.
const char* kHead =
    "\t\tTC_Ctx_instcnt = 0; \n"
    "\t\tfor(int tctxt=0; tctxt<get_om_alltestcontextobjects()->getSize();tctxt++) {\n"
    "\t\t\tTCtxt_obj = get_om_alltestcontextobjects()->getAt(tctxt);\n"
    "\t\t\tif (TCtxt_obj!=NULL) {\n"
    "\t\t\t\tif(omvex_typeOf(TCtxt_obj,TC_Ctx_typeid)) {\n"
    "\t\t\t\t\tTC_Ctx_instcnt++;\n"
    "\t\t\t\t}\n";

// Each step is tested for null before the next one goes through it. itsA[1] is already a pointer
// and is used as it stands, while itsB is an embedded object, so its address is taken. The path
// names no context index and therefore means the first context object.
TEST_F(AccessPathsTest, StepsThroughAPointerArrayAndAnEmbeddedPart) {
    EXPECT_EQ(Paths({"Ctx.itsA[1].itsB"}),
              std::string(kHead) +
                  "\t\t\t\tif(omvex_typeOf(TCtxt_obj,TC_Ctx_typeid)) {\n"
                  "\t\t\t\t\tif(TC_Ctx_instcnt == 0+1) {\n"
                  "\t\t\t\t\t\tTC_Ctx_obj = (Ctx* )TCtxt_obj;\n"
                  "\t\t\t\t\t\tif((TC_Ctx_obj->itsA[1])) {\n"
                  "\t\t\t\t\t\t\tif((&(TC_Ctx_obj->itsA[1])->itsB)) {\n"
                  "\t\t\t\t\t\t\t\tif(get_om_allinterfaceobjects()->findPos((&(TC_Ctx_obj->itsA[1])->itsB))==-1){\n"
                  "\t\t\t\t\t\t\t\t\tshowaddress((&(TC_Ctx_obj->itsA[1])->itsB),\"Ctx.itsA[1].itsB\");\n"
                  "\t\t\t\t\t\t\t\t\tget_om_allinterfaceobjects()->push_back((&(TC_Ctx_obj->itsA[1])->itsB));\n"
                  "\t\t\t\t\t\t\t\t\t/*omvex_PrintObjectPosition(\"NOI\",get_om_allinterfaceobjects()->getSize()-1);*/\n"
                  "\t\t\t\t\t\t\t\t}\n"
                  "\t\t\t\t\t\t\t}\n"
                  "\t\t\t\t\t\t}\n"
                  "\t\t\t\t\t}\n"
                  "\t\t\t\t}\n"
                  "\t\t\t}\n\t\t}\n");
    EXPECT_FALSE(hasErrors);
    EXPECT_TRUE(Logged().empty());
}

// The three paths share one head, and each has a block of its own. A path marked "traced|" has its
// address shown under the name without the mark, but the object is not pushed to the interface
// objects. The context itself needs no member check after the cast.
TEST_F(AccessPathsTest, AContextIndexATracedPathAndTheContextItself) {
    EXPECT_EQ(Paths({"Ctx[2].itsC", "traced|Ctx", "traced|Ctx.itsC"}),
              std::string(kHead) +
                  "\t\t\t\tif(omvex_typeOf(TCtxt_obj,TC_Ctx_typeid)) {\n"
                  "\t\t\t\t\tif(TC_Ctx_instcnt == 2+1) {\n"
                  "\t\t\t\t\t\tTC_Ctx_obj = (Ctx* )TCtxt_obj;\n"
                  "\t\t\t\t\t\tif((TC_Ctx_obj->itsC)) {\n"
                  "\t\t\t\t\t\t\tif(get_om_allinterfaceobjects()->findPos((TC_Ctx_obj->itsC))==-1){\n"
                  "\t\t\t\t\t\t\t\tshowaddress((TC_Ctx_obj->itsC),\"Ctx[2].itsC\");\n"
                  "\t\t\t\t\t\t\t\tget_om_allinterfaceobjects()->push_back((TC_Ctx_obj->itsC));\n"
                  "\t\t\t\t\t\t\t\t/*omvex_PrintObjectPosition(\"NOI\",get_om_allinterfaceobjects()->getSize()-1);*/\n"
                  "\t\t\t\t\t\t\t}\n"
                  "\t\t\t\t\t\t}\n"
                  "\t\t\t\t\t}\n"
                  "\t\t\t\t}\n"
                  "\t\t\t\tif(omvex_typeOf(TCtxt_obj,TC_Ctx_typeid)) {\n"
                  "\t\t\t\t\tif(TC_Ctx_instcnt == 0+1) {\n"
                  "\t\t\t\t\t\tTC_Ctx_obj = (Ctx* )TCtxt_obj;\n"
                  "\t\t\t\t\t\tif(get_om_allinterfaceobjects()->findPos(TC_Ctx_obj)==-1){\n"
                  "\t\t\t\t\t\t\tshowaddress(TC_Ctx_obj,\"Ctx\");\n"
                  "\t\t\t\t\t\t\t/*omvex_PrintObjectPosition(\"NOI\",get_om_allinterfaceobjects()->getSize()-1);*/\n"
                  "\t\t\t\t\t\t}\n"
                  "\t\t\t\t\t}\n"
                  "\t\t\t\t}\n"
                  "\t\t\t\tif(omvex_typeOf(TCtxt_obj,TC_Ctx_typeid)) {\n"
                  "\t\t\t\t\tif(TC_Ctx_instcnt == 0+1) {\n"
                  "\t\t\t\t\t\tTC_Ctx_obj = (Ctx* )TCtxt_obj;\n"
                  "\t\t\t\t\t\tif((TC_Ctx_obj->itsC)) {\n"
                  "\t\t\t\t\t\t\tif(get_om_allinterfaceobjects()->findPos((TC_Ctx_obj->itsC))==-1){\n"
                  "\t\t\t\t\t\t\t\tshowaddress((TC_Ctx_obj->itsC),\"Ctx.itsC\");\n"
                  "\t\t\t\t\t\t\t\t/*omvex_PrintObjectPosition(\"NOI\",get_om_allinterfaceobjects()->getSize()-1);*/\n"
                  "\t\t\t\t\t\t\t}\n"
                  "\t\t\t\t\t\t}\n"
                  "\t\t\t\t\t}\n"
                  "\t\t\t\t}\n"
                  "\t\t\t}\n\t\t}\n");
    EXPECT_FALSE(hasErrors);
}

TEST_F(AccessPathsTest, MismatchesAreReported) {
    struct Case {
        const char* path;
        Strings logged;
        bool errors;
    };
    // An index has to fit the multiplicity: itsA holds 3 objects and needs one, itsC holds 1 and
    // takes none. Either mismatch logs two messages, one for the multiplicity and one for the
    // type; an unknown member logs only the type message, with an empty type.
    const Case cases[] = {
        {"Ctx.itsA",
         {"Path 'Ctx.itsA' refers without an index to an object with multiplicity > 1.",
          "Unexpected type 'A *[3]' for object refered to by path 'Ctx.itsA'."},
         true},
        {"Ctx.itsC[0]",
         {"Path 'Ctx.itsC[0]' uses an index to refer to an object with multiplicity == 1.",
          "Unexpected type 'A *' for object refered to by path 'Ctx.itsC[0]'."},
         true},
        {"Ctx.nothing", {"Unexpected type '' for object refered to by path 'Ctx.nothing'."}, true},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        // Without this the log would still hold the messages of the case before.
        ClearMessageLog();
        // The empty path stands for an empty list, not for a list with one empty path; no code is
        // expected then.
        const std::string text = Paths(c.path[0] ? Strings{c.path} : Strings{});
        EXPECT_EQ(Logged(), c.logged) << c.path;
        EXPECT_EQ(hasErrors, c.errors) << c.path;
        // The code is written completely all the same.
        EXPECT_EQ(text.empty(), c.path[0] == '\0') << c.path;
    }
}

// One bad path makes the whole list unsupported, as the pair with Ctx.nothing shows. Each list
// needs at least one path, because the failure text reads paths.back().
TEST_F(AccessPathsTest, TestComponentPathsThatMemberAccessCannotFollow) {
    CPPEnvironmentGenerator generator(configuration);
    struct Case {
        Strings paths;
        bool unsupported;
    };
    const Case cases[] = {
        {{"Ctx.itsA[1].itsB"}, false},
        {{"traced|Ctx.itsC"}, false},
        {{"Ctx"}, false},
        {{"Ctx.itsA"}, true},             // no index on a multiple part
        {{"Ctx.itsC[0]"}, true},          // an index on a single part
        {{"Ctx.itsC", "Ctx.nothing"}, true},  // a step the component cannot resolve
        {{"Other.itsC"}, true},           // an owner without a class entity
    };
    for (const Case& c : cases)
        EXPECT_EQ(generator.hasUnsupportedAccessPath(c.paths), c.unsupported) << c.paths.back();
}

TEST_F(AccessPathsTest, ObservedAndTestComponentClassesGiveTracedPaths) {
    // The test component's part: recorded as traced when member access can follow it.
    VNPADT::VNPInstance* part = Part(context, "itsTester", tester, "1");
    // The path maps are built after the part is added, and again below after its multiplicity
    // changes, so that each generator works on the current architecture.
    component->BuildInstancePathMaps();
    {
        CPPEnvironmentGenerator generator(configuration);
        generator.generateEnv();
        EXPECT_EQ(generator.instancePaths, Strings{"traced|Ctx.itsTester"});
        EXPECT_FALSE(generator.hasErrors);
    }
    // A required selection of its own replaces the paths of the architecture.
    Select("CLASS|::Tester", "2,Ctx.itsC", false);
    {
        // The number 2 of the selection does not turn up among the paths; only Ctx.itsC does,
        // marked as traced.
        CPPEnvironmentGenerator generator(configuration);
        generator.generateEnv();
        EXPECT_EQ(generator.instancePaths, Strings{"traced|Ctx.itsC"});
    }
    // The selection has to go first: left in place, it would still replace the paths of the
    // architecture, and the last check could not show that the part records nothing.
    configuration->RemoveInterfaceValue("CLASS|::Tester", false);
    // A part the member cannot reach (several objects, one pointer) records nothing.
    part->setMultiplicity("2");
    component->BuildInstancePathMaps();
    {
        CPPEnvironmentGenerator generator(configuration);
        generator.generateEnv();
        EXPECT_TRUE(generator.instancePaths.empty());
        EXPECT_TRUE(generator.accessPathText.empty());
    }
}

}  // namespace
