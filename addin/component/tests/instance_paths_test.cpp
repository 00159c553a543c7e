// Instance paths: the three maps, the resolution of a path, and the walks on cyclic models.
#include "arch_fixture.h"

#include <map>

namespace {

// The keys come out in the byte order of std::map, so the expected lists have to be sorted the
// same way: "Ctx.itsA.itsInherited" stands before "Ctx.itsAny" because '.' sorts before 'n'.
template <class T>
Strings Keys(const std::map<std::string, T>& map) {
    Strings keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    return keys;
}

}  // namespace

TEST_F(ArchTest, TestContextWithoutPartsHasOnlyItsName) {
    NewContext();
    component->BuildInstancePathMaps();
    EXPECT_EQ(Keys(component->ClassByPath), Strings{"Ctx"});
    EXPECT_EQ(Keys(component->ClassByIndexedPath), Strings{"Ctx"});
    EXPECT_EQ(component->ElementByPath.at("Ctx"), context);
    // The maps hold the context under its own name, but this lookup yields elements below a
    // context. A path with nothing after the name, with or without the trailing dot, gives null,
    // while IsValidInstancePath still accepts the bare name.
    EXPECT_EQ(component->FindElementByInstancePath("Ctx", 0), nullptr);
    EXPECT_EQ(component->FindElementByInstancePath("Ctx.", 0), nullptr);
    EXPECT_TRUE(component->IsValidInstancePath("Ctx"));
    EXPECT_FALSE(component->IsValidInstancePath("Other"));
}

TEST_F(ArchTest, MultiplicitiesInheritedPartsAndTheAggregationGuard) {
    NewContext();
    VNPADT::VNPSUTClass* a = Sut("A");
    VNPADT::VNPSUTClass* base = Sut("Base");
    VNPADT::VNPSUTClass* b = Sut("B");
    VNPADT::VNPSUTClass* shared = Sut("Shared");
    // A part of a superclass belongs to each instance of the subclass, so Base's part shows up as
    // "Ctx.itsA.itsInherited".
    Inherit(a, base);
    Part(base, "itsInherited", b);
    // The indexed map writes [0] for whatever is not a plain single instance: "0..5", "*" and the
    // empty multiplicity get it, "1" does not. The other map holds the same paths without indices.
    Part(context, "itsA", a, "0..5");
    Part(context, "itsOne", b, "1");
    Part(context, "itsAny", b, "");
    End(context, "first", shared, 1, "*");
    End(context, "second", shared, 2);  // same related class: stops the ends of the context
    // This end comes after the repeated class, so the maps lack it although B itself is not
    // repeated. The lookup by path further down finds it all the same, because it follows the
    // names and is not bound by the guard.
    End(context, "third", b, 2);
    End(context, "plain", b, 0);
    component->BuildInstancePathMaps();
    EXPECT_EQ(Keys(component->ClassByPath),
              (Strings{"Ctx", "Ctx.first", "Ctx.itsA", "Ctx.itsA.itsInherited", "Ctx.itsAny",
                       "Ctx.itsOne"}));
    EXPECT_EQ(Keys(component->ClassByIndexedPath),
              (Strings{"Ctx", "Ctx.first[0]", "Ctx.itsA[0]", "Ctx.itsA[0].itsInherited",
                       "Ctx.itsAny[0]", "Ctx.itsOne"}));
    EXPECT_EQ(component->ClassByPath.at("Ctx.itsA.itsInherited"), b);
    EXPECT_EQ(component->ElementByPath.at("Ctx.first")->getKind(), 5);

    VNPADT::VNPRhapModelElement* itsA = component->FindElementByInstancePath("Ctx.itsA", 0);
    ASSERT_NE(itsA, nullptr);
    EXPECT_EQ(itsA->getName(), "itsA");
    // The index does not take part in the lookup: itsA[3] and itsA give the same element, and an
    // index on the context's name is skipped as well.
    EXPECT_EQ(component->FindElementByInstancePath("Ctx.itsA[3]", 0), itsA);
    EXPECT_EQ(component->FindElementByInstancePath("Ctx[0].itsA.itsInherited", 0)->getName(),
              "itsInherited");
    // Through an aggregated association end, but never through a plain one.
    EXPECT_EQ(component->FindElementByInstancePath("Ctx.third", 0)->getKind(), 5);
    EXPECT_EQ(component->FindElementByInstancePath("Ctx.plain", 0), nullptr);
    EXPECT_EQ(component->FindElementByInstancePath("Ctx.itsA.nothing", 0), nullptr);
    EXPECT_EQ(component->FindElementByInstancePath("Nobody.itsA", 0), nullptr);

    // Indices are removed before the search, so [2] finds the class stored for
    // "Ctx.itsA.itsInherited". An unknown path gives an empty key.
    EXPECT_EQ(component->GetClassKeyOfInstancePath("Ctx.itsA[2].itsInherited"), "B");
    EXPECT_EQ(component->GetClassKeyOfInstancePath("Ctx.first[1]"), "Shared");
    EXPECT_EQ(component->GetClassKeyOfInstancePath("Ctx.unknown"), "");
    EXPECT_EQ(component->GetClassKeyOfInstancePath("Ctx[0.itsA"), "");  // the rest is dropped
}

