// The facade object, project access, the accessors and the element lists.
#include "facade_fixture.h"

// ---- Object and caches ----------------------------------------------------------------------------

TEST(FacadeObject, NullApplicationSetsFailureFlagAndCreatesNoCaches) {
    // A null application does not make the constructor throw. The object exists, reports the
    // failure through HasFailed, and still accepts later calls.
    QMX2RhapsodyInterface facade(nullptr);
    EXPECT_TRUE(facade.HasFailed());
    EXPECT_FALSE(facade.HasCaches());
    facade.ClearCaches();  // harmless without caches
}

TEST_F(FacadeTest, ConnectedFacadeHasCachesAndNoFailure) {
    EXPECT_FALSE(facade->HasFailed());
    EXPECT_TRUE(facade->HasCaches());
}

TEST_F(FacadeTest, FilledCachesAnswerCopiesWithoutHostCallsUntilCleared) {
    QMXElementList packages = facade->GetPackages();
    QMXElementList events = facade->GetEvents();
    ASSERT_FALSE(packages.empty());
    ASSERT_FALSE(events.empty());
    packages.clear();  // the caller's copy; the cache stays filled
    // The count starts over after both caches were filled, so the zero expected below covers just
    // the three reads that follow.
    model->hooks().resetCounts();
    // The two answers are compared with each other because packages was emptied above. The order
    // of the paths has to agree too.
    EXPECT_EQ(paths(facade->GetPackages()), paths(facade->GetPackages()));
    EXPECT_EQ(facade->GetEvents().size(), events.size());
    EXPECT_EQ(model->hooks().callCount("getNestedElementsRecursive"), 0);
    facade->ClearCaches();
    facade->GetPackages();
    facade->GetEvents();
    // After ClearCaches each list costs one recursive host query again: one for the packages and
    // one for the events make 2.
    EXPECT_EQ(model->hooks().callCount("getNestedElementsRecursive"), 2);
}

// An empty list does not count as a filled cache. In a project without packages both calls go to
// the host, hence 2 queries instead of 1.
TEST(FacadeObject, EmptyListIsAskedAgain) {
    auto model = qmxhost::HostModel::create("Empty");
    QMX2RhapsodyInterface facade(model->application());
    EXPECT_TRUE(facade.GetPackages().empty());
    EXPECT_TRUE(facade.GetPackages().empty());
    EXPECT_EQ(model->hooks().callCount("getNestedElementsRecursive"), 2);
}

// ---- Project and application ------------------------------------------------------------------------

TEST_F(FacadeTest, ProjectAndApplicationTexts) {
    EXPECT_EQ(facade->GetProjectName(), "Shop");
    EXPECT_EQ(facade->GetProjectLocation(), "/work/shop");
    EXPECT_EQ(facade->GetProjectDirectory(), "/work/shop");
    // The two version texts are built differently: ", build" runs straight into the number, while
    // the next one has a space before the comma and "BuildNo." before the number. Both are
    // compared character by character.
    EXPECT_EQ(facade->GetRhapsodyVersion(), "9.0.1, build2711");
    EXPECT_EQ(facade->GetRhapsodyVersionBuildNo(), "9.0.1 , BuildNo.2711");
    EXPECT_EQ(facade->GetRhapsodyBuildNumber(), "2711");
    EXPECT_EQ(facade->GetFullPathName(facade->GetSelectedElement()), "Drive::Motor");
    // When the host fails to give the build number, the text keeps its fixed part and just the
    // number is missing; the error does not reach the caller.
    model->hooks().failCall("buildNo", RP_E_FAIL);
    EXPECT_EQ(facade->GetRhapsodyVersion(), "9.0.1, build");
}

