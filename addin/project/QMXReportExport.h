// The steps that the report exports of a configuration and of a testing component share: the
// save-file dialog for the chosen form, the installation's report files, the DTD beside an
// exported report, and the question whether to open the result.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qmxreport {

// Asks for the target of an export as HTML or XML ("RhapQMXTCGenReport.html" or ".xml" proposed,
// read-only files hidden, overwriting confirmed); nothing when the user cancels.
std::optional<std::string> AskReportTarget(bool html);

// A file of the installation's config folder ("report.dtd", "htmlreport.xslt", ...).
std::string InstalledConfigFile(const char* name);

// Asks whether to open the generated report (whatever the user-interaction level) and, after Yes,
// opens it in the desktop's viewer; when that fails, reportError(25606, path) is called.
void OfferToOpenReport(const std::string& target,
                       const std::function<void(int id, const std::string& etc)>& reportError);

}  // namespace qmxreport