TEST_F(ArchTest, EmbeddableFollowsTheHostProperty) {
    NewContext();
    auto motor = model->find("Arch::Motor");
    ASSERT_TRUE(motor);
    std::string guid;
    motor->getGUID(&guid);
    VNPADT::VNPSUTClass* embedded = Sut("Motor");
    // The GUID ties the class in the test architecture to the host's class, whose property
    // decides. Other has no such tie and therefore gives 0.
    embedded->setGUID(guid);
    VNPADT::VNPSUTClass* other = Sut("Other");
    Part(context, "itsMotor", embedded);
    Part(context, "itsOther", other);
    ASSERT_EQ(RP_S_OK, motor->setPropertyValue("CPP_CG.Class.Embeddable", "True"));
    // There are three results: 1 for embeddable, 0 for a known path whose class is not, and -1 for
    // a path that leads nowhere. Callers must not treat the result as a bool, since -1 would count
    // as true.
    EXPECT_EQ(component->IsInstancePathEmbeddable("Ctx.itsMotor"), 1);
    EXPECT_EQ(component->IsInstancePathEmbeddable("Ctx.itsOther"), 0);
    EXPECT_EQ(component->IsInstancePathEmbeddable("Ctx.none"), -1);
    // Only "True" counts.
    ASSERT_EQ(RP_S_OK, motor->setPropertyValue("CPP_CG.Class.Embeddable", "true"));
    EXPECT_EQ(component->IsInstancePathEmbeddable("Ctx.itsMotor"), 0);
}

TEST_F(ArchTest, ReleasingTheTestContextsEmptiesThePathMaps) {
    NewContext();
    Part(context, "itsA", Sut("A"));
    component->BuildInstancePathMaps();
    ASSERT_EQ(component->ClassByPath.size(), 2u);
    // The maps hold plain pointers to classes and elements of the contexts, so they have to be
    // emptied together with them.
    component->ReleaseTestContexts();
    EXPECT_TRUE(component->testContexts.empty());
    EXPECT_TRUE(component->ClassByPath.empty());
    EXPECT_TRUE(component->ClassByIndexedPath.empty());
    EXPECT_TRUE(component->ElementByPath.empty());
}

// Parts that contain their own class, composite ends in a ring and superclasses in a ring: every
// walk ends and keeps what it found.
TEST_F(ArchTest, WalksEndOnCyclicModels) {
    NewContext();
    VNPADT::VNPSUTClass* node = Sut("Node");
    VNPADT::VNPSUTClass* left = Sut("Left");
    VNPADT::VNPSUTClass* right = Sut("Right");
    VNPADT::VNPSUTClass* x = Sut("X");
    VNPADT::VNPSUTClass* y = Sut("Y");
    VNPADT::VNPSUTClass* leaf = Sut("Leaf");
    Part(context, "itsNode", node);
    // The map stops at the first repetition, at "Ctx.itsNode.itsNext". Without that stop the paths
    // would grow without end.
    Part(node, "itsNext", node);  // a part of its own class
    End(context, "ring", left, 2);
    End(left, "toRight", right, 2);
    // Left is already on the way here, so toLeft gets no entry in the map, while the part
    // itsInRing of Right is still recorded.
    End(right, "toLeft", left, 2);
    Part(context, "itsX", x);
    Inherit(x, y);
    // X and Y are each other's superclass. The leaf belongs to Y and must be found from X, so the
    // walk has to visit both before it stops.
    Inherit(y, x);
    Part(y, "itsLeaf", leaf);
    Part(right, "itsInRing", Sut("InRing"));
    component->BuildInstancePathMaps();
    EXPECT_EQ(Keys(component->ClassByPath),
              (Strings{"Ctx", "Ctx.itsNode", "Ctx.itsNode.itsNext", "Ctx.itsX", "Ctx.itsX.itsLeaf",
                       "Ctx.ring", "Ctx.ring.toRight", "Ctx.ring.toRight.itsInRing"}));
    // The lookup is bounded by the number of names in the path, not by the classes already met, so
    // it may go deeper than the map does.
    EXPECT_EQ(component->FindElementByInstancePath("Ctx.itsNode.itsNext.itsNext.itsNext", 0)
                  ->getName(),
              "itsNext");
    EXPECT_EQ(component->FindElementByInstancePath("Ctx.itsX.itsLeaf", 0)->getName(), "itsLeaf");
    // A name that exists nowhere is the hard case for a ring: no hit ends the search early, so it
    // has to notice by itself that every class was seen.
    EXPECT_EQ(component->FindElementByInstancePath("Ctx.itsX.missing", 0), nullptr);
    EXPECT_EQ(component->FindElementByInstancePath("Ctx.ring.toRight.toLeft.missing", 0), nullptr);
    EXPECT_FALSE(HasPartOfClass(context, "Arch::Nowhere"));
    // InRing is reached across two ends, ring and toRight, and then a part, so the search must go
    // through the ring and not just end in it.
    EXPECT_TRUE(HasPartOfClass(context, "Arch::InRing"));
    EXPECT_EQ(component->FindClassByName("Nowhere", context), nullptr);
    EXPECT_EQ(component->FindClassByName("Leaf", context), leaf);
}
