/*
 * Checks the registry functions from both sides of their text file: some tests write raw text and
 * query it through the API, others write through the API and compare the file's exact text. The
 * fixture points the registry at a file in a folder of its own before each test. That path and the
 * write fault live outside the fixture, so teardown resets both before it removes the folder.
 */
#include "win_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qmxwin {
namespace {

namespace fs = std::filesystem;

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep the folders of concurrent runs and of different
        // tests apart.
        folder_ = fs::temp_directory_path() /
                  ("qmx_registry_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        file_ = (folder_ / "reg.txt").string();
        // The file does not exist yet. Tests that start with registry_set_value rely on a missing
        // file counting as an empty registry that the first write creates.
        set_registry_file(file_);
    }
    void TearDown() override {
        set_registry_write_fault(0);
        set_registry_file("");
        fs::remove_all(folder_);
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next registry call.
    void write(const std::string& text) { std::ofstream(file_) << text; }
    // Gives an empty string when the file cannot be opened.
    std::string read() {
        std::ifstream in(file_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path folder_;
    std::string file_;
};

TEST_F(Registry, ReadsKeysAndValuesTellingAMissingKeyFromAMissingValue) {
    // Line ends are mixed on purpose: the Path line ends in CRLF, and the value expected below has
    // no trailing carriage return.
    write("# installed\r\n"
          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4]\r\n"
          "Path=D:\\Tools\\Addin\\install\r\n"
          "\n"
          "[HKEY_CLASSES_ROOT\\RhapQMX.QMXUserPlugin]\n"
          "@=QMXUserPlugin Class = with equals\n");
    const std::string key = "SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4";
    std::string value;
    EXPECT_EQ(registry_read_value(RegistryRoot::LocalMachine, key, "Path", &value), kRegistryOk);
    EXPECT_EQ(value, "D:\\Tools\\Addin\\install");
    // Keys and names without regard to case; parents exist.
    EXPECT_EQ(registry_read_value(RegistryRoot::LocalMachine, "software\\KORVEX\\rhapsody qmx\\3.10.4", "PATH", &value), kRegistryOk);
    // The file has no line for this key; it exists only because a deeper key names it in its path.
    EXPECT_EQ(registry_open_key(RegistryRoot::LocalMachine, "SOFTWARE\\Korvex"), kRegistryOk);
    EXPECT_EQ(registry_read_value(RegistryRoot::LocalMachine, key, "Other", &value), kRegistryNotFound);
    // One more character on the last part, "3.10.4x", must miss: parts match whole, not by prefix.
    EXPECT_EQ(registry_open_key(RegistryRoot::LocalMachine, key + "x"), kRegistryNotFound);
    // Roots are apart.
    EXPECT_EQ(registry_open_key(RegistryRoot::ClassesRoot, key), kRegistryNotFound);
    EXPECT_EQ(registry_read_value(RegistryRoot::ClassesRoot, "RhapQMX.QMXUserPlugin", "@", &value), kRegistryOk);
    // Only the first "=" splits the line, so the later one stays in the text.
    EXPECT_EQ(value, "QMXUserPlugin Class = with equals");
}

TEST_F(Registry, NoFileIsAnEmptyRegistryThatCannotBeWritten) {
    set_registry_file("");
    ::unsetenv("QMX_REGISTRY");
    EXPECT_EQ(registry_open_key(RegistryRoot::LocalMachine, "SOFTWARE"), kRegistryNotFound);
    EXPECT_EQ(registry_set_value(RegistryRoot::ClassesRoot, "A", "", "x"), kRegistryAccessDenied);
    // The environment names the file when no call did.
    ::setenv("QMX_REGISTRY", file_.c_str(), 1);
    // The calls above already ran without the variable, so this also shows that the environment is
    // looked up again and not remembered from the first use.
    EXPECT_EQ(registry_file(), file_);
    EXPECT_EQ(registry_set_value(RegistryRoot::ClassesRoot, "A", "", "x"), kRegistryOk);
    ::unsetenv("QMX_REGISTRY");
}

TEST_F(Registry, BadLinesAreReportedWithFileAndLine) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"Path=x\n", ":1: a value before the first key"},
        {"[HKEY_LOCAL_MACHINE\\A]\njust text\n", ":2: not NAME=VALUE"},
        {"[HKEY_USERS\\A]\n", ":1: not a key of"},
        {"[HKEY_CLASSES_ROOT]\n", ":1: a key needs a path"},
    };
    for (const auto& c : cases) {
        write(c.text);
        std::string error;
        EXPECT_FALSE(registry_check(&error)) << c.text;
        // Searches for path and message as one string, which leaves the wording around them free.
        EXPECT_NE(error.find(file_ + c.says), std::string::npos) << error;
        // In the second case the line for A is well formed, yet A is not found: one bad line makes
        // the whole file count as having no keys.
        EXPECT_EQ(registry_open_key(RegistryRoot::LocalMachine, "A"), kRegistryNotFound);
    }
}

