// The common base: defaults by kind, interface maps, the INTERFACE section and the common keys,
// the legacy interface reader, the data folder, and the component's element and binding.
#include "project_fixture.h"

#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXTestCase.h"
#include "QMXFileUtil.h"
#include "QMXXmlClass.h"
#include "win_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using AbstractCCTest = ProjectTest;

// Flattens a map into "key=selection" strings in iteration order, so that one comparison checks
// keys, selections and order together. The pointer is dereferenced unchecked, so the null map of a
// test case must not be passed.
Strings Items(const QMXInterfaceMap* map) {
    Strings out;
    for (const auto& [key, item] : *map)
        out.push_back(key + "=" + item->GetSelection());
    return out;
}

// Runs the same checks through the base pointer on three kinds of object. The maps column says
// whether the kind has interface maps: component and configuration do, a test case answers null
// for both sides.
TEST_F(AbstractCCTest, DefaultsByKind) {
    QMXComponent component("C", "P::A", "/QMX_Comp0/.");
    QMXConfiguration configuration("K", "/QMX_Comp0/./QMX_Conf0");
    QMXTestCase testCase;
    struct Case {
        QMXAbstractCC* object;
        int type;
        bool maps;
    };
    for (const Case& c : {Case{&component, 1, true}, Case{&configuration, 2, true},
                          Case{&testCase, 3, false}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.object->GetType(), c.type);
        EXPECT_EQ(c.object->GetInterfaceMap(true) != nullptr, c.maps);
        EXPECT_EQ(c.object->GetInterfaceMap(false) != nullptr, c.maps);
        EXPECT_FALSE(c.object->FLAT_VIEW);
        EXPECT_FALSE(c.object->SHOW_STM);
        EXPECT_TRUE(c.object->SHOW_INHERITED_OPS);
        EXPECT_FALSE(c.object->IsInterfaceEntitiesValid());
        if (c.type != 1) {  // the component converts its keys after a synchronisation
            std::string info;
            EXPECT_EQ(c.object->GetInfoText(info), 1);
            EXPECT_EQ(info, "");
        }
        // Only the provided side (true) is written, so the read of the other side must stay empty.
        // On the test case the write is dropped and the read gives an empty string instead of
        // failing.
        c.object->SetInterfaceValue("CLASS|::A", "*", true);
        EXPECT_EQ(c.object->GetInterfaceValue("CLASS|::A", true), c.maps ? "*" : "");
        EXPECT_EQ(c.object->GetInterfaceValue("CLASS|::A", false), "");
    }
    EXPECT_EQ(component.GetComponent(), &component);
    EXPECT_EQ(component.GetConfiguration(), nullptr);
    EXPECT_EQ(component.GetRhapsodyConfigurationState(), QMXComponent::kMissing);
    EXPECT_EQ(component.NEXT_NEW_CONF_NUM, 0);
    // Objects outside the tree have no owner to ask.
    EXPECT_EQ(configuration.GetComponent(), nullptr);
    EXPECT_EQ(configuration.GetRhapsodyConfiguration(), nullptr);
    EXPECT_EQ(configuration.GetRhapsodyConfigurationState(), 1);
    EXPECT_EQ(testCase.GetEntity("CLASS|::A"), nullptr);
}

