// The large source model of the benchmarks: an entity list of 100,000 lines (1,000 classes with
// 60 routine and 39 variable lines each) and a host model of 10,000 elements (the 1,000 classes
// with 5 operations and 4 attributes each) that it links against. Shared by the benchmarks of the
// source model's load and of the interface and coverage pages.
#pragma once

#include "host_model.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace bigmodel {

// The counts multiply: 20 * 50 = 1,000 classes, each with 1 + 5 + 4 = 10 model elements and 1 + 60
// + 39 = 100 entity lines. Changing one count changes the size of every benchmark that uses this
// model.
constexpr int kPackages = 20;
constexpr int kClassesPerPackage = 50;
// Keep this at or below kRoutineLines, and kAttributes at or below kVariableLines: the first lines
// of each class take the names of the model's members, and a surplus member would have no line to
// link to.
constexpr int kOperations = 5;
constexpr int kAttributes = 4;
// Per class: the class line, 60 routine lines and 39 variable lines.
constexpr int kRoutineLines = 60;
constexpr int kVariableLines = 39;

// Both generators take class names from here, which is what lets the entity list and the host
// model match. Package 3, class 7 gives C3_7, unique without its package.
inline std::string ClassName(int p, int c) { return "C" + std::to_string(p) + "_" + std::to_string(c); }

// Builds the model as XML text in memory and loads it from there, so no model file is needed.
inline std::shared_ptr<qmxhost::HostModel> MakeModel() {
    std::string text = "<?xml version=\"1.0\"?>\n<hostmodel version=\"1\">\n"
                       "<application activeConfiguration=\"Exe::Cfg\" omroot=\"/opt/rhp/Share\"/>\n<Project name=\"Big\">\n"
                       "<Package name=\"Types\"><Type name=\"void\" decl=\"void\"/></Package>\n";
    for (int p = 0; p < kPackages; ++p) {
        text += "<Package name=\"P" + std::to_string(p) + "\">\n";
        for (int c = 0; c < kClassesPerPackage; ++c) {
            text += "<Class name=\"" + ClassName(p, c) + "\">";
            for (int o = 0; o < kOperations; ++o)
                text += "<Operation name=\"f" + std::to_string(o) +
                        "\" returns=\"Types::void\"><Argument name=\"x\" decl=\"int\"/></Operation>";
            for (int a = 0; a < kAttributes; ++a) text += "<Attribute name=\"a" + std::to_string(a) + "\" decl=\"int\"/>";
            text += "</Class>\n";
        }
        text += "</Package>\n";
    }
    text += "<Component name=\"Exe\" scopeflag=\"0\"><Configuration name=\"Cfg\" directory=\"/gen\"/></Component>\n"
            "</Project>\n</hostmodel>\n";
    std::string error;
    auto model = qmxhost::HostModel::loadText(text, "big", &error);
    // Ends the program if the text does not load, so callers can use the result without a null
    // test.
    if (!model) std::abort();
    return model;
}

// Writes the list and returns its path. The process id in the name keeps simultaneous runs apart,
// and the stream closes on return, so the caller finds a complete file.
inline std::string MakeEntityList() {
    const auto path = std::filesystem::temp_directory_path() / ("big_source_model_Tovari_" + std::to_string(getpid()) + ".txt");
    std::ofstream out(path);
    int line = 0;
    for (int p = 0; p < kPackages; ++p) {
        for (int c = 0; c < kClassesPerPackage; ++c) {
            const std::string cls = ClassName(p, c);
            const std::string file = " FILE \"/gen/" + cls + ".h\" LINE ";
            // One counter serves as the LINE value and as the number in the entity id, so no id
            // repeats. The first class is c1 with r2 to r61 and v62 to v100; the next class starts
            // at c101.
            ++line;
            out << "CLASS \";;" << cls << "\" c" << line << file << line << "  OOVMNAME " << cls << "\n";
            for (int r = 0; r < kRoutineLines; ++r) {
                // Routines 0 to 4 become f0 to f4, which the model also has; 5 to 59 become g5 to
                // g59, which exist only in the list.
                const std::string name = r < kOperations ? "f" + std::to_string(r) : "g" + std::to_string(r);
                ++line;
                out << "ROUTINE \";;" << cls << ";;" << name << "\" r" << line << file << line << " IN ;;" << cls
                    << " PUBLIC DEFINED PNAMES( x ) TNAMES( void int ) CNAMES( \"void\" \"const int &\" ) IDENT "
                    << cls << "_" << name << "  OOVMNAME " << cls << "_" << name << "_o\n";
            }
            for (int v = 0; v < kVariableLines; ++v) {
                // Split like the routines: a0 to a3 have a model attribute, b4 to b38 have none.
                const std::string name = v < kAttributes ? "a" + std::to_string(v) : "b" + std::to_string(v);
                ++line;
                out << "VARIABLE \";;" << cls << ";;" << name << "\" v" << line << file << line
                    << " TYPE int CTYPE \"int\" IN ;;" << cls << " PRIVATE\n";
            }
        }
    }
    return path.string();
}

// The static is initialised on the first call, so the file is written once per process and later
// calls return the same path.
inline const std::string& EntityList() {
    static const std::string path = MakeEntityList();
    return path;
}

}  // namespace bigmodel
