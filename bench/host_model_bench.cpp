// The in-memory modelling tool on a generated model file of 100,000 elements (100 packages of 100
// classes, each with three attributes and three operations of one argument): loading it, against
// parsing the same file with libxml2 alone, and resolving every element by full path name and by
// GUID through the project's searches.
#include <benchmark/benchmark.h>

#include "host_model.h"

#include <libxml/parser.h>

#include <malloc.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kPackages = 100;
constexpr int kClasses = 100;

std::string generateFile() {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("host_model_bench_" + std::to_string(::getpid()) + ".hostmodel.xml"))
                           .string();
    std::ofstream out(path);
    out << "<hostmodel version=\"1\">\n<project name=\"Big\">\n";
    for (int p = 0; p < kPackages; ++p) {
        out << "<Package name=\"P" << p << "\">\n";
        for (int c = 0; c < kClasses; ++c) {
            out << " <Class name=\"C" << c << "\">\n";
            for (int k = 0; k < 3; ++k)
                out << "  <Attribute name=\"a" << k << "\" type=\"int\"/>\n"
                    << "  <Operation name=\"f" << k << "\" returns=\"void\"><Argument name=\"x\" "
                    << "type=\"P" << p << "::C" << (c + 1) % kClasses << "\"/></Operation>\n";
            out << " </Class>\n";
        }
        out << "</Package>\n";
    }
    out << "</project>\n</hostmodel>\n";
    return path;
}

const std::string& modelFile() {
    static const std::string path = generateFile();
    return path;
}

// The heap keeps what it has taken: glibc otherwise gives the top of the heap back to the system
// whenever a free leaves enough there, and whichever step comes next faults the pages in again
// (tens of microseconds each on a virtual machine). Which step that is depends only on how the
// blocks of the previous steps happen to lie, so the load and the parse would each be charged
// now and then with the other's memory. With fixed thresholds both are measured on a warm heap.
const bool heapPinned = [] {
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
}();

struct RemoveFile {
    ~RemoveFile() { std::remove(modelFile().c_str()); }
} removeAtExit;

// Both sides are timed in the CPU time of this thread, so that the ratio holds on a busy machine
// (wall time there measures the other processes too).
double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double parseSeconds() {
    double start = threadSeconds();
    xmlDocPtr document = xmlReadFile(modelFile().c_str(), nullptr, XML_PARSE_NONET);
    xmlFreeDoc(document);
    return threadSeconds() - start;
}

void BM_ParseWithLibxml2(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(parseSeconds());
}
BENCHMARK(BM_ParseWithLibxml2)->Unit(benchmark::kMillisecond);

// The load time (freeing the model not included); the counter load_per_parse is the load time
// over the parse time of the same file (parsing and freeing the document), both in thread CPU
// time.
void BM_LoadModel(benchmark::State& state) {
    double parse = 0, load = 0;
    for (auto _ : state) {
        parse += parseSeconds();
        double start = threadSeconds();
        std::string error;
        auto model = qmxhost::HostModel::load(modelFile(), &error);
        double seconds = threadSeconds() - start;
        if (!model)
            state.SkipWithError(error.c_str());
        model.reset();
        load += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["load_per_parse"] = parse > 0 ? load / parse : 0;
}
BENCHMARK(BM_LoadModel)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every element by its full path name and by its GUID.
void BM_ResolveEveryElement(benchmark::State& state) {
    std::string error;
    auto model = qmxhost::HostModel::load(modelFile(), &error);
    if (!model) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<qmxhost::HostElementPtr> all;
    model->projectElement()->collectDescendants(all);
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& e : all)
        keys.emplace_back(e->fullPath(), e->guid());
    auto project = model->project();
    for (auto _ : state) {
        int found = 0;
        for (const auto& [path, guid] : keys) {
            RPModelElementPtr byPath, byGuid;
            project->findElementByFullName(path, "", &byPath);
            project->findElementByGUID(guid, &byGuid);
            found += (byPath != nullptr) + (byGuid != nullptr);
        }
        if (found < static_cast<int>(keys.size()))
            state.SkipWithError("an element was not found");
    }
    state.counters["elements"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_ResolveEveryElement)->Unit(benchmark::kMillisecond);

}  // namespace
