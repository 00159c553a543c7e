// The test-generation report of a configuration: an XML document with the top element "report",
// saved as RhapQMXTCGenReport.xml in the configuration's folder at the end of every run. It records
// what was generated and when, the run's settings, the machine and versions, the interface
// selection, the coverage summary, one element per test case, the goal selection, the abstraction
// notes of the run and a copy of the configuration's traces. The element names are the contract
// with report.dtd and htmlreport.xslt of the installation.
#pragma once

#include <memory>

class QMXConfiguration;
class QMXXmlClass;

class QMXReport {
public:
    // A document holding the element "report", the cursor on it.
    QMXReport();
    virtual ~QMXReport();
    QMXReport(const QMXReport&) = delete;
    QMXReport& operator=(const QMXReport&) = delete;

    // Writes the whole report and saves it to the configuration's report path.
    void WriteTestGenerationReport(QMXConfiguration* configuration, int elapsedSeconds);

    // Each appends its section as the last child of "report"; false without "/report".
    bool WriteInformation(QMXConfiguration* configuration);
    bool WriteEnvironmentInfo();
    bool WriteInterface(QMXConfiguration* configuration);
    bool WriteGoalDefinition(QMXConfiguration* configuration);
    // The lines of abstractions.txt in the working folder (created empty when missing).
    bool WriteAbstractions();

    QMXXmlClass* GetDocument() const { return document_.get(); }

private:
    std::unique_ptr<QMXXmlClass> document_;
};