// GetProjectLocation and GetProjectDirectory give the same text while a project is open but part
// ways without one: the first answers an empty text, the second raises an error. The lists, the
// read-only query and insertProperties raise too.
TEST_F(FacadeTest, WithoutProjectEmptyAnswersAndPointerErrorsWhereRequired) {
    model->closeProject();
    EXPECT_EQ(facade->GetActiveProject(), nullptr);
    EXPECT_EQ(facade->GetProjectName(), "");
    EXPECT_EQ(facade->GetProjectLocation(), "");
    EXPECT_FALSE(facade->StoreProjectGUID());
    // EXPECT_THROW would check the type alone; the catch block is here to compare the error code
    // as well. FAIL returns from the test, so a missing error is reported as such.
    try {
        facade->GetProjectDirectory();
        FAIL() << "no error raised";
    } catch (const RPComError& e) {
        EXPECT_EQ(e.code(), RP_E_POINTER);
    }
    EXPECT_THROW(facade->GetPackages(), RPComError);
    EXPECT_THROW(facade->GetExecutableConfigurations(), RPComError);
    EXPECT_THROW(facade->IsProjectReadOnly(), RPComError);
    EXPECT_THROW(facade->insertProperties(), RPComError);
}

TEST_F(FacadeTest, LocateElementAndStoredGuid) {
    // A null element is dropped before anything reaches the host, so the recorder stays empty.
    facade->LocateElement(nullptr);
    EXPECT_TRUE(model->hooks().records().empty());
    facade->LocateElement(find("Drive::Wheel"));
    EXPECT_EQ(model->hooks().records(), Strings{"highLightElement Drive::Wheel"});
    EXPECT_TRUE(facade->StoreProjectGUID());
    EXPECT_EQ(facade->GetStoredProjectGUID(), facade->GetGUID(model->project()));
    // The GUID is kept in the facade object and not in the project: a second facade on the same
    // application starts with an empty text.
    facade.reset();
    QMX2RhapsodyInterface again(model->application());
    EXPECT_EQ(again.GetStoredProjectGUID(), "");
}

// ---- Accessors --------------------------------------------------------------------------------------

TEST_F(FacadeTest, SimpleAccessors) {
    auto motor = find("Drive::Motor");
    EXPECT_EQ(facade->GetName(motor), "Motor");
    EXPECT_EQ(facade->GetMetaClass(motor), "Class");
    EXPECT_EQ(facade->GetFullPathNameIn(motor), "Motor in Drive");
    EXPECT_EQ(facade->GetFullPathName(facade->GetOwner(motor)), "Drive");
    EXPECT_EQ(facade->GetTagValueByName(motor, "owner"), "team");
    // A tag that does not exist reads as an empty text, and so does the unknown property below. A
    // caller cannot tell a missing one from one with an empty value.
    EXPECT_EQ(facade->GetTagValueByName(motor, "nothing"), "");
    EXPECT_EQ(facade->GetVisibility(find("Drive::Motor::speed")), "private");
    EXPECT_EQ(facade->GetPropertyValue(motor, "No.Such.Property"), "");
    // The property comes back raw, with its placeholder unresolved. Putting in the attribute's
    // name is left to GetAttributeMutatorName.
    EXPECT_EQ(facade->GetPropertyValue(motor, "CG.Attribute.Mutator"), "set$attribute:c");
    EXPECT_EQ(facade->GetName(facade->GetTypeElement(find("Drive::Motor::setSpeed::wheel"))),
              "Wheel");
    EXPECT_TRUE(facade->HasEventReceptions(motor));
    EXPECT_FALSE(facade->HasEventReceptions(find("Drive::Wheel")));
    for (auto text : {facade->GetName(nullptr), facade->GetMetaClass(nullptr),
                      facade->GetFullPathName(nullptr), facade->GetPropertyValue(nullptr, "a.b.c")})
        EXPECT_EQ(text, "");
    // The failure is set up for motor's name. A host error in this accessor ends in the same empty
    // text as a null element.
    model->hooks().failCall("getName", RP_E_FAIL, motor);
    EXPECT_EQ(facade->GetName(motor), "");
}

