/*
 * Tests how error texts are gathered and then shown in one dialog. Texts added to the handler wait
 * until Report puts them under a heading and empties the list, or until Clear drops them. A
 * scripted responder stands in for the user and records what was shown. The last test covers the
 * global handler pointer, which refers to a handler without owning it.
 */
#include "QMXErrorDlg.h"
#include "QMXErrorHandler.h"

#include "ui_message_box.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

class ErrorHandler : public ::testing::Test {
protected:
    qmxui::ScriptedResponder user_;
    // Declared after the responder whose address it takes and before the handler, so both outlive
    // the handler when the members are destroyed in reverse order.
    qmxui::ScopedResponder guard_{&user_};
    QMXErrorHandler handler_;
};

TEST_F(ErrorHandler, ReportShowsHeadingAndTextsWithWindowsLineEnds) {
    handler_.AddError("first failed.\n");
    handler_.AddError("second failed.\n");
    handler_.Report("");
    const QMXErrorDlg* dlg = handler_.GetDialog();
    ASSERT_NE(dlg, nullptr);
    // The empty heading still contributes its two line ends, and each "\n" of the texts becomes
    // "\r\n".
    EXPECT_EQ(dlg->GetErrorText(), "\r\n\r\nfirst failed.\r\nsecond failed.\r\n");
    EXPECT_TRUE(dlg->visible());
    EXPECT_TRUE(dlg->topmost());
    EXPECT_EQ(dlg->text(), "Rhapsody QMX");
    EXPECT_EQ(dlg->template_id(), 2011);
    EXPECT_TRUE(handler_.GetErrors().empty());
    ASSERT_EQ(user_.shown().size(), 1u);

    // The pointer taken above is read again afterwards, so the second report has to reuse the same
    // dialog.
    handler_.Report("Saving failed");  // heading only
    EXPECT_EQ(dlg->GetErrorText(), "Saving failed\r\n\r\n");
}

TEST_F(ErrorHandler, NothingToShowCreatesNoVisibleWindow) {
    handler_.Report("");
    const QMXErrorDlg* dlg = handler_.GetDialog();
    // Either is accepted: no dialog at all, or one that was created but stays hidden.
    EXPECT_TRUE(dlg == nullptr || !dlg->visible());
    EXPECT_TRUE(user_.shown().empty());

    handler_.Report("X");
    ASSERT_NE(handler_.GetDialog(), nullptr);
    const_cast<QMXErrorDlg*>(handler_.GetDialog())->click(qmxui::kIdOk);  // the user presses OK
    EXPECT_FALSE(handler_.GetDialog()->visible());
    handler_.Report("");  // leaves the hidden dialog as it was
    EXPECT_FALSE(handler_.GetDialog()->visible());
    EXPECT_EQ(handler_.GetDialog()->GetErrorText(), "X\r\n\r\n");
}

TEST_F(ErrorHandler, EachReportShowsOnlyWhatCameAfterThePrevious) {
    handler_.AddError("a\n");
    handler_.Report("H1");
    handler_.AddError("b\n");
    handler_.Report("H2");
    // "a" is missing because the first report already used it up.
    EXPECT_EQ(handler_.GetDialog()->GetErrorText(), "H2\r\n\r\nb\r\n");

    handler_.AddError("c\n");
    handler_.Clear();
    handler_.Report("H3");
    EXPECT_EQ(handler_.GetDialog()->GetErrorText(), "H3\r\n\r\n");
    EXPECT_EQ(user_.shown().size(), 3u);
}

TEST_F(ErrorHandler, DialogParentAndLayout) {
    qmxui::Window main_window;
    SetHostMainWindow(&main_window);
    handler_.Report("H");
    // The global must not keep the address of a local window. The dialog took its parent when it
    // was reported, so the reset does not change it.
    SetHostMainWindow(nullptr);
    auto* dlg = const_cast<QMXErrorDlg*>(handler_.GetDialog());
    EXPECT_EQ(dlg->parent(), &main_window);
    EXPECT_EQ(dlg->child(qmxui::kIdOk)->text(), "OK");
    EXPECT_TRUE(static_cast<const qmxui::Edit*>(dlg->child(QMXErrorDlg::IDC_ERROR_TEXT))->read_only());

    dlg->resize(100, 100);  // not below the minimum tracking size
    EXPECT_EQ(dlg->rect().width(), 350);
    EXPECT_EQ(dlg->rect().height(), 200);
    dlg->resize(600, 400);
    // The text field keeps 20 units to the left, top and right and 40 below: 600 - 20 = 580 and
    // 400 - 40 = 360. The button stays 70 by 23 and moves with the lower edge.
    EXPECT_EQ(dlg->child(QMXErrorDlg::IDC_ERROR_TEXT)->rect(), (qmxui::Rect{20, 20, 580, 360}));
    EXPECT_EQ(dlg->child(qmxui::kIdOk)->rect(), (qmxui::Rect{20, 370, 90, 393}));
}

TEST_F(ErrorHandler, WorkerAndUserInterfaceThreadsAtOnce) {
    std::thread worker([this] {
        for (int i = 0; i < 500; ++i) handler_.AddError("w\n");
    });
    // How many texts each report catches depends on timing, so only the end is checked: after the
    // join, one more report must leave the list empty.
    for (int i = 0; i < 50; ++i) handler_.Report("ui");
    worker.join();
    handler_.Report("end");
    EXPECT_TRUE(handler_.GetErrors().empty());
}

TEST(ErrorHandlerGlobal, SetterReplacesWithoutDeleting) {
    EXPECT_EQ(GetErrorHandler(), nullptr);
    QMXErrorHandler a, b;
    SetErrorHandler(&a);
    SetErrorHandler(&b);
    EXPECT_EQ(GetErrorHandler(), &b);
    // Using the replaced handler shows that the setter left it alone. Both handlers are locals, so
    // the global is reset before they go out of scope.
    a.AddError("still alive");
    SetErrorHandler(nullptr);
}

}  // namespace
