// QMXInterfaceDlg: the interface definition page of a testing component or test-generation
// configuration: which classes, routines and arguments the test environment stimulates and which it
// observes.
// The frame builds the page once and binds it to the selected object before adding it.
#pragma once

#include "MyCPropertyPage.h"

class QMXAbstractCC;

class QMXInterfaceDlg : public MyCPropertyPage {
public:
    static constexpr int kTemplateId = 2035;
    static constexpr int kCaptionId = 25299;

    QMXInterfaceDlg();

    // The component or configuration the page edits (not owned; null while none is bound).
    QMXAbstractCC* m_pObject = nullptr;
};
