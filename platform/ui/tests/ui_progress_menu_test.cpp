// The progress-bar kit and menus.
#include "ui_menu.h"
#include "ui_message_box.h"
#include "ui_progress.h"
#include "ui_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmxui {
namespace {

TEST(ProgressBar, RangesPositionsAndTheShownText) {
    struct Case {
        const char* name;
        int lower, upper;
        bool wide;  // SetRange32
        int pos;
        const char* text;  // explicit text, or null
        int expected_upper;
        int expected_pos;
        const char* shown;
    };
    // SetRange keeps 16 bits of a bound: 70000 - 65536 = 4464, so position 4464 is already the top
    // and shows 100%. SetRange32 keeps 70000, where 35000 is 50%. Two of three is 66.67 and shows
    // as 66%. An empty range pulls position 5 back to 0 and shows 0%.
    const Case cases[] = {
        {"empty range", 0, 0, false, 5, nullptr, 0, 0, "0%"},
        {"16-bit range keeps the low bits", 0, 70000, false, 4464, nullptr, 4464, 4464, "100%"},
        {"32-bit range keeps the bound", 0, 70000, true, 35000, nullptr, 70000, 35000, "50%"},
        {"position above the range", 0, 10, false, 99, nullptr, 10, 10, "100%"},
        {"position below the range", 5, 10, false, -3, nullptr, 10, 5, "0%"},
        {"percentage truncates", 0, 3, false, 2, nullptr, 3, 2, "66%"},
        {"explicit text wins", 0, 100, false, 40, "01:02:03", 100, 40, "01:02:03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProgressCtrlX bar(2081);
        bar.SetTextFormat("%d%%", PBS_SHOW_PERCENT);
        if (c.wide) {
            bar.SetRange32(c.lower, c.upper);
        } else {
            bar.SetRange(c.lower, c.upper);
        }
        bar.SetPos(c.pos);
        if (c.text != nullptr) bar.SetText(c.text);
        // No case expects -1 as the upper bound, so a GetRange that left hi untouched would fail.
        int lo = -1, hi = -1;
        bar.GetRange(lo, hi);
        EXPECT_EQ(hi, c.expected_upper);
        EXPECT_EQ(bar.GetPos(), c.expected_pos);
        EXPECT_EQ(bar.GetShownText(), c.shown);
    }
}

TEST(ProgressBar, StepsColoursAndBorders) {
    CProgressCtrlX bar(2070);
    bar.SetRange32(0, 5);
    // SetStep returns the step it replaces, which is 10 on a new bar.
    EXPECT_EQ(bar.SetStep(1), 10);
    bar.SetBorders(Rect{2, 2, 2, 2});
    bar.SetBkColor(rgb(192, 192, 192));
    bar.SetGradientColors(rgb(255, 127, 0), rgb(0, 255, 0));
    // StepIt returns the position before the step: 0 here, with the bar now at 1. The offset of 10
    // would give 11 and is held at the upper bound 5.
    EXPECT_EQ(bar.StepIt(), 0);
    bar.OffsetPos(10);
    EXPECT_EQ(bar.GetPos(), 5);
    EXPECT_EQ(bar.GetBkColor(), 0xC0C0C0u);
    Colour start = 0, end = 0;
    bar.GetGradientColors(start, end);
    // Red sits in the lowest byte, so rgb(255, 127, 0) reads as 0x007FFF: blue 00, green 7F, red
    // FF.
    EXPECT_EQ(start, 0x007FFFu);
    EXPECT_EQ(end, 0x00FF00u);
    EXPECT_EQ(bar.GetShownText(), "");  // no format yet
    bar.SetTextFormat("%d of them", PBS_SHOW_POSITION);
    EXPECT_EQ(bar.GetShownText(), "5 of them");
}

constexpr int kContextMenu = 501;
constexpr int kCopy = 101, kPaste = 102, kDelete = 103, kRename = 104;

// The resource has a single top entry, "Context", so the tests work on sub_menu(0). Its positions
// are Copy 0, Paste 1, the separator 2 and the More submenu 3.
void register_context_menu() {
    register_menu_resource(kContextMenu, MenuTemplate{
        {"Context", 0, kMenuPopup, {
            {"Copy", kCopy, 0, {}},
            {"Paste", kPaste, kMenuGrayed, {}},
            {"", 0, kMenuSeparator, {}},
            {"More", 0, kMenuPopup, {{"Delete", kDelete, 0, {}}, {"Rename", kRename, 0, {}}}},
        }},
    });
}

// The owner of popup menus: records the commands it receives.
class Owner : public Window {
public:
    std::vector<int> commands;

protected:
    void on_command(int id) override { commands.push_back(id); }
};

TEST(Menu, LoadRelabelGreyDeleteAndBuild) {
    register_context_menu();
    Menu menu;
    EXPECT_FALSE(menu.load(9999));
    ASSERT_TRUE(menu.load(kContextMenu));
    EXPECT_FALSE(menu.load(kContextMenu));  // already loaded
    Menu* popup = menu.sub_menu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->count(), 4);
    // Position 3 is the More submenu, which has no command id, so -1 comes back.
    EXPECT_EQ(popup->item_id(3), -1);
    EXPECT_TRUE(popup->set_text_by_command(kDelete, "Remove"));  // found in the submenu
    EXPECT_TRUE(popup->set_text_by_position(0, "Copy Item"));
    EXPECT_FALSE(popup->set_text_by_position(2, "x"));  // a separator
    // The return value is the state before the call: Paste was greyed, so false; Copy was enabled,
    // so true. An unknown command gives nullopt, which keeps it apart from a greyed one.
    EXPECT_EQ(popup->enable_command(kPaste, true), std::optional<bool>(false));
    EXPECT_EQ(popup->enable_command(kCopy, false), std::optional<bool>(true));
    EXPECT_EQ(popup->enable_command(999, true), std::nullopt);
    EXPECT_TRUE(popup->delete_command(kRename));
    EXPECT_FALSE(popup->delete_command(kRename));
    std::string out;
    popup->dump(out, "");
    // The dump shows the edits together: Copy is renamed and greyed, Paste has lost its grey, and
    // Rename is gone from the submenu, whose entries are indented by two spaces.
    EXPECT_EQ(out, "item 101 \"Copy Item\" greyed\nitem 102 \"Paste\"\nseparator\npopup \"More\"\n  item 103 \"Remove\"\n");

    Menu built;
    ASSERT_TRUE(built.create_popup());
    built.append(1, "One");
    built.append_separator();
    built.append(2, "Two", kMenuGrayed);
    EXPECT_EQ(built.count(), 3);
    EXPECT_EQ(built.text_of_command(2), "Two");
    built.destroy();
    EXPECT_TRUE(built.empty());
}

TEST(Menu, TheChosenCommandReachesTheOwnerAfterTheMenuHasClosed) {
    WindowSystemScope ui;
    register_context_menu();
    Menu menu;
    ASSERT_TRUE(menu.load(kContextMenu));
    // This reference points into menu, which has to stay loaded while popup is used.
    const Menu& popup = *menu.sub_menu(0);
    Owner owner;
    ScriptedResponder script;
    ScopedResponder guard(&script);
    // Answers are used up in order, one for each track_popup_menu call, and can name an entry by
    // its text or by its command id.
    script.push_menu("Copy");
    script.push_menu(kPaste);  // greyed: nothing is chosen
    script.push_menu(kDelete);
    script.push_menu_none();
    // Without kTrackReturnCmd the result tells whether something was chosen, not which command;
    // the command itself reaches the owner in pump().
    EXPECT_EQ(track_popup_menu(popup, 0, Point{40, 60}, &owner), 1);
    EXPECT_TRUE(owner.commands.empty());  // not while the menu is open
    pump();
    EXPECT_EQ(owner.commands, (std::vector<int>{kCopy}));
    EXPECT_EQ(track_popup_menu(popup, 0, Point{0, 0}, &owner), 0);
    // With kTrackReturnCmd the result is the command id itself, here one from the nested More
    // submenu.
    EXPECT_EQ(track_popup_menu(popup, kTrackReturnCmd, Point{0, 0}, &owner), kDelete);
    EXPECT_EQ(track_popup_menu(popup, 0, Point{0, 0}, &owner), 0);
    EXPECT_EQ(track_popup_menu(popup, 0, Point{0, 0}, &owner), 0);  // queue empty: none
    // This second pump would deliver a command that had been queued by mistake, so the unchanged
    // list proves that none was.
    pump();
    EXPECT_EQ(owner.commands, (std::vector<int>{kCopy}));  // a returned command is not sent
    // Each of the five calls is recorded, including the greyed pick and the call that found the
    // queue empty.
    ASSERT_EQ(script.menu_requests().size(), 5u);
    EXPECT_EQ(script.menu_requests()[0].substr(0, 24), "menu at 40,60 owner 0\n  ");
}

TEST(Menu, TheHeadlessResponderPicksNoEntryAndLogsTheMenu) {
    register_context_menu();
    Menu menu;
    ASSERT_TRUE(menu.load(kContextMenu));
    Owner owner;
    std::vector<std::string> log;
    // No responder is installed in this test, so the default one answers, and its log line is the
    // evidence checked below.
    set_log_sink([&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(track_popup_menu(*menu.sub_menu(0), 0, Point{1, 1}, &owner), 0);
    set_log_sink(nullptr);
    EXPECT_TRUE(owner.commands.empty());
    // Greyed Paste is listed like the others, while the separator and the entries inside More are
    // left out.
    EXPECT_EQ(log, (std::vector<std::string>{"popup menu [Copy, Paste, More] -> none"}));
}

}  // namespace
}  // namespace qmxui
