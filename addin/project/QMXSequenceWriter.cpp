// Writing one generated test case into the model as a sequence diagram: the trace's steps are
// read into records and lifelines, composed into a new collaboration (one lifeline per resolvable
// participant, one message, data flow or time interval per record), and published as an annotated
// diagram in its target package.
#include "QMX2RhapsodyInterface.h"
#include "QMX2RhapsodyInterface_internal.h"
#include "QMXSequenceWriter.h"
#include "QMXApp.h"
#include "QMXAbstractComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "QMXProbatronAPI.h"
#include "QMXSequenceSteps.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXTrace.h"
#include "SourceInterface.h"
#include "VNPAssociationEnd.h"
#include "VNPRhapInstance.h"
#include "VNPRhapPackage.h"
#include "VNPTestContext.h"
#include "win_path.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <unordered_map>

using namespace qmxfacade;

namespace {

// RoleOf compares the start of a participant name with this, so "OMThreadEnv[0]" and any other
// index lead to the one environment lifeline and not to a lifeline of their own.
constexpr const char* kSequenceThreadPrefix = "OMThreadEnv";
constexpr const char* kTestStereotypes[] = {"TestComponent", "TestActor", "TestContext"};

using RolePtr = std::shared_ptr<IRPClassifierRole>;
using MessagePtr = std::shared_ptr<IRPMessage>;
using ClassifierPtr = std::shared_ptr<IRPClassifier>;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The class an association end relates to or a part is typed by; null for other elements.
VNPADT::VNPClass* ClassOfElement(VNPADT::VNPRhapModelElement* element) {
    if (element == nullptr) return nullptr;
    // The kind test is what makes each static_cast below valid, since the cast itself checks
    // nothing. A further kind needs its own test before its cast.
    if (element->getKind() == VNPADT::VNPKind::AssociationEnd)
        return static_cast<VNPADT::VNPAssociationEnd*>(element)->getItsRelatedClass();
    if (element->getKind() == VNPADT::VNPKind::Instance)
        return static_cast<VNPADT::VNPRhapInstance*>(element)->getItsVNPClass();
    return nullptr;
}

// The classifier of a lifeline; null for none.
ClassifierPtr ClassifierOf(const RolePtr& role) {
    ClassifierPtr classifier;
    if (role) role->getFormalClassifier(&classifier);
    return classifier;
}

// Whether the classifier is on the test side ("TestComponent", "TestActor" or "TestContext").
bool HasTestStereotype(QMX2RhapsodyInterface& facade, const ClassifierPtr& classifier) {
    // A null classifier counts as not being on the test side, so callers can pass the result of
    // ClassifierOf on without testing it first.
    if (!classifier) return false;
    for (const char* s : kTestStereotypes)
        if (facade.HasStereotype(classifier, s)) return true;
    return false;
}

// The fields of a record: the kind and each "|"-separated field; the last field (the arguments
// of a message record) keeps its further "|".
std::vector<std::string> Fields(const std::string& record, std::size_t count) {
    // The result has exactly count entries, so callers may index up to count - 1 without a check.
    // With count 6, "MC|a|b|f()|P::f|1|2" gives "MC", "a", "b", "f()", "P::f" and "1|2".
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The "+ 1" keeps the last place free for the rest of the record, which is taken whole after
    // the loop.
    while (fields.size() + 1 < count) {
        const std::size_t bar = record.find('|', start);
        if (bar == std::string::npos) break;
        fields.push_back(record.substr(start, bar - start));
        start = bar + 1;
    }
    fields.push_back(record.substr(start));
    // Pads a short record with empty fields: "ER|7" read with count 4 becomes "ER", "7", "" and
    // "".
    fields.resize(count);
    return fields;
}

// Answers the reader's questions from the component and the source model while the trace is being
// read. Both pointers are borrowed and may be null: a null source drops each call and flow step, a
// null component yields no possible caller.
class StepResolver : public SequenceStepResolver {
public:
    StepResolver(QMXAbstractComponent* component, SourceInterface* source)
        : component_(component), source_(source) {}
    // A routine the source model does not hold (one of the framework's, say) is left out, as are
    // constructors and destructors.
    bool KeepRoutine(const std::string& fqrn, bool flowData) override {
        // Set before the lookup, so a step counts even when its routine is not found. The writer
        // depends on this to tell a trace without routine steps from one whose steps were all
        // dropped.
        namesRoutine = true;
        CppRoutine* routine = source_ != nullptr ? source_->FindRoutine(fqrn) : nullptr;
        if (routine == nullptr || routine->isConstructor || routine->isDestructor) return false;
        // A flow-data operation is kept once it is found and is neither constructor nor
        // destructor; a call must also be linked to the model.
        return flowData || routine->linkedToModel;
    }
    // Whether the trace has a call or flow step.
    bool namesRoutine = false;
    std::string PossibleCaller(const std::string& receiver, const std::string& message,
                               int kind) override {
        if (component_ == nullptr) return {};
        VNPADT::VNPRhapModelElement* element = component_->FindElementByInstancePath(receiver, 0);
        VNPADT::VNPClass* cls = ClassOfElement(element);
        // A caller is sought just for receivers whose class belongs to the system under test. An
        // unresolved path ends here too, because ClassOfElement returns null for a null element.
        if (cls == nullptr || !component_->IsSUTClass(cls)) return {};
        return component_->GetPossibleCaller(receiver, element, message, kind);
    }

private:
    QMXAbstractComponent* component_;
    SourceInterface* source_;
};

// What is wrong with the component's entity list for drawing call and flow steps, "" when nothing
// is: without a routine every such step would be left out, and a list marked out of date (its
// check asked for a synchronisation) may lack the routines of the current code.
std::string EntityListProblem(QMXAbstractComponent* component, SourceInterface* source) {
    // The texts are predicates: MissingStepsReason puts them straight after the entity list's path
    // in its sentence, so a new one must read on from there. The empty list is tested first and
    // wins over the outdated mark.
    if (source == nullptr || !source->HasRoutines()) return "is empty or missing";
    if (component != nullptr && component->IsEntityListOutdated())
        return "is marked out of date (the code changed since it was written)";
    return {};
}

// Everything one call of the writer knows.
struct SequenceContext {
    QMX2RhapsodyInterface& facade;
    // The writer has checked trace, testCase and configuration before it fills this struct. The
    // component and source below can still be null, and both stages test them before use.
    QMXTrace* trace;
    QMXTestCase* testCase;
    QMXConfiguration* configuration;
    QMXAbstractComponent* component;
    SourceInterface* source;
    // Null selects the other drawing mode: a system border then stands for the environment and
    // carries the time steps, which otherwise go to the test context's lifeline.
    VNPADT::VNPTestContext* testContext = nullptr;
    // Used as a key into the composer's lifelines, so it must be spelled as the participant
    // appears in the trace's lifeline list.
    std::string testContextName;
    bool assertionMode = false;
    bool exactTimers = false;
    bool withReturnValues = true;
};

// Stage two: the collaboration from the records and lifelines.
class Composer {
public:
    // Keeps references to both arguments, so the context and the steps must outlive the composer.
    Composer(SequenceContext& c, const SequenceSteps& steps) : c_(c), steps_(steps) {}

