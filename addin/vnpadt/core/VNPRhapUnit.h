// VNPRhapUnit: an element that Rhapsody treats as a unit (packages, classifiers, components,
// instances). It adds the unit flags and the language, and the code-name operations that
// classifiers, interface items and operations override. Abstract: the owner-related operations of
// the root are left to the concrete classes.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

class VNPRhapUnit : public VNPRhapModelElement {
public:
    static constexpr const char* kLanguageKindLiterals[] = {"cpp", "java", "c", "ada", "c_sharp", "unknown"};

    VNPRhapUnit(bool suppressModificationTracking, bool isModifiable);

    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    std::string getQualifiedName(VNPTemplateUsage* templateUsage) override;
    ~VNPRhapUnit() override;
    void releaseOwnedElements() override;
    // Added operations, after the root's.
    // The name in generated code; a copy of the name here.
    virtual std::string getCodeName(VNPTemplateUsage* templateUsage);
    // The code name; the flag is used by operations.
    virtual std::string getMangledName(bool flag, VNPTemplateUsage* templateUsage);

    bool getIsReadOnly() const { return isReadOnly; }
    bool getIsSeparateSaveUnit() const { return isSeparateSaveUnit; }
    bool getIsLoaded() const { return isLoaded; }
    languageKind getLanguageKind() const { return languageKindValue; }
    // These store the value only (no modification rule); always true.
    bool setIsReadOnly(bool value) { isReadOnly = value; return true; }
    bool setIsSeparateSaveUnit(bool value) { isSeparateSaveUnit = value; return true; }
    bool setIsLoaded(bool value) { isLoaded = value; return true; }
    bool setLanguageKind(languageKind value) { languageKindValue = value; return true; }

    bool copyPropertiesFrom(VNPRhapUnit* other);
    bool isValid() const;
    // True when the name is exactly "TopLevel".
    bool isNamedTopLevel() const;
    VNPRhapHyperlink* createCodeCoverageResult(VNPRhapModelElement* resultOwner);
    VNPRhapControlledFile* createResultFile(VNPRhapModelElement* resultOwner, std::int32_t predefinedIndex);
    VNPRhapControlledFile* createModelCoverageResult(VNPRhapModelElement* resultOwner);
    VNPRhapControlledFile* createRequirementCoverageResult(VNPRhapModelElement* resultOwner);
    VNPRhapControlledFile* createTestResult(VNPRhapModelElement* resultOwner);

protected:
    bool isReadOnly = false;
    bool isSeparateSaveUnit = false;
    bool isLoaded = true;
    // The field `languageKind`; renamed in code because the enumeration carries that name.
    languageKind languageKindValue = lk_unknown;
};

bool ConsistencyCheck(VNPRhapUnit* unit);

} // namespace VNPADT
