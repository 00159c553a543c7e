// Applicability of configurations, the facade's changes to the model, read-only answers, and the
// base services reaching the facade through their seam.
#include "facade_fixture.h"

#include "qmx_temp_folder.h"

#include "QMXMessages.h"
#include "win_path.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Parses a small model from text, runs the facade's checks and changes on it, and reads the
// outcome back from the same model. SetUp builds the model, gives it a temporary omroot with an
// etc folder and makes the facade over the model's application; the tests then look at elements
// through at, at additional sources through sources and at messages through logged. Every fixture
// test parses the text again, so a deletion or renaming in one test does not show in another. The
// message log, the interaction level and the registered interface live outside the fixture and are
// therefore reset around each test.
const char* kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <Project name="App">
    <Package name="Out">
      <SequenceDiagram name="d1"/><SequenceDiagram name="d2"/>
      <Package name="Sub"><SequenceDiagram name="d3"/></Package>
    </Package>
    <Package name="RoOut">
      <SequenceDiagram name="d1"/>
      <Package name="Sub" readonly="1"><SequenceDiagram name="d3"/></Package>
    </Package>
    <Package name="RoDiag">
      <SequenceDiagram name="d1"/><SequenceDiagram name="d2" readonly="1"/><SequenceDiagram name="d3"/>
    </Package>
    <Package name="Ren"><SequenceDiagram name="N"/><SequenceDiagram name="N_0"/></Package>
    <Package name="Locked" readonly="1"><SequenceDiagram name="N"/></Package>
    <Package name="Lv1"><Package name="Lv2"/></Package>
    <Package name="Lv1ro"><Package name="Lv2" readonly="1"/></Package>
    <Package name="Drive">
      <Class name="Plain"/>
      <Class name="Machine">
        <Statechart name="sc"><State name="ROOT"><State name="Off"/></State></Statechart>
      </Class>
      <Class name="Flow"><ActivityDiagram name="a"><State name="ROOT"/></ActivityDiagram></Class>
      <Actor name="User"/>
    </Package>
    <Component name="Cpp">
      <Configuration name="Cyg">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
      <Configuration name="Lower">
        <property key="CPP_CG.Configuration.Environment" value="msvc"/>
        <property key="CPP_CG.MSVC.IDEVersion" value="VC11"/>
      </Configuration>
      <Configuration name="Vc12">
        <property key="CPP_CG.Configuration.Environment" value="MSVC"/>
        <property key="CPP_CG.MSVC.IDEVersion" value="VC12"/>
      </Configuration>
      <Configuration name="Vc10">
        <property key="CPP_CG.Configuration.Environment" value="MSVC"/>
        <property key="CPP_CG.MSVC.IDEVersion" value="VC10"/>
      </Configuration>
      <Configuration name="Vc11">
        <property key="CPP_CG.Configuration.Environment" value="MSVC"/>
        <property key="CPP_CG.MSVC.IDEVersion" value="VC11"/>
      </Configuration>
      <Configuration name="Src" sources="a.cpp"/>
      <Configuration name="Long" sources="xx.cpp"/>
      <Configuration name="Blanks" sources="a.cpp , b.cpp"/>
      <Configuration name="Empty"/>
    </Component>
    <Component name="Plain" language="C">
      <Configuration name="CCyg">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
    </Component>
    <Component name="Upper" language="C++">
      <Configuration name="UCyg">
        <property key="CPP_CG.Configuration.Environment" value="Cygwin"/>
      </Configuration>
    </Component>
  </Project>
</hostmodel>
)";

class ChangesTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once and gtest then skips the test body, so the lines below
    // and the tests use model without checking it for null.
    void SetUp() override {
        std::string error;
        model = qmxhost::HostModel::loadText(kModel, "app.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        // The tests write msvcmake.sh into this folder, and a file stream does not create missing
        // folders.
        fs::create_directories(root + "/etc");
        model->setOmroot(root);
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        // Cleared after the facade is made, so logged starts empty whatever loading and
        // construction wrote.
        ClearMessageLog();
        SetUserInteractionLevel(0);
    }
    void TearDown() override {
        SetUserInteractionLevel(1);
        // The seam test registers a raw pointer to the facade. It is taken back here because the
        // fixture destroys the facade right after TearDown.
        SetRhapsodyInterface(nullptr);
    }
    // Gives null for a path that is not there and records no failure, which lets the tests check
    // that an element is gone.
    RPModelElementPtr at(const std::string& path) { return model->find<IRPModelElement>(path); }
    std::shared_ptr<IRPConfiguration> config(const std::string& path) {
        return model->find<IRPConfiguration>(path, "Configuration");
    }
    // Each record becomes its id, a space and its text, so a record with id 0 reads "0 " followed
    // by the message.
    std::vector<std::string> logged() {
        std::vector<LogMessageRef> records;
        SelectLogMessages(records, 1, -1, 7, 7, 3, "");
        std::vector<std::string> out;
        for (const auto& r : records)
            out.push_back(std::to_string(r->GetId()) + " " + r->GetText());
        return out;
    }
    std::string sources(const std::string& path) {
        return facade->GetConfigurationAdditionalSources(config(path));
    }

    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    QMXTempFolder omroot{"qmx_omroot"};
    // Initialised from omroot, so it has to stay declared below it: members are initialised in
    // declaration order.
    const std::string root = omroot.path();
};

