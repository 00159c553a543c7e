#include "ui_message_box.h"
#include "ui_window.h"

#include <gtest/gtest.h>

namespace qmxui {
namespace {

MessageBoxRequest retry_question(const std::string& text) {
    MessageBoxRequest r;
    r.text = text;
    r.buttons = Buttons::RetryCancel;
    r.default_answer = Answer::Cancel;
    return r;
}

TEST(MessageBox, ScriptedAnswersInOrderThenTheDefault) {
    ScriptedResponder script;
    ScopedResponder guard(&script);
    script.push(Answer::Retry);
    script.push(Answer::Retry);
    EXPECT_EQ(message_box(retry_question("a")), Answer::Retry);
    EXPECT_EQ(message_box(retry_question("b")), Answer::Retry);
    EXPECT_EQ(message_box(retry_question("c")), Answer::Cancel);
    ASSERT_EQ(script.requests().size(), 3u);
    EXPECT_EQ(script.requests()[2].text, "c");
    EXPECT_EQ(script.pending(), 0u);
}

TEST(MessageBox, HeadlessLogsQuestionsAndShownWindows) {
    std::vector<std::string> lines;
    set_log_sink([&](const std::string& line) { lines.push_back(line); });
    MessageBoxRequest r = retry_question("File 'x' could not be opened.");
    r.caption = "Rhapsody QMX";
    EXPECT_EQ(message_box(r), Answer::Cancel);
    Dialog dlg(5);
    dlg.set_text("Report");
    dlg.add_child(std::make_unique<Edit>(3, true))->set_text("two\r\nlines");
    dlg.create(nullptr);
    dlg.show();
    set_log_sink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "message box [Retry/Cancel] Rhapsody QMX: File 'x' could not be opened. -> Cancel");
    EXPECT_EQ(lines[1], "window shown: Report\nedit 3: two\r\nlines");
}

TEST(SaveFileDialog, ScriptedPathsThenTheDefaultAnswerAndHeadlessLogs) {
    SaveFileRequest r;
    r.default_extension = "xml";
    r.initial_name = "Report.xml";
    r.filter = "xml Files (*.xml)|*.xml||";
    {
        ScriptedResponder script;
        ScopedResponder guard(&script);
        script.push_save(std::string("/tmp/out.xml"));
        script.push_save(std::nullopt);
        EXPECT_EQ(save_file_dialog(r), std::optional<std::string>("/tmp/out.xml"));
        EXPECT_EQ(save_file_dialog(r), std::nullopt);
        EXPECT_EQ(save_file_dialog(r), std::nullopt);  // no default answer: cancelled
        ASSERT_EQ(script.save_requests().size(), 3u);
        EXPECT_EQ(script.save_requests()[0].initial_name, "Report.xml");
    }
    std::vector<std::string> lines;
    set_log_sink([&](const std::string& line) { lines.push_back(line); });
    r.default_answer = "/tmp/d.xml";
    EXPECT_EQ(save_file_dialog(r), std::optional<std::string>("/tmp/d.xml"));
    set_log_sink(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"save file [Report.xml] xml Files (*.xml)|*.xml|| -> /tmp/d.xml"});
}

class TwoButtonDialog : public Dialog {
public:
    TwoButtonDialog() : Dialog(77) {}
    int commands = 0;

protected:
    bool on_init_dialog() override {
        set_text("Caption");
        add_child(std::make_unique<Edit>(10, true))->set_text("line");
        add_child(std::make_unique<Button>(kIdOk, "OK"));
        add_child(std::make_unique<Button>(11, "Other"));
        set_min_track_size(100, 50);
        return true;
    }
    void on_command(int id) override {
        ++commands;
        Dialog::on_command(id);
    }
    void on_size(int cx, int cy) override { child(10)->move(Rect{0, 0, cx, cy}); }
};

TEST(Dialog, ModelessLifecycleAndUserActions) {
    ScriptedResponder script;
    ScopedResponder guard(&script);
    TwoButtonDialog dlg;
    Window main_window;
    ASSERT_TRUE(dlg.create(&main_window));
    EXPECT_FALSE(dlg.create(&main_window));
    EXPECT_EQ(dlg.parent(), &main_window);
    EXPECT_FALSE(dlg.visible());
    EXPECT_TRUE(script.shown().empty());

    dlg.show();
    EXPECT_TRUE(dlg.visible());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0], "Caption\nedit 10: line\nbutton 1: OK\nbutton 11: Other");

    dlg.click(11);  // other buttons leave it open
    EXPECT_TRUE(dlg.visible());
    dlg.click(99);  // no such control: nothing happens
    EXPECT_EQ(dlg.commands, 1);
    dlg.click(kIdOk);
    EXPECT_FALSE(dlg.visible());

    dlg.resize(20, 300);  // clamped to the minimum width
    EXPECT_EQ(dlg.rect().width(), 100);
    EXPECT_EQ(dlg.child(10)->rect(), (Rect{0, 0, 100, 300}));
}

}  // namespace
}  // namespace qmxui
