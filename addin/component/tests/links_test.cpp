// The searches along links: messages of ports, the driving test component, the connection
// element and the possible caller, on one architecture:
//
//   Ctx
//    itsSys[2]:Sys  pIn ---- pOut  itsDrv[2]:Drv        (port link between multiple parts)
//    itsSub:Sub     pb  ---- pOut2 itsDrv2:Drv2         (the sub-system's boundary port)
//      itsInner:Inner pi ---- pb                        (a link with one port: inner part to boundary)
//    itsSys2:Sys2   <--end-- itsDrv3:Drv3               (an association link)
//    itsSys3:Sys3   <--end-- itsDrvs[3]:Drvs            (an association link to a multiple caller)
#include "arch_fixture.h"

class LinksTest : public ArchTest {
protected:
    void SetUp() override {
        ArchTest::SetUp();
        NewContext();
        ifIn = Interface("IfIn", "start", "evStart");
        sys = Sut("Sys");
        drv = TestComponent("Drv");
        pIn = Port(sys, "pIn");
        pIn->addItsVNPProvidedInterface(ifIn);
        pOut = Port(drv, "pOut");
        pOut->addItsVNPRequiredInterface(ifIn);
        itsSys = Part(context, "itsSys", sys, "2");
        itsDrv = Part(context, "itsDrv", drv, "2");
        Link(context, itsSys, pIn, itsDrv, pOut);

        sub = Sut("Sub");
        inner = Sut("Inner");
        drv2 = TestComponent("Drv2");
        pb = Port(sub, "pb");
        pb->addItsVNPProvidedInterface(ifIn);
        pi = Port(inner, "pi");
        pi->addItsVNPProvidedInterface(ifIn);
        pOut2 = Port(drv2, "pOut2");
        pOut2->addItsVNPRequiredInterface(ifIn);
        itsSub = Part(context, "itsSub", sub);
        itsInner = Part(sub, "itsInner", inner);
        itsDrv2 = Part(context, "itsDrv2", drv2);
        Link(sub, itsInner, pi, pb, nullptr);
        Link(context, itsSub, pb, itsDrv2, pOut2);

        sys2 = Sut("Sys2");
        drv3 = TestComponent("Drv3");
        itsSys2 = Part(context, "itsSys2", sys2);
        itsDrv3 = Part(context, "itsDrv3", drv3);
        toSys2 = End(drv3, "itsSys2", sys2, 0);
        Link(context, itsDrv3, nullptr, itsSys2, nullptr, toSys2);

        sys3 = Sut("Sys3");
        drvs = TestComponent("Drvs");
        itsSys3 = Part(context, "itsSys3", sys3, "3");
        itsDrvs = Part(context, "itsDrvs", drvs, "3");
        Link(context, itsDrvs, nullptr, itsSys3, nullptr, End(drvs, "itsSys3", sys3, 0));
    }

    VNPADT::VNPInterface* ifIn = nullptr;
    VNPADT::VNPSUTClass *sys = nullptr, *sub = nullptr, *inner = nullptr, *sys2 = nullptr,
                        *sys3 = nullptr;
    VNPADT::VNPTestComponentClass *drv = nullptr, *drv2 = nullptr, *drv3 = nullptr,
                                  *drvs = nullptr;
    VNPADT::VNPPort *pIn = nullptr, *pOut = nullptr, *pb = nullptr, *pi = nullptr, *pOut2 = nullptr;
    VNPADT::VNPInstance *itsSys = nullptr, *itsDrv = nullptr, *itsSub = nullptr,
                        *itsInner = nullptr, *itsDrv2 = nullptr, *itsSys2 = nullptr,
                        *itsDrv3 = nullptr, *itsSys3 = nullptr, *itsDrvs = nullptr;
    VNPADT::VNPAssociationEnd* toSys2 = nullptr;
};

TEST_F(LinksTest, MessagesOfInterfaceItemsAndPorts) {
    VNPADT::VNPRhapModelElement* reception = ifIn->getItsVNPEventReception().front();
    EXPECT_TRUE(QMXComponent::IsMessageOfInterfaceItem(reception, "evStart(3)"));
    EXPECT_TRUE(QMXComponent::IsMessageOfInterfaceItem(reception, "evStart"));
    EXPECT_FALSE(QMXComponent::IsMessageOfInterfaceItem(reception, "evStar"));
    EXPECT_FALSE(QMXComponent::IsMessageOfInterfaceItem(ifIn, "IfIn"));
    EXPECT_TRUE(component->PortProvidesMessage(pIn, "start()", 27));
    EXPECT_FALSE(component->PortRequiresMessage(pIn, "start()", 27));
    EXPECT_TRUE(component->PortRequiresMessage(pOut, "evStart", 16));
    EXPECT_FALSE(component->PortProvidesMessage(itsSys, "evStart", 16));  // a part carries nothing
    // A port without interfaces carries every event and no operation.
    VNPADT::VNPPort* bare = Port(sys, "bare");
    EXPECT_TRUE(component->PortProvidesMessage(bare, "evAny", 16));
    EXPECT_TRUE(component->PortRequiresMessage(bare, "evAny", 16));
    EXPECT_FALSE(component->PortProvidesMessage(bare, "start()", 27));
    // The ports of the class, then of its superclasses, in turn.
    VNPADT::VNPSUTClass* derived = Sut("Derived");
    Inherit(derived, sys);
    EXPECT_EQ(component->FindPortForMessage(derived, "evStart", 16, nullptr), pIn);
    EXPECT_EQ(component->FindPortForMessage(derived, "evStart", 16, pIn), bare);
    EXPECT_EQ(component->FindPortForMessage(derived, "evStart", 16, bare), nullptr);
    EXPECT_EQ(component->FindPortForMessage(derived, "start()", 27, pIn), nullptr);
}

