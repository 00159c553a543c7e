// The stimulation mode, the interface filter, the instance-selection check and the class roles.
#include "arch_fixture.h"

#include "SourceInterface.h"

namespace {

// The ASSERT lines end this helper alone, not the test that called it. A wrong path therefore
// shows as a failure that names the path, after which the caller carries on with the property
// unset.
void SetProperty(qmxhost::HostModel& model, const std::string& path, const std::string& key,
                 const std::string& value) {
    auto element = model.find(path);
    ASSERT_TRUE(element) << path;
    ASSERT_EQ(RP_S_OK, element->setPropertyValue(key, value)) << key;
}

}  // namespace

// The property is set before the context exists, so the first check fails for lack of a context
// alone and the second passes without a further change to the model. Both conditions are needed
// together.
TEST_F(ArchTest, StimulationModeNeedsATestContextAndExactlyPortBased) {
    SetProperty(*model, "Comp::Debug", "Morvanic.Settings.StimulationInterfaceMode", "PortBased");
    EXPECT_FALSE(component->IsPortBasedStimulation());  // no test context
    NewContext();
    EXPECT_TRUE(component->IsPortBasedStimulation());
    // The comparison is exact: "portbased" differs from the accepted value in case alone and still
    // counts as another mode, as does an empty value.
    for (const char* other : {"portbased", "Direct", ""}) {
        SetProperty(*model, "Comp::Debug", "Morvanic.Settings.StimulationInterfaceMode", other);
        EXPECT_FALSE(component->IsPortBasedStimulation()) << other;
    }
}

class FilterTest : public ArchTest {
protected:
    void SetUp() override {
        ArchTest::SetUp();
        for (const char* name : {"Both", "Agg", "Comp", "Far"})
            model->add(model->find("Arch"), "Class", name);
        auto both = model->find("Arch::Both");
        // Both carries two stereotypes that each exclude it. It stands directly before Agg in the
        // list, so removing it once per stereotype would take Agg along, and the expected lists
        // would show the gap.
        ASSERT_EQ(RP_S_OK, both->addStereotype("Arbiter", "Class", nullptr));
        ASSERT_EQ(RP_S_OK, both->addStereotype("Scheduler", "Class", nullptr));
        for (const char* path : {"Arch::Ctx", "Arch::Motor", "Arch::Port", "Arch::Both",
                                 "Arch::Agg", "Arch::Comp", "Arch::Far", ""}) {
            entities.push_back(std::make_unique<CppEntity>());
            // The empty path makes an entity with no model element. It gets the name "loose" so
            // that the results can tell whether the filter kept it.
            entities.back()->name = *path ? path : "loose";
            if (*path)
                entities.back()->SetModelElement(model->find(path));
        }
    }
    // The names of the entities the filter keeps.
    Strings Filter() {
        // The filter edits the vector it is given, so each call starts from a fresh list of plain
        // pointers. The entities stay owned by the fixture, which lets one test filter several
        // times.
        std::vector<CppEntity*> list;
        for (auto& entity : entities)
            list.push_back(entity.get());
        component->ApplyInterfaceFilter(true, list);
        Strings names;
        for (CppEntity* entity : list)
            names.push_back(entity->name);
        return names;
    }
    // The test context with the motor as a part, and two holders behind association ends.
    void WithContext() {
        // Agg and Comp are not parts of the context itself. Each sits in a holder behind an
        // association end, of kind 1 for Agg and kind 2 for Comp, so the result tells which kind
        // of end the search for parts follows.
        NewContext();
        Part(context, "itsMotor", Sut("Motor"));
        VNPADT::VNPSUTClass* aggregated = Sut("HolderA");
        VNPADT::VNPSUTClass* composed = Sut("HolderC");
        Part(aggregated, "itsAgg", Sut("Agg"));
        Part(composed, "itsComp", Sut("Comp"));
        End(context, "agg", aggregated, 1);
        End(context, "comp", composed, 2);
    }
    std::vector<std::unique_ptr<CppEntity>> entities;
};

