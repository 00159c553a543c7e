// The stimulation blocks of a provided class, the global operations, the test-context block and
// the traced instance paths.
#include "environment_fixture.h"

#include "CPPEnvironmentGenerator.h"

namespace {

// Drive::A with three public operations (one whose argument's declared type is a pointer to a
// class its model type is not), an event, an attribute; a global function and variable; the
// test context Pkg::Ctx.
const char* kClassEntities =
    "CLASS \";;Drive;;A\" c1 FILE \"A.h\" LINE 1  OOVMNAME A\n"
    "CLASS \";;Pkg;;Ctx\" c2 FILE \"Ctx.h\" LINE 2  OOVMNAME Ctx\n"
    "CLASS \";;evGo\" c3 FILE \"evGo.h\" LINE 3  OOVMNAME evGo\n"
    "ROUTINE \";;Drive;;A;;start\" r1 FILE \"A.h\" LINE 4 IN ;;Drive;;A PUBLIC DEFINED PNAMES( n ) "
    "TNAMES( void int ) CNAMES( \"void\" \"int\" ) IDENT start_1  OOVMNAME start\n"
    "ROUTINE \";;Drive;;A;;bad\" r2 FILE \"A.h\" LINE 5 IN ;;Drive;;A PUBLIC DEFINED PNAMES( b ) "
    "TNAMES( void ;;Drive;;A ) CNAMES( \"void\" \"Drive::A *\" ) IDENT bad_1  OOVMNAME bad\n"
    "ROUTINE \";;Drive;;A;;stop\" r3 FILE \"A.h\" LINE 6 IN ;;Drive;;A PUBLIC DEFINED PNAMES( ) "
    "TNAMES( void ) CNAMES( \"void\" ) IDENT stop_1  OOVMNAME stop\n"
    "VARIABLE \";;Drive;;A;;speed\" v1 FILE \"A.h\" LINE 7 TYPE int CTYPE \"int\" IN ;;Drive;;A public\n"
    "ROUTINE \";;gfun\" r4 FILE \"g.h\" LINE 8 PNAMES( x ) TNAMES( void int ) CNAMES( \"void\" \"int\" ) "
    "IDENT gfun_1  OOVMNAME gfun\n"
    "VARIABLE \";;gLimit\" v2 FILE \"g.h\" LINE 9 TYPE int CTYPE \"int\"\n";

// Loads the entities above and completes by hand what the text form does not give: the access word
// of the global function, an event reception for Drive::A, and an argument whose model type
// differs from its declared type.
class ClassBlocksTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        Load(kClassEntities);
        SourceInterface* source = component->GetSourceInterface();
        // PUBLIC routines of the class and the function outside classes carry the access word.
        for (const char* key : {"ROUTINE|gfun_1|"})
            static_cast<CppRoutine*>(source->GetEntity(key))->inWord = "PUBLIC";
        auto* a = static_cast<CppClass*>(source->GetEntity("CLASS|::Drive::A"));
        // The source takes ownership through Adopt. The pointer kept here is only for filling the
        // fields and linking the reception to its class.
        auto* reception = source->Adopt(std::make_unique<CppEventReception>());
        reception->kind = "EVENTRECEPTION";
        // The loader names a class's copy of a reception after the class; the key names the event.
        reception->name = "::Drive::A";
        reception->shortName = "evGo";
        reception->file = "evGo.h";
        // SelectStimuli uses this exact key, so the two strings have to be changed together.
        reception->key = "EVENTRECEPTION|::evGo||CLASS|::Drive::A";
        reception->linkedToModel = true;
        reception->ownerClass = a;
        reception->SetSourceInterface(source);
        source->AddEntity(reception);
        // The class keeps its own list of receptions besides the entity table, so the reception
        // has to be entered in both.
        a->classEventReceptions.push_back(reception);
        configuration->InvalidateInterfaceEntities();
        a_ = a;
        // The model gives "bad" the class where the code declares a pointer to it.
        auto* argument = static_cast<CppArgument*>(source->GetEntity("ARGUMENT|bad_1|::Drive::A|0"));
        // The declared type is "Drive::A *" and the model type Drive::A. With this mismatch no
        // value can be passed, so "bad" must disappear from the generated choices even when it is
        // selected.
        argument->modelType = Type("Drive::A");
    }
    // Selects everything Drive::A offers: two values for the argument of "start", one for the
    // attribute, and "*" for the rest, including the argument that cannot be used.
    void SelectStimuli() {
        Select("ROUTINE|start_1|::Drive::A", "*");
        Select("ARGUMENT|start_1|::Drive::A|0", "1,2");
        Select("ROUTINE|bad_1|::Drive::A", "*");
        Select("ARGUMENT|bad_1|::Drive::A|0", "*");
        Select("ROUTINE|stop_1|::Drive::A", "*");
        Select("EVENTRECEPTION|::evGo||CLASS|::Drive::A", "*");
        Select("VARIABLE|::Drive::A::speed", "3");
    }
    CppClass* a_ = nullptr;
};

