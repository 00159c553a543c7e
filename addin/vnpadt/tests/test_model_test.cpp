// The test model's GUID index and the project's change lists.
#include "VNPADT.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VNPADT {
namespace {

// The walk follows the next links from the head, so the result shows the chain itself. A broken
// link would shorten it even if lookup by GUID still worked.
std::vector<std::string> indexOrder(const VNPTestModel& model) {
    std::vector<std::string> guids;
    for (VNPGUIDIndexEntry* entry = model.getVNPRhapModelElement_map(); entry != nullptr; entry = entry->next)
        guids.push_back(entry->guid);
    return guids;
}

TEST(GUIDIndex, KeepsInsertionOrderAcrossRemovalsAndFindsEveryEntry) {
    // The model is declared before the project that points to it, so it is destroyed after it.
    VNPTestModel model;
    VNPRhapProject project(&model);
    VNPRhapModelElement* element = &project;
    for (const char* guid : {"a", "b", "c", "d"})
        EXPECT_TRUE(model.appendGUIDIndexEntry(guid, element));
    // A GUID already present is refused, whatever element comes with it.
    EXPECT_FALSE(model.appendGUIDIndexEntry("b", nullptr));

    EXPECT_TRUE(model.removeGUIDIndexEntry("b"));  // middle
    EXPECT_TRUE(model.removeGUIDIndexEntry("d"));  // last
    EXPECT_TRUE(model.removeGUIDIndexEntry("a"));  // first
    EXPECT_FALSE(model.removeGUIDIndexEntry("a"));
    // Removing b, d and a leaves only c. The new entry must be hung behind c, not behind the
    // removed d, which gives c, e, b.
    EXPECT_TRUE(model.appendGUIDIndexEntry("e", element));
    EXPECT_TRUE(model.appendGUIDIndexEntry("b", element));
    EXPECT_EQ(indexOrder(model), (std::vector<std::string>{"c", "e", "b"}));
    for (const char* guid : {"c", "e", "b"}) {
        ASSERT_NE(model.findGUIDIndexEntry(guid), nullptr) << guid;
        EXPECT_EQ(model.findGUIDIndexEntry(guid)->guid, guid);
    }
    EXPECT_EQ(model.findGUIDIndexEntry("B"), nullptr);
    for (const char* guid : {"c", "e", "b"})
        EXPECT_TRUE(model.removeGUIDIndexEntry(guid));
    EXPECT_EQ(model.getVNPRhapModelElement_map(), nullptr);
    // Appending to an emptied index has to set the head again, not only the end.
    EXPECT_TRUE(model.appendGUIDIndexEntry("f", element));
    EXPECT_EQ(indexOrder(model), (std::vector<std::string>{"f"}));
    EXPECT_TRUE(model.removeGUIDIndexEntry("f"));
}

TEST(ChangeLists, RecordOnceForgetAnywhereAndClearEveryRecordedFlag) {
    VNPTestModel model;
    VNPRhapProject project(&model);
    // The project stores the addresses of these flags and writes through them when it clears. A
    // flag must therefore be forgotten before its memory goes away.
    bool locally[3] = {true, true, true};
    bool container[2] = {true, true};
    // The second flag is passed twice but listed once, at its first position.
    for (bool* flag : {&locally[0], &locally[1], &locally[2], &locally[1]})
        project.recordModifiedLocally(flag);
    project.recordModifiedContainer(&container[0]);
    project.recordModifiedContainer(&container[1]);
    EXPECT_EQ(project.getModifiedLocallyFlags(), (std::list<bool*>{&locally[0], &locally[1], &locally[2]}));

    // One call takes a flag out of each list, here from the middle of one and the front of the
    // other.
    project.forgetChangeFlags(&locally[1], &container[0]);
    EXPECT_EQ(project.getModifiedLocallyFlags(), (std::list<bool*>{&locally[0], &locally[2]}));
    EXPECT_EQ(project.getModifiedContainerFlags(), (std::list<bool*>{&container[1]}));

    project.clearChangeLists();
    EXPECT_FALSE(locally[0]);
    EXPECT_TRUE(locally[1]);  // forgotten before, so not cleared
    EXPECT_FALSE(locally[2]);
    EXPECT_TRUE(container[0]);
    EXPECT_FALSE(container[1]);
    EXPECT_TRUE(project.getModifiedLocallyFlags().empty());
    EXPECT_TRUE(project.getModifiedContainerFlags().empty());
    project.recordModifiedLocally(&locally[0]);  // may be recorded again after clearing
    EXPECT_EQ(project.getModifiedLocallyFlags().size(), 1u);
}

} // namespace
} // namespace VNPADT
