// Interface observation on a loaded program (tests/data/observed.ovs): the tables built from the
// interface files and the trace steps that the start-up run of the program records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "exec_ops.h"
#include "handler_hooks.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "observe_ops.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// Loads a small program for each test, points the interface options at description files, and
// checks either the observation tables or the trace steps that ExecOps::Start leaves behind.
// Options, tables, steps and the call observer are static state, so the fixture prepares them
// before each test and clears them afterwards. The order matters: set the options, call
// SetUpInterfaceObservation, which reads them and installs the observer, and only then start the
// program. An option changed later does not reach the tables until the next set-up.
const std::string kData = QMX_TEST_DATA;
// The caller side of most expected steps: a caller that is not a member function is shown by its
// function name instead of as Class[n].
const std::string kSetup = "drive";

class InterfaceObservationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/qmx_observation_XXXXXX";
        dir_ = mkdtemp(pattern);
        engine_working_dir_set(dir_);
        engine_install_dir_set(QMX_INSTALL_DATA);
        ASSERT_TRUE(machine_init());
        // A failed load is reported with the contents of anaerrors.txt from the working directory,
        // since the return value alone gives no reason.
        if (!load_program({kData + "/observed.ovs"})) {
            std::ifstream in(dir_ + "/anaerrors.txt");
            FAIL() << std::string(std::istreambuf_iterator<char>(in), {});
        }
        ObserveOps::inputFile = kData + "/provided.QMX";
        ObserveOps::outputFile = kData + "/required.QMX";
        // Mode 1 makes the set-up look up gen and the OMTimeout class; tests that want only calls
        // and returns set it back to 0 before their set-up.
        ObserveOps::traceType = 1;
        I::traceSteps.clear();
        // What the full reset does between runs in the engine.
        I::vmStarted = 0;
        for (auto& stack : I::callRecordStacks) stack.clear();
    }
    // The options are cleared first so that the set-up call below rebuilds the tables empty. The
    // tables hold raw pointers to the program's functions, so they are emptied before the program
    // is reset.
    void TearDown() override {
        ObserveOps::traceType = 0;
        ObserveOps::inputFile.clear();
        ObserveOps::outputFile.clear();
        I::traceSteps.clear();
        ObserveOps::SetUpInterfaceObservation();
        // Has to follow the set-up call, which installs the observer again even when there are no
        // interface files.
        call_observer = CallObserver{};
        reset_program();
        engine_working_dir_set("");
        std::filesystem::remove_all(dir_);
    }
    static const OOVMSourceFunction* Fn(const std::string& key) { return S::FindFunction(key); }
    static std::int32_t Static(const std::string& name) { return I::memory[S::GetStaticAddress(name)]; }

    std::string dir_;
};

TEST_F(InterfaceObservationTest, TablesMatchOperationsByClassAndName) {
    ObserveOps::SetUpInterfaceObservation();
    const std::int32_t sensor = S::GetClassIndex("Sensor");
    const OOVMSourceFunction* gen = Fn("OOINT||OMReactive::gen||OOREF|OMEvent||OOINT");
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(ObserveOps::genFunction, gen);
    EXPECT_EQ(ObserveOps::timeoutClass, S::GetClassIndex("OMTimeout"));
    // Indexing creates an empty set for a class without an entry, so a missing class shows up as
    // failed counts below.
    const ObserveOps::FunctionSet& provided = ObserveOps::providedFunctions[sensor];
    EXPECT_EQ(provided.count(Fn("OOINT||Sensor::read||OOINT")), 1u);
    EXPECT_EQ(provided.count(gen), 1u) << "a class with events receives them through gen";
    EXPECT_EQ(ObserveOps::interfaceFunctions.count(Fn("OOINT||TempSensor::read||OOINT")), 0u)
        << "TempSensor::read only contains the name Sensor::read";
    EXPECT_EQ(ObserveOps::providedEventClasses[sensor], std::set<std::int32_t>{S::GetClassIndex("evPing")});
    EXPECT_EQ(ObserveOps::eventFunctions.count(Fn("OOVOID||evPing::evPing||OOINT")), 1u);
    // The set is held by shared pointer, and indexing gives a null one when the class lists no
    // objects, so this is asserted before the dereference.
    ASSERT_NE(ObserveOps::providedObjects[sensor], nullptr);
    EXPECT_EQ(*ObserveOps::providedObjects[sensor], std::set<std::int32_t>{1});
    EXPECT_EQ(ObserveOps::staticInterfaceFunctions.count(Fn("OOVOID||log||OOINT")), 1u);
    EXPECT_EQ(ObserveOps::staticInterfaceFunctions.count(Fn("OOVOID||catalog||OOINT")), 0u)
        << "catalog only contains the name log";
}

