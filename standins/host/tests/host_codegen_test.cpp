// Code generation from a prepared folder, the statechart implementation of a configuration and
// controlled files.
#include "host_element.h"
#include "host_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace qmxhost;
namespace fs = std::filesystem;

namespace {

// Checks code generation that copies a prepared folder into a configuration's directory, the
// conditions under which it refuses, and what a model answers about statechart implementations and
// controlled files. SetUp lays out a temporary folder with prepared sources, an outdated generated
// file and a model, and loads the model last. The tests share folder and model, and one of them
// replaces the model for each of its cases. TearDown deletes the whole folder, including what
// generation wrote.
class HostCodeGeneration : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/host_codegen_XXXXXX";
        folder = mkdtemp(pattern);
        write("prepared/Main.cpp", "int main() {}\n");
        write("prepared/sub/A.cpp", "// A\n");
        // Differs from the prepared Main.cpp, so the content tells whether a copy took place.
        write("gen/Main.cpp", "old\n");
        // Debug is the active configuration, and its two folders are relative: the tests expect
        // them beside the model file. Plain sets neither folder nor implementation and serves for
        // the empty answer.
        write("m.hostmodel.xml", R"(<hostmodel version="1">
  <application activeConfiguration="Pkg::Exe::Debug"/>
  <project name="P">
    <Package name="Pkg">
      <Class name="Ctx">
        <ControlledFile name="cover.html"><stereotype name="ModelCoverageResult"/></ControlledFile>
      </Class>
      <Component name="Exe">
        <Scope ref="Pkg::Ctx"/>
        <Configuration name="Debug" directory="gen" codeSource="prepared" statechartImplementation="Flat"/>
        <Configuration name="Plain"/>
      </Component>
    </Package>
  </project>
</hostmodel>
)");
        std::string error;
        model = HostModel::load(folder + "/m.hostmodel.xml", &error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use model
        // without checking it.
        ASSERT_TRUE(model) << error;
    }
    void TearDown() override { fs::remove_all(folder); }

    // Creates missing parent folders and replaces an existing file. The temporary stream closes at
    // the end of the statement, so the file is complete on return.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories(fs::path(folder + "/" + name).parent_path());
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty text, so a missing file fails a comparison
    // with expected content.
    std::string read(const std::string& name) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int codeState(const std::string& configuration) {
        // Neither of the states the tests expect, 1 before generating and 0 after it, so a call
        // that sets nothing shows.
        int state = -1;
        model->find<IRPConfiguration>(configuration)->getCodeState(&state);
        return state;
    }

    std::string folder;
    std::shared_ptr<HostModel> model;
};

TEST_F(HostCodeGeneration, GenerationCopiesThePreparedFolderUnlessRefused) {
    RPApplicationPtr app = model->application();
    EXPECT_EQ(codeState("Pkg::Exe::Debug"), 1);
    // This failure is used up by the next generate(); the later call succeeds without its being
    // cleared.
    model->hooks().failCall("generate", RP_E_FAIL, nullptr, 1);
    EXPECT_EQ(app->generate(), RP_E_FAIL);
    EXPECT_EQ(read("gen/Main.cpp"), "old\n");
    // The subfolder exists only in the prepared sources, so its absence shows that they were not
    // copied.
    EXPECT_FALSE(fs::exists(folder + "/gen/sub"));
    EXPECT_EQ(codeState("Pkg::Exe::Debug"), 1);

    model->hooks().onBuild = [](const HostBuildRequest&) { return RP_E_FAIL; };
    EXPECT_EQ(app->generate(), RP_E_FAIL);
    EXPECT_EQ(read("gen/Main.cpp"), "old\n");
    // Without this reset the hook would refuse the next generation too.
    model->hooks().onBuild = nullptr;

    EXPECT_EQ(app->generate(), RP_S_OK);
    EXPECT_EQ(read("gen/Main.cpp"), "int main() {}\n");
    EXPECT_EQ(read("gen/sub/A.cpp"), "// A\n");
    EXPECT_EQ(codeState("Pkg::Exe::Debug"), 0);

    // The writer keeps the attributes.
    std::string error;
    ASSERT_TRUE(model->save(folder + "/saved.hostmodel.xml", &error)) << error;
    const std::string saved = read("saved.hostmodel.xml");
    EXPECT_NE(saved.find("codeSource=\"prepared\""), std::string::npos);
    EXPECT_NE(saved.find("<ControlledFile name=\"cover.html\""), std::string::npos);
}