TEST_F(ClassBlocksTest, ChoicesAreNumberedAcrossOperationsAndEventsAndAttributesUseTheCounter) {
    SelectStimuli();
    CPPEnvironmentGenerator generator(configuration);
    // The items choose objects by index from 0, while the generated counter is raised before it is
    // compared and so starts at 1. Each bound is therefore one higher in the code: "0" becomes ==
    // 1, "2-3" becomes >= 3 and <= 4, and "-1-2" becomes >= 0 and <= 3. The last item also shows
    // that the leading minus is read as a sign and not as the range dash.
    generator.generateInterfaceClass(a_, "0,2-3,-1-2");
    // The class name takes two forms: Drive__A inside identifiers, and Drive@A in the strings
    // handed to the runtime functions.
    EXPECT_EQ(generator.declarationsText,
              "\tint Drive__A_typeid = omvex_gettypeid(\"Drive@A\");\n"
              "\tDrive::A* Drive__A_obj = 0;\n");
    EXPECT_EQ(generator.resetText, "\t\tDrive__A_obj = 0; \n");
    // "bad" is dropped; "stop" and the event take the next numbers.
    EXPECT_EQ(generator.stimulationText,
              "\t\t\tif (obj != 0 && omvex_typeOf(obj,Drive__A_typeid)) { \n"
              "\t\t\t\tDrive__A_obj = (Drive::A*)obj;\n"
              "\t\t\t\tk = omvex_nondet(3);\n"
              "\t\t\t\tomvex_nondet_var =  1;\n"
              "\t\t\t\tif( k == 0){\n"
              "\t\t\t\t\topcalled = 1;\n"
              "\t\t\t\t\tDrive__A_obj->Drive::A::start((int) QMX_getInputValue0());\n"
              "\t\t\t\t}\n"
              "\t\t\t\tif( k == 1){\n"
              "\t\t\t\t\topcalled = 1;\n"
              "\t\t\t\t\tDrive__A_obj->Drive::A::stop();\n"
              "\t\t\t\t}\n"
              "\t\t\t\tif( k == 2){\n"
              "\t\t\t\t\tDrive__A_obj->send(new evGo());\n"
              "\t\t\t\t}\n"
              "\t\t\t}\n\n");
    EXPECT_EQ(generator.counterVariables.count("___omvex_NUM_Drive__A"), 1u);
    // The attribute is set when the object is registered, and its input function receives the
    // object counter. It is number 1 because the argument of "start" already took number 0, so one
    // numbering runs through the whole class.
    EXPECT_EQ(generator.interfaceAddText,
              "\tif (omvex_instanceOf(p,\"Drive@A\")) {\n"
              "\t\t++___omvex_NUM_Drive__A;\n"
              "\t\tif( (___omvex_NUM_Drive__A == 1) || (___omvex_NUM_Drive__A >= 3 && ___omvex_NUM_Drive__A <= 4) ||"
              " (___omvex_NUM_Drive__A >= 0 && ___omvex_NUM_Drive__A <= 3) ){\n"
              "\t\tget_om_allinterfaceobjects()->push_back(p);\n"
              "\t\tomvex_PrintObjectPosition(\"Drive@A\",get_om_allinterfaceobjects()->getSize()-1);\n"
              "\t\t//Set the attributes of the class\n"
              "\t\tDrive::A * Drive__A_obj = (Drive::A*) p;\n"
              "\t\t\t\t\tDrive__A_obj->speed = QMX_getInputValue1(___omvex_NUM_Drive__A);\n"
              "\t\t}\n"
              "\t}\n\n");
    // A.h is needed by the class and its operations but listed once.
    EXPECT_EQ(generator.includeFiles, (Strings{"A.h", "evGo.h"}));
}

TEST_F(ClassBlocksTest, OneStimulusOrNoneChoosesWithoutNondeterminism) {
    Select("ROUTINE|stop_1|::Drive::A", "*");
    CPPEnvironmentGenerator generator(configuration);
    generator.generateInterfaceClass(a_, "*");
    // With a single stimulus there is nothing to choose, so k is set to 0 directly and no
    // omvex_nondet call is generated.
    EXPECT_NE(generator.stimulationText.find("\t\t\t\tk = 0;\n\t\t\t\tif( k == 0){\n"), std::string::npos);
    // "*" registers every object, without a condition.
    EXPECT_NE(generator.interfaceAddText.find("\t\t++___omvex_NUM_Drive__A;\n\t\tget_om_allinterfaceobjects()"),
              std::string::npos);
}

