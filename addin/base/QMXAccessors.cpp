#include "QMXAccessors.h"

#include "QMXImages.h"
#include "QMXMessageLog.h"
#include "QMXOutputWindow.h"
#include "QMXTextUtil.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_path.h"
#include "win_system.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace {

std::atomic<QMXModelFacade*> g_facade{nullptr};
std::atomic<std::int32_t> g_interaction_level{1};

// The operating system's names are read into buffers of 200 characters; a longer name counts as
// unreadable.
constexpr std::size_t kNameBufferSize = 200;

std::string NameOrUnknown(const std::optional<std::string>& name) {
    if (!name || name->size() >= kNameBufferSize) return "unknown";
    return *name;
}

// The output-window lines written on other threads than the user-interface thread, oldest first.
struct PendingOutputLines {
    std::mutex mutex;
    std::deque<std::pair<std::string, std::string>> lines;  // (pane, text)
};

PendingOutputLines& PendingOutput() {
    static PendingOutputLines pending;
    return pending;
}

// Writes through the facade in force. A host that refuses (or throws) loses the line, never the
// caller: the record it came from stays in the log and its file.
bool WriteOutputLine(std::string pane, std::string text) {
    QMXModelFacade* facade = GetRhapsodyInterface();
    if (facade == nullptr) return false;
    try {
        return facade->WriteToOutputWindow(std::move(pane), std::move(text));
    } catch (...) {
        return false;
    }
}

// Public, protected and private pictures of a member kind.
int ByVisibility(const std::string& visibility, int publicIndex) {
    if (visibility == "PRIVATE") return publicIndex + 2;
    if (visibility == "PROTECTED") return publicIndex + 1;
    return publicIndex;
}

}  // namespace

void ShowOrLogError(const std::string& text, const char* module, const char* function, int line,
                    const char* file) {
    if (GetUserInteractionLevel() != 0) {
        qmxui::MessageBoxRequest request;
        request.text = text;
        request.icon = qmxui::Icon::Error;
        qmxui::message_box(request);
        return;
    }
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, module,
                                     function, line, file, MessageVisibility::USER, 0));
}

QMXModelFacade* GetRhapsodyInterface() { return g_facade.load(std::memory_order_acquire); }
void SetRhapsodyInterface(QMXModelFacade* facade) { g_facade.store(facade, std::memory_order_release); }

std::int32_t GetUserInteractionLevel() { return g_interaction_level.load(); }
void SetUserInteractionLevel(std::int32_t level) { g_interaction_level.store(level); }

bool InitLogFiles() {
    QMXModelFacade* facade = GetRhapsodyInterface();
    const std::string directory = facade ? facade->GetProjectDirectory() : std::string();
    // Without a project directory the earlier log file stays in use.
    if (!directory.empty()) SetMessageLogFile(qmxwin::path_join(directory, "qmx.log"));
    SetMessageNotificationCallback(ShowMessageInOutputWindow);
    return true;
}

void FlushOutputWindowMessages() {
    PendingOutputLines& pending = PendingOutput();
    for (;;) {
        std::pair<std::string, std::string> line;
        {
            std::lock_guard<std::mutex> lock(pending.mutex);
            if (pending.lines.empty()) return;
            line = std::move(pending.lines.front());
            pending.lines.pop_front();
        }
        WriteOutputLine(std::move(line.first), std::move(line.second));
    }
}

bool ShowMessageInOutputWindow(std::string pane, std::string text) {
    if (GetRhapsodyInterface() == nullptr) return false;
    if (qmxui::window_system_running() && !qmxui::on_ui_thread()) {
        // Posted, not sent: the log calls this under its lock, and a worker that waited here for
        // the user-interface thread would block that thread's own next record.
        {
            std::lock_guard<std::mutex> lock(PendingOutput().mutex);
            PendingOutput().lines.emplace_back(std::move(pane), std::move(text));
        }
        if (qmxui::post([] { FlushOutputWindowMessages(); })) return true;
        // The window system has just stopped: write here, as without one.
        FlushOutputWindowMessages();
        return true;
    }
    FlushOutputWindowMessages();
    return WriteOutputLine(std::move(pane), std::move(text));
}

bool CheckConfigurationApplicability(const std::string& configurationName) {
    QMXModelFacade* facade = GetRhapsodyInterface();
    return facade ? facade->CheckQMXApplicabilityByName(configurationName) : false;
}

std::string GetQMXVersion() { return "3.10.4"; }
std::string GetQMXBuildNumber() { return "6730"; }
std::string GetProbatronVersion() { return "2.8.4"; }

std::string GetMachineName() { return NameOrUnknown(qmxwin::computer_name()); }
std::string GetCurrentUserName() { return NameOrUnknown(qmxwin::user_name()); }

std::string GetOSVersionName() { return qmxwin::os_release_name().value_or("Unknown OS"); }

std::string GetWindowsVersionName(std::uint32_t major, std::uint32_t minor) {
    if (major == 10) return "Windows 10";
    if (major != 6) return "Unknown OS";
    switch (minor) {
        case 0: return "Windows Vista";
        case 1: return "Windows 7";
        case 2: return "Windows 8";
        case 3: return "Windows 8.1";
        default: return "Unknown OS";
    }
}

int GetCppEntityImageIndex(const CppEntityImageFacts* entity) {
    if (entity == nullptr) return kImageDefault;
    QMXModelFacade* facade = GetRhapsodyInterface();
    const std::string& kind = entity->kind;

    if (kind == "CLASS") {
        if (!entity->linked || facade == nullptr) return kImageClass;
        if (facade->IsActor(entity->element)) return kImageActor;
        if (facade->HasTokenOrientedActivity(entity->element)) return kImageClassWithActivity;
        if (facade->HasStatechart(entity->element)) return kImageClassWithStatechart;
        return kImageClass;
    }
    if (kind == "ROUTINE") {
        const std::string& v = entity->visibility;
        if (entity->isConstructor) return ByVisibility(v, kImageConstructor);
        if (entity->isDestructor) return ByVisibility(v, kImageDestructor);
        if (facade != nullptr && entity->element && facade->IsSpecialOperation(entity->element)) return kImageSpecialOperation;
        return ByVisibility(v, kImageRoutine);
    }
    if (kind == "VARIABLE") {
        std::string v = entity->visibility;
        if (entity->linked) v = facade ? Upper(facade->GetVisibility(entity->element)) : std::string();
        return ByVisibility(v, kImageVariable);
    }
    if (kind == "EVENTRECEPTION") return kImageEventReception;
    if (kind == "ARGUMENT") return kImageArgument;
    return kImageDefault;
}
