/*
 * Checks the records of the program model right after construction, with no program text loaded or
 * linked. The function record's constructor alone splits a signature into return type, parameter
 * types and library flag, while the type, class and CGStatement records are checked for their
 * first values. The tests share no state.
 */
#include <gtest/gtest.h>

#include "oovm_records.h"

namespace {

using Texts = std::vector<std::string>;

TEST(FunctionRecord, TakesItsSignatureApart) {
    struct Case { const char* sig; const char* ret; Texts params; int library; };
    // Parts are divided by "||": return type, name, then parameters. An OOVOID parameter is
    // dropped without ending the list, so the last row still yields OOCHAR.
    const Case cases[] = {
        {"OOINT||OMReactive::gen||OOREF|OMEvent||OOINT", "OOINT", {"OOREF|OMEvent", "OOINT"}, 0},
        {"OOVOID||main||OOVOID", "OOVOID", {}, 0},
        {"OOVOID||f||OOINT||||OOCHAR", "OOVOID", {"OOINT"}, 0},  // an empty part ends the parameters
        {"OOVOID||oovm@alloc||OOINT", "OOVOID", {"OOINT"}, 1},
        {"OOVOID||f||oovm@T", "OOVOID", {"oovm@T"}, 1},
        {"oovm@x||f||OOVOID", "oovm@x", {}, 0},  // "oovm@" without "||" before it
        {"no separators", "no separators", {}, 0},
        {"OOINT||f||OOVOID||OOCHAR", "OOINT", {"OOCHAR"}, 0},
    };
    for (const Case& c : cases) {
        const OOVMSourceFunction fn(c.sig, 1);
        EXPECT_EQ(fn.signature, c.sig);
        EXPECT_EQ(fn.returnTypeName, c.ret) << c.sig;
        EXPECT_EQ(fn.paramTypeNames, c.params) << c.sig;
        EXPECT_EQ(fn.libraryFlag, c.library) << c.sig;
        EXPECT_EQ(fn.memberFlag, 1);
        EXPECT_EQ(fn.returnType, nullptr);
        EXPECT_TRUE(fn.body.empty() && fn.localTypeNames.empty() && fn.labels.empty());
    }
}

TEST(TypeRecord, StartsEmptyButForItsName) {
    const OOVMSourceType t("OOREF|OMEvent");
    EXPECT_EQ(t.name, "OOREF|OMEvent");
    EXPECT_EQ(t.size, 0);
    EXPECT_EQ(t.classRef, nullptr);
    EXPECT_EQ(t.baseType, nullptr);
    EXPECT_EQ(t.enumRecord, nullptr);
    EXPECT_EQ(t.isReference + t.referencedType + t.isArray + t.isEnum + t.dimensionCount + t.elementCount, 0);
}

TEST(ClassRecord, DeletingAClassLeavesTheFunctionsOfItsMaps) {
    // Lives outside the inner block so that it outlives cls. A class that deleted the functions in
    // its maps would free this stack object.
    OOVMSourceFunction fn("OOVOID||A::f||OOVOID", 1);
    {
        OOVMSourceClass cls("A");
        cls.memberFunctions[fn.signature] = &fn;
        cls.viewIndexPairs["A"] = {{0, 0}, {1, 2}};
        EXPECT_EQ(cls.size, 0);
        EXPECT_EQ(cls.FunctionMaps()[6], &cls.memberFunctions);
        EXPECT_EQ(cls.FunctionMaps()[9], &cls.staticFunctions);
    }
    EXPECT_EQ(fn.signature, "OOVOID||A::f||OOVOID");
}

TEST(CGStatementRecord, KeepsKindAndWordsInOrder) {
    const CGStatement s(3, 1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(s.kind, 3);
    // Gives each word its own decimal place, so 1 to 7 read back as 7654321 and two swapped words
    // would change the sum.
    EXPECT_EQ(s.a + s.b * 10 + s.c * 100 + s.d * 1000 + s.e * 10000 + s.f * 100000 + s.g * 1000000, 7654321);
}

}  // namespace
