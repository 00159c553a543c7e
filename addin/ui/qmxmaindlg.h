// The tool's main window: a top-level window over the host's main window, with the caption of
// message 25017 and the menu resource 2002. Closing it only hides it (the application object's
// HideMainFrame); it lives until the tool is torn down.
//
// The project tree, the page pane and the frame's commands are built on this class; the
// operations the rest of the add-in calls exist already and do nothing yet.
#pragma once

#include "ui_window.h"

class QMXMain;
class QMXAbstractCC;
class QMXAbstractComponent;

class QMXMainDlg : public qmxui::Window {
public:
    static constexpr int kMenuResource = 2002;

    explicit QMXMainDlg(QMXMain* root);
    ~QMXMainDlg() override;

    // Creates the window hidden, owned by the given window (may be null), at the rectangle.
    void Create(qmxui::Window* owner, const qmxui::Rect& rect);
    QMXMain* GetQMXMain() const { return root_; }
    int GetMenuResourceId() const { return menuResource_; }

    // Shows the window (restored when minimised) and tells the responder.
    void show() override;

    // The active page commits its changes.
    void ApplyActivePage() {}
    // The component's items and pages follow a change of its data.
    void ComponentChanged(QMXAbstractComponent* component) { (void)component; }
    // The object's item follows a change of its data.
    void UpdateTreeItem(QMXAbstractCC* object) { (void)object; }

    const char* kind() const override { return "frame"; }
    void dump_content(std::string& out, const std::string& indent,
                      const qmxui::DumpOptions& options) const override;

protected:
    void on_close() override;

private:
    QMXMain* root_;
    int menuResource_ = 0;
};
