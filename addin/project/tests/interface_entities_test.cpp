// The interface-entity list and the source-model queries that keep only its entities.
#include "fake_project_test.h"

#include "CPPExtern.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"

#include <algorithm>
#include <atomic>

namespace {

// Each test starts from one component holding one configuration, with a source model loaded from
// text and then linked by hand to elements of the small host model. The probe counter tells the
// tests whether an entity list was built again or reused.
class InterfaceEntitiesTest : public ProjectTest {
protected:
    // The base SetUp has to run first: it creates the project root the objects are inserted into,
    // and it installs a default probe that this method then replaces. The configuration goes in
    // under the component, so the component must already be in the tree.
    void SetUp() override {
        ProjectTest::SetUp();
        component = new FakeComponent("C", "P::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
        ASSERT_TRUE(root->InsertObject(component, configuration));
        // The answer names two folders, and class c4 has its file below the first, so it counts as
        // a compiler header and not as application code. The lambda captures the fixture, which is
        // sound because the base TearDown removes the probe before the fixture is destroyed.
        CPPExtern::SetIncludeFolderProbe([this](std::shared_ptr<IRPConfiguration> c) {
            ++probes;
            probedConfiguration = c != nullptr;
            return std::string("Cygwin|/usr/lib/gcc/include;") + base + "/mingw";
        });
        Load();
    }

    // The entity list: classes of the generated code, one of the framework's copy below the
    // install folder, one of the compiler's folders, one whose relative folder is named like a
    // framework folder, one in the framework root, members, an inherited member of the framework
    // class.
    void Load() {
        // The framework copy is placed below the test's own install folder, so the paths of c3 and
        // r4 differ from run to run and must be built here.
        const std::string oxf = install + "/LangCppOXF/oxf";
        // Keys used later join kind, identifier and owner with bars, and the double semicolons
        // become double colons: r1 is found as ROUTINE|start_1|::Drive::Motor. Class c7 names
        // Motor and OMReactive as bases, which also gives it inherited entries such as
        // ROUTINE|start_1|::Drive::Fast. Changing a class, IDENT or BASE here changes the keys
        // that the link step and the expectations look up.
        LoadSourceModel(component,
            "CLASS \";;Drive;;Motor\" c1 FILE \"/gen/Motor.h\" LINE 1  OOVMNAME Motor\n"
            "CLASS \";;Drive;;Port\" c2 FILE \"/gen/Port.h\" LINE 2  OOVMNAME Port\n"
            "CLASS \";;OMReactive\" c3 FILE \"" + oxf + "/omreactive.h\" LINE 3  OOVMNAME OMR\n"
            "CLASS \";;Std\" c4 FILE \"/usr/lib/gcc/include/std.h\" LINE 4  OOVMNAME Std\n"
            "CLASS \";;Drive;;Loose\" c5 FILE \"/gen/Loose.h\" LINE 5  OOVMNAME Loose\n"
            "CLASS \";;Drive;;Ev\" c6 FILE \"/gen/Ev.h\" LINE 6  OOVMNAME Ev\n"
            "CLASS \";;Drive;;Fast\" c7 FILE \"/gen/Fast.h\" LINE 7 BASE ;;Drive;;Motor ;;OMReactive  OOVMNAME Fast\n"
            "CLASS \";;Oxfish\" c8 FILE \"oxf/o.h\" LINE 8  OOVMNAME Oxfish\n"
            "CLASS \";;Rooted\" c9 FILE \"/opt/rhp/Share/rooted.h\" LINE 9  OOVMNAME Rooted\n"
            "ROUTINE \";;Drive;;Motor;;start\" r1 FILE \"/gen/Motor.h\" LINE 10 IN ;;Drive;;Motor public DEFINED PNAMES( n ) TNAMES( void int ) CNAMES( \"void\" \"int\" ) IDENT start_1  OOVMNAME start_o\n"
            "ROUTINE \";;Drive;;Motor;;drive\" r2 FILE \"/gen/Motor.h\" LINE 11 IN ;;Drive;;Motor PUBLIC DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT drive_1  OOVMNAME drive_o\n"
            "ROUTINE \";;Drive;;Motor;;hidden\" r3 FILE \"/gen/Motor.h\" LINE 12 IN ;;Drive;;Motor private DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT hidden_1  OOVMNAME hidden_o\n"
            "ROUTINE \";;OMReactive;;react\" r4 FILE \"" + oxf + "/omreactive.h\" LINE 13 IN ;;OMReactive PUBLIC DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT react_1  OOVMNAME react_o\n"
            "ROUTINE \";;Drive;;Loose;;run\" r5 FILE \"/gen/Loose.h\" LINE 14 IN ;;Drive;;Loose PUBLIC DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT run_1  OOVMNAME run_o\n"
            "ROUTINE \";;helper\" r6 FILE \"/gen/g.h\" LINE 15 PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT helper_1  OOVMNAME helper_o\n"
            "ROUTINE \";;tc\" r7 FILE \"/gen/g.h\" LINE 16 PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT tc_1  OOVMNAME tc_o\n"
            "VARIABLE \";;Drive;;Motor;;speed\" v1 FILE \"/gen/Motor.h\" LINE 20 TYPE int CTYPE \"int\" IN ;;Drive;;Motor public\n"
            "VARIABLE \";;Drive;;Motor;;secret\" v2 FILE \"/gen/Motor.h\" LINE 21 TYPE int CTYPE \"int\" IN ;;Drive;;Motor private\n"
            "VARIABLE \";;Drive;;Motor;;inner\" v3 FILE \"/gen/Motor.h\" LINE 22 TYPE int CTYPE \"int\" IN ;;Drive;;Motor public\n"
            "VARIABLE \";;Drive;;Motor;;plain\" v4 FILE \"/gen/Motor.h\" LINE 23 TYPE int CTYPE \"int\" IN ;;Drive;;Motor public\n"
            "VARIABLE \";;gCount\" v5 FILE \"/gen/g.h\" LINE 24 TYPE int CTYPE \"int\"\n");
        SourceInterface* model = component->GetSourceInterface();
        // Marks an entity as linked and, when a path is given, attaches the host model element
        // found there. A missing key fails the test, but the assertion returns only from this
        // lambda, so the remaining links are still made.
        auto link = [&](const std::string& key, const std::string& path) {
            CppEntity* entity = model->GetEntity(key);
            ASSERT_NE(entity, nullptr) << key;
            entity->linkedToModel = true;
            if (!path.empty())
                entity->SetModelElement(this->model->find<IRPModelElement>(path));
        };
        // These are linked without a model element, so when one of them is absent from a result
        // the cause is another rule and not a missing link. Class Loose is left out on purpose
        // although its routine run_1 is linked, which gives a linked member of an unlinked class.
        for (const char* key : {"CLASS|::OMReactive", "CLASS|::Std", "CLASS|::Drive::Ev",
                                "CLASS|::Drive::Fast", "CLASS|::Oxfish", "CLASS|::Rooted",
                                "ROUTINE|start_1|::Drive::Fast",
                                "ROUTINE|react_1|::OMReactive", "ROUTINE|react_1|::Drive::Fast",
                                "ROUTINE|hidden_1|::Drive::Motor", "ROUTINE|run_1|::Drive::Loose",
                                "VARIABLE|::Drive::Motor::plain", "VARIABLE|::gCount"})
            link(key, "");
        // The paths refer to the default host model, whose stereotypes and visibilities decide
        // several results: Port is an Interface, drive a DriverOperation and tc a TestCase. The
        // attribute inner is public in the source text but protected in the model.
        link("CLASS|::Drive::Motor", "Drive::Motor");
        link("CLASS|::Drive::Port", "Drive::Port");
        link("ROUTINE|start_1|::Drive::Motor", "Drive::Motor::start");
        link("ROUTINE|drive_1|::Drive::Motor", "Drive::Motor::drive");
        link("ROUTINE|tc_1|", "Drive::Motor::tc");
        link("ROUTINE|helper_1|", "");
        link("VARIABLE|::Drive::Motor::speed", "Drive::Motor::speed");
        link("VARIABLE|::Drive::Motor::secret", "Drive::Motor::secret");
        link("VARIABLE|::Drive::Motor::inner", "Drive::Motor::inner");
        // Fast is linked in the same way, without a model element, but does not have this flag;
        // Fast is listed and Ev is not.
        static_cast<CppClass*>(model->GetEntity("CLASS|::Drive::Ev"))->hasModelEventReceptions = true;

        // An event reception of Motor with one argument, and one that is not linked.
        auto* motor = static_cast<CppClass*>(model->GetEntity("CLASS|::Drive::Motor"));
        // Receptions are not part of the loaded text, so they are assembled here. Adopt takes over
        // the object and hands back a plain pointer, AddEntity makes it known to the model under
        // its key, and the last step attaches it to Motor. The argument key carries the reception
        // name, as in ARGUMENT|evGo|speed, to keep the two arguments apart.
        for (const char* name : {"evGo", "evLost"}) {
            auto* reception = model->Adopt(std::make_unique<CppEventReception>());
            reception->kind = "EVENTRECEPTION";
            reception->name = reception->shortName = name;
            reception->key = std::string("EVENTRECEPTION|") + name + "|::Drive::Motor";
            // True for evGo and false for evLost, so one loop yields both the linked and the
            // unlinked case.
            reception->linkedToModel = std::string(name) == "evGo";
            reception->ownerClass = motor;
            auto* argument = model->Adopt(std::make_unique<CppArgument>());
            argument->kind = "ARGUMENT";
            argument->key = std::string("ARGUMENT|") + name + "|speed";
            argument->ownerEntity = reception;
            reception->receptionArguments.push_back(argument);
            model->AddEntity(reception);
            model->AddEntity(argument);
            motor->classEventReceptions.push_back(reception);
        }
    }

    // Updates the list only when it is not valid, so a repeated call on the same object does not
    // raise the probe count. The list's order is kept, because the tests compare whole sequences.
    Strings Keys(QMXAbstractCC* object) {
        if (!object->IsInterfaceEntitiesValid())
            object->UpdateInterfaceEntities();
        Strings out;
        for (CppEntity* entity : object->GetInterfaceEntities())
            out.push_back(entity->key);
        return out;
    }
    // Turns a query result into keys in the order returned, so a failed comparison prints readable
    // names instead of pointers.
    template <class T>
    static Strings Keys(const std::vector<T*>& list) {
        Strings out;
        for (T* entity : list)
            out.push_back(entity->key);
        return out;
    }

    FakeComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    // Number of probe calls; it stays at 1 for as long as the first list is reused.
    int probes = 0;
    bool probedConfiguration = false;
};

TEST_F(InterfaceEntitiesTest, ListsTheApplicationsOwnEntitiesInOrder) {
    // With the flag on, the start that Fast inherits from Motor would join the list as a tenth
    // entry.
    component->SHOW_INHERITED_OPS = false;
    // Classes come first, then routines, receptions and variables, each group in load order. Of
    // the nine classes three remain: OMReactive, Std, Oxfish and Rooted fall out by their folder,
    // Loose is unlinked and Ev has the reception flag. The routine hidden_1 stays although it is
    // private, whereas the variables secret and inner, private and protected in the model, do not.
    EXPECT_EQ(Keys(component), (Strings{
                                   "CLASS|::Drive::Motor",
                                   "CLASS|::Drive::Port",
                                   "CLASS|::Drive::Fast",
                                   "ROUTINE|start_1|::Drive::Motor",
                                   "ROUTINE|drive_1|::Drive::Motor",
                                   "ROUTINE|hidden_1|::Drive::Motor",
                                   "EVENTRECEPTION|evGo|::Drive::Motor",
                                   "VARIABLE|::Drive::Motor::speed",
                                   "VARIABLE|::Drive::Motor::plain",  // linked, not an attribute
                               }));
    EXPECT_TRUE(component->IsInterfaceEntitiesValid());
    EXPECT_EQ(probes, 1);
    EXPECT_TRUE(probedConfiguration);
}

TEST_F(InterfaceEntitiesTest, InheritedMembersOnlyWithTheFlagAndNeverFromTheFramework) {
    configuration->SHOW_INHERITED_OPS = true;
    const Strings keys = Keys(configuration);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "ROUTINE|start_1|::Drive::Fast"), keys.end());
    // Fast itself is listed and also derives from OMReactive, but a member that comes from the
    // framework class is dropped even with the flag on.
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "ROUTINE|react_1|::Drive::Fast"), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "ROUTINE|react_1|::OMReactive"), keys.end());
    // The configuration reads the component's source model with its own flag.
    component->SHOW_INHERITED_OPS = false;
    const Strings own = Keys(component);
    EXPECT_EQ(std::find(own.begin(), own.end(), "ROUTINE|start_1|::Drive::Fast"), own.end());
}

