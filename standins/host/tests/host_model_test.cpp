// The in-memory tool behind the host interfaces, on the demo model of tests/data.
#include "host_model.h"

#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <atomic>
#include <thread>
#include <tuple>

using namespace qmxhost;

namespace {

// Loads the demo model anew for each test, so the renames, deletions, faults and hooks of one test
// do not reach the next. The helpers turn the status and out-parameter style of the interfaces
// into plain values that can be compared in one line.
class HostModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        model = HostModel::load(std::string(QMX_TEST_DATA) + "/demo.hostmodel.xml", &error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use model
        // and app without checking them.
        ASSERT_TRUE(model) << error;
        app = model->application();
    }
    // An empty metaclass accepts whatever kind of element has the path. A path that is not found
    // adds a failure and gives null, while the tests call methods on the result directly, so the
    // paths used must exist in the demo file.
    RPModelElementPtr element(const std::string& path, const std::string& metaClass = "") {
        auto e = model->find(path, metaClass);
        EXPECT_TRUE(e) << path;
        return e ? e->as<IRPModelElement>() : nullptr;
    }
    // The items of a collection, as model elements.
    static std::vector<RPModelElementPtr> items(const RPCollectionPtr& collection) {
        std::vector<RPModelElementPtr> out;
        // Starts at 0 so that a getCount that fails leaves the loop with nothing to do.
        int count = 0;
        EXPECT_EQ(collection->getCount(&count), RP_S_OK);
        // Collections count from 1 to count, both included; asking for count + 1 is a failure, as
        // a test below shows.
        for (int i = 1; i <= count; ++i) {
            RPUnknownPtr item;
            EXPECT_EQ(collection->getItem(i, &item), RP_S_OK);
            out.push_back(RPQuery<IRPModelElement>(item));
        }
        return out;
    }
    // Keeps the order of the collection, so comparing the result with a list also tests the order.
    static std::vector<std::string> names(const RPCollectionPtr& collection) {
        std::vector<std::string> out;
        for (const auto& e : items(collection)) {
            std::string name;
            e->getName(&name);
            out.push_back(name);
        }
        return out;
    }
    static std::vector<std::string> paths(const RPCollectionPtr& collection) {
        std::vector<std::string> out;
        for (const auto& e : items(collection)) {
            std::string path;
            e->getFullPathName(&path);
            out.push_back(path);
        }
        return out;
    }
    // The interfaces for classes, packages and the like convert to a model element pointer, so the
    // tests hand them over without a query. The pointer must not be null: it is used at once.
    static std::string path(const RPModelElementPtr& e) {
        std::string text;
        EXPECT_EQ(e->getFullPathName(&text), RP_S_OK);
        return text;
    }
    std::shared_ptr<HostModel> model;
    // Held beside the model and not fetched anew for each call. The test on lifetimes has to
    // release both, and keeps a copy of this one on purpose.
    RPApplicationPtr app;
};

using Strings = std::vector<std::string>;

// Asks elements for interfaces by their id. A class answers for its own kind and for the more
// general ones, classifier and unit, but not for its sibling actor, though an actor is a
// classifier in the model too.
TEST_F(HostModelTest, InterfaceQueriesAnswerByMetaclass) {
    struct Case {
        const char* path;
        RPIID iid;
        RPStatus expected;
    };
    // Some rows mark limits that are easy to lose: a package is no project, a configuration is no
    // unit although its component is a component with units around it, and pCtl is an ordinary
    // port where pIn is also a SysML one.
    const Case cases[] = {
        {"Drive::Motor", IRPClass::IID, RP_S_OK},
        {"Drive::Motor", IRPClassifier::IID, RP_S_OK},
        {"Drive::Motor", IRPUnit::IID, RP_S_OK},
        {"Drive::Motor", IRPPackage::IID, RP_E_NOINTERFACE},
        {"Drive::Motor", IRPActor::IID, RP_E_NOINTERFACE},
        {"Drive::Driver", IRPActor::IID, RP_S_OK},
        {"Drive", IRPPackage::IID, RP_S_OK},
        {"Drive", IRPProject::IID, RP_E_NOINTERFACE},
        {"Demo", IRPProject::IID, RP_S_OK},
        {"Drive::Motor::setSpeed", IRPOperation::IID, RP_S_OK},
        {"Drive::Motor::setSpeed", IRPInterfaceItem::IID, RP_S_OK},
        {"Drive::Motor::evStart", IRPEventReception::IID, RP_S_OK},
        {"Drive::Motor::pIn", IRPPort::IID, RP_S_OK},
        {"Drive::Motor::pCtl", IRPSysMLPort::IID, RP_E_NOINTERFACE},
        {"Exe::Debug", IRPConfiguration::IID, RP_S_OK},
        {"Exe", IRPComponent::IID, RP_S_OK},
        {"Exe::Debug", IRPUnit::IID, RP_E_NOINTERFACE},
        {"Drive::Scenario", IRPUnit::IID, RP_S_OK},
    };
    for (const auto& c : cases) {
        // The answer comes back as an untyped pointer, so the status is all that is checked in
        // this loop.
        std::shared_ptr<void> raw;
        EXPECT_EQ(element(c.path)->QueryInterface(c.iid, &raw), c.expected) << c.path;
    }
    // The pointer handed out is the interface asked for.
    auto cls = RPQuery<IRPClassifier>(element("Drive::Motor"));
    ASSERT_TRUE(cls);
    RPCollectionPtr operations;
    // A real call through the queried pointer is needed: were the untyped pointer that of another
    // base of the object, the status would still be good but this call would reach the wrong
    // function.
    ASSERT_EQ(cls->getOperations(&operations), RP_S_OK);
    EXPECT_EQ(names(operations), Strings{"setSpeed"});
    RPStatus status = 0;
    // A query on a null pointer does not crash: it gives null and puts the reason in the status,
    // which started as 0 to show that it was set.
    EXPECT_FALSE(RPQuery<IRPClass>(RPModelElementPtr(), &status));
    EXPECT_EQ(status, RP_E_POINTER);
}

