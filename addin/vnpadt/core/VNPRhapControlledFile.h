// VNPRhapControlledFile: a file controlled by the model, owned by an element. Other elements
// reach it through hyperlinks, which its referenced-element back list holds.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

class VNPRhapControlledFile : public VNPRhapModelElement {
public:
    explicit VNPRhapControlledFile(VNPRhapModelElement* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPRhapControlledFile() override;
    // Added after the root's operations: deletes every hyperlink that refers to the file, then the
    // file itself; the file must not be used afterwards.
    virtual void deleteWithHyperlinks();

    bool isValid() const { return VNPRhapModelElement::isValid(); }
    VNPRhapModelElement* getItsVNPRhapModelElement() const { return itsVNPRhapModelElement; }
    const std::string& getRelativePath() const { return relativePath; }
    bool setRelativePath(const std::string& text);
    const std::string& getWrittenPath() const { return writtenPath; }
    bool setWrittenPath(const std::string& text);
    static bool lessForSort(const VNPRhapControlledFile* a, const VNPRhapControlledFile* b, std::int32_t mode);

protected:
    VNPRhapModelElement* itsVNPRhapModelElement;
    std::string relativePath;
    std::string writtenPath;
};

VNPRhapControlledFile* CreateVNPRhapControlledFile(VNPRhapModelElement* owner);
bool ConsistencyCheck(const VNPRhapControlledFile* element);

} // namespace VNPADT
