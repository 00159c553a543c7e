// The option setters over the engine's option record, and the options file of the compiler run.
#include "engine_options.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler_run.h"
#include "sarnol_options.h"

namespace {

// Checks that the option setters fill the one global sarnol_options record and that
// compiler_options_text turns this record into the compiler's options file, one entry per line.
// The setters are called as callers would use them, and the results are read back from the record
// or from the generated text. Since the record outlives a test, the fixture resets it before and
// after each one, so start values can be checked and no option leaks into the next test.
class EngineOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { sarnol_options_reset(); }
    void TearDown() override { sarnol_options_reset(); }
};

using Flag = std::int32_t (*)();
using Text = std::int32_t (*)(const char*);
using Number = std::int32_t (*)(std::int32_t);

TEST_F(EngineOptionsTest, StartValuesAndWhatEachSetterStores) {
    // A const reference: the test can read the record but changes it only through the setters and
    // the reset.
    const SarnolOptions& o = sarnol_options;
    struct NumberCase {
        const char* what;
        Number setter;
        // Points into the live global record, so a row reads the current value each time, also
        // after the reset further down.
        const std::int32_t* field;
        std::int32_t start;
    };
    const NumberCase numbers[] = {
        {"search type", setSearchType, &o.searchType, 0},
        {"user depth limit", setUserDepthLimit, &o.userDepthLimit, 10000000},
        {"model-checking depth limit", setMCDepthLimit, &o.mcDepthLimit, 100000000},
        {"beam size", setBeamSize, &o.beamSize, 0},
        {"heuristic weight", setHWFactor, &o.hwFactor, 10},
        {"heuristic type", setHType, &o.hType, 0},
        {"duplicate-check mode", setCheckPCondType, &o.duplicateCheckMode, 0},
        {"fast goal check", setFastGoalCheck, &o.fastGoalCheck, 0},
        {"trace type", setTraceType, &o.traceType, 0},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(*c.field, c.start);
        // Two different values in turn show that a setter replaces the number and does not add to
        // it: the field reads -7, then 3.
        EXPECT_EQ(c.setter(-7), 1);  // stored as given, no range check
        EXPECT_EQ(*c.field, -7);
        EXPECT_EQ(c.setter(3), 1);
        EXPECT_EQ(*c.field, 3);
    }

    struct FlagCase {
        const char* what;
        Flag setter;
        const std::int32_t* field;
        // Needed per row because the flags do not all start at 0: the error-goal dump is on from
        // the start, and its setter leaves it at 1.
        std::int32_t start;
    };
    const FlagCase flags[] = {
        {"error-goal dump", setDumpErrors, &o.dumpErrors, 1},
        {"coverage", setCoverage, &o.coverage, 0},
        {"check code", setCheckCode, &o.checkCode, 0},
        {"abstraction generation", setGenAbs, &o.genAbs, 0},
        {"model-checking abstraction", setMCAbs, &o.mcAbs, 0},
        {"interface subtype", setITFSubtype, &o.itfSubtype, 0},
        {"short circuit", setShortCircuit, &o.shortCircuit, 0},
        {"stop after goal dump", setStopAfterGDump, &o.stopAfterGDump, 0},
        {"trace type information", setTraceTypeInfo, &o.traceTypeInfo, 0},
        {"reuse symbolic variables", setReuseVars, &o.reuseVars, 0},
        {"source-line information", setWithSourceLineInfo, &o.withSourceLineInfo, 0},
        {"minimise traces", setMinTraces, &o.minTraces, 0},
        {"remove duplicate traces", setRMDupTraces, &o.rmDupTraces, 0},
    };
    for (const FlagCase& c : flags) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(*c.field, c.start);
        EXPECT_EQ(c.setter(), 1);
        EXPECT_EQ(c.setter(), 1);  // a flag stays set
        EXPECT_EQ(*c.field, 1);
    }
    // Still 0 although the loop above has called setCoverage, so the two coverage flags are
    // independent.
    EXPECT_EQ(o.multiCoverage, 0);
    EXPECT_EQ(setMultiCoverage(), 1);
    EXPECT_EQ(o.multiCoverage, 1);
    // setRandSolve sets both solver flags; the fallback is on from the start.
    EXPECT_EQ(o.randomSolveFirst, 0);
    EXPECT_EQ(o.randomSolveFallback, 1);
    EXPECT_EQ(setRandSolve(), 1);
    EXPECT_EQ(o.randomSolveFirst, 1);
    EXPECT_EQ(o.randomSolveFallback, 1);

    struct TextCase {
        const char* what;
        Text setter;
        // An OptionText tells absent from empty: str() gives an empty text in both cases, and only
        // isSet() separates them.
        const OptionText* field;
    };
    const TextCase texts[] = {
        {"install folder", setInstallDir, &o.installDir},
        {"compiler folder", setCompilerDir, &o.compilerDir},
        {"work folder", setWorkingDir, &o.workingDir},
        {"framework folder", setFrameworkDir, &o.frameworkDir},
        {"compiler version", setMSCVersion, &o.mscVersion},
        {"error file", setErrorFile, &o.errorFile},
        {"warnings file", setWarningsFile, &o.warningsFile},
        {"configuration XML", setConfigXMLFile, &o.configXmlFile},
        {"input file", setInputFile, &o.inputFile},
        {"output file", setOutputFile, &o.outputFile},
        {"result file", setResultFile, &o.resultFile},
        {"program file", setOVSFile, &o.ovsFile},
        {"goals file", setGoalsFile, &o.goalsFile},
        {"heuristic goal file", setHGoalFile, &o.hGoalFile},
        {"trace file", setTraceFile, &o.traceFile},
        {"automaton file", setAutFile, &o.autFile},
        {"solved-goals file", setGoalsResultFile, &o.goalsResultFile},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.what);
        // Holds for each row as it is reached, which also shows that no setter of an earlier row
        // wrote into this field.
        EXPECT_FALSE(c.field->isSet());
        EXPECT_EQ(c.field->str(), "");
        // The setter copies: a caller that changes its buffer afterwards changes nothing.
        char buffer[] = "first";
        EXPECT_EQ(c.setter(buffer), 1);
        // The new text has five characters like the old one, so with its terminator it exactly
        // fills the six-byte buffer.
        std::strcpy(buffer, "xxxxx");
        EXPECT_EQ(c.field->str(), "first");
        EXPECT_EQ(c.setter("second"), 1);  // replaces
        EXPECT_EQ(c.field->str(), "second");
        EXPECT_EQ(c.setter(nullptr), 1);  // absent again
        EXPECT_FALSE(c.field->isSet());
        EXPECT_EQ(c.field->str(), "");
        EXPECT_EQ(c.setter(""), 1);  // set, and empty
        EXPECT_TRUE(c.field->isSet());
    }

    // setSymDis and setAutFile change nothing that is read: only the automaton name is kept.
    sarnol_options_reset();
    EXPECT_EQ(setSymDis(), 1);
    EXPECT_EQ(setAutFile("model.aut"), 1);
    for (const NumberCase& c : numbers) EXPECT_EQ(*c.field, c.start) << c.what;
    for (const FlagCase& c : flags) EXPECT_EQ(*c.field, c.start) << c.what;
    // Compares addresses, so isSet() is expected to be true for the automaton row and false for
    // the other rows.
    for (const TextCase& c : texts) EXPECT_EQ(c.field->isSet(), c.field == &o.autFile) << c.what;
    EXPECT_EQ(o.randomSolveFirst, 0);
    EXPECT_EQ(o.multiCoverage, 0);
}

