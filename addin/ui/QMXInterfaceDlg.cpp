#include "QMXInterfaceDlg.h"

QMXInterfaceDlg::QMXInterfaceDlg() : MyCPropertyPage(kTemplateId, kCaptionId) {}
