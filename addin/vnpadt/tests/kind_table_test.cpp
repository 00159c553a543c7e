/*
 * Collects one KindCase for each registered class and checks the numbers by which classes name
 * their kind. Test sources add rows through registerKindCases before the tests run; the first test
 * builds each row's object and compares its answers, the second checks the numbering as a whole.
 */
#include "kind_table.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace VNPADT::testing {

namespace {
std::vector<KindCase>& registry() {
    // A function-local static is built on first use, so rows can be added from static initialisers
    // in other sources whatever order those run in.
    static std::vector<KindCase> cases;
    return cases;
}
} // namespace

bool registerKindCases(std::vector<KindCase> cases) {
    for (KindCase& c : cases)
        registry().push_back(std::move(c));
    return true;
}

const std::vector<KindCase>& allKindCases() { return registry(); }

namespace {

// The kinds of the test-execution product's own classes: no class of this library may answer them.
const std::set<std::int32_t> kProbatronKinds = {6, 17, 30, 31, 32, 42, 49, 60, 61, 62, 63, 66, 94, 103};

TEST(KindTable, EveryClassAnswersItsKindAndItsBasesKinds) {
    ASSERT_FALSE(allKindCases().empty());
    for (const KindCase& c : allKindCases()) {
        SCOPED_TRACE(c.className);
        // Fresh owners for each row keep one measured object from affecting the next.
        KindOwners owners;
        KindAnswer answer = c.measure(owners);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.kindsOf, c.kindsOf);
        EXPECT_TRUE(c.kindsOf.count(c.kind));
    }
}

TEST(KindTable, NumbersFollowTheCaseInsensitiveOrderOfTheClassNames) {
    std::vector<const KindCase*> cases;
    for (const KindCase& c : allKindCases())
        cases.push_back(&c);
    // Case matters here: VNPStubbedOperation (83) precedes VNPStubOperation (84) because b sorts
    // before o, while plain character order would put the capital O first.
    std::sort(cases.begin(), cases.end(), [](const KindCase* a, const KindCase* b) {
        return std::lexicographical_compare(a->className.begin(), a->className.end(), b->className.begin(),
                                            b->className.end(), [](char x, char y) {
                                                return std::tolower(static_cast<unsigned char>(x)) <
                                                       std::tolower(static_cast<unsigned char>(y));
                                            });
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i]->className);
        EXPECT_GE(cases[i]->kind, 1);
        EXPECT_LE(cases[i]->kind, 104);
        EXPECT_FALSE(kProbatronKinds.count(cases[i]->kind));
        if (i > 0) {
            // Strictly less also rejects two classes sharing a number.
            EXPECT_LT(cases[i - 1]->kind, cases[i]->kind) << "after " << cases[i - 1]->className;
        }
    }
}

} // namespace
} // namespace VNPADT::testing