TEST_F(FacadeTest, OwningPackage) {
    // The search begins at the owner, so a top-level package has no owning package and does not
    // answer itself.
    EXPECT_EQ(facade->GetOwningPackage(find("Drive")), nullptr);
    EXPECT_EQ(facade->GetFullPathName(facade->GetOwningPackage(find("Drive::Motor"))), "Drive");
    // Gear is nested in the class Motor; the walk passes over the class and ends at the nearest
    // package.
    EXPECT_EQ(facade->GetFullPathName(facade->GetOwningPackage(find("Drive::Motor::Gear"))),
              "Drive");
    EXPECT_EQ(facade->GetFullPathName(facade->GetOwningPackage(find("Outer::Mid"))), "Outer");
}

TEST_F(FacadeTest, AttributeMutatorName) {
    auto motor = find("Drive::Motor");
    // The result is the attribute whose mutator has the given name, not a text. With
    // "set$attribute:c" the attribute speed gives setSpeed, as :c raises the first letter of the
    // name. The comparison is case-sensitive, so setspeed finds nothing.
    EXPECT_EQ(facade->GetName(facade->GetAttributeMutatorName(motor, "setSpeed")), "speed");
    EXPECT_EQ(facade->GetAttributeMutatorName(motor, "setspeed"), nullptr);
    EXPECT_EQ(facade->GetName(facade->GetAttributeMutatorName(motor, "setMode")), "mode");
    EXPECT_EQ(facade->GetAttributeMutatorName(nullptr, "setSpeed"), nullptr);

    // One row: the mutator pattern put on the attribute size, the operation name asked for, and
    // whether size is expected to be found by it.
    struct Case {
        const char* pattern;
        const char* operation;
        bool matches;
    };
    const Case cases[] = {
        {"set$attribute:c", "setSize", true},
        {"plain", "size", true},  // no placeholder: the attribute's own name
        {"get_$attribute", "get_size", true},
        // The capital position lies past the name: nothing is upper-cased, nothing is overrun.
        {"$attribute_set_long_prefix_$attribute:c", "size", true},
        {"$attribute$attribute:c", "size", true},
        {"x$attribute$attribute:c", "xsizE", false},
    };
    auto wheel = find("Drive::Wheel");
    auto size = find("Drive::Wheel::size");
    for (const Case& c : cases) {
        // Each pass overwrites the same property of the same attribute, so no row depends on the
        // one before it.
        facade->SetPropertyValue(size, "CG.Attribute.Mutator", c.pattern);
        EXPECT_EQ(facade->GetAttributeMutatorName(wheel, c.operation) != nullptr, c.matches)
            << c.pattern;
    }
}

TEST_F(FacadeTest, Rhp5CompatibilityOnlyForExactTrue) {
    EXPECT_TRUE(facade->UsesRhp5CompatibilityAPI(config("Exe::Release")));
    // The text is compared with its case: lower-case "true" counts as not set, just like a missing
    // property or a null configuration.
    EXPECT_FALSE(facade->UsesRhp5CompatibilityAPI(config("Lib::LibCfg")));  // "true"
    EXPECT_FALSE(facade->UsesRhp5CompatibilityAPI(config("Exe::Debug")));   // unset
    EXPECT_FALSE(facade->UsesRhp5CompatibilityAPI(nullptr));
}

// ---- Element lists ----------------------------------------------------------------------------------

TEST_F(FacadeTest, ProjectLists) {
    // A package comes directly before the packages nested in it. Of these nine, Locked, Conf and
    // Fw are missing from the user packages below.
    EXPECT_EQ(paths(facade->GetPackages()),
              (Strings{"Drive", "Drive::Parts", "Outer", "Outer::Mid", "Outer::Mid::Inner",
                       "Locked", "Conf", "Fw", "Lower"}));
    // Read-only, "Settings" and "Framework" packages are left out; the stereotype test is exact.
    EXPECT_EQ(paths(facade->GetUserPackages()),
              (Strings{"Drive", "Drive::Parts", "Outer", "Outer::Mid", "Outer::Mid::Inner",
                       "Lower"}));
    // The event list holds the events themselves, while the reception list names the class that
    // receives one: Drive::evGo against Drive::Motor::evGo.
    EXPECT_EQ(paths(facade->GetEvents()), (Strings{"evTop", "Drive::evGo"}));
    EXPECT_EQ(paths(facade->GetProjectEventReceptions()), Strings{"Drive::Motor::evGo"});
}

