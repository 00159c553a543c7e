// A test case: one coverage goal of a configuration (a state, transition, operation, event or
// condition of the code) with its display names, its status after the last run and the ids of the
// traces in the configuration's traces document that reach it. It has no interface maps, no data
// folder and no source model of its own; its configuration is its parent in the project tree.
#pragma once

#include "QMXAbstractCC.h"

#include <memory>
#include <string>
#include <vector>

class QMXTestCase : public QMXAbstractCC {
public:
    QMXTestCase();
    QMXTestCase(const std::string& name, const std::string& relPath);
    // The copy made when a configuration is copied: the goal, status, traces and names; the
    // coverage info normalised (pieces cut at "|", sorted, once each); no report details.
    QMXTestCase(QMXTestCase& other);
    // The test case of the QMX_TESTCASE element at the cursor; absent keys read as "" (also
    // STATUS, TYPE and INST_NUM).
    explicit QMXTestCase(QMXXmlClass* doc);
    ~QMXTestCase() override;

    void Init() override;
    int GetType() const override { return kTestCaseType; }
    QMXAbstractComponent* GetComponent() override;
    QMXConfiguration* GetConfiguration() override;
    // Shows the goal's model element in the model.
    void LocateInRhapsody() override;
    bool Load() override { return true; }
    // Appends QMX_TESTCASE at the cursor and leaves the cursor on it; nothing without a project
    // root.
    void SaveXML(QMXXmlClass* doc) override;
    void UpdateInterfaceEntities() override {}
    void GetModelEventReceptions(std::vector<CppEventReception*>&) override {}
    void GetBaseClasses(std::vector<CppClass*>&, const std::string&, bool, bool) override {}
    void GetClasses(std::vector<CppClass*>&, bool) override {}
    void GetEventReceptions(std::vector<CppEventReception*>&, const std::string&, bool) override {}
    void GetVariables(std::vector<CppVariable*>&, const std::string&, bool, bool) override {}
    void GetArguments(std::vector<CppArgument*>&, const std::string&, bool) override {}
    /* 41 */ virtual void SetText(const std::string& text) { (void)text; }

    // The entity of COVERED_ENTITY_KEY in the component's source model; cached once found.
    CppEntity* GetCoveredEntity();
    std::string GetSDExportPackage();
    // The trace ids once each, in their first order, each followed by "|".
    std::string GetTraceIdList() const;
    // The readable text of all its traces; sets truncated when one was cut.
    std::string GetTraceText(bool& truncated);
    // The text that names the goal for the user ("&&" doubled).
    std::string GetCoverageObjectiveText() const;
    // Extends the coverage info from the condition text of a code goal.
    void AppendCodeCoverageInfo(const std::string& conditionText);
    // Takes a coverage set's text block as the code goal's readable coverage description.
    void GetCodeCoverageText(const std::string& setText) { AppendCodeCoverageInfo(setText); }
    // The element name of KEY.
    std::string GetKeyElementName() const;
    // Writes the "testcase" element of the report at the cursor (the cursor returns); moves the
    // report details into it once.
    void WriteReportElement(QMXXmlClass* doc);

    // ---- Fields ----
    std::string BROWSER_NAME;
    std::string BROWSER_NAME_IN;
    std::string CONTEXT_BROWSER_NAME;
    std::string CONTEXT_BROWSER_NAME_IN;
    std::string COVERAGE_INFO;
    std::string KEY;
    std::string TYPE = "None";
    std::string STATUS = "unknown";
    int BMP_NUM = 0;
    std::string INST_NUM = "-1";
    std::string CONTEXT_KEY;
    std::string COVERED_ENTITY_KEY;
    CppEntity* coveredEntity = nullptr;
    std::string TRACE_IDS;
    std::string TRACE_COMPARE_STRINGS;
    std::unique_ptr<QMXXmlClass> reportDetails;
    std::unique_ptr<std::vector<std::string>> furtherGoalKeys;
    // Whether the goal takes part in the current run (a run field, not in the project file):
    // true when made; the run clears it for goals it cannot observe and sets it for those whose
    // markers went into the generated code.
    bool active = true;

private:
    void InitTestCase();
};
