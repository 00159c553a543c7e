// A condition mark on one location of a sequence diagram, with body lines and a special kind
// (a SysML precondition, a check condition, or neither).
#pragma once

#include "VNPSDItem.h"

#include <cstddef>
#include <list>
#include <string>

namespace VNPADT {

class VNPSDCondition : public VNPSDItem {
public:
    // The special kind; the texts are those written to XML (any other value is written "none").
    enum VNPSDConditionSpecialKind : std::int32_t { sk_none = 0, sk_sysml_precondition = 1, sk_check_condition = 2 };
    // "none", "sysml_precondition", "check_condition"; "none" for any other value.
    static const char* getSpecialKindText(std::int32_t kind);

    explicit VNPSDCondition(VNPSD* owner);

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
    ~VNPSDCondition() override;
    void releaseOwnedElements() override;
    // Clears the location link when it is this location.
    bool detachVNPSDLocation(VNPSDLocation* location) override;

    bool isValid() const;

    VNPSD* getItsVNPSD() const { return itsVNPSD; }
    VNPSDLocation* getItsVNPSDLocation() const { return itsVNPSDLocation; }
    bool setItsVNPSDLocation(VNPSDLocation* location);
    const std::list<std::string>& getBody() const { return body; }
    // The body operations mark the condition modified first (clearBody unless suppressed).
    bool addSourcelineToBody(const std::string& line);
    bool changeSourceline(std::size_t position, const std::string& line);
    // Deletes the lines from first up to, not including, end.
    bool removeSourcelineFromBody(std::size_t first, std::size_t end);
    bool clearBody(bool suppressModifiedMark = false);
    std::int32_t getSpecialKind() const { return specialKind; }
    bool getIsSysmlPrecondition() const { return specialKind == sk_sysml_precondition; }
    bool getIsCheckCondition() const { return specialKind == sk_check_condition; }
    bool setIsSysmlPrecondition();
    bool setIsCheckCondition();

protected:
    VNPSD* itsVNPSD;
    VNPSDLocation* itsVNPSDLocation = nullptr;
    std::list<std::string> body;
    std::int32_t specialKind = sk_none;
};

bool ConsistencyCheck(const VNPSDCondition* condition);
VNPSDCondition* CreateVNPSDCondition(VNPSD* owner);

} // namespace VNPADT