    // The order matters. Lifelines come first because steps look up their participants among them,
    // steps run in record order because receptions and timer ends refer back to earlier records,
    // and Close works on what is left open after the last step.
    std::shared_ptr<IRPCollaboration> Run() {
        std::shared_ptr<IRPProject> project = c_.facade.GetActiveProject();
        if (!project) ThrowPointer();
        RPCheck(project->addNewCollaboration(&collaboration_));
        if (!collaboration_) ThrowPointer();
        // With a test context environment_ stays null, so RoleOf yields null for an environment
        // thread and a step sent by one is not drawn.
        if (c_.testContext == nullptr) RPCheck(collaboration_->addSystemBorder(&environment_));
        for (const std::string& name : steps_.lifelines) AddLifeline(name);
        for (std::size_t i = 0; i < steps_.records.size(); ++i) Step(i);
        Close();
        return collaboration_;
    }

private:
    static void RPCheck(RPStatus status) {
        if (RPFailed(status)) throw RPComError(status);
    }

    // Resolves a participant name to a class and adds one lifeline for it. A name with a "." or
    // without an index is looked up as an instance path and keeps its own text as label; an
    // indexed name such as "class_1[1]" goes through the component's class key and takes its label
    // from the class found.
    void AddLifeline(const std::string& name) {
        const std::size_t bracket = name.find('[');
        // Keeps the closing bracket: "class_1[1]" gives "1]", so putting "[" in front later
        // restores "[1]".
        const std::string index = bracket == std::string::npos ? "" : name.substr(bracket + 1);
        std::string classPath = c_.component != nullptr ? c_.component->GetClassKeyOfInstancePath(name) : "";
        std::string modelName;
        RPModelElementPtr instance;
        if (Contains(name, ".") || bracket == std::string::npos) {
            modelName = name;
            VNPADT::VNPRhapModelElement* element =
                c_.component != nullptr ? c_.component->FindElementByInstancePath(name, 0) : nullptr;
            VNPADT::VNPClass* cls = ClassOfElement(element);
            // Only a part can supply an instance for the lifeline. An association end contributes
            // just its class, and the lifeline is then added by classifier.
            if (element != nullptr && element->getKind() == VNPADT::VNPKind::Instance)
                instance = Query<IRPInstance>(c_.facade.FindElementByGUID(element->getGUID()));
            if (cls != nullptr) classPath = c_.component->GetElementAnimationName(cls);
        }
        // Brings the path to the form with leading "::": "P::C" becomes "::P::C", while "::P::C"
        // has ':' as its second character and stays. The size test also guards the index for an
        // empty path.
        if (classPath.size() < 2 || classPath[1] != ':') classPath = "::" + classPath;
        std::string matched;
        RPModelElementPtr cls = c_.facade.FindClassByQualifiedName(classPath, c_.component != nullptr ? c_.component->GetSourceInterface() : nullptr, matched);
        // A name without a class gets no lifeline and no error; steps that need it later fail
        // their lookup and are skipped.
        if (!cls) return;
        if (modelName.empty()) modelName = matched;
        // Tells whether a label is simple enough for a lifeline bound to an instance: "a.b" is,
        // "a.b.c" has too many dots and "a[1]" has an index.
        const auto plainPath = [](const std::string& path) {
            return std::count(path.begin(), path.end(), '.') <= 1 && !Contains(path, "[");
        };
        RolePtr role;
        // When the class belongs to an object, that object is the instance to bind to. Otherwise
        // the part found by the instance path is used.
        if (c_.facade.IsOwnedByObject(cls)) {
            RPModelElementPtr object = Query<IRPInstance>(c_.facade.GetOwner(cls));
            if (plainPath(modelName) && object) {
                RPCheck(collaboration_->addClassifierRoleByInstance(object, &role));
                // Adding by instance takes no name, so the label is set afterwards; adding by
                // classifier passes it directly.
                if (role) role->setName(modelName);
            } else {
                RPCheck(collaboration_->addClassifierRole(modelName, Require<IRPClassifier>(cls), &role));
            }
        } else {
            // An indexed instance path names the class's path and the index: "P::C[1]".
            if (!Contains(name, ".") && bracket != std::string::npos) modelName += "[" + index;
            if (plainPath(modelName) && instance) {
                RPCheck(collaboration_->addClassifierRoleByInstance(instance, &role));
                if (role) role->setName(modelName);
            } else {
                RPCheck(collaboration_->addClassifierRole(modelName, Require<IRPClassifier>(cls), &role));
            }
        }
        if (!role) ThrowPointer();
        c_.facade.ApplyReplacementClass(role);
        // The key is the name as the trace spells it, not the label given to the lifeline, because
        // the records refer to participants by the trace's spelling.
        roles_[name] = role;
    }

