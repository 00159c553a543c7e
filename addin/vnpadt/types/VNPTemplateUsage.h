// VNPTemplateUsage: a record that a caller of the code-name operations (qualified name, code name,
// mangled name) may pass to learn which template classifiers the produced name refers to. The
// caller owns it; the operations only add to it.
#pragma once

#include "VNPForward.h"

#include <algorithm>
#include <vector>

namespace VNPADT {

struct VNPTemplateUsage {
    // Set when a template classifier was met.
    bool usesTemplate = false;
    // The template classifiers met, without duplicates, in the order they were first met (an
    // order that is the same from run to run).
    std::vector<VNPRhapClassifier*> templates;

    // Adds a classifier unless it is already recorded; true when it was added.
    bool addTemplate(VNPRhapClassifier* classifier) {
        if (std::find(templates.begin(), templates.end(), classifier) != templates.end())
            return false;
        templates.push_back(classifier);
        return true;
    }
};

} // namespace VNPADT
