// Load and Save of the add-in's XML document on a generated traces.xml of about 50 MB and a
// generated project file of 10,000 elements, and libxml2 parsing the same bytes from memory
// (xmlReadMemory, then xmlFreeDoc) as the yardstick: compare each Load and Save with its
// Libxml2Parse line.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "QMXTraceFormat.h"
#include "QMXXmlClass.h"

namespace {

namespace fs = std::filesystem;

// The folder is made on the first call and its name kept in the static; later calls return a copy.
// The process id in the name keeps two benchmark runs at the same time out of each other's files.
std::string Folder() {
    static const std::string folder = [] {
        const fs::path p = fs::temp_directory_path() / ("qmx_xml_bench_" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p.string();
    }();
    return folder;
}

// Adds one end of a message. The element is added with true so that the two attributes go on it,
// and the closing Up returns to the element that was current before, which lets Message call this
// twice in a row.
void Party(QMXXmlClass& doc, const char* element, const std::string& name, const char* instance) {
    doc.AddTextElement(element, name, true);
    doc.AddAttribute("is_class", "1");
    doc.AddAttribute("instance", instance);
    doc.Up();
}

// Adds one message as three siblings: MC with its parties and call, then MR, then TP. Each add
// that passes true needs its own Up, while those passing false have none. For trace 3 and n = 12
// the id is MC_3_12, the direction output, the first argument 84, the second "mode <2>" in quotes
// and the MR text 0.
void Message(QMXXmlClass& doc, int trace, int n, std::int64_t time) {
    const std::string id = "MC_" + std::to_string(trace) + "_" + std::to_string(n);
    const std::string timestr = TimeText(time);
    doc.AddElement("MC", true);
    doc.AddAttribute("id", id);
    doc.AddAttribute("direction", n % 2 ? "input" : "output");
    doc.AddAttribute("timestr", timestr);
    Party(doc, "sender", "OMThreadEnv", "0");
    Party(doc, "receiver", "itsController.itsSensor", "-1");
    doc.AddElement("call", true);
    doc.AddTextElement("name", "evaluate", false);
    doc.AddTextElement("fqrn", "Sensor::evaluate(int,const char*)", false);
    doc.AddTextElement("argument", std::to_string(n * 7), true);
    doc.AddAttribute("type", "int");
    doc.AddAttribute("pointer_type", "0");
    doc.Up();
    // The angle brackets in this text cannot stand unescaped in XML, so both writing and parsing
    // have escapes to deal with in each message.
    doc.AddTextElement("argument", "\"mode <" + std::to_string(n % 5) + ">\"", true);
    doc.AddAttribute("type", "const char*");
    doc.AddAttribute("pointer_type", "0");
    doc.Up();
    // These two calls leave call and then MC, so that MR and TP become children of the trace.
    doc.Up();
    doc.Up();
    doc.AddTextElement("MR", std::to_string(n % 3), true);
    // Carries the id given to MC above, which ties the return to its call.
    doc.AddAttribute("idref", id);
    doc.AddAttribute("type", "int");
    doc.AddAttribute("is_pointer", "0");
    doc.AddAttribute("timestr", timestr);
    doc.Up();
    doc.AddTextElement("TP", "100", false);
}

// A traces document of the import's shape, written once: about 50 MB.
const std::string& TracesFile() {
    // The document is local to the initialiser, so it is freed before any timing starts and only
    // the path stays. 1800 traces of 45 messages make 81,000 messages of ten elements each.
    static const std::string path = [] {
        QMXXmlClass doc;
        doc.AddElement("traces", true);
        for (int t = 1; t <= 1800; ++t) {
            doc.AddElement("trace", true);
            doc.AddAttribute("id", "Conf1.trace" + std::to_string(t));
            doc.AddAttribute("number", std::to_string(t));
            doc.AddAttribute("comparestr", "cond = " + std::to_string(t) + ".cond = " + std::to_string(t + 1));
            for (int n = 1; n <= 45; ++n) Message(doc, t, n, n * 100);
            doc.Up();
        }
        const std::string p = Folder() + "/traces.xml";
        doc.Save(p);
        return p;
    }();
    return path;
}

// A project file of 10,000 elements: components holding configurations with their settings.
const std::string& ProjectFile() {
    static const std::string path = [] {
        QMXXmlClass doc;
        doc.AddElement("QMX", true);
        // Starts at 1 for the root. A component adds 3 with its two texts and a configuration 7
        // with its six, so a full component has 3 + 8 * 7 = 59. After 169 of them the count is
        // 9972; the next component stops after four configurations, at 10,003.
        int elements = 1;
        for (int c = 0; elements < 10000; ++c) {
            doc.AddElement("QMX_COMPONENT", true);
            doc.AddTextElement("NAME", "Component " + std::to_string(c), false);
            doc.AddTextElement("REL_PATH", "\\QMX_Comp" + std::to_string(c), false);
            elements += 3;
            for (int k = 0; k < 8 && elements < 10000; ++k) {
                doc.AddElement("QMX_CONFIGURATION", true);
                doc.AddTextElement("NAME", "Configuration " + std::to_string(k), false);
                doc.AddTextElement("DESCRIPTION", "Checks the controller & its sensors <" + std::to_string(k) + ">", false);
                doc.AddTextElement("SEARCH_MODE", "1", false);
                doc.AddTextElement("BEAM_SIZE", "100", false);
                doc.AddTextElement("TIME_LIMIT", "10:0", false);
                doc.AddTextElement("RECORD_MULTIPLE_COVERAGE", "0", false);
                elements += 7;
                doc.Up();
            }
            doc.Up();
        }
        const std::string p = Folder() + "/project.xml";
        doc.Save(p);
        return p;
    }();
    return path;
}

// Reads in binary mode so that the bytes are those on disk; a file that cannot be opened gives an
// empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Load(benchmark::State& state, const std::string& path) {
    const auto size = static_cast<std::int64_t>(fs::file_size(path));
    for (auto _ : state) {
        // The document is destroyed at the end of each iteration, so freeing it is timed too, as
        // xmlFreeDoc is in Libxml2Parse.
        std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(path);
        benchmark::DoNotOptimize(doc.get());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}

void Save(benchmark::State& state, const std::string& path) {
    // Loaded once, outside the timed loop; each iteration writes the same document to the same
    // path.
    std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(path);
    const std::string out = path + ".out";
    for (auto _ : state) {
        if (!doc->Save(out)) state.SkipWithError("save failed");
    }
    // The throughput counts the bytes written, taken from the output file, so it has to be read
    // before the file is removed.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(out)));
    fs::remove(out);
}

void Libxml2Parse(benchmark::State& state, const std::string& path) {
    const std::string bytes = Bytes(path);
    for (auto _ : state) {
        // The name x.xml only labels the document, as the bytes come from memory, and
        // XML_PARSE_NONET keeps the parser off the network.
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "x.xml", nullptr, XML_PARSE_NONET);
        if (doc == nullptr) state.SkipWithError("libxml2 refused the file");
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The file is generated while the argument is evaluated, before the timed loop begins, and only by
// the first benchmark that needs it.
void BM_TracesLoad(benchmark::State& state) { Load(state, TracesFile()); }
void BM_TracesSave(benchmark::State& state) { Save(state, TracesFile()); }
void BM_TracesLibxml2Parse(benchmark::State& state) { Libxml2Parse(state, TracesFile()); }
void BM_ProjectLoad(benchmark::State& state) { Load(state, ProjectFile()); }
void BM_ProjectSave(benchmark::State& state) { Save(state, ProjectFile()); }
void BM_ProjectLibxml2Parse(benchmark::State& state) { Libxml2Parse(state, ProjectFile()); }

BENCHMARK(BM_TracesLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TracesSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TracesLibxml2Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectLibxml2Parse)->Unit(benchmark::kMicrosecond);

// The generated files go with the process.
struct Cleanup {
    ~Cleanup() { fs::remove_all(Folder()); }
} g_cleanup;

}  // namespace
