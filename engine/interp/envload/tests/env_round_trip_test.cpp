// The environments written in OOVM text run under the interpreter: the program, the library
// stand-in and the written Interface.ovs and Env.ovs load and link without a message, and a short
// search shows that the environment's arguments reach the events as the description asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "handler_hooks.h"
#include "env_interface.h"
#include "env_ovs_writers.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "smi_expr.h"
#include "state_store.h"
#include "store_ops.h"
#include "sym_test_support.h"
#include "win_clock.h"

namespace {

using I = OOVMInterpreter;

const std::string kData = QMX_TEST_DATA;
constexpr std::int32_t kSlots = 100003;

// Explores breadth first every state up to the depth; returns the error codes met.
std::set<std::int32_t> ExploreTo(std::int32_t root, std::int32_t depth) {
    std::deque<std::int32_t> queue{root};
    std::int32_t current = root;
    std::vector<std::int32_t> successors;
    while (!queue.empty()) {
        const std::int32_t s = queue.front();
        queue.pop_front();
        if (StoreOps::StateDepth(s) >= depth) continue;
        if (s != current) StoreOps::GotoState(current, s);
        current = s;
        successors.clear();
        StoreOps::GenerateSuccessors(s, successors);
        queue.insert(queue.end(), successors.begin(), successors.end());
    }
    std::set<std::int32_t> codes;
    for (const auto& [state, code] : StoreOps::errorStates) codes.insert(code);
    return codes;
}

class EnvRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/env_round_trip_XXXXXX";
        dir = mkdtemp(pattern);
        install_symbolic_halves();  // symbolic conditions and assertions, as the engine's start does
    }
    void TearDown() override {
        ReleaseStoredConditions();
        StoreOps::ResetAll();
        reset_program();
        engine_program_file_set("");
        engine_working_dir_set("");
        std::filesystem::remove_all(dir);
    }
    std::string dir;

private:
    // The conditions that only the search's stored paths hold are released here (the reset frees
    // the path nodes themselves); nodes of the variable tables, the kept conditions and the
    // current path stay.
    static void ReleaseStoredConditions() {
        std::set<SmiExpr*> kept;
        I::CollectTableNodes(kept);
        kept.insert(I::zeroNode);
        kept.insert(I::oneNode);
        for (SmiExpr* e : I::PathConditionSet()) ReachNodes(e, {}, kept);
        ReachNodes(I::pathCondition, {}, kept);
        std::set<SmiExpr*> nodes;
        for (std::int32_t s = 0; s < kSlots; ++s) {
            if (const OOVMStateRecord* r = StoreOps::StateRecord(s)) ReachNodes(r->pathCondition, kept, nodes);
        }
        for (SmiExpr* n : nodes) {
            if (std::find(I::pathNodes.begin(), I::pathNodes.end(), n) == I::pathNodes.end()) I::FreeNode(n);
        }
    }
};

TEST_F(EnvRoundTrip, WrittenEnvironmentRunsWithTheProgram) {
    const std::string program = dir + "/program.ovs";
    std::filesystem::copy_file(kData + "/round_trip.ovs", program);
    engine_working_dir_set(dir);
    engine_install_dir_set(QMX_INSTALL_DATA);
    engine_program_file_set(program);
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock useClock(&clock);
    ASSERT_TRUE(machine_init());

    // The writer looks its constructors up in the loaded program.
    const std::string library = std::string(QMX_ENVGEN_DATA) + "/envlib.ovs";
    OOVMSourceInfo::Reset();
    OOVMSourceInfo::SOURCEFILEREADER(library);
    OOVMSourceInfo::SOURCEFILEREADER(program);
    OOVMSourceInfo::Link();
    InterfaceDescription d;
    env_read_interface_file(kData + "/round_trip.QMX", d);
    const std::string prefix = dir + "/model.ovs";
    env_write_env_ovs_full(prefix, &d);

    errorcontainer_clear();
    const bool loaded = load_program({library, program,
                                      prefix + "Interface.ovs", prefix + "Env.ovs"});
    EXPECT_TRUE(errorcontainer_list().empty()) << errorcontainer_list().front();
    ASSERT_TRUE(loaded);
    StoreOps::ResetAll();
    StoreOps::PrepareSearch(kSlots, 1, 1, 1, {});
    StoreOps::SetStateCounters(0, 0);
    const std::int32_t root = StoreOps::ComputeInitialState();
    ASSERT_GE(root, 0) << "error " << I::memory[OOVMERRORPOS];
    // One event of each kind: the bounds (lower only, upper only, both) and the string's characters
    // (read through the OMString's fourth word, its character pointer) hold on every path, so no
    // assertion fails; the value choice yields 3 (a division by zero) and 7 (a null reference).
    const std::set<std::int32_t> codes = ExploreTo(root, 8);
    EXPECT_EQ(codes, (std::set<std::int32_t>{OOVMDIVIDEBYZEROERROR, OOVMNULLPOINTERERROR}));

}

}  // namespace
