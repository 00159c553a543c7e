// The testing component: construction, the project-file element, the binding to the
// code-generation configuration, its configurations and its destruction.
#include "QMXComponent.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXTrace.h"
#include "QMXXmlClass.h"
#include "SourceInterface.h"
#include "VNPClass.h"
#include "win_file.h"
#include "win_path.h"

#include <sys/stat.h>
#include <unordered_set>

QMXComponent::QMXComponent(const std::string& name, const std::string& rhapsodyConfigurationName,
                           const std::string& relPath) {
    // Has to run before the assignments, because it clears RHAP_CONF_NAME.
    InitComponent();
    NAME = name;
    RHAP_CONF_NAME = rhapsodyConfigurationName;
    REL_PATH = relPath;
}

QMXComponent::QMXComponent(QMXXmlClass* doc) : QMXAbstractComponent(doc) {
    InitComponent();
    RHAP_CONF_NAME = doc->GetValue("RHAP_CONF_NAME");
    // Needs the name read just above. If the configuration is found and its component is loaded,
    // the name is replaced by the current full path.
    RefreshRhapsodyConfiguration();
    DESCRIPTION = doc->GetValue("DESCRIPTION");
    NEXT_NEW_CONF_NUM = StringToInt(doc->GetValue("NEXT_NEW_CONF_NUM"));
    SHOW_TCS = qmxproject::ReadFlag(doc->GetValue("SHOW_TCS"));
    WRONG_PATHS_IN_SI = qmxproject::ReadFlag(doc->GetValue("WRONG_PATHS_IN_SI"));
    ReadInterfaceSection(doc);
}

QMXComponent::~QMXComponent() {
    ReleaseTestContexts();
    rhapsodyConfiguration.reset();
    if (QMXMain* root = GetQMXApp()->GetQMXMain()) {
        // The children are gathered into a list of their own first, so the loop does not depend on
        // what the deletions change in the project tree.
        std::vector<QMXAbstractCC*> children;
        root->GetChildObjects(this, children);
        for (QMXAbstractCC* child : children)
            delete child;
    }
    // Released after the children, so the source model still exists while their destructors run.
    sourceModel_.reset();
}

// The constructors call InitComponent directly, since a virtual call made there would not reach an
// override in a derived class.
void QMXComponent::Init() { InitComponent(); }

// A repeated call destroys the old source model, so pointers handed out by GetSourceInterface
// before it are no longer valid. NAME, REL_PATH and DESCRIPTION are not touched.
void QMXComponent::InitComponent() {
    RHAP_CONF_NAME.clear();
    NEXT_NEW_CONF_NUM = 0;
    bindingState = kMissing;
    SHOW_TCS = false;
    WRONG_PATHS_IN_SI = false;
    rhapsodyConfiguration.reset();
    providedInterface = std::make_unique<QMXInterfaceMap>();
    requiredInterface = std::make_unique<QMXInterfaceMap>();
    // The source model gets a callback instead of a configuration, so each request goes through
    // GetRhapsodyConfiguration and sees the current binding. The callback captures this component,
    // which therefore has to outlive the model.
    sourceModel_ = std::make_unique<SourceInterface>([this] { return GetRhapsodyConfiguration(); });
    // Borrowed from sourceModel_, which owns the object; the two have to be changed together.
    sourceInterface = sourceModel_.get();
}

// Appends to the list without clearing it, and leaves it alone when there is no project root.
void QMXComponent::GetConfigurations(std::vector<QMXConfiguration*>& list) {
    QMXMain* root = GetQMXApp()->GetQMXMain();
    if (!root)
        return;
    std::vector<QMXAbstractCC*> children;
    root->GetChildObjects(this, children);
    for (QMXAbstractCC* child : children) {
        // This check is what makes the static_cast below valid.
        if (child->GetType() == kConfigurationType)
            list.push_back(static_cast<QMXConfiguration*>(child));
    }
}

void QMXComponent::GetTestCases(std::vector<QMXTestCase*>& list) {
    if (QMXMain* root = GetQMXApp()->GetQMXMain())
        root->GetComponentTestCases(this, list);
}

bool QMXComponent::IsNotCoveredByModelCoverageResult(const QMXTrace* trace) {
    // Tested before the goals: with an empty coverage list even a trace without goals gives true.
    if (coveredElements.empty())
        return true;
    const std::string goals = NormalizeIdList(trace);
    if (goals.empty())
        return false;
    // The set that LoadModelCoverageResult built; a list filled some other way is read here.
    std::unordered_set<std::string> own;
    if (!coveredSetLoaded_)
        own.insert(coveredElements.begin(), coveredElements.end());
    // A reference, so the loaded set is not copied for each trace.
    const std::unordered_set<std::string>& covered = coveredSetLoaded_ ? coveredSet_ : own;
    std::string rest = goals;
    // With only "A" covered, "A |B.ROOT|C" passes "A" once its blank is cut, skips "B.ROOT" and
    // returns true at "C". Leading blanks are not cut and would make a goal differ from its entry.
    do {
        std::string goal = SplitAtFirst(rest, "|");
        while (!goal.empty() && (goal.back() == ' ' || goal.back() == '\t'))
            goal.pop_back();
        const bool root = goal.ends_with(".ROOT");
        if (!root && covered.count(goal) == 0)
            return true;
    } while (!rest.empty());
    return false;
}

