// VNPRhapUseCase: a use case of a package, with its sequence diagrams.
#pragma once

#include "VNPRhapClassifier.h"

namespace VNPADT {

class VNPRhapUseCase : public VNPRhapClassifier {
public:
    explicit VNPRhapUseCase(VNPRhapPackage* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPRhapUseCase() override;
    void releaseOwnedElements() override;

    bool isValid() const { return VNPRhapClassifier::isValid(); }
    // Gives direct access to the list, so a caller can add or remove entries without any check
    // here.
    std::vector<VNPSD*>& getItsVNPSD() { return itsVNPSD; }
    bool deleteItsVNPSD(VNPSD* sd);
    VNPRhapPackage* getItsVNPRhapPackage() const { return itsVNPRhapPackage; }

protected:
    // Owned diagrams; releaseOwnedElements releases them together and deleteItsVNPSD removes a
    // single one.
    std::vector<VNPSD*> itsVNPSD;
    // The owning package, not owned in return. The project and test model lookups and
    // deleteFromOwner dereference it, so they need a non-null owner, which CreateVNPRhapUseCase
    // ensures.
    VNPRhapPackage* itsVNPRhapPackage;
};

VNPRhapUseCase* CreateVNPRhapUseCase(VNPRhapPackage* package);
bool ConsistencyCheck(const VNPRhapUseCase* useCase);

} // namespace VNPADT
