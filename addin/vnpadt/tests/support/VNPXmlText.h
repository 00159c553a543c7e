// Test scaffolding: the text of a libxml2 node with its subtree, indented, for golden files.
#pragma once

#include <libxml/tree.h>
#include <string>

namespace VNPADT::testing {

// The node written as XML (two-space indentation, no declaration); "" for null.
std::string xmlNodeToText(xmlNodePtr node);

} // namespace VNPADT::testing