TEST_F(HostModelTest, FullPathNamesAndTheirDisplayForm) {
    struct Case {
        const char* find;
        const char* metaClass;
        const char* expected;
    };
    // Elements are joined by "::" and states within a chart by ".", beginning at ROOT. The path
    // Drive::Motor::StatechartOfMotor::ROOT.On.Fast is thus the state Fast in the state On in the
    // chart of Motor.
    const Case cases[] = {
        {"Drive::Motor", "", "Drive::Motor"},
        {"Drive::Motor::Inner", "", "Drive::Motor::Inner"},
        {"Exe::Debug", "", "Exe::Debug"},
        {"Drive::Motor::StatechartOfMotor::ROOT.On.Fast", "", "Drive::Motor::StatechartOfMotor::ROOT.On.Fast"},
        {"Drive::Motor::StatechartOfMotor::ROOT.Ref.Inside", "", "Drive::Motor::StatechartOfMotor::ROOT.Ref.Inside"},
        {"Drive::Driver::ActivityOfDriver::ROOT.Work", "State", "Drive::Driver::ActivityOfDriver::ROOT.Work"},
        {"Drive::Driver::ActivityDiagramOfDriver::a1", "", "Drive::Driver::ActivityDiagramOfDriver::a1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path(element(c.find, c.metaClass)), c.expected);
    // An inherited chart element carries its base class's path.
    auto motorChart = model->find("Drive::Motor")->children().back();
    // The chart was taken as the last child of Drive::Motor, so a child placed after it in the
    // demo file would change what is walked here.
    RPCollectionPtr all;
    motorChart->getNestedElementsRecursive(&all);
    auto inChart = paths(all);
    EXPECT_NE(std::find(inChart.begin(), inChart.end(), "Drive::Base::StatechartOfBase::ROOT.Idle"),
              inChart.end());

    std::string display;
    element("Drive::Motor::Inner")->getFullPathNameIn(&display);
    EXPECT_EQ(display, "Inner in Drive::Motor");
    // A host whose version begins with "4" names chart elements with "::.".
    model->setVersion("4.2", "1");
    // The same new form has to work in both directions, for finding the state and for telling its
    // path.
    EXPECT_EQ(path(element("Drive::Motor::.ROOT.On")), "Drive::Motor::.ROOT.On");
}

// Follows one search function through its steps: a full path first, then a simple name, both
// narrowed by the metaclass where one is given. The later part changes the model between searches,
// so an index that is not kept up to date fails here.
TEST_F(HostModelTest, ProjectSearchesByPathThenNameAndByGuid) {
    auto project = model->project();
    RPModelElementPtr found;
    ASSERT_EQ(project->findElementByFullName("Drive::Motor", "Class", &found), RP_S_OK);
    EXPECT_EQ(path(found), "Drive::Motor");
    // By simple name: the first in document order (the class Inner before nothing else; the
    // event before the reception of the same name).
    ASSERT_EQ(project->findElementByFullName("evStart", "", &found), RP_S_OK);
    EXPECT_EQ(path(found), "Drive::evStart");
    ASSERT_EQ(project->findElementByFullName("Release", "Configuration", &found), RP_S_OK);
    EXPECT_EQ(path(found), "Exe::Release");
    // The path exists but belongs to a class. The answer is a success without an element, and the
    // pointer, which still held Exe::Release, must have been emptied.
    ASSERT_EQ(project->findElementByFullName("Drive::Motor", "Package", &found), RP_S_OK);
    EXPECT_FALSE(found);

    std::string guid;
    element("Drive::Motor::speed")->getGUID(&guid);
    ASSERT_EQ(project->findElementByGUID(guid, &found), RP_S_OK);
    EXPECT_EQ(path(found), "Drive::Motor::speed");

    // A reception is found as "EventReception" and as "Reception".
    auto motor = element("Drive::Motor");
    for (const char* metaClass : {"EventReception", "Reception"}) {
        ASSERT_EQ(motor->findNestedElement("evStart", metaClass, &found), RP_S_OK) << metaClass;
        std::string kind;
        found->getMetaClass(&kind);
        EXPECT_EQ(kind, "EventReception");
    }
    // Nothing found is an empty answer, not a failure.
    EXPECT_EQ(motor->findNestedElement("evStart", "Operation", &found), RP_S_OK);
    EXPECT_FALSE(found);

    // The searches follow renames, additions and deletions.
    ASSERT_EQ(motor->setName("Engine"), RP_S_OK);
    project->findElementByFullName("Drive::Engine::speed", "Attribute", &found);
    ASSERT_TRUE(found);
    project->findElementByFullName("Drive::Motor::speed", "Attribute", &found);
    EXPECT_FALSE(found);
    RPModelElementPtr added;
    motor->addNewAggr("Attribute", "torque", &added);
    project->findElementByFullName("Drive::Engine::torque", "", &found);
    EXPECT_TRUE(found);
    // The GUID is fetched while the element is still in the model, because a deleted element
    // answers its calls with a failure.
    added->getGUID(&guid);
    ASSERT_EQ(added->deleteFromProject(), RP_S_OK);
    // The pointer still holds torque from the search before, so an empty pointer here shows that
    // the search ran and cleared it.
    project->findElementByFullName("torque", "", &found);
    EXPECT_FALSE(found);
    project->findElementByGUID(guid, &found);
    EXPECT_FALSE(found);
}

// An element without its own value takes that of the nearest owner that has one. The test then
// puts a value on the attribute itself, removes it again, and adds a key at the project that was
// unknown before.
TEST_F(HostModelTest, PropertiesAreLookedUpThroughTheOwners) {
    auto speed = element("Drive::Motor::speed");
    std::string value;
    ASSERT_EQ(speed->getPropertyValue("CG.Attribute.Mutator", &value), RP_S_OK);
    EXPECT_EQ(value, "put$attribute");  // the class's value, not the project's
    ASSERT_EQ(element("Drive::Base::limit")->getPropertyValue("CG.Attribute.Mutator", &value),
              RP_S_OK);
    EXPECT_EQ(value, "set$attribute:c");
    // A key found on no owner is an error of its own kind, not an empty value, so callers can tell
    // a missing property from one that is blank.
    EXPECT_EQ(speed->getPropertyValue("No.Such.Key", &value), RP_E_UNKNOWN_PROPERTY);

    ASSERT_EQ(speed->setPropertyValue("CG.Attribute.Mutator", "mine"), RP_S_OK);
    speed->getPropertyValue("CG.Attribute.Mutator", &value);
    EXPECT_EQ(value, "mine");
    // Removes the attribute's own value and nothing above it, so the class's value shows through
    // again.
    ASSERT_EQ(speed->removeProperty("CG.Attribute.Mutator"), RP_S_OK);
    speed->getPropertyValue("CG.Attribute.Mutator", &value);
    EXPECT_EQ(value, "put$attribute");

    const std::string key = "ModelBasedTesting.Settings.StereotypesForDependenciesToRequirements";
    EXPECT_EQ(speed->getPropertyValue(key, &value), RP_E_UNKNOWN_PROPERTY);
    // Added at the top of the chain of owners, the key is now answered for an attribute two levels
    // below a package.
    ASSERT_EQ(model->project()->addProperty(key, "String", "trace,satisfy"), RP_S_OK);
    ASSERT_EQ(speed->getPropertyValue(key, &value), RP_S_OK);
    EXPECT_EQ(value, "trace,satisfy");
}

TEST_F(HostModelTest, StereotypesBringTheirTags) {
    auto motor = element("Drive::Motor");
    std::shared_ptr<IRPStereotype> newTerm;
    ASSERT_EQ(motor->getNewTermStereotype(&newTerm), RP_S_OK);
    ASSERT_TRUE(newTerm);
    std::string name;
    newTerm->getName(&name);
    EXPECT_EQ(name, "TestContext");

    auto diagram = element("Drive::Scenario");
    std::shared_ptr<IRPTag> tag;
    // A tag the element does not have is a success with an empty pointer, so callers must check
    // the pointer as well as the status.
    ASSERT_EQ(diagram->getTag("date", &tag), RP_S_OK);
    EXPECT_FALSE(tag);
    ASSERT_EQ(diagram->addStereotype("QMXSDInfo", "SequenceDiagram", nullptr), RP_S_OK);
    RPCollectionPtr stereotypes;
    diagram->getStereotypes(&stereotypes);
    EXPECT_EQ(names(stereotypes), Strings{"QMXSDInfo"});
    // The tag comes with the stereotype: the same question gave nothing before it was added, and
    // now gives the default value "none".
    ASSERT_EQ(diagram->getTag("QMXConfiguration", &tag), RP_S_OK);
    ASSERT_TRUE(tag);
    std::string value;
    tag->getValue(&value);
    EXPECT_EQ(value, "none");
    std::shared_ptr<IRPTag> result;
    // Setting a value on a tag that comes from the stereotype gives the diagram a tag of its own,
    // which is handed back in result. That is the one to read; the checks after this show that the
    // default has stayed "none".
    ASSERT_EQ(diagram->setTagValue(tag, "Debug", &result), RP_S_OK);
    result->getValue(&value);
    EXPECT_EQ(value, "Debug");
    // The profile's tag keeps its value; another element gets its own copy.
    auto other = element("Drive::Motor::Inner");
    other->addStereotype("QMXSDInfo", "SequenceDiagram", nullptr);
    other->getTag("QMXConfiguration", &tag);
    tag->getValue(&value);
    EXPECT_EQ(value, "none");
    // A tag of another element is not this element's.
    EXPECT_EQ(motor->setTagValue(tag, "x", nullptr), RP_E_FAIL);
}

// Callers hold on to elements and collections while the model changes. A collection keeps the
// items it had when it was made, and an element that was deleted stays a valid object whose calls
// fail.
TEST_F(HostModelTest, DeletedElementsAnswerFailureAndCollectionsAreSnapshots) {
    auto package = element("Drive");
    RPCollectionPtr nested;
    ASSERT_EQ(package->getNestedElements(&nested), RP_S_OK);
    // A second set of pointers, kept so that the elements can still be asked after they have left
    // the model.
    auto before = items(nested);
    // Deleting every item while walking 1 to count still visits each once.
    int count = 0;
    nested->getCount(&count);
    int visited = 0;
    // In a live collection of four items, deleting item 1 would move the second to place 1, so the
    // walk would go on with the third and miss half of them. With a snapshot the four are visited
    // in turn.
    for (int i = 1; i <= count; ++i) {
        RPUnknownPtr item;
        ASSERT_EQ(nested->getItem(i, &item), RP_S_OK);
        auto e = RPQuery<IRPModelElement>(item);
        ASSERT_TRUE(e);
        ++visited;
        EXPECT_EQ(e->deleteFromProject(), RP_S_OK);
    }
    EXPECT_EQ(visited, static_cast<int>(before.size()));
    RPUnknownPtr beyond;
    // The collection still has its old size after the deletions, so the index just past count is
    // the first one out of range.
    EXPECT_EQ(nested->getItem(count + 1, &beyond), RP_E_FAIL);

    // A deleted element, and everything below it, stays valid and answers failure.
    std::string name;
    EXPECT_EQ(before[0]->getName(&name), RP_E_FAIL);
    auto inner = model->find("Drive::Motor::Inner");
    EXPECT_FALSE(inner);
    RPCollectionPtr after;
    package->getNestedElements(&after);
    EXPECT_TRUE(items(after).empty());
    // A second deletion is refused like other calls on a deleted element, and does no further
    // change.
    EXPECT_EQ(before[0]->deleteFromProject(), RP_E_FAIL);
    // The project itself cannot be deleted.
    EXPECT_EQ(model->project()->deleteFromProject(), RP_E_FAIL);
}

// One collection pointer is used throughout, and each call replaces what it held. The order of the
// names is part of what is tested: own members come before those of the base class.
TEST_F(HostModelTest, ClassifierMembersWithTheirBases) {
    auto motor = RPQuery<IRPClassifier>(element("Drive::Motor"));
    RPCollectionPtr c;
    motor->getAttributes(&c);
    EXPECT_EQ(names(c), Strings{"speed"});
    motor->getAttributesIncludingBases(&c);
    // speed is Motor's own attribute and limit comes from Drive::Base.
    EXPECT_EQ(names(c), (Strings{"speed", "limit"}));
    motor->getInterfaceItemsIncludingBases(&c);
    // Interface items take in operations and event receptions alike: setSpeed and evStart are
    // Motor's own, reset comes from the base.
    EXPECT_EQ(names(c), (Strings{"setSpeed", "evStart", "reset"}));
    motor->getEventReceptionsIncludingBases(&c);
    EXPECT_EQ(names(c), Strings{"evStart"});
    motor->getPorts(&c);
    EXPECT_EQ(names(c), (Strings{"pIn", "pCtl"}));
    motor->getSysMLPorts(&c);
    EXPECT_EQ(names(c), Strings{"pIn"});
    motor->getNestedClassifiers(&c);
    EXPECT_EQ(names(c), Strings{"Inner"});
    motor->getObjects(&c);
    // The two ports are not listed among the objects, although a port has a class in the same way,
    // as getOtherClass shows below.
    EXPECT_EQ(names(c), Strings{"itsBase"});

    std::shared_ptr<IRPClassifier> typed;
    ASSERT_EQ(RPQuery<IRPInstance>(element("Drive::Motor::itsBase"))->getOtherClass(&typed), RP_S_OK);
    EXPECT_EQ(path(typed), "Drive::Base");
    ASSERT_EQ(RPQuery<IRPPort>(element("Drive::Motor::pIn"))->getOtherClass(&typed), RP_S_OK);
    EXPECT_EQ(path(typed), "Drive::Base");

    auto package = RPQuery<IRPPackage>(element("Drive"));
    package->getEvents(&c);
    EXPECT_EQ(names(c), Strings{"evStart"});
    package->getGlobalVariables(&c);
    EXPECT_EQ(names(c), Strings{"counter"});
    package->getGlobalFunctions(&c);
    EXPECT_EQ(names(c), Strings{"helper"});
    package->getSequenceDiagrams(&c);
    EXPECT_EQ(names(c), Strings{"Scenario"});
    package->getPackages(&c);
    EXPECT_EQ(names(c), Strings{"Sub"});
    std::shared_ptr<IRPPackage> added;
    ASSERT_EQ(package->addNestedPackage("New", &added), RP_S_OK);
    EXPECT_EQ(path(added), "Drive::New");
    // A second package of the same name under one owner is refused. Attributes are treated
    // differently: a test below adds two called x to one class.
    EXPECT_EQ(package->addNestedPackage("New", &added), RP_E_FAIL);
}

TEST_F(HostModelTest, SignaturesAndTypes) {
    auto operation = RPQuery<IRPOperation>(element("Drive::Motor::setSpeed"));
    std::string text;
    operation->getSignature(&text);
    EXPECT_EQ(text, "setSpeed(int,const char*)");
    operation->getSignatureNoArgNames(&text);
    EXPECT_EQ(text, "setSpeed(int,const char*)");
    int equal = 0;
    operation->isSignatureEqual("setSpeed(int,const char*)", &equal);
    EXPECT_EQ(equal, 1);
    // Signatures are compared as text. The blank after the comma is enough to make them differ, so
    // callers have to use the exact form that getSignature gives.
    operation->isSignatureEqual("setSpeed(int, const char*)", &equal);
    EXPECT_EQ(equal, 0);
    int special = 0;
    operation->getIsSpecial(&special);
    EXPECT_EQ(special, 1);
    RPModelElementPtr type;
    operation->getReturns(&type);
    EXPECT_EQ(path(type), "PredefinedTypes::void");

    // A reception has the arguments of its event.
    auto reception = RPQuery<IRPEventReception>(element("Drive::Motor::evStart"));
    // The argument is not stored at the reception: it is read from the event Drive::evStart that
    // the reception refers to.
    reception->getSignature(&text);
    EXPECT_EQ(text, "evStart(int)");
    RPModelElementPtr event;
    reception->getEvent(&event);
    EXPECT_EQ(path(event), "Drive::evStart");

    auto attribute = RPQuery<IRPAttribute>(element("Drive::Motor::speed"));
    attribute->getType(&type);
    EXPECT_EQ(path(type), "Drive::Speed");
    std::string declaration;
    RPQuery<IRPType>(type)->getDeclaration(&declaration);
    EXPECT_EQ(declaration, "unsigned int");
    auto global = RPQuery<IRPAttribute>(element("Drive::counter"));
    // The variable is typed by the text "long" and not by an element of the model, so getType
    // succeeds with nothing. The pointer held Drive::Speed until now and has to be emptied by the
    // call.
    global->getType(&type);
    EXPECT_FALSE(type);
    global->getTypeDeclaration(&declaration);
    EXPECT_EQ(declaration, "long");
    std::string visibility;
    attribute->getVisibility(&visibility);
    EXPECT_EQ(visibility, "private");
}

// Walks from a class to its chart, to the root state and into a sub-statechart, then looks at
// connectors and at the activity of another class. Inherited and nested charts make the owner of
// an element less obvious than its path.
TEST_F(HostModelTest, ChartsStatesAndConnectors) {
    std::shared_ptr<IRPStatechart> chart;
    ASSERT_EQ(element("Drive::Motor")->getStatechart(&chart), RP_S_OK);
    ASSERT_TRUE(chart);
    std::shared_ptr<IRPClassifier> owner;
    chart->getItsClass(&owner);
    EXPECT_EQ(path(owner), "Drive::Motor");
    std::shared_ptr<IRPState> root;
    ASSERT_EQ(chart->getRootState(&root), RP_S_OK);
    std::string name;
    root->getFullNameInStatechart(&name);
    EXPECT_EQ(name, "ROOT");
    RPCollectionPtr contained;
    root->getAllContainedElements(&contained);
    auto all = names(contained);
    // Inside lies in the sub-statechart of the state Ref, so the walk has to go through that chart
    // and not stop at the states of the outer one.
    EXPECT_NE(std::find(all.begin(), all.end(), "Inside"), all.end());  // sub-statechart too
    EXPECT_EQ(all.front(), "Off");

    auto ref = RPQuery<IRPState>(element("Drive::Motor::StatechartOfMotor::ROOT.Ref"));
    int flag = 0;
    ref->getStateFlag(&flag);
    EXPECT_EQ(flag, 1);
    std::shared_ptr<IRPStatechart> sub;
    ASSERT_EQ(ref->getSubStatechart(&sub), RP_S_OK);
    RPModelElementPtr subOwner;
    sub->getOwner(&subOwner);
    // The owner of a sub-statechart is the state that holds it, not the class that owns the outer
    // chart.
    EXPECT_EQ(path(subOwner), path(ref));

    auto condition = RPQuery<IRPConnector>(element("Drive::Motor::StatechartOfMotor::ROOT.c1"));
    RPCollectionPtr transitions;
    // In and out are seen from the connector: t1 ends at c1 and t2 starts there.
    condition->getInTransitions(&transitions);
    EXPECT_EQ(names(transitions), Strings{"t1"});
    condition->getOutTransitions(&transitions);
    EXPECT_EQ(names(transitions), Strings{"t2"});
    EXPECT_FALSE(element("Drive::Motor")->getActivity(nullptr) == RP_S_OK);

    std::shared_ptr<IRPActivity> activity;
    ASSERT_EQ(element("Drive::Driver")->getActivity(&activity), RP_S_OK);
    ASSERT_TRUE(activity);
    activity->getModeFlag(&flag);
    EXPECT_EQ(flag, 1);
    activity->getItsClass(&owner);
    EXPECT_EQ(path(owner), "Drive::Driver");
    // Motor has no activity. That is a success with nothing, and the pointer, which held the
    // activity of Driver, must come back empty.
    ASSERT_EQ(element("Drive::Motor")->getActivity(&activity), RP_S_OK);
    EXPECT_FALSE(activity);
}

// Reads the settings of a configuration and the files of its component, then switches the active
// component to show that a scope is answered just for the component in use.
TEST_F(HostModelTest, ConfigurationsComponentsAndScope) {
    auto debug = RPQuery<IRPConfiguration>(element("Exe::Debug"));
    std::string text;
    debug->getDirectory(1, &text);
    EXPECT_EQ(text, std::string(QMX_TEST_DATA) + "/gen/Debug");
    // With 0 the folder is given as it stands in the model, here relative; with 1, as above, it is
    // the full path below the data folder.
    debug->getDirectory(0, &text);
    EXPECT_EQ(text, "Debug");
    debug->getInstrumentationType(&text);
    EXPECT_EQ(text, "Animation");
    debug->getMainName(&text);
    EXPECT_EQ(text, "MainExe");
    debug->getIncludePath(&text);
    EXPECT_EQ(text, ".,../inc");
    debug->setAdditionalSources("a.cpp,b.cpp");
    debug->getAdditionalSources(&text);
    EXPECT_EQ(text, "a.cpp,b.cpp");
    std::shared_ptr<IRPComponent> component;
    debug->getItsComponent(&component);
    EXPECT_EQ(path(component), "Exe");

    RPCollectionPtr c;
    component->getConfigurations(&c);
    EXPECT_EQ(names(c), (Strings{"Debug", "Release"}));
    component->getNestedComponents(&c);
    EXPECT_EQ(names(c), Strings{"Part"});
    component->getFiles(&c);
    EXPECT_EQ(names(c), (Strings{"Motor", "lib"}));
    // Relies on lib being second in the list checked just above. The folder is fetched from c
    // before c is filled anew with the folder's own files.
    auto folder = RPQuery<IRPFile>(items(c)[1]);
    folder->getFileType(&text);
    EXPECT_EQ(text, "folder");
    folder->getFiles(&c);
    EXPECT_EQ(names(c), Strings{"util"});
    // 0 asks for the source file, 1 for the header.
    for (const auto& [path, header, file] :
         {std::tuple{"Drive::Motor", 0, "motor_ctl.cpp"}, std::tuple{"Drive::Motor", 1, "motor_ctl.h"},
          std::tuple{"Drive::Base", 0, "Base.cpp"}, std::tuple{"Drive::Base", 1, "Base.h"}}) {
        // Motor is mapped to a file with another name, so motor_ctl is used for both endings,
        // while Base has no such entry and keeps its own name. Inside this loop path is the text
        // from the table and hides the helper function.
        component->getFileName(element(path), header, &text);
        EXPECT_EQ(text, file) << path << " " << header;
    }

    // The scope is answered while a configuration of the component is active.
    component->getScopeElements(&c);
    EXPECT_EQ(paths(c), (Strings{"Drive", "Drive::Motor"}));
    auto all = RPQuery<IRPComponent>(element("All"));
    all->getScopeElements(&c);
    // Nothing in this component is active yet, so its scope is empty although it has one, as the
    // same call shows after the switch.
    EXPECT_TRUE(items(c).empty());
    // The component has to be set first, because setConfiguration looks for the name within the
    // current component. While Exe is current, Full is refused, as the test on activation shows.
    ASSERT_EQ(app->setComponent("All"), RP_S_OK);
    ASSERT_EQ(app->setConfiguration("Full"), RP_S_OK);
    all->getScopeElements(&c);
    EXPECT_EQ(paths(c), (Strings{"Drive", "Drive::Base", "Drive::Motor", "Drive::Driver",
                                 "Drive::Sub"}));
    component->getScopeElements(&c);
    EXPECT_TRUE(items(c).empty());
    // Starts at -1 so that the 0 expected is known to come from the call.
    int flag = -1;
    all->getScopeFlag(&flag);
    EXPECT_EQ(flag, 0);
}

// Follows the application through a session: build, switch of component and configuration,
// selection, output, and closing the project. The recorder is read near the end, so a call added
// anywhere above changes the list expected there.
TEST_F(HostModelTest, ApplicationActivationGenerationAndOutput) {
    auto project = model->project();
    std::shared_ptr<IRPConfiguration> active;
    project->getActiveConfiguration(&active);
    EXPECT_EQ(path(active), "Exe::Debug");
    int state = -1;
    active->getCodeState(&state);
    EXPECT_EQ(state, 1);

    std::vector<HostBuildRequest> requests;
    // The hook stands in for the build and decides the status that generate() and make() return.
    // It refers to the local vector, so no build may be started once this test body has ended.
    model->hooks().onBuild = [&](const HostBuildRequest& r) {
        requests.push_back(r);
        return r.operation == "make" ? RP_E_FAIL : RP_S_OK;
    };
    EXPECT_EQ(app->generate(), RP_S_OK);
    active->getCodeState(&state);
    // A successful generation moves the code state from 1 to 0.
    EXPECT_EQ(state, 0);
    EXPECT_EQ(app->make(), RP_E_FAIL);
    // The failed make must have reached the hook as well. The size is asserted because the entry
    // is indexed next.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].configuration, "Exe::Debug");
    EXPECT_EQ(requests[0].folder, std::string(QMX_TEST_DATA) + "/gen/Debug");

    EXPECT_EQ(app->setComponent("Exe::Part"), RP_S_OK);
    EXPECT_EQ(app->setComponent("Nowhere"), RP_E_FAIL);
    // Exe is made current again before its configuration is set, as Release is looked up in the
    // component that is current.
    EXPECT_EQ(app->setComponent("Exe"), RP_S_OK);
    EXPECT_EQ(app->setConfiguration("Release"), RP_S_OK);
    EXPECT_EQ(app->setConfiguration("Full"), RP_E_FAIL);  // of another component
    project->getActiveConfiguration(&active);
    EXPECT_EQ(path(active), "Exe::Release");

    RPModelElementPtr selected;
    app->getSelectedElement(&selected);
    EXPECT_EQ(path(selected), "Drive::Motor");
    EXPECT_EQ(app->highLightElement(selected), RP_S_OK);
    std::string text;
    EXPECT_EQ(app->getOMROOT(&text), RP_S_OK);
    EXPECT_EQ(text, "/opt/rhp/Share");
    model->setOmroot("");
    EXPECT_EQ(app->getOMROOT(&text), RP_E_FAIL);
    app->version(&text);
    EXPECT_EQ(text, "9.0.1");
    app->buildNo(&text);
    EXPECT_EQ(text, "2711");

    app->writeToOutputWindow("Log", "one");
    app->writeToOutputWindow("", "two");
    EXPECT_EQ(model->output().size(), 2u);
    app->clearOutputWindow("clear");
    EXPECT_TRUE(model->output().empty());

    // The list is in the order of the calls and holds attempts that failed in themselves, such as
    // the make, the component Nowhere and the configuration Full. Calls that just read, like
    // version() and getSelectedElement(), are not in it.
    EXPECT_EQ(model->hooks().records(),
              (Strings{"generate Exe::Debug", "make Exe::Debug", "setComponent Exe::Part",
                       "setComponent Nowhere", "setComponent Exe", "setConfiguration Release",
                       "setConfiguration Full", "highLightElement Drive::Motor",
                       "writeToOutputWindow Log|one", "writeToOutputWindow |two",
                       "clearOutputWindow clear"}));

    model->closeProject();
    std::shared_ptr<IRPProject> none;
    // Without an open project the call still succeeds and the pointer stays empty.
    EXPECT_EQ(app->activeProject(&none), RP_S_OK);
    EXPECT_FALSE(none);
}

// Uses the hooks to make chosen calls fail, so that code built on the interfaces can be tested
// against errors the model would not give by itself.
TEST_F(HostModelTest, InjectedFaultsCountersAndNullOutParameters) {
    auto motor = element("Drive::Motor");
    auto base = element("Drive::Base");
    auto& hooks = model->hooks();
    hooks.resetCounts();
    // The fault is limited to one method, one element and one use. The call on Base therefore
    // passes and does not use it up, the first call on Motor fails, and the second passes again.
    hooks.failCall("getName", RP_E_FAIL, motor, 1);
    std::string name;
    EXPECT_EQ(base->getName(&name), RP_S_OK);
    EXPECT_EQ(motor->getName(&name), RP_E_FAIL);
    EXPECT_EQ(motor->getName(&name), RP_S_OK);  // only once
    // The call that was made to fail is counted too: one on Base and two on Motor.
    EXPECT_EQ(hooks.callCount("getName"), 3);

    // Without an element and a number of uses the fault lasts until clearFaults(), so it hits both
    // calls. The cast is needed because the value is above the range of a signed 32-bit number.
    hooks.failCall("generate", static_cast<RPStatus>(0x80040111u));
    EXPECT_EQ(app->generate(), static_cast<RPStatus>(0x80040111u));
    EXPECT_EQ(app->generate(), static_cast<RPStatus>(0x80040111u));
    hooks.clearFaults();
    EXPECT_EQ(app->generate(), RP_S_OK);
    hooks.failCall("getCount", RP_E_FAIL);
    RPCollectionPtr c;
    // The fault is on getCount, so fetching the collection still works and the failure appears one
    // step later.
    ASSERT_EQ(motor->getNestedElements(&c), RP_S_OK);
    int count = 0;
    EXPECT_EQ(c->getCount(&count), RP_E_FAIL);

    EXPECT_EQ(motor->getName(nullptr), RP_E_POINTER);
    EXPECT_EQ(app->version(nullptr), RP_E_POINTER);
    // An element passed in as null is answered with the same status as a missing out-parameter.
    EXPECT_EQ(RPQuery<IRPComponent>(element("Exe"))->getFileName(nullptr, 0, &name), RP_E_POINTER);

    RPComError error(RP_E_POINTER);
    EXPECT_EQ(error.code(), RP_E_POINTER);
    // The negative status is shown as its unsigned hexadecimal form.
    EXPECT_STREQ(error.what(), "host error 0x80004003");
}

TEST_F(HostModelTest, TheRecorderListsChangesAndCountersCountPerElement) {
    auto motor = element("Drive::Motor");
    auto base = element("Drive::Base");
    auto& hooks = model->hooks();
    hooks.clearRecords();
    hooks.resetCounts();
    std::string name;
    motor->getName(&name);
    motor->getName(&name);
    base->getName(&name);
    // Counts are kept for each element as well as in total: 2 for Motor and 1 for Base add up to
    // the 3 below.
    EXPECT_EQ(hooks.callCount("getName", motor), 2);
    EXPECT_EQ(hooks.callCount("getName", base), 1);
    EXPECT_EQ(hooks.callCount("getName"), 3);

    motor->setPropertyValue("A.B", "v");
    motor->removeProperty("A.B");
    std::shared_ptr<IRPTag> tag;
    motor->getTag("owner", &tag);
    motor->setTagValue(tag, "me", nullptr);
    motor->addStereotype("QMXSDInfo", "Class", nullptr);
    std::shared_ptr<IRPPackage> added;
    RPQuery<IRPPackage>(element("Drive"))->addNestedPackage("Tests", &added);
    RPQuery<IRPModelElement>(added)->setName("TestPkg");
    RPQuery<IRPModelElement>(added)->deleteFromProject();
    app->highLightElement(base);
    // An entry names the element by the path it had before the change. The rename is therefore
    // listed under Drive::Tests and the deletion after it under Drive::TestPkg. The calls of
    // getName and getTag leave no entry.
    EXPECT_EQ(hooks.records(),
              (Strings{"setPropertyValue Drive::Motor A.B=v", "removeProperty Drive::Motor A.B",
                       "setTagValue Drive::Motor owner=me", "addStereotype Drive::Motor QMXSDInfo",
                       "addNestedPackage Drive Tests", "setName Drive::Tests TestPkg",
                       "deleteFromProject Drive::TestPkg", "highLightElement Drive::Base"}));
    // A refused change is not recorded.
    hooks.clearRecords();
    hooks.failCall("setPropertyValue", RP_E_FAIL);
    EXPECT_EQ(motor->setPropertyValue("A.B", "w"), RP_E_FAIL);
    EXPECT_TRUE(hooks.records().empty());
}

TEST_F(HostModelTest, AddedElementsGetUniqueGuids) {
    auto motor = element("Drive::Motor");
    RPModelElementPtr first, second;
    ASSERT_EQ(motor->addNewAggr("Attribute", "x", &first), RP_S_OK);
    // The same kind, name and owner as the first, so the GUID cannot depend on the path alone.
    ASSERT_EQ(motor->addNewAggr("Attribute", "x", &second), RP_S_OK);
    std::string a, b;
    first->getGUID(&a);
    second->getGUID(&b);
    EXPECT_NE(a, b);
    EXPECT_EQ(motor->addNewAggr("NoSuchKind", "y", &first), RP_E_FAIL);
    // Elements added in a later session, after the model was written and read, get GUIDs of their
    // own too, and the model reads back.
    std::string error;
    // The reloaded model has its own state for making GUIDs, while the GUIDs given before are now
    // in its file. New ones must differ from those too.
    auto later = HostModel::loadText(model->text(), "m", &error);
    ASSERT_TRUE(later) << error;
    auto laterMotor = later->find("Drive::Motor")->as<IRPModelElement>();
    ASSERT_EQ(laterMotor->addNewAggr("Attribute", "x", &first), RP_S_OK);
    ASSERT_EQ(laterMotor->addNewAggr("Attribute", "x", &second), RP_S_OK);
    // The reader refuses a file in which two elements share a GUID, so a load that succeeds shows
    // that they are unique in the whole model, not just between the two new attributes.
    EXPECT_TRUE(HostModel::loadText(later->text(), "m", &error)) << error;
    std::string identification;
    RPQuery<IRPUnit>(motor)->getUnitIdentification(&identification);
    motor->getGUID(&a);
    EXPECT_EQ(identification, a);
    int flag = 0;
    RPQuery<IRPUnit>(element("Drive::Sub"))->getUnitUnresolved(&flag);
    EXPECT_EQ(flag, 1);
    RPQuery<IRPUnit>(element("Drive::Scenario"))->isReadOnly(&flag);
    EXPECT_EQ(flag, 1);
}

TEST_F(HostModelTest, ElementsHeldBeyondTheModelStaySafe) {
    auto attribute = element("Drive::Motor::speed");
    auto application = app;
    model.reset();
    // The local copy of the application is now the one that is left, and it must be enough to keep
    // the project and the attribute usable.
    app.reset();
    std::string name;
    EXPECT_EQ(attribute->getName(&name), RP_S_OK);
    EXPECT_EQ(name, "speed");
    std::shared_ptr<IRPProject> project;
    EXPECT_EQ(application->activeProject(&project), RP_S_OK);  // the application keeps it
    ASSERT_TRUE(project);
}

// Requests of the slot size come from the pool's blocks, others from the heap, and inUse() counts
// just the first kind. give() must be told the same size as take(), as it is the size that tells
// where the memory belongs.
TEST(HostMemory, ThePoolGivesSlotsOfOneSizeAndTheHeapTheRest) {
    ElementPool pool;
    void* a = pool.take(100);
    void* b = pool.take(100);
    void* other = pool.take(300);  // not a slot
    EXPECT_EQ(pool.inUse(), 2u);
    EXPECT_NE(a, b);
    pool.give(a, 100);
    pool.give(other, 300);
    EXPECT_EQ(pool.inUse(), 1u);
    // A set, so that a slot handed out twice would make it smaller than 100. With b still held
    // this needs 101 slots at once, more than the first two blocks have (16 + 32 = 48), but within
    // all three (112).
    std::set<void*> many;  // blocks of 16, 32 and 64 slots
    for (int i = 0; i < 100; ++i)
        many.insert(pool.take(100));
    EXPECT_EQ(many.size(), 100u);
    // b has not been given back, so its slot must not be handed out again.
    EXPECT_FALSE(many.count(b));
    EXPECT_EQ(pool.inUse(), 101u);
    for (void* slot : many)
        pool.give(slot, 100);
    pool.give(b, 100);
    EXPECT_EQ(pool.inUse(), 0u);
    // Whether slots are used again depends on the build, so the order of reuse is tested just
    // where it applies.
    if (ElementPool::kReusesSlots) {
        // The slot given back last is the next one taken.
        void* c = pool.take(100);
        void* d = pool.take(100);
        pool.give(c, 100);
        pool.give(d, 100);
        // c was given back first and d after it, so d comes out first and then c, like a stack.
        EXPECT_EQ(pool.take(100), d);
        EXPECT_EQ(pool.take(100), c);
    }
}

TEST(HostMemory, TheGuidSetHoldsEachTextOnce) {
    GuidSet set;
    EXPECT_TRUE(set.insert("a"));
    EXPECT_FALSE(set.insert("a"));
    // The empty text is a member like others and must not be confused with a free place in the
    // set.
    EXPECT_TRUE(set.insert(""));
    // Reserving on a set that already has members must keep them; the checks for "a" and the empty
    // text after the growth cover this.
    set.reserve(10);
    for (int i = 0; i < 1000; ++i)  // grows past its reserve
        EXPECT_TRUE(set.insert("guid-" + std::to_string(i)));
    // The two texts from the start and the 1000 numbered ones. The refused second "a" does not
    // count.
    EXPECT_EQ(set.size(), 1002u);
    EXPECT_TRUE(set.contains("a"));
    EXPECT_TRUE(set.contains(""));
    EXPECT_TRUE(set.contains("guid-999"));
    EXPECT_FALSE(set.contains("guid-1000"));
    EXPECT_FALSE(set.insert("guid-500"));
}

// Two threads call the same element and application without any lock of their own. The test rests
// on exact totals: 2 threads times 2000 rounds is 4000, and an update lost between them would make
// a count smaller.
TEST_F(HostModelTest, OneLockSerialisesCallsFromSeveralThreads) {
    auto motor = element("Drive::Motor");
    auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            std::string name;
            motor->getName(&name);
            RPCollectionPtr c;
            motor->getNestedElements(&c);
            app->writeToOutputWindow("", "x");
        }
    };
    std::thread one(work), two(work);
    one.join();
    two.join();
    EXPECT_EQ(model->hooks().callCount("getName"), 4000);
    EXPECT_EQ(model->output().size(), 4000u);
}