TEST_F(InterfaceObservationTest, InheritedImplementationsAreObservedUnderTheInterfaceClass) {
    const std::string path = dir_ + "/temp.QMX";
    // TempSensor lists read and poll, and each name is looked up in the class and its bases. read
    // is found in both TempSensor and Sensor, poll only in Sensor, which makes the three functions
    // expected below. ALL is stored as object number -1.
    std::ofstream(path) << "CLASSBEGIN\nTempSensor\nOPBEGIN\nread\nOPEND\nOPBEGIN\npoll\nOPEND\n"
                           "OBJECTSBEGIN\nALL\nOBJECTSEND\nCLASSEND\nEND\n";
    ObserveOps::inputFile = path;
    ObserveOps::outputFile.clear();
    ObserveOps::SetUpInterfaceObservation();
    const ObserveOps::FunctionSet& provided = ObserveOps::providedFunctions[S::GetClassIndex("TempSensor")];
    EXPECT_EQ(provided, (ObserveOps::FunctionSet{Fn("OOINT||TempSensor::read||OOINT"), Fn("OOINT||Sensor::read||OOINT"),
                                        Fn("OOVOID||Sensor::poll||OOVOID")}));
    EXPECT_EQ(*ObserveOps::providedObjects[S::GetClassIndex("TempSensor")], std::set<std::int32_t>{-1});
    EXPECT_TRUE(ObserveOps::requiredFunctions.empty());
    EXPECT_TRUE(ObserveOps::staticInterfaceFunctions.empty()) << "no required interface file";
}

TEST_F(InterfaceObservationTest, AStaticOperationNamesAGlobalFunctionByItsSignature) {
    // The framework's functions are listed by the signature that their compiled names carry
    // between "#" marks; a piece of a signature names nothing.
    const std::string path = dir_ + "/required_tick.QMX";
    // The first entry equals the whole text between the outer "#" marks of the compiled tick name,
    // so it matches. The second is only the start of such a text and finds nothing, because the
    // lookup is by exact key. log is found by its plain name.
    std::ofstream(path) << "STATICBEGIN\nOPBEGIN\n\";;tick\".\"int\"\nOPEND\nOPBEGIN\n\";;tic\"\nOPEND\n"
                           "OPBEGIN\nlog\nOPEND\nSTATICEND\nEND\n";
    ObserveOps::outputFile = path;
    ObserveOps::SetUpInterfaceObservation();
    EXPECT_EQ(ObserveOps::staticInterfaceFunctions,
              (ObserveOps::FunctionSet{Fn("OOINT||tick#\";;tick\".\"int\"#||OOVOID"), Fn("OOVOID||log||OOINT")}));
}

TEST_F(InterfaceObservationTest, StartUpRunRecordsCallsReturnsEventsAndTimeouts) {
    ObserveOps::SetUpInterfaceObservation();
    ExecOps::Start();
    ASSERT_EQ(I::memory[OOVMERRORPOS], 0);
    ASSERT_EQ(I::vmStarted, 1);
    // The reactive object that the time-out names: the address of the first Sensor.
    std::int32_t first = 0;
    // ObserveCall stores an event constructor's call text under the address of the object being
    // constructed, so the address found here is that of the OMTimeout event itself.
    for (const auto& [address, text] : I::objectTexts) {
        if (text.rfind("OMTimeout::OMTimeout(", 0) == 0) first = address;
    }
    // Zero means that no timeout constructor was recorded, and the text lookup below would then
    // insert an empty entry.
    ASSERT_NE(first, 0);
    const std::string timeoutText = I::objectTexts[first];
    const std::vector<std::string> want = {
        // Sensor[1].read(2): observed with its return value; TempSensor[1].read and the second
        // sensor (not among the interface's objects) are not.
        "MC|" + kSetup + "|Sensor[1]|Sensor::read(2)",
        "MR|" + kSetup + "|Sensor[1]|Sensor::read(2)|12",
        // The required static operation, called by a member function; catalog is not observed.
        "MC|Sensor[1]|log|log(7)",
        "MR|Sensor[1]|log|log(7)",
        // The event prints as the text of its creation; gen's return adds nothing.
        "ES|" + kSetup + "|Sensor[1]|evPing::evPing(5)",
        // The delay comes from the timeout object, not from the receiver.
        "TP|250\nTO|" + kSetup + "|Sensor[1]|" + timeoutText,
    };
    // Comparing the whole list also fixes the order and rules out extra steps. The TP and TO lines
    // are one element, joined by a newline, and a time-out has no return step.
    EXPECT_EQ(I::traceSteps, want);
    // The constructor's first argument is the same 250 that the TP line reads from the delay word
    // of the timeout object.
    EXPECT_EQ(timeoutText.rfind("OMTimeout::OMTimeout(250,", 0), 0u) << timeoutText;
}

