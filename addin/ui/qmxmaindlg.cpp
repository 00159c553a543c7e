#include "qmxmaindlg.h"

#include "QMXApp.h"
#include "QMXMessages.h"
#include "ui_message_box.h"

QMXMainDlg::QMXMainDlg(QMXMain* root) : root_(root) {}

QMXMainDlg::~QMXMainDlg() {
    if (alive())
        destroy();
}

void QMXMainDlg::Create(qmxui::Window* owner, const qmxui::Rect& rect) {
    set_owner(owner);
    hide();
    set_text(LoadMessage(25017));
    menuResource_ = kMenuResource;
    move(rect);
}

void QMXMainDlg::show() {
    if (minimised())
        restore();
    Window::show();
    qmxui::responder().window_shown(*this);
}

void QMXMainDlg::on_close() { GetQMXApp()->HideMainFrame(); }

void QMXMainDlg::dump_content(std::string& out, const std::string& indent,
                              const qmxui::DumpOptions& options) const {
    (void)options;
    out += indent + "menu resource " + std::to_string(menuResource_) + "\n";
}
