// VNPRhapProject: the top package of a model, held by a test model. It holds the modification flag
// and the two change lists of the modification rule, the type lists of the type family and the
// table of the 200 predefined stereotypes.
#pragma once

#include "VNPChangeList.h"
#include "VNPRhapPackage.h"

#include <array>

namespace VNPADT {

// Adds project-wide settings, type lists and change tracking to what a package does. Elements
// reach the project through getOwningVNPRhapProject, and a property that changes asks
// getModificationAllowed first. If that is false, the property sets its own flag and appends the
// flag's address to modifiedLocallyFlags, and clearChangeLists later resets what was recorded. The
// stereotype table works by number: the stereotype destructor walks entries 0 to 199 and empties
// those that point to it, so the project must outlive its stereotypes.
class VNPRhapProject : public VNPRhapPackage {
public:
    // The literal at index n names the enumerator with value n, so class_operations = 1 matches
    // "class_operations" at index 1. A new enumerator needs its literal at the same position.
    enum TestCaseOrderingKind : std::int32_t { browser = 0, class_operations = 1 };
    static constexpr const char* kTestCaseOrderingKindLiterals[] = {"browser", "class_operations"};
    // The literals drop the pk_ prefix but keep the order: pk_sysml = 1 stands at index 1 as
    // "sysml".
    enum ProjectKind : std::int32_t { pk_none = 0, pk_sysml = 1, pk_automotive_c = 2 };
    static constexpr const char* kProjectKindLiterals[] = {"none", "sysml", "automotive_c"};

    explicit VNPRhapProject(VNPTestModel* testModel);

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
    ~VNPRhapProject() override;
    void releaseOwnedElements() override;
    // Added after the unit's operations.
    virtual bool getIsMicroCProject();

    bool isValid() const;

    VNPTestModel* getItsVNPRhapProject_back() const { return itsVNPRhapProject_back; }
    std::list<VNPTestModel*>& getItsActiveProject_back() { return itsActiveProject_back; }
    VNPRhapConfiguration* getItsActiveConfiguration() const { return itsActiveConfiguration; }
    bool setItsActiveConfiguration(VNPRhapConfiguration* configuration);
    // The three type getters return the vectors by reference, so what a caller adds or erases
    // changes the project directly, without passing through the delete methods below.
    std::vector<VNPType*>& getItsNamedType() { return itsNamedType; }
    std::vector<VNPType*>& getItsUnnamedType() { return itsUnnamedType; }
    std::vector<VNPType*>& getItsPredefinedType() { return itsPredefinedType; }
    bool deleteItsNamedType(VNPType* type);
    bool deleteItsUnnamedType(VNPType* type);
    bool deleteItsPredefinedType(VNPType* type);

    bool getDefaultAcknowledgeApplyChanges() const { return defaultAcknowledgeApplyChanges; }
    bool setDefaultAcknowledgeApplyChanges(bool value);
    TestCaseOrderingKind getTestCaseOrderingKind() const { return testCaseOrderingKind; }
    bool setTestCaseOrderingKind(TestCaseOrderingKind value);
    ProjectKind getProjectKind() const { return projectKind; }
    bool setProjectKind(ProjectKind value);
    std::uint32_t getDefaultExecutionIdleTimeout() const { return defaultExecutionIdleTimeout; }
    bool setDefaultExecutionIdleTimeout(std::uint32_t value);
    bool getDefaultResetAppBeforeStart() const { return defaultResetAppBeforeStart; }
    bool setDefaultResetAppBeforeStart(bool value);
    bool getDefaultTerminateAppOnQuitTest() const { return defaultTerminateAppOnQuitTest; }
    bool setDefaultTerminateAppOnQuitTest(bool value);
    bool getDriveOperationsWithMethodBroker() const { return driveOperationsWithMethodBroker; }
    bool setDriveOperationsWithMethodBroker(bool value);
    bool getDefaultExecuteWithTracer() const { return defaultExecuteWithTracer; }
    bool setDefaultExecuteWithTracer(bool value);
    bool getShowOrdering() const { return showOrdering; }
    bool setShowOrdering(bool value);
    bool getDefaultWriteTestExecutionLogFile() const { return defaultWriteTestExecutionLogFile; }
    bool setDefaultWriteTestExecutionLogFile(bool value);
    bool setIsMicroCProject(bool value);
    std::uint32_t getDebugMode() const { return debugMode; }
    bool setDebugMode(std::uint32_t value);
    bool getModificationAllowed() const { return modificationAllowed; }
    // A plain flag and not a counter: one clearModificationAllowed undoes any number of earlier
    // calls. While the flag is true, VNPRhapProperty::setIsModifiedLocally returns before it marks
    // or records anything.
    void setModificationAllowed() { modificationAllowed = true; }
    void clearModificationAllowed() { modificationAllowed = false; }

