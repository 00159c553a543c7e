// VNPRhapConfiguration: a code-generation configuration of a component.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

// Holds three text settings for a component and remembers which projects have it as their active
// configuration. The component pointer is set at construction and has no setter here; owner
// queries are answered from it or passed on to it. Changing a text goes through a setter that also
// marks the element modified.
class VNPRhapConfiguration : public VNPRhapModelElement {
public:
    explicit VNPRhapConfiguration(VNPRhapComponent* owner);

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
    ~VNPRhapConfiguration() override;
    void releaseOwnedElements() override;

    bool isValid() const { return VNPRhapModelElement::isValid(); }
    VNPRhapComponent* getItsVNPRhapComponent() const { return itsVNPRhapComponent; }
    // The destructor walks this list to clear each project's active configuration, so a project
    // missing from it would keep a dangling pointer.
    std::list<VNPRhapProject*>& getItsActiveConfiguration_back() { return itsActiveConfiguration_back; }
    // The reference follows later setDirectory calls and is valid only while the configuration
    // lives.
    const std::string& getDirectory() const { return directory; }
    bool setDirectory(const std::string& text);
    const std::string& getIncludePath() const { return includePath; }
    bool setIncludePath(const std::string& text);
    const std::string& getLibrary() const { return library; }
    bool setLibrary(const std::string& text);

protected:
    VNPRhapComponent* itsVNPRhapComponent;
    std::list<VNPRhapProject*> itsActiveConfiguration_back;
    std::string directory;
    std::string includePath;
    std::string library;
};

// Gives null for a null component.
VNPRhapConfiguration* CreateVNPRhapConfiguration(VNPRhapComponent* component);
bool ConsistencyCheck(const VNPRhapConfiguration* configuration);

} // namespace VNPADT
