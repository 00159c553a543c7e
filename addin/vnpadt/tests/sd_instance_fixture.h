// A fixture for the tests of SD instances: a test context Ctx in package P with a test case whose
// behaviour record holds one SD instance, and helpers that make diagrams in P, their instance lines
// and locations.
#pragma once

#include "structure_fixture.h"

#include <string>

namespace VNPADT::testing {

class SDInstanceFixture : public StructureTest {
protected:
    VNPTestContext* ctx = builder.addTestContext(package, "Ctx", "G-ctx");
    VNPTestCase* testCase = builder.addTestCase(ctx, "TC");
    VNPTestCaseBehaviorSD* behavior = CreateVNPTestCaseBehaviorSD(testCase);
    VNPSDInstance* instance = CreateVNPSDInstance(behavior);

    VNPSD* diagram(const std::string& name) {
        VNPSD* sd = CreateVNPSD(package, false);
        sd->setName(name);
        return sd;
    }
    static VNPSDInstLine* line(VNPSD* sd, const std::string& name, VNPClass* cls = nullptr) {
        VNPSDInstLine* made = CreateVNPSDInstLine(sd);
        made->setName(name);
        if (cls != nullptr)
            made->setItsVNPClass(cls);
        return made;
    }
    static VNPSDLocation* at(VNPSD* sd, VNPSDInstLine* onLine) {
        VNPSDLocation* location = CreateVNPSDLocation(sd);
        location->setItsVNPSDInstLine(onLine);
        return location;
    }
};

} // namespace VNPADT::testing
