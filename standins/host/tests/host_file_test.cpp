// The model file: loading, its errors, GUIDs, texts in the code page, and writing it back.
#include "host_internal.h"
#include "host_model.h"

#include "win_codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace qmxhost;

namespace {

const std::string kDemo = std::string(QMX_TEST_DATA) + "/demo.hostmodel.xml";

std::string wrap(const std::string& body) {
    return "<hostmodel version=\"1\">\n<Project name=\"P\">\n" + body + "</Project>\n</hostmodel>\n";
}

// Uses EXPECT_FALSE because an ASSERT macro returns without a value and so cannot stand in a
// function that returns a string. The whole text is shown when a load succeeds against
// expectation, since the table in the caller does not number its cases.
std::string loadError(const std::string& text) {
    std::string error;
    auto model = HostModel::loadText(text, "model.hostmodel.xml", &error);
    EXPECT_FALSE(model) << text;
    return error;
}

// Reads in binary so that the bytes compared are the bytes on disk, with no translation of line
// ends. A file that cannot be opened gives an empty string and no failure, so the callers that
// compare saved files assert first that the save succeeded.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder for one test, made on construction and deleted with its content at the end of the
// scope. It must be created while a test runs, because current_test_info() is null outside of one.
// The folder is named after the test, so two of these in one test would share it.
struct TempFolder {
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("hostfile" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before its destructor may have left. Several tests count
        // the entries of the folder, so it has to start empty.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    // remove_all deletes a symbolic link itself and does not follow it, which matters for the test
    // below that puts a link in the folder.
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Runs a table of broken texts through loadError and compares the start of each message. Two
// failures of load follow, where there is no line to name and the message holds just the path and
// the reason.
TEST(HostFile, ErrorsNameTheFileTheLineAndTheText) {
    struct Case {
        std::string text;
        // The start of the message, not all of it: the malformed case stops after "malformed XML:
        // " because the parser's own wording follows and may differ between its releases.
        std::string expected;
    };
    const Case cases[] = {
        {wrap("<Class name=\"C\"/>\n<Object name=\"o\" clas=\"C\"/>\n"),
         "model.hostmodel.xml:4: unknown attribute 'clas' on <Object>"},
        {wrap("<Klass name=\"C\"/>\n"), "model.hostmodel.xml:3: unknown element <Klass>"},
        {wrap("<Object name=\"o\" class=\"Nowhere::C\"/>\n"),
         "model.hostmodel.xml:3: reference 'Nowhere::C' names nothing"},
        {wrap("<Class name=\"A\" guid=\"g1\"/>\n<Class name=\"B\" guid=\"g1\"/>\n"),
         "model.hostmodel.xml:4: GUID 'g1' is used by two elements"},
        {wrap("<Class name=\"\xCE\xA9mega\"/>\n"),
         "model.hostmodel.xml:3: text '\xCE\xA9mega' cannot be held by the code page"},
        {wrap("<Class name=\"C\">\n<property kee=\"a\" value=\"b\"/>\n</Class>\n"),
         "model.hostmodel.xml:4: unknown attribute 'kee' on <property>"},
        {"<hostmodel version=\"2\"><Project name=\"P\"/></hostmodel>",
         "model.hostmodel.xml:1: unknown model file version '2'"},
        {"<hostmodel version=\"1\"/>", "model.hostmodel.xml:1: no <project>"},
        // A chart element's base must be a classifier: one naming itself, or two naming each
        // other, would give paths of no end.
        {wrap("<Class name=\"C\"><Statechart><State name=\"S\"\n base=\"C::StatechartOfC::ROOT.S\"/>"
              "</Statechart></Class>\n"),
         "model.hostmodel.xml:4: base 'C::StatechartOfC::ROOT.S' names no classifier"},
        {wrap("<Class name=\"C\"><Statechart><State name=\"A\" base=\"C::StatechartOfC::ROOT.B\"/>\n"
              "<State name=\"B\" base=\"C::StatechartOfC::ROOT.A\"/></Statechart></Class>\n"),
         "model.hostmodel.xml:3: base 'C::StatechartOfC::ROOT.B' names no classifier"},
        {"<hostmodel version=\"1\">\n<Project name=\"P\">\n</hostmodel>",
         "model.hostmodel.xml:3: malformed XML: "},
    };
    for (const auto& c : cases) {
        std::string error = loadError(c.text);
        // Cutting the message to the length of the expected text makes this a test of the prefix.
        // A message that is shorter is compared whole and fails, since substr from position 0 does
        // not throw.
        EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << error;
    }
    std::string error;
    EXPECT_FALSE(HostModel::load("/nonexistent/m.hostmodel.xml", &error));
    EXPECT_EQ(error, "/nonexistent/m.hostmodel.xml: does not exist");
    // The temporary folder stands in for a path that exists but is no file. The message repeats
    // the path as it was passed, so the same string is used for the call and for the expectation.
    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_FALSE(HostModel::load(folder, &error));
    EXPECT_EQ(error, folder + ": cannot be read (a folder)");
}

// A transition's end written by its full path name reads back as the same state, even where a
// nested class has that path too.
TEST(HostFile, ATransitionEndReadsBackAsTheSameState) {
    // The State S lies below the implicit ROOT of C's chart, so its full path is
    // C::StatechartOfC::ROOT.S. The class ROOT.S inside the class StatechartOfC gets the same path
    // and comes earlier in the document, so a lookup that took the first match would give the
    // class.
    const std::string text = wrap(
        "<Class name=\"C\"><Class name=\"StatechartOfC\"><Class name=\"ROOT.S\"/></Class>\n"
        "<Statechart><State name=\"S\"/><Transition from=\"ROOT.S\"/></Statechart></Class>\n");
    std::string error;
    auto model = HostModel::loadText(text, "m", &error);
    ASSERT_TRUE(model) << error;
    // The second load reads what text() wrote for the transition's end, which need not be the
    // short "ROOT.S" of the input. The loop then checks both models in the same way.
    auto again = HostModel::loadText(model->text(), "m", &error);
    ASSERT_TRUE(again) << error;
    for (const auto& m : {model, again}) {
        std::vector<HostElementPtr> all;
        m->projectElement()->collectDescendants(all);
        auto transition = std::find_if(all.begin(), all.end(), [](const HostElementPtr& e) {
            return e->metaClass() == "Transition";
        });
        // Has to stop the test here: the iterator is dereferenced on the next line.
        ASSERT_NE(transition, all.end());
        auto source = (*transition)->link("from");
        ASSERT_TRUE(source);
        // The metaclass is what tells the two candidates apart, as their paths are equal.
        EXPECT_EQ(source->metaClass(), "State");
    }
}

TEST(HostFile, OutsideEntitiesAreNotExpanded) {
    const std::string text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE hostmodel [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>\n" +
        wrap("<Class name=\"C\" description=\"&x;\"/>\n");
    std::string error;
    EXPECT_FALSE(HostModel::loadText(text, "m", &error));
    EXPECT_NE(error.find("m:5: malformed XML:"), std::string::npos) << error;
}

// Loads one text without GUIDs twice and compares the elements pairwise. The two transitions have
// the same ends and no name, so nothing but their order can give them different GUIDs.
TEST(HostFile, DerivedGuidsAreStableAndDistinct) {
    const std::string text =
        wrap("<Class name=\"C\">\n<Statechart name=\"s\">\n<State name=\"ROOT\">\n"
             "<State name=\"A\"/>\n<Transition from=\"ROOT.A\" to=\"ROOT.A\"/>\n"
             "<Transition from=\"ROOT.A\" to=\"ROOT.A\"/>\n</State>\n</Statechart>\n</Class>\n");
    // The error text is optional: a null pointer is passed where the reason for a failure is not
    // needed.
    auto first = HostModel::loadText(text, "m", nullptr);
    auto second = HostModel::loadText(text, "m", nullptr);
    ASSERT_TRUE(first && second);
    std::vector<HostElementPtr> a, b;
    first->projectElement()->collectDescendants(a);
    second->projectElement()->collectDescendants(b);
    // The loop indexes both lists with one counter, so a difference in size has to end the test
    // before it.
    ASSERT_EQ(a.size(), b.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->guid(), b[i]->guid());
        // insert() tells in its second member whether the GUID was new, so a repeated one fails
        // here with the path of the later element.
        EXPECT_TRUE(seen.insert(a[i]->guid()).second) << a[i]->fullPath();
        // 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, with four hyphens between them: 36
        // characters.
        EXPECT_EQ(a[i]->guid().size(), 36u);
    }
    // The derivation itself is part of the format: a file without GUIDs gives these in every
    // version (the second transition of one path counts the first).
    EXPECT_EQ(first->find("C")->guid(), "a6f8bd8b-0605-dc5b-64af-517665134b12");
    std::vector<std::string> transitions;
    for (const auto& e : a)
        if (e->metaClass() == "Transition")
            transitions.push_back(e->guid());
    EXPECT_EQ(transitions, (std::vector<std::string>{"9fc297f3-26a8-8e8d-2ffe-492c38dbc258",
                                                     "9fc497f3-26a9-1164-2ffc-492c38db3f81"}));
}

TEST(HostFile, AttributeDefaultsOfTheDocumentTypeAreRead) {
    // The reader takes attributes from the element itself, unless the document declares
    // attribute defaults, which count as given.
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE hostmodel [<!ATTLIST Class name "
                             "CDATA \"Dflt\">]>\n" +
                             wrap("<Class/>\n<Class name=\"N\"/>\n");
    std::string error;
    auto model = HostModel::loadText(text, "m", &error);
    ASSERT_TRUE(model) << error;
    // The first Class has no name of its own and takes the declared default. The second has one,
    // which wins over the default, so both are found under different names.
    EXPECT_TRUE(model->find("Dflt"));
    EXPECT_TRUE(model->find("N"));
}

TEST(HostFile, PlainDocumentsReadAsThroughTheTree) {
    // A plain document is read from the parser's events; one with a document type goes through
    // libxml2's tree. Both must give the same model.
    const std::string demo = readFile(kDemo);
    // The first document is about character references and white space in attributes, the second
    // about nesting, comments, CDATA and elements without attributes. The demo file is cut at its
    // root element because an XML declaration is allowed just at the very start of a document, and
    // a document type is put in front further down.
    const std::vector<std::string> documents = {
        wrap("<Class name=\"a&amp;b&lt;c&gt;&quot;&apos;&#38;&#x26;&#65;&amp;#38;\" "
             "description=\"tab&#9;line&#10;wrapped\n value \xC3\xA9\"/>\n"),
        wrap("<Package name=\"K\"><Class name=\"A\"><Statechart><State name=\"X\"/><State "
             "name=\"Y\"/><Transition from=\"ROOT.X\" to=\"ROOT.Y\"/><Transition/>"
             "<!-- c --><![CDATA[ text ]]></Statechart></Class><Class name=\"B\" base=\"K::A\">"
             "<property key=\"k\" value=\"v\" type=\"Bool\"/><dependency to=\"K::A\"/>"
             "</Class></Package>\n"),
        demo.substr(demo.find("<hostmodel")),
    };
    for (const std::string& plain : documents) {
        std::string error;
        // The counter is shared by the whole process and other tests raise it as well, so it is
        // compared with its value before the load and not with a fixed number.
        const std::size_t plainBefore = qmxhost::plainModelsRead();
        auto read = HostModel::loadText(plain, "m", &error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(qmxhost::plainModelsRead(), plainBefore + 1) << "not read as plain: " << plain;
        // The document type declares nothing. It is there to send the same text down the other way
        // of reading, and the counter must then stay where the plain load left it.
        auto throughTree = HostModel::loadText("<!DOCTYPE hostmodel>\n" + plain, "m", &error);
        ASSERT_TRUE(throughTree) << error;
        EXPECT_EQ(qmxhost::plainModelsRead(), plainBefore + 1) << "a document type goes through the tree";
        // Comparing the written texts covers names, attributes, order and derived GUIDs in one
        // step, without walking both models.
        EXPECT_EQ(read->text(), throughTree->text()) << plain;
    }
    auto escaped = HostModel::loadText(documents[0], "m", nullptr);
    ASSERT_TRUE(escaped);
    // References are decoded once. The end of the name, "&amp;#38;", becomes the five characters
    // "&#38;" and is not decoded again to "&", while the "&#38;" and "&#x26;" before it each
    // become one "&" and "&#65;" becomes "A".
    EXPECT_TRUE(escaped->find("a&b<c>\"'&&A&#38;"));
}

TEST(HostFile, PrefixedAttributesCountByTheirLocalName) {
    // The reader names attributes by their local name, in its checks and in its lookups alike.
    std::string error;
    auto model = HostModel::loadText(
        wrap("<Class xmlns:q=\"u\" q:name=\"N\" q:guid=\"g-n\"/>\n"), "m", &error);
    ASSERT_TRUE(model) << error;
    auto cls = model->find("N");
    ASSERT_TRUE(cls);
    // With the GUID read from q:guid, not derived, the prefix is shown to be ignored for a second
    // attribute as well as for the name.
    EXPECT_EQ(cls->guid(), "g-n");
}

TEST(HostFile, TextsAreHeldInTheCodePage) {
    // "Motör" and "€" are one byte each in Windows-1252.
    auto model = HostModel::loadText(wrap("<Class name=\"Mot\xC3\xB6r\" description=\"\xE2\x82\xAC\"/>\n"),
                                     "m", nullptr);
    ASSERT_TRUE(model);
    // Inside the model the name is held as the single byte F6, where the file has C3 B6, so paths
    // given to find() must be in the code page too. Likewise E2 82 AC becomes the byte 80 below.
    auto cls = model->find("Mot\xF6r");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->attribute("description"), "\x80");
    // text() turns the code page back into UTF-8, as the written file needs it.
    EXPECT_NE(model->text().find("Mot\xC3\xB6r"), std::string::npos);
}

// Saves a model that was changed after loading and reads it back. The equal texts cover the model
// as a whole; the GUID and the property are asked for again through the interfaces, to show that
// the values callers see have survived too.
TEST(HostFile, WritingAndReadingAgainKeepsTheModel) {
    TempFolder folder;
    std::string error;
    auto model = HostModel::load(kDemo, &error);
    ASSERT_TRUE(model) << error;
    // Changes made through the interfaces are written too.
    auto motor = model->find("Drive::Motor")->as<IRPModelElement>();
    motor->setPropertyValue("A.B.C", "v");
    motor->addStereotype("QMXSDInfo", "SequenceDiagram", nullptr);
    RPModelElementPtr added;
    motor->addNewAggr("Attribute", "extra", &added);
    std::string target = (folder.path / "copy.hostmodel.xml").string();
    ASSERT_TRUE(model->save(target, &error)) << error;

    auto again = HostModel::load(target, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->text(), model->text());
    std::string guid, guidAgain;
    added->getGUID(&guid);
    again->find("Drive::Motor::extra")->as<IRPModelElement>()->getGUID(&guidAgain);
    // The GUID of an element added at run time must be written out: the reader has to give back
    // that one and not a new one.
    EXPECT_EQ(guid, guidAgain);
    std::string value;
    again->find("Drive::Motor")->as<IRPModelElement>()->getPropertyValue("A.B.C", &value);
    EXPECT_EQ(value, "v");
    // Only the target is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(HostFile, TheDocumentedExampleLoads) {
    // The folders expected below are compared as text, so the path is made absolute and free of
    // links and ".." before the model derives its own paths from it.
    const std::string data = std::filesystem::canonical(QMX_TEST_DATA).string();
    std::string error;
    auto model = HostModel::load(data + "/example.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    // States written directly in a chart are below its implicit ROOT state.
    auto fast = model->find<IRPState>("Demo::Motor::StatechartOfMotor::ROOT.Run.Fast");
    ASSERT_TRUE(fast);
    auto go = model->find<IRPTransition>("Demo::Motor::StatechartOfMotor::go");
    ASSERT_TRUE(go);
    RPModelElementPtr target;
    go->getItsTarget(&target);
    std::string text;
    RPQuery<IRPState>(target)->getFullNameInStatechart(&text);
    EXPECT_EQ(text, "ROOT.Run");
    // The active configuration named by its bare name; relative folders from the file's folder.
    std::shared_ptr<IRPConfiguration> active;
    model->project()->getActiveConfiguration(&active);
    ASSERT_TRUE(active);
    // With 1 the folder is given as a full path, built here from the folder of the model file.
    active->getDirectory(1, &text);
    EXPECT_EQ(text, data + "/Exe/Debug");
    model->project()->getCurrentDirectory(&text);
    EXPECT_EQ(text, data + "/projects/Demo");
    model->application()->getOMROOT(&text);
    EXPECT_EQ(text, data + "/fw");
    // The component's scope, while its configuration is active.
    std::shared_ptr<IRPComponent> component;
    active->getItsComponent(&component);
    RPCollectionPtr scope;
    component->getScopeElements(&scope);
    int count = 0;
    scope->getCount(&count);
    EXPECT_EQ(count, 1);
    // The profile's stereotype keeps the metaclass it is meant for.
    EXPECT_NE(model->text().find("<Stereotype name=\"QMXSDInfo\" guid=\""), std::string::npos);
    EXPECT_NE(model->text().find("metaclass=\"SequenceDiagram\""), std::string::npos);
}

// Both rounds use the same two file names, so the second round also saves over files that exist.
// The comparison is of the bytes on disk, which catches a change of order or of escaping as well
// as lost content.
TEST(HostFile, WrittenReadAndWrittenAgainGivesTheSameBytes) {
    TempFolder folder;
    for (const char* fixture : {"/demo.hostmodel.xml", "/example.hostmodel.xml"}) {
        std::string error;
        auto model = HostModel::load(std::string(QMX_TEST_DATA) + fixture, &error);
        ASSERT_TRUE(model) << error;
        // What an add-in adds: a package, properties, tags, stereotypes.
        auto project = model->project();
        std::shared_ptr<IRPPackage> added;
        ASSERT_EQ(project->addNestedPackage("Added", &added), RP_S_OK);
        RPQuery<IRPModelElement>(added)->setPropertyValue("Q.A", "1");
        std::shared_ptr<IRPStereotype> stereotype;
        RPQuery<IRPModelElement>(added)->addStereotype("QMXNew", "Package", &stereotype);
        std::shared_ptr<IRPTag> tag;
        // The new element is not wanted here, so a null pointer is passed for it and the call
        // still adds the tag.
        RPQuery<IRPModelElement>(added)->addNewAggr("Tag", "t", nullptr);
        const std::string first = (folder.path / "first.hostmodel.xml").string();
        const std::string second = (folder.path / "second.hostmodel.xml").string();
        ASSERT_TRUE(model->save(first, &error)) << error;
        auto again = HostModel::load(first, &error);
        ASSERT_TRUE(again) << error;
        ASSERT_TRUE(again->save(second, &error)) << error;
        EXPECT_EQ(readFile(first), readFile(second)) << fixture;
        EXPECT_TRUE(again->find("Added", "Package"));
    }
    // A tool version beginning with "4" writes chart references in its own path form, which
    // must read back.
    std::string error;
    auto model = HostModel::load(std::string(QMX_TEST_DATA) + "/example.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    model->setVersion("4.2", "77");
    // The new version applies at once to a model already loaded: the state found elsewhere as
    // Demo::Motor::StatechartOfMotor::ROOT.Run now has the path Demo::Motor::.ROOT.Run.
    EXPECT_TRUE(model->find("Demo::Motor::.ROOT.Run"));
    const std::string first = (folder.path / "v4.hostmodel.xml").string();
    ASSERT_TRUE(model->save(first, &error)) << error;
    auto again = HostModel::load(first, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->text(), readFile(first));
}

TEST(HostFile, AFailedSaveLeavesTheOldFile) {
    TempFolder folder;
    auto model = HostModel::load(kDemo, nullptr);
    ASSERT_TRUE(model);
    // The target is a folder: the rename over it fails.
    auto target = folder.path / "blocked";
    // The folder inside makes the target a directory that is not empty, so no rename can replace
    // it.
    std::filesystem::create_directories(target / "inside");
    std::string error;
    EXPECT_FALSE(model->save(target.string(), &error));
    EXPECT_EQ(error, target.string() + ": cannot be written");
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    // The one entry is the blocked folder itself, so the failed save has left nothing else behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(HostFile, TextsXmlCannotHoldAreNotWritten) {
    TempFolder folder;
    auto model = HostModel::create("P");
    // A null owner puts the new element directly below the project.
    auto description = model->add(nullptr, "Class", "C")->as<IRPModelElement>();
    const std::string target = (folder.path / "m.hostmodel.xml").string();
    // Tabs and line breaks are kept.
    ASSERT_EQ(description->setDescription("a\nb\tc\r."), RP_S_OK);
    std::string error;
    ASSERT_TRUE(model->save(target, &error)) << error;
    auto again = HostModel::load(target, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->find("C")->attribute("description"), "a\nb\tc\r.");
    // Another control character: the save is refused and the old file kept.
    const std::string before = readFile(target);
    // The setter takes the text without complaint; it is the save that refuses it. XML 1.0 does
    // not allow this character even as a reference, so it cannot be escaped like the ones above.
    ASSERT_EQ(description->setDescription("a\x01"), RP_S_OK);
    EXPECT_FALSE(model->save(target, &error));
    // The line is that of the text that would have been written, not a line of the file now on
    // disk.
    EXPECT_EQ(error, target + ": cannot be written: line 5 would hold a control character that "
                              "XML cannot hold");
    EXPECT_EQ(readFile(target), before);
}

TEST(HostFile, ModelsBuiltInCode) {
    auto model = HostModel::create("P");
    auto package = model->add(nullptr, "Package", "Pkg");
    auto cls = model->add(package, "Class", "C");
    auto component = model->add(nullptr, "Component", "Exe");
    auto configuration = model->add(component, "Configuration", "Debug");
    // The active configuration is set before the text is written, so the reload at the end also
    // reads a model that names one.
    ASSERT_TRUE(model->setActiveConfiguration(configuration));
    EXPECT_EQ(model->find<IRPClass>("Pkg::C")->getName(nullptr), RP_E_POINTER);
    std::shared_ptr<IRPConfiguration> active;
    model->project()->getActiveConfiguration(&active);
    std::string name;
    active->getName(&name);
    EXPECT_EQ(name, "Debug");
    auto reloaded = HostModel::loadText(model->text(), "m", nullptr);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->text(), model->text());
}

}  // namespace

// The model file the tool tells is the file it read, also when the path given climbs out of a
// link with "..": the add-in refuses exports onto it by that name.
TEST(HostFile, TheModelFileIsTheFileReadThroughALink) {
    TempFolder folder;
    namespace fs = std::filesystem;
    fs::create_directories(folder.path / "sub/deep");
    // On disk, link leads to sub/deep, so link/../.. climbs to sub and then to the test folder,
    // where the file is. Shortening the path as text would drop "link/.." first and end one level
    // above the test folder, at a file that does not exist.
    fs::create_directory_symlink(folder.path / "sub/deep", folder.path / "link");
    const fs::path file = folder.path / "m.hostmodel.xml";
    // The stream is a temporary and is closed at the end of this statement, so the content is on
    // disk before the load.
    std::ofstream(file) << wrap("");
    std::string error;
    auto model = HostModel::load((folder.path / "link/../../m.hostmodel.xml").string(), &error);
    ASSERT_TRUE(model) << error;
    std::string named;
    model->project()->getFilename(&named);
    std::error_code failure;
    // Compares the files and not their names, so the model may tell the path in another form. With
    // the error code passed, a name that leads nowhere gives false and does not throw.
    EXPECT_TRUE(fs::equivalent(named, file, failure)) << named;
}