TEST_F(InterfaceEntitiesTest, FilteredQueries) {
    std::vector<CppClass*> classes;
    // With false no filter applies, so all nine loaded classes are returned, including the
    // unlinked Loose.
    component->GetClasses(classes, false);
    EXPECT_EQ(classes.size(), 9u);
    classes.clear();
    // The filtered query builds the entity list itself, without an explicit update. Port is in
    // that list but not in this result; its model element has the Interface stereotype.
    component->GetClasses(classes, true);
    EXPECT_EQ(Keys(classes), (Strings{"CLASS|::Drive::Motor", "CLASS|::Drive::Fast"}));

    std::vector<CppRoutine*> routines;
    // An empty class key asks for routines without an owning class, which leaves helper and tc as
    // candidates.
    component->GetRoutines(routines, "", 0, false);
    EXPECT_EQ(Keys(routines), Strings{"ROUTINE|helper_1|"});  // "tc" is a TestCase
    routines.clear();
    component->GetRoutines(routines, "", 1, false);
    EXPECT_TRUE(routines.empty());
    routines.clear();
    // The routine drive_1 is missing here although the entity list contains it; its model
    // operation has the DriverOperation stereotype.
    component->GetRoutines(routines, "CLASS|::Drive::Motor", 0, false);
    EXPECT_EQ(Keys(routines), (Strings{"ROUTINE|start_1|::Drive::Motor", "ROUTINE|hidden_1|::Drive::Motor"}));
    routines.clear();
    // With 2 in place of 0 the private hidden_1 drops out as well, and only start_1 remains.
    component->GetRoutines(routines, "CLASS|::Drive::Motor", 2, false);
    EXPECT_EQ(Keys(routines), Strings{"ROUTINE|start_1|::Drive::Motor"});
    routines.clear();
    // The routine run_1 is linked, but its class Loose is not.
    component->GetRoutines(routines, "CLASS|::Drive::Loose", 1, false);
    EXPECT_TRUE(routines.empty());

    std::vector<CppVariable*> variables;
    // All four variables of Motor except secret are public in the source text. The result still
    // lacks inner, so the protected visibility in the model outweighs the text.
    component->GetVariables(variables, "CLASS|::Drive::Motor", true, false);
    EXPECT_EQ(Keys(variables), (Strings{"VARIABLE|::Drive::Motor::speed", "VARIABLE|::Drive::Motor::plain"}));
    variables.clear();
    component->GetVariables(variables, "", false, false);
    EXPECT_EQ(Keys(variables), Strings{"VARIABLE|::gCount"});

    std::vector<CppEventReception*> receptions;
    component->GetEventReceptions(receptions, "CLASS|::Drive::Motor", true);
    EXPECT_EQ(Keys(receptions), Strings{"EVENTRECEPTION|evGo|::Drive::Motor"});
    receptions.clear();
    // Both receptions belong to Motor, so asking for those without a class finds nothing.
    component->GetEventReceptions(receptions, "", false);
    EXPECT_TRUE(receptions.empty());

    std::vector<CppArgument*> arguments;
    component->GetArguments(arguments, "EVENTRECEPTION|evGo|::Drive::Motor", true);
    EXPECT_EQ(Keys(arguments), Strings{"ARGUMENT|evGo|speed"});
    arguments.clear();
    // The same query serves routines: start has the single parameter name n, while its type list
    // has two entries because the return type comes first.
    component->GetArguments(arguments, "ROUTINE|start_1|::Drive::Motor", true);
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0]->kind, "ARGUMENT");
    arguments.clear();
    // The owner evLost is not linked, so the filtered query gives nothing and the unfiltered one
    // below still finds its argument.
    component->GetArguments(arguments, "EVENTRECEPTION|evLost|::Drive::Motor", true);
    EXPECT_TRUE(arguments.empty());
    component->GetArguments(arguments, "EVENTRECEPTION|evLost|::Drive::Motor", false);
    EXPECT_EQ(arguments.size(), 1u);

    std::vector<CppClass*> bases;
    // Fast names two bases; the filter removes OMReactive, which lies in the framework folder.
    component->GetBaseClasses(bases, "CLASS|::Drive::Fast", true, false);
    EXPECT_EQ(Keys(bases), Strings{"CLASS|::Drive::Motor"});

    EXPECT_EQ(component->FindRoutineByOovmName("start_o"),
              component->GetEntity("ROUTINE|start_1|::Drive::Motor"));
    EXPECT_EQ(configuration->FindRoutineByOovmName("nothing"), nullptr);
    EXPECT_EQ(probes, 1);  // built once
}

