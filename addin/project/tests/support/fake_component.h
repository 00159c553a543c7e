// A testing component for the project objects' tests, made by the fake component factory in place
// of the testing component built above the project objects: the fields every component has, its
// own source model, bound by name to the model's code-generation configuration (looked up at each
// call) and written as a QMX_COMPONENT element with its name, configuration and folder; its
// configurations and test cases come from the project tree. Its other
// operations do nothing and answer "none". Deleting it deletes its children in the project tree,
// as the deletion of a component does.
#pragma once

#include "QMXAbstractComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FakeComponent : public QMXAbstractComponent {
public:
    FakeComponent(const std::string& name, const std::string& rhapsodyConfigurationName,
                  const std::string& relPath);
    // The common keys and RHAP_CONF_NAME read at the document's cursor.
    explicit FakeComponent(QMXXmlClass* doc);
    ~FakeComponent() override;

    SourceInterface* GetSourceInterface() override { return sourceModel_.get(); }
    // Its configurations are its children in the project tree; its test cases those the project
    // root lists for it.
    void GetConfigurations(std::vector<QMXConfiguration*>& list) override;
    void GetTestCases(std::vector<QMXTestCase*>& list) override;
    RPConfigurationPtr GetRhapsodyConfiguration() override;
    void RefreshRhapsodyConfiguration() override {}
    // kBound when the configuration is found, else kMissing.
    int GetRhapsodyConfigurationState() override;
    void LocateInRhapsody() override {}
    bool Load() override { return true; }
    void SaveXML(QMXXmlClass* doc) override;

    std::int64_t TakeNextConfNumber() override { return nextConfNumber_++; }
    bool SynchWithCode() override { return false; }
    bool IsPortBasedStimulation() override { return false; }
    bool GenPortRelayOps() override { return false; }
    void UpdateTestContexts() override {}
    void BuildInstancePathMaps() override {}
    VNPADT::VNPTestContext* GetTestContext() override { return nullptr; }
    std::string GetTestContextOwnerName() override { return ""; }
    VNPADT::VNPRhapModelElement* FindElementByInstancePath(const std::string&, int) override { return nullptr; }
    std::string GetClassKeyOfInstancePath(const std::string&) override { return ""; }
    bool IsSUTClass(VNPADT::VNPClass*) override { return false; }
    std::string GetPossibleCaller(const std::string&, VNPADT::VNPRhapModelElement*, const std::string&,
                                  int) override {
        return "";
    }
    std::string GetElementAnimationName(VNPADT::VNPClass*) override { return ""; }
    bool CheckInstanceSelection(const std::string&) override { return true; }
    bool IsNotCoveredByModelCoverageResult(const QMXTrace*) override { return false; }
    void LoadModelCoverageResult() override {}
    bool DeleteMarkedTestCases() override { return true; }
    bool CreateVNPTestCaseForSD(QMXConfiguration*, const std::string&) override { return false; }
    std::int64_t GetTovariFileSize() override { return -1; }
    void TruncateTovariFile() override {}
    void SetWrongPathsInSI(const std::string&, const std::string&) override { WRONG_PATHS_IN_SI = true; }

private:
    std::unique_ptr<SourceInterface> sourceModel_;
    std::int64_t nextConfNumber_ = 0;
};

// The factory that makes fake components (installed with SetComponentFactory).
QMXComponentFactory FakeComponentFactory();