// A list option is kept as one comma-joined text and split only when read. Adding "a,b" and then
// "c" takes two calls but gives three items.
TEST_F(EngineOptionsTest, ListsJoinTheirItemsAndReadBackWithoutEmptyItems) {
    const SarnolOptions& o = sarnol_options;
    EXPECT_FALSE(o.includeDirs.isSet());
    EXPECT_EQ(addIncludeDir("a,b"), 1);
    EXPECT_EQ(addIncludeDir("c"), 1);
    EXPECT_EQ(o.includeDirs.str(), "a,b,c");
    EXPECT_EQ(sarnol_list_items(o.includeDirs), (std::vector<std::string>{"a", "b", "c"}));
    // The argument selects nothing: 99 is far beyond the three items, yet the whole list goes back
    // to unset.
    EXPECT_EQ(clearIncludeDir(99), 1);
    EXPECT_FALSE(o.includeDirs.isSet());
    EXPECT_EQ(addIncludeDir("d"), 1);
    EXPECT_EQ(o.includeDirs.str(), "d");

    // An empty item is skipped, and the items after it are kept.
    EXPECT_EQ(addCompSwitch("/Zi"), 1);
    EXPECT_EQ(addCompSwitch(""), 1);
    EXPECT_EQ(addCompSwitch("/EHsc"), 1);
    // The empty item between the commas stays in the stored text and is dropped only by
    // sarnol_list_items.
    EXPECT_EQ(addCompilerDef("A,,B"), 1);
    EXPECT_EQ(sarnol_list_items(o.compSwitches), (std::vector<std::string>{"/Zi", "/EHsc"}));
    EXPECT_EQ(sarnol_list_items(o.compilerDefs), (std::vector<std::string>{"A", "B"}));
    // For a list, null leaves the earlier items alone, whereas for a single text it makes the
    // option absent.
    EXPECT_EQ(addCompilerDef(nullptr), 1);  // nothing to append
    EXPECT_EQ(o.compilerDefs.str(), "A,,B");
}

