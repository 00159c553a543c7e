#include "QMXTGDefDlg.h"

QMXTGDefDlg::QMXTGDefDlg() : MyCPropertyPage(kTemplateId, kCaptionId) {}
