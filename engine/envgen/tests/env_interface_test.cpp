#include "env_interface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

const std::string kAddinFile = std::string(QMX_TEST_DATA) + "/addin_interface.QMX";

// Writes the bytes to a new file of the fixture's temporary folder and returns its path.
class TempFiles : public ::testing::Test {
protected:
    std::string write(const std::string& bytes) {
        const std::string path = folder_.file("interface_" + std::to_string(count_++) + ".QMX");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    TempFolder folder_{"env_interface"};
    int count_ = 0;
};

std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A description as one text: per class "C name {objects}" and its entries, then the static
// entries; an entry is "ev|op name (class)" with "p<n>=lo..hi" and "p<n>=[v,...]" items.
std::string dump_entries(const InterfaceEntryList& entries) {
    std::string out;
    for (const InterfaceEntry& e : entries) {
        out += std::string(" ") + (e.kind == 1 ? "ev " : e.kind == 2 ? "op " : "?? ") + e.name + " (" +
               e.className + ")";
        for (const auto& [n, lim] : e.paraLimits) out += " p" + std::to_string(n) + "=" + lim[0] + ".." + lim[1];
        for (const auto& [n, vals] : e.paraValues) {
            out += " p" + std::to_string(n) + "=[";
            for (std::size_t i = 0; i < vals.size(); ++i) out += (i ? "," : "") + vals[i];
            out += "]";
        }
        out += "\n";
    }
    return out;
}

std::string dump(const InterfaceDescription& d) {
    std::string out;
    EXPECT_EQ(d.classEntries.size(), d.classObjects.size());
    for (const auto& [name, entries] : d.classEntries) {
        out += "C " + name + " {";
        const auto objects = d.classObjects.find(name);
        EXPECT_NE(objects, d.classObjects.end()) << name;
        if (objects != d.classObjects.end()) {
            bool first = true;
            for (int32_t o : *objects->second) {
                out += (first ? "" : ",") + std::to_string(o);
                first = false;
            }
        }
        out += "}\n" + dump_entries(*entries);
    }
    if (!d.staticEntries.empty()) out += "S\n" + dump_entries(d.staticEntries);
    return out;
}

const char kAddinDump[] =
    "C OMTimerManager {-1}\n"
    " op advanceTime#\";;OMTimerManager;;advanceTime\".\"int\"# (OMTimerManager)\n"
    "C Sensor {1,2}\n"
    " op read#\";;Sensor;;read\".\"int\"# (Sensor)\n"
    " op reset#\";;Sensor;;reset\".\"void\"# (Sensor)\n"
    "S\n"
    " op checkInterfaceAdd#\";;checkInterfaceAdd\".\"void\".*\"void\"# ()\n"
    " op checkInterfaceRemove#\";;checkInterfaceRemove\".\"void\".*\"void\"# ()\n";

using EnvInterfaceFile = TempFiles;

TEST_F(EnvInterfaceFile, ReadsTheAddinFormWithLfAndCrlf) {
    InterfaceDescription lf;
    env_read_interface_file(kAddinFile, lf);
    EXPECT_EQ(dump(lf), kAddinDump);

    InterfaceDescription crlf;
    env_read_interface_file(write(with_crlf(slurp(kAddinFile))), crlf);
    EXPECT_EQ(dump(crlf), kAddinDump);
}

TEST_F(EnvInterfaceFile, ObjectLines) {
    struct Case { const char* lines; const char* objects; };
    const Case cases[] = {
        {"3\nALL\n3\n1\n", "{-1,1,3}"},
        {"all\n", "{-1}"},
        {"All\n", "{0}"},                // only ALL and all stand for every object
        {"12abc\n", "{12}"},
        {"   7\n\t-4\n+5\n", "{-4,5,7}"},
        {"\nx\n", "{0}"},                // no number gives object 0
        {" ALL\n", "{0}"},
        {"99999999999\n-99999999999\n", "{-2147483648,2147483647}"},
    };
    for (const Case& c : cases) {
        InterfaceDescription d;
        env_read_interface_file(
            write(std::string("CLASSBEGIN\nA\nOBJECTSBEGIN\n") + c.lines + "OBJECTSEND\nCLASSEND\nEND\n"), d);
        EXPECT_EQ(dump(d), std::string("C A ") + c.objects + "\n") << c.lines;
    }
}

TEST_F(EnvInterfaceFile, ParameterItemsAndEntryEnds) {
    struct Case { const char* entry; const char* want; };
    const Case cases[] = {
        // The third line of the limits is not examined, even when it is the entry's end line.
        {"OPBEGIN\nf\nPARALIMITSBEGIN\n0\n10\nOPEND\nOPEND\n", " op f (A) p1=0..10\n"},
        {"OPBEGIN\nf\nPARAVALSBEGIN\n1\n2\nPARAVALSEND\n\nPARALIMITSBEGIN\nMININF\n5\nx\nOPEND\n",
         " op f (A) p3=MININF..5 p1=[1,2]\n"},
        {"OPBEGIN\nf\nPARAVALSBEGIN\nPARAVALSEND\nOPEND\n", " op f (A) p1=[]\n"},
        // The other kind's end line is a placeholder.
        {"OPBEGIN\nf\nEVEND\nPARAVALSBEGIN\nv\nPARAVALSEND\nOPEND\n", " op f (A) p2=[v]\n"},
        {"EVBEGIN\ne\nOPEND\nPARALIMITSBEGIN\n1\n2\n3\nEVEND\n", " ev e (A) p2=1..2\n"},
        // The line after OPBEGIN is the name whatever it holds.
        {"OPBEGIN\nOPEND\nOPEND\n", " op OPEND (A)\n"},
        // Keywords with blanks or in lower case are ordinary lines.
        {"OPBEGIN\nf\n OPEND\nopend\nPARAVALSBEGIN \nOPEND\n", " op f (A)\n"},
    };
    for (const Case& c : cases) {
        InterfaceDescription d;
        env_read_interface_file(write(std::string("CLASSBEGIN\nA\n") + c.entry + "CLASSEND\nEND\n"), d);
        EXPECT_EQ(dump(d), std::string("C A {}\n") + c.want) << c.entry;
    }
}

TEST_F(EnvInterfaceFile, Blocks) {
    struct Case { const char* file; const char* want; };
    const Case cases[] = {
        {"END\n", ""},
        {"CLASSBEGIN\nEmpty\nCLASSEND\nEND\n", "C Empty {}\n"},
        // Either end keyword ends either kind of block.
        {"CLASSBEGIN\nA\nOPBEGIN\nf\nOPEND\nSTATICEND\nSTATICBEGIN\nOPBEGIN\ng\nOPEND\nCLASSEND\nEND\n",
         "C A {}\n op f (A)\nS\n op g ()\n"},
        // END, CLASSBEGIN and its name, and STATICBEGIN mean nothing inside a block.
        {"CLASSBEGIN\nA\nEND\nCLASSBEGIN\nB\nSTATICBEGIN\nOPBEGIN\nf\nOPEND\nCLASSEND\nEND\n", "C A {}\n op f (A)\n"},
        // Two blocks of one class share one list and one set.
        {"CLASSBEGIN\nA\nOPBEGIN\nf\nOPEND\nOBJECTSBEGIN\n2\nOBJECTSEND\nCLASSEND\n"
         "CLASSBEGIN\nB\nCLASSEND\n"
         "CLASSBEGIN\nA\nEVBEGIN\ne\nEVEND\nOBJECTSBEGIN\n1\nOBJECTSEND\nCLASSEND\nEND\n",
         "C A {1,2}\n op f (A)\n ev e (A)\nC B {}\n"},
        // Several static blocks append; their object lines are dropped.
        {"STATICBEGIN\nOPBEGIN\nf\nOPEND\nOBJECTSBEGIN\n1\nOBJECTSEND\nSTATICEND\nx\n\n"
         "STATICBEGIN\nOPBEGIN\ng\nOPEND\nSTATICEND\nEND\n",
         "S\n op f ()\n op g ()\n"},
        // Lines outside blocks are skipped; keywords with blanks are not keywords.
        {"hello\n CLASSBEGIN\nCLASSEND\nOPBEGIN\nclassbegin\nEND\nCLASSBEGIN\nLate\nCLASSEND\n", ""},
        // Classes are ordered byte by byte.
        {"CLASSBEGIN\nb\nCLASSEND\nCLASSBEGIN\nB\nCLASSEND\nCLASSBEGIN\n_\nCLASSEND\nEND\n", "C B {}\nC _ {}\nC b {}\n"},
    };
    for (const Case& c : cases) {
        InterfaceDescription d;
        env_read_interface_file(write(c.file), d);
        EXPECT_EQ(dump(d), c.want) << c.file;
    }
}

TEST_F(EnvInterfaceFile, EndOfFileWithoutEndLineKeepsWhatWasRead) {
    struct Case { const char* file; const char* want; };
    const Case cases[] = {
        {"", ""},
        {"CLASSBEGIN\n", ""},
        {"CLASSBEGIN\nA\n", "C A {}\n"},
        {"CLASSBEGIN\nA\nOPBEGIN\nf\nOPEND\nCLASSEND", "C A {}\n op f (A)\n"},
        {"CLASSBEGIN\nA\nOPBEGIN\n", "C A {}\n"},
        {"CLASSBEGIN\nA\nOPBEGIN\nf\nPARALIMITSBEGIN\n1\n", "C A {}\n op f (A)\n"},
        {"CLASSBEGIN\nA\nOPBEGIN\nf\nPARAVALSBEGIN\n1\n", "C A {}\n op f (A) p1=[1]\n"},
        {"CLASSBEGIN\nA\nOBJECTSBEGIN\n4\n", "C A {4}\n"},
        {"STATICBEGIN\nOPBEGIN\ng\nOPEND\nEND\n", "S\n op g ()\n"},  // END inside the open block
        {"CLASSBEGIN\nA\nOPBEGIN\nf\nOPEND\nEND", "C A {}\n op f (A)\n"},
    };
    for (const Case& c : cases) {
        InterfaceDescription d;
        env_read_interface_file(write(c.file), d);
        EXPECT_EQ(dump(d), c.want) << c.file;
    }
}

TEST_F(EnvInterfaceFile, MissingFileLeavesTheDescriptionAsItWas) {
    InterfaceDescription d;
    env_read_interface_file(kAddinFile, d);
    const std::shared_ptr<InterfaceObjectSet> sensor = d.classObjects.at("Sensor");
    env_read_interface_file(::testing::TempDir() + "no_such_interface.QMX", d);
    EXPECT_EQ(dump(d), kAddinDump);

    // A set handed out stays the class's set when a later file adds to the same description.
    env_read_interface_file(write("CLASSBEGIN\nSensor\nOBJECTSBEGIN\n7\nOBJECTSEND\nCLASSEND\nEND\n"), d);
    EXPECT_EQ(d.classObjects.at("Sensor"), sensor);
    EXPECT_EQ(*sensor, (InterfaceObjectSet{1, 2, 7}));
}

using EnvInterfaceClasses = TempFiles;

std::string dump(const InterfaceClassLines& classes) {
    std::string out;
    for (const auto& [name, lines] : classes) {
        out += name + ":";
        for (const std::string& l : lines) out += " [" + l + "]";
        out += "\n";
    }
    return out;
}

TEST_F(EnvInterfaceClasses, CollectsTheLinesOfEachClassBlock) {
    const char want[] =
        "OMTimerManager: [ALL] [OBJECTSBEGIN] [OBJECTSEND] [OPBEGIN] [OPEND] "
        "[advanceTime#\";;OMTimerManager;;advanceTime\".\"int\"#]\n"
        "Sensor: [1] [2] [OBJECTSBEGIN] [OBJECTSEND] [OPBEGIN] [OPEND] "
        "[read#\";;Sensor;;read\".\"int\"#] [reset#\";;Sensor;;reset\".\"void\"#]\n";
    InterfaceClassLines lf;
    env_read_interface_classes(kAddinFile, lf);
    EXPECT_EQ(dump(lf), want);
    InterfaceClassLines crlf;
    env_read_interface_classes(write(with_crlf(slurp(kAddinFile))), crlf);
    EXPECT_EQ(dump(crlf), want);
}

TEST_F(EnvInterfaceClasses, Cases) {
    struct Case { const char* file; const char* want; };
    const Case cases[] = {
        // A derived description gives back exactly the lines written for each class.
        {"CLASSBEGIN\nA\nev1\nev2\nCLASSEND\nCLASSBEGIN\nB\nCLASSEND\nEND\n", "A: [ev1] [ev2]\nB:\n"},
        // A second block of a class replaces the first.
        {"CLASSBEGIN\nA\nx\nCLASSEND\nCLASSBEGIN\nA\ny\nCLASSEND\nEND\n", "A: [y]\n"},
        // Lines before a class block are dropped by it; any END line stops the reading.
        {"junk\nCLASSBEGIN\nA\nx\nEND\nCLASSEND\n", ""},
        {"CLASSBEGIN\nA\nx\nCLASSEND\nCLASSBEGIN\nB\ny", "A: [x]\n"},
        {"CLASSBEGIN\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        InterfaceClassLines classes;
        env_read_interface_classes(write(c.file), classes);
        EXPECT_EQ(dump(classes), c.want) << c.file;
    }
    InterfaceClassLines kept{{"K", {"k"}}};
    env_read_interface_classes(::testing::TempDir() + "no_such_interface.QMX", kept);
    EXPECT_EQ(dump(kept), "K: [k]\n");
}

}  // namespace
