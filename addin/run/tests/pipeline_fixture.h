// The world of the pipeline tests: the run tests' world with the configuration's generated
// sources, the source model of one class with its goals selected, and a driver whose worker start
// only records the pipeline (Run).
#pragma once

#include "run_fixture.h"

#include "CPPExtern.h"
#include "CPPInterface.h"
#include "CPPTesting.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXMessageLog.h"
#include "RunListener.h"
#include "SourceInterface.h"

#include <memory>
#include <string>

// The generated source of the model's class Pkg::A.
inline const char* const kPipelineSource = R"(#include "Same.h"
Pkg::A::A() : NOTIFY_REACTIVE_CONSTRUCTOR(A) {
    initStatechart();
}
)";

class PipelineTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // The tool stand-ins record the inputs they are given instead of checking them against the
        // prepared output's record (QMX_PREPARE_INPUTS): these tests make the run's inputs as they go.
        setenv("QMX_PREPARE_INPUTS", (base + "/records").c_str(), 1);
        if (HasFatalFailure()) return;
        const std::string omroot = base + "/omroot";
        ASSERT_EQ(qmxwin::run_program_and_wait("/bin/sh", {"sh", MAKE_OMROOT, omroot, "--msvc"}).exitStatus, 0);
        model->setOmroot(omroot);
        GetQMXApp()->SetProbatronDllPath(std::string(QMX_ROOT) + "/probatron/libProbatron.so");
        model->findConfiguration("A")->setAttribute("codeState", "0");
        for (const char* file : {"Same.h", "MainP.cpp", "MainP.h", "Pkg.cpp", "Pkg.h"})
            Write(code + "/" + file, std::string("// ") + file + "\n");
        Write(code + "/Same.cpp", kPipelineSource);
        LoadEntities("");
        if (HasFatalFailure()) return;
        (*configuration->goalSelection)["OperationStateTransition|" + classKey] = "*";
        CPPInterface::SetExplorerStart([this](CPPAppTesting& pipeline) {
            started = &pipeline;
            return true;
        });
    }
    void TearDown() override {
        unsetenv("QMX_PREPARE_INPUTS");
        CPPInterface::SetExplorerStart(nullptr);
        driver.reset();
        RunTest::TearDown();
    }
    // The entity list of the last synchronisation (class Pkg::A, then the further lines), and the
    // source model read from it, every entity linked to the model's class.
    void LoadEntities(const std::string& further) {
        const std::string list = component->GetDataFolder() + "/Tovari.txt";
        Write(list, "CLASS \";;Pkg;;A\" c1 FILE \"" + code + "/Same.h\" LINE 1  OOVMNAME A\n" + further);
        ASSERT_EQ(component->GetSourceInterface()->Load(list), 0);
        for (const auto& [key, entity] : component->GetSourceInterface()->GetEntities()) {
            entity->linkedToModel = true;
            entity->SetModelElement(model->find<IRPModelElement>("Pkg::A"));
            if (entity->kind == "CLASS") classKey = key;
        }
        configuration->InvalidateInterfaceEntities();
    }
    // One run; true when the worker would have started.
    bool Run() {
        started = nullptr;
        ClearMessageLog();
        EndRun(RunEnd::kNone, nullptr);
        driver->GenerateTraces(configuration);
        return started != nullptr;
    }

    std::unique_ptr<CPPInterface> driver = std::make_unique<CPPInterface>();
    CPPAppTesting* started = nullptr;
    std::string classKey;
};
