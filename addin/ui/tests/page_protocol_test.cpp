// The page base: controls built from the page's template, Return in a MyCEdit, the loaded flag,
// the name rule, the coverage bars and the reporting of refused input.
#include "MyCPropertyPage.h"

#include "QMXAccessors.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "ui_message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kTemplate = 9801;

// A page whose name edit is a MyCEdit and which records the notifications it gets.
class NotedPage : public MyCPropertyPage {
public:
    // The base class is constructed before this body runs, so it can only keep the id; the
    // template is looked up later, when the sheet creates the page.
    NotedPage() : MyCPropertyPage(kTemplate, 25290) {
        qmxui::register_dialog_template({kTemplate,
                                         "",
                                         {{1, qmxui::ControlKind::Edit, "", 0},
                                          {2, qmxui::ControlKind::Edit, "", qmxui::kEsMultiline | qmxui::kEsWantReturn},
                                          {3, qmxui::ControlKind::Progress, "", 0}}});
    }
    void UpdatePage() override { m_bLoaded = true; }
    std::vector<std::string> log;

protected:
    // Null leaves the control to the base class, which builds the standard kind from the template.
    // Only control 1 becomes a MyCEdit this way.
    std::unique_ptr<qmxui::Window> CreateControl(const qmxui::ControlTemplate& entry) override {
        if (entry.id == 1)
            return std::make_unique<MyCEdit>(entry.id);
        return nullptr;
    }
    // Loading here sets the flag before the first activation, so that one is noted as "active" and
    // not as "active, loads".
    bool OnInitDialog() override {
        UpdatePage();
        return true;
    }
    bool OnSetActive() override {
        // Noted before the reload, because UpdatePage sets the flag and would hide that a reload
        // was due.
        log.push_back(m_bLoaded ? "active" : "active, loads");
        if (!m_bLoaded)
            UpdatePage();
        return true;
    }
    void OnSize(int cx, int cy) override {
        // The last two arguments are a width and a height. The sheet of 418 leaves a page 400
        // wide, so the edit runs from 10 to 10 + 380 = 390.
        MoveControl(1, 10, 10, cx - 20, 20);
        MoveControl(99, 0, 0, 1, 1);  // not in the template: skipped
        (void)cy;
    }
    void OnNotify(qmxui::ControlNotify& n) override {
        if (n.code == qmxui::Notification::KillFocus)
            log.push_back("kill focus " + std::to_string(n.control_id));
    }
};

class PageTest : public ::testing::Test {
protected:
    // The sheet has its size and its page before it is created, so creating it already lays out
    // the controls and makes the page active.
    void SetUp() override {
        sheet.move(qmxui::Rect{0, 0, 418, 336});
        ASSERT_TRUE(sheet.add_page(&page));
        ASSERT_TRUE(sheet.create());
    }
    qmxui::PropertySheet sheet;
    NotedPage page;
};

TEST_F(PageTest, TheTemplateGivesTheControlsAndTheCaptionComesFromTheStringTable) {
    EXPECT_EQ(page.caption(), "General");
    ASSERT_NE(page.GetControl<MyCEdit>(1), nullptr);
    EXPECT_NE(page.GetControl<qmxui::Edit>(2), nullptr);
    // The typed lookup gives null when the control exists but is of another class; here 2 is a
    // plain Edit.
    EXPECT_EQ(page.GetControl<MyCEdit>(2), nullptr);
    EXPECT_NE(page.GetControl<qmxui::CProgressCtrlX>(3), nullptr);
    EXPECT_EQ(page.GetDlgItem(99), nullptr);
    EXPECT_EQ(page.GetDlgItem(1)->rect(), (qmxui::Rect{10, 10, 390, 30}));
}

TEST_F(PageTest, ReturnInANameEditHandsTheFocusToThePageAndInADescriptionStartsALine) {
    auto* name = page.GetControl<MyCEdit>(1);
    ASSERT_TRUE(name->type("abc"));
    ASSERT_TRUE(name->press_key(qmxui::kVkReturn));
    // The focus goes to the page's own window and not to the next control. The edit loses it and
    // sends the kill-focus notice, without a line end being added to the name.
    EXPECT_EQ(qmxui::Window::focus(), page.window());
    EXPECT_EQ(name->text(), "abc");
    EXPECT_EQ(page.log, (std::vector<std::string>{"active", "kill focus 1"}));

    auto* description = page.GetControl<qmxui::Edit>(2);
    // This edit was given the multi-line and want-return styles, so it uses the key itself and no
    // further notice is sent.
    ASSERT_TRUE(description->press_key(qmxui::kVkReturn));
    EXPECT_TRUE(description->has_focus());
    EXPECT_EQ(description->text(), "\r\n");
}

