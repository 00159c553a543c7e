// Back lists keep insertion order and hold each entry once, below and above the length from which
// they keep an index of positions; elements that many dependencies share unlink them all.
#include "VNPADT.h"
#include "VNPBackList.h"
#include "VNPTestModelBuilder.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace VNPADT::testing {
namespace {

TEST(BackList, KeepsOrderAndSingleEntriesAtEveryLength) {
    for (int count : {3, 40}) {
        std::vector<int> values(static_cast<std::size_t>(count));
        VNPBackList<int> back;
        for (int& v : values)
            back.push_back(&v);
        back.push_back(&values[1]);  // listed already
        EXPECT_EQ(back.size(), values.size()) << count;

        std::list<int*> expected;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i % 2 == 1)
                EXPECT_TRUE(back.remove(&values[i])) << count << " " << i;
            else
                expected.push_back(&values[i]);
        }
        EXPECT_EQ(back, expected) << count;
        EXPECT_FALSE(back.remove(&values[1]));
        EXPECT_FALSE(back.contains(&values[1]));
        EXPECT_TRUE(back.contains(&values[0]));

        back.push_back(&values[1]);
        expected.push_back(&values[1]);
        EXPECT_EQ(back, expected) << count;
        back.clear();
        EXPECT_TRUE(back.empty());
        back.push_back(&values[0]);
        EXPECT_EQ(back, std::list<int*>{&values[0]});
    }
}

TEST(BackList, ManyDependenciesOnOneElementComeAndGo) {
    TestModelBuilder builder;
    VNPRhapPackage* target = builder.addPackage(builder.project(), "Target");
    VNPRhapPackage* owner = builder.addPackage(builder.project(), "Owner");
    std::vector<VNPRhapDependency*> dependencies;
    for (int i = 0; i < 40; ++i)
        dependencies.push_back(owner->createVNPRhapDependency(target, "d"));
    dependencies[5]->setItsReferencedElement(target);  // moves to the end, once
    std::list<VNPRhapDependency*> expected;
    for (std::size_t i = 0; i < dependencies.size(); ++i)
        if (i != 5 && i % 3 != 0)
            expected.push_back(dependencies[i]);
    expected.push_back(dependencies[5]);
    for (std::size_t i = 0; i < dependencies.size(); i += 3)
        ASSERT_TRUE(dependencies[i]->deleteFromOwner());
    EXPECT_EQ(target->getItsReferencedElement_back(), expected);
    EXPECT_EQ(owner->getItsDependentElement_back().size(), expected.size());

    // Deleting the shared element clears every dependency's link to it.
    ASSERT_TRUE(builder.project()->deleteItsVNPRhapPackage(target));
    for (VNPRhapDependency* d : owner->getItsVNPRhapDependency())
        EXPECT_EQ(d->getItsReferencedElement(), nullptr);
}

} // namespace
} // namespace VNPADT::testing