    // The change lists of the modification rule.
    VNPChangeList& getModifiedLocallyFlags() { return modifiedLocallyFlags; }
    VNPChangeList& getModifiedContainerFlags() { return modifiedContainerFlags; }
    // Clears every recorded flag and empties both lists.
    void clearChangeLists() {
        // The entries are addresses of bool members inside elements and properties, so their
        // objects must still exist when the flags are reset.
        modifiedLocallyFlags.clearFlags();
        modifiedContainerFlags.clearFlags();
    }

    // The stereotype standing for a predefined number (0..199), or null.
    VNPRhapStereotype* getPredefinedStereotype(std::int32_t number);
    // A null stereotype empties the entry; the stereotype destructor relies on this for the
    // numbers that still point to it.
    bool setPredefinedStereotypeEntry(std::int32_t number, VNPRhapStereotype* stereotype);

    VNPType* getOrCreatePredefinedBoolType(languageKind language);
    VNPType* getOrCreatePredefinedIntType(languageKind language);
    VNPType* getOrCreatePredefinedVoidType(languageKind language);
    VNPRhapPackage* getTestingProfilePackage();
    bool isAUTOSARProject();
    bool isAUTOSAR4Project();

protected:
    // Has no initialiser here, unlike the other plain members, so the constructor has to set it.
    VNPTestModel* itsVNPRhapProject_back;
    std::list<VNPTestModel*> itsActiveProject_back;
    VNPRhapConfiguration* itsActiveConfiguration = nullptr;
    bool defaultAcknowledgeApplyChanges = true;
    TestCaseOrderingKind testCaseOrderingKind = browser;
    ProjectKind projectKind = pk_none;
    std::uint32_t defaultExecutionIdleTimeout = 0;
    bool defaultResetAppBeforeStart = true;
    bool defaultTerminateAppOnQuitTest = true;
    bool driveOperationsWithMethodBroker = false;
    bool defaultExecuteWithTracer = false;
    bool showOrdering = false;
    bool defaultWriteTestExecutionLogFile = false;
    bool isMicroCProject = false;
    std::uint32_t debugMode = 0;
    // Starts as true, so property changes made while a project is being filled go unrecorded until
    // clearModificationAllowed is called.
    bool modificationAllowed = true;
    // The three vectors hold raw pointers; destroying or clearing a vector does not delete the
    // types in it.
    std::vector<VNPType*> itsNamedType;
    std::vector<VNPType*> itsUnnamedType;
    std::vector<VNPType*> itsPredefinedType;
    // Entry 200 is the "none" slot and stays null.
    std::array<VNPRhapStereotype*, 201> predefinedStereotypes{};
    // Holds pointers to flags, not copies. An object whose flag is listed must take it out before
    // it is freed, as VNPRhapProperty::release does, or a later reset would write to freed memory.
    VNPChangeList modifiedLocallyFlags;
    VNPChangeList modifiedContainerFlags;
};

VNPRhapProject* CreateVNPRhapProject(VNPTestModel* testModel);
bool ConsistencyCheck(VNPRhapProject* project);

} // namespace VNPADT