    // Used for senders and for the owners of set timers. Null means the participant has no
    // lifeline, or that it is an environment thread while a test context is present.
    RolePtr RoleOf(const std::string& name) const {
        if (name.starts_with(kSequenceThreadPrefix)) return environment_;
        const auto it = roles_.find(name);
        return it == roles_.end() ? nullptr : it->second;
    }

    bool HasTestStereotype(const ClassifierPtr& classifier) {
        // The leading "::" is needed: the member of the same name hides the free function inside
        // the class.
        return ::HasTestStereotype(c_.facade, classifier);
    }

    void Step(std::size_t i) {
        const std::string& record = steps_.records[i];
        // A record without "|" gives its whole text as kind. A kind that matches no branch below
        // is ignored.
        const std::string kind = record.substr(0, record.find('|'));
        if (kind == "ES" || kind == "MC" || kind == "FS") Message(kind, record);
        else if (kind == "TS") TimerSet(record);
        else if (kind == "TC" || kind == "TT") TimerEnded(kind, record);
        else if (kind == "ER") Received(record);
        else if (kind == "TP") TimePassed(i);
    }

    // Draws an event, a call or a flow step. Each lookup that fails ends the step without an
    // error, so one unresolvable step does not stop the rest of the diagram.
    void Message(const std::string& kind, const std::string& record) {
        std::vector<std::string> f = Fields(record, 6);
        const RolePtr sender = RoleOf(f[1]);
        // Searched directly and not through RoleOf, so the environment can send a message but not
        // receive one.
        const auto receiverIt = roles_.find(f[2]);
        const RolePtr receiver = receiverIt == roles_.end() ? nullptr : receiverIt->second;
        const ClassifierPtr classifier = ClassifierOf(receiver);
        if (!sender || !receiver || !classifier) return;
        std::string text = f[3];
        const std::string& key = f[4];  // the id of an event, the fqrn of a call or flow
        std::string arguments = f[5];
        if (kind == "FS") {
            DataFlow(key, arguments, sender, receiver, classifier);
            return;
        }
        std::string returnValue;
        RPModelElementPtr item;
        if (kind == "MC") {
            // "*" stands for a return value that is wanted but not known. Like the empty text it
            // sets nothing on the message; only a value found in the step's text gets there.
            returnValue = c_.withReturnValues ? "*" : "";
            const std::size_t eq = text.find(" = ");
            // "5 = get()" splits at the first " = " into the value "5" and the call "get()". The 3
            // is the length of that separator.
            if (eq != std::string::npos) {
                returnValue = text.substr(0, eq);
                text = text.substr(eq + 3);
            }
            // The fully qualified name identifies the routine, not the displayed text. Without a
            // source model or a match the call is dropped.
            CppRoutine* routine = c_.source != nullptr ? c_.source->FindRoutine(key) : nullptr;
            if (routine == nullptr) return;
            item = routine->GetModelElement();
        } else {
            // Reduces the text to the bare event name: "P@Q@evGo()" loses everything from "(" on,
            // then everything up to its last "@", leaving "evGo".
            std::string event = text.substr(0, text.find('('));
            for (std::size_t at = event.find('@'); at != std::string::npos; at = event.find('@'))
                event.erase(0, at + 1);
            RPModelElementPtr reception;
            // A reception directly in the receiver's class is preferred; the facade's lookup by
            // key is asked only when there is none.
            classifier->findNestedElement(event, "Reception", &reception);
            if (!reception)
                reception = c_.facade.FindInterfaceItemByKey("EventReception|" + event, classifier);
            // The message names the reception's event, not the reception.
            std::shared_ptr<IRPEventReception> eventReception = Query<IRPEventReception>(reception);
            if (!eventReception) return;
            RPModelElementPtr received;
            eventReception->getEvent(&received);
            if (!received) return;
            item = received;
        }
        // Events and operations meet here: both are passed to addMessage as interface items, so an
        // element of another type ends the step.
        std::shared_ptr<IRPInterfaceItem> interfaceItem = Query<IRPInterfaceItem>(item);
        if (!interfaceItem) return;
        if (!arguments.empty()) arguments = c_.facade.GetArgumentAssignmentText(arguments, item);
        MessagePtr message;
        collaboration_->addMessage(interfaceItem, arguments, sender, receiver, &message);
        // The status of addMessage is not examined; a null message is the sign of failure.
        if (!message) return;
        if (kind == "ES")
            receptions_[key] = message;
        else if (!returnValue.empty() && returnValue != "*")
            message->setReturnValue(returnValue);
    }

