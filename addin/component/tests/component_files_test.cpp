// The component's list files: the collectors and the rewriting after a move of the project.
#include "project_fixture.h"

#include "QMXComponent.h"
#include "host_element.h"
#include "win_clock.h"
#include "win_file.h"

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Checks how a component's list files are located, measured, merged with the model's own lists and
// rewritten. SetUp inserts a component bound to P::A and keeps handles to that configuration and
// to its component in the host model. The tests write list files into the component's folder, set
// the model's lists through SetLists and compare whole result strings, so separators and order
// count as much as the entries. ProjectTest::SetUp has to run first, because root and model are
// used right after it.
class ComponentFilesTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        // The third argument places the list files in QMX_Comp0 below data; its trailing dot does
        // not show in their paths. The raw pointer goes to root, and this fixture does not delete
        // it.
        component = new QMXComponent("C", "P::A", "/QMX_Comp0/.");
        ASSERT_TRUE(root->InsertObject(nullptr, component));
        configuration = model->find("P::A", "Configuration");
        rhapsodyComponent = model->find("P", "Component");
        ASSERT_TRUE(configuration && rhapsodyComponent);
        // The two folders differ so that a result shows which list a relative entry came from: inc
        // becomes /m/cfg/inc from the configuration and /m/comp/inc from the component.
        configuration->setAttribute("directory", "/m/cfg");
        rhapsodyComponent->setAttribute("directory", "/m/comp");
    }
    // The model's lists of the configuration and of its component.
    void SetLists(const std::string& attribute, const std::string& ofConfiguration,
                  const std::string& ofComponent) {
        // Both attributes are written each time, even when empty, so that a table row cannot
        // inherit a list from the row before it.
        configuration->setAttribute(attribute, ofConfiguration);
        rhapsodyComponent->setAttribute(attribute, ofComponent);
    }

    QMXComponent* component = nullptr;
    qmxhost::HostElementPtr configuration;
    qmxhost::HostElementPtr rhapsodyComponent;
    // Must stay declared before scopedClock, which holds its address: members are destroyed in
    // reverse order, so the clock outlives its user.
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock scopedClock{&clock};
};

TEST_F(ComponentFilesTest, PathsOfTheLists) {
    EXPECT_EQ(component->GetAdditionalHeadersPath(), data + "/QMX_Comp0/Additional.Headers.h");
    EXPECT_EQ(component->GetAdditionalSourcesPath(), data + "/QMX_Comp0/Additional.Sources.h");
    EXPECT_EQ(component->GetAdditionalLibrariesPath(), data + "/QMX_Comp0/Additional.Libraries.h");
}

TEST_F(ComponentFilesTest, SizeAndTruncationOfTheEntityList) {
    // -1 stands for a missing file and is distinct from 0, the size of an existing empty one.
    EXPECT_EQ(component->GetTovariFileSize(), -1);
    component->TruncateTovariFile();  // creates the folder and the empty file
    EXPECT_EQ(component->GetTovariFileSize(), 0);
    WriteFile("QMX_Comp0/Tovari.txt", "CLASS\n");
    // Five letters and one newline: the size is in bytes, and the newline counts as one.
    EXPECT_EQ(component->GetTovariFileSize(), 6);
    component->TruncateTovariFile();
    EXPECT_EQ(component->GetTovariFileSize(), 0);
}

