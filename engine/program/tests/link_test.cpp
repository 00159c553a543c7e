/*
 * Checks what linking derives from a loaded program: class layouts, type, class and function
 * indexes, virtual tables, resolved operands, cast offsets, array descriptors and the text dumps.
 * Most tests load a program from a data file or inline text, call Link, and compare the static
 * tables of OOVMSourceInfo with numbers worked out by hand. Those tables refer to one another by
 * index, so a change in numbering order shifts expectations in many places. Positions count words
 * from the start of an object, and slot 0 of tables indexed from 1 is a filler. The last test
 * exercises the graph closures alone.
 */
#include <gtest/gtest.h>

#include "oovm_callgraph.h"
#include "program_test_util.h"

namespace {

using Texts = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;
using Pairs = OOVMIndexPairs;

// Helpers for reading the static tables by class name. They hold no state of their own; what they
// return reflects the latest load and link.
class LinkTest : public ProgramModelTest {
protected:
    // Reads and links in one go. The inherited load, by contrast, leaves linking to the test,
    // which allows checks between the two steps.
    void link(const char* fixture) {
        OOVMSourceInfo::SOURCEFILEREADER(std::string(QMX_TEST_DATA "/") + fixture);
        OOVMSourceInfo::Link();
    }
    // Binary mode keeps the line ends as written. A missing file reads as an empty string, so
    // absence has to be tested through the file system.
    std::string file(const std::string& name) const {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Dereferences the lookup directly, so the name must belong to a declared class; FindClass
    // gives null for others.
    static const OOVMSourceClass& cls(const std::string& name) { return *OOVMSourceInfo::FindClass(name); }
    // Throws if the class has no node in the graph, as happens for a class that could not be laid
    // out.
    static std::set<std::int32_t> forward(const std::string& name) {
        return OOVMSourceInfo::classGraph.forwardClosure.at(OOVMSourceInfo::GetClassIndex(name));
    }
    static std::set<std::int32_t> backward(const std::string& name) {
        return OOVMSourceInfo::classGraph.backwardClosure.at(OOVMSourceInfo::GetClassIndex(name));
    }
    static Texts names(const OOVMSourceInfo::ClassSet& set) {
        Texts out;
        for (const OOVMSourceClass* c : set) out.push_back(c->name);
        return out;
    }
};

TEST_F(LinkTest, SingleInheritance) {
    link("single.ovs");
    // The streamed text is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(file("typeerrors.txt"), "");
    // Entries are sorted by name while typeindex shows the order of numbering. A class takes one
    // word for itself, one for each inherited class part, then its members: D has 3 + 3 = 6.
    EXPECT_EQ(file("types.txt"),
              "\nA    -- size:2 typeindex:6\n  SC: A\n"
              "\nB    -- size:4 typeindex:7\n  SC: B\n"
              "\nD    -- size:6 typeindex:8\n  SC: D\n"
              "\nOOCHAR    -- size:1 typeindex:2\n"
              "\nOODOUBLE    -- size:2 typeindex:4\n"
              "\nOOFLOAT    -- size:1 typeindex:3\n"
              "\nOOINT    -- size:1 typeindex:1\n"
              "\nOOREF|A    -- size:1 typeindex:10\n  BT: A\n"
              "\nOOREF|B    -- size:1 typeindex:11\n  BT: B\n"
              "\nOOREF|D    -- size:1 typeindex:9\n  BT: D\n"
              "\nOOVOID    -- size:0 typeindex:5\n");
    EXPECT_EQ(cls("B").memberVars, (std::set<std::string>{"B::A::x|OOINT", "B::y|OOINT"}));
    EXPECT_EQ(cls("D").memberVars, (std::set<std::string>{"D::B::A::x|OOINT", "D::B::y|OOINT", "D::z|OOINT"}));
    EXPECT_EQ(cls("A").staticVars, (std::set<std::string>{"A::count|OOINT"}));
    EXPECT_TRUE(cls("B").staticVars.empty());
    EXPECT_EQ(cls("A").linearisedVars, (Texts{"A", "A::x"}));
    // The words for the class parts come first, outermost to innermost, then the members with the
    // inherited ones ahead. B::y is therefore word 3.
    EXPECT_EQ(cls("B").linearisedVars, (Texts{"B", "B::A", "B::A::x", "B::y"}));
    EXPECT_EQ(cls("D").linearisedVars, (Texts{"D", "D::B", "D::B::A", "D::B::A::x", "D::B::y", "D::z"}));
    // Position in the linearised list against word offset. They agree here because each member is
    // one word wide; the array test shows them drifting apart.
    EXPECT_EQ(cls("D").linearOffset, (std::map<std::int32_t, std::int32_t>{{3, 3}, {4, 4}, {5, 5}}));
    // Every class part inside a class has a class index of its own, so A appears three times:
    // alone as 1, within B as 3 and within D as 6.
    EXPECT_EQ(OOVMSourceInfo::classIndexMap, (std::map<std::string, std::int32_t>{
                                                 {"A", 1}, {"B", 2}, {"B::A", 3}, {"D", 4}, {"D::B", 5}, {"D::B::A", 6}}));
    EXPECT_EQ(OOVMSourceInfo::NextClassIndex, 7);
    EXPECT_EQ(OOVMSourceInfo::ClassCount, 3);
    EXPECT_EQ(OOVMSourceInfo::TypeCount, 11);
    // Indexed by class index: the place of that part within its enclosing class. D::B::A has index
    // 6 and is part 2 of D.
    EXPECT_EQ(OOVMSourceInfo::ViewPositions, (Ints{0, 0, 0, 1, 0, 1, 2}));
    // Each pair maps a position in a stand-alone B to one in D. B::A::x moves from 2 to 3 and B::y
    // from 3 to 4, since D has one more class word in front.
    EXPECT_EQ(cls("D").viewIndexPairs.at("D::B"), (Pairs{{2, 3}, {3, 4}}));
    EXPECT_EQ(cls("D").viewIndexPairs.at("D::B::A"), (Pairs{{1, 3}}));
    EXPECT_EQ(OOVMSourceInfo::ViewMemberOffsets[6], (Ints{0, 3}));
    // The same mapping as a flat array: entry 2 holds 3 and entry 3 holds 4, while the entries for
    // class words stay 0.
    EXPECT_EQ(OOVMSourceInfo::ViewMemberOffsets[5], (Ints{0, 0, 3, 4}));
    // Functions in key order; locals gone from the bodies but kept as types.
    EXPECT_EQ(OOVMSourceInfo::functionIndexMap, (std::map<std::string, std::int32_t>{
                                                    {"OOINT||A::f||OOVOID", 1}, {"OOINT||B::f||OOVOID", 2},
                                                    {"OOREF|A||A::A||OOVOID", 3}, {"OOVOID||main||OOVOID", 4}}));
    EXPECT_EQ(OOVMSourceInfo::GetFunctionByIndex(4), OOVMSourceInfo::FindFunction("OOVOID||main||OOVOID"));
    const OOVMSourceFunction& ctor = *OOVMSourceInfo::FindFunction("OOREF|A||A::A||OOVOID");
    // The declaration of the local has been taken out of the body, so later instruction positions
    // do not count it.
    ASSERT_EQ(ctor.body.size(), 1u);
    EXPECT_EQ(ctor.returnType->name, "OOREF|A");
    ASSERT_EQ(ctor.localTypes.size(), 1u);
    EXPECT_EQ(ctor.localTypes[0]->name, "OOREF|B");
    // Statics: the classes' in class order, then the globals.
    EXPECT_EQ(OOVMSourceInfo::staticNameMap, (std::map<std::int32_t, std::string>{{1, "A::count"}, {2, "D::last"}, {3, "g"}}));
    EXPECT_EQ(OOVMSourceInfo::FindStatic("g")->name, "OODOUBLE");
    // The class graph: edges lead to the superclasses.
    EXPECT_EQ(forward("D"), (std::set<std::int32_t>{1, 2, 4}));
    // Nodes are the full classes 1, 2 and 4; the indexes of inner parts do not occur. Each closure
    // contains its starting class.
    EXPECT_EQ(backward("A"), (std::set<std::int32_t>{1, 2, 4}));
    // The first argument is the derived class, the second the base. A class counts as derived from
    // itself.
    EXPECT_EQ(OOVMSourceInfo::ClassSetContains(cls("D"), cls("A")), 1);
    EXPECT_EQ(OOVMSourceInfo::ClassSetContains(cls("A"), cls("D")), 0);
    EXPECT_EQ(OOVMSourceInfo::ClassSetContains(cls("B"), cls("B")), 1);
    OOVMSourceInfo::ClassSet related;
    // Collects downwards: the class and its subclasses. That is why D yields itself alone.
    OOVMSourceInfo::CollectClassesRelatedTo(cls("A"), related);
    EXPECT_EQ(names(related), (Texts{"A", "B", "D"}));
    related.clear();
    OOVMSourceInfo::CollectClassesRelatedTo(cls("D"), related);
    EXPECT_EQ(names(related), (Texts{"D"}));
    OOVMSourceInfo::ClassSet supers;
    // Collects upwards, again with the starting class included.
    OOVMSourceInfo::CollectSuperclasses(*OOVMSourceInfo::FindClass("D"), supers);
    EXPECT_EQ(names(supers), (Texts{"A", "B", "D"}));
    // Class paths of member references.
    EXPECT_EQ(OOVMSourceInfo::QualifyMemberReference("D", "A::x"), "D::B::A::x");
    // A name already rooted in the class is kept, a bare superclass name is completed to its path,
    // and an unknown class or superclass gives an empty string.
    EXPECT_EQ(OOVMSourceInfo::QualifyMemberReference("D", "D::z"), "D::z");
    EXPECT_EQ(OOVMSourceInfo::QualifyMemberReference("D", "B"), "D::B");
    EXPECT_EQ(OOVMSourceInfo::QualifyMemberReference("D", "Q::x"), "");
    EXPECT_EQ(OOVMSourceInfo::QualifyMemberReference("Q", "A::x"), "");
    // The second half of the link: virtual tables, resolved operands, frames, images and casts.
    EXPECT_EQ(cls("D").vtable, Texts{"B::OOINT||f||OOVOID"});
    EXPECT_EQ(OOVMSourceInfo::VirtualFunctionTables[6], (Ints{0, 2}));  // D::B::A runs B::f
    // Slot 1 leads to function 1 for a plain A but to function 2 for the A part of a D. The
    // override thus works through the index of the part, with the slot unchanged.
    EXPECT_EQ(OOVMSourceInfo::VirtualFunctionTables[1], (Ints{0, 1}));
    // The instruction number counts from 0, and at() throws when the body is shorter than
    // expected.
    auto body = [](const std::string& sig, std::size_t k) { return OOVMSourceInfo::FindFunction(sig)->body.at(k).get(); };
    const std::string main = "OOVOID||main||OOVOID";
    EXPECT_EQ(body(main, 0)->i, 8);  // OONEW|D: D's type index
    EXPECT_EQ(body(main, 1)->i, 1);  // OOCALLVIRTUAL: slot 1 of A ...
    EXPECT_EQ(body(main, 1)->i2, 1);  // ... whose own implementation is A::f
    EXPECT_EQ(body(main, 2)->i, 1);  // OORET: one float local
    EXPECT_EQ(body("OOINT||B::f||OOVOID", 0)->i, 3);  // OOGETI|B|y: B::y is B's fourth word
    EXPECT_EQ(body("OOINT||B::f||OOVOID", 0)->i2, 2);
    EXPECT_EQ(body("OOREF|A||A::A||OOVOID", 0)->i, 2);  // the object word and one local
    // The image starts with the class indexes of the object's parts, 4, 5 and 6, and leaves
    // members at 0. It has one entry more than the size of 6.
    EXPECT_EQ(OOVMSourceInfo::TypeInitialImage[8], (Ints{4, 5, 6, 0, 0, 0, 0}));
    // Row of D::B::A, with one entry per target class index from 1 on. Offsets count from the
    // start of the whole D, so a cast to D gives 0 and one to A gives 2.
    EXPECT_EQ(OOVMSourceInfo::TypecastOffsets[6], (Ints{0, 2, 1, 2, 0, 1, 2}));
    // Without the developer switch no other dump is written.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/classes.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/functions.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/typecasts.txt"));
}

// B1 and B2 share one V through virtual inheritance, and V contains W. The shared part must appear
// once in D and be reached alike from both sides.
TEST_F(LinkTest, DiamondWithAVirtualBase) {
    link("diamond.ovs");
    EXPECT_TRUE(errors().empty()) << errors().front();
    // Members of a virtual base carry a path that starts at the VIRTUAL mark instead of at B1,
    // which lets two routes to V end in the same name.
    EXPECT_EQ(cls("B1").memberVars, (std::set<std::string>{"B1::b1|OOINT", "VIRTUAL:V::W::w|OOINT", "VIRTUAL:V::v|OOINT"}));
    EXPECT_EQ(cls("D").views,
              (std::set<std::string>{"D", "D::B1", "D::B2", "D::VIRTUAL:V", "D::VIRTUAL:V::W"}));
    EXPECT_EQ(cls("D").linearisedVars, (Texts{"D", "D::B1", "D::B2", "D::VIRTUAL:V", "D::VIRTUAL:V::W", "D::B1::b1",
                                              "D::B2::b2", "D::d", "VIRTUAL:V::W::w", "VIRTUAL:V::v"}));
    // Five class words, the members b1, b2 and d, and one shared copy of w and v: 5 + 3 + 2 = 10.
    EXPECT_EQ(cls("D").size, 10);
    EXPECT_EQ(cls("V").size, 4);
    EXPECT_EQ(cls("D").viewIndexPairs.at("D::VIRTUAL:V"), (Pairs{{2, 8}, {3, 9}}));
    // A part need not be contiguous. Stand-alone, B1 has b1, w and v at 3, 4 and 5; inside D, b1
    // is at 5 but the shared members sit at 8 and 9.
    EXPECT_EQ(cls("D").viewIndexPairs.at("D::B1"), (Pairs{{3, 5}, {4, 8}, {5, 9}}));
    EXPECT_EQ(cls("D").viewIndexPairs.at("D::VIRTUAL:V::W"), (Pairs{{1, 8}}));
    EXPECT_EQ(OOVMSourceInfo::GetClassIndex("D"), 7);
    EXPECT_EQ(OOVMSourceInfo::GetClassIndex("W"), 14);
    // B1 and B2 take three indexes each, D five, V two and W one, 14 in total, so the next free
    // one is 15.
    EXPECT_EQ(OOVMSourceInfo::NextClassIndex, 15);
    EXPECT_EQ(OOVMSourceInfo::ViewPositions, (Ints{0, 0, 1, 2, 0, 1, 2, 0, 1, 2, 3, 4, 0, 1, 0}));
    EXPECT_EQ(OOVMSourceInfo::ViewMemberOffsets[10], (Ints{0, 0, 8, 9}));
    EXPECT_EQ(OOVMSourceInfo::ViewMemberOffsets[11], (Ints{0, 8}));
    EXPECT_EQ(forward("D"), (std::set<std::int32_t>{1, 4, 7, 12, 14}));
    EXPECT_EQ(backward("W"), (std::set<std::int32_t>{1, 4, 7, 12, 14}));
    EXPECT_EQ(backward("B1"), (std::set<std::int32_t>{1, 7}));
    // Words 0 to 4 name the five parts of D by class index; the zeros cover the five members and
    // the extra final entry.
    EXPECT_EQ(OOVMSourceInfo::TypeInitialImage[OOVMSourceInfo::GetTypeIndex("D")],
              (Ints{7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0}));
    // The answer names neither B1 nor B2 and drops the VIRTUAL mark; a reference written with the
    // mark is not resolved.
    EXPECT_EQ(OOVMSourceInfo::QualifyMemberReference("D", "V::v"), "D::V::v");
    EXPECT_EQ(OOVMSourceInfo::QualifyMemberReference("D", "VIRTUAL:V::v"), "");
    // W itself is inherited plainly by V, but the path from D to it passes through a virtual base,
    // and that is enough.
    EXPECT_EQ(OOVMSourceInfo::IsReachedVirtually(cls("D"), cls("W")), 1);
}

TEST_F(LinkTest, Arrays) {
    link("arrays.ovs");
    EXPECT_TRUE(errors().empty()) << errors().front();
    // Types are numbered with the basic ones first and 1 as the lowest index. The indexes 10 and
    // 12 used further down refer to this list.
    const Texts order = {"OOINT", "OOCHAR", "OOFLOAT", "OODOUBLE", "OOVOID", "Color", "OOARRAY|2|OOINT", "P",
                         "OOARRAY|3|4|OOCHAR", "OOARRAY|2|P", "OOARRAY|3|OODOUBLE", "OOARRAY|2|OOARRAY|3|OODOUBLE", "Q",
                         "OOREF|P", "OOARRAY|5|OOREF|P", "OOARRAY|10|OOINT", "OOARRAY|4|Q", "OOARRAY|8|OOCHAR",
                         "OOARRAY|3|P", "OOARRAY|2|OOARRAY|2|P"};
    for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(OOVMSourceInfo::GetTypeNameByIndex(int(k) + 1), order[k]);
    EXPECT_EQ(OOVMSourceInfo::TypeCount, 20);
    EXPECT_EQ(cls("P").size, 3);
    // One class word plus members of 12, 6, 5 and 12 words makes 36.
    EXPECT_EQ(cls("Q").size, 36);
    EXPECT_EQ(OOVMSourceInfo::FindType("OOARRAY|4|Q")->size, 144);
    // Each offset is the previous one plus the width of that member: 1 + 12 = 13, 13 + 6 = 19, 19
    // + 5 = 24.
    EXPECT_EQ(cls("Q").linearOffset, (std::map<std::int32_t, std::int32_t>{{1, 1}, {2, 13}, {3, 19}, {4, 24}}));
    EXPECT_EQ(OOVMSourceInfo::staticNameMap,
              (std::map<std::int32_t, std::string>{{1, "Q::table"}, {2, "all"}, {3, "buffer"}, {4, "hue"}}));
    EXPECT_EQ(OOVMSourceInfo::globalVariableTypes.at("hue")->isEnum, 1);
    // Two rows of three doubles: a two-level descriptor at word 0, the second row's at word 6, its
    // element marks counted from the row's own offset; the first row shares word 0.
    const auto& rows = OOVMSourceInfo::TypeArrayDescriptors[12];
    // Two rows of three doubles at two words each are 12 words, and the table has one extra entry
    // at the end.
    ASSERT_EQ(rows.size(), 13u);
    // The leading number is the count of levels, followed by two numbers per level, of which the
    // second is the element count: 2 rows, then 3 doubles. The inner pair 4, 3 returns in the
    // descriptor of a single row.
    EXPECT_EQ(OOVMSourceInfo::ArrayDescriptors.at(static_cast<std::size_t>(rows[0])), (Ints{2, 11, 2, 4, 3}));
    EXPECT_EQ(OOVMSourceInfo::ArrayDescriptors.at(static_cast<std::size_t>(rows[6])), (Ints{1, 4, 3}));
    EXPECT_EQ(Ints(rows.begin() + 1, rows.begin() + 6), (Ints{0, 0, 0, 0, 0}));
    // Words 7 to 12: the marks fall on words 8 and 10, which are 2 and 4 words past the start of
    // the second row at word 6.
    EXPECT_EQ(Ints(rows.begin() + 7, rows.end()), (Ints{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(OOVMSourceInfo::TypeClassIndex[10], 0);  // an array of objects
    // Two P objects: the member array of the first object has its own descriptor and marks too.
    const auto& points = OOVMSourceInfo::TypeArrayDescriptors[10];
    ASSERT_EQ(points.size(), 7u);
    EXPECT_EQ(OOVMSourceInfo::ArrayDescriptors.at(static_cast<std::size_t>(points[0])), (Ints{1, 8, 2}));
    EXPECT_EQ(OOVMSourceInfo::ArrayDescriptors.at(static_cast<std::size_t>(points[1])), (Ints{1, 1, 2}));
    // Word 1 holds the member array of the first object and word 4 that of the second, both with
    // the same descriptor number. Word 3, where the second object starts, is marked as an element
    // of the outer array.
    EXPECT_EQ(Ints(points.begin() + 1, points.end()), (Ints{points[1], 1, 1, points[1], 1, 0}));
    // Double bars separate result, name and parameters; single bars belong to the type names.
    const OOVMSourceFunction& make = *OOVMSourceInfo::FindFunction("OOARRAY|2|OOINT||make||OOARRAY|3|P");
    EXPECT_EQ(make.paramTypes[0]->name, "OOARRAY|3|P");
    EXPECT_EQ(make.localTypes[0]->size, 12);
    struct Case { const char* type; int is_class; int of_objects; int holds_array; };
    // The class test looks through nested arrays to the element type but not through a reference.
    // ArrayOfObjects, despite its name, also answers 1 for a plain reference to P and 0 for an
    // array of such references.
    const Case cases[] = {
        {"P", 1, 0, 1}, {"Q", 1, 0, 1}, {"OOARRAY|2|OOARRAY|2|P", 1, 1, 1}, {"OOARRAY|5|OOREF|P", 0, 0, 1},
        {"OOREF|P", 0, 1, 0}, {"OOINT", 0, 0, 0}, {"Color", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const OOVMSourceType* t = OOVMSourceInfo::FindType(c.type);
        EXPECT_EQ(OOVMSourceInfo::IsClassType(t), c.is_class) << c.type;
        EXPECT_EQ(OOVMSourceInfo::ArrayOfObjects(t), c.of_objects) << c.type;
        EXPECT_EQ(OOVMSourceInfo::TypeHoldsArray(t), c.holds_array) << c.type;
    }
}

TEST_F(LinkTest, CyclesAndUnknownSuperclassesAreReportedAndNeverLoop) {
    // X and Y are each other's superclass, Z hangs below that cycle, and U names a superclass and
    // a member type that do not exist.
    load("//\nCLASSBEGIN|X\nSCLASS|Y\nVAR|NORM|MEMBER|x|OOINT\nCLASSEND\nCLASSBEGIN|Y\nSCLASS|X\nCLASSEND\n"
         "CLASSBEGIN|Z\nSCLASS|X\nCLASSEND\nCLASSBEGIN|U\nSCLASS|Missing\nVAR|NORM|MEMBER|u|Nothing\nCLASSEND\nEND\n");
    OOVMSourceInfo::Link();
    EXPECT_EQ(errors(), (Texts{"Wrong superclass definition: <Missing>", "Wrong superclass definition: <Missing>",
                               "Wrong superclass definition: <X>", "Wrong superclass definition: <Y>",
                               "Wrong type definition: <Nothing>", "Wrong type definition: <U::u|Nothing>"}));
    EXPECT_EQ(file("typeerrors.txt"),
              "Wrong superclass definition: <Missing>\n\nWrong superclass definition: <Missing>\n\n"
              "Wrong superclass definition: <X>\n\nWrong superclass definition: <Y>\n\n"
              "Wrong type definition: <Nothing>\n\nWrong type definition: <U::u|Nothing>\n\n");
    // The unknown superclass still gets a view, though one without members, whereas the classes of
    // the cycle get no views.
    EXPECT_EQ(cls("U").views, (std::set<std::string>{"U", "U::Missing"}));
    EXPECT_TRUE(cls("X").views.empty());
    EXPECT_TRUE(cls("U").viewIndexPairs.at("U::Missing").empty());
    EXPECT_NE(runtime_log().find("classmapprecheck(Missing)"), std::string::npos);
    EXPECT_EQ(OOVMSourceInfo::FindClass("Missing"), nullptr);
    // The search goes from X to Y and back to X without finding Z, and has to end with an empty
    // result instead of circling.
    EXPECT_EQ(OOVMSourceInfo::QualifyMemberReference("X", "Z::x"), "");
    // Qualifying a reference works for Z although Z has never been laid out.
    EXPECT_EQ(OOVMSourceInfo::QualifyMemberReference("Z", "X::x"), "Z::X::x");
    // Unlaid classes have no node in the class graph and derive from nothing.
    EXPECT_EQ(OOVMSourceInfo::classGraph.successors.count(0), 0u);
    EXPECT_EQ(OOVMSourceInfo::ClassSetContains(cls("Z"), cls("U")), 0);
    EXPECT_EQ(OOVMSourceInfo::ClassSetContains(cls("X"), cls("Z")), 0);
}

TEST_F(LinkTest, DumpsWithTheDeveloperSwitch) {
    // A static switch that outlives the test; it is turned off again after the link, or later
    // tests would write the extra dumps as well.
    OOVMSourceInfo::LinkDump = true;
    load("//\nCLASSBEGIN|A\nVAR|NORM|MEMBER|x|OOINT\nVAR|NORM|STATIC|s|OOCHAR\nCLASSEND\nCLASSBEGIN|B\nSCLASS|A\nCLASSEND\n"
         "ENUMBEGIN|E\nP|1\nQ|2\nENUMEND\nVAR|NORM|STATIC|arr|OOARRAY|3|4|OOINT\n"
         "FCTBEGIN|NORM|STATIC|OOVOID||main||OOINT||OOREF|A\nOOLOCAL|E\nOOCONSTI|7\nOOCALLSTATIC|OOVOID||main||OOINT||OOREF|A\n"
         "OORET\nFCTEND\n"
         "END\n");
    OOVMSourceInfo::Link();
    OOVMSourceInfo::LinkDump = false;
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(file("classes.txt"),
              "\nCLASS< A >\n\nsize: 2\n\nSTATICS\nA::s|OOCHAR\n\nMEMBERS\nA::x|OOINT\n"
              "\nLINEARISED VARS:\n0  : A\n1  : A::x\n\nVIEWS:\nVIEW: A\n1 : 1\n"
              "\nCLASS< B >\n\nsize: 3\n\nSTATICS\n\nMEMBERS\nB::A::x|OOINT\n"
              "\nLINEARISED VARS:\n0  : B\n1  : B::A\n2  : B::A::x\n\nVIEWS:\nVIEW: B\n2 : 2\nVIEW: B::A\n1 : 2\n");
    // The local is listed apart and the code is numbered without it. The 3 on OORET is the frame
    // in words: an integer, a reference and an enum local. The call shows 1, the index of the
    // function itself.
    EXPECT_EQ(file("functions.txt"),
              "\nFUNCTION: OOVOID||main||OOINT||OOREF|A\nARGS:\n1: OOINT\n2: OOREF|A\nLOCALS:\n1: E\nCODE:\n"
              "1   :  OOCONSTI|7 //i= 7\n2   :  OOCALLSTATIC|OOVOID||main||OOINT||OOREF|A //i= 1\n3   :  OORET //i= 3\n");
    const std::string types = file("types.txt");
    // Index 6 is the first after the five basic types, and the number after ENUM counts the
    // enumerators.
    EXPECT_NE(types.find("\nE    -- size:1 typeindex:6\n  ENUM: 2\n"), std::string::npos) << types;
    EXPECT_NE(types.find("\nOOARRAY|3|4|OOINT    -- size:12 typeindex:9\n  ARRAY: 12\n  BT: OOINT\n"), std::string::npos);
    EXPECT_NE(types.find("\nOOREF|A    -- size:1 typeindex:10\n  BT: A\n"), std::string::npos);
    // An offset of -1 means the object has no such part. Within a B, the row for B::A gives 0 for
    // B, a step back to the start of the whole object. The short index is that of the part's own
    // class, so B::A shows 1 like A.
    EXPECT_EQ(file("typecasts.txt"),
              "\nCLASS: A classindex:1 shortclassindex:1 \nTC A  ---> no:1  ---> offset:0\n"
              "TC B  ---> no:2  ---> offset:-1\nTC B::A  ---> no:3  ---> offset:-1\n"
              "\nCLASS: B classindex:2 shortclassindex:2 \nTC A  ---> no:1  ---> offset:1\n"
              "TC B  ---> no:2  ---> offset:0\nTC B::A  ---> no:3  ---> offset:1\n"
              "\nCLASS: B::A classindex:3 shortclassindex:1 \nTC A  ---> no:1  ---> offset:1\n"
              "TC B  ---> no:2  ---> offset:0\nTC B::A  ---> no:3  ---> offset:1\n");
}

TEST_F(LinkTest, AProgramWithoutClassesAndWithReadingMessages) {
    load("//\nENUMBEGIN|E\nA|1\nENUMEND\nFCTBEGIN|NORM|STATIC|OOVOID||f||OOVOID\nOOBAD\nOORET\nFCTEND\nEND\n");
    std::set<const OOVMSourceClass*> laid_out;
    // Without classes there is nothing to lay out, and the call must return 0 even before Link has
    // run.
    EXPECT_EQ(OOVMSourceInfo::LayoutReadyClasses(laid_out), 0);
    OOVMSourceInfo::Link();
    // The reader's messages carry the line they came from.
    const std::string place = " (line 6 of " + dir_ + "/p.ovs)\n\n";
    EXPECT_EQ(file("typeerrors.txt"), "Unknown command: OOBAD" + place + "In function: OOVOID||f||OOVOID" + place);
    EXPECT_EQ(file("types.txt"),
              "\nE    -- size:1 typeindex:6\n  ENUM: 1\n\nOOCHAR    -- size:1 typeindex:2\n"
              "\nOODOUBLE    -- size:2 typeindex:4\n\nOOFLOAT    -- size:1 typeindex:3\n"
              "\nOOINT    -- size:1 typeindex:1\n\nOOVOID    -- size:0 typeindex:5\n");
    // Class numbering starts at 1, so this value means that no index has been given out.
    EXPECT_EQ(OOVMSourceInfo::NextClassIndex, 1);
}

TEST_F(LinkTest, ChainedClassesAreLaidOutInWaves) {
    // The classes are declared in the reverse of the order in which they can be laid out, so
    // declaration order must not matter.
    load("//\nCLASSBEGIN|C\nSCLASS|B\nCLASSEND\nCLASSBEGIN|B\nSCLASS|A\nCLASSEND\nCLASSBEGIN|A\nCLASSEND\nEND\n");
    std::set<const OOVMSourceClass*> laid_out;
    for (const std::size_t wave : {1u, 2u, 3u}) {
        // A class becomes ready through an earlier call, not the current one: first A, then B,
        // then C, with laid_out carrying the progress between calls.
        EXPECT_EQ(OOVMSourceInfo::LayoutReadyClasses(laid_out), 1);
        EXPECT_EQ(laid_out.size(), wave);
    }
    // A return of 0 means that no further class can be laid out; here because all three are done.
    EXPECT_EQ(OOVMSourceInfo::LayoutReadyClasses(laid_out), 0);
    EXPECT_EQ(cls("C").views, (std::set<std::string>{"C", "C::B", "C::B::A"}));
}

TEST(ClassGraph, ClosuresOfADiamond) {
    OOVMCallGraph g;
    // A node without edges still needs both closures, each holding just itself.
    callgraph_add_node(g, 9);
    callgraph_add_edge(g, 4, 2);  // D -> B
    callgraph_add_edge(g, 4, 3);  // D -> C
    callgraph_add_edge(g, 2, 1);
    callgraph_add_edge(g, 3, 1);
    // The closures are derived from the edges, so this has to come after the last edge is added.
    callgraph_compute_closures(g);
    EXPECT_EQ(g.forwardClosure.at(4), (std::set<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(g.backwardClosure.at(1), (std::set<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(g.forwardClosure.at(9), (std::set<std::int32_t>{9}));
    EXPECT_EQ(g.backwardClosure.at(9), (std::set<std::int32_t>{9}));
    // The target comes first and the start second: 1 is reachable from 4, but 4 is not reachable
    // from 1.
    EXPECT_EQ(callgraph_closure_contains(g, 1, 4), 1);
    EXPECT_EQ(callgraph_closure_contains(g, 4, 1), 0);
    callgraph_clear(g);
    EXPECT_TRUE(g.successors.empty() && g.forwardClosure.empty());
}

}  // namespace
