// The progress window over the runs of a driver, as the add-in's entry makes it: the preparing
// texts, the goal tree's pictures, the goals of an earlier run, and the preparing window after a
// failure or a stop before the pipeline.
#include "pipeline_fixture.h"

#include "QMXSearchDlg.h"
#include "ui_controls.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// A label that keeps every text it is given.
class RecordingLabel : public qmxui::Static {
public:
    RecordingLabel(int id, Strings* texts) : qmxui::Static(id, ""), texts_(texts) {}
    void set_text(std::string text) override {
        if (texts_ != nullptr) texts_->push_back(text);
        qmxui::Static::set_text(std::move(text));
    }

private:
    Strings* texts_;
};

class ProgressRunTest : public PipelineTest {
protected:
    void TearDown() override {
        CPPInterface::SetExplorerStart(nullptr);
        driver.reset();
        window.reset();
        PipelineTest::TearDown();
    }

    // The progress window, following the runs as the add-in's entry makes it.
    std::unique_ptr<QMXSearchDlg> window = QMXSearchDlg::MakeOverMainWindow();
};

// The window shows each text of a run's preparation.
TEST_F(ProgressRunTest, ThePreparingWindowShowsEachTextOfTheRun) {
    qmxui::Dialog* preparing = window->GetPreparingWindow();
    ASSERT_NE(preparing, nullptr);
    preparing->child(QMXSearchDlg::IDC_PREPARING_TEXT)->destroy();
    Strings texts;
    preparing->add_child(std::make_unique<RecordingLabel>(QMXSearchDlg::IDC_PREPARING_TEXT, &texts));

    ASSERT_TRUE(Run()) << ::testing::PrintToString(Logged());
    EXPECT_EQ(texts, (Strings{"Generating Test Generation Environment", "Instrumenting source files",
                              "Analyzing Model for Test Generation", "Preparing Model for Test Generation Phase I",
                              "Preparing Model for Test Generation Phase II"}));
    texts.clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(texts.size(), 5u);
}

// The progress window's goal tree takes the main window's image list when the window is made;
// without a main window it has none and the run goes on.
TEST_F(ProgressRunTest, TheGoalTreeTakesTheMainWindowsImages) {
    ASSERT_TRUE(Run());
    EXPECT_EQ(window->GetTree()->image_list(), nullptr);

    qmxui::ImageList images;
    struct MainImages {
        explicit MainImages(qmxui::ImageList* list) { GetQMXApp()->SetMainImageList(list); }
        ~MainImages() { GetQMXApp()->SetMainImageList(nullptr); }
    } scoped(&images);
    driver = std::make_unique<CPPInterface>();
    window = QMXSearchDlg::MakeOverMainWindow();
    ASSERT_TRUE(Run());
    EXPECT_EQ(window->GetTree()->image_list(), &images);
}

// The next run deletes the configuration's goals before it has its own: from then on the progress
// window shows none of the earlier run's (a question meanwhile lets the window paint).
TEST_F(ProgressRunTest, TheNextRunTakesTheEarlierGoalsOutOfTheProgressWindowBeforeDeletingThem) {
    ASSERT_TRUE(Run());
    ASSERT_NE(window->GetTree()->root_item(), nullptr);
    ASSERT_NE(window->m_pGoals, nullptr);
    SetElementProperty("Pkg::A", "CPP_CG.Class.Animate", "False");
    bool asked = false;
    responder.onQuestion = [&](const qmxui::MessageBoxRequest&) {
        asked = true;
        EXPECT_EQ(window->m_pGoals, nullptr);
        EXPECT_EQ(window->m_pGoals2, nullptr);
        EXPECT_EQ(window->GetTree()->root_item(), nullptr);
    };
    responder.push(qmxui::Answer::Cancel);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(asked);
}

// Whatever else ends the preparation, the topmost preparing window goes too.
TEST_F(ProgressRunTest, AnUnexpectedFailureStillHidesThePreparingWindow) {
    CPPInterface::SetExplorerStart([](CPPAppTesting&) -> bool { throw std::runtime_error("the host went away"); });
    EXPECT_THROW(driver->GenerateTraces(configuration), std::runtime_error);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->GetPreparingWindow()->visible());
}

TEST_F(ProgressRunTest, StopsBeforeThePipelineHideThePreparingWindow) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Strings logged;
    };
    const Case cases[] = {
        {"animation question cancelled",
         [&] {
             SetElementProperty("Pkg", "CPP_CG.Class.Animate", "false");
             responder.push(qmxui::Answer::Cancel);
         },
         {}},
        {"target configuration not written", [&] { processes.failStart = true; }, {}},
        {"Cygwin compiler probe failed",
         [&] {
             SetConfigurationProperty("CPP_CG.Configuration.Environment", "Cygwin");
             processes.failStart = true;
         },
         {"Failed to generate traces / test cases."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_FALSE(Run());
        EXPECT_EQ(GetQMXApp()->GetLastSearchCode(), 1);
        EXPECT_EQ(driver->GetPipeline(), nullptr);
        EXPECT_FALSE(window->GetPreparingWindow()->visible());
        if (!c.logged.empty()) {
            const Strings logged = Logged();
            ASSERT_FALSE(logged.empty());
            EXPECT_EQ(logged.back(), c.logged.back());
        }
        processes.failStart = false;
        SetElementProperty("Pkg", "CPP_CG.Class.Animate", "");
        SetConfigurationProperty("CPP_CG.Configuration.Environment", "MSVC");
    }
}

}  // namespace