// setResultFile also derives the result folder. A backslash takes precedence over a slash even
// when the slash comes later; without either, the folder is ".". A name whose only separator comes
// first gives an empty folder, as nothing stands before the cut.
TEST_F(EngineOptionsTest, ResultDirectoryAndSolvedGoalsCompanions) {
    struct Case {
        const char* resultFile;
        const char* resultDir;
    };
    const Case cases[] = {
        {"C:\\w\\res\\TestVectors.QMX", "C:\\w\\res"},
        {"out/res.txt", "out"},
        {"a/b\\c/TestVectors.QMX", "a/b"},  // cut at the last "\"
        {"TestVectors.QMX", "."},           // a bare name: the current folder
        {"/TestVectors.QMX", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resultFile);
        EXPECT_EQ(setResultFile(c.resultFile), 1);
        EXPECT_EQ(sarnol_options.resultFile.str(), c.resultFile);
        EXPECT_EQ(sarnol_options.resultDir.str(), c.resultDir);
    }
    EXPECT_EQ(setGoalsResultFile("SGinfo"), 1);
    EXPECT_EQ(sarnol_options.goalsResultFile.str(), "SGinfo");
    EXPECT_EQ(sarnol_options.goalsErrorFile.str(), "SGinfo.err");
    EXPECT_EQ(sarnol_options.goalsCoverageFile.str(), "SGinfo.cov");
    // Null clears the two derived names as well, so no bare ".err" or ".cov" is left as a file
    // name.
    EXPECT_EQ(setGoalsResultFile(nullptr), 1);
    EXPECT_FALSE(sarnol_options.goalsErrorFile.isSet());
    EXPECT_FALSE(sarnol_options.goalsCoverageFile.isSet());
}

TEST_F(EngineOptionsTest, TheCompilerOptionsFile) {
    struct Case {
        const char* what;
        // Runs after the reset and the four common settings, so each case shows only what its own
        // options add to the same base.
        void (*options)();
        const char* text;
    };
    // The same for all cases because it depends only on the common settings and the two file names
    // passed in.
    const char* const kTail =
        "--fw_classes\n/inst/fwclasses\n--ovs_errors\nerr.txt\n--error_output\nwarn.txt\nModel.cpp\n--ovs_output\nModel.ovs\n";
    // Each text holds the part before the common tail. The --no_short_circuit line is present
    // until setShortCircuit is called, so setting that option removes a line.
    const Case cases[] = {
        {"nothing added: the framework pair is still there", [] {},
         "--no_short_circuit\n--exceptions\n--allow_exceptions\n-I\n/fw\n"},
        {"short circuit", [] { setShortCircuit(); }, "--exceptions\n--allow_exceptions\n-I\n/fw\n"},
        {"compiler version and configuration XML",
         [] {
             setMSCVersion("1200");
             setConfigXMLFile("conf.xml");
         },
         "--no_short_circuit\n--microsoft_version\n1200\n--config_xml\nconf.xml\n--exceptions\n--allow_exceptions\n"
         "-I\n/fw\n"},
        {"a set empty version still writes its pair", [] { setMSCVersion(""); },
         "--no_short_circuit\n--microsoft_version\n\n--exceptions\n--allow_exceptions\n-I\n/fw\n"},
        {"source lines", [] { setWithSourceLineInfo(); },
         "--no_short_circuit\n--exceptions\n--allow_exceptions\n-I\n/fw\n--sourceline_commands\n"},
        {"lists in the order added",
         [] {
             // Five items go in over three calls' worth of switches and two of folders, but order
             // and kind decide the output: switches come first and bare, then the framework folder
             // and the include folders, each after its own -I, then the definitions, each after
             // its own -D.
             addCompSwitch("/Zi");
             addCompSwitch("");
             addCompSwitch("/W3,/EHsc");
             addIncludeDir("inc1");
             addIncludeDir("inc2,,inc3");
             addCompilerDef("A=1");
             addCompilerDef("B");
         },
         "--no_short_circuit\n--exceptions\n--allow_exceptions\n/Zi\n/W3\n/EHsc\n-I\n/fw\n-I\ninc1\n-I\ninc2\n-I\ninc3\n"
         "-D\nA=1\n-D\nB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the setters below: the lists append, so items from the previous case
        // would otherwise show up in this one.
        sarnol_options_reset();
        setInstallDir("/inst");
        setFrameworkDir("/fw");
        setErrorFile("err.txt");
        setWarningsFile("warn.txt");
        c.options();
        EXPECT_EQ(compiler_options_text("Model.cpp", "Model.ovs"), std::string(c.text) + kTail);
    }
    // Values never set write empty lines, and the pairs stay; --fw_classes comes from the install
    // folder alone.
    sarnol_options_reset();
    // With no install folder the path is plain "fwclasses", without the slash that joins it to
    // "/inst" above. The compiler version differs from the error files: unset, it drops its pair
    // altogether.
    EXPECT_EQ(compiler_options_text("m.cpp", "m.ovs"),
              "--no_short_circuit\n--exceptions\n--allow_exceptions\n-I\n\n--fw_classes\nfwclasses\n--ovs_errors\n\n"
              "--error_output\n\nm.cpp\n--ovs_output\nm.ovs\n");
}

}  // namespace
