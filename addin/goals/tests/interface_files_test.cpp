// The interface files: their bytes for a small model, the empty model, the failure of the first
// file, and the selectors the trace import asks.
#include "environment_fixture.h"

#include "CPPWriteIface.h"

#include <filesystem>

namespace {

// Class A: selection "0,2-3", a public and a private routine, an event reception whose event class
// has a constructor. B: an instance path. The framework's in-bound port class without selection.
// gfun: a global function.
const char* kInterfaceEntities =
    "CLASS \";;A\" c1 FILE \"A.h\" LINE 1  OOVMNAME A\n"
    "CLASS \";;B\" c2 FILE \"B.h\" LINE 2  OOVMNAME B\n"
    "CLASS \";;OMDefaultInBound\" c3 FILE \"oxf/ports.h\" LINE 3  OOVMNAME OMDefaultInBound\n"
    "CLASS \";;evGo\" c4 FILE \"evGo.h\" LINE 4  OOVMNAME evGo\n"
    "ROUTINE \";;A;;go\" r1 FILE \"A.h\" LINE 5 IN ;;A PUBLIC DEFINED PNAMES( n ) TNAMES( void int ) "
    "CNAMES( \"void\" \"int\" ) IDENT go_1  OOVMNAME A::go#1#\n"
    "ROUTINE \";;A;;hide\" r2 FILE \"A.h\" LINE 6 IN ;;A private DEFINED PNAMES( ) TNAMES( void ) "
    "CNAMES( \"void\" ) IDENT hide_1  OOVMNAME A::hide#2#\n"
    "ROUTINE \";;evGo;;evGo\" r3 FILE \"evGo.h\" LINE 7 CTOR IN ;;evGo PUBLIC PNAMES( s ) TNAMES( int ) "
    "CNAMES( \"int\" ) IDENT evGo_1  OOVMNAME evGo::evGo#5#\n"
    "ROUTINE \";;OMDefaultInBound;;relay\" r4 FILE \"oxf/ports.h\" LINE 8 IN ;;OMDefaultInBound private "
    "PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT relay_1  OOVMNAME OMDefaultInBound::relay#3#\n"
    "ROUTINE \";;gfun\" r5 FILE \"g.h\" LINE 9 PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT gfun_1  "
    "OOVMNAME gfun#12#\n";

// Prepares the model and its selections for the interface writer. Tests load entities first, then
// collect both sides, and only then write the files or ask the selectors.
class InterfaceFilesTest : public EnvironmentTest {
protected:
    void LoadFixture() {
        Load(kInterfaceEntities);
        // The reception of event evGo by A (the loader makes these from the model's receptions).
        SourceInterface* source = component->GetSourceInterface();
        // The cast is unchecked, so the key must match the class A of the entity text above.
        auto* a = static_cast<CppClass*>(source->GetEntity("CLASS|::A"));
        // The source interface takes ownership; the raw pointer is used to fill in the fields and
        // to link the reception to its class.
        auto* reception = source->Adopt(std::make_unique<CppEventReception>());
        reception->kind = "EVENTRECEPTION";
        // The loader names a class's copy of a reception after the class; the key names the event.
        reception->name = "::A";
        reception->shortName = "evGo";
        reception->file = "evGo.h";
        // Event and receiving class are joined by "||". The selection made below must use exactly
        // this key.
        reception->key = "EVENTRECEPTION|::evGo||CLASS|::A";
        reception->linkedToModel = true;
        reception->ownerClass = a;
        reception->SetSourceInterface(source);
        source->AddEntity(reception);
        a->classEventReceptions.push_back(reception);
        // Functions outside classes are offered with the access word PUBLIC.
        static_cast<CppRoutine*>(source->GetEntity("ROUTINE|gfun_1|"))->inWord = "PUBLIC";
        // Comes after the reception was added and the access word changed, so that the next
        // collection works from the current entities.
        configuration->InvalidateInterfaceEntities();

        // Classes and member routines are selected alike on both sides. The reception is chosen
        // only on the provided side and gfun only on the required side, which lets the tests tell
        // the two apart.
        for (bool provided : {true, false}) {
            Select("CLASS|::A", "0,2-3", provided);
            Select("ROUTINE|go_1|::A", "*", provided);
            Select("ROUTINE|hide_1|::A", "*", provided);
            Select("CLASS|::B", "Ctx.itsB", provided);
        }
        Select("EVENTRECEPTION|::evGo||CLASS|::A", "*", true);
        Select("ROUTINE|gfun_1|", "*", false);
    }
    // Collects the provided side and then the required side into the same writer; the selectors
    // answer from both together.
    void Collect(CPPWriteIface& writer) {
        writer.CollectInterface(configuration, true);
        writer.CollectInterface(configuration, false);
    }
};

// Compares both files with stored copies, so a change in order, spacing or line ends shows up as a
// failure.
TEST_F(InterfaceFilesTest, WritesBothFilesByteForByte) {
    LoadFixture();
    CPPWriteIface writer;
    Collect(writer);
    // Fatal, since the files are read back right after it.
    ASSERT_TRUE(writer.WriteInterfaceFiles());
    const std::string provided = ReadAll(work + "/ProvidedInterface.QMX");
    const std::string required = ReadAll(work + "/RequiredInterface.QMX");
    EXPECT_EQ(provided, Golden("ProvidedInterface.QMX"));
    EXPECT_EQ(required, Golden("RequiredInterface.QMX"));
    // "const" is followed by the single byte 0xA7; lines end with LF alone.
    EXPECT_NE(required.find("&const\xA7;;IOxfEventGenerationParams"), std::string::npos);
    EXPECT_EQ(required.find('\r'), std::string::npos);
    // Written again, the texts are the same (they are not cleared).
    ASSERT_TRUE(writer.WriteInterfaceFiles());
    // An equal text also shows that the second write replaced the file instead of appending to it.
    EXPECT_EQ(ReadAll(work + "/RequiredInterface.QMX"), required);
}

// Without entities the provided file holds nothing but its end line, while the required file still
// carries the block for the framework.
TEST_F(InterfaceFilesTest, AnEmptyModelGivesEndAndTheFrameworkBlock) {
    Load("");
    CPPWriteIface writer;
    Collect(writer);
    ASSERT_TRUE(writer.WriteInterfaceFiles());
    EXPECT_EQ(ReadAll(work + "/ProvidedInterface.QMX"), "END\n");
    EXPECT_EQ(ReadAll(work + "/RequiredInterface.QMX"), Golden("EmptyRequiredInterface.QMX"));
}

TEST_F(InterfaceFilesTest, TheRequiredFileIsNotAttemptedWhenTheProvidedCannotBeWritten) {
    Load("");
    // A directory of the same name makes opening the file for writing fail, whatever rights the
    // user running the test has.
    std::filesystem::create_directories(work + "/ProvidedInterface.QMX");
    CPPWriteIface writer;
    Collect(writer);
    EXPECT_FALSE(writer.WriteInterfaceFiles());
    // The required file is absent, so the writer gave up after the first failure instead of
    // leaving half of the pair behind.
    EXPECT_FALSE(std::filesystem::exists(work + "/RequiredInterface.QMX"));
}

// Asks every selector about the collected model, by source name and by engine name, with object
// indices given as text and as numbers.
TEST_F(InterfaceFilesTest, SelectorsAnswerWhatWasCollected) {
    LoadFixture();
    CPPWriteIface writer;
    Collect(writer);
    struct Case {
        const char* what;
        bool answer;
        bool expected;
    };
    // The answers are computed while the table is built. "0,2-3" stands for the objects 0, 2 and 3
    // of A, so object 1 is refused, and go is refused on it too. The path given for B names no
    // index, so even object 7 counts. hide is selected but private and is not observed. The
    // constructor of evGo counts as an operation of A, because A receives that event.
    const Case cases[] = {
        {"object 0 of A", writer.IsObservedObject("A", "0"), true},
        {"object 1 of A", writer.IsObservedObject("A", "1"), false},
        {"object 3 of A by index", writer.IsObservedObject("A", 3), true},
        {"any object of B", writer.IsObservedObject("B", 7), true},
        {"the port class's objects", writer.IsObservedObject("OMDefaultInBound", 0), false},
        {"go by its source name", writer.IsObservedOperation("A", "2", "::A::go"), true},
        {"go by its engine name", writer.IsObservedOperation("A", 2, "A::go#1#"), true},
        {"go on an unselected object", writer.IsObservedOperation("A", 1, "A::go#1#"), false},
        {"a private routine", writer.IsObservedOperation("A", 0, "A::hide#2#"), false},
        {"the event's constructor", writer.IsObservedOperation("A", 0, "evGo::evGo#5#"), true},
        {"event class by its name", writer.IsEventClass("evGo"), true},
        {"not the receiving class", writer.IsEventClass("::A"), false},
        {"no event class", writer.IsEventClass("A"), false},
        {"global function", writer.IsObservedGlobalFunction("::gfun"), true},
        {"global function by engine name", writer.IsSelectedGlobalOperation("gfun#12#"), true},
        {"unselected global", writer.IsSelectedGlobalOperation("other#1#"), false},
        {"port class relays", writer.IsRelayClass("OMDefaultInBound"), true},
        {"port class by its source name", writer.IsRelayClass("::OMDefaultInBound"), true},
        {"model class does not relay", writer.IsRelayClass("A"), false},
    };
    // A failure prints the description, as the two booleans alone would not tell which question
    // was answered wrongly.
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.what;
    // Filled beforehand to show that a refused request leaves the caller's text untouched.
    std::string result = "kept";
    EXPECT_FALSE(writer.GetObservedVariable("VARIABLE|::A::x", "0", result));
    EXPECT_EQ(result, "kept");
}

// The class and its routine are never selected here, yet the class is written out; its kind alone
// decides that.
TEST_F(InterfaceFilesTest, AFlowInterfaceClassRelaysInBothCalls) {
    Load("CLASS \";;PortFlowInterface\" c1 FILE \"f.h\" LINE 1  OOVMNAME PortFlow\n"
         "ROUTINE \";;PortFlowInterface;;put\" r1 FILE \"f.h\" LINE 2 IN ;;PortFlowInterface PUBLIC "
         "PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) IDENT put_1  OOVMNAME put#1#\n");
    CPPWriteIface writer;
    writer.CollectInterface(configuration, true);
    EXPECT_TRUE(writer.IsRelayClass("PortFlow"));
    // The text uses the engine names PortFlow and put#1# and lists ALL in place of object indices.
    // It can be read without writing a file, and the END line seen for the empty model is not part
    // of it.
    EXPECT_EQ(writer.GetProvidedText(),
              "CLASSBEGIN\nPortFlow\nOPBEGIN\nput#1#\nOPEND\n"
              "OBJECTSBEGIN\nALL\nOBJECTSEND\nCLASSEND\n\n");
    // Its operations are offered but not observed.
    EXPECT_FALSE(writer.IsObservedOperation("PortFlow", 0, "put#1#"));
}

}  // namespace