TEST_F(ComponentFilesTest, IncludeDirectories) {
    struct Case {
        const char* list;  // nullptr: no headers list
        const char* ofConfiguration;
        const char* ofComponent;
        const char* expected;
    };
    // The result keeps the order list file, configuration, component, and the first spelling of a
    // duplicate stays. The framework root is replaced only at the start of an entry, after an
    // optional quote; x$OMROOT is therefore an ordinary relative entry and becomes
    // /m/cfg/x$OMROOT.
    const Case cases[] = {
        // Lines are joined with nothing between them; "; " separates entries.
        {"C:\\a\nC:\\b\n", "", "", "C:\\aC:\\b"},
        {"C:\\a; C:\\b\n", "", "", "C:\\a; C:\\b"},
        {nullptr, "", "", ""},
        // Relative entries below the folder, the framework root replaced, absolute entries kept.
        {"L\n", " inc , $(OMROOT)/LangCpp,D:\\x", "", "L; /m/cfg/inc; /opt/rhp/Share/LangCpp; D:\\x"},
        {nullptr, "\"$(OMROOT)/a\",$OMROOT/b,\"$OMROOT/c\",x$OMROOT", "/usr/include",
         "\"/opt/rhp/Share/a\"; /opt/rhp/Share/b; \"/opt/rhp/Share/c\"; /m/cfg/x$OMROOT; /usr/include"},
        // An empty entry between commas is the base folder itself; a trailing comma adds nothing.
        {nullptr, "x,,y,", "z", "/m/cfg/x; /m/cfg/; /m/cfg/y; /m/comp/z"},
        // Whole entries are compared, ignoring case: C:\a after C:\ab is kept, C:\AB is not.
        {"C:\\ab\n", "C:\\a,C:\\AB", "c:\\a, c:\\Ab", "C:\\ab; C:\\a"},
        // A list that begins with "; " loses it.
        {"; C:\\a\n", "", "inc", "C:\\a; /m/comp/inc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Clears the list of the previous row. A row with nullptr then really runs without a file,
        // and removing a file that does not exist is no error.
        fs::remove(component->GetAdditionalHeadersPath());
        if (c.list != nullptr)
            WriteFile("QMX_Comp0/Additional.Headers.h", c.list);
        SetLists("includePath", c.ofConfiguration, c.ofComponent);
        EXPECT_EQ(component->GetIncludeDirectories(), c.expected);
    }
}

TEST_F(ComponentFilesTest, AdditionalSources) {
    struct Case {
        const char* list;
        const char* ofConfiguration;
        const char* ofComponent;
        const char* expected;
    };
    // Unlike the include directories, sources do not get the framework root replaced:
    // $(OMROOT)/b.cpp is treated as relative. Relative entries get their folder before they are
    // compared, so s1.cpp from the list file and /m/cfg/s1.cpp from the model both remain.
    const Case cases[] = {
        {nullptr, "a.cpp, $(OMROOT)/b.cpp", "/src/c.cpp,A.CPP",
         "/m/cfg/a.cpp; /m/cfg/$(OMROOT)/b.cpp; /src/c.cpp; /m/comp/A.CPP"},
        {"; s1.cpp\n", "s1.cpp", "", "s1.cpp; /m/cfg/s1.cpp"},
        {"x.cpp\n", "", "", "x.cpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        fs::remove(component->GetAdditionalSourcesPath());
        if (c.list != nullptr)
            WriteFile("QMX_Comp0/Additional.Sources.h", c.list);
        SetLists("sources", c.ofConfiguration, c.ofComponent);
        EXPECT_EQ(component->GetAdditionalSources(), c.expected);
    }
}

TEST_F(ComponentFilesTest, WithoutABoundConfigurationOnlyTheListsRemain) {
    // Uses the same folder as the fixture's component and so reads the same headers list, but its
    // configuration name matches nothing in the model. The non-empty lists set below must not
    // reach the result.
    QMXComponent unbound("U", "No::Such", "/QMX_Comp0/.");
    SetLists("includePath", "inc", "inc2");
    WriteFile("QMX_Comp0/Additional.Headers.h", "C:\\h\n");
    EXPECT_EQ(unbound.GetIncludeDirectories(), "C:\\h");
    EXPECT_EQ(unbound.GetAdditionalSources(), "");
}

TEST_F(ComponentFilesTest, RewritingAfterAMove) {
    WriteFile("QMX_Comp0/Additional.Headers.h", "C:\\Old\\inc; \nc:\\OLD\\x; C:\\Older\n");
    WriteFile("QMX_Comp0/Additional.Sources.h", "C:\\old\\a.cpp\n");
    // The old path is matched as plain text, ignoring case and not stopping at the end of a folder
    // name, so C:\Older turns into D:\Newer. The lines are joined on the way, which drops the line
    // breaks, the last one included.
    component->SetWrongPathsInSI("C:\\Old", "D:\\New");
    EXPECT_TRUE(component->WRONG_PATHS_IN_SI);
    EXPECT_EQ(ReadAll(component->GetAdditionalHeadersPath()), "D:\\New\\inc; D:\\New\\x; D:\\Newer");
    EXPECT_EQ(ReadAll(component->GetAdditionalSourcesPath()), "D:\\New\\a.cpp");

    // A new folder that holds the old one: each occurrence is replaced once.
    WriteFile("QMX_Comp0/Additional.Headers.h", "/p/a; /P/b\n");
    // The search has to go on behind the inserted text. The new path contains /p itself, so
    // looking at it again would find a match without end.
    component->SetWrongPathsInSI("/p", "/p/moved/p");
    EXPECT_EQ(ReadAll(component->GetAdditionalHeadersPath()), "/p/moved/p/a; /p/moved/p/b");
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ComponentFilesTest, FlagWithoutLists) {
    // The flag is set whether or not there is anything to rewrite. A missing list is neither
    // created nor reported.
    component->SetWrongPathsInSI("C:\\Old", "D:\\New");
    EXPECT_TRUE(component->WRONG_PATHS_IN_SI);
    EXPECT_FALSE(fs::exists(component->GetAdditionalHeadersPath()));
    EXPECT_FALSE(fs::exists(component->GetAdditionalSourcesPath()));
    EXPECT_TRUE(Logged().empty());
}

TEST_F(ComponentFilesTest, AListThatCannotBeRewrittenKeepsItsText) {
    WriteFile("QMX_Comp0/Additional.Headers.h", "C:\\Old\\inc\n");
    WriteFile("QMX_Comp0/Additional.Sources.h", "C:\\Old\\a.cpp\n");
    const std::string headers = component->GetAdditionalHeadersPath();
    const std::string sources = component->GetAdditionalSourcesPath();
    // The headers list cannot be opened for writing; the sources list fails while it is written.
    qmxwin::set_file_fault(headers + ".tmp", EACCES);
    qmxwin::set_write_fault(sources + ".tmp", ENOSPC);
    component->SetWrongPathsInSI("C:\\Old", "D:\\New");
    EXPECT_TRUE(component->WRONG_PATHS_IN_SI);
    EXPECT_EQ(ReadAll(headers), "C:\\Old\\inc\n");
    EXPECT_EQ(ReadAll(sources), "C:\\Old\\a.cpp\n");
    // A temporary file that was opened but not completely written is removed again.
    EXPECT_FALSE(fs::exists(sources + ".tmp"));
    // Both failures are collected into a single log entry with the advice once at its end. The
    // messages name the list file, not the temporary one.
    EXPECT_EQ(Logged(),
              Strings{"Error: Could not open file '" + headers +
                      "' to update Rhapsody QMX Additional Header file.\n"
                      "Error: Could not open file '" + sources +
                      "' to update Rhapsody QMX Additional Sources file.\n"
                      "Please check if the file(s) is/are write protected, then select Rhapsody QMX menu "
                      "'File, Test Definition Options' and update the path(s) manually."});
}

}  // namespace
