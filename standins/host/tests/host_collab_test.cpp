// Collaborations, their lifelines and messages, and the sequence diagrams made from them.
#include "host_model.h"

#include <gtest/gtest.h>

using namespace qmxhost;

namespace {

using Strings = std::vector<std::string>;

// Builds collaborations through the interfaces on the demo model and checks their lifelines and
// messages, the calls they refuse, the sequence diagrams made from them, and the model text after
// reading it back. SetUp creates the collaboration the tests start from. Lifelines have to be
// added first, because messages, data flows and time intervals are given the lifelines they join.
// messages() reads whichever collaboration the member holds, which lets the last test point it at
// a model it has read again.
class HostCollaborationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        model = HostModel::load(std::string(QMX_TEST_DATA) + "/demo.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        ASSERT_EQ(model->project()->addNewCollaboration(&collaboration), RP_S_OK);
        ASSERT_TRUE(collaboration);
    }
    // A path that is not found fails the test and prints the path, but the null pointer is still
    // returned and the test goes on.
    template <class T>
    std::shared_ptr<T> at(const std::string& path) {
        auto e = model->find<T>(path);
        EXPECT_TRUE(e) << path;
        return e;
    }
    // Takes the getter as a member pointer, so one helper checks the status for message type,
    // arguments and return value alike.
    static std::string text(RPStatus (IRPMessage::*get)(std::string*), IRPMessage& m) {
        std::string value;
        EXPECT_EQ((m.*get)(&value), RP_S_OK);
        return value;
    }
    // Needs a non-null element, and ignores the getter's status: a failed call shows as an empty
    // name.
    static std::string nameOf(const std::shared_ptr<IRPModelElement>& e) {
        std::string name;
        e->getName(&name);
        return name;
    }
    // Returns a snapshot in collection order. The vector holds its own references, so messages can
    // be deleted while a caller walks it.
    std::vector<std::shared_ptr<IRPMessage>> messages() {
        RPCollectionPtr c;
        EXPECT_EQ(collaboration->getMessages(&c), RP_S_OK);
        int count = 0;
        c->getCount(&count);
        std::vector<std::shared_ptr<IRPMessage>> out;
        // Collection items are numbered from 1 to count.
        for (int i = 1; i <= count; ++i) {
            RPUnknownPtr item;
            c->getItem(i, &item);
            out.push_back(RPQuery<IRPMessage>(item));
        }
        return out;
    }
    std::shared_ptr<HostModel> model;
    std::shared_ptr<IRPCollaboration> collaboration;
};