    // Handles two naming patterns. The operation either leads to a flow port, as in
    // "Blk;;speed_SP_C;;SetValue" for port "speed", or to an attribute behind a proxy port, as in
    // "pIn_C;;InBound_C;;setX" for port "pIn" and accessor "setX". A name of neither kind draws
    // nothing.
    void DataFlow(const std::string& fqrn, const std::string& arguments, const RolePtr& sender,
                  const RolePtr& receiver, const ClassifierPtr& classifier) {
        // Gives the text after the last ";", or the whole text when there is none: "Blk;;speed"
        // becomes "speed".
        const auto lastPart = [](const std::string& text) {
            const std::size_t semicolon = text.rfind(';');
            return semicolon == std::string::npos ? text : text.substr(semicolon + 1);
        };
        // Without the SetValue marker the whole name is tried as a port name before the proxy port
        // pattern gets its turn.
        std::string port = fqrn;
        const std::size_t set = fqrn.find("_SP_C;;SetValue");
        if (set != std::string::npos) port = lastPart(fqrn.substr(0, set));
        // A flow carries one value, so only the first argument is taken: "5|x" gives "5".
        const std::string value = arguments.substr(0, arguments.find('|'));
        RPModelElementPtr element;
        classifier->findNestedElement(port, "SysMLPort", &element);
        if (element) {
            std::shared_ptr<IRPSysMLPort> flowPort = Query<IRPSysMLPort>(element);
            if (!flowPort) return;
            MessagePtr flow;
            collaboration_->addDataFlow(flowPort, value, sender, receiver, &flow);
            if (flow) flow->setName(port);
            return;
        }
        std::string marker;
        // The longer marker is tested first because it contains the shorter one. In
        // "A_C;;p_C;;InBound_C;;setX" it finds the port "p", whereas the first "_C;;" would lead
        // to "A".
        if (Contains(fqrn, "_C;;InBound_C")) marker = "_C;;InBound_C";
        else if (Contains(fqrn, "_C;;")) marker = "_C;;";
        else return;
        const std::size_t at = fqrn.find(marker);
        const std::string proxyName = lastPart(fqrn.substr(0, at));
        std::string accessor = lastPart(fqrn.substr(at + marker.size()));
        // Cuts the accessor at a quote followed by a dot: setX".y becomes setX.
        const std::size_t quote = accessor.find("\".");
        if (quote != std::string::npos) accessor.resize(quote);
        if (proxyName.empty() || accessor.empty()) return;
        RPModelElementPtr proxy;
        classifier->findNestedElement(proxyName, "Port", &proxy);
        // A port of that name is not enough; it must also carry the proxyPort stereotype.
        if (!proxy || !c_.facade.HasStereotype(proxy, "proxyPort")) return;
        std::shared_ptr<IRPPort> proxyPort = Query<IRPPort>(proxy);
        if (!proxyPort) return;
        MessagePtr flow;
        // There is no flow port to hand over in this case, so the flow is added with null and gets
        // its name and proxy port afterwards, provided that the accessor leads to an attribute.
        collaboration_->addDataFlow(nullptr, value, sender, receiver, &flow);
        std::shared_ptr<IRPAttribute> attribute =
            c_.facade.GetAttributeMutatorName(classifier, accessor);
        if (flow && attribute) {
            flow->setName(c_.facade.GetName(attribute));
            flow->setPort(proxyPort);
        }
    }

    // "TS|a|100|t1" puts the interval ">= 100ms" on the lifeline of "a" and files it under "t1",
    // where TimerEnded looks for it.
    void TimerSet(const std::string& record) {
        const std::vector<std::string> f = Fields(record, 4);
        const RolePtr role = RoleOf(f[1]);
        if (!role) return;
        MessagePtr interval;
        collaboration_->addTimeInterval(role, &interval);
        if (!interval) return;
        interval->setName(">= " + f[2] + "ms");
        // Setting the same timeout again replaces the entry, so a later end applies to the newest
        // interval. The earlier interval stays in the collaboration.
        timers_[f[3]] = interval;
    }

    // Finds the open interval by the timeout alone; the participant in the record plays no part.
    // An end without a known start is ignored.
    void TimerEnded(const std::string& kind, const std::string& record) {
        const std::vector<std::string> f = Fields(record, 3);
        const auto it = timers_.find(f[2]);
        if (it == timers_.end()) return;
        if (kind == "TT") {
            // The timer ran out, so its lower bound held and the interval keeps its name.
            it->second->complete();
        } else {
            std::string name = c_.facade.GetName(it->second);
            // A cancelled timer did not reach its time, so the bound is turned round: ">= 100ms"
            // becomes "< 100ms".
            for (std::size_t p = name.find(">="); p != std::string::npos; p = name.find(">=", p + 1))
                name.replace(p, 2, "<");
            it->second->setName(name);
        }
        // Entries left in the map are the timers still running, which Close relies on, and a
        // timeout set again starts afresh.
        timers_.erase(it);
    }

    void Received(const std::string& record) {
        // Skips the three characters of "ER|" to get the id. The lookup fails when the sending was
        // not drawn, and the reception is then dropped as well.
        const auto it = receptions_.find(record.substr(3));
        if (it == receptions_.end()) return;
        it->second->complete();
        receptions_.erase(it);
    }

