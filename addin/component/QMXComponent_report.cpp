// The testing component's test-generation report: the reports of its configurations gathered in
// one document, saved as XML or turned into HTML by xsltproc.
#include "QMXComponent.h"

#include "CPPExtern.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "QMXReportExport.h"
#include "QMXTextUtil.h"
#include "QMXXmlClass.h"
#include "win_file.h"
#include "win_path.h"

#include <ctime>
#include <sys/stat.h>

namespace {

void ReportError(int id, const std::string& etc, int line) {
    ShowOrLogError(LoadMessage(id, "", "", "", etc), "QMXComponent", "TestCaseGenReport", line, "QMXComponent");
}

// True when the file exists and holds something.
bool HasContent(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

}  // namespace

std::string QMXComponent::GetTestCaseGenReportPath() const {
    return qmxwin::path_join(GetDataFolder(), "RhapQMXTCGenReport.xml");
}

std::unique_ptr<QMXXmlClass> QMXComponent::BuildTestCaseGenReport() {
    auto doc = std::make_unique<QMXXmlClass>();
    doc->AddElement("reports", true);
    doc->AddTextElement("title", "Rhapsody QMX Test Generation Report", false);
    doc->AddTextElement("profile", NAME, false);
    doc->AddTextElement("time", FormatTime("%H:%M:%S, %A, %B %d, %Y", std::time(nullptr)), false);
    std::vector<QMXConfiguration*> configurations;
    GetConfigurations(configurations);
    for (QMXConfiguration* configuration : configurations) {
        const std::string path = configuration->GetTestCaseGenReportPath();
        if (!IsPlainFilePath(path))
            continue;
        // A report that cannot be read is left out; the others still come.
        if (std::unique_ptr<QMXXmlClass> report = QMXXmlClass::Load(path))
            report->MoveChildrenTo(*doc);
    }
    return doc;
}

void QMXComponent::TestCaseGenReport(bool html) {
    const std::optional<std::string> chosen = qmxreport::AskReportTarget(html);
    if (!chosen)
        return;
    const std::string& target = *chosen;

    bool transformed = true;
    {
        // The wait cursor ends before any message.
        CQMX4RhapsodyApp::WaitCursor cursor;
        std::unique_ptr<QMXXmlClass> doc = BuildTestCaseGenReport();
        const std::string own = GetTestCaseGenReportPath();
        if (!html) {
            if (target != own) {
                const std::string dtdPath = DtdPathBeside(target);
                doc->SetDTDName(qmxwin::path_file_name(dtdPath));
                doc->Save(target);
                qmxwin::file_copy(qmxreport::InstalledConfigFile("report2.dtd"), dtdPath);
            }
        } else {
            doc->Save(own);
            // The dialog has confirmed replacing the target: without an old file left there, an
            // empty or missing result shows that the transformation failed.
            if (target != own)
                qmxwin::file_remove(target);
            const int started = CPPExtern::RunXsltproc(
                own, target, qmxreport::InstalledConfigFile("htmlreport.xslt"), "--param testreport_mode component");
            transformed = started == 1 && HasContent(target);
        }
    }
    if (!transformed) {
        ReportError(25604, "", __LINE__);
        return;
    }
    qmxreport::OfferToOpenReport(target, [](int id, const std::string& etc) { ReportError(id, etc, __LINE__); });
}
