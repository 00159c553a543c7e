// VNPNavigationStep: one step of a parsed navigation path "role[index].role...": a role name and
// an index (kind 0 with the written index, or kind 3 for none). A navigation path is a list of
// steps; an empty list means that the text was not a valid path.
#pragma once

#include "VNPIndex.h"

#include <list>
#include <string>

namespace VNPADT {

struct VNPNavigationStep {
    std::string name;
    VNPIndex index;

    VNPNavigationStep(const std::string& name, const VNPIndex& index) : name(name), index(index) {}
    bool operator==(const VNPNavigationStep& other) const { return name == other.name && index == other.index; }
};

using VNPNavigationPath = std::list<VNPNavigationStep>;

// Parses a path text; empty on any syntax error.
VNPNavigationPath parseNavigationPath(const std::string& text);
VNPNavigationStep getFirstNavigationStep(const VNPNavigationPath& path);
VNPNavigationStep getLastNavigationStep(const VNPNavigationPath& path);
VNPIndex getNavigationStepIndex(const VNPNavigationStep& step);
void setLastNavigationStepIndex(VNPNavigationPath& path, const VNPIndex& index);

} // namespace VNPADT
