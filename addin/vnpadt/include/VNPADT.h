// The test-model library VNPADT: one header for all its classes and services.
#pragma once

#include "VNPForward.h"
#include "VNPPlaceholder.h"
#include "VNPReports.h"

#include "VNPADTException.h"
#include "VNPADTInvalidGBSUT_ObserverInstanceException.h"
#include "VNPADTNonModifiableMEIsModifiedException.h"
#include "VNPTemplateUsage.h"
#include "VNPVoid.h"

#include "VNPRhapModelElement.h"
#include "VNPRhapUnit.h"
#include "VNPRhapClassifier.h"
#include "VNPRhapPin.h"
#include "VNPType.h"

// ---- Classes of variables, interfaces, types, statecharts and sequence diagrams ----
// (keep this block last; one include per class header)