TEST_F(ClassBlocksTest, InstancePathsAreRecordedWithTheirPrefixes) {
    CPPEnvironmentGenerator generator(configuration);
    generator.generateInterfaceClass(a_, "Ctx.a[0].b,Ctx.c");
    // "Ctx.a[0].b" brings its prefix "Ctx.a[0]" along, but the bare first name "Ctx" is not
    // recorded as a prefix.
    EXPECT_EQ(generator.instancePaths, (Strings{"Ctx.a[0].b", "Ctx.a[0]", "Ctx.c"}));
    // Objects of the class are counted but the hook registers none of them.
    EXPECT_EQ(generator.interfaceAddText,
              "\tif (omvex_instanceOf(p,\"Drive@A\")) {\n\t\t++___omvex_NUM_Drive__A;\n\t}\n\n");

    // Traced paths carry their mark, unless the path is recorded already in either form.
    generator.addTracedInstancePaths(a_, "0,1-2,Ctx.c,Ctx.d.e");
    // Rejected, since the same path is recorded without the mark. "Ctx" in the next call is new in
    // both forms and is accepted.
    generator.addInstancePath("traced|Ctx.a[0]");
    generator.addInstancePath("Ctx");
    EXPECT_EQ(generator.instancePaths,
              (Strings{"Ctx.a[0].b", "Ctx.a[0]", "Ctx.c", "traced|Ctx.d.e", "traced|Ctx.d", "Ctx"}));
    // "*" names no path either, so the six entries stay as they are.
    generator.addTracedInstancePaths(a_, "*");
    EXPECT_EQ(generator.instancePaths.size(), 6u);
}

// The selections add up from block to block, while each block uses a fresh generator. The order of
// the blocks is therefore part of the test.
TEST_F(ClassBlocksTest, GlobalOperations) {
    {
        // Nothing selected: no branch, also with a selected global variable.
        Select("VARIABLE|::gLimit", "5");
        CPPEnvironmentGenerator generator(configuration);
        generator.generateGlobalOperations();
        // The flag is declared even when there is nothing to call, but then as 0 and without
        // globalVarsSet.
        EXPECT_EQ(generator.declarationsText, "\n\tint use_global_ops = 0;\n\n");
        EXPECT_EQ(generator.stimulationText, "");
    }
    {
        // A function whose argument has no usable value still makes use_global_ops 1.
        Select("ROUTINE|gfun_1|", "*");
        CPPEnvironmentGenerator generator(configuration);
        generator.generateGlobalOperations();
        EXPECT_TRUE(generator.hasGlobalOperations);
        EXPECT_EQ(generator.declarationsText,
                  "\n\tint use_global_ops = 1;\n\n\tbool globalVarsSet = false;\n");
        // The function itself is left out for want of an argument value, so k = 0 is followed by
        // no branch. The variable is assigned behind globalVarsSet, which limits it to the first
        // time this code is reached.
        EXPECT_EQ(generator.stimulationText,
                  "\t\t\tif (call_static_op) { \n"
                  "\t\t\tif(!globalVarsSet){\n"
                  "\t\t\t\tglobalVarsSet = true;\n"
                  "\t\t\t\t\tgLimit = QMX_getInputValue0(0);\n"
                  "\t\t\t}\n"
                  "\t\t\t\tk = 0;\n"
                  "\t\t\t}\n\n");
    }
    {
        // A single value is written into the call as a literal, "(int) 4", unlike the two values
        // of "start", which go through an input function.
        Select("ARGUMENT|gfun_1||0", "4");
        CPPEnvironmentGenerator generator(configuration);
        generator.generateGlobalOperations();
        EXPECT_NE(generator.stimulationText.find("\t\t\t\tif( k == 0){\n\t\t\t\t\topcalled = 1;\n"
                                                 "\t\t\t\t\tgfun((int) 4);\n\t\t\t\t}\n"),
                  std::string::npos);
    }
}

// The test context has its own set of output fields and its own object list. Its objects are
// registered without an index condition.
TEST_F(ClassBlocksTest, TestContextBlockUsesTheIdentForm) {
    CPPEnvironmentGenerator generator(configuration);
    generator.generateTestContextClass(
        static_cast<CppClass*>(component->GetSourceInterface()->GetEntity("CLASS|::Pkg::Ctx")));
    EXPECT_EQ(generator.contextDeclarationsText,
              "\tint TC_Pkg__Ctx_typeid = omvex_gettypeid(\"Pkg@Ctx\");\n"
              "\tPkg::Ctx* TC_Pkg__Ctx_obj = 0;\n"
              "\tint TC_Pkg__Ctx_instcnt = 0;\n");
    EXPECT_EQ(generator.contextResetText, "\t\tTC_Pkg__Ctx_obj = 0; \n");
    EXPECT_EQ(generator.contextInterfaceAddText,
              "\tif (omvex_instanceOf(p,\"Pkg@Ctx\")) {\n"
              "\t\t++___omvex_NUM_TestContextPkg__Ctx;\n"
              "\t\tget_om_alltestcontextobjects()->push_back(p);\n"
              "\t\tomvex_PrintObjectPosition(\"Pkg@Ctx\",get_om_alltestcontextobjects()->getSize()-1);\n"
              "\t}\n\n");
    // The counter name includes "TestContext", so it cannot collide with the counter of the same
    // class when that is provided as an interface class.
    EXPECT_EQ(generator.counterVariables.count("___omvex_NUM_TestContextPkg__Ctx"), 1u);
}

}  // namespace
