// Configurations, components, scope queries, code generation and build.
#include "facade_fixture.h"

#include <atomic>
#include <functional>
#include <thread>

// Drives the facade against the fixture's host model and compares its answers as well as the calls
// the host recorded or counted. A scope query, Generate or Build for a configuration makes that
// configuration active, does its work and then puts the former one back, so many tests end by
// checking that Exe::Debug is active again. Scope lists are cached for one component at a time,
// which is why call counts matter as much as results. Errors are injected by naming a host call in
// failCall, and the threaded tests check that caches and the active configuration stay consistent
// under concurrent use.
TEST_F(FacadeTest, ConfigurationAndComponentSettings) {
    auto debug = config("Exe::Debug");
    auto exe = facade->GetItsComponent(debug);
    ASSERT_TRUE(exe);
    EXPECT_EQ(facade->GetName(exe), "Exe");
    EXPECT_EQ(facade->GetConfigurationDirectory(debug), "/work/shop/gen/Debug");
    EXPECT_EQ(facade->GetConfigurationIncludePath(debug), ".,../inc,,/usr/include");
    // The raw path is split at commas. "." and "../inc" are relative and get the configuration
    // directory in front without being normalised, the empty entry is dropped, and "/usr/include"
    // is absolute and stays as it is. Each entry ends in a semicolon, the last one too.
    EXPECT_EQ(facade->GetConfigurationIncludePathList(debug),
              "/work/shop/gen/Debug/.;/work/shop/gen/Debug/../inc;/usr/include;");
    EXPECT_EQ(facade->GetConfigurationAdditionalSources(debug), "extra.cpp");
    EXPECT_EQ(facade->GetMainFileName(debug), "MainExe");
    EXPECT_EQ(facade->GetInstrumentationMode(debug), "animation");
    EXPECT_EQ(facade->GetComponentLanguage(debug), "C++");
    EXPECT_EQ(facade->GetComponentDirectory(exe), "/work/shop/gen");
    // The last argument picks the file: 0 gives the source, 1 the header.
    EXPECT_EQ(facade->GetElementFileName(exe, find("Drive::Motor"), 0), "Motor.cpp");
    EXPECT_EQ(facade->GetElementFileName(exe, find("Drive::Motor"), 1), "Motor.h");
    // Null is not handled alike everywhere: these two calls raise RPComError, while the three
    // below answer null or an empty text.
    EXPECT_THROW(facade->GetMainFileName(nullptr), RPComError);
    EXPECT_THROW(facade->GetElementFileName(nullptr, find("Drive::Motor"), 0), RPComError);
    EXPECT_EQ(facade->GetItsComponent(nullptr), nullptr);
    EXPECT_EQ(facade->GetInstrumentationMode(nullptr), "");
    EXPECT_EQ(facade->GetComponentLanguage(nullptr), "");
}

TEST_F(FacadeTest, ComponentFileNames) {
    auto exe = facade->GetItsComponent(config("Exe::Debug"));
    // Unlike the include path list, no semicolon follows the last name. Nested folders add up in
    // the path, as in lib/deep/x.h, and an absolute path gets nothing in front.
    EXPECT_EQ(facade->GetComponentFileNames(exe),
              "src/Motor.h;src/Motor.cpp;/abs/gen/Abs.h;lib/util.cpp;lib/deep/x.h;Main.cpp");
    EXPECT_EQ(facade->GetComponentFileNames(nullptr), "");
}

TEST_F(FacadeTest, ExecutableAndComponentConfigurations) {
    // Turning the list into path names lets one comparison check both content and order.
    auto names = [&](const QMXConfigurationList& list) {
        Strings out;
        for (const auto& c : list)
            out.push_back(facade->GetFullPathName(c));
        return out;
    };
    // "Executable" and "EXECUTABLE" count, "library" does not; nested components are followed
    // whatever their build type.
    EXPECT_EQ(names(facade->GetExecutableConfigurations()),
              (Strings{"Exe::Debug", "Exe::Release", "Exe::Part::PartCfg", "Other::OtherCfg"}));
    // Asked for directly, a library still gives its configurations; the build type filters only
    // the executable list.
    EXPECT_EQ(names(facade->GetComponentConfigurations(
                  facade->GetItsComponent(config("Lib::LibCfg")))),
              Strings{"Lib::LibCfg"});
}