    // Draws "TP|50" as ">> 50 ms" or ">= 50 ms". The second form needs a test context and a
    // following step that goes from a participant outside the test side to one on it, or between
    // lifelines of the same classifier.
    void TimePassed(std::size_t i) {
        std::string sign = ">> ";
        if (c_.testContext != nullptr && i + 1 < steps_.records.size()) {
            const std::string& next = steps_.records[i + 1];
            // These two kinds have no sender and receiver in their second and third fields, so
            // they cannot decide the sign.
            if (!next.starts_with("ER|") && !next.starts_with("TP|")) {
                const std::vector<std::string> f = Fields(next, 4);
                const auto s = roles_.find(f[1]);
                const auto r = roles_.find(f[2]);
                if (s != roles_.end() && r != roles_.end()) {
                    const ClassifierPtr sc = ClassifierOf(s->second);
                    const ClassifierPtr rc = ClassifierOf(r->second);
                    if (sc && rc && !HasTestStereotype(sc) &&
                        (HasTestStereotype(rc) || Identity(sc) == Identity(rc)))
                        sign = ">= ";
                }
            }
        }
        // Time belongs to the environment's border, or to the test context's lifeline when there
        // is one. If that lifeline could not be added, the time step is left out.
        RolePtr lifeline = environment_;
        if (c_.testContext != nullptr) {
            const auto it = roles_.find(c_.testContextName);
            lifeline = it == roles_.end() ? nullptr : it->second;
        }
        if (!lifeline) return;
        MessagePtr interval;
        collaboration_->addTimeInterval(lifeline, &interval);
        if (interval) interval->setName(sign + steps_.records[i].substr(3) + " ms");
    }

    // Tidies up after the last step: removes timers that never ended and, in assertion mode, adds
    // a closing wait after a final stimulus.
    void Close() {
        if (c_.exactTimers) {
            // What is still in the map was neither cancelled nor timed out, so its interval has no
            // outcome to show.
            for (auto& entry : timers_) entry.second->deleteFromProject();
            timers_.clear();
        }
        if (!c_.assertionMode) return;
        RPCollectionPtr messages;
        collaboration_->getMessages(&messages);
        if (!messages) return;
        int count = 0;
        messages->getCount(&count);
        RPUnknownPtr item;
        // The collection counts from 1, so the index count is the last item, and a count below 1
        // must be caught before it is asked for.
        if (count < 1 || RPFailed(messages->getItem(count, &item))) return;
        MessagePtr last = Query<IRPMessage>(item);
        if (!last) return;
        std::string type;
        last->getMessageType(&type);
        if (type != "EVENT" && type != "DATAFLOW" && type != "OPERATION") return;
        RolePtr source, target;
        last->getSource(&source);
        last->getTarget(&target);
        // Applies when the final message goes from the test side to a participant outside it. The
        // added interval gives that participant time to react, and it sits on the sender's
        // lifeline.
        if (!HasTestStereotype(ClassifierOf(target)) && HasTestStereotype(ClassifierOf(source))) {
            MessagePtr interval;
            collaboration_->addTimeInterval(source, &interval);
            if (interval) interval->setName(">>1000ms");
        }
    }

    SequenceContext& c_;
    const SequenceSteps& steps_;
    std::shared_ptr<IRPCollaboration> collaboration_;
    // Null whenever there is a test context; users of RoleOf must expect that.
    RolePtr environment_;
    std::unordered_map<std::string, RolePtr> roles_;
    // Events sent but not yet received, by event id.
    std::unordered_map<std::string, MessagePtr> receptions_;
    // Timers set but not yet ended, by timeout.
    std::map<std::string, MessagePtr> timers_;
};

}  // namespace

namespace {

// Stage three: the target package, the diagram and its annotations.
class Publisher {
public:
    Publisher(SequenceContext& c, std::shared_ptr<IRPCollaboration> collaboration,
              std::size_t recordCount)
        : c_(c), collaboration_(std::move(collaboration)), recordCount_(recordCount) {}

    // Walks the package path from the project down, creates what is missing and publishes in the
    // last package. The result is 1 for a written diagram, -1 for one without messages, -2 for a
    // read-only package and 0 for another failure. An empty path publishes in the project itself.
    int Run(const std::string& diagramName, const std::string& packagePath) {
        std::shared_ptr<IRPProject> project = c_.facade.GetActiveProject();
        if (!project) ThrowPointer();
        std::shared_ptr<IRPPackage> package = Require<IRPPackage>(project);
        std::string path;
        std::size_t start = 0;
        // For "A::B" the first round looks up "A" and the second the full path "A::B"; start is
        // then 6, past the size of 4, and the loop ends.
        while (start <= packagePath.size() && !packagePath.empty()) {
            std::size_t end = packagePath.find("::", start);
            if (end == std::string::npos) end = packagePath.size();
            const std::string name = packagePath.substr(start, end - start);
            start = end + 2;
            if (!path.empty()) path += "::";
            path += name;
            RPModelElementPtr found;
            project->findElementByFullName(path, "Package", &found);
            std::shared_ptr<IRPPackage> next = Query<IRPPackage>(found);
            if (!next) {
                // At this point package is still the parent, the one that would have to change. A
                // read-only parent matters only if a child has to be created in it.
                if (IsReadOnly(package)) return -2;
                if (RPFailed(package->addNestedPackage(name, &next)) || !next) return 0;
            }
            package = next;
            package->setPropertyValue("SequenceDiagram.General.AutoCreateExecutionOccurrence",
                                      "False");
            std::string limit;
            package->getPropertyValue("SequenceDiagram.General.MaxNumberOfAnimMessages", &limit);
            // Raises the limit where it is below the number of records, but not to less than 1000:
            // 300 records with a limit of 100 give 1000, and 1200 records with a limit of 1000
            // give 1200. A sufficient limit is left alone.
            if (StringToInt(limit) < static_cast<long long>(recordCount_))
                package->setPropertyValue(
                    "SequenceDiagram.General.MaxNumberOfAnimMessages",
                    recordCount_ <= 1000 ? std::string("1000") : std::to_string(recordCount_));
        }
        return Publish(package, diagramName);
    }

private:
    static bool IsReadOnly(const std::shared_ptr<IRPPackage>& package) {
        int readOnly = 0;
        package->isReadOnly(&readOnly);
        return readOnly != 0;
    }

