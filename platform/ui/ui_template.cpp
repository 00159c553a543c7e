// Dialog templates as code (ui_template.h): the process-wide registry of templates under a mutex,
// each kept by pointer so a found template stays put, and make_control, which builds the control of
// a template entry for its caller to own.
#include "ui_template.h"

#include "ui_controls.h"
#include "ui_progress.h"
#include "ui_tree.h"

#include <map>
#include <mutex>

namespace qmxui {

namespace {
struct Registry {
    std::mutex mutex;
    // Kept by pointer so that a found template stays put while others are added.
    std::map<int, std::unique_ptr<DialogTemplate>> templates;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

const ControlTemplate* DialogTemplate::find(int control_id) const {
    for (const ControlTemplate& c : controls) {
        if (c.id == control_id) return &c;
    }
    return nullptr;
}

void register_dialog_template(DialogTemplate t) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto& slot = r.templates[t.id];
    if (slot == nullptr) {
        slot = std::make_unique<DialogTemplate>(std::move(t));
    } else {
        *slot = std::move(t);
    }
}

const DialogTemplate* find_dialog_template(int id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.templates.find(id);
    return it == r.templates.end() ? nullptr : it->second.get();
}

std::unique_ptr<Window> make_control(const ControlTemplate& e) {
    std::unique_ptr<Window> w;
    switch (e.kind) {
        case ControlKind::Static: w = std::make_unique<Static>(e.id, e.text); break;
        case ControlKind::GroupBox: w = std::make_unique<GroupBox>(e.id, e.text); break;
        case ControlKind::Edit:
            w = std::make_unique<Edit>(e.id, (e.style & kEsMultiline) != 0, (e.style & kEsWantReturn) != 0,
                                       (e.style & kEsReadOnly) != 0);
            static_cast<Edit&>(*w).set_number_only((e.style & kEsNumber) != 0);
            w->set_text(e.text);
            break;
        case ControlKind::Button: w = std::make_unique<Button>(e.id, e.text); break;
        case ControlKind::CheckBox: w = std::make_unique<CheckBox>(e.id, e.text); break;
        case ControlKind::ComboBox:
            w = std::make_unique<ComboBox>(e.id, (e.style & kCbsSort) != 0);
            w->set_text(e.text);
            break;
        case ControlKind::Progress: w = std::make_unique<CProgressCtrlX>(e.id); break;
        case ControlKind::ListBox: w = std::make_unique<ListBox>(e.id); break;
        case ControlKind::ListControl: w = std::make_unique<ListControl>(e.id); break;
        case ControlKind::Tree: w = std::make_unique<TreeControl>(e.id); break;
    }
    return w;
}

}  // namespace qmxui