TEST_F(FacadeTest, ScopeQueryActivatesQueriesAndRestores) {
    // Drops what was recorded so far, so the exact list below holds the query's calls alone.
    model->hooks().clearRecords();
    QMXElementList classes = facade->GetScopeClasses(config("Other::OtherCfg"));
    EXPECT_EQ(paths(classes), Strings{"Drive::Wheel"});
    // The component is set before its configuration, on the way in and again on the way back.
    EXPECT_EQ(model->hooks().records(),
              (Strings{"setComponent Other", "setConfiguration OtherCfg", "setComponent Exe",
                       "setConfiguration Debug"}));
    EXPECT_EQ(activeConfiguration(), "Exe::Debug");
}

TEST_F(FacadeTest, ScopeClassesListNestedOnceAndAreCachedPerComponent) {
    auto debug = config("Exe::Debug");
    // Gear is in the scope and nested in Motor; Motor is in the scope and the class of its own
    // part; the A-B cycle ends; the actor is no class.
    Strings expected{"Drive::Motor", "Drive::Motor::Gear", "Drive::Wheel", "Drive::A", "Drive::B"};
    EXPECT_EQ(paths(facade->GetScopeClasses(debug)), expected);
    // Exe::Release belongs to the same component as Exe::Debug, so the second question must be
    // answered from the cache and leave this count unchanged.
    int queries = model->hooks().callCount("getScopeElements");
    EXPECT_EQ(paths(facade->GetScopeClasses(config("Exe::Release"))), expected);
    EXPECT_EQ(model->hooks().callCount("getScopeElements"), queries);

    // Another component's configuration empties every cache, the project caches too.
    facade->GetPackages();
    // The package list has just been cached, so from here a recursive walk is counted only if that
    // list was lost.
    model->hooks().resetCounts();
    EXPECT_EQ(paths(facade->GetScopeClasses(config("Other::OtherCfg"))), Strings{"Drive::Wheel"});
    facade->GetPackages();
    // One walk shows that moving from Exe to Other dropped the package list. A count of 0 would
    // mean that the old list had survived.
    EXPECT_EQ(model->hooks().callCount("getNestedElementsRecursive"), 1);
}