TEST_F(HostCodeGeneration, PreparedSourcesAnswerOnlyTheModelTheyWereWrittenFor) {
    RPApplicationPtr app = model->application();
    // Preparing: the record of this model, written where QMX_PREPARE_INPUTS says.
    setenv("QMX_PREPARE_INPUTS", (folder + "/record").c_str(), 1);
    const RPStatus prepared = app->generate();
    // The status is kept and asserted only after this, so a failed generation does not leave the
    // variable set for other tests in the process.
    unsetenv("QMX_PREPARE_INPUTS");
    ASSERT_EQ(prepared, RP_S_OK);
    const std::string record = read("record/qmxhost.inputs");
    // The line break before and the blank after the path make it match a whole entry, not a part
    // of a longer path.
    EXPECT_NE(record.find("\nPkg::Exe::Debug "), std::string::npos) << record;
    EXPECT_NE(record.find("\nPkg::Ctx "), std::string::npos) << record;
    // Stored beside the prepared folder under its name plus .inputs, the record is what the
    // following generations are compared with.
    write("prepared.inputs", record);

    // The same model, generated again after the code state and folder changed: copied.
    write("gen/Main.cpp", "old\n");
    // Sets back what the successful generation changed; the code state must not count as a
    // difference in the model.
    model->find("Pkg::Exe::Debug", "Configuration")->setAttribute("codeState", "1");
    EXPECT_EQ(app->generate(), RP_S_OK);
    EXPECT_EQ(read("gen/Main.cpp"), "int main() {}\n");

    // A scope element or the configuration changed: refused, nothing copied, the reason shown.
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* differs;
    };
    // The lambdas capture this and not a model, so each change reaches the model loaded for its
    // own round.
    const Case cases[] = {
        {"an attribute added to a class of the scope",
         [this] { model->add(model->find("Pkg::Ctx", "Class"), "Attribute", "broken"); }, "Pkg::Ctx"},
        {"another statechart implementation",
         [this] { model->find("Pkg::Exe::Debug", "Configuration")->setAttribute("statechartImplementation", "Reusable"); },
         "Pkg::Exe::Debug"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // A fresh load keeps the changes of one case out of the next. The application has to be
        // fetched again, as the old one belongs to the replaced model.
        model = HostModel::load(folder + "/m.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        app = model->application();
        write("gen/Main.cpp", "old\n");
        c.change();
        EXPECT_EQ(app->generate(), RP_E_FAIL);
        EXPECT_EQ(read("gen/Main.cpp"), "old\n");
        // The record is compared as a whole, with its final line break, so any change to the
        // message's wording has to be made here too.
        const std::string shown = "writeToOutputWindow Build|qmxhost: no code generator runs here: the prepared sources " +
                                  folder + "/prepared were written for another model (" + c.differs +
                                  " differs); prepare them for this one, see examples/road/README.md\n";
        const auto& records = model->hooks().records();
        EXPECT_NE(std::find(records.begin(), records.end(), shown), records.end()) << shown;
    }
}

TEST_F(HostCodeGeneration, StatechartImplementationAndControlledFiles) {
    std::string implementation;
    model->find<IRPConfiguration>("Pkg::Exe::Debug")->getStatechartImplementation(&implementation);
    EXPECT_EQ(implementation, "Flat");
    // The string still holds Flat, so the getter has to clear it for a configuration without the
    // attribute.
    model->find<IRPConfiguration>("Pkg::Exe::Plain")->getStatechartImplementation(&implementation);
    EXPECT_EQ(implementation, "");

    RPCollectionPtr nested;
    ASSERT_EQ(model->find<IRPModelElement>("Pkg::Ctx")->getNestedElements(&nested), RP_S_OK);
    int count = 0;
    nested->getCount(&count);
    // The stereotype inside the controlled file is not counted as a nested element of the class.
    ASSERT_EQ(count, 1);
    RPUnknownPtr item;
    nested->getItem(1, &item);
    auto file = RPQuery<IRPModelElement>(item);
    ASSERT_TRUE(file);
    std::string text;
    file->getMetaClass(&text);
    EXPECT_EQ(text, "ControlledFile");
    file->getName(&text);
    EXPECT_EQ(text, "cover.html");
}

}  // namespace
