// QMXTGDefDlg: the coverage definition page of a test-generation configuration: which
// coverage the test generation aims at.
// The frame builds the page once and binds it to the selected object before adding it.
#pragma once

#include "MyCPropertyPage.h"

class QMXAbstractCC;

class QMXTGDefDlg : public MyCPropertyPage {
public:
    static constexpr int kTemplateId = 2003;
    static constexpr int kCaptionId = 25317;

    QMXTGDefDlg();

    // The component or configuration the page edits (not owned; null while none is bound).
    QMXAbstractCC* m_pObject = nullptr;
};