TEST_F(AbstractCCTest, InterfaceMapOperations) {
    QMXInterfaceMap map;
    SetInterfaceItem(map, "b", "1");
    SetInterfaceItem(map, "a", "2");
    SetInterfaceItem(map, "b", "3");
    // Setting "b" twice replaces its selection instead of adding an entry, and iteration follows
    // the key: the inserts b, a, b come out as a=2, b=3.
    EXPECT_EQ(Items(&map), (Strings{"a=2", "b=3"}));
    ASSERT_NE(FindInterfaceItem(map, "b"), nullptr);
    EXPECT_EQ(FindInterfaceItem(map, "b")->GetKey(), "b");
    EXPECT_EQ(FindInterfaceItem(map, "B"), nullptr);

    QMXInterfaceMap copy;
    SetInterfaceItem(copy, "old", "x");
    // The copy replaces the target's content instead of merging into it, so "old" is gone
    // afterwards.
    CopyInterfaceMap(copy, map);
    EXPECT_EQ(Items(&copy), (Strings{"a=2", "b=3"}));
    // Source and copy must not share items: after this change the source still answers "2".
    SetInterfaceItem(copy, "a", "changed");
    EXPECT_EQ(FindInterfaceItem(map, "a")->GetSelection(), "2");

    RemoveInterfaceItem(map, "a");
    // Removing a key that is not there changes nothing and raises nothing.
    RemoveInterfaceItem(map, "missing");
    EXPECT_EQ(Items(&map), Strings{"b=3"});
    ClearInterfaceMap(map);
    EXPECT_TRUE(map.empty());

    QMXConfiguration configuration("K", "/x");
    configuration.SetInterfaceValue("k", "v", false);
    // The same key on the other side is a separate entry, so this removal must leave the "v"
    // stored under false.
    configuration.RemoveInterfaceValue("k", true);
    EXPECT_EQ(configuration.GetInterfaceValue("k", false), "v");
    configuration.ClearInterface(false);
    EXPECT_EQ(configuration.GetInterfaceValue("k", false), "");
}

TEST_F(AbstractCCTest, InterfaceSectionAndCommonKeysRoundTrip) {
    // "P::Nowhere" matches no configuration of the model. The name must still survive saving and
    // reading, with the state staying missing.
    QMXComponent component("C", "P::Nowhere", "/QMX_Comp4/.");
    component.DESCRIPTION = "what it does";
    component.FLAT_VIEW = true;
    component.SHOW_INHERITED_OPS = false;
    component.NEXT_NEW_CONF_NUM = 7;
    component.SHOW_TCS = true;
    component.SetInterfaceValue("CLASS|::Z", "ALL", true);
    component.SetInterfaceValue("CLASS|::A", "ready,done", true);
    // An entry with an empty selection is not written. In key order it would sit between A and Z,
    // so its absence leaves Z at ITEM[1] and no ITEM[2].
    component.SetInterfaceValue("CLASS|::E", "", true);
    component.SetInterfaceValue("CLASS|::R", "all", false);

    QMXXmlClass doc;
    doc.AddElement("QMX", true);
    // The save leaves the new QMX_COMPONENT element as the current node, and the relative paths
    // below start from there.
    component.SaveXML(&doc);
    EXPECT_EQ(doc.GetCurrentNode()->GetName(), "QMX_COMPONENT");
    EXPECT_EQ(doc.GetValue("NEXT_NEW_CONF_NUM"), "7");
    // Items are written in key order, not in the order they were set: A was set after Z but comes
    // first.
    EXPECT_EQ(doc.GetValue("INTERFACE/PROVIDED_INTERFACE/ITEM[0]/KEY"), "CLASS|::A");
    EXPECT_EQ(doc.GetValue("INTERFACE/PROVIDED_INTERFACE/ITEM[1]/KEY"), "CLASS|::Z");
    // "ALL" set above is written as "*". The lower-case "all" on the required side ends up as "*"
    // too, as the last check of this test shows.
    EXPECT_EQ(doc.GetValue("INTERFACE/PROVIDED_INTERFACE/ITEM[1]/VALUE"), "*");
    EXPECT_FALSE(doc.SelectPath("INTERFACE/PROVIDED_INTERFACE/ITEM[2]"));

    // The reading constructor takes its fields from the current element and must put the current
    // node back there, so that a caller can go on from the same place.
    QMXComponent read(&doc);
    EXPECT_EQ(doc.GetCurrentNode()->GetName(), "QMX_COMPONENT");
    EXPECT_EQ(read.NAME, "C");
    EXPECT_EQ(read.REL_PATH, "/QMX_Comp4/.");
    EXPECT_EQ(read.RHAP_CONF_NAME, "P::Nowhere");
    EXPECT_EQ(read.GetRhapsodyConfigurationState(), QMXComponent::kMissing);
    EXPECT_EQ(read.DESCRIPTION, "what it does");
    EXPECT_TRUE(read.FLAT_VIEW);
    EXPECT_FALSE(read.SHOW_STM);
    EXPECT_FALSE(read.SHOW_INHERITED_OPS);
    EXPECT_TRUE(read.SHOW_TCS);
    EXPECT_EQ(read.NEXT_NEW_CONF_NUM, 7);
    EXPECT_EQ(Items(read.GetInterfaceMap(true)), (Strings{"CLASS|::A=ready,done", "CLASS|::Z=*"}));
    EXPECT_EQ(Items(read.GetInterfaceMap(false)), Strings{"CLASS|::R=*"});
}

