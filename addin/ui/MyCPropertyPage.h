// The base of the main window's property pages: a page of the platform's property sheet with the
// three operations the frame and its commands call.
//
// ApplyChanges commits (or refuses) what the user changed on the page; `silent` asks it not to
// report a refusal. UpdatePage shows the data of the page's object anew; ResetPage drops what the
// page loaded, so that it loads its data again when it is next shown. The bases here commit
// nothing and accept every change.
#pragma once

#include "ui_sheet.h"

#include <string>

class QMXAbstractCC;

class MyCPropertyPage : public qmxui::PropertyPage {
public:
    explicit MyCPropertyPage(int templateId, std::string caption = {})
        : qmxui::PropertyPage(templateId, std::move(caption)) {}

    virtual bool ApplyChanges(bool silent) { (void)silent; return true; }
    virtual void UpdatePage() {}
    virtual void ResetPage() {}

    // The project object the page shows (not owned; may be null).
    QMXAbstractCC* m_pObject = nullptr;
};