TEST_F(HostCollaborationTest, LifelinesMessagesDataFlowsAndIntervals) {
    std::shared_ptr<IRPClassifierRole> env, base, motor;
    ASSERT_EQ(collaboration->addSystemBorder(&env), RP_S_OK);
    // A lifeline made from an instance takes over the instance's name and its class: itsBase gives
    // the name itsBase and the classifier Base.
    ASSERT_EQ(collaboration->addClassifierRoleByInstance(at<IRPModelElement>("Drive::Motor::itsBase"),
                                                         &base),
              RP_S_OK);
    EXPECT_EQ(nameOf(base), "itsBase");
    RPModelElementPtr instance;
    base->getFormalInstance(&instance);
    EXPECT_EQ(nameOf(instance), "itsBase");
    std::shared_ptr<IRPClassifier> classifier;
    base->getFormalClassifier(&classifier);
    EXPECT_EQ(nameOf(classifier), "Base");
    ASSERT_EQ(collaboration->addClassifierRole("m", at<IRPClassifier>("Drive::Motor"), &motor),
              RP_S_OK);
    motor->getFormalInstance(&instance);
    // This lifeline was made from a class, so it has no instance. The variable still held itsBase,
    // which shows that the getter resets it.
    EXPECT_FALSE(instance);
    // The classifier can be exchanged after the lifeline was made; the messages added below still
    // accept it as an end.
    ASSERT_EQ(motor->setFormalClassifier(at<IRPClassifier>("Drive::Base")), RP_S_OK);
    motor->getFormalClassifier(&classifier);
    EXPECT_EQ(nameOf(classifier), "Base");

    std::shared_ptr<IRPMessage> event, call, flow, proxy, interval;
    // The message is given the event itself; the reception of the same name in the class is
    // refused further down.
    ASSERT_EQ(collaboration->addMessage(at<IRPInterfaceItem>("Drive::evStart"), "speed = 3",
                                        env, motor, &event),
              RP_S_OK);
    ASSERT_EQ(collaboration->addMessage(at<IRPInterfaceItem>("Drive::Motor::setSpeed"), "", base,
                                        motor, &call),
              RP_S_OK);
    call->setReturnValue("7");
    ASSERT_EQ(collaboration->addDataFlow(at<IRPSysMLPort>("Drive::Motor::pIn"), "5", env, motor,
                                         &flow),
              RP_S_OK);
    // addDataFlow takes an IRPSysMLPort, so a flow through the IRPPort pCtl is made without a port
    // and gets it from setPort afterwards. Its name is then set by hand.
    ASSERT_EQ(collaboration->addDataFlow(nullptr, "9", env, motor, &proxy), RP_S_OK);
    ASSERT_EQ(proxy->setPort(at<IRPPort>("Drive::Motor::pCtl")), RP_S_OK);
    proxy->setName("speed");
    // An interval is given one lifeline and reports it as both source and target, which is why
    // both names are ENV below.
    ASSERT_EQ(collaboration->addTimeInterval(env, &interval), RP_S_OK);
    interval->setName(">= 20ms");
    interval->complete();

    auto all = messages();
    ASSERT_EQ(all.size(), 5u);
    Strings types, names;
    for (const auto& m : all) {
        types.push_back(text(&IRPMessage::getMessageType, *m));
        names.push_back(nameOf(m));
    }
    // The order is that in which the messages were added. Both kinds of data flow report the same
    // type, whether the port came with the call or later.
    EXPECT_EQ(types, (Strings{"EVENT", "OPERATION", "DATAFLOW", "DATAFLOW", "TIME_INTERVAL"}));
    // The first three names come from the event, the operation and the port; the last two were set
    // with setName.
    EXPECT_EQ(names, (Strings{"evStart", "setSpeed", "pIn", "speed", ">= 20ms"}));
    // The reception's message shows its event.
    RPModelElementPtr item;
    event->getFormalInterfaceItem(&item);
    std::string path;
    item->getFullPathName(&path);
    EXPECT_EQ(path, "Drive::evStart");
    EXPECT_EQ(text(&IRPMessage::getActualArguments, *event), "speed = 3");
    EXPECT_EQ(text(&IRPMessage::getReturnValue, *call), "7");
    EXPECT_EQ(text(&IRPMessage::getActualArguments, *flow), "5");
    std::shared_ptr<IRPClassifierRole> source, target;
    interval->getSource(&source);
    interval->getTarget(&target);
    EXPECT_EQ(nameOf(source), "ENV");
    EXPECT_EQ(nameOf(target), "ENV");
    int completed = 0;
    interval->getIsCompleted(&completed);
    EXPECT_EQ(completed, 1);
    // The variable holds 1 from the interval, so the getter must write the 0 of a message that was
    // never completed.
    event->getIsCompleted(&completed);
    EXPECT_EQ(completed, 0);
    std::shared_ptr<IRPPort> port;
    proxy->getPort(&port);
    EXPECT_EQ(nameOf(port), "pCtl");

    // What the collaboration refuses.
    std::shared_ptr<IRPCollaboration> other;
    model->project()->addNewCollaboration(&other);
    std::shared_ptr<IRPClassifierRole> stranger;
    // A lifeline of another collaboration, which the first one must not accept as the end of a
    // message.
    other->addSystemBorder(&stranger);
    std::shared_ptr<IRPMessage> refused;
    EXPECT_EQ(collaboration->addMessage(at<IRPInterfaceItem>("Drive::Motor::setSpeed"), "", stranger,
                                        motor, &refused),
              RP_E_FAIL);
    // A null interface item is answered with RP_E_POINTER, unlike the other refusals here, while a
    // null port for a data flow was accepted above.
    EXPECT_EQ(collaboration->addMessage(nullptr, "", env, motor, &refused), RP_E_POINTER);
    // A reception is no message target: the message names its event.
    EXPECT_EQ(collaboration->addMessage(at<IRPInterfaceItem>("Drive::Motor::evStart"), "", env,
                                        motor, &refused),
              RP_E_FAIL);
    // Drive::Motor is a class and not an instance, so no lifeline can be made from it this way.
    EXPECT_EQ(collaboration->addClassifierRoleByInstance(at<IRPModelElement>("Drive::Motor"),
                                                         &stranger),
              RP_E_FAIL);
    // The refused calls must not leave a partly made message behind.
    EXPECT_EQ(messages().size(), 5u);
}

