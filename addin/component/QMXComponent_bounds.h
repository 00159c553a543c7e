// The multiplicity rules and embeddability that the instance paths and the link searches use.
#pragma once

#include <string>

namespace VNPADT {
class VNPClass;
class VNPRhapModelElement;
}  // namespace VNPADT

namespace testarch {
// The upper bound of a multiplicity text: "0..5" gives "5", "1,3" "3", "*" stays.
std::string GetUpperBound(const std::string& text);
// True when the upper bound of a part's, port's or association end's multiplicity is a plain
// number, and for every other element.
bool check_multiplicity(VNPADT::VNPRhapModelElement* element);
void MapPortLinkIndex(const std::string& partIndex, const std::string& portIndex, bool swap,
                      const std::string& m1, const std::string& m2, const std::string& m3,
                      const std::string& m4, int mode, std::string& outer, std::string& inner);
bool MapAssociationLinkIndex(const std::string& given, int mode, const std::string& instanceCount,
                             const std::string& cycleLength, const std::string& linksPerInstance,
                             std::string& other, std::string& linkIndex);
// True when the model element of the class's GUID has CPP_CG.Class.Embeddable exactly "True".
bool IsClassEmbeddable(VNPADT::VNPClass* cls);
}  // namespace testarch
