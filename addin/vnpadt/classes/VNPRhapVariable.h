// A typed member of a classifier: the common base of attributes and arguments.
//
// A variable names its type as a classifier (not owned; the classifier lists the variable in its
// itsVNPRhapVariable list exactly while the link names it) and owns the implicit model types that
// were made for its declaration, in creation order. The owner operations of the root stay open:
// attributes answer them through their class, arguments through their interface item.
#pragma once

#include "VNPRhapModelElement.h"

#include <string>
#include <vector>

namespace VNPADT {

class VNPRhapClassifier;
class VNPRhapType;

class VNPRhapVariable : public VNPRhapModelElement {
public:
    VNPRhapVariable(bool suppressModificationTracking, bool isModifiable);

    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    ~VNPRhapVariable() override;
    void releaseOwnedElements() override;

    bool isValid() const;

    VNPRhapClassifier* getItsVNPRhapClassifier() const { return itsVNPRhapClassifier; }
    // Moves the variable from the old classifier's variable list to the new one's; no modified
    // mark. True when the new classifier is not null.
    bool setItsVNPRhapClassifier(VNPRhapClassifier* classifier);

    std::vector<VNPRhapType*>& getItsVNPRhapType() { return itsVNPRhapType; }
    const std::vector<VNPRhapType*>& getItsVNPRhapType() const { return itsVNPRhapType; }
    // Removes, releases and deletes an owned type; false when the variable does not own it.
    bool deleteItsVNPRhapType(VNPRhapType* type);

    // A classifier clears this element's link to it when the classifier is destroyed.
    friend class VNPRhapClassifier;

protected:
    std::vector<VNPRhapType*> itsVNPRhapType;
    VNPRhapClassifier* itsVNPRhapClassifier = nullptr;
};

bool ConsistencyCheck(const VNPRhapVariable* variable);

} // namespace VNPADT