    bool HasTestStereotype(const ClassifierPtr& classifier) {
        return ::HasTestStereotype(c_.facade, classifier);
    }

    // Replaces a diagram of the same name. The old one has to go before the new one is created,
    // because the new one is then looked up by that name.
    int Publish(const std::shared_ptr<IRPPackage>& target, const std::string& name) {
        if (IsReadOnly(target)) return -2;
        RPModelElementPtr old;
        target->findNestedElement(name, "SequenceDiagram", &old);
        // An older diagram that cannot be deleted stays as it was: no second diagram beside it,
        // no annotations on it.
        if (old && RPFailed(old->deleteFromProject())) return 0;
        std::shared_ptr<IRPSequenceDiagram> created;
        collaboration_->createSequenceDiagram(name, target, &created);
        // Taken from the object just created, while the annotations work on the diagram found by
        // name in the target.
        const std::string guid = c_.facade.GetGUID(created);
        RPModelElementPtr found;
        target->findNestedElement(name, "SequenceDiagram", &found);
        std::shared_ptr<IRPSequenceDiagram> diagram = Query<IRPSequenceDiagram>(found);
        if (diagram) Annotate(diagram, guid);

        // Closing: a diagram without messages is of no use.
        if (!diagram) ThrowPointer();
        // Counted after Annotate, not before, since annotating can delete messages and may leave
        // none.
        if (CountMessages(diagram) == 0) {
            diagram->deleteFromProject();
            return -1;
        }
        diagram->addStereotype("TestScenario", "SequenceDiagram", nullptr);
        RPModelElementPtr again;
        // From here on the diagram exists and is annotated; a failed lookup still reports 0, while
        // a result that is no sequence diagram merely skips the lifeline display.
        if (RPFailed(target->findNestedElement(name, "SequenceDiagram", &again))) return 0;
        if (std::shared_ptr<IRPSequenceDiagram> shown = Query<IRPSequenceDiagram>(again))
            ShowLifelines(shown);
        return 1;
    }

    static int CountMessages(const std::shared_ptr<IRPSequenceDiagram>& diagram) {
        std::shared_ptr<IRPCollaboration> collaboration;
        diagram->getLogicalCollaboration(&collaboration);
        if (!collaboration) ThrowPointer();
        RPCollectionPtr messages;
        collaboration->getMessages(&messages);
        if (!messages) ThrowPointer();
        int count = 0;
        messages->getCount(&count);
        return count;
    }

    void Annotate(const std::shared_ptr<IRPSequenceDiagram>& diagram, const std::string& guid) {
        diagram->setShowDiagramFrame(0);
        diagram->arrangeDiagram();
        // The covered elements arrive joined by "|". Replacing each bar by a line break puts one
        // element on each line of the description and of the tag.
        std::string labels = NormalizeIdList(c_.trace);
        for (char& ch : labels)
            if (ch == '|') ch = '\n';
        diagram->setDescription("This QMX generated TestCase covers: \n" + labels);
        diagram->addStereotype("QMXSDInfo", "SequenceDiagram", nullptr);
        const std::string label = (c_.component != nullptr ? c_.component->NAME : std::string()) +
                                  "::" + c_.configuration->NAME;
        // Coverage is recorded in one of two ways: as dependencies on the requirements, or as
        // plain text in the diagram's tags.
        if (c_.configuration->ADD_DEPENDENCIES_TO_REQS) {
            QMXSequenceWriter(c_.facade).AddDependenciesOfFulfilledRequirements(c_.trace, guid, label);
        } else {
            c_.facade.SetTagValue(diagram, "covered_modelelements", labels);
            c_.facade.SetTagValue(diagram, "date",
                                  FormatTime("%H:%M:%S, %A, %B %d, %Y", std::time(nullptr)));
            c_.facade.SetTagValue(diagram, "QMXConfiguration", label);
        }

        std::shared_ptr<IRPCollaboration> collaboration;
        diagram->getLogicalCollaboration(&collaboration);
        if (!collaboration) ThrowPointer();
        RPCollectionPtr messages;
        collaboration->getMessages(&messages);
        // The collection is a snapshot: deleting a message does not shift the later items.
        ForEachItem(messages, [&](const RPUnknownPtr& item) {
            if (MessagePtr message = Query<IRPMessage>(item)) AnnotateMessage(message);
        });
    }

