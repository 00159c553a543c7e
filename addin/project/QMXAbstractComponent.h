// The testing component as the project objects know it: the top of its branch of the project tree,
// bound to one code-generation configuration of the model (RHAP_CONF_NAME), with the operations
// the project tree, the project file, the exports and the trace import ask of it.
//
// The testing component itself (QMXComponent) is built above the project objects. They create
// components through the factory it installs (SetComponentFactory), and reach every component
// through this class only.
#pragma once

#include "QMXAbstractCC.h"

#include <cstdint>
#include <functional>
#include <string>

class QMXTrace;
class QMXXmlClass;

namespace VNPADT {
class VNPTestContext;
class VNPClass;
class VNPRhapModelElement;
}  // namespace VNPADT

class QMXAbstractComponent : public QMXAbstractCC {
public:
    // Binding state of the code-generation configuration.
    enum BindingState { kBound = 0, kMissing = 1, kUnloaded = 2 };

    QMXAbstractComponent() = default;
    // The common keys read at the document's cursor.
    explicit QMXAbstractComponent(QMXXmlClass* doc) : QMXAbstractCC(doc) {}

    int GetType() const override { return kComponentType; }
    QMXAbstractComponent* GetComponent() override { return this; }

    // Returns the next configuration number and counts it as used.
    virtual std::int64_t TakeNextConfNumber() = 0;
    // Generates the code and reloads the source model.
    virtual bool SynchWithCode() = 0;
    virtual bool IsPortBasedStimulation() = 0;
    // Has the product generate the port relay operations of the test context; false on failure.
    virtual bool GenPortRelayOps() = 0;
    virtual void UpdateTestContexts() = 0;
    virtual void BuildInstancePathMaps() = 0;
    virtual VNPADT::VNPTestContext* GetTestContext() = 0;
    virtual std::string GetTestContextOwnerName() = 0;
    virtual VNPADT::VNPRhapModelElement* FindElementByInstancePath(const std::string& path,
                                                                   int flags) = 0;
    virtual std::string GetClassKeyOfInstancePath(const std::string& path) = 0;
    // Whether the class belongs to the system under test.
    virtual bool IsSUTClass(VNPADT::VNPClass* cls) = 0;
    // The instance path of a test component that can send the message ("name()", kind 16 an
    // event, 27 a call) to the receiver; "" when none.
    virtual std::string GetPossibleCaller(const std::string& receiver,
                                          VNPADT::VNPRhapModelElement* element,
                                          const std::string& message, int kind) = 0;
    // The name under which the animation knows the class.
    virtual std::string GetElementAnimationName(VNPADT::VNPClass* cls) = 0;
    // Whether an instance selection text is valid.
    virtual bool CheckInstanceSelection(const std::string& selection) = 0;
    // Whether the trace reaches something the model-coverage result does not list yet.
    virtual bool IsNotCoveredByModelCoverageResult(const QMXTrace* trace) = 0;
    // Fills the model-coverage list from the test context's model-coverage result.
    virtual void LoadModelCoverageResult() = 0;
    // Deletes the test cases that earlier exports left marked in the test context.
    virtual bool DeleteMarkedTestCases() = 0;
    // Creates the test-execution product's test case for the sequence diagram of that path.
    virtual bool CreateVNPTestCaseForSD(QMXConfiguration* configuration,
                                        const std::string& diagramPath) = 0;
    // The size of the component's Tovari.txt in bytes; -1 when it does not exist.
    virtual std::int64_t GetTovariFileSize() = 0;
    // Creates the component's Tovari.txt empty, or empties it.
    virtual void TruncateTovariFile() = 0;
    // The entity list is out of date (the check asked for a synchronisation): the next check asks
    // again until a synchronisation has written a new one. The file itself keeps its entities
    // until then, so that a synchronisation that fails or is interrupted loses nothing.
    void MarkEntityListOutdated() { entityListOutdated_ = true; }
    void ClearEntityListOutdated() { entityListOutdated_ = false; }
    bool IsEntityListOutdated() const { return entityListOutdated_; }
    // Records that the source model's file paths name the project's former folder.
    virtual void SetWrongPathsInSI(const std::string& oldFolder, const std::string& newFolder) = 0;

    // ---- Fields ----
    bool WRONG_PATHS_IN_SI = false;
    std::string RHAP_CONF_NAME;

private:
    bool entityListOutdated_ = false;
};

// How the project objects create testing components: a new one (name, the code-generation
// configuration's name, its data folder relative to the project's) and one read from the
// QMX_COMPONENT element at the document's cursor (the cursor is there again afterwards).
struct QMXComponentFactory {
    std::function<QMXAbstractComponent*(const std::string& name,
                                        const std::string& rhapsodyConfigurationName,
                                        const std::string& relPath)>
        create;
    std::function<QMXAbstractComponent*(QMXXmlClass* doc)> read;
};

// Installs the factory (an empty one removes it). The testing component installs its own.
void SetComponentFactory(QMXComponentFactory factory);
// The installed factory; its functions are empty while none is installed.
const QMXComponentFactory& GetComponentFactory();
