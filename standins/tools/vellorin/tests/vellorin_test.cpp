// The stub-generator stand-in run as a program, as the add-in's script runs it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win_process.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder holding a small source and a target configuration. Run
// writes an options file there, starts the real program on it and returns its exit status, and the
// test then judges the files left in the folder. Write, Read and Exists take names relative to
// that folder, so a test can prepare files before Run and inspect them afterwards.
class VellorinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/vellorin_XXXXXX";
        dir_ = mkdtemp(pattern);
        fs::create_directories(Path("src"));
        fs::create_directories(Path("tmp"));
        Write("src/dastrel.Fullmodel.cpp", "int main() { return 0; }\n");
        Write("tmp/targetconfig.xml", "<TargetConfig/>\n");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // Binary mode keeps CRLF and LF exactly as given. The temporary stream closes at the end of
    // the statement, so the text is in the file before the program starts.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // A missing file also reads as an empty string, so expecting "" proves nothing without Exists.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) const { return fs::exists(Path(name)); }

    // Runs Vellorin over the options the add-in writes (product lists and friend files that do not
    // exist), with extra lines before the source ("@" stands for the test's folder).
    int Run(const std::vector<std::string>& extra) const {
        std::vector<std::string> lines = {
            "-D", "QMX_MODIFICATIONS_TO_OXF", "--config_xml", "@/tmp/targetconfig.xml", "--error_output",
            "@/Warnings.QMX", "--do_not_stub", "@/config/fmf.uml.QMX", "--unstubbed_base_classes",
            "@/config/sfa.baseClasses.uml.QMX", "--cpp_output", "@/src/stub.Fullmodel.cpp", "--stub_defs",
            "@/src/ovs.stub_defs.cpp", "--no_fieldinit", "@/stub.attribute.files.QMX", "--no_fieldinit_single",
            "@/stub.attribute.single.QMX", "--fieldinit_single", "@/config/sfa.set.uml.QMX", "--friend_stub_decls",
            "@/friend.options1.QMX", "--friend_stub_after_type_decls", "@/friend.options2.QMX", "--no_mem_check",
            "-tused"};
        // Extra options follow the standard ones, so a second "--cpp_output" or "--stub_defs"
        // comes after the default it is to replace. The source goes last because the last
        // positional line is taken as the source.
        lines.insert(lines.end(), extra.begin(), extra.end());
        lines.push_back("@/src/dastrel.Fullmodel.cpp");
        std::string text;
        for (std::string line : lines) {
            // Each pass replaces the first "@" left, so "@/src" becomes
            // "/tmp/vellorin_ab12CD/src". The loop ends only because the folder name contains no
            // "@" itself.
            for (std::size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, dir_);
            text += line + "\r\n";
        }
        Write("invokeStubber.txt", text);
        const qmxwin::ProcessStart r =
            qmxwin::run_program_and_wait(VELLORIN, {VELLORIN, "--options_file", Path("invokeStubber.txt")});
        // An ASSERT macro returns without a value and would not compile in a function returning
        // int.
        EXPECT_TRUE(r.started);
        return r.exitStatus;
    }

    std::string dir_;
};

TEST_F(VellorinTest, CopiesTheSourceWritesEmptyStubsAndCarriesThePreparedProgram) {
    Write("src/dastrel.Fullmodel.cpp.ovs", "OORET\n");
    Write("src/dastrel.Fullmodel.cpp.ovs.inputs", "source 0123\n");
    ASSERT_EQ(Run({"--report", "a.cpp:3: warning: checked"}), 0);
    EXPECT_EQ(Read("src/stub.Fullmodel.cpp.ovs.inputs"), "source 0123\n") << "the program's record goes along";
    EXPECT_EQ(Read("src/stub.Fullmodel.cpp"), "int main() { return 0; }\n");
    EXPECT_TRUE(Exists("src/ovs.stub_defs.cpp"));
    EXPECT_EQ(Read("src/ovs.stub_defs.cpp"), "");
    EXPECT_EQ(Read("src/stub.Fullmodel.cpp.ovs"), "OORET\n");
    EXPECT_EQ(Read("Warnings.QMX"), "a.cpp:3: warning: checked\n");
}

