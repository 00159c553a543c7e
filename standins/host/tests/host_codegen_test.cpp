// Code generation from a prepared folder, the statechart implementation of a configuration and
// controlled files.
#include "host_element.h"
#include "host_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace qmxhost;
namespace fs = std::filesystem;

namespace {

class HostCodeGeneration : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/host_codegen_XXXXXX";
        folder = mkdtemp(pattern);
        write("prepared/Main.cpp", "int main() {}\n");
        write("prepared/sub/A.cpp", "// A\n");
        write("gen/Main.cpp", "old\n");
        write("m.hostmodel.xml", R"(<hostmodel version="1">
  <application activeConfiguration="Pkg::Exe::Debug"/>
  <project name="P">
    <Package name="Pkg">
      <Class name="Ctx">
        <ControlledFile name="cover.html"><stereotype name="ModelCoverageResult"/></ControlledFile>
      </Class>
      <Component name="Exe">
        <Configuration name="Debug" directory="gen" codeSource="prepared" statechartImplementation="Flat"/>
        <Configuration name="Plain"/>
      </Component>
    </Package>
  </project>
</hostmodel>
)");
        std::string error;
        model = HostModel::load(folder + "/m.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const std::string& name, const std::string& text) {
        fs::create_directories(fs::path(folder + "/" + name).parent_path());
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int codeState(const std::string& configuration) {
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
    model->hooks().failCall("generate", RP_E_FAIL, nullptr, 1);
    EXPECT_EQ(app->generate(), RP_E_FAIL);
    EXPECT_EQ(read("gen/Main.cpp"), "old\n");
    EXPECT_FALSE(fs::exists(folder + "/gen/sub"));
    EXPECT_EQ(codeState("Pkg::Exe::Debug"), 1);

    model->hooks().onBuild = [](const HostBuildRequest&) { return RP_E_FAIL; };
    EXPECT_EQ(app->generate(), RP_E_FAIL);
    EXPECT_EQ(read("gen/Main.cpp"), "old\n");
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

TEST_F(HostCodeGeneration, StatechartImplementationAndControlledFiles) {
    std::string implementation;
    model->find<IRPConfiguration>("Pkg::Exe::Debug")->getStatechartImplementation(&implementation);
    EXPECT_EQ(implementation, "Flat");
    model->find<IRPConfiguration>("Pkg::Exe::Plain")->getStatechartImplementation(&implementation);
    EXPECT_EQ(implementation, "");

    RPCollectionPtr nested;
    ASSERT_EQ(model->find<IRPModelElement>("Pkg::Ctx")->getNestedElements(&nested), RP_S_OK);
    int count = 0;
    nested->getCount(&count);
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