    // Marks messages sent from the test side; others stay as they are. A setter call between test
    // contexts drives the test component, a message leaving the test side is evaluated at once,
    // and one that stays within it is marked unrealized and usually removed.
    void AnnotateMessage(const MessagePtr& message) {
        std::string type;
        message->getMessageType(&type);
        RolePtr source, target;
        message->getSource(&source);
        message->getTarget(&target);
        if (type == "TIME_INTERVAL" || !target) return;
        const ClassifierPtr from = ClassifierOf(source);
        const ClassifierPtr to = ClassifierOf(target);
        if (!HasTestStereotype(from)) return;
        const std::string name = c_.facade.GetName(message);
        // Must come before the general test-to-test case below, which would mark these setter
        // calls as unrealized and could delete them.
        if (c_.facade.HasStereotype(from, "TestContext") &&
            c_.facade.HasStereotype(to, "TestContext") && name.starts_with("SA_set_")) {
            message->addStereotype("VNP_MsgInfo", "Message", nullptr);
            SetTrueTag(message, "VNP_DriveTestComponentMessage");
        } else if (!HasTestStereotype(to)) {
            message->addStereotype("VNP_MsgInfo", "Message", nullptr);
            SetTrueTag(message, "VNP_ImmediateEvaluation");
        } else {
            message->addStereotype("Unrealized", "Message", nullptr);
            const std::string show = c_.facade.GetPropertyValue(
                c_.testCase->GetRhapsodyConfiguration(),
                "Morvanic.Settings.ShowCallsOfPortRelayOperationsInScenarios");
            // Anything but "True", an empty value included, removes the message. This is why
            // Publish counts the messages only afterwards.
            if (show != "True") message->deleteFromProject();
        }
    }

    // Sets the message's tag to "True"; a message without that tag gets a new one of that value.
    static void SetTrueTag(const MessagePtr& message, const std::string& name) {
        std::shared_ptr<IRPTag> tag;
        message->getTag(name, &tag);
        if (!tag) {
            RPModelElementPtr added;
            message->addNewAggr("Tag", name, &added);
            // The new element comes back as a general model element, so the tag is fetched again
            // by name to get it as a tag.
            message->getTag(name, &tag);
        }
        if (tag) message->setTagValue(tag, "True", nullptr);
    }

    // Sets which lifelines show their stereotype: those of instances marked SUT, which also get a
    // colour, and those of a TestContext classifier.
    void ShowLifelines(const std::shared_ptr<IRPSequenceDiagram>& diagram) {
        diagram->setPropertyValue("General.Graphics.ShowMultipleStereotypes", "False");
        RPCollectionPtr elements;
        diagram->getGraphicalElements(&elements);
        ForEachItem(elements, [&](const RPUnknownPtr& item) {
            std::shared_ptr<IRPGraphElement> graphic = Query<IRPGraphElement>(item);
            if (!graphic) return;
            RPModelElementPtr element;
            graphic->getModelObject(&element);
            // The diagram's graphical elements include more than lifelines; only those standing
            // for a classifier role are of interest.
            if (!element || c_.facade.GetMetaClass(element) != "ClassifierRole") return;
            RolePtr role = Query<IRPClassifierRole>(element);
            if (!role) return;
            RPModelElementPtr instance;
            role->getFormalInstance(&instance);
            // The classifier is consulted only for a lifeline without an instance, so one bound to
            // an instance gets no label for being a test context.
            if (instance) {
                if (c_.facade.HasStereotype(instance, "SUT")) {
                    graphic->setGraphicalProperty("ShowStereotypeLabel", "TRUE");
                    graphic->setGraphicalProperty("ForegroundColor", "255,0,0");
                }
            } else if (c_.facade.HasStereotype(ClassifierOf(role), "TestContext")) {
                graphic->setGraphicalProperty("ShowStereotypeLabel", "TRUE");
            }
        });
    }

    SequenceContext& c_;
    std::shared_ptr<IRPCollaboration> collaboration_;
    std::size_t recordCount_;
};

}  // namespace

// Checks its preconditions, fills the context and options, reads the trace, then hands the records
// to Composer and the resulting collaboration to Publisher. It returns 0 when something needed is
// missing, -1 when there is nothing to draw, and otherwise what Publisher reports.
int QMXSequenceWriter::WriteTestCasesAsSequenceDiagrams(QMXTrace* trace, const std::string& diagramName,
                                                        const std::string& packagePath) {
    if (trace == nullptr || trace->owner == nullptr) return 0;
    QMXTestCase* testCase = trace->owner;
    QMXConfiguration* configuration = testCase->GetConfiguration();
    if (configuration == nullptr) return 0;
    {
        // The import on the run's worker thread swaps the document under this lock.
        const auto lock = configuration->LockTraces();
        // An early exit before the model is asked for anything. The lock ends with this block, so
        // the document has to be tested again before it is read.
        if (!configuration->tracesDocument) return 0;
    }
    QMXAbstractComponent* component = testCase->GetComponent();
    // The values follow the order of the struct's members, so a member inserted there shifts those
    // after it.
    SequenceContext c{facade_, trace, testCase, configuration, component,
                      testCase->GetSourceInterface(), nullptr, {}, false, false, true};
    c.exactTimers = configuration->EXACT_MODEL_TIMERS;

    SequenceStepOptions options;
    options.exactModelTimers = configuration->EXACT_MODEL_TIMERS;
    if (QMXMain* root = GetQMXApp()->GetQMXMain()) {
        options.withReturnValues = root->CREATE_SDS_WITH_RETVAL;
        options.withObjectNames = root->CREATE_SDS_WITH_OBJECT_NAMES;
        options.skipIntro = root->SD_SKIP_INTRO;
    }
    // The reader and the composer must agree on this, so the composer gets the value that the
    // reader's options ended up with, be it the setting or the default.
    c.withReturnValues = options.withReturnValues;
    c.testContext = component != nullptr ? component->GetTestContext() : nullptr;
    if (c.testContext != nullptr) {
        c.testContextName = c.testContext->getName();
        options.hasTestContext = true;
        options.testContextName = c.testContextName;
        // The testing mode is read from the package that owns the test context; without such a
        // package assertion mode stays off.
        if (VNPADT::VNPRhapPackage* owner = c.testContext->getOwningVNPRhapPackage())
            c.assertionMode = facade_.GetPropertyValue(facade_.FindElementByGUID(owner->getGUID()),
                                               "Probatron.Settings.TestingMode") ==
                              "AssertionBased";
    }

    SequenceSteps steps;
    StepResolver resolver(component, c.source);
    {
        // Held for the whole reading, which moves the document's cursor. Afterwards the steps are
        // a separate set of records, so composing needs no lock.
        const auto lock = configuration->LockTraces();
        if (!configuration->tracesDocument ||
            !ReadSequenceSteps(*configuration->tracesDocument, trace->id, options, resolver, steps))
            return 0;
    }
    // A diagram without its call steps would pass for the test case itself.
    if (resolver.namesRoutine && !EntityListProblem(component, c.source).empty()) return 0;
    if (!steps.hasMessages) return -1;

    std::shared_ptr<IRPCollaboration> collaboration = Composer(c, steps).Run();
    return Publisher(c, collaboration, steps.records.size()).Run(diagramName, packagePath);
}

