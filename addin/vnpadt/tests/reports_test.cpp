// The library's reports: text, placeholders, severity, criticality, visibility, module and line of
// each of the twenty reporters, and the placeholder filling.
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "VNPLogSink.h"
#include "VNPReports.h"

#include <functional>
#include <gtest/gtest.h>

namespace VNPADT::testing {
namespace {

// Runs the reporters from a table and compares what reaches the log with the expected text and
// classification. Each row pairs a call with its expected values, and one loop does the checking
// with a fresh sink per row. File and line are read from the last log message, the other values
// from the sink. A second test covers the filling of placeholders, with too many and with too few
// arguments.
struct ReportCase {
    const char* reporter;
    std::function<void()> report; // reports from "F.cpp", line 4000000000, function "Fn"
    std::string text;
    std::int32_t severity;
    std::int32_t criticality;
    std::int32_t visibility;
    // Rows that leave this out expect the default. Only the report on cyclic test scenarios, the
    // last row, names another module.
    std::string module = "VNPADT";
};

// The rows use these short names in the order severity, criticality, visibility, so W, M, N reads
// as a warning of medium criticality for internal use.
constexpr auto I = MessageSeverity::INFORMATION;
constexpr auto W = MessageSeverity::WARNING;
constexpr auto E = MessageSeverity::ERROR;
constexpr auto M = MessageCriticality::MEDIUM;
constexpr auto H = MessageCriticality::HIGH;
constexpr auto U = MessageVisibility::USER;
constexpr auto N = MessageVisibility::INTERNAL;
// Read as a signed 32-bit number it would appear as -294967296, so the check on the line text
// catches a wrong conversion.
constexpr std::uint32_t L = 4000000000u; // beyond the signed range: written as unsigned

TEST(Reports, EveryReporterLogsItsTextAndClassification) {
    // Reporters with a flag have two rows: for the instance line name it switches the visibility,
    // for the argument direction the severity, and the text stays the same. The row for the
    // modification exception carries two lines: the context line -7 appears in the text, with its
    // sign, while L is the line of the report itself.
    const std::vector<ReportCase> cases = {
        {"NoVNPTypeForClassifier", [] { reportNoVNPTypeForClassifier("F.cpp", L, "Fn", "G-1"); },
         "No VNPType was found for the VNPRhapClassifier with the GUID 'G-1'.", W, M, N},
        {"InvalidMultiplicity", [] { reportInvalidMultiplicity("F.cpp", L, "Fn", "VNPADT::VNPTolerance::itsVNPRhapArgument"); },
         "An invalid multiplicity for the relation 'VNPADT::VNPTolerance::itsVNPRhapArgument' was observed by function 'Fn'.",
         W, M, N},
        {"OutOfMemory", [] { reportOutOfMemory("F.cpp", L, "Fn"); }, "Not enough memory in Fn", E, H, N},
        {"UnknownException", [] { reportUnknownException("F.cpp", L, "Fn"); }, "Unknown exception in Fn", E, H, N},
        {"XmlLibraryError", [] { reportXmlLibraryError("F.cpp", L, "Fn"); },
         "Unknown error reported by the XML library in Fn", E, H, N},
        {"FileNotOpened", [] { reportFileNotOpened("F.cpp", L, "Fn"); }, "File could not be opened in Fn", E, H, N},
        {"MaximumPartsReached", [] { reportMaximumPartsReached("F.cpp", L, "Fn"); },
         "No instance was created, because the maximum number of parts is already reached; in Fn", E, H, N},
        {"NullParameter", [] { reportNullParameter("F.cpp", L, "Fn", "VNPADT::VNPLink"); },
         "The parameter value NULL of type 'VNPADT::VNPLink*' was passed to function 'Fn'.", I, M, N},
        {"EnumToStringFailed", [] { reportEnumToStringFailed("F.cpp", L, "Fn"); },
         "An enumeration value could not be converted to a string in Fn", E, H, N},
        {"StringToEnumFailed", [] { reportStringToEnumFailed("F.cpp", L, "Fn"); },
         "A string could not be converted to an enumeration value in Fn", E, H, N},
        {"SDInstLineNameParseError internal", [] { reportSDInstLineNameParseError("F.cpp", L, "Fn", "a[", false); },
         "The parsing of the SD instance line name 'a[' was not successful.", W, H, N},
        {"SDInstLineNameParseError visible", [] { reportSDInstLineNameParseError("F.cpp", L, "Fn", "a[", true); },
         "The parsing of the SD instance line name 'a[' was not successful.", W, H, U},
        {"SDInstLineIndexUnsupported", [] { reportSDInstLineIndexUnsupported("F.cpp", L, "Fn", "tc[1]"); },
         "Unsupported index used for the test context in the SD instance line name 'tc[1]'. The test context may only "
         "by subscribed by the index '0'.",
         W, H, U},
        {"DuplicateClassSpecialization", [] { reportDuplicateClassSpecialization("F.cpp", L, "Fn", "VNPInstance"); },
         "Invalid creation of VNPClass specialization in class VNPInstance: Another specialization of VNPClass already "
         "owned by parent.",
         W, H, N},
        {"ArgumentDirectionNotInOut warning", [] { reportArgumentDirectionNotInOut("F.cpp", L, "Fn", "x", false); },
         "The direction of the argument 'x' is not 'InOut', but a value was specified for this argument using the value "
         "specification schema 'In:...;Out:...'.",
         W, H, U},
        {"ArgumentDirectionNotInOut error", [] { reportArgumentDirectionNotInOut("F.cpp", L, "Fn", "x", true); },
         "The direction of the argument 'x' is not 'InOut', but a value was specified for this argument using the value "
         "specification schema 'In:...;Out:...'.",
         E, H, U},
        {"NonModifiableMEIsModified", [] { reportNonModifiableMEIsModified("F.cpp", L, "Fn", "Ctx.cpp", -7, "CtxFn"); },
         "VNPADTNonModifiableMEIsModifiedException is thrown (context Fn, file Ctx.cpp, line -7, function CtxFn).", E, H,
         N},
        {"MetaModelInconsistency", [] { reportMetaModelInconsistency("F.cpp", L, "Fn"); },
         "Data is inconsistent to meta-model; in Fn", E, H, N},
        {"UnexpectedCase", [] { reportUnexpectedCase("F.cpp", L, "Fn"); }, "Unexpected case in Fn", E, H, N},
        {"PackageClassNamePolicyUndefined", [] { reportPackageClassNamePolicyUndefined("F.cpp", L, "Fn", "P"); },
         "The property JAVA_CG::Package::PackageClassNamePolicy of package P is not defined, or the property value is "
         "neither 'Default' nor 'WithSuffix'.",
         W, H, U},
        {"MultiplicityNotConstant", [] { reportMultiplicityNotConstant("F.cpp", L, "Fn", "N+1", "itsPart"); },
         "Could not evaluate the multiplicity expression 'N+1' of element 'itsPart' to a constant value. A "
         "multiplicity greater than one is assumed.",
         W, M, U},
        {"CyclicTestScenarioReference", [] { reportCyclicTestScenarioReference("F.cpp", L, "Fn", "S"); },
         "The TestScenario 'S' references itself by an Interaction Occurrence (directly or indirectly). Cyclic "
         "TestScenario references are not supported.",
         E, H, U, "VNPGeneration"},
    };
    for (const ReportCase& c : cases) {
        // All rows run through the same assertions, so a failure could not be assigned to a
        // reporter without this trace.
        SCOPED_TRACE(c.reporter);
        // The sink lives for one row only, so the count of one cannot be met or spoiled by reports
        // of earlier rows.
        LogSink sink;
        c.report();
        std::vector<LoggedReport> reports = sink.reports();
        // This must stop the test, since the lines below read the first entry. It leaves the whole
        // function, so later rows are not run after a wrong count.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].text, c.text);
        EXPECT_EQ(reports[0].severity, c.severity);
        EXPECT_EQ(reports[0].criticality, c.criticality);
        EXPECT_EQ(reports[0].visibility, c.visibility);
        EXPECT_EQ(reports[0].module, c.module);
        EXPECT_EQ(reports[0].function, "Fn");
        EXPECT_EQ(reports[0].id, 0);
        // The last message must be fetched before anything else is logged, as it is taken from the
        // log as a whole and not from this sink.
        const LogMessageRef last = GetLastLogMessage();
        ASSERT_NE(last, nullptr);
        // The log keeps the line as text, hence the comparison with a string.
        EXPECT_EQ(last->GetLine(), "4000000000");
        EXPECT_EQ(last->GetFile(), "F.cpp");
    }
}

TEST(Reports, PlaceholdersAreFilledInOrderAndMissingOnesAreLogged) {
    LogSink sink;
    // A "%s" inside an argument receives the next argument.
    EXPECT_EQ(replacePlaceholders("a %s b %s", {"x%sy", "1", "2"}), "a x1y b 2");
    EXPECT_TRUE(sink.reports().empty());
    // Each argument without a "%s" left logs 11509 once.
    EXPECT_EQ(replacePlaceholders("only %s", {"1", "2", "3"}), "only 1");
    std::vector<LoggedReport> reports = sink.reports();
    ASSERT_EQ(reports.size(), 2u);
    for (const LoggedReport& r : reports) {
        // The expected text comes from the resource with the same number, so the test does not
        // depend on its wording.
        EXPECT_EQ(r.text, LoadResourceString(11509));
        EXPECT_EQ(r.severity, I);
        EXPECT_EQ(r.criticality, M);
        EXPECT_EQ(r.visibility, N);
        EXPECT_EQ(r.module, "VNPADT");
        // Unlike the reporters above, this report names no function.
        EXPECT_EQ(r.function, "");
    }
    // Placeholders beyond the arguments stay.
    EXPECT_EQ(replacePlaceholders("%s and %s", {"1"}), "1 and %s");
}

} // namespace
} // namespace VNPADT::testing