TEST_F(FilterTest, StereotypedClassesGoOnceAndTheTestContextNarrows) {
    const Strings unfiltered{"Arch::Ctx", "Arch::Motor", "Arch::Agg", "Arch::Comp", "Arch::Far",
                             "loose"};
    EXPECT_EQ(Filter(), unfiltered);  // no test context: only the stereotypes count
    WithContext();
    // An unset mode on an existing configuration behaves like "None": the context is there, yet
    // nothing more is removed.
    EXPECT_EQ(Filter(), unfiltered);  // filter mode unset
    SetProperty(*model, "Comp::Debug", "Morvanic.Settings.StimulationInterfaceFilterMode", "None");
    EXPECT_EQ(Filter(), unfiltered);
    // Ctx is the context itself, Motor its direct part, and Comp is reached through the end of
    // kind 2. Agg behind the end of kind 1, Far without any link and the entity without a model
    // element drop out.
    const Strings narrowed{"Arch::Ctx", "Arch::Motor", "Arch::Comp"};
    // The mode is not checked against a list of known names: "anything" narrows just as "Parts"
    // does.
    for (const char* mode : {"Parts", "anything"}) {
        SetProperty(*model, "Comp::Debug", "Morvanic.Settings.StimulationInterfaceFilterMode", mode);
        EXPECT_EQ(Filter(), narrowed) << mode;
    }
}

TEST_F(FilterTest, AMissingConfigurationNarrowsToo) {
    // The configuration path leads to no element in the model. This differs from an unset mode,
    // which leaves the list wide. The component is replaced before the context is made, since the
    // context has to belong to the new one.
    component = std::make_unique<QMXComponent>("C", "Comp::Gone", "C");
    WithContext();
    EXPECT_EQ(Filter(), (Strings{"Arch::Ctx", "Arch::Motor", "Arch::Comp"}));
}