TEST_F(HostCollaborationTest, TheDiagramOwnsItsCollaborationAndShowsItsElements) {
    std::shared_ptr<IRPClassifierRole> env, motor;
    collaboration->addSystemBorder(&env);
    collaboration->addClassifierRole("m", at<IRPClassifier>("Drive::Motor"), &motor);
    // The result pointer may be null when the caller does not need the new message; the same holds
    // for the interval and the data flow.
    collaboration->addMessage(at<IRPInterfaceItem>("Drive::Motor::setSpeed"), "", env, motor, nullptr);
    collaboration->addTimeInterval(motor, nullptr);

    auto drive = at<IRPPackage>("Drive");
    std::shared_ptr<IRPSequenceDiagram> diagram;
    ASSERT_EQ(collaboration->createSequenceDiagram("Run1", drive, &diagram), RP_S_OK);
    RPModelElementPtr found;
    // The diagram is looked up in the package it was created in, by name and metaclass, and not
    // through the pointer just returned.
    drive->findNestedElement("Run1", "SequenceDiagram", &found);
    ASSERT_TRUE(found);
    RPModelElementPtr owner;
    collaboration->getOwner(&owner);
    // Making the diagram moves the collaboration from the project to the diagram, which decides
    // what is deleted with it at the end of this test.
    EXPECT_EQ(nameOf(owner), "Run1");
    std::shared_ptr<IRPCollaboration> logical;
    diagram->getLogicalCollaboration(&logical);
    // Compares the objects' identity: the diagram must hand back the collaboration itself, not a
    // copy with the same content.
    EXPECT_EQ(static_cast<IRPUnknown*>(logical.get()), static_cast<IRPUnknown*>(collaboration.get()));
    // A collaboration that already has a diagram refuses a second one.
    EXPECT_EQ(collaboration->createSequenceDiagram("Again", drive, nullptr), RP_E_FAIL);

    diagram->setShowDiagramFrame(0);
    diagram->arrangeDiagram();
    RPCollectionPtr graphics;
    ASSERT_EQ(diagram->getGraphicalElements(&graphics), RP_S_OK);
    int count = 0;
    graphics->getCount(&count);
    // Two lifelines, one message and one time interval give four graphical elements.
    ASSERT_EQ(count, 4);
    RPUnknownPtr first;
    graphics->getItem(1, &first);
    auto graphic = RPQuery<IRPGraphElement>(first);
    ASSERT_TRUE(graphic);
    RPModelElementPtr shown;
    graphic->getModelObject(&shown);
    std::string metaClass;
    shown->getMetaClass(&metaClass);
    // The lifelines come before the messages, so item 1 is ENV, the first one added.
    EXPECT_EQ(metaClass, "ClassifierRole");
    ASSERT_EQ(graphic->setGraphicalProperty("ForegroundColor", "255,0,0"), RP_S_OK);
    // The same graphical element, with its property, on the next request.
    diagram->getGraphicalElements(&graphics);
    graphics->getItem(1, &first);
    std::string value;
    ASSERT_EQ(RPQuery<IRPGraphElement>(first)->getGraphicalProperty("ForegroundColor", &value), RP_S_OK);
    EXPECT_EQ(value, "255,0,0");
    // A property that was never set is an error, not an empty value.
    EXPECT_EQ(graphic->getGraphicalProperty("ShowStereotypeLabel", &value), RP_E_FAIL);

    // The log holds the changing calls in order, starting with the one in SetUp; the getters and
    // the refused second diagram leave no entry. Once the diagram exists, the lifeline is logged
    // under its path, Drive::Run1::Collaboration::ENV.
    EXPECT_EQ(model->hooks().records(),
              (Strings{"addNewCollaboration", "addSystemBorder Collaboration ENV",
                       "addClassifierRole Collaboration m",
                       "addMessage Collaboration setSpeed() ENV->m",
                       "addTimeInterval Collaboration m", "createSequenceDiagram Drive::Run1",
                       "setShowDiagramFrame Drive::Run1 0", "arrangeDiagram Drive::Run1",
                       "setGraphicalProperty Drive::Run1::Collaboration::ENV "
                       "ForegroundColor=255,0,0"}));

    // Deleting messages while walking them, and the diagram with everything in it.
    for (const auto& m : messages())
        EXPECT_EQ(m->deleteFromProject(), RP_S_OK);
    // The loop went over a snapshot, so removing a message did not shift the ones still to be
    // visited.
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(diagram->deleteFromProject(), RP_S_OK);
    std::string name;
    // The collaboration went with its diagram. The pointer held here keeps the object in memory,
    // but its getters now fail.
    EXPECT_EQ(collaboration->getName(&name), RP_E_FAIL);
}

