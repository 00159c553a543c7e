// The environment file: its frame, the access-path flag of the configuration, and one file that
// combines a provided class, global operations and a test context inside a package.
#include "environment_fixture.h"

#include "CPPEnvironmentGenerator.h"

#include <filesystem>

namespace {

// TNAMES starts with the return type, so start has the two types void and int but the single
// parameter name n, and gfun has void alone.
const char* kCombined =
    "CLASS \";;A\" c1 FILE \"A.h\" LINE 1  OOVMNAME A\n"
    "CLASS \";;Pkg;;Ctx\" c2 FILE \"Ctx.h\" LINE 2  OOVMNAME Ctx\n"
    "ROUTINE \";;A;;start\" r1 FILE \"A.h\" LINE 3 IN ;;A PUBLIC DEFINED PNAMES( n ) TNAMES( void int ) "
    "CNAMES( \"void\" \"int\" ) IDENT start_1  OOVMNAME start\n"
    "VARIABLE \";;Pkg;;Ctx;;itsA\" v1 FILE \"Ctx.h\" LINE 4 TYPE A.* CTYPE \"A *\" IN ;;Pkg;;Ctx public\n"
    "ROUTINE \";;gfun\" r2 FILE \"g.h\" LINE 5 PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT gfun_1  "
    "OOVMNAME gfun\n"
    "VARIABLE \";;gLimit\" v2 FILE \"g.h\" LINE 6 TYPE int CTYPE \"int\"\n";

class EnvironmentFileTest : public EnvironmentTest {
protected:
    std::string Generate() {
        CPPEnvironmentGenerator generator(configuration);
        generator.Generate(path);
        // The generator ends with this call, so its error flag is copied out for the test to
        // check.
        hasErrors = generator.hasErrors;
        return ReadAll(path);
    }
    std::string path = base + "/never";
    bool hasErrors = false;
    void SetUp() override {
        EnvironmentTest::SetUp();
        // The real path can only be formed now, because the fixture's SetUp sets work; the initial
        // value is replaced before a test body runs.
        path = work + "/src/ovs.QMXEnv.cpp";
    }
};

TEST_F(EnvironmentFileTest, FrameWithoutSelectedClasses) {
    Load("");
    configuration->ENV_MODE = 0;
    // Starts as true so that the check below proves that generating without selections clears the
    // flag.
    configuration->usesAccessPaths = true;
    EXPECT_EQ(Generate(), Golden("EmptyEnvironment.cpp"));
    EXPECT_FALSE(configuration->usesAccessPaths);
    EXPECT_FALSE(hasErrors);
}

TEST_F(EnvironmentFileTest, TimestepEnvironment) {
    Load("");
    configuration->ENV_MODE = 1;
    configuration->TIMESTEPS = 7;
    const std::string text = Generate();
    EXPECT_NE(text.find("\t\t\t\t{ i = omvex_nondet(3); omvex_nondet_var =  1; }\n"), std::string::npos);
    // The timestep is the branch for i == 2, and the 7 set above must appear in it as the literal
    // step length.
    EXPECT_NE(text.find("\t\t\t} // end handling timeouts\n\n"
                        "\t\t\telse if(i == 2) { // do timestep\n"
                        "// Take timeouts until a fixed period of time has passed or no more timouts are possible\n"
                        "// the time that shall be passed\n"
                        "\t\t\t\tint timestep_step = 7;\n"
                        "\t\t\t\tint timestep_elapsed = 0;\n"),
              std::string::npos);
}

TEST_F(EnvironmentFileTest, CombinesClassGlobalOperationsAndATestContextInAPackage) {
    Load(kCombined);
    // Unlike start, gfun has no access word in the list, so it is set by hand. The cast is
    // unchecked, so the key has to name a routine.
    static_cast<CppRoutine*>(component->GetSourceInterface()->GetEntity("ROUTINE|gfun_1|"))->inWord = "PUBLIC";
    NewContext("Ctx");
    Part(context, "itsA", Sut("A"), "1");
    configuration->ENV_MODE = 0;
    // Two choices for A, separated by a comma: 0 and the path to the part itsA of the test
    // context. The path is what turns usesAccessPaths on.
    Select("CLASS|::A", "0,Ctx.itsA");
    Select("ROUTINE|start_1|::A", "*");
    Select("ARGUMENT|start_1|::A|0", "1..3");
    Select("ROUTINE|gfun_1|", "*");
    Select("VARIABLE|::gLimit", "5");
    EXPECT_EQ(Generate(), Golden("CombinedEnvironment.cpp"));
    EXPECT_TRUE(configuration->usesAccessPaths);
    EXPECT_FALSE(hasErrors);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(EnvironmentFileTest, HeadersOnceAndTheFlagKeptWhenTheFileCannotBeOpened) {
    Load("CLASS \";;A\" c1 FILE \"shared.h\" LINE 1  OOVMNAME A\n"
         "CLASS \";;B\" c2 FILE \"shared.h\" LINE 2  OOVMNAME B\n");
    Select("CLASS|::A", "*");
    Select("CLASS|::B", "*");
    const std::string text = Generate();
    // The search text runs on into the line after the include, so a second include of shared.h
    // directly behind the first would break the match.
    EXPECT_NE(text.find("#include \"oxf/OMThread.h\"\n#include \"shared.h\"\n// for recognizing"),
              std::string::npos);

    configuration->usesAccessPaths = true;
    // The file from the first run has to go first, since a folder cannot be created over it.
    // Opening the path for writing then fails, and the flag must keep its old value, where a
    // successful run without access paths would clear it.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);  // a folder in the file's place
    Generate();
    EXPECT_TRUE(configuration->usesAccessPaths);
}

}  // namespace