// Each case gives a configuration, whether the script exists, the answer and the message ids in
// logged order. Lower differs from Vc11 only in writing its environment as "msvc" and is refused
// with the script in place, so the case of that value counts. CCyg has the Cygwin environment but
// belongs to a component in C, which logs 26013 and then 26012.
TEST_F(ChangesTest, ApplicabilityOfConfigurations) {
    const std::string script = qmxwin::path_join(root + "/etc", "msvcmake.sh");
    auto text = [](int id, const std::string& etc) { return LoadMessage(id, "", "", "", etc); };
    struct Case {
        std::string configuration;
        bool script, expected;
        std::vector<int> ids;
    } cases[] = {
        {"Cpp::Cyg", false, true, {}},
        {"Upper::UCyg", false, true, {}},
        {"Plain::CCyg", false, false, {26013, 26012}},
        {"Cpp::Lower", true, false, {26012}},
        {"Cpp::Vc12", true, false, {26012}},
        {"Cpp::Vc10", false, false, {26014}},
        {"Cpp::Vc11", true, true, {}},
    };
    for (const auto& c : cases) {
        ClearMessageLog();
        // The script is written or removed for every case, so no case depends on what the one
        // before left. Removing a file that is not there is no error.
        if (c.script)
            std::ofstream(script) << "#!/bin/sh\n";
        else
            fs::remove(script);
        EXPECT_EQ(facade->CheckQMXApplicability(config(c.configuration)), c.expected)
            << c.configuration;
        std::vector<std::string> expected;
        // Message 26014 is filled with the path of the script, the other ids with the
        // configuration's name as the case spells it.
        for (int id : c.ids)
            expected.push_back(std::to_string(0) + " " +
                               text(id, id == 26014 ? script : c.configuration));
        EXPECT_EQ(logged(), expected) << c.configuration;
    }
    ClearMessageLog();
    // An unknown name is refused without a message, while "Cyg" is found without its component in
    // front.
    EXPECT_FALSE(facade->CheckQMXApplicabilityByName("Nobody"));
    EXPECT_TRUE(logged().empty());
    EXPECT_TRUE(facade->CheckQMXApplicabilityByName("Cyg"));
}

// A path is one or more names joined by exactly two colons, each starting with a letter or
// underscore. "_a1::B_2::c" passes; "A:::B" and "A::1B" do not.
TEST(PathNames, ValidPathNames) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"Pkg", true},       {"_a1::B_2::c", true}, {"", false},       {"Pkg:", false},
        {"Pkg::", false},    {"::Pkg", false},      {"A:::B", false},  {"A::::B", false},
        {"A:B", false},      {"A::1B", false},      {"A::B C", false}, {"A::B-C", false},
        {":", false},        {"9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QMX2RhapsodyInterface::IsValidPathName(c.text), c.valid) << c.text;
}

// An empty diagram name stands for all diagrams of the package and its sub-packages. The answers
// are 1 for done or nothing to do, -1 for a read-only package, -2 for a read-only diagram and 0
// when the host fails to delete.
TEST_F(ChangesTest, DeleteSequenceDiagrams) {
    EXPECT_EQ(facade->DeleteSequenceDiagrams("", "Out"), 1);
    EXPECT_FALSE(at("Out::d1"));
    EXPECT_FALSE(at("Out::d2"));
    EXPECT_FALSE(at("Out::Sub::d3"));

    EXPECT_EQ(facade->DeleteSequenceDiagrams("", "RoOut"), -1);
    EXPECT_FALSE(at("RoOut::d1"));  // deleted before the read-only sub-package was reached
    EXPECT_TRUE(at("RoOut::Sub::d3"));

    // The pass stops at the read-only d2: d1 before it is already deleted and d3 after it stays.
    EXPECT_EQ(facade->DeleteSequenceDiagrams("", "RoDiag"), -2);
    EXPECT_FALSE(at("RoDiag::d1"));
    EXPECT_TRUE(at("RoDiag::d2"));
    EXPECT_TRUE(at("RoDiag::d3"));
    EXPECT_EQ(facade->DeleteSequenceDiagrams("d2", "RoDiag"), -2);

    EXPECT_EQ(facade->DeleteSequenceDiagrams("nothing", "RoDiag"), 1);
    EXPECT_EQ(facade->DeleteSequenceDiagrams("", "NoSuchPackage"), 1);
    // Locked holds no d1, yet the answer is -1 and not 1, so the package is checked before the
    // name is looked up.
    EXPECT_EQ(facade->DeleteSequenceDiagrams("d1", "Locked"), -1);

    // The host's failure comes back as 0 instead of an exception, and d3 stays in the model.
    model->hooks().failCall("deleteFromProject", RP_E_FAIL);
    EXPECT_EQ(facade->DeleteSequenceDiagrams("d3", "RoDiag"), 0);
    EXPECT_TRUE(at("RoDiag::d3"));
}

