// The in-memory modelling tool: one project, its application object, and the model file.
//
// A HostModel is what tests and the host program hold. It hands out the application object (the
// object the tool gives the add-in) and the project, reads and writes the model file (README.md
// in this folder describes the format), and gives tests its hooks (HostHooks.h) and a few
// conveniences to find and add elements. Every element of the model and the application share one
// recursive lock; hold mutex() when changing the model through the building calls of HostElement
// while other threads may call host operations.
#pragma once

#include "RPInterfaces.h"
#include "host_element.h"
#include "HostHooks.h"

#include <memory>
#include <string>
#include <vector>

namespace qmxhost {

class HostModel {
public:
    // An empty model whose project has that name; its folder is the working folder.
    static std::shared_ptr<HostModel> create(const std::string& projectName);
    // Reads a model file. Null when it cannot, with *error (may be null) set to one message that
    // names the file, the line and the offending text ("m.hostmodel.xml:12: unknown attribute
    // 'clas' on <Object>"). Nothing of a failed load is kept.
    static std::shared_ptr<HostModel> load(const std::string& path, std::string* error);
    // The same from a text; `name` stands for the file in messages, and the project's folder is
    // the working folder.
    static std::shared_ptr<HostModel> loadText(const std::string& text, const std::string& name,
                                               std::string* error);

    // Writes the model file: to a temporary file beside the target, renamed over it only when
    // the whole document was written, so that a failure leaves the old file as it was.
    bool save(const std::string& path, std::string* error) const;
    // The model file's text.
    std::string text() const;

    RPApplicationPtr application() const;
    // The project (null after closeProject).
    std::shared_ptr<IRPProject> project() const;
    HostElementPtr projectElement() const;
    // The first element of that full path name (and metaclass, when given) in document order;
    // falls back to the predefined types by name. Null when none.
    HostElementPtr find(const std::string& fullPath, const std::string& metaClass = "") const;
    template <class T>
    std::shared_ptr<T> find(const std::string& fullPath, const std::string& metaClass = "") const {
        auto e = find(fullPath, metaClass);
        return e ? RPQuery<T>(e->as<IRPUnknown>()) : nullptr;
    }
    // A configuration by full path name, else the first of that bare name in document order.
    HostElementPtr findConfiguration(const std::string& text) const;
    // Adds an element below the owner (the project when null), with a GUID of its own.
    HostElementPtr add(const HostElementPtr& owner, const std::string& metaClass,
                       const std::string& name);

    HostHooks& hooks() const { return shared_->hooks; }
    std::recursive_mutex& mutex() const { return shared_->mutex; }
    // The application's state, for tests that set it up or look at it.
    void setVersion(const std::string& version, const std::string& buildNo);
    // The two-letter language text of the tool ("EN" unless set).
    void setLanguage(const std::string& language);
    void setOmroot(const std::string& folder);  // an empty text: the model gives none
    void setSelected(const HostElementPtr& element);
    bool setActiveConfiguration(const HostElementPtr& configuration);
    // What was written to the output window since it was last cleared: (pane, text).
    std::vector<std::pair<std::string, std::string>> output() const;
    // The application then answers no active project.
    void closeProject();

private:
    HostModel();
    template <class Tree>
    friend class HostModelReader;

    std::shared_ptr<HostShared> shared_;
    std::shared_ptr<HostRoots> roots_;
    HostElementPtr project_;
    RPApplicationPtr application_;
};

}  // namespace qmxhost
