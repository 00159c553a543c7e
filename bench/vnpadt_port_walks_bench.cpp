// The class queries that walk the classes of proxy ports: classes whose proxy ports type each
// other, half of the ports reversed. Each class is asked once per side; along every path through
// the ports the walks would take minutes.
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace VNPADT;

void BM_ProxyPortsTypingEachOther(benchmark::State& state) {
    testing::TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");
    VNPRhapPackage* profile = builder.addPackage(project, "Profile");
    VNPRhapStereotype* proxy = CreateVNPRhapStereotype(profile);
    proxy->setName(getPredefinedStereotypeName(103));
    project->setPredefinedStereotypeEntry(103, proxy);

    const int n = static_cast<int>(state.range(0));
    std::vector<VNPInterface*> classes;
    for (int i = 0; i < n; ++i) {
        VNPInterface* made = CreateVNPInterface(package);
        made->setName("Block" + std::to_string(i));
        classes.push_back(made);
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j) {
                VNPPort* port = CreateVNPPort(classes[i]);
                port->setName("to" + std::to_string(j));
                port->addItsVNPRhapStereotype(proxy);
                port->setItsVNPClass(classes[j]);
                port->setIsReverseInRhapsody((i + j) % 2 == 1);
            }
    VNPEvent* event = CreateVNPEvent(package);
    event->setName("ev");

    for (auto _ : state) {
        benchmark::DoNotOptimize(classes[0]->offersInterfaceItem(event, true));
        benchmark::DoNotOptimize(classes[0]->getInterfaceOperations(nullptr, false).size());
    }
    project->setPredefinedStereotypeEntry(103, nullptr);  // the profile package owns it
}
BENCHMARK(BM_ProxyPortsTypingEachOther)->Arg(12)->Arg(48);

}  // namespace
