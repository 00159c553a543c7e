// VNPRhapInterfaceItem: an item of an interface (operation, event, event reception) with its
// arguments and its signature type.
#pragma once

#include "VNPRhapClassifier.h"

namespace VNPADT {

class VNPRhapInterfaceItem : public VNPRhapClassifier {
public:
    VNPRhapInterfaceItem(bool suppressModificationTracking, bool isModifiable);

    xmlNodePtr getXml(bool sortChildren) override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    ~VNPRhapInterfaceItem() override;
    void releaseOwnedElements() override;
    std::string getCodeName(VNPTemplateUsage* templateUsage) override;
    // Added after the classifier's operations.
    virtual bool copyRhapsodySignatureFrom(VNPRhapInterfaceItem* source, bool transfer);

    bool isValid() const { return VNPRhapClassifier::isValid(); }
    std::list<VNPSDMessage*>& getItsVNPSDMessage() { return itsVNPSDMessage; }
    VNPType* getItsVNPSignature() const { return itsVNPSignature; }
    bool setItsVNPSignature(VNPType* signature);
    std::vector<VNPRhapArgument*>& getItsVNPRhapArgument() { return itsVNPRhapArgument; }
    bool deleteItsVNPRhapArgument(VNPRhapArgument* argument);
    bool getHasVariableLengthArgumentList() const { return hasVariableLengthArgumentList; }
    bool setHasVariableLengthArgumentList(bool value);
    // The name of the argument that carries the object; *found tells whether one is set.
    std::string getMe(bool* found);
    bool setMe(const std::string& text);
    bool omitsMeArgument();
    bool matchesInDirection(VNPRhapInterfaceItem* other, bool provided);
    // The sort order of interface items (mode 0 of the library's sorting).
    bool lessForSort(const VNPRhapModelElement* other) const;

    // A type clears this element's link to it when the type is destroyed.
    friend class VNPType;

protected:
    std::list<VNPSDMessage*> itsVNPSDMessage;
    VNPType* itsVNPSignature = nullptr;
    std::vector<VNPRhapArgument*> itsVNPRhapArgument;
    bool hasVariableLengthArgumentList = false;
};

bool ConsistencyCheck(VNPRhapInterfaceItem* item);

} // namespace VNPADT
