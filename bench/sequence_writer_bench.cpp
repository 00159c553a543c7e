// QMXSequenceWriter::WriteTestCasesAsSequenceDiagrams of one trace of 10,000 operation calls
// over 20 lifelines, into the in-memory modelling tool (host calls included): reading the trace,
// composing the collaboration and publishing the annotated diagram.
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXSequenceWriter.h"
#include "QMXTestCase.h"
#include "QMXTrace.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"
#include "host_model.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kLifelines = 20;
constexpr int kSteps = 10000;

// Every instance path names the class of the same name.
class BenchComponent : public QMXComponent {
public:
    using QMXComponent::QMXComponent;
    std::string GetClassKeyOfInstancePath(const std::string& path) override { return path; }
};

// The constructor stores the facade and the root as plain pointers in process-wide slots, and the
// destructor empties those slots, so two World objects must not be alive at once. The facade is
// built over the application of the host model. Members die in reverse order of declaration, so
// keep the model declared before the facade.
struct World {
    std::string folder;
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXMain> root;
    QMXTestCase* testCase = nullptr;

    World() {
        folder = (fs::temp_directory_path() / ("qmx_sd_bench_" + std::to_string(::getpid()))).string();
        fs::create_directories(folder);
        std::string model = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hostmodel version=\"1\">"
                            "<application version=\"9.0.1\" build=\"1\" omroot=\"/opt\"/>"
                            "<Project name=\"B\"><Package name=\"P\">";
        std::string entities;
        for (int i = 0; i < kLifelines; ++i) {
            const std::string c = "C" + std::to_string(i);
            model += "<Class name=\"" + c + "\"><Operation name=\"op\"><Argument name=\"v\" decl=\"int\"/></Operation></Class>";
            // Both lines repeat names that the host model text uses, which lets the loaded
            // entities be matched to its elements. The IDENT ties in the trace too: for i = 3 it
            // is op_3, and a call to C3 carries #op_3.
            entities += "CLASS \";;" + c + "\" c" + std::to_string(i) + " FILE \"/g/" + c + ".h\" LINE 1  OOVMNAME " + c + "_o\n";
            entities += "ROUTINE \";;" + c + ";;op\" r" + std::to_string(i) + " FILE \"/g/" + c +
                        ".h\" LINE 2 IN ;;" + c + " PUBLIC DEFINED PNAMES( v ) TNAMES( void int ) CNAMES( \"void\" \"int\" ) IDENT op_" +
                        std::to_string(i) + "  OOVMNAME op" + std::to_string(i) + "_o\n";
        }
        model += "</Package><Package name=\"Out\"/><Component name=\"Comp\" scopeflag=\"0\"><Configuration name=\"A\"/></Component></Project></hostmodel>";
        std::string error;
        this->model = qmxhost::HostModel::loadText(model, "bench.hostmodel.xml", &error);
        facade = std::make_unique<QMX2RhapsodyInterface>(this->model->application());
        SetRhapsodyInterface(facade.get());
        root = std::make_unique<QMXMain>();
        GetQMXApp()->SetQMXMain(root.get());
        auto* component = new BenchComponent("Comp", "Comp::A", "/QMX_Comp0/.");
        root->InsertObject(nullptr, component);
        auto* configuration = new QMXConfiguration("Conf", "/QMX_Comp0/./QMX_Conf0");
        root->InsertObject(component, configuration);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it on the next line.
        std::ofstream(folder + "/Tovari.txt") << entities;
        component->GetSourceInterface()->Load(folder + "/Tovari.txt");
        testCase = new QMXTestCase();
        root->InsertObject(configuration, testCase);

        std::string traces = "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<traces><trace id=\"Conf.trace1\">";
        for (int s = 0; s < kSteps; ++s) {
            const int from = s % kLifelines;
            // The receiver never equals the sender: the two differ by 6s + 3, which is odd and so
            // no multiple of 20. Step 0 goes from C0 to C3, step 1 from C1 to C10. An even
            // lifeline count keeps this property, but another multiplier or offset may introduce
            // self-calls.
            const int to = (s * 7 + 3) % kLifelines;
            // Each call is followed at once by the return with the same MC number, so calls come
            // strictly one after another and never nest.
            traces += "<MC id=\"MC_" + std::to_string(s) + "\"><sender is_class=\"1\">C" + std::to_string(from) +
                      "</sender><receiver is_class=\"1\">C" + std::to_string(to) + "</receiver><call><name>op</name><fqrn>#op_" +
                      std::to_string(to) + "</fqrn><argument type=\"int\" pointer_type=\"0\">" + std::to_string(s) +
                      "</argument></call></MC><MR idref=\"MC_" + std::to_string(s) + "\">1</MR>";
        }
        traces += "</trace></traces>\n";
        std::ofstream(folder + "/traces.xml") << traces;
        // The XML is loaded once here, outside the timed loop. The trace id written above must
        // stay equal to the one given to QMXTrace in the benchmark.
        configuration->tracesDocument = QMXXmlClass::Load(folder + "/traces.xml");
    }
    ~World() {
        // The root goes first, while the facade and both registered pointers are still in place.
        // The pointers are cleared next, before the facade and the model are destroyed as members.
        root.reset();
        GetQMXApp()->SetQMXMain(nullptr);
        SetRhapsodyInterface(nullptr);
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of a
        // destructor.
        fs::remove_all(folder, ec);
    }
};

void WriteTenThousandSteps(benchmark::State& state) {
    World world;
    QMXTrace trace(world.testCase, "Conf.trace1");
    trace.goalList = "g1 P::C0";
    for (auto _ : state) {
        // The writer is new in each iteration but the World is shared, so later iterations ask for
        // diagram D in a model where it was already written.
        const int result = QMXSequenceWriter(*world.facade).WriteTestCasesAsSequenceDiagrams(&trace, "D", "Out");
        if (result != 1) state.SkipWithError("the diagram was not written");
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(WriteTenThousandSteps)->Unit(benchmark::kMillisecond);

}  // namespace
