// The interface files as the add-in writes them (its golden files, read by path): the reader
// takes them without complaint and finds the classes, entries and objects the add-in wrote.
#include "env_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kGolden = QMX_ADDIN_INTERFACE_GOLDEN;

// Keeps the list's order and any duplicates, so one comparison with a vector checks the count, the
// order and the spelling of the names together.
std::vector<std::string> Names(const InterfaceEntryList& entries) {
    std::vector<std::string> names;
    for (const InterfaceEntry& entry : entries) names.push_back(entry.name);
    return names;
}

TEST(AddinInterfaceFiles, ProvidedFile) {
    InterfaceDescription d;
    env_read_interface_file(kGolden + "/ProvidedInterface.QMX", d);
    ASSERT_EQ(d.classEntries.size(), 2u);
    const InterfaceEntryList& a = *d.classEntries.at("A");
    // The count is asserted, not just expected, because a[8] below would read past the end of a
    // shorter list.
    ASSERT_EQ(a.size(), 9u);  // the operation, gen and send, the reception functions
    EXPECT_EQ(a[0].name, "go#1#");
    EXPECT_EQ(a[0].kind, 2);
    EXPECT_EQ(a[0].className, "A");
    // \xA7 is one byte, not a UTF-8 sequence: the reader has to hand on a name byte for byte,
    // without recoding it.
    EXPECT_EQ(a[8].name, "scheduleTimeout#\"scheduleTimeout\".*;;IOxfTimeout.\"unsigned.long\".*const\xA7\"char\"#");
    EXPECT_EQ(*d.classObjects.at("A"), (InterfaceObjectSet{1, 3, 4}));
    EXPECT_TRUE(d.classEntries.at("B")->empty());
    // The reader turns an ALL line into object -1, which stands for every object. B has no
    // entries, yet it must be found in both maps, or at() would throw.
    EXPECT_EQ(*d.classObjects.at("B"), InterfaceObjectSet{-1});
    EXPECT_TRUE(d.staticEntries.empty());
}

TEST(AddinInterfaceFiles, RequiredFile) {
    InterfaceDescription d;
    env_read_interface_file(kGolden + "/RequiredInterface.QMX", d);
    std::vector<std::string> classes;
    for (const auto& [name, entries] : d.classEntries) classes.push_back(name);
    // The map is ordered byte by byte, so upper case comes before lower case: OMTimerManager
    // stands before evGo whatever their order in the file.
    EXPECT_EQ(classes, (std::vector<std::string>{"A", "B", "OMDefaultInBound", "OMString",
                                                 "OMTimerManager", "evGo", "omvex_sortedlist"}));
    EXPECT_EQ(Names(*d.classEntries.at("evGo")),
              (std::vector<std::string>{"evGo#5#", "QMX_showEventID#\";;OMEvent;;QMX_showEventID\".*;;OMEvent#",
                                        "isTypeOf#\"isTypeOf\".\"bool\".\"short\"#"}));
    EXPECT_EQ(*d.classObjects.at("OMDefaultInBound"), InterfaceObjectSet{-1});
    EXPECT_EQ(*d.classObjects.at("A"), (InterfaceObjectSet{1, 3, 4}));
    EXPECT_EQ(Names(*d.classEntries.at("OMTimerManager")),
              std::vector<std::string>{"advanceTime#\";;OMTimerManager;;advanceTime\".\"int\"#"});
    // The global function, then the harness functions of both framework static blocks.
    const std::vector<std::string> statics = Names(d.staticEntries);
    ASSERT_EQ(statics.size(), 12u);
    EXPECT_EQ(statics.front(), "::gfun");
    EXPECT_EQ(statics[4], "\";;omvex_nondet\".\"int\".\"int\"");
    EXPECT_EQ(statics.back(), "\";;omvex_symintupdownlimit\".\"int\".\"int\".\"int\"");
}

TEST(AddinInterfaceFiles, EmptyRequiredFile) {
    InterfaceDescription d;
    env_read_interface_file(kGolden + "/EmptyRequiredInterface.QMX", d);
    EXPECT_EQ(d.classEntries.size(), 3u);
    // 11 is the 12 static entries of the test above less its one global function.
    EXPECT_EQ(d.staticEntries.size(), 11u);
}

}  // namespace
