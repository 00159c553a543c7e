// The source parser's stand-in run as a program, as the synchronisation runs it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win_process.h"

namespace fs = std::filesystem;

namespace {

class TovariTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tovari_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs Tovari over an options file of these lines ("@" stands for the test's folder).
    int Run(const std::vector<std::string>& lines) const {
        std::string text;
        for (std::string line : lines) {
            for (std::size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, dir_);
            text += line + "\r\n";
        }
        Write("invokeTovari.txt", text);
        std::vector<std::string> args = {TOVARI, "--options_file", Path("invokeTovari.txt")};
        const qmxwin::ProcessStart r = qmxwin::run_program_and_wait(TOVARI, args);
        EXPECT_TRUE(r.started);
        return r.exitStatus;
    }
    // Writes the record of the sources these options give beside the prepared list, as
    // examples/prepare-inputs does: a prepared list without one answers nothing.
    void Record(const std::vector<std::string>& lines, const std::string& list) const {
        setenv("QMX_PREPARE_INPUTS", Path("prepared").c_str(), 1);
        const int status = Run(lines);
        unsetenv("QMX_PREPARE_INPUTS");
        ASSERT_EQ(status, 0) << Read("Warnings.QMX");
        fs::copy_file(Path("prepared/Tovari.inputs"), Path(list + ".inputs"), fs::copy_options::overwrite_existing);
    }
    // The options file as the add-in writes it, with the source last.
    std::vector<std::string> Options(const std::string& source) const {
        return {"--info_file", "@/comp/Tovari.txt", "-D", "QMX_MODIFICATIONS_TO_OXF", "--config_xml",
                "@/tmp/targetconfig.xml", "-I", "@/code", "-D", "RHAPQMX", "--error_output",
                "@/Warnings.QMX", "--exceptions", "--tdef_params", "--no_class_name_injection",
                "--unknown_flag", "--template_info_file", "@/info.ti", source};
    }

    std::string dir_;
};

TEST_F(TovariTest, CopiesTheFirstPreparedEntityList) {
    Write("tmp/targetconfig.xml", "<TargetConfig/>\n");
    Write("code/Main.cpp", "");
    Write("code/A.cpp", "");
    Write("code/A.cpp.tovari.txt", "CLASS \";;A\" c1\n");
    Write("code/B.cpp.tovari.txt", "CLASS \";;B\" c2\n");
    Write("Tovari.all.cpp", "namespace std {};\n#include \"" + dir_ + "/code/Main.cpp\"\r\n#include \"" + dir_ +
                                "/code/A.cpp\"\n#include \"" + dir_ + "/code/B.cpp\"\n");
    Record(Options("@/Tovari.all.cpp"), "code/A.cpp.tovari.txt");
    Write("Warnings.QMX", "");
    EXPECT_EQ(Run(Options("@/Tovari.all.cpp")), 0);
    EXPECT_EQ(Read("comp/Tovari.txt"), "CLASS \";;A\" c1\n");
    EXPECT_EQ(Read("Warnings.QMX"), "");
}

TEST_F(TovariTest, FailuresLeaveAnEmptyListAndAnErrorBlock) {
    struct Case {
        const char* what;
        bool config;
        bool source;
        bool prepared;
        std::string reason;
    };
    const Case cases[] = {
        {"no prepared list", true, true, false, "no prepared entity list beside the included files"},
        {"no target configuration", false, true, true,
         "cannot read the target configuration '" + dir_ + "/tmp/targetconfig.xml'"},
        {"no source", true, false, true, "cannot read the source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Write("comp/Tovari.txt", "old list\n");
        if (c.config) Write("tmp/targetconfig.xml", "<TargetConfig/>\n");
        if (c.source) Write("Tovari.all.cpp", "#include \"" + dir_ + "/code/A.cpp\"\n");
        if (c.prepared) Write("code/A.cpp.tovari.txt", "CLASS \";;A\" c1\n");
        Write("Warnings.QMX", "earlier\n");
        EXPECT_EQ(Run(Options("@/Tovari.all.cpp")), 1);
        EXPECT_EQ(Read("comp/Tovari.txt"), "");
        EXPECT_EQ(Read("Warnings.QMX"), "earlier\n" + dir_ + "/Tovari.all.cpp:1: error: " + c.reason + "\n\n");
    }
}

TEST_F(TovariTest, MissingOutputsAndBadCommandLines) {
    Write("tmp/targetconfig.xml", "<TargetConfig/>\n");
    Write("Tovari.all.cpp", "");
    // Without an info file: the block goes to the error output only.
    EXPECT_EQ(Run({"--config_xml", "@/tmp/targetconfig.xml", "--error_output", "@/Warnings.QMX",
                   "--report", "a.cpp:2: warning: injected", "@/Tovari.all.cpp"}),
              1);
    EXPECT_EQ(Read("Warnings.QMX"),
              "a.cpp:2: warning: injected\n" + dir_ + "/Tovari.all.cpp:1: error: no --info_file given\n\n");
    EXPECT_FALSE(fs::exists(Path("comp")));
    const qmxwin::ProcessStart r = qmxwin::run_program_and_wait(TOVARI, {TOVARI, "--options"});
    EXPECT_EQ(r.exitStatus, 2);
}

}  // namespace

namespace {

// A prepared entity list answers only the sources it was made from: the files that the source
// includes from the list's folder and the files they include from there.
TEST_F(TovariTest, APreparedListAnswersOnlyTheSourcesItWasMadeFrom) {
    Write("tmp/targetconfig.xml", "<TargetConfig/>\n");
    Write("framework/oxf.h", "// framework\n");
    const auto reset = [this] {
        Write("code/Main.cpp", "#include \"A.h\"\n#include \"oxf/oxf.h\"\n");
        Write("code/A.h", "class A {};\n");
        Write("code/A.cpp", "#include \"A.h\"\n");
        Write("code/Main.cpp.tovari.txt", "CLASS \";;A\" c1\n");
    };
    Write("Tovari.all.cpp", "#include \"" + dir_ + "/framework/oxf.h\"\n#include \"" + dir_ +
                                "/code/Main.cpp\"\n#include \"" + dir_ + "/code/A.cpp\"\n");
    reset();
    setenv("QMX_PREPARE_INPUTS", Path("prepared").c_str(), 1);
    const int prepared = Run(Options("@/Tovari.all.cpp"));
    unsetenv("QMX_PREPARE_INPUTS");
    ASSERT_EQ(prepared, 0) << Read("Warnings.QMX");
    const std::string record = Read("prepared/Tovari.inputs");
    EXPECT_NE(record.find("\nMain.cpp "), std::string::npos) << record;
    EXPECT_NE(record.find("\nA.h "), std::string::npos) << record;
    EXPECT_NE(record.find("\nA.cpp "), std::string::npos) << record;
    EXPECT_EQ(record.find("oxf.h"), std::string::npos) << "not a file of the list's folder: " << record;

    struct Case {
        const char* file;  // changed to "class A { int b; };\n"; "" for none
        const char* differs;
    };
    for (const Case& c : {Case{"", nullptr}, Case{"framework/oxf.h", nullptr}, Case{"code/A.h", "A.h"},
                          Case{"code/A.cpp", "A.cpp"}, Case{"code/Main.cpp.tovari.txt.inputs", "no record"},
                          Case{"code/Main.cpp.tovari.txt.inputs/", "no record"}}) {
        SCOPED_TRACE(c.file);
        reset();
        fs::remove_all(Path("code/Main.cpp.tovari.txt.inputs"));
        Write("code/Main.cpp.tovari.txt.inputs", record);
        Write("Warnings.QMX", "");
        if (c.differs != nullptr && std::string(c.differs) == "no record") {
            // No readable record: missing, or a folder in its place.
            fs::remove(Path("code/Main.cpp.tovari.txt.inputs"));
            if (std::string(c.file).back() == '/') fs::create_directories(Path(c.file));
            EXPECT_EQ(Run(Options("@/Tovari.all.cpp")), 1);
            EXPECT_EQ(Read("comp/Tovari.txt"), "");
            EXPECT_NE(Read("Warnings.QMX").find("the prepared entity list " + Path("code/Main.cpp.tovari.txt") +
                                                " has no readable record of the inputs it was made from (" +
                                                Path("code/Main.cpp.tovari.txt.inputs") + ")"),
                      std::string::npos)
                << Read("Warnings.QMX");
            continue;
        }
        Write("Warnings.QMX", "");
        if (*c.file) Write(c.file, "class A { int b; };\n");
        const int status = Run(Options("@/Tovari.all.cpp"));
        if (c.differs == nullptr) {
            EXPECT_EQ(status, 0) << Read("Warnings.QMX");
            EXPECT_EQ(Read("comp/Tovari.txt"), "CLASS \";;A\" c1\n");
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(Read("comp/Tovari.txt"), "");
        EXPECT_EQ(Read("Warnings.QMX"), Path("Tovari.all.cpp") +
                                            ":1: error: Tovari: no C++ source parser runs here: the prepared "
                                            "entity list " +
                                            Path("code/Main.cpp.tovari.txt") + " was made for other sources (" +
                                            c.differs + " differs); prepare one for these, see "
                                            "examples/road/README.md\n\n");
    }
}

// A list written for the sources in another folder names its files there while the list's folder
// holds them: the sources' folder moved (that folder no longer holds them) or was copied from there
// (it still does, and the run would read them there), and the list is refused, saying which. The
// list's own folder reached through a link is no other folder.
TEST_F(TovariTest, AListWrittenForTheSourcesInAnotherFolderIsRefused) {
    Write("tmp/targetconfig.xml", "<TargetConfig/>\n");
    Write("code/Main.cpp", "#include \"A.h\"\n");
    Write("code/A.h", "class A {};\n");
    Write("Tovari.all.cpp", "#include \"" + dir_ + "/code/Main.cpp\"\n");
    Write("kept/A.h", "class A {};\n");
    Write("kept/Main.cpp.tovari.txt", "");
    Write("shared/A.h", "class A {};\n");  // a folder of headers, not a copy: it lacks the list
    std::filesystem::create_directory_symlink(Path("code"), Path("link"));
    struct Case {
        const char* folder;  // the folder the list names its files in ("@" the test's folder)
        const char* why;     // empty: the list answers
    };
    for (const Case& c : {Case{"@/code", ""}, Case{"@/link", ""}, Case{"@/shared", ""},
                          Case{"@/old", ", which does not hold them, while they lie in @/code: the sources' folder moved "
                                        "since the list was written"},
                          Case{"@/kept", ", not in @/code where they lie too: the list was prepared for the sources "
                                         "in another folder, which this one was copied from"}}) {
        SCOPED_TRACE(c.folder);
        std::string folder = c.folder;
        folder.replace(0, 1, dir_);
        Write("code/Main.cpp.tovari.txt", "CLASS \";;A\" c1 FILE \"" + folder + "/A.h\" LINE 1\n");
        Record(Options("@/Tovari.all.cpp"), "code/Main.cpp.tovari.txt");
        Write("Warnings.QMX", "");
        const int status = Run(Options("@/Tovari.all.cpp"));
        std::string why = c.why;
        if (why.empty()) {
            EXPECT_EQ(status, 0) << Read("Warnings.QMX");
            continue;
        }
        why.replace(why.find('@'), 1, dir_);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(Read("comp/Tovari.txt"), "");
        EXPECT_EQ(Read("Warnings.QMX"),
                  Path("Tovari.all.cpp") + ":1: error: Tovari: no C++ source parser runs here: the prepared entity "
                  "list " + Path("code/Main.cpp.tovari.txt") + " names its files in " + folder + why +
                  "; prepare the list for this folder (scripts/road-stage stages the road sample again), see "
                  "examples/road/README.md\n\n");
    }
}

}  // namespace