// Puts one text into five flags and one number of the element and compares how each is read.
TEST_F(AbstractCCTest, FlagsAndNumbersOfAnElementAsTheyRead) {
    struct Case {
        const char* text;
        bool flag;
        std::int64_t number;
    };
    // A number is read from the start of the text: leading blanks are skipped and reading stops at
    // the first character that does not fit, so " 1", "01" and "1x" all give 1 and "x" gives 0. A
    // flag is true only for the number 1, which makes "2" and "-1" false although they are not
    // zero.
    const Case cases[] = {{nullptr, false, 0}, {"1", true, 1},   {"01", true, 1}, {"2", false, 2},
                          {"x", false, 0},     {"-1", false, -1}, {" 1", true, 1}, {"1x", true, 1}};
    for (const Case& c : cases) {
        QMXXmlClass doc;
        doc.AddElement("QMX_COMPONENT", true);
        // A null text leaves the keys out altogether. SHOW_INHERITED_OPS is then read as false,
        // although a newly constructed component starts with true.
        if (c.text) {
            for (const char* key : {"FLAT_VIEW", "SHOW_STM", "SHOW_INHERITED_OPS", "SHOW_TCS",
                                    "WRONG_PATHS_IN_SI", "NEXT_NEW_CONF_NUM"})
                doc.AddTextElement(key, c.text, false);
        }
        QMXComponent read(&doc);
        SCOPED_TRACE(c.text ? c.text : "absent");
        EXPECT_EQ(read.FLAT_VIEW, c.flag);
        EXPECT_EQ(read.SHOW_STM, c.flag);
        EXPECT_EQ(read.SHOW_INHERITED_OPS, c.flag);
        EXPECT_EQ(read.SHOW_TCS, c.flag);
        EXPECT_EQ(read.WRONG_PATHS_IN_SI, c.flag);
        EXPECT_EQ(read.NEXT_NEW_CONF_NUM, c.number);
        // An element without an INTERFACE section gives an empty map, not a null one.
        EXPECT_TRUE(read.GetInterfaceMap(true)->empty());
    }
}

TEST_F(AbstractCCTest, SaveWritesNothingWithoutAProjectRoot) {
    QMXComponent component("C", "P::A", "/c");
    QMXXmlClass doc;
    doc.AddElement("QMX", true);
    // Saving depends on the application's main object. With none set, SaveXML adds no element and
    // the QMX node stays empty.
    GetQMXApp()->SetQMXMain(nullptr);
    component.SaveXML(&doc);
    EXPECT_FALSE(doc.SelectPath("QMX_COMPONENT"));
}

TEST_F(AbstractCCTest, ComponentBindsToItsConfigurationAndTakesItsCurrentName) {
    QMXComponent component("C", "P::A", "/QMX_Comp0/.");
    // Asking for the state does not look the name up: "P::A" exists in the model, yet the
    // component counts as missing until GetRhapsodyConfiguration is called.
    EXPECT_EQ(component.GetRhapsodyConfigurationState(), QMXComponent::kMissing);
    RPConfigurationPtr configuration = component.GetRhapsodyConfiguration();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(component.GetRhapsodyConfigurationState(), QMXComponent::kBound);

    // Renamed in the model: the next refresh keeps the binding and takes the new name.
    ASSERT_EQ(configuration->setName("Renamed"), RP_S_OK);
    component.RefreshRhapsodyConfiguration();
    EXPECT_EQ(component.RHAP_CONF_NAME, "P::Renamed");
    EXPECT_EQ(component.GetRhapsodyConfigurationState(), QMXComponent::kBound);

    // A configuration that is gone: missing, the stored name kept.
    ASSERT_EQ(configuration->deleteFromProject(), RP_S_OK);
    component.RefreshRhapsodyConfiguration();
    EXPECT_EQ(component.GetRhapsodyConfigurationState(), QMXComponent::kMissing);
    EXPECT_EQ(component.RHAP_CONF_NAME, "P::Renamed");
}

