/*
 * Checks how type texts such as OOARRAY|3|OOINT become type records in the tables of
 * OOVMSourceInfo, how class sizes are added up, and how enumerators and functions are found by
 * name. The fixture registers the basic types, and a test then puts its own classes or enums into
 * the shared tables before it asks for types that name them. Several expectations depend on that
 * order, since a new type takes the next free index. Bad input is checked through the collected
 * error texts, compared in the order in which they were reported.
 */
#include <gtest/gtest.h>

#include "program_test_util.h"

namespace {

using Texts = std::vector<std::string>;

class TypesTest : public ProgramModelTest {
protected:
    // The base set-up has to run first, because the basic types go into the tables that it
    // prepares. These five take the first indices, which is why ReferenceAndClassTypes expects 6
    // for the next type made.
    void SetUp() override {
        ProgramModelTest::SetUp();
        const std::pair<const char*, int> basics[] = {{"OOINT", 1}, {"OOCHAR", 1}, {"OOFLOAT", 1}, {"OODOUBLE", 2}, {"OOVOID", 0}};
        for (const auto& [name, size] : basics) {
            auto t = std::make_unique<OOVMSourceType>(name);
            t->size = size;
            OOVMSourceInfo::RegisterType(std::move(t));
        }
    }

    // The class enters its own name as a view, and a view counts 1 in the class size, so a class
    // without members still has size 1. The name must be new: with a name already in classMap,
    // emplace would keep the old entry and ref would refer to a destroyed class.
    static OOVMSourceClass& add_class(const std::string& name, Texts members) {
        auto cls = std::make_unique<OOVMSourceClass>(name);
        cls->views.insert(name);
        for (std::string& m : members) cls->memberVars.insert(std::move(m));
        OOVMSourceClass& ref = *cls;
        OOVMSourceInfo::classMap.emplace(name, std::move(cls));
        return ref;
    }