TEST_F(FacadeTest, GlobalFunctionsAndVariablesOfPackagesAndProject) {
    // What the packages own comes first and what the project owns directly comes last, for
    // functions and variables alike.
    EXPECT_EQ(paths(facade->GetGlobalFunctions()), (Strings{"Drive::helper", "projectHelper"}));
    EXPECT_EQ(paths(facade->GetGlobalVariables()), (Strings{"Drive::counter", "projectCounter"}));
}

TEST_F(FacadeTest, ArgumentsAndPorts) {
    EXPECT_EQ(paths(facade->GetArguments(find("Drive::Motor::setSpeed"))),
              (Strings{"Drive::Motor::setSpeed::value", "Drive::Motor::setSpeed::wheel"}));
    auto motorClass = find<IRPClass>("Drive::Motor");
    auto motorElement = find("Drive::Motor");
    // The SysML port pIn is part of this list as well, so joining it with the result of
    // GetSysMLPorts would give pIn twice.
    EXPECT_EQ(paths(facade->GetPorts(motorClass)),
              (Strings{"Drive::Motor::pCtl", "Drive::Motor::pIn"}));
    EXPECT_EQ(paths(facade->GetSysMLPorts(motorElement)), Strings{"Drive::Motor::pIn"});
    // A null owner raises an error here, unlike in the name accessors and GetNestedClasses, which
    // answer empty.
    EXPECT_THROW(facade->GetPorts(std::shared_ptr<IRPClass>()), RPComError);
    EXPECT_THROW(facade->GetArguments(nullptr), RPComError);
}

TEST_F(FacadeTest, NestedClassesFollowTheirFlags) {
    auto motor = find("Drive::Motor");
    EXPECT_EQ(paths(facade->GetNestedClasses(motor, true, false, false)),
              Strings{"Drive::Motor::Gear"});
    // Only the classes of parts; the part typed by Motor itself is listed but not entered.
    EXPECT_EQ(paths(facade->GetNestedClasses(motor, false, true, true)),
              (Strings{"Drive::Wheel", "Drive::Motor"}));
    // With all flags set the nested classes come before the classes of parts.
    EXPECT_EQ(paths(facade->GetNestedClasses(motor, true, true, true)),
              (Strings{"Drive::Motor::Gear", "Drive::Wheel", "Drive::Motor"}));
    EXPECT_TRUE(facade->GetNestedClasses(nullptr, true, true, true).empty());
}

// From A the part's class B is listed and entered; its part's class A is listed and not entered.
// The start class can therefore appear in its own result.
TEST_F(FacadeTest, NestedClassesEndOnACycleOfTwoClasses) {
    // A has a part of B, B a part of A: the walk stops where it would re-enter a class.
    EXPECT_EQ(paths(facade->GetNestedClasses(find("Drive::A"), true, true, true)),
              (Strings{"Drive::B", "Drive::A"}));
}

TEST_F(FacadeTest, Namespaces) {
    // The middle package adds no part of its own: Outer::Mid::Inner gives Outer::Inner. Asked
    // directly, Mid answers the Outer of its owner.
    EXPECT_EQ(facade->GetNamespace(find<IRPPackage>("Outer::Mid::Inner")), "Outer::Inner");
    EXPECT_EQ(facade->GetNamespace(find<IRPPackage>("Outer::Mid")), "Outer");
    EXPECT_EQ(facade->GetNamespace(find<IRPPackage>("Drive")), "");
    EXPECT_EQ(facade->GetNamespace(nullptr), "");
}