TEST_F(AbstractCCTest, MainFileNameOfAProjectObject) {
    QMXComponent component("C", "P::A", "/QMX_Comp0/.");
    EXPECT_EQ(facade->GetMainFileName(component.GetRhapsodyConfiguration()), "MainP");
    QMXComponent unbound("U", "No::Such", "/QMX_Comp1/.");
    // The throw is expected from the expression as a whole, so the check does not tell whether the
    // lookup or the facade raised it.
    EXPECT_THROW(facade->GetMainFileName(unbound.GetRhapsodyConfiguration()), RPComError);
}

TEST_F(AbstractCCTest, LegacyInterfaceSection) {
    struct Case {
        const char* name;
        bool provided;
        std::string text;
        Strings items;
    };
    // Longer than one read takes in: 350 characters come as 299 and 51. The pieces pair up as key
    // and selection, which shifts the following lines by one, so "sel" becomes a key, the end
    // marker becomes its selection, and reading goes on to the end of the file.
    const std::string longKey(350, 'k');
    // Lines are read in pairs, key then selection, until the end marker stands where a key is
    // expected. The provided section ends at ININTERFACE_END, the required one at
    // OUTINTERFACE_END, and the other section's marker is an ordinary key. "All" and "all" become
    // "*", a carriage return is stripped, and a last key without a selection line is dropped.
    const Case cases[] = {
        {"provided", true, "CLASS|::A\nAll\nCLASS|::B\nx,y\nININTERFACE_END\nCLASS|::C\n*\n",
         {"CLASS|::A=*", "CLASS|::B=x,y"}},
        {"required", false, "CLASS|::A\nall\nININTERFACE_END\ny\nOUTINTERFACE_END\n",
         {"CLASS|::A=*", "ININTERFACE_END=y"}},
        {"crlf", true, "CLASS|::A\r\nsel\r\nININTERFACE_END\r\n", {"CLASS|::A=sel"}},
        {"end of file", true, "CLASS|::A\nsel\nCLASS|::B\n", {"CLASS|::A=sel"}},
        {"empty", true, "", {}},
        // A line of 350 characters comes as two lines of 299 and 51, which then pair up.
        {"long line in pieces", true, longKey + "\nsel\nININTERFACE_END\n",
         {std::string(299, 'k') + "=" + std::string(51, 'k'), "sel=ININTERFACE_END"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = base + "/legacy.txt";
        // Binary mode keeps the "\r\n" of the crlf case as written. The stream is a temporary that
        // closes at the end of this statement, so the fopen below sees the whole text.
        std::ofstream(path, std::ios::binary) << c.text;
        std::FILE* file = std::fopen(path.c_str(), "r");
        ASSERT_NE(file, nullptr);
        QMXConfiguration configuration("K", "/x");
        QMXInterfaceMap map;
        configuration.LoadInterface(c.provided, file, map);
        std::fclose(file);
        EXPECT_EQ(Items(&map), c.items);
        // The entries go into the map passed in; the object's own map must stay empty.
        EXPECT_TRUE(configuration.GetInterfaceMap(c.provided)->empty());
    }
}

TEST_F(AbstractCCTest, RemoveDataDirectoryRemovesOnlyAFolderInsideTheDataFolder) {
    WriteFile("Shop.xml", "<QMX/>");
    WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces/>");
    fs::create_directories(base + "/x");
    struct Case {
        const char* relPath;
        bool result;
    };
    // The refused paths name the data folder itself, lead out of it through "..", or lack the
    // leading slash. A folder that does not exist, as in the last case, counts as removed.
    for (const Case& c : {Case{"", false}, Case{"/", false}, Case{"/.", false}, Case{"/./.", false},
                          Case{"/../x", false}, Case{"/QMX_Comp0/../..", false},
                          Case{"QMX_Comp0", false}, Case{"/QMX_Comp9/.", true}}) {
        QMXComponent component("C", "P::A", c.relPath);
        EXPECT_EQ(component.RemoveDataDirectory(), c.result) << c.relPath;
    }
    EXPECT_TRUE(fs::exists(data + "/Shop.xml"));
    EXPECT_TRUE(fs::exists(base + "/x"));
    // "QMX_Comp0" without its slash was refused above, so the folder of that name must still hold
    // its file.
    EXPECT_TRUE(fs::exists(data + "/QMX_Comp0/QMX_Conf0/traces.xml"));

    QMXComponent component("C", "P::A", "/QMX_Comp0/.");
    EXPECT_TRUE(component.RemoveDataDirectory());
    EXPECT_FALSE(fs::exists(data + "/QMX_Comp0"));
    EXPECT_TRUE(fs::exists(data + "/Shop.xml"));
}

// The folder leaves its place before it is emptied: a folder that cannot be moved keeps every
// file, and a name already used beside it is never touched.
TEST_F(AbstractCCTest, RemoveDataDirectoryDeletesNothingWhenTheFolderCannotGo) {
    WriteFile("QMX_Comp0/QMX_Conf0/traces.xml", "<traces/>");
    // Occupies a name beside the folder in advance. The removal has to get by without it and must
    // not delete or overwrite what is inside.
    WriteFile("QMX_Comp0/QMX_Conf0.deleting/mine.txt", "mine");
    QMXConfiguration configuration("K", "/QMX_Comp0/./QMX_Conf0");
    // Makes file operations on this folder fail with EACCES until the fault is cleared with 0,
    // which stands for a folder that cannot be moved.
    qmxwin::set_file_fault(data + "/QMX_Comp0/QMX_Conf0", EACCES);
    EXPECT_FALSE(configuration.RemoveDataDirectory());
    EXPECT_EQ(ReadAll(data + "/QMX_Comp0/QMX_Conf0/traces.xml"), "<traces/>");

    qmxwin::set_file_fault(data + "/QMX_Comp0/QMX_Conf0", 0);
    EXPECT_TRUE(configuration.RemoveDataDirectory());
    Strings left;
    // Lists the whole component folder, so a half-removed or renamed remainder of QMX_Conf0 would
    // show up as an extra entry.
    for (const fs::directory_entry& entry : fs::directory_iterator(data + "/QMX_Comp0"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, Strings{"QMX_Conf0.deleting"});
    EXPECT_EQ(ReadAll(data + "/QMX_Comp0/QMX_Conf0.deleting/mine.txt"), "mine");
}

// A data sub-folder that is a link to a folder elsewhere: the link goes, what it names stays,
// also below a component folder that is a link, and when a new component empties its folder.
TEST_F(AbstractCCTest, LinksInTheDataFolderAreRemovedNeverFollowed) {
    WriteFile("Shop.xml", "<QMX/>");
    const std::string outside = base + "/outside";
    fs::create_directories(outside + "/QMX_Conf0");
    std::ofstream(outside + "/keep.txt") << "keep";
    std::ofstream(outside + "/QMX_Conf0/keep.txt") << "keep";
    // Both links lead to the same outside folder, one for each kind of removal below. The keep.txt
    // files show whether a link was followed.
    fs::create_directory_symlink(outside, data + "/QMX_Comp0");
    fs::create_directory_symlink(outside, data + "/QMX_Comp1");

    // Below a linked component folder: refused, nothing removed.
    QMXConfiguration below("K", "/QMX_Comp1/./QMX_Conf0");
    EXPECT_FALSE(below.RemoveDataDirectory());
    EXPECT_TRUE(fs::exists(outside + "/QMX_Conf0/keep.txt"));

    QMXComponent linked("C", "P::A", "/QMX_Comp0/.");
    EXPECT_TRUE(linked.RemoveDataDirectory());
    // symlink_status looks at the link itself. Plain exists would follow it and would also report
    // false for a link that is still there but leads nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(data + "/QMX_Comp0")));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
    EXPECT_TRUE(fs::exists(outside + "/QMX_Conf0/keep.txt"));

    // Emptying a folder that is a link removes the link only.
    EXPECT_TRUE(DeleteFolderContents(data + "/QMX_Comp1"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(data + "/QMX_Comp1")));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
}

}  // namespace
