// Operations whose behaviour is not built yet end the process through this helper, so that a
// caller never mistakes a missing operation for a neutral answer.
#pragma once

namespace VNPADT {

// Writes "VNPADT: <operation> is not built yet" to standard error and aborts.
[[noreturn]] void notYetBuilt(const char* operation);

} // namespace VNPADT