TEST_F(ArchTest, InstanceSelections) {
    // The context's name begins with "ALL", so the refusal of "ALL" below shows that a name has to
    // match whole and not by its beginning.
    NewContext("ALLCTX");
    Part(context, "itsA", Sut("A"));
    // Blanks around "*" are dropped, but blanks alone do not count as the empty selection, and
    // blanks inside a list or range are refused. A range has one dash with a number on both sides,
    // and a list has no empty item, so "1,,2" and "1," fail. Numbers and paths may be mixed, and
    // itsA[1] passes although itsA was added without a multiplicity.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},         {"*", true},        {" * ", true},       {"   ", false},
        {"0,2-5", true},    {"1-2-3", false},   {"1,,2", false},     {"-1", false},
        {"1,", false},      {"1, 2", false},    {"1 - 2", false},     {"ALL", false},
        {"ALLCTX", true},   {"allctx", false},  {"ALLCTX.itsA", true}, {"0,ALLCTX.itsA[1]", true},
        {"ALLCTX.itsB", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(component->CheckInstanceSelection(c.text), c.valid) << "'" << c.text << "'";
}

// ---- Roles ----

class RolesTest : public ArchTest {
protected:
    void SetUp() override {
        ArchTest::SetUp();
        NewContext();
        sut = Sut("Sut");
        stands = Sut("Stands");
        driver = TestComponent("Driver");
        observer = TestComponent("Observer");
        // The multiplicity "3" is why the class appears as "Ctx.itsSut[0]" in the role lists. One
        // path with index 0 stands for all three instances.
        Part(context, "itsSut", sut, "3");
        Part(context, "itsStands", stands);
        Part(context, "itsDriver", driver);
        Part(context, "itsObserver", observer);
        // Driver stands for the class Stands through a dependency with stereotype 107.
        VNPADT::VNPRhapDependency* dependency = driver->createVNPRhapDependency(stands, "uses");
        Stereotype(dependency, 107);
        // This stereotype sets Observer apart from the other test component: role 0 lists its
        // path, while role 2 leaves it out.
        Stereotype(observer, 117);
        // The maps are built last because they record the parts and links present at this moment.
        component->BuildInstancePathMaps();
    }
    VNPADT::VNPSUTClass* sut = nullptr;
    VNPADT::VNPSUTClass* stands = nullptr;
    VNPADT::VNPTestComponentClass* driver = nullptr;
    VNPADT::VNPTestComponentClass* observer = nullptr;
};

// Stands was created as an SUT class, but the dependency of Driver turns its role round: it no
// longer counts as SUT and counts as a test component instead. The context is neither, and a null
// class gives false.
TEST_F(RolesTest, KindsAndTheStandInDependency) {
    EXPECT_TRUE(component->IsSUTClass(sut));
    EXPECT_FALSE(component->IsTestComponentClass(sut));
    EXPECT_EQ(component->FindTestComponentPart(stands), driver);
    EXPECT_FALSE(component->IsSUTClass(stands));
    EXPECT_TRUE(component->IsTestComponentClass(stands));
    EXPECT_TRUE(component->IsTestComponentClass(driver));
    EXPECT_FALSE(component->IsSUTClass(context));
    EXPECT_FALSE(component->IsTestComponentClass(context));
    EXPECT_FALSE(component->IsTestComponentClass(nullptr));
}

// Role 0 takes every kind, role 1 the SUT classes, and role 2 the test components, stood-in
// classes and the context. Role 3 finds nothing even for Sut, which roles 0 and 1 do find.
TEST_F(RolesTest, ClassNamesByRole) {
    const struct {
        const char* name;
        unsigned mode;
        Strings paths;
    } cases[] = {
        {"Sut", 0, {"Ctx.itsSut[0]"}},   {"Sut", 1, {"Ctx.itsSut[0]"}},  {"Sut", 2, {}},
        {"Sut", 3, {}},                  {"Stands", 1, {}},              {"Stands", 2, {"Ctx.itsStands"}},
        {"Observer", 0, {"Ctx.itsObserver"}}, {"Observer", 2, {}},     {"Ctx", 0, {"Ctx"}},
        {"Ctx", 1, {}},                  {"Ctx", 2, {"Ctx"}},
    };
    for (const auto& c : cases) {
        // The entry "kept" proves that paths are appended and the list is not cleared. The return
        // value counts the added paths alone: for Sut with role 0 the list has two entries and the
        // result is 1.
        Strings list{"kept"};
        EXPECT_EQ(component->GetClassNamesByRole(c.name, list, c.mode),
                  static_cast<int>(c.paths.size()))
            << c.name << " " << c.mode;
        list.erase(list.begin());
        EXPECT_EQ(list, c.paths) << c.name << " " << c.mode;
    }
}

TEST_F(RolesTest, LookupsByName) {
    EXPECT_EQ(component->FindClassInTestContext("Ctx", "Driver"), driver);
    EXPECT_EQ(component->FindClassInTestContext("ctx", "Driver"), nullptr);
    EXPECT_TRUE(component->HasClassInTestContext("Ctx", "Sut"));
    EXPECT_FALSE(component->HasClassInTestContext("Ctx", "Nothing"));
    std::vector<VNPADT::VNPClass*> found;
    // Both searches share one vector, so the second, which matches nothing, must neither clear it
    // nor add a null.
    component->FindClassInTestContexts("Observer", found);
    component->FindClassInTestContexts("Nothing", found);
    EXPECT_EQ(found, (std::vector<VNPADT::VNPClass*>{observer}));
    // Driver already owns the dependency on Stands, and that does not count as content. The driver
    // operation is what ends its being empty.
    EXPECT_TRUE(component->IsEmptyTestComponentClass(driver));
    VNPADT::CreateVNPDriverOperation(driver);
    EXPECT_FALSE(component->IsEmptyTestComponentClass(driver));
}