// A list begun before a clear of the caches is answered but never kept: the next question asks
// the tool again. The clear comes from the tool's call in the middle of the computation.
TEST_F(FacadeTest, AListBegunBeforeAClearIsNotCached) {
    auto debug = config("Exe::Debug");
    // Pairs a question to the facade with the host call it makes while computing; the caches are
    // cleared inside that call.
    struct Case {
        const char* operation;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"getScopeElements", [&] { facade->GetScopeClasses(debug); }},
        {"getScopeElements", [&] { facade->GetScopePackages(debug); }},
        {"getNestedElementsRecursive", [&] { facade->GetPackages(); }},
        {"getNestedElementsRecursive", [&] { facade->GetProjectClasses(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Each case starts with empty caches. Otherwise a list kept by the case before could
        // answer without the host call, and the hook would never run.
        facade->ClearCaches();
        bool cleared = false;
        model->hooks().onEnter = [&](const std::string& operation) {
            // The flag limits the clear to the first matching call, so the second and third
            // questions run undisturbed.
            if (operation == c.operation && !cleared) {
                cleared = true;
                // This clear comes from inside a running question, so ClearCaches must not wait
                // for that question to finish.
                facade->ClearCaches();
            }
        };
        model->hooks().resetCounts();
        c.ask();
        // The hook refers to locals of this loop pass and must be gone before they are.
        model->hooks().onEnter = nullptr;
        ASSERT_TRUE(cleared);
        // One computation may need several host calls, so the checks use multiples. If it needs
        // one, the counts after the three questions are 1, 2 and 2.
        const int once = model->hooks().callCount(c.operation);
        c.ask();
        EXPECT_EQ(model->hooks().callCount(c.operation), 2 * once);
        c.ask();
        EXPECT_EQ(model->hooks().callCount(c.operation), 2 * once);  // now kept
    }
}

TEST_F(FacadeTest, ScopePackagesActorsAndAppendedClasses) {
    auto debug = config("Exe::Debug");
    EXPECT_EQ(paths(facade->GetScopePackages(debug)), Strings{"Drive"});
    // Driver is in the list beforehand and must still be there just once after the scope's actors
    // are collected.
    QMXElementList actors{find("Drive::Driver")};
    facade->GetScopeActors(debug, actors);
    EXPECT_EQ(paths(actors), Strings{"Drive::Driver"});
    QMXElementList list{find("Drive::A")};
    // The existing entry stays in front and is not repeated. With false, Wheel and B, which
    // GetScopeClasses lists for this same configuration, are not added.
    facade->AppendScopeClasses(debug, list, false);
    EXPECT_EQ(paths(list), (Strings{"Drive::A", "Drive::Motor", "Drive::Motor::Gear"}));
    EXPECT_EQ(activeConfiguration(), "Exe::Debug");
    auto scope = facade->GetComponentScopeElements(debug);
    EXPECT_FALSE(scope.allElements);
    int count = 0;
    ASSERT_TRUE(scope.elements);
    scope.elements->getCount(&count);
    // This is the size of the scope collection itself. GetScopeClasses also lists five for
    // Exe::Debug, but it follows nested classes and leaves out the actor.
    EXPECT_EQ(count, 5);
}

TEST_F(FacadeTest, FailedQueryDuringScopeLeavesTheUsersConfigurationActive) {
    // An interface query of a scope item fails with an error other than "not supported": the
    // error passes on, and the configuration the user had active is active again.
    const RPStatus wrongThread = static_cast<RPStatus>(0x8001010Eu);
    // No count is given, so the fault holds for both queries of the loop until clearFaults.
    model->hooks().failCall("QueryInterface", wrongThread, model->find<IRPUnknown>("Drive::Wheel"));
    // The unary plus turns each lambda into a plain function pointer; two lambdas have different
    // types and could not share one initializer list.
    for (auto query : {+[](QMX2RhapsodyInterface& f, RPConfigurationPtr c) { f.GetScopeClasses(c); },
                       +[](QMX2RhapsodyInterface& f, RPConfigurationPtr c) { f.GetScopePackages(c); }}) {
        try {
            query(*facade, config("Other::OtherCfg"));
            ADD_FAILURE() << "no error raised";
        } catch (const RPComError& e) {
            EXPECT_EQ(e.code(), wrongThread);
        }
        EXPECT_EQ(activeConfiguration(), "Exe::Debug");
    }
    model->hooks().clearFaults();
    // The same question now succeeds, so the failed attempts left no partial list in the cache.
    EXPECT_EQ(paths(facade->GetScopeClasses(config("Other::OtherCfg"))), Strings{"Drive::Wheel"});
}

TEST_F(FacadeTest, FailedActivationAnswersEmptyAndCachesNothing) {
    // Fails just the first setComponent, the one that activates Other. Unlike the failed interface
    // query above, this gives an empty list and no exception.
    model->hooks().failCall("setComponent", RP_E_FAIL, nullptr, 1);
    EXPECT_TRUE(facade->GetScopeClasses(config("Other::OtherCfg")).empty());
    EXPECT_EQ(activeConfiguration(), "Exe::Debug");
    // The fault is used up. Had the empty answer been cached, it would come back here.
    EXPECT_EQ(paths(facade->GetScopeClasses(config("Other::OtherCfg"))), Strings{"Drive::Wheel"});
}

TEST_F(FacadeTest, TwoThreadsReadTheScopeWhileAThirdClearsTheCaches) {
    // The readers ask for the scopes of two components, so each query also changes the cache
    // owner and the active configuration; every answer must still be its own component's.
    auto debug = config("Exe::Debug");
    auto other = config("Other::OtherCfg");
    // Taken before the threads start, as the undisturbed answer to compare with.
    const std::size_t debugClasses = facade->GetScopeClasses(debug).size();
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    // Only sizes are compared. Exe::Debug has five classes and Other::OtherCfg one, so a swapped
    // class list is noticed; both have one package, so that check finds empty or merged lists but
    // no swap.
    auto reader = [&](RPConfigurationPtr configuration, std::size_t classes, std::size_t packages) {
        for (int i = 0; i < 150; ++i) {
            if (facade->GetScopeClasses(configuration).size() != classes ||
                facade->GetScopePackages(configuration).size() != packages)
                ++wrong;
        }
    };
    std::thread clearer([&] {
        while (!stop)
            facade->ClearCaches();
    });
    std::thread a(reader, debug, debugClasses, 1u), b(reader, debug, debugClasses, 1u),
        c(reader, other, 1u, 1u);
    a.join();
    b.join();
    c.join();
    // The clearer is stopped only after the readers are joined, so clearing goes on for as long as
    // any of them runs.
    stop = true;
    clearer.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(activeConfiguration(), "Exe::Debug");
}

TEST_F(FacadeTest, SetActiveConfigurationWaitsForARunningScopeQuery) {
    // A worker thread sets the active configuration while this thread asks for another
    // component's scope: the worker must never get back the query's temporary configuration (it
    // would restore that one later), and its setting must never be undone by the query's restore.
    auto other = config("Other::OtherCfg");
    auto release = config("Exe::Release");
    std::atomic<int> queries{0};
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread worker([&] {
        // The first call may return Exe::Debug, so its result is not checked. From then on the
        // previous configuration must be Exe::Release each time.
        facade->SetActiveConfiguration(release);
        while (queries < 200)
            if (facade->GetFullPathName(facade->SetActiveConfiguration(release)) != "Exe::Release")
                ++wrong;
        done = true;
    });
    // The loops end each other: 200 counted queries stop the worker, and its done flag stops this
    // loop.
    while (!done) {
        // Without the clear, later queries could be answered from the cache and would not switch
        // the configuration at all.
        facade->ClearCaches();
        facade->GetScopeClasses(other);
        ++queries;
    }
    worker.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(activeConfiguration(), "Exe::Release");
}

// ---- Code generation and build ------------------------------------------------------------------

TEST_F(FacadeTest, GenerateAndBuildActivateActAndRestore) {
    model->hooks().clearRecords();
    EXPECT_TRUE(facade->Generate(config("Other::OtherCfg"), true));
    EXPECT_EQ(model->hooks().records(),
              (Strings{"setComponent Other", "setConfiguration OtherCfg", "regenerate Other::OtherCfg",
                       "setComponent Exe", "setConfiguration Debug"}));
    model->hooks().clearRecords();
    // Exe::Debug is already active, yet the records show it being set before and after the
    // generation all the same.
    EXPECT_TRUE(facade->Generate(config("Exe::Debug"), false));
    EXPECT_TRUE(facade->Build(config("Exe::Release"), true));
    EXPECT_TRUE(facade->Build(config("Exe::Release"), false));
    EXPECT_EQ(model->hooks().records(),
              (Strings{"setComponent Exe", "setConfiguration Debug", "generate Exe::Debug",
                       "setComponent Exe", "setConfiguration Debug",
                       "setComponent Exe", "setConfiguration Release", "make Exe::Release",
                       "setComponent Exe", "setConfiguration Debug",
                       "setComponent Exe", "setConfiguration Release", "make Exe::Release",
                       "setComponent Exe", "setConfiguration Debug"}));
    EXPECT_TRUE(logged().empty());
    // A null configuration is refused without a message, unlike the failures in the next test.
    EXPECT_FALSE(facade->Generate(nullptr, true));
    EXPECT_TRUE(logged().empty());
}

TEST_F(FacadeTest, FailureMessagesAreShownOrLoggedNeverBoth) {
    // Names the host call that fails, the facade method with its flag, and the expected text. A
    // failed activation is reported in the same words as a failed generation or build.
    struct Case {
        const char* fault;
        bool build;
        bool flag;
        const char* text;
    };
    const Case cases[] = {
        {"setComponent", false, true,
         "Error: Could not regenerate C++ code for Code Generation Config 'OtherCfg'."},
        {"generate", false, false,
         "Error: Could not generate C++ code for Code Generation Config 'OtherCfg'."},
        {"make", true, true, "Error: Could not rebuild Code Generation Config 'OtherCfg'."},
        {"setConfiguration", true, false,
         "Error: Could not build Code Generation Config 'OtherCfg'."},
    };
    for (const Case& c : cases) {
        // Level 0 sends the message to the log, level 1 to a message box.
        for (int level : {0, 1}) {
            SCOPED_TRACE(std::string(c.fault) + " level " + std::to_string(level));
            ClearMessageLog();
            SetUserInteractionLevel(level);
            qmxui::ScriptedResponder responder;
            // Declared after the responder it points to, so it is destroyed first.
            qmxui::ScopedResponder scoped(&responder);
            // Failing once hits the activation but spares the same call during the restore, so
            // Exe::Debug can become active again.
            model->hooks().failCall(c.fault, RP_E_FAIL, nullptr, 1);
            auto cfg = config("Other::OtherCfg");
            EXPECT_FALSE(c.build ? facade->Build(cfg, c.flag) : facade->Generate(cfg, c.flag));
            model->hooks().clearFaults();
            EXPECT_EQ(activeConfiguration(), "Exe::Debug");
            if (level == 0) {
                EXPECT_TRUE(responder.requests().empty());
                ASSERT_EQ(logged(), Strings{c.text});
                auto record = GetLastLogMessage();
                EXPECT_EQ(record->GetSeverity(), MessageSeverity::ERROR);
                EXPECT_EQ(record->GetCriticality(), MessageCriticality::HIGH);
                EXPECT_EQ(record->GetModule(), "QMX2RhapsodyInterface");
                EXPECT_EQ(record->GetFunction(), c.build ? "Build" : "Generate");
                EXPECT_EQ(record->GetFile(), "QMX2RhapsodyInterface.cpp");
            } else {
                EXPECT_TRUE(logged().empty());
                ASSERT_EQ(responder.requests().size(), 1u);
                EXPECT_EQ(responder.requests()[0].text, c.text);
                EXPECT_EQ(responder.requests()[0].icon, qmxui::Icon::Error);
            }
        }
    }
}

TEST_F(FacadeTest, GenerateCountsAnUnreadableConfigurationNameAsFailure) {
    auto other = config("Other::OtherCfg");
    // The fault is tied to this one object, so the names of other elements can still be read.
    model->hooks().failCall("getName", RP_E_FAIL, other, 1);
    EXPECT_FALSE(facade->Generate(other, false));
    // The generation did not run on the configuration that happened to be active.
    EXPECT_EQ(logged().size(), 1u);
    EXPECT_EQ(activeConfiguration(), "Exe::Debug");
}

TEST_F(FacadeTest, OmrootAndItsFailure) {
    EXPECT_EQ(facade->GetOMROOT(), "/opt/rhp/Share");
    EXPECT_FALSE(facade->HasFailed());
    // An empty OMROOT counts as a failure: the answer is empty, HasFailed turns true and one
    // message is logged.
    model->setOmroot("");
    EXPECT_EQ(facade->GetOMROOT(), "");
    EXPECT_TRUE(facade->HasFailed());
    EXPECT_EQ(logged(), Strings{"Error: Could not get path OMROOT from Rhapsody application!"});
}