TEST_F(Registry, WritesCreateParentsAndDeletesTakeSubkeysButLeaveTheParent) {
    ASSERT_EQ(registry_set_value(RegistryRoot::ClassesRoot, "CLSID\\{X}\\InprocServer32", "", "/lib/a.so"), kRegistryOk);
    ASSERT_EQ(registry_set_value(RegistryRoot::ClassesRoot, "CLSID\\{X}\\InprocServer32", "ThreadingModel", "Apartment"), kRegistryOk);
    ASSERT_EQ(registry_create_key(RegistryRoot::ClassesRoot, "CLSID\\{X}\\Programmable"), kRegistryOk);
    // Direct children only, by their last path part.
    EXPECT_EQ(registry_subkeys(RegistryRoot::ClassesRoot, "CLSID\\{X}"),
              (std::vector<std::string>{"InprocServer32", "Programmable"}));
    // Each missing parent gets a line of its own ahead of its children, and the value with the
    // empty name is stored as "@".
    EXPECT_EQ(read(), "# registry\n[HKEY_CLASSES_ROOT\\CLSID]\n[HKEY_CLASSES_ROOT\\CLSID\\{X}]\n"
                      "[HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32]\n@=/lib/a.so\nThreadingModel=Apartment\n"
                      "[HKEY_CLASSES_ROOT\\CLSID\\{X}\\Programmable]\n");
    EXPECT_EQ(registry_delete_key(RegistryRoot::ClassesRoot, "clsid\\{x}"), kRegistryOk);
    EXPECT_EQ(registry_open_key(RegistryRoot::ClassesRoot, "CLSID\\{X}\\Programmable"), kRegistryNotFound);
    EXPECT_EQ(registry_open_key(RegistryRoot::ClassesRoot, "CLSID"), kRegistryOk);
    // A second delete finds nothing, even though the parent CLSID is still there.
    EXPECT_EQ(registry_delete_key(RegistryRoot::ClassesRoot, "CLSID\\{X}"), kRegistryNotFound);
}

TEST_F(Registry, NamesAndTextsTheFileCannotHoldAreRefusedAndTheFileStaysReadable) {
    ASSERT_EQ(registry_set_value(RegistryRoot::LocalMachine, "K", "Path", "/opt"), kRegistryOk);
    // Snapshot for the loop below: a refused call must leave the file identical to the byte, not
    // merely readable.
    const std::string before = read();
    const struct {
        const char* key;
        const char* name;
        const char* text;
    } refused[] = {
        {"K", "#Path", "x"},      // would read as a comment
        {"K", ";Path", "x"},      // likewise
        {"K", "[Path", "x"},      // would read as a key
        {"K", "a=b", "x"},        // would read back as "a" with text "b=x"
        {"K", " Path", "x"},      // the reader trims blanks
        {"K", "Pa\nth", "x"},
        {"K", "Path", "x\nInjected=1"},
        {"K", "Path", "x\r"},
        {"K\nL", "Path", "x"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(registry_set_value(RegistryRoot::LocalMachine, c.key, c.name, c.text), kRegistryInvalidParameter)
            << c.name << "=" << c.text;
        EXPECT_EQ(read(), before) << c.name;
    }
    // A line break would split the bracketed key line in two.
    EXPECT_EQ(registry_create_key(RegistryRoot::LocalMachine, "A\nB"), kRegistryInvalidParameter);
    std::string error;
    EXPECT_TRUE(registry_check(&error)) << error;
    // What the format can hold reads back as written: "=" and "#" within a text, "]" in a key.
    ASSERT_EQ(registry_set_value(RegistryRoot::LocalMachine, "K]x", "Na#me", "#a=b;c"), kRegistryOk);
    std::string value;
    // The stored line for this key holds two closing brackets, so the reader must not end the key
    // at the first one.
    EXPECT_EQ(registry_read_value(RegistryRoot::LocalMachine, "K]x", "Na#me", &value), kRegistryOk);
    EXPECT_EQ(value, "#a=b;c");
    EXPECT_EQ(registry_read_value(RegistryRoot::LocalMachine, "K", "Path", &value), kRegistryOk);
    EXPECT_EQ(value, "/opt");
}

TEST_F(Registry, AFailingWriteChangesNothing) {
    ASSERT_EQ(registry_set_value(RegistryRoot::LocalMachine, "K", "a", "1"), kRegistryOk);
    const std::string before = read();
    // The second argument is the number of writes that still succeed: setting b passes, then
    // setting c and deleting K both fail, since the fault stays until it is reset.
    set_registry_write_fault(kRegistryAccessDenied, 1);
    EXPECT_EQ(registry_set_value(RegistryRoot::LocalMachine, "K", "b", "2"), kRegistryOk);
    EXPECT_EQ(registry_set_value(RegistryRoot::LocalMachine, "K", "c", "3"), kRegistryAccessDenied);
    EXPECT_EQ(registry_delete_key(RegistryRoot::LocalMachine, "K"), kRegistryAccessDenied);
    // A null output asks only whether the value exists.
    EXPECT_EQ(registry_read_value(RegistryRoot::LocalMachine, "K", "c", nullptr), kRegistryNotFound);
    EXPECT_EQ(registry_read_value(RegistryRoot::LocalMachine, "K", "b", nullptr), kRegistryOk);
    // The file differs from the snapshot because b was written before the fault took hold.
    EXPECT_NE(read(), before);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(folder_)) {
        (void)e;
        ++entries;
    }
    // The one entry is the registry file itself.
    EXPECT_EQ(entries, 1);  // no temporary file left
}

}  // namespace
}  // namespace qmxwin
