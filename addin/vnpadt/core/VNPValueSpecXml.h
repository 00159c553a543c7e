// The XML frame shared by the two variants of a value spec.
#pragma once

#include "VNPForward.h"

#include <initializer_list>
#include <utility>

namespace VNPADT::valuespecs {

// The variant's element with "id", the base's element, then one role per owned constant holding
// the constant's element when there is one. Failures are reported with 11505 naming the function
// and the file, and give null.
xmlNodePtr variantXml(VNPArgValueSpec* spec, const char* file, const char* elementName, const char* function,
                      std::initializer_list<std::pair<const char*, VNPConstant*>> constants, bool sortChildren);

} // namespace VNPADT::valuespecs