TEST_F(HostCollaborationTest, DiagramsAreWrittenAndReadBack) {
    std::shared_ptr<IRPClassifierRole> env, motor;
    collaboration->addSystemBorder(&env);
    collaboration->addClassifierRoleByInstance(at<IRPModelElement>("Drive::Motor::itsBase"), &motor);
    std::shared_ptr<IRPMessage> call;
    collaboration->addMessage(at<IRPInterfaceItem>("Drive::Motor::setSpeed"), "value = 1", env, motor,
                              &call);
    call->setReturnValue("7");
    collaboration->addDataFlow(at<IRPSysMLPort>("Drive::Motor::pIn"), "5", motor, env, nullptr);
    std::shared_ptr<IRPSequenceDiagram> made;
    collaboration->createSequenceDiagram("Run1", at<IRPPackage>("Drive"), &made);
    RPCollectionPtr graphics;
    made->getGraphicalElements(&graphics);
    RPUnknownPtr shown;
    // The property is set on the second element and read from the second again after loading, so
    // the order of the elements has to survive as well.
    graphics->getItem(2, &shown);
    RPQuery<IRPGraphElement>(shown)->setGraphicalProperty("Color", "1,2,3");

    std::string error;
    auto again = HostModel::loadText(model->text(), "m", &error);
    ASSERT_TRUE(again) << error;
    // Writing the loaded model must give the same text, so loading loses nothing that was written.
    // Something the writer leaves out would not show here, hence the single checks that follow.
    EXPECT_EQ(again->text(), model->text());
    auto diagram = again->find<IRPSequenceDiagram>("Drive::Run1");
    ASSERT_TRUE(diagram);
    std::shared_ptr<IRPCollaboration> logical;
    diagram->getLogicalCollaboration(&logical);
    // messages() reads through this member, so from here on it lists the messages of the loaded
    // model.
    collaboration = logical;
    auto all = messages();
    // Fatal, because the lines below use the first message without a further check.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(text(&IRPMessage::getReturnValue, *all[0]), "7");
    std::shared_ptr<IRPClassifierRole> target;
    all[0]->getTarget(&target);
    RPModelElementPtr instance;
    target->getFormalInstance(&instance);
    // The instance the lifeline stands for is found again in the loaded model, not just the
    // lifeline's own name.
    EXPECT_EQ(nameOf(instance), "itsBase");
    // Graphical properties are written with what they show.
    diagram->getGraphicalElements(&graphics);
    graphics->getItem(2, &shown);
    std::string color;
    EXPECT_EQ(RPQuery<IRPGraphElement>(shown)->getGraphicalProperty("Color", &color), RP_S_OK);
    EXPECT_EQ(color, "1,2,3");

    // Hand-written files may name a message's lifelines by their names.
    const std::string text =
        "<hostmodel version=\"1\"><Project name=\"P\"><Class name=\"C\"><Operation name=\"f\"/>"
        "</Class><SequenceDiagram name=\"S\"><Collaboration name=\"c\">"
        "<ClassifierRole name=\"a\" class=\"C\"/><ClassifierRole name=\"b\" class=\"C\"/>"
        "<Message name=\"f\" messageType=\"OPERATION\" ref=\"C::f\" from=\"a\" to=\"b\"/>"
        "</Collaboration></SequenceDiagram></Project></hostmodel>";
    auto written = HostModel::loadText(text, "m", &error);
    ASSERT_TRUE(written) << error;
    // The path runs through the diagram and its collaboration to the message: S, then c, then f.
    auto message = written->find<IRPMessage>("S::c::f");
    ASSERT_TRUE(message);
    std::shared_ptr<IRPClassifierRole> source;
    message->getSource(&source);
    // The plain name a in the from attribute was resolved to the lifeline of that name in the same
    // collaboration.
    EXPECT_EQ(nameOf(source), "a");
}

}  // namespace