// The counters and the recorder are read while other threads call the host: each answer is a
// consistent snapshot (run it under ThreadSanitizer to see a race).
TEST_F(HostModelTest, HooksAreReadWhileOtherThreadsCallTheHost) {
    // Collected before the thread starts, so the list is not changed while both threads use it.
    std::vector<HostElementPtr> all;
    model->projectElement()->collectDescendants(all);
    std::atomic<bool> done{false};
    std::thread caller([&] {
        for (int round = 0; round < 20; ++round)
            for (const auto& e : all) {
                std::string name;
                e->getName(&name);
                app->writeToOutputWindow("", "x");
            }
        done = true;
    });
    // The last count seen. Nothing resets the counters here, so a later reading may be equal or
    // higher but not lower.
    int seen = 0;
    while (!done) {
        int count = model->hooks().callCount("getName", all.front()->as<IRPUnknown>());
        EXPECT_GE(count, seen);
        seen = count;
        // Each pass writes one recorded line per element and getName is not recorded, so 20 rounds
        // set the upper limit while the thread runs. After the join the number must be exactly
        // that.
        EXPECT_LE(model->hooks().records().size(), 20 * all.size());
        EXPECT_GE(model->hooks().totalCalls(), 0);
    }
    caller.join();
    EXPECT_EQ(model->hooks().callCount("getName"), static_cast<int>(20 * all.size()));
    EXPECT_EQ(model->hooks().records().size(), 20 * all.size());
}