TEST_F(PageTest, AnActivationReloadsOnlyAfterResetPage) {
    NotedPage second;
    ASSERT_TRUE(sheet.add_page(&second));
    ASSERT_TRUE(sheet.set_active_page(1));
    ASSERT_TRUE(sheet.set_active_page(0));
    // ResetPage only clears the flag; nothing is read until the page is activated again.
    page.ResetPage();
    EXPECT_FALSE(page.IsLoaded());
    ASSERT_TRUE(sheet.set_active_page(1));
    ASSERT_TRUE(sheet.set_active_page(0));
    EXPECT_TRUE(page.IsLoaded());
    // The entries are the creation, the return without a reset and the return after it.
    EXPECT_EQ(page.log, (std::vector<std::string>{"active", "active", "active, loads"}));
}

TEST(NameRuleTest, LettersDigitsAndUnderscoreWithALetterOrUnderscore) {
    // The position does not matter, only that a letter or underscore occurs somewhere: "1abc" and
    // "9_" pass, "123" does not. Letters beyond ASCII are refused.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"Comp_1", true}, {"1abc", true}, {"_", true}, {"9_", true},  {"123", false},
                 {"", false},      {"a-b", false}, {"a b", false}, {"a:b", false}, {"ä", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsValidQMXName(c.text), c.valid) << '"' << c.text << '"';
}

TEST(CoverageBarTest, SetUpAndFiguresBeyondSixteenBits) {
    qmxui::CProgressCtrlX bar(1);
    qmxui::Static label(2, "100");
    SetUpCoverageBar(&bar);
    EXPECT_EQ(bar.GetStep(), 1);
    EXPECT_EQ(bar.GetBorders(), (qmxui::Rect{2, 2, 2, 2}));
    EXPECT_EQ(bar.GetBkColor(), qmxui::rgb(192, 192, 192));
    qmxui::Colour from = 0, to = 0;
    bar.GetGradientColors(from, to);
    EXPECT_EQ(from, qmxui::rgb(255, 127, 0));
    EXPECT_EQ(to, qmxui::rgb(0, 255, 0));
    EXPECT_EQ(bar.GetTextFormat(), "%d%%");

    // Both figures are above the signed 16-bit limit of 32767, and 70000 is above the unsigned one
    // of 65535 too. The bar must still show 35000 * 100 / 70000 = 50.
    ShowCoverage(&bar, &label, 70000, 35000);
    EXPECT_EQ(bar.GetShownText(), "50%");
    EXPECT_EQ(label.text(), "70000");
    // With no goals there is nothing to divide by, and the bar shows 0% and not 100%.
    ShowCoverage(&bar, &label, 0, 0);
    EXPECT_EQ(bar.GetShownText(), "0%");
    EXPECT_EQ(label.text(), "0");
    ShowCoverage(nullptr, nullptr, 5, 1);  // missing controls are skipped
}

TEST(RefusedInputTest, ABoxAboveLevelZeroElseALogRecord) {
    qmxui::ScriptedResponder user;
    qmxui::ScopedResponder scope(&user);
    // The log outlives a single test, so it is emptied to leave exactly the one record that is
    // selected below.
    ClearMessageLog();
    SetUserInteractionLevel(1);
    MyCPropertyPage::ReportRefusedInput(25225, "QMXCompGeneralDlg");
    ASSERT_EQ(user.requests().size(), 1u);
    EXPECT_EQ(user.requests()[0].text, LoadMessage(25225));
    EXPECT_EQ(user.requests()[0].buttons, qmxui::Buttons::Ok);

    SetUserInteractionLevel(0);
    MyCPropertyPage::ReportRefusedInput(25223, "QMXConfGeneralDlg");
    // Still the one box of the first call: at level 0 the text goes to the log in its place and
    // not in addition.
    EXPECT_EQ(user.requests().size(), 1u);
    std::vector<LogMessageRef> records;
    SelectLogMessages(records, 1, -1, 7, 7, 3, "");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetText(), LoadMessage(25223));
    EXPECT_EQ(records[0]->GetSeverity(), MessageSeverity::ERROR);
    EXPECT_EQ(records[0]->GetCriticality(), MessageCriticality::HIGH);
    EXPECT_EQ(records[0]->GetVisibility(), MessageVisibility::USER);
    EXPECT_EQ(records[0]->GetModule(), "QMXConfGeneralDlg");
    // The caller gave only the message and the module; the function name is filled in without it.
    EXPECT_EQ(records[0]->GetFunction(), "ApplyChanges");
    EXPECT_EQ(records[0]->GetId(), 0);
}

}  // namespace
