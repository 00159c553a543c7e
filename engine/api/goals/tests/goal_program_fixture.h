/* The goal program of the goal tests: tests/data/goals.ovs read and linked in a fresh machine with
 * its run tables, the working folder a temporary folder of its own. The statics cond, flag, level,
 * depth, gate and head lie from the heap start (cond 17, level 1.5); two Train objects, each with
 * its Axle, the first leading to the second (count 5 and 7), are the instances of Train.
 */
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "goal_terms.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "state_goals.h"
#include "temp_folder.h"

class GoalProgramTest : public ::testing::Test {
protected:
    using S = OOVMSourceInfo;
    using VM = OOVMInterpreter;

    void SetUp() override {
        engine_working_dir_set(folder_.path());
        engine_install_dir_set(QMX_INSTALL_DATA);
        ASSERT_TRUE(machine_init());
        reset_program();
        S::SOURCEFILEREADER(QMX_TEST_DATA "/goals.ovs");
        S::Link();
        ASSERT_TRUE(errorcontainer_list().empty()) << errorcontainer_list().front();
        reset_goal_tables();
        VM::CreateRunTables(std::vector<bool>(static_cast<std::size_t>(S::NextClassIndex), true), S::TypeCount);

        std::int32_t a = OOVMHEAPSTART;
        for (const char* name : {"cond", "flag", "level", "depth", "gate", "head"}) S::StaticAddressByName[name] = a++;
        Memory(S::GetStaticAddress("cond")) = 17;
        Memory(S::GetStaticAddress("level")) = std::bit_cast<std::int32_t>(1.5f);
        t1_ = OOVMHEAPSTART + 100;
        t2_ = OOVMHEAPSTART + 200;
        for (const std::int32_t t : {t1_, t2_}) {
            Memory(t) = S::GetClassIndex("Train");
            Memory(t + Offset("Train", "axle")) = S::GetClassIndex("Axle");
        }
        Memory(t1_ + Offset("Train", "count")) = 5;
        Memory(t1_ + Offset("Train", "next")) = t2_;
        Memory(t2_ + Offset("Train", "count")) = 7;
        std::int32_t* trains = Trains();
        trains[0] = 2;
        trains[1] = t1_;
        trains[2] = t2_;
    }
    void TearDown() override {
        reset_goal_tables();
        VM::ReleaseRunTables();
        reset_program();
        engine_working_dir_set("");
        engine_install_dir_set("");
    }

    static std::int32_t& Memory(std::int32_t address) { return VM::memory[address]; }
    // The word offset of a member in a complete object of its class.
    static std::int32_t Offset(const std::string& cls, const std::string& member) {
        const OOVMSourceClass* c = S::FindClass(cls);
        return c->linearOffset.at(c->linearIndex.at(cls + "::" + member));
    }
    // The instance list of Train: the count, then the objects.
    static std::int32_t* Trains() {
        return VM::classInstances[static_cast<std::size_t>(S::GetClassIndex("Train"))].get();
    }

    TempFolder folder_{"goal_program"};
    std::int32_t t1_ = 0;
    std::int32_t t2_ = 0;
};
