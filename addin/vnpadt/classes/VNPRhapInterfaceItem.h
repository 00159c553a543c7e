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
    // The sort order of interface items (mode 0 of the library's sorting): by name ignoring case;
    // items of one name with signatures by their argument count, then by the name of the first
    // argument whose code type differs.
    bool lessForSort(const VNPRhapModelElement* other) const;
    // The items in stored order, or sorted into the order of lessForSort. Each signature is resolved
    // once for the whole sort, not on every comparison; the order is the same.
    template <class Item>
    static std::vector<Item*> orderedForOutput(const std::vector<Item*>& items, bool sortChildren) {
        std::vector<Item*> result(items);
        if (sortChildren) {
            std::vector<VNPRhapInterfaceItem*> sorted(result.begin(), result.end());
            sortForOutput(sorted);
            for (std::size_t i = 0; i < sorted.size(); ++i)
                result[i] = static_cast<Item*>(sorted[i]);
        }
        return result;
    }
    static void sortForOutput(std::vector<VNPRhapInterfaceItem*>& items);

    // A type clears this element's link to it when the type is destroyed.
    friend class VNPType;

protected:
    // Gives the copy of an implicit type its own copies of the source type's code value types: one
    // new unnamed uninterpreted type each, in the project. A code value type of another kind is
    // reported (under the caller's name) and skipped; a factory that fails stops the copy (false).
    static bool copyCodeValueTypes(VNPRhapType* source, VNPRhapType* copy, VNPRhapProject* project,
                                   const char* function);

    std::list<VNPSDMessage*> itsVNPSDMessage;
    VNPType* itsVNPSignature = nullptr;
    std::vector<VNPRhapArgument*> itsVNPRhapArgument;
    bool hasVariableLengthArgumentList = false;
};

bool ConsistencyCheck(VNPRhapInterfaceItem* item);

} // namespace VNPADT
