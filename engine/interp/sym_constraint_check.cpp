// The check before a conditional branch whose condition words are symbolic.
//
// Until the symbolic decision procedure is in place, a symbolic condition counts as able to go
// both ways: the run stops before the branch and the search expands both outcomes.
#include "machine_state.h"

std::int32_t OOVMInterpreter::CheckSymConstraint(OOVMInstruction instruction) {
    (void)instruction;
    errorConstraint = nullptr;
    branchDecision = 2;
    return 1;
}