namespace {

// Notes the first call or flow step's routine only: nothing is kept, nothing else asked.
class RoutineCheck : public SequenceStepResolver {
public:
    bool KeepRoutine(const std::string& fqrn, bool) override {
        // Tested before the flag is set, so later steps do not overwrite the first name. The
        // placeholder keeps the message readable when a step has no name.
        if (!namesRoutine) firstRoutine = fqrn.empty() ? "(no name)" : fqrn;
        namesRoutine = true;
        // Rejecting every routine does no harm here, because the steps read with this resolver are
        // thrown away.
        return false;
    }
    std::string PossibleCaller(const std::string&, const std::string&, int) override { return {}; }
    bool namesRoutine = false;
    std::string firstRoutine;
};

}  // namespace

// Explains in words the case in which WriteTestCasesAsSequenceDiagrams returns 0 over the entity
// list. It returns "" when that does not apply: no problem with the list, no readable trace, or a
// trace without call or flow steps.
std::string QMXSequenceWriter::MissingStepsReason(QMXTrace* trace) {
    if (trace == nullptr || trace->owner == nullptr) return {};
    QMXTestCase* testCase = trace->owner;
    QMXConfiguration* configuration = testCase->GetConfiguration();
    if (configuration == nullptr) return {};
    QMXAbstractComponent* component = testCase->GetComponent();
    // Asked first because it is decisive: with a list in order the trace need not be read at all.
    const std::string problem = EntityListProblem(component, testCase->GetSourceInterface());
    if (problem.empty()) return {};
    RoutineCheck check;
    {
        const auto lock = configuration->LockTraces();
        if (!configuration->tracesDocument) return {};
        SequenceSteps steps;
        // Default options will do, as only the routine names noted by the resolver matter, not the
        // records.
        if (!ReadSequenceSteps(*configuration->tracesDocument, trace->id, SequenceStepOptions(), check, steps))
            return {};
    }
    if (!check.namesRoutine) return {};
    const std::string entityList =
        component != nullptr ? qmxwin::path_join(component->GetDataFolder(), "Tovari.txt") : std::string("Tovari.txt");
    return "the test case '" + testCase->NAME + "' (" + QMXMain::GetTestCaseNameForTrace(trace) +
           ") would be written without its steps: the component's entity list '" + entityList + "' " + problem +
           ", so the routine of its step '" + check.firstRoutine +
           "' cannot be told; synchronise the component with the code, generate the test cases again "
           "and export them then";
}

// Collects the covered elements of the trace and passes them, with the configuration's and the
// diagram's ids, to the product module's coverage function. False means that the module or the
// function is not available, or is the function's own result.
bool QMXSequenceWriter::AddDependenciesOfFulfilledRequirements(QMXTrace* trace, const std::string& guid,
                                                               const std::string& label) {
    RPConfigurationPtr configuration;
    if (trace != nullptr && trace->owner != nullptr)
        configuration = trace->owner->GetRhapsodyConfiguration();
    std::string configurationGuid = facade_.GetGUID(configuration);
    // The covered elements: each goal's text after its first blank, "|"-joined.
    std::string covered;
    const std::string goals = trace != nullptr ? NormalizeIdList(trace) : std::string();
    std::size_t start = 0;
    // For "12 G1|13 G2" the rounds add "G1" and "|G2". The test for empty goals avoids a pointless
    // round, since start 0 would still satisfy the "<=".
    while (!goals.empty() && start <= goals.size()) {
        std::size_t end = goals.find('|', start);
        if (end == std::string::npos) end = goals.size();
        const std::string item = goals.substr(start, end - start);
        // The bar is added even if the item has no blank and contributes no text, so "1 A|x|2 B"
        // gives "A||B" and the positions are kept.
        if (start != 0) covered += '|';
        const std::size_t blank = item.find(' ');
        if (blank != std::string::npos) covered += item.substr(blank + 1);
        start = end + 1;
    }
    probatron::ProbatronBinding product;
    // Without the module there is nothing to compute with; the error is logged and the diagram
    // that the caller has already created stays.
    if (!product.HasModule()) {
        LogError(LoadMessage(25702), "AddDependenciesOfFulfilledRequirements", __LINE__);
        return false;
    }
    auto compute = product.Bind<probatron::StartRequirementCoverageComputation>();
    if (compute == nullptr) return false;
    std::string diagramGuid = guid;
    std::string sameGuid = guid;
    std::string text = label;
    return compute(configurationGuid, covered, diagramGuid, sameGuid, text);
}
