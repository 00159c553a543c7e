/*
 * Ends the process at whichever problem is reported: each function here drops its arguments and
 * calls notYetBuilt with its own qualified name. Since notYetBuilt does not return, statements
 * that follow a report in the calling code do not run. The message therefore names the report
 * function and not the operation that failed. A null instance given to ConsistencyCheck, for
 * example, prints "VNPADT: VNPADT::reportNullParameter is not built yet".
 */
#include "VNPReports.h"

#include "VNPPlaceholder.h"

namespace VNPADT {

void reportNoVNPTypeForClassifier(const char*, std::uint32_t, const char*, const char*) {
    notYetBuilt("VNPADT::reportNoVNPTypeForClassifier");
}
void reportInvalidMultiplicity(const char*, std::uint32_t, const char*, const char*) {
    notYetBuilt("VNPADT::reportInvalidMultiplicity");
}
void reportOutOfMemory(const char*, std::uint32_t, const char*) { notYetBuilt("VNPADT::reportOutOfMemory"); }
// Called from catch-all handlers, such as those of Sort_vector and of the instance's
// ConsistencyCheck, so an exception of a foreign type ends the process there.
void reportUnknownException(const char*, std::uint32_t, const char*) {
    notYetBuilt("VNPADT::reportUnknownException");
}
// The getXml methods call this before they free their node, so neither the freeing nor the null
// return after it is reached.
void reportXmlLibraryError(const char*, std::uint32_t, const char*) { notYetBuilt("VNPADT::reportXmlLibraryError"); }
void reportFileNotOpened(const char*, std::uint32_t, const char*) { notYetBuilt("VNPADT::reportFileNotOpened"); }
void reportMaximumPartsReached(const char*, std::uint32_t, const char*) {
    notYetBuilt("VNPADT::reportMaximumPartsReached");
}
// Callers pass the checking function first and the type of the null parameter second; neither
// appears in the output.
void reportNullParameter(const char*, std::uint32_t, const char*, const char*) {
    notYetBuilt("VNPADT::reportNullParameter");
}
void reportEnumToStringFailed(const char*, std::uint32_t, const char*) {
    notYetBuilt("VNPADT::reportEnumToStringFailed");
}
void reportStringToEnumFailed(const char*, std::uint32_t, const char*) {
    notYetBuilt("VNPADT::reportStringToEnumFailed");
}
void reportSDInstLineNameParseError(const char*, std::uint32_t, const char*, const char*, bool) {
    notYetBuilt("VNPADT::reportSDInstLineNameParseError");
}
void reportSDInstLineIndexUnsupported(const char*, std::uint32_t, const char*, const char*) {
    notYetBuilt("VNPADT::reportSDInstLineIndexUnsupported");
}
void reportDuplicateClassSpecialization(const char*, std::uint32_t, const char*, const char*) {
    notYetBuilt("VNPADT::reportDuplicateClassSpecialization");
}
void reportArgumentDirectionNotInOut(const char*, std::uint32_t, const char*, const char*, bool) {
    notYetBuilt("VNPADT::reportArgumentDirectionNotInOut");
}
void reportNonModifiableMEIsModified(const char*, std::uint32_t, const char*, const char*, std::int32_t,
                                     const char*) {
    notYetBuilt("VNPADT::reportNonModifiableMEIsModified");
}
void reportMetaModelInconsistency(const char*, std::uint32_t, const char*) {
    notYetBuilt("VNPADT::reportMetaModelInconsistency");
}
void reportUnexpectedCase(const char*, std::uint32_t, const char*) { notYetBuilt("VNPADT::reportUnexpectedCase"); }
void reportPackageClassNamePolicyUndefined(const char*, std::uint32_t, const char*, const char*) {
    notYetBuilt("VNPADT::reportPackageClassNamePolicyUndefined");
}
void reportMultiplicityNotConstant(const char*, std::uint32_t, const char*, const char*, const char*) {
    notYetBuilt("VNPADT::reportMultiplicityNotConstant");
}
void reportCyclicTestScenarioReference(const char*, std::uint32_t, const char*, const char*) {
    notYetBuilt("VNPADT::reportCyclicTestScenarioReference");
}

} // namespace VNPADT
