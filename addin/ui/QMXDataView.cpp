// The page pane (QMXDataView.h): the making of its property sheet (a child that the frame's
// splitter owns), its placement over the pane at every size change, and the removal of its pages.
// The pages belong to the frame; the pane only points to them. UI thread only.
#include "QMXDataView.h"

#include "MyCPropertyPage.h"
#include "qmxmaindlg.h"

namespace {

// Resizes the window, keeping its position.
void SetSize(qmxui::Window& w, int cx, int cy) {
    const qmxui::Rect& r = w.rect();
    w.move(qmxui::Rect{r.left, r.top, r.left + std::max(cx, 0), r.top + std::max(cy, 0)});
}

}  // namespace

QMXDataView::~QMXDataView() {
    m_pInterfacePage = m_pCompPage = m_pConfPage = m_pTCPage = m_pTGDefPage = m_pGeneralPage = nullptr;
    if (qmxui::PropertySheet* sheet = GetSheet())
        while (sheet->page_count() > 0)
            sheet->remove_page(0);
}

qmxui::PropertySheet* QMXDataView::GetSheet() const {
    // The sheet is a sibling in the splitter; once its window is gone it is not used.
    return m_pSheet != nullptr && m_pSheet->alive() ? m_pSheet : nullptr;
}

void QMXDataView::CreateSheet() {
    if (m_pFrame == nullptr || m_pFrame->m_pSplitter == nullptr || m_pSheet != nullptr)
        return;
    m_pSheet = m_pFrame->m_pSplitter->add_child(std::make_unique<qmxui::PropertySheet>());
    qmxui::PropertyPage* placeholder = m_pGeneralPage;
    if (placeholder == nullptr) {
        placeholder_ = std::make_unique<qmxui::PropertyPage>(0);
        placeholder = placeholder_.get();
    }
    m_pSheet->add_page(placeholder);
    m_pSheet->create();
    m_pSheet->remove_page(placeholder);
}

void QMXDataView::UpdateActivePage() {
    if (qmxui::PropertySheet* sheet = GetSheet())
        if (auto* page = dynamic_cast<MyCPropertyPage*>(sheet->active_page()))
            page->UpdatePage();
}

void QMXDataView::RemoveAllPages() {
    if (qmxui::PropertySheet* sheet = GetSheet())
        while (sheet->page_count() > 0)
            sheet->remove_page(0);
}

void QMXDataView::on_size(int cx, int cy) {
    (void)cx;
    (void)cy;
    qmxui::PropertySheet* sheet = GetSheet();
    if (sheet == nullptr || m_pFrame == nullptr || m_pFrame->m_pSplitter == nullptr)
        return;
    const qmxui::Rect r = m_pFrame->m_pSplitter->pane_rect(0, 1);
    sheet->move(r);
    if (qmxui::TabControl* tabs = sheet->tab_control())
        SetSize(*tabs, r.width() - 10, r.height() - 10);
    if (sheet->page_count() > 0)
        if (qmxui::PropertyPage* page = sheet->active_page())
            if (qmxui::Window* w = page->window())
                SetSize(*w, r.width() - 18, r.height() - 36);
}