TEST_F(InterfaceEntitiesTest, InvalidationRebuildsFromTheReloadedModel) {
    EXPECT_EQ(Keys(component).size(), 10u);  // with the inherited Fast::start
    // Replaces the whole source model with one class. The links made by the fixture are not
    // repeated, so the next line sets the flag again.
    LoadSourceModel(component, "CLASS \";;Drive;;Motor\" c1 FILE \"/gen/Motor.h\" LINE 1  OOVMNAME Motor\n");
    component->GetEntity("CLASS|::Drive::Motor")->linkedToModel = true;
    std::vector<CppClass*> classes;
    component->GetClasses(classes, true);  // still the old list
    EXPECT_EQ(probes, 1);
    // Reloading the source model does not mark the list as outdated. This call does, and the next
    // filtered query then rebuilds the list, which raises the probe count from 1 to 2.
    component->InvalidateInterfaceEntities();
    classes.clear();
    component->GetClasses(classes, true);
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(Keys(classes), Strings{"CLASS|::Drive::Motor"});
    EXPECT_EQ(component->GetInterfaceEntities().size(), 1u);
}

TEST_F(InterfaceEntitiesTest, ATestCaseHasNoInterfaceEntities) {
    auto* testCase = new QMXTestCase();
    ASSERT_TRUE(root->InsertObject(configuration, testCase));
    // Even after an explicit update the list stays empty, and the class query returns nothing with
    // its filter off. The routine query still reaches the component's source model and finds
    // helper.
    testCase->UpdateInterfaceEntities();
    EXPECT_TRUE(testCase->GetInterfaceEntities().empty());
    std::vector<CppClass*> classes;
    testCase->GetClasses(classes, false);
    EXPECT_TRUE(classes.empty());
    std::vector<CppRoutine*> routines;
    testCase->GetRoutines(routines, "", 0, false);
    EXPECT_EQ(Keys(routines), Strings{"ROUTINE|helper_1|"});
}

}  // namespace
