// VNPRhapHyperlink: a dependency that carries a URL.
#pragma once

#include "VNPRhapDependency.h"

namespace VNPADT {

// Adds a URL to a dependency and overrides the kind, id, XML and some owner lookups to match. The
// links, their back-list upkeep and deleteFromOwner come unchanged from the base class.
class VNPRhapHyperlink : public VNPRhapDependency {
public:
    explicit VNPRhapHyperlink(VNPRhapModelElement* owner);

    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    ~VNPRhapHyperlink() override;

    const std::string& getURL() const { return URL; }
    bool setURL(const std::string& text);

protected:
    std::string URL;
};

// Gives null for a null owner; otherwise the owner also becomes the first dependent element.
VNPRhapDependency* CreateVNPRhapHyperlink(VNPRhapModelElement* owner);
bool ConsistencyCheck(VNPRhapHyperlink* hyperlink);

} // namespace VNPADT
