// The sequence-diagram writer: writes a generated test case into the model as a sequence diagram
// and hands what it covers, and the selected test context, over to the test-execution product.
// It works through the model facade it is given (not owned), on the user-interface thread.
#pragma once

#include "RPInterfaces.h"

#include <string>

class QMX2RhapsodyInterface;
class QMXTrace;
namespace VNPADT {
class VNPTestContext;
}

// The testing component's check of a test context's package (false: still marked populated or no
// longer in the model); the second argument asks the user. Without one every package passes.
// GetVNPTestContextByPathname runs it on the context it found.
using CleanTestPackageFunction = bool (*)(VNPADT::VNPTestContext* context, bool ask);
void SetCleanTestPackageFunction(CleanTestPackageFunction function);

class QMXSequenceWriter {
public:
    explicit QMXSequenceWriter(QMX2RhapsodyInterface& facade) : facade_(facade) {}

    // Writes the trace as the sequence diagram of that name in the package path ("A::B", created
    // as needed): 1 written; 0 no traces document or unknown trace, a package refused, the
    // diagram not found again after it was stereotyped, or a trace with call or flow steps while
    // the component's entity list is empty, missing or marked out of date (MissingStepsReason;
    // nothing touched); -1 no message step in the trace (nothing touched) or no message left in
    // the diagram (deleted again); -2 a read-only package. A call or flow step whose routine the
    // entity list does not hold (one outside the model) is left out, as are constructors and
    // destructors. Host failures throw RPComError, leaving what was done so far.
    int WriteTestCasesAsSequenceDiagrams(QMXTrace* trace, const std::string& diagramName,
                                         const std::string& packagePath);
    // Why the trace cannot be written with its steps, "" when it can: it has a call or flow step
    // while the component's entity list is empty or missing (no routine at all) or marked out of
    // date by the configuration's check, so the diagram would lack those steps. The writer
    // refuses such a trace (result 0, nothing touched). "" also when the trace is not in the
    // traces document (the writer answers 0 for that on its own).
    std::string MissingStepsReason(QMXTrace* trace);
    // Hands the trace's covered elements (each normalised goal's text after its first blank,
    // "|"-joined) to the test-execution product, which adds dependencies from the element of that
    // GUID to the requirements the trace fulfils. The product's answer; false when it was not
    // called (no module: 25702 logged; no such function).
    bool AddDependenciesOfFulfilledRequirements(QMXTrace* trace, const std::string& guid,
                                                const std::string& label);
    // The code-generation configuration of the test context selected in the tool, through the
    // product: 0 found and applicable; -1 no module (25702 shown), no function or no context;
    // -2 the selected class's new-term stereotype is not "TestContext" (any letter case); -3 it
    // has none; -4 not a class; -5 nothing selected; -6 the context's package failed its check;
    // -7 the configuration is not applicable (it is still returned). The product's test model is
    // freed on every path; an unknown or missing test configuration throws RPComError.
    int GetVNPTestContextByPathname(RPConfigurationPtr& configuration);

private:
    QMX2RhapsodyInterface& facade_;
};