    // An enum needs two entries: a type of size 1, so that members can be declared with it, and
    // the record with its values in enumMap.
    static OOVMSourceEnum& add_enum(const std::string& name, std::map<std::string, std::int32_t> values) {
        auto en = std::make_unique<OOVMSourceEnum>(name);
        en->values = std::move(values);
        auto type = std::make_unique<OOVMSourceType>(name);
        type->size = 1;
        type->isEnum = 1;
        // Taken while en still owns the record. The later move passes on ownership only, so the
        // address stays good for as long as enumMap keeps the entry.
        type->enumRecord = en.get();
        OOVMSourceInfo::RegisterType(std::move(type));
        return *OOVMSourceInfo::enumMap.emplace(name, std::move(en)).first->second;
    }
};

TEST_F(TypesTest, ArrayTypes) {
    add_class("A", {});
    // The expected size is the element count times the size of the base type: 2 x 3 gives 6
    // elements, and with OODOUBLE at 2 each the size is 12. Without any dimension the product is
    // empty, so there is 1 element. Class A has no members and counts 1 for its view, so three of
    // them take 3.
    struct Case { const char* name; int dims; std::vector<int> sizes; int elements; int size; const char* base; };
    const Case cases[] = {
        {"OOARRAY|10|OOINT", 1, {10}, 10, 10, "OOINT"},
        {"OOARRAY|2|3|OODOUBLE", 2, {2, 3}, 6, 12, "OODOUBLE"},
        {"OOARRAY|OOINT", 0, {}, 1, 1, "OOINT"},
        {"OOARRAY|4|OOREF|A", 1, {4}, 4, 4, "OOREF|A"},
        {"OOARRAY|3|A", 1, {3}, 3, 3, "A"},
        {"OOARRAY|1|2|3|4|5|OOCHAR", 5, {1, 2, 3, 4, 5}, 120, 120, "OOCHAR"},
        {"OOARRAY|2147483647|OOINT", 1, {2147483647}, 2147483647, 2147483647, "OOINT"},
    };
    for (const Case& c : cases) {
        const OOVMSourceType* t = OOVMSourceInfo::MakeArrayType(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->isArray, 1);
        EXPECT_EQ(t->dimensionCount, c.dims) << c.name;
        // Only the first dimensionCount entries are meaningful, so the comparison stops there.
        EXPECT_EQ(std::vector<int>(t->dimensions.begin(), t->dimensions.begin() + t->dimensionCount), c.sizes);
        EXPECT_EQ(t->elementCount, c.elements) << c.name;
        EXPECT_EQ(t->size, c.size) << c.name;
        EXPECT_EQ(t->baseType->name, c.base) << c.name;
    }
    EXPECT_TRUE(errors().empty());
    // The inner array is registered before the outer one; asking again changes nothing.
    const int before = OOVMSourceInfo::typeCounter;
    const OOVMSourceType* outer = OOVMSourceInfo::MakeArrayType("OOARRAY|2|OOARRAY|3|OOINT");
    EXPECT_EQ(OOVMSourceInfo::GetTypeIndex("OOARRAY|3|OOINT"), before + 1);
    EXPECT_EQ(OOVMSourceInfo::GetTypeIndex("OOARRAY|2|OOARRAY|3|OOINT"), before + 2);
    // The size multiplies through both levels, 2 x 3 x 1, while elementCount covers the outer
    // dimension alone: two elements, each an array of three.
    EXPECT_EQ(outer->size, 6);
    EXPECT_EQ(outer->elementCount, 2);
    EXPECT_EQ(OOVMSourceInfo::MakeArrayType("OOARRAY|2|OOARRAY|3|OOINT"), outer);
    EXPECT_EQ(OOVMSourceInfo::typeCounter, before + 2);
}

TEST_F(TypesTest, WrongArrayTypesAreReportedEveryTime) {
    // The texts cover six dimensions where five are accepted, zero and negative dimensions,
    // unknown base types, a missing base type, and products beyond 32 bits. 65536 x 65536 is
    // 4294967296, and 1073741824 elements of size 2 need 2147483648, one more than the largest
    // 32-bit integer.
    for (const char* name : {"OOARRAY|1|2|3|4|5|6|OOINT", "OOARRAY|0|OOINT", "OOARRAY|-2|OOINT", "OOARRAY|3|Nothing",
                             "OOARRAY|3|OOREF|Nothing", "OOARRAY|10", "OOARRAY|65536|65536|OOINT",
                             "OOARRAY|1073741824|OODOUBLE", "OOARRAY|99999999999|2|OOINT"}) {
        const int before = OOVMSourceInfo::typeCounter;
        for (int round = 0; round < 2; ++round) {
            // Cleared in each round, so the second request has to report the error anew and cannot
            // pass on the text left by the first.
            errorcontainer_clear();
            EXPECT_EQ(OOVMSourceInfo::MakeArrayType(name), nullptr) << name;
            ASSERT_FALSE(errors().empty()) << name;
            EXPECT_EQ(errors().back(), std::string("Wrong type definition: <") + name + ">");
        }
        // A refused text must not use up an index, or the types made after it would be numbered
        // differently.
        EXPECT_EQ(OOVMSourceInfo::typeCounter, before) << name;
    }
}

TEST_F(TypesTest, ClassSizes) {
    add_class("B", {"B::x|OOINT"});
    OOVMSourceClass& a = add_class("A", {"A::x|OOINT", "A::d|OODOUBLE", "A::r|OOREF|B", "A::v|OOARRAY|5|OOREF|B"});
    // One view, 1 for x, 2 for d, 1 for the reference r and 5 for the array of references add up
    // to 10. B's own size does not matter here, as both uses go through OOREF.
    EXPECT_EQ(OOVMSourceInfo::ClassSize(a), 10);
    a.memberVars.insert("A::z|OOINT");
    EXPECT_EQ(OOVMSourceInfo::ClassSize(a), 10);  // kept from the first call
    OOVMSourceClass& c = add_class("C", {"C::b|B", "C::arr|OOARRAY|2|3|OOREF|B", "C::q|Quux", "C::e|OOARRAY|2|B"});
    c.views.insert("C::B");
    // 2 views + B by value (2) + a 2x3 array of references (6) + nothing for Quux + two B (4).
    EXPECT_EQ(OOVMSourceInfo::ClassSize(c), 14);
    EXPECT_EQ(errors(), Texts{"Wrong type definition: <Quux>"});
    EXPECT_EQ(c.size, 14);
}

TEST_F(TypesTest, AClassThatHoldsItselfHasNoSizeAndNeverRecurses) {
    OOVMSourceClass& self = add_class("Self", {"Self::me|Self"});
    OOVMSourceClass& ping = add_class("Ping", {"Ping::p|Pong"});
    add_class("Pong", {"Pong::p|Ping", "Pong::x|OOINT"});
    OOVMSourceClass& arr = add_class("Arr", {"Arr::a|OOARRAY|2|Arr"});
    // The three cases are a class holding itself directly, two classes holding each other, and a
    // class holding an array of itself. Each has to end with size 0 instead of descending forever.
    EXPECT_EQ(OOVMSourceInfo::ClassSize(self), 0);
    EXPECT_EQ(OOVMSourceInfo::ClassSize(ping), 0);
    EXPECT_EQ(OOVMSourceInfo::ClassSize(arr), 0);
    EXPECT_EQ(OOVMSourceInfo::ClassSize(self), 0);
    // Self is sized twice but listed once, so a failed size is remembered just as a good one is.
    // Pong is listed although only Ping was asked for, because sizing Ping descends into it.
    EXPECT_EQ(errors(), (Texts{"Wrong type definition: <Self>", "Wrong type definition: <Ping>",
                               "Wrong type definition: <Pong>", "Wrong type definition: <Arr>"}));
    // A class without a size still gets a class type, and a single entry in typeMap even though
    // its own array member names it too.
    EXPECT_EQ(OOVMSourceInfo::GetOrCreateClassType(arr)->size, 0);
    EXPECT_EQ(OOVMSourceInfo::typeMap.count("Arr"), 1u);
}

// Every class of a cycle holds itself, whichever class is sized first; a class that only holds a
// cycle's class is not in the cycle and keeps a size.
TEST_F(TypesTest, EveryClassOfASizeCycleHasNoSize) {
    add_class("Ping", {"Ping::p|Pong"});
    OOVMSourceClass& pong = add_class("Pong", {"Pong::p|Tick", "Pong::x|OOINT"});
    add_class("Tick", {"Tick::p|Ping"});
    OOVMSourceClass& outer = add_class("Outer", {"Outer::p|Pong", "Outer::y|OOINT"});
    // One view and 1 for y; the member of type Pong adds nothing, since Pong lies on the cycle and
    // has size 0.
    EXPECT_EQ(OOVMSourceInfo::ClassSize(outer), 2);
    for (const char* name : {"Ping", "Pong", "Tick"}) {
        EXPECT_EQ(OOVMSourceInfo::ClassSize(*OOVMSourceInfo::FindClass(name)), 0) << name;
    }
    EXPECT_EQ(pong.size, 0);
    // The errors follow the descent from Outer: Pong holds Tick, Tick holds Ping, and Ping leads
    // back to Pong. Outer itself is not reported.
    EXPECT_EQ(errors(), (Texts{"Wrong type definition: <Pong>", "Wrong type definition: <Tick>",
                               "Wrong type definition: <Ping>"}));
}

TEST_F(TypesTest, AClassTooLargeFor32BitsIsReported) {
    OOVMSourceClass& big = add_class("Big", {"Big::a|OOARRAY|2000000000|OOINT", "Big::b|OOARRAY|2000000000|OOCHAR"});
    // Each array fits 32 bits by itself, but together with the view they need 4000000001, above
    // 2147483647, so it is the sum that has to be checked.
    EXPECT_EQ(OOVMSourceInfo::ClassSize(big), 0);
    EXPECT_EQ(errors(), Texts{"Wrong type definition: <Big>"});
}

TEST_F(TypesTest, ReferenceAndClassTypes) {
    OOVMSourceClass& a = add_class("A", {"A::x|OOINT", "A::y|OOINT"});
    const OOVMSourceType* r2 = OOVMSourceInfo::GetOrCreateReferenceType("OOREF|OOREF|A");
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->isReference, 1);
    // Both OOREF levels are folded into one type: referencedType counts them, baseType is class A
    // itself rather than OOREF|A, and the size is that of one reference whatever the size of A.
    EXPECT_EQ(r2->referencedType, 2);
    EXPECT_EQ(r2->size, 1);
    EXPECT_EQ(r2->baseType, OOVMSourceInfo::GetOrCreateClassType(a));
    EXPECT_EQ(r2->baseType->classRef, &a);
    EXPECT_EQ(r2->baseType->size, 3);
    EXPECT_EQ(OOVMSourceInfo::GetTypeIndex("A"), 6);  // the class type is made before the reference
    EXPECT_EQ(OOVMSourceInfo::GetTypeIndex("OOREF|OOREF|A"), 7);
    const OOVMSourceType* ra = OOVMSourceInfo::GetOrCreateReferenceType("OOREF|OOARRAY|3|OOINT");
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra->baseType->name, "OOARRAY|3|OOINT");
    EXPECT_EQ(OOVMSourceInfo::GetOrCreateReferenceType("OOREF|OOINT")->baseType->name, "OOINT");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(OOVMSourceInfo::GetOrCreateReferenceType("OOREF|X"), nullptr);
    EXPECT_EQ(errors(), Texts{"Wrong type definition: <OOREF|X>"});
    EXPECT_EQ(runtime_log(), "\nclassmapprecheck(X) class not in map [oovmpc=0, oovmsp=0]");
}