TEST_F(LinksTest, DrivingTestComponentMapsTheIndex) {
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsSys[1]", pIn, "0", itsSys, "evStart", 16,
                                                 false),
              "Ctx.itsDrv[1]");
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsSys[0]", pIn, "0", itsSys, "evStart", 16,
                                                 false),
              "Ctx.itsDrv[0]");
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsSys[0]", pIn, "0", nullptr, "evStart",
                                                 16, false),
              "");
    // From the inner part through the sub-system's boundary port to the driver outside.
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsSub.itsInner", pi, "", itsInner,
                                                 "evStart", 16, false),
              "Ctx.itsDrv2");
    // A class without links: its own path when it is a test component, else nothing.
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsDrv[1]", pOut, "", itsDrv, "evStart", 16,
                                                 true),
              "Ctx.itsDrv[1]");
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsSys2", Port(sys2, "loose"), "", itsSys2,
                                                 "evStart", 16, true),
              "");
}

TEST_F(LinksTest, LinksWithOnePortShowTheirNotesWhateverTheLevel) {
    // The boundary port is instance 2 of the inner link: searching from it without a link shows
    // the note on the part's provided contract.
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsSub", pb, "", itsSub, "evOther", 16,
                                                 false),
              "");
    // A port of the driver linked to nothing on the other side: the note on the enclosing
    // class's required contract, when reached from a link.
    Link(drv2, nullptr, pOut2, Part(drv2, "itsHelper", Sut("Helper")), nullptr);
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsDrv2", pOut2, "",
                                                 itsDrv2, "evStart", 16, true),
              "");
    EXPECT_EQ(Asked(), (Strings{"searching in provided contract of part",
                                "searching in required contract of enclosing class"}));
}

TEST_F(LinksTest, ConnectionElements) {
    std::string index = "x";
    EXPECT_EQ(component->GetConnectionElement("Ctx.itsDrv[1]", "Ctx.itsSys[1]", "evStart", 16,
                                              index),
              pOut);
    EXPECT_EQ(index, "");
    EXPECT_EQ(component->GetConnectionElement("Ctx.itsDrv3", "Ctx.itsSys2", "go()", 46, index),
              toSys2);
    EXPECT_EQ(component->GetConnectionElement("Ctx.nobody", "Ctx.itsSys2", "go()", 46, index),
              nullptr);
    EXPECT_EQ(component->GetConnectionElement("Ctx.itsDrv3", "Ctx.unknown", "go()", 46, index),
              nullptr);
}

TEST_F(LinksTest, PossibleCallers) {
    EXPECT_EQ(component->GetPossibleCaller("Ctx.itsSys[1]", itsSys, "evStart(1)", 16),
              "Ctx.itsDrv[1]");
    EXPECT_EQ(component->GetPossibleCaller("Ctx.itsSys2", itsSys2, "go()", 27), "Ctx.itsDrv3");
    EXPECT_EQ(component->GetPossibleCaller("Ctx.itsSys3[2]", itsSys3, "go()", 27),
              "Ctx.itsDrvs[2]");
    // An association end as the receiver has no caller.
    EXPECT_EQ(component->GetPossibleCaller("Ctx.itsDrv3.itsSys2", toSys2, "go()", 27), "");
    EXPECT_EQ(component->GetPossibleCaller("Ctx.itsSys", nullptr, "go()", 27), "");
}

TEST_F(LinksTest, AMultiplicityThatIsNoNumberStopsTheSearch) {
    itsDrvs->setMultiplicity("0..*");
    EXPECT_EQ(component->GetPossibleCaller("Ctx.itsSys3[2]", itsSys3, "go()", 27), "");
    itsDrv->setMultiplicity("*");
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsSys[1]", pIn, "0", itsSys, "evStart", 16,
                                                 false),
              "");
}

// Ports of enclosing classes linked in a ring that never reaches a test component: the search
// ends with nothing.
TEST_F(LinksTest, ARingOfLinksEnds) {
    VNPADT::VNPSUTClass* a = Sut("RingA");
    VNPADT::VNPSUTClass* b = Sut("RingB");
    VNPADT::VNPPort* pa = Port(a, "pa");
    VNPADT::VNPPort* pbb = Port(b, "pb");
    VNPADT::VNPInstance* itsB = Part(a, "itsB", b);
    VNPADT::VNPInstance* itsA = Part(b, "itsA", a);
    Link(a, itsB, pbb, pa, nullptr);
    Link(b, itsA, pa, pbb, nullptr);
    VNPADT::VNPInstance* itsRing = Part(context, "itsRing", a);
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsRing", pa, "", itsRing, "evX", 16, true),
              "");
    EXPECT_EQ(component->GetDrivingTestComponent("Ctx.itsRing", pa, "", itsRing, "evX", 16, false),
              "");
    (void)itsA;
}
