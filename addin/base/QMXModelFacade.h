// What the base services call of the model facade, the one object through which the add-in
// reaches the modelling tool's model. The facade implements this interface and is registered with
// SetRhapsodyInterface at plug-in start-up; tests register a fake.
#pragma once

#include <memory>
#include <string>

// A model element of the modelling tool (defined by the model access layer).
class IRPModelElement;
using RPModelElementPtr = std::shared_ptr<IRPModelElement>;

class QMXModelFacade {
public:
    virtual ~QMXModelFacade() = default;

    // The directory of the active project's files ("" when it cannot be read).
    virtual std::string GetProjectDirectory() = 0;
    // Writes text to the output-window pane of that name ("" the default pane); the pane name
    // "clear" clears the window instead. True.
    virtual bool WriteToOutputWindow(std::string pane, std::string text) = 0;
    // False when the active project has no code-generation configuration of that name, else
    // whether tests can be generated for it (findings go to the message log).
    virtual bool CheckQMXApplicabilityByName(const std::string& configurationName) = 0;

    // Checks of a model element; each is false (or "") for a null element.
    virtual bool IsActor(const RPModelElementPtr& element) = 0;
    virtual bool HasTokenOrientedActivity(const RPModelElementPtr& element) = 0;
    virtual bool HasStatechart(const RPModelElementPtr& element) = 0;
    // The visibility text of an attribute or operation as the tool gives it.
    virtual std::string GetVisibility(const RPModelElementPtr& element) = 0;
    // Whether the element, taken as an operation, carries the special-operation mark.
    virtual bool IsSpecialOperation(const RPModelElementPtr& element) = 0;
};