std::int64_t QMXComponent::GetTovariFileSize() {
    struct stat st {};
    const std::string path = qmxwin::path_join(GetDataFolder(), "Tovari.txt");
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

void QMXComponent::TruncateTovariFile() {
    // Silent, with retries; the folder is created. A failure leaves the file as it is.
    if (std::unique_ptr<QMXTextFile> file =
            OpenStdioFileForWriting(qmxwin::path_join(GetDataFolder(), "Tovari.txt"), true, 3))
        file->Close();
}

// ---- Binding to the code-generation configuration ----

void QMXComponent::ResolveConfiguration() {
    // Dropped first, so that without a facade the result is null and not the earlier
    // configuration.
    rhapsodyConfiguration.reset();
    if (QMX2RhapsodyInterface* facade = GetProjectFacade())
        rhapsodyConfiguration =
            RPQuery<IRPConfiguration>(facade->FindElementByKey("Configuration|" + RHAP_CONF_NAME));
}

// Sets the state for whatever configuration is cached. Only the bound case rewrites
// RHAP_CONF_NAME, which follows a rename in the model; in the other states the stored name stays,
// so that ResolveConfiguration can search for it again later.
void QMXComponent::Classify() {
    if (!rhapsodyConfiguration) {
        bindingState = kMissing;
        return;
    }
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (!facade) {
        bindingState = kMissing;
        return;
    }
    RPComponentPtr owner = facade->GetItsComponent(rhapsodyConfiguration);
    if (owner && facade->IsUnresolvedUnit(owner)) {
        bindingState = kUnloaded;
        return;
    }
    RHAP_CONF_NAME = facade->GetFullPathName(rhapsodyConfiguration);
    bindingState = kBound;
}

// The cached configuration is used only in the state kBound; otherwise each call searches again.
// The answer can be non-null while the state is kUnloaded, so the pointer alone does not prove a
// binding.
RPConfigurationPtr QMXComponent::GetRhapsodyConfiguration() {
    if (!rhapsodyConfiguration || bindingState != kBound) {
        ResolveConfiguration();
        Classify();
    }
    return rhapsodyConfiguration;
}

void QMXComponent::RefreshRhapsodyConfiguration() {
    if (!rhapsodyConfiguration || bindingState != kBound) {
        ResolveConfiguration();
    } else {
        // Goes further than GetRhapsodyConfiguration: a bound configuration is asked for its path,
        // and an empty answer makes it be looked up again by the stored name.
        QMX2RhapsodyInterface* facade = GetProjectFacade();
        if (!facade || facade->GetFullPathName(rhapsodyConfiguration).empty())
            ResolveConfiguration();
    }
    // Runs in either case, so a configuration that is still good also gets its name and state
    // updated.
    Classify();
}

void QMXComponent::SetRhapsodyConfiguration(RPConfigurationPtr configuration) {
    rhapsodyConfiguration = std::move(configuration);
    Classify();
}

void QMXComponent::LocateInRhapsody() {
    RPConfigurationPtr configuration = GetRhapsodyConfiguration();
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (configuration && facade)
        facade->LocateElement(configuration);
}

// ---- Project file ----

void QMXComponent::SaveXML(QMXXmlClass* doc) {
    if (!GetQMXApp()->GetQMXMain())
        return;
    // Done before writing, so that the file receives the configuration's current full path when it
    // is bound.
    RefreshRhapsodyConfiguration();
    using qmxproject::FlagText;
    doc->AddElement("QMX_COMPONENT", true);
    doc->AddTextElement("NAME", NAME, false);
    doc->AddTextElement("RHAP_CONF_NAME", RHAP_CONF_NAME, false);
    doc->AddTextElement("REL_PATH", REL_PATH, false);
    doc->AddTextElement("DESCRIPTION", DESCRIPTION, false);
    doc->AddTextElement("NEXT_NEW_CONF_NUM", IntToString(static_cast<std::int32_t>(NEXT_NEW_CONF_NUM)),
                        false);
    doc->AddTextElement("SHOW_TCS", FlagText(SHOW_TCS), false);
    doc->AddTextElement("FLAT_VIEW", FlagText(FLAT_VIEW), false);
    doc->AddTextElement("SHOW_STM", FlagText(SHOW_STM), false);
    doc->AddTextElement("WRONG_PATHS_IN_SI", FlagText(WRONG_PATHS_IN_SI), false);
    doc->AddTextElement("SHOW_INHERITED_OPS", FlagText(SHOW_INHERITED_OPS), false);
    WriteInterfaceSection(doc);
}

void InstallComponentFactory() {
    QMXComponentFactory factory;
    // Neither function captures anything, so both can be called long after this one returns. Each
    // returns a raw pointer from new, which the receiver has to delete.
    factory.create = [](const std::string& name, const std::string& rhapsodyConfigurationName,
                        const std::string& relPath) -> QMXAbstractComponent* {
        return new QMXComponent(name, rhapsodyConfigurationName, relPath);
    };
    factory.read = [](QMXXmlClass* doc) -> QMXAbstractComponent* { return new QMXComponent(doc); };
    SetComponentFactory(std::move(factory));
}
