// The owning-class operation that operations and event receptions add after the interface item's
// operations: each answers the class that declares the member, also when called through the base
// class, and the other copy of the library may override it.
#include "kind_table.h"

#include <gtest/gtest.h>

namespace VNPADT::testing {
namespace {

TEST(OwningClass, OperationsAnswerTheirDeclaringClassThroughTheBase) {
    KindOwners o;
    struct Case {
        const char* name;
        VNPOperation* operation;
        VNPClass* expected;
    };
    const Case cases[] = {
        {"VNPOperation", new VNPOperation(&o.testComponentClass), &o.testComponentClass},
        {"VNPTestCase", new VNPTestCase(&o.testContext), &o.testContext},
        {"VNPDefaultOperation", new VNPDefaultOperation(&o.testComponentClass), &o.testComponentClass},
        {"VNPDriverOperation", new VNPDriverOperation(&o.testComponentClass), &o.testComponentClass},
        {"VNPStubbedOperation", new VNPStubbedOperation(&o.testComponentClass), &o.testComponentClass},
        {"VNPStubOperation", new VNPStubOperation(&o.testComponentClass), &o.testComponentClass},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.operation->getOwningClass(), c.expected) << c.name;
        delete c.operation;
    }
}

// Stands for a reception class of the other copy that answers the operation with its own code.
struct OtherCopyReception : VNPEventReception {
    using VNPEventReception::VNPEventReception;
    VNPClass* answer = nullptr;
    VNPClass* getOwningClass() override { return answer; }
};

TEST(OwningClass, EventReceptionAnswersItsClassAsAVirtualOperation) {
    KindOwners o;
    VNPEventReception reception(&o.testComponentClass);
    EXPECT_EQ(reception.getOwningClass(), &o.testComponentClass);
    EXPECT_EQ(reception.getItsVNPClass(), &o.testComponentClass);

    OtherCopyReception other(&o.testComponentClass);
    other.answer = &o.testContext;
    VNPEventReception* asReception = &other;
    EXPECT_EQ(asReception->getOwningClass(), &o.testContext);
    EXPECT_EQ(asReception->getItsVNPClass(), &o.testComponentClass);
}

} // namespace
} // namespace VNPADT::testing
