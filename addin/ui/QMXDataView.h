// The page pane: the right pane of the main window. It holds one property sheet, a child of the
// frame's splitter that the pane places over itself whenever it gets a new size; the frame puts
// the pages of the selected tree item into it.
#pragma once

#include "ui_frame.h"
#include "ui_sheet.h"

#include <memory>

class QMXMainDlg;
class MyCPropertyPage;

class QMXDataView : public qmxui::View {
public:
    QMXDataView() : qmxui::View(qmxui::SplitterWindow::pane_id(0, 1)) {}
    ~QMXDataView() override;

    void SetFrame(QMXMainDlg* frame) { m_pFrame = frame; }
    // Creates the empty sheet: a child of the frame's splitter, its window made with the general
    // page as a placeholder (a plain page while there is none), which is then removed again.
    void CreateSheet();
    // The active page shows its object's data anew.
    void UpdateActivePage();
    // Removes the sheet's first page until the sheet is empty.
    void RemoveAllPages();
    qmxui::PropertySheet* GetSheet() const;

    QMXMainDlg* m_pFrame = nullptr;
    qmxui::PropertySheet* m_pSheet = nullptr;
    // The frame's pages, in the frame's order (not owned).
    MyCPropertyPage* m_pInterfacePage = nullptr;
    MyCPropertyPage* m_pCompPage = nullptr;
    MyCPropertyPage* m_pConfPage = nullptr;
    MyCPropertyPage* m_pTCPage = nullptr;
    MyCPropertyPage* m_pTGDefPage = nullptr;
    MyCPropertyPage* m_pGeneralPage = nullptr;

protected:
    // Places the sheet over the pane, its tab control 10 pixels narrower and lower, the active
    // page 18 pixels narrower and 36 lower (both keep their positions).
    void on_size(int cx, int cy) override;

private:
    std::unique_ptr<qmxui::PropertyPage> placeholder_;
};