// Names arrive separated by "|" and are appended to the comma list, each followed by a comma. Src
// starts as "a.cpp"; of "a.cpp|b.cpp" only b.cpp is new, which gives "a.cpp,b.cpp,". Text already
// listed keeps its blanks.
TEST_F(ChangesTest, AdditionalSourcesAreAddedOnce) {
    struct Case {
        std::string configuration, names, expected;
    } cases[] = {
        {"Cpp::Src", "a.cpp|b.cpp", "a.cpp,b.cpp,"},
        {"Cpp::Empty", "a.cpp|b.cpp", "a.cpp,b.cpp,"},
        // a name inside a longer listed name is still added
        {"Cpp::Long", "x.c", "xx.cpp,x.c,"},
        // entries are compared trimmed; empty parts and repeats are skipped
        {"Cpp::Blanks", "b.cpp||c.h|c.h|", "a.cpp , b.cpp,c.h,"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(facade->AddConfigurationAdditionalSources(config(c.configuration), c.names));
        EXPECT_EQ(sources(c.configuration), c.expected) << c.configuration;
    }
    // Without a configuration there is nothing to change, and the call still answers true.
    EXPECT_TRUE(facade->AddConfigurationAdditionalSources(nullptr, "a.cpp"));
}

TEST_F(ChangesTest, ReadOnlyAndRenaming) {
    // Lv3 does not exist, so the nearest existing package on the path decides: Lv1::Lv2 is
    // writable here, Lv1ro::Lv2 in the next line is not.
    EXPECT_FALSE(facade->IsElementReadOnly("Package", "Lv1::Lv2::Lv3"));
    EXPECT_TRUE(facade->IsElementReadOnly("Package", "Lv1ro::Lv2::Lv3"));
    EXPECT_TRUE(facade->IsElementReadOnly("Package", "Locked"));
    EXPECT_FALSE(facade->IsElementReadOnly("Package", ":"));
    EXPECT_FALSE(facade->IsElementReadOnly("Package", ""));

    // The new name takes the first free number: N_0 is taken, so N becomes N_1.
    EXPECT_EQ(facade->RenameExistingSequenceDiagram("N", "Ren"), 1);
    EXPECT_FALSE(at("Ren::N"));
    EXPECT_TRUE(at("Ren::N_0"));
    EXPECT_TRUE(at("Ren::N_1"));
    EXPECT_EQ(facade->RenameExistingSequenceDiagram("N", "Ren"), 1);  // nothing named N now
    EXPECT_TRUE(at("Ren::N_1"));
    EXPECT_EQ(facade->RenameExistingSequenceDiagram("", "Ren"), 1);
    EXPECT_EQ(facade->RenameExistingSequenceDiagram("N", "NoSuchPackage"), 1);
    // A read-only package answers before anything in it is looked up.
    const int lookups = model->hooks().callCount("findNestedElement");
    EXPECT_EQ(facade->RenameExistingSequenceDiagram("N", "Locked"), -1);
    EXPECT_EQ(model->hooks().callCount("findNestedElement"), lookups);
}

TEST_F(ChangesTest, BaseServicesReachTheFacadeThroughTheSeam) {
    SetRhapsodyInterface(facade.get());
    // Vc11 is accepted only with this script in place; Vc12 is refused in spite of it, because of
    // its version.
    std::ofstream(qmxwin::path_join(root + "/etc", "msvcmake.sh")) << "#!/bin/sh\n";
    EXPECT_TRUE(CheckConfigurationApplicability("Vc11"));
    EXPECT_FALSE(CheckConfigurationApplicability("Vc12"));
    EXPECT_FALSE(CheckConfigurationApplicability("Nobody"));

    // The kind is "CLASS" in all four calls, so the different indexes can only come from the model
    // element: a plain class gives 4, one with an activity 5, one with a statechart 6 and an actor
    // 7.
    auto image = [&](const std::string& kind, const std::string& path) {
        CppEntityImageFacts facts;
        facts.kind = kind;
        facts.linked = true;
        facts.element = at(path);
        return GetCppEntityImageIndex(&facts);
    };
    EXPECT_EQ(image("CLASS", "Drive::Plain"), 4);
    EXPECT_EQ(image("CLASS", "Drive::Flow"), 5);
    EXPECT_EQ(image("CLASS", "Drive::Machine"), 6);
    EXPECT_EQ(image("CLASS", "Drive::User"), 7);
}

}  // namespace