// One thread adds, renames and deletes attributes while the other walks snapshots and searches.
// The number of walks depends on timing, so the checks hold for any interleaving, and the exact
// count is taken after the join.
TEST_F(HostModelTest, AThreadReadsWhileAnotherChangesTheModel) {
    auto motor = element("Drive::Motor");
    auto project = model->project();
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 300; ++i) {
            RPModelElementPtr added;
            motor->addNewAggr("Attribute", "a" + std::to_string(i), &added);
            motor->setPropertyValue("K", std::to_string(i));
            added->setName("b" + std::to_string(i));
            // The even numbers from 0 to 298 are deleted after their renaming, which leaves 150 of
            // the 300.
            if (i % 2 == 0)
                added->deleteFromProject();
        }
        done = true;
    });
    int walks = 0, failures = 0;
    // The second condition gives at least one walk even if the writer is done before the loop
    // begins.
    while (!done || walks == 0) {
        RPCollectionPtr c;
        ASSERT_EQ(motor->getNestedElements(&c), RP_S_OK);
        int count = 0;
        c->getCount(&count);
        for (int i = 1; i <= count; ++i) {
            RPUnknownPtr item;
            ASSERT_EQ(c->getItem(i, &item), RP_S_OK);
            std::string name;
            // An item deleted since the snapshot answers a failure, never freed memory.
            if (RPFailed(RPQuery<IRPModelElement>(item)->getName(&name)))
                ++failures;
        }
        RPModelElementPtr found;
        project->findElementByFullName("Drive::Motor::speed", "Attribute", &found);
        // The writer does not touch speed, so it must be found at every moment, also while the
        // search data are being renewed for other elements.
        EXPECT_TRUE(found);
        ++walks;
    }
    writer.join();
    // The lambda is called on the spot to turn the out-parameter into an argument for names().
    std::vector<std::string> left = names([&] {
        RPCollectionPtr c;
        RPQuery<IRPClassifier>(motor)->getAttributes(&c);
        return c;
    }());
    // Attributes that were renamed begin with b; Motor's own speed does not and is left out of the
    // count.
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& n) { return n[0] == 'b'; }),
              150);
    (void)failures;
}

}  // namespace