TEST_F(InterfaceObservationTest, RequiredClassesAndObjectListsOfBothFilesFilterTheRun) {
    // Every TempSensor is provided; of the Sensors only the second is required.
    ObserveOps::inputFile = dir_ + "/provided_temp.QMX";
    ObserveOps::outputFile = dir_ + "/required_sensor.QMX";
    // ALL admits every TempSensor, while the list holding only 2 shuts out Sensor[1]. An instance
    // passes if either file's set for its class accepts it, so the two files filter different
    // classes here.
    std::ofstream(ObserveOps::inputFile) << "CLASSBEGIN\nTempSensor\nOPBEGIN\nread\nOPEND\n"
                                   "OBJECTSBEGIN\nALL\nOBJECTSEND\nCLASSEND\nEND\n";
    std::ofstream(ObserveOps::outputFile) << "CLASSBEGIN\nSensor\nOPBEGIN\nread\nOPEND\n"
                                    "OBJECTSBEGIN\n2\nOBJECTSEND\nCLASSEND\nEND\n";
    // With mode 0 genFunction stays null, so the run can add only call and return steps.
    ObserveOps::traceType = 0;
    ObserveOps::SetUpInterfaceObservation();
    ExecOps::Start();
    ASSERT_EQ(I::memory[OOVMERRORPOS], 0);
    const std::vector<std::string> want = {
        "MC|" + kSetup + "|TempSensor[1]|TempSensor::read(3)",
        "MR|" + kSetup + "|TempSensor[1]|TempSensor::read(3)|3",
        "MC|" + kSetup + "|Sensor[2]|Sensor::read(4)",
        "MR|" + kSetup + "|Sensor[2]|Sensor::read(4)|14",
    };
    EXPECT_EQ(I::traceSteps, want);
}

TEST_F(InterfaceObservationTest, OutsideTraceModeOneNoEventsOrTimeoutsAreObserved) {
    ObserveOps::traceType = 0;
    ObserveOps::SetUpInterfaceObservation();
    EXPECT_EQ(ObserveOps::genFunction, nullptr);
    ExecOps::Start();
    ASSERT_EQ(I::memory[OOVMERRORPOS], 0);
    // These are the call and return of Sensor::read and of log; the event and time-out steps of
    // mode 1 are gone.
    ASSERT_EQ(I::traceSteps.size(), 4u);
    // Call and return steps begin with MC or MR, while event and time-out steps begin with ES or
    // TP, so the first letter tells them apart.
    for (const std::string& step : I::traceSteps) EXPECT_TRUE(step.rfind("M", 0) == 0) << step;
}

TEST_F(InterfaceObservationTest, SetUpEmptiesObjectTextsAndRebuildsTheTables) {
    ObserveOps::SetUpInterfaceObservation();
    // The key is arbitrary; the entry stands for a text kept from an earlier run, which could
    // otherwise be printed for a new event at the same address.
    I::objectTexts[123] = "left over";
    // The named file does not exist, so the provided tables must come out empty instead of keeping
    // the entries of the first set-up.
    ObserveOps::inputFile = dir_ + "/missing.QMX";
    ObserveOps::outputFile.clear();
    ObserveOps::SetUpInterfaceObservation();
    EXPECT_TRUE(I::objectTexts.empty());
    EXPECT_TRUE(ObserveOps::providedFunctions.empty());
    EXPECT_TRUE(ObserveOps::providedObjects.empty());
    EXPECT_TRUE(ObserveOps::staticInterfaceFunctions.empty());
    // The fixture's trace mode 1 is still set, and the set-up enters these two functions without
    // needing an interface file.
    EXPECT_EQ(ObserveOps::interfaceFunctions.size(), 2u) << "gen and the OMTimeout constructor only";
}

}  // namespace