TEST_F(VellorinTest, AMissingSourceFailsWithAnErrorBlockAndLeavesNoOlderOutput) {
    // Older outputs are planted first, so their absence afterwards shows removal rather than
    // merely that nothing was written.
    Write("src/stub.Fullmodel.cpp", "older\n");
    Write("src/stub.Fullmodel.cpp.ovs", "older\n");
    Write("src/stub.Fullmodel.cpp.ovs.inputs", "older\n");
    fs::remove(Path("src/dastrel.Fullmodel.cpp"));
    EXPECT_EQ(Run({}), 1);
    EXPECT_FALSE(Exists("src/stub.Fullmodel.cpp"));
    EXPECT_FALSE(Exists("src/stub.Fullmodel.cpp.ovs"));
    EXPECT_FALSE(Exists("src/stub.Fullmodel.cpp.ovs.inputs"));
    EXPECT_EQ(Read("Warnings.QMX"), Path("src/dastrel.Fullmodel.cpp") + ":1: error: cannot read the source file\n\n");
}

TEST_F(VellorinTest, AnOutputThatCannotBeWrittenLeavesNoStubFileEither) {
    // The output names a folder.
    EXPECT_EQ(Run({"--cpp_output", "@/src"}), 1);
    // The stub definitions are written only after the copy succeeds, so a failed copy ends the run
    // before this file is created.
    EXPECT_FALSE(Exists("src/ovs.stub_defs.cpp"));
    EXPECT_EQ(Read("src/dastrel.Fullmodel.cpp"), "int main() { return 0; }\n");
}

TEST_F(VellorinTest, AnOutputThatNamesAnInputLeavesTheInputAsItIs) {
    EXPECT_EQ(Run({"--cpp_output", "@/src/dastrel.Fullmodel.cpp"}), 0);
    EXPECT_EQ(Read("src/dastrel.Fullmodel.cpp"), "int main() { return 0; }\n");
    EXPECT_TRUE(Exists("src/ovs.stub_defs.cpp"));
    // The stub definitions or the output named as an input (also by another spelling): the input
    // is neither removed nor emptied, and the other outputs are written as usual.
    Write("src/dastrel.Fullmodel.cpp.ovs", "OORET\n");
    // The second row reaches the configuration through "src/..", so comparing path texts alone
    // would miss the match. All rows share one folder, so damage done by one run would still show
    // in the next.
    const std::vector<std::vector<std::string>> cases = {
        {"--stub_defs", "@/src/dastrel.Fullmodel.cpp"}, {"--stub_defs", "@/src/../tmp/targetconfig.xml"},
        {"--stub_defs", "@/src/dastrel.Fullmodel.cpp.ovs"}, {"--cpp_output", "@/tmp/targetconfig.xml"}};
    for (const std::vector<std::string>& extra : cases) {
        EXPECT_EQ(Run(extra), 0) << extra[0] << " " << extra[1];
        EXPECT_EQ(Read("src/dastrel.Fullmodel.cpp"), "int main() { return 0; }\n") << extra[0] << " " << extra[1];
        EXPECT_EQ(Read("src/dastrel.Fullmodel.cpp.ovs"), "OORET\n") << extra[0] << " " << extra[1];
        EXPECT_EQ(Read("tmp/targetconfig.xml"), "<TargetConfig/>\n") << extra[0] << " " << extra[1];
    }
    // The last row sends its output elsewhere, so this copy remains from the rows before it.
    EXPECT_EQ(Read("src/stub.Fullmodel.cpp"), "int main() { return 0; }\n");  // from the stub rows
}

}  // namespace