TEST_F(TypesTest, EnumeratorValues) {
    add_enum("Color", {{"RED", 0}, {"GREEN", 1}});
    add_enum("Light", {{"RED", 2}});
    EXPECT_EQ(OOVMSourceInfo::EnumeratorValue("RED"), 2);  // Light sorts after Color
    EXPECT_EQ(OOVMSourceInfo::EnumeratorValue("GREEN"), 1);
    EXPECT_TRUE(errors().empty());
    // An unknown name yields 0, which is also a legal value (RED in Color), so the reported error
    // is what tells the two apart.
    EXPECT_EQ(OOVMSourceInfo::EnumeratorValue("BLUE"), 0);
    EXPECT_EQ(errors(), Texts{"Unknown symbolic value <BLUE>"});
}

TEST_F(TypesTest, FunctionIndicesOfNames) {
    const char* sigs[] = {"OOVOID||main||OOVOID", "OOINT||A::f||OOINT", "OOVOID||g||OOREF|A::Inner",
                          "OOINT||h||OOINT", "OOCHAR||h||OOVOID"};
    std::int32_t index = 0;
    for (const char* sig : sigs) OOVMSourceInfo::functionMap.emplace(sig, std::make_unique<OOVMSourceFunction>(sig, 0));
    // Indices start at 1 and follow the order of functionMap, not that of sigs, which leaves 0
    // free to mean that no function was found.
    for (const auto& [sig, fn] : OOVMSourceInfo::functionMap) OOVMSourceInfo::functionIndexMap[sig] = ++index;
    struct Case { const char* name; const char* sig; };
    const Case cases[] = {
        {"main", "OOVOID||main||OOVOID"}, {"A::f", "OOINT||A::f||OOINT"}, {"f", nullptr},
        {"B::f", nullptr}, {"g", nullptr},  // "::" in a parameter hides a free function from an unscoped name
        {"h", "OOCHAR||h||OOVOID"},          // the first in key order
    };
    // An unscoped f does not find A::f, and B::f does not fall back on the f of another class.
    // None of these misses is an error: they give index 0 and leave the error list empty.
    for (const Case& c : cases) {
        EXPECT_EQ(OOVMSourceInfo::FunctionIndexOfName(c.name), c.sig ? OOVMSourceInfo::GetFunctionIndex(c.sig) : 0)
            << c.name;
    }
    EXPECT_TRUE(errors().empty());
}

}  // namespace
