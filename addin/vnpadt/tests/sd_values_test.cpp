// Messages and their argument values: the reader of value texts, the values it creates, the
// derivation from a data-flow abstraction, value specs, constants and their owners.
#include "QMXMessageLog.h"
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace VNPADT::testing {
namespace {

// Checks how a text such as x=5 or x=In:1;Out:2 becomes the in and out value specs of a message,
// and how those specs are then owned, linked, deleted and written. The table test calls the parser
// alone; the fixture tests go on through the argument-level reader, which adds return codes and
// reports, to the setter that creates the specs. Other tests let a message take its values from an
// abstraction: the getters read with false show what the message stores, and with true they also
// consult the abstraction. The remaining tests cover limits on the number of parts, links that
// both sides must agree on, and the XML.
struct ReadCase {
    // Takes the same numbers as an argument's direction: 0 fills the in value, 1 the out value, 2
    // accepts the schema with both, and 3 accepts a plain text but yields neither.
    std::int32_t mode;
    // Selects how a quote is escaped inside a quoted value. With 0 a backslash protects the next
    // quote; with 3 the quote is doubled and a backslash is an ordinary character.
    std::int32_t language;
    std::string text;
    // A text can be accepted without giving a value: x=* is true with both values null, which is
    // why success and the found flags are kept apart.
    bool ok;
    const char* in;   // null: no in value found
    const char* out;  // null: no out value found
    bool single;      // a plain value was taken rather than the schema
};

// The split happens at the first equals sign, so x==5 gives the value =5, while a missing name
// (=5) or a missing sign (x5) fails. An entirely empty text is accepted and gives nothing. Blanks
// around a value are trimmed, and in mode 0 a value of blanks only is found as an empty string,
// whereas x= with nothing after the sign is refused.
TEST(ArgumentValueTextTest, ReadsNamesValuesAndTheInOutSchema) {
    // In mode 2 the first semicolon outside quotes ends the In part, so In:1;Out:a;b gives 1 and
    // a;b, and In:"a;b";Out:2 keeps its first semicolon. An unclosed quote therefore hides the
    // separator and the text fails. A text without the schema, even the bare word In, is taken as
    // a plain in value. A blank In part (In: ;Out:2) leaves only the out value, but an empty one
    // (In:;Out:2) is refused.
    const std::vector<ReadCase> cases = {
        {0, 0, "", true, nullptr, nullptr, false},
        {2, 0, "", true, nullptr, nullptr, false},
        {0, 0, "x=5", true, "5", nullptr, true},
        {1, 0, "x=5", true, nullptr, "5", true},
        {3, 0, "x=5", true, nullptr, nullptr, true},
        {0, 0, "x=  5 \t", true, "5", nullptr, true},
        {0, 0, "x=  ", true, "", nullptr, true},
        {0, 0, "x==5", true, "=5", nullptr, true},
        {0, 0, "x=", false, nullptr, nullptr, true},
        {0, 0, "=5", false, nullptr, nullptr, false},
        {0, 0, "x5", false, nullptr, nullptr, false},
        {0, 0, "x=*", true, nullptr, nullptr, true},
        {0, 0, "x=In:1;Out:2", true, "In:1;Out:2", nullptr, true},
        {1, 0, "x=In:1;Out:2", true, nullptr, "In:1;Out:2", true},
        {2, 0, "x=In:1;Out:2", true, "1", "2", false},
        {2, 0, "x= In: 1 ; Out:2", true, "1", "2", false},
        {2, 0, "x=in:1;OUT:2", true, "1", "2", false},
        {2, 0, "x=5", true, "5", nullptr, true},
        {2, 0, "x=  ", false, nullptr, nullptr, true},
        {2, 0, "x=In", true, "In", nullptr, true},
        {2, 0, "x=In:1", false, nullptr, nullptr, false},
        {2, 0, "x=In:1;Ou", false, nullptr, nullptr, false},
        {2, 0, "x=In:1;Out:", false, nullptr, nullptr, false},
        {2, 0, "x=In:;Out:2", false, nullptr, nullptr, false},
        {2, 0, "x=In: ;Out:2", true, nullptr, "2", false},
        {2, 0, "x=In:*;Out:*", true, "*", nullptr, false},
        {2, 0, "x=In:1;Put:2", false, nullptr, nullptr, false},
        {2, 0, "x=In:\"a;b\";Out:2", true, "\"a;b\"", "2", false},
        {2, 0, "x=In:'a;b';Out:2", true, "'a;b'", "2", false},
        {2, 0, "x=In:\"a;b;Out:2", false, nullptr, nullptr, false},
        {2, 0, "x=In:\"a\\\";b\";Out:2", true, "\"a\\\";b\"", "2", false},
        {2, 3, "x=In:\"a\"\";b\";Out:2", true, "\"a\"\";b\"", "2", false},
        {2, 3, "x=In:'it''s;';Out:2", true, "'it''s;'", "2", false},
        {2, 3, "x=In:\"a\\\";b\";Out:2", false, nullptr, nullptr, false},
        {2, 3, "x=In:\"a\"", false, nullptr, nullptr, false},
        {2, 0, "x=In:\"it's\";Out:2", false, nullptr, nullptr, false},
        {2, 0, "x=In:1;Out:a;b", true, "1", "a;b", false},
    };
    for (const ReadCase& c : cases) {
        // The marker text shows whether the parser wrote to a string at all. When no value is
        // found the string must still read unset, so a caller's earlier content survives both a
        // refused text and a star.
        std::string in = "unset", out = "unset";
        bool inFound = false, outFound = false, single = false;
        bool ok = VNPSDMessage::parseArgumentValueText(c.text, c.mode, c.language, in, out, inFound, outFound, single);
        // The trace names the row, since all rows share the same expectation lines and a failure
        // would otherwise not tell which text caused it.
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " language " + std::to_string(c.language) + " text " + c.text);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(inFound, c.in != nullptr);
        EXPECT_EQ(in, c.in != nullptr ? c.in : "unset");
        EXPECT_EQ(outFound, c.out != nullptr);
        EXPECT_EQ(out, c.out != nullptr ? c.out : "unset");
        // The flag is checked for refused texts too: x= fails after a plain value was recognised,
        // so it is true, while x=In:1 fails inside the schema and leaves it false.
        EXPECT_EQ(single, c.single);
    }
}

// Members are initialised in the order they are declared, and each one uses those above it, so the
// builder must stay first and the message last. The test framework makes a new fixture object for
// each test, so no test sees the values or properties set by another.
class MessageValuesTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");
    VNPInterface* cls = CreateVNPInterface(package);
    VNPOperation* operation = CreateVNPOperation(cls);
    VNPSD* sd = CreateVNPSD(package, false);
    VNPSDMessage* message = CreateVNPSDMessage(sd);

    // Appends to the shared operation, so the argument made last is the operation's last one,
    // which matters for the data-flow tests. The qualified name is a fixed prefix plus the name,
    // not derived from the model; the expected warning text relies on exactly P::C::op::x.
    VNPRhapArgument* argument(std::int32_t direction, const std::string& name = "x") {
        VNPRhapArgument* result = CreateVNPRhapArgument(operation);
        result->setName(name);
        result->setQualifiedRhapsodyName("P::C::op::" + name);
        result->setDirection(direction);
        return result;
    }
    // Works only for a spec that is a constant and already has its constant part, because neither
    // step is tested for null. Range specs must not be passed here.
    static std::string valueOf(VNPArgValueSpec* spec) {
        return vnp_cast<VNPArgValueSpecAsConstant>(spec)->getItsVNPConstant()->getValue();
    }
};

// The return code grades the outcome: 0 for accepted, 1 for a text that does not fit, 2 for a
// schema that the current interpretation does not allow. The same schema text meets an in
// argument, an in-out argument, and then the in-out argument under the code-type setting.
TEST_F(MessageValuesTest, SchemaOnAnArgumentThatIsNotInOutIsReported) {
    VNPRhapArgument* in = argument(0);
    VNPRhapArgument* inout = argument(2, "y");
    std::string inValue, outValue;
    bool inFound = false, outFound = false;
    LogSink sink;
    const std::string warning = "The direction of the argument 'P::C::op::x' is not 'InOut', but a value was specified "
                                "for this argument using the value specification schema 'In:...;Out:...'.";
    // The parser itself would accept this text in mode 0 and return In:1;Out:2 as one plain value.
    // The argument-level reader instead recognises the schema, warns and leaves both flags false.
    EXPECT_EQ(VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem("x=In:1;Out:2", in, inValue, outValue, inFound,
                                                                    outFound, package),
              1);
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].text, warning);
    EXPECT_EQ(sink.reports()[0].severity, MessageSeverity::WARNING);
    EXPECT_FALSE(inFound || outFound);
    EXPECT_EQ(VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem("y=In:1;Out:2", inout, inValue, outValue, inFound,
                                                                    outFound, package),
              0);
    // Joining the two strings checks both at once: 1 from the In part followed by 2 from the Out
    // part.
    EXPECT_EQ(inValue + outValue, "12");
    package->setProperty("Probatron.Settings.MessageSignatureInterpretation", "CodeType");
    sink.clear();
    // Flags and sink are reset because the successful call before set both flags and the sink
    // still holds the first warning; the next count must cover one call only.
    inFound = outFound = false;
    EXPECT_EQ(VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem("y=In:1;Out:2", inout, inValue, outValue, inFound,
                                                                    outFound, package),
              2);
    ASSERT_EQ(sink.reports().size(), 1u);
    EXPECT_EQ(sink.reports()[0].severity, MessageSeverity::ERROR);
    EXPECT_EQ(sink.reports()[0].visibility, MessageVisibility::USER);
    // Under the code-type interpretation an out argument is read as an in argument.
    VNPRhapArgument* out = argument(1, "z");
    EXPECT_EQ(VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem("z=5", out, inValue, outValue, inFound, outFound,
                                                                    package),
              0);
    EXPECT_TRUE(inFound);
    EXPECT_FALSE(outFound);
    // A name without an equals sign is refused with 1, the same code as the misplaced schema,
    // although the argument and the setting are unchanged from the accepted call before.
    EXPECT_EQ(VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem("z", out, inValue, outValue, inFound, outFound,
                                                                    package),
              1);
    sink.clear();
    // An empty text counts as no value given: the result is 0 and nothing is reported, so an
    // argument without a value text does not flood the log.
    EXPECT_EQ(VNPSDMessage::ParseArgumentValuesForRhapInterfaceItem("", in, inValue, outValue, inFound, outFound,
                                                                    package),
              0);
    EXPECT_TRUE(sink.reports().empty());
}

TEST_F(MessageValuesTest, ValueTextsBecomeConstantSpecsBoundToTheArgument) {
    VNPRhapArgument* inout = argument(2);
    message->setItsVNPRhapInterfaceItem(operation);
    // The star is accepted with 0 but creates no spec, which the empty list confirms. Reading with
    // false keeps the abstraction out of the result.
    EXPECT_EQ(message->setArgumentValuesFromText("x=*", inout), 0);
    EXPECT_TRUE(message->getItsVNPArgInValueSpec(false).empty());
    // One text gives two specs, one in each list of the message, and both are bound to the same
    // argument. The in spec is bound first, which is the order the argument's own list shows
    // afterwards.
    EXPECT_EQ(message->setArgumentValuesFromText("x=In:3;Out:4", inout), 0);
    ASSERT_EQ(message->getItsVNPArgInValueSpec(false).size(), 1u);
    ASSERT_EQ(message->getItsVNPArgOutValueSpec(false).size(), 1u);
    VNPArgValueSpec* in = message->getItsVNPArgInValueSpec(false)[0];
    VNPArgValueSpec* out = message->getItsVNPArgOutValueSpec(false)[0];
    EXPECT_EQ(valueOf(in), "3");
    EXPECT_EQ(valueOf(out), "4");
    EXPECT_EQ(in->getItsVNPRhapArgument(), inout);
    EXPECT_EQ(out->getItsVNPRhapArgument(), inout);
    EXPECT_EQ(inout->getItsVNPArgValueSpec(), (std::list<VNPArgValueSpec*>{in, out}));
    // Set again, the argument still lists the value spec once.
    EXPECT_TRUE(in->setItsVNPRhapArgument(inout));
    // Binding again removes the old entry and appends a new one, so the list turns from in, out to
    // out, in. Its length stays two; code that depends on the order of this list must expect such
    // a move.
    EXPECT_EQ(inout->getItsVNPArgValueSpec(), (std::list<VNPArgValueSpec*>{out, in}));
    // Deleting the argument leaves the value specs alive without an argument.
    EXPECT_TRUE(operation->deleteItsVNPRhapArgument(inout));
    // The message owns the specs and the argument only refers to them, so both links are cleared
    // rather than left pointing at the deleted argument. The check that follows passes, so a spec
    // without an argument is still consistent.
    EXPECT_EQ(in->getItsVNPRhapArgument(), nullptr);
    EXPECT_EQ(out->getItsVNPRhapArgument(), nullptr);
    EXPECT_TRUE(ConsistencyCheck(message->getItsVNPArgInValueSpec(false)[0]));
}

// The direction is 2, so the single value 7 of the flow serves as the in value and the out value.
// Asking twice with true must not add a second spec.
TEST_F(MessageValuesTest, DataFlowAbstractionGivesTheValuesOnce) {
    VNPRhapArgument* last = argument(2);
    message->setItsVNPRhapInterfaceItem(operation);
    VNPSDDataFlow* flow = CreateVNPSDDataFlow(sd);
    auto* flowValue = CreateVNPArgValueSpec<VNPArgValueSpecAsConstant>(flow);
    // A flow holds at most one value of its own, so the second factory call gives null and the
    // first value stays in use.
    EXPECT_EQ(CreateVNPArgValueSpec<VNPArgValueSpecAsConstant>(flow), nullptr);
    CreateVNPConstant(flowValue)->setValue("7");
    message->setItsAutosarAbstraction(flow);
    // Setting the abstraction alone stores nothing in the message; the values appear only when a
    // getter is called with true. This expectation must therefore come before the first such call.
    EXPECT_TRUE(message->getItsVNPArgInValueSpec(false).empty());
    ASSERT_EQ(message->getItsVNPArgInValueSpec(true).size(), 1u);
    EXPECT_EQ(message->getItsVNPArgInValueSpec(true).size(), 1u);
    ASSERT_EQ(message->getItsVNPArgOutValueSpec(true).size(), 1u);
    EXPECT_EQ(valueOf(message->getItsVNPArgOutValueSpec(true)[0]), "7");
    EXPECT_EQ(message->getItsVNPArgInValueSpec(true)[0]->getItsVNPRhapArgument(), last);
}

// The value of a data-flow abstraction goes to the last argument, as an in or out value by its
// direction; under the code-type interpretation an out argument takes it as an in value.
TEST_F(MessageValuesTest, DataFlowValueFollowsTheLastArgumentsDirection) {
    // One row gives the last argument's direction and the interpretation, then the number of in
    // and out specs expected. Direction 1 gives 0 in and 1 out normally, but 1 in and 0 out under
    // the code type; direction 3 gives none in either case.
    struct DeriveCase {
        std::int32_t direction;
        bool codeType;
        std::size_t in;
        std::size_t out;
    };
    const std::vector<DeriveCase> cases = {
        {0, false, 1, 0}, {1, false, 0, 1}, {2, false, 1, 1}, {3, false, 0, 0},
        {0, true, 1, 0},  {1, true, 1, 0},  {2, true, 1, 0},  {3, true, 0, 0},
    };
    // A single flow with the value 7 serves all eight rows, so taking the value for one message
    // must leave it available to the next. Each row makes its own operation and message, which
    // keeps earlier results out of the counts.
    VNPSDDataFlow* flow = CreateVNPSDDataFlow(sd);
    CreateVNPConstant(CreateVNPArgValueSpec<VNPArgValueSpecAsConstant>(flow))->setValue("7");
    for (const DeriveCase& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.direction) + (c.codeType ? " code type" : ""));
        package->setProperty("Probatron.Settings.MessageSignatureInterpretation", c.codeType ? "CodeType" : "");
        VNPOperation* op = CreateVNPOperation(cls);
        CreateVNPRhapArgument(op)->setDirection(2);  // not the last one: never takes the value
        VNPRhapArgument* last = CreateVNPRhapArgument(op);
        last->setDirection(c.direction);
        VNPSDMessage* m = CreateVNPSDMessage(sd);
        m->setItsVNPRhapInterfaceItem(op);
        m->setItsAutosarAbstraction(flow);
        ASSERT_EQ(m->getItsVNPArgInValueSpec(true).size(), c.in);
        ASSERT_EQ(m->getItsVNPArgOutValueSpec(true).size(), c.out);
        // These loops read with false: what the calls with true produced is now held by the
        // message and bound to the last argument, not to the in-out argument before it.
        for (VNPArgValueSpec* spec : m->getItsVNPArgInValueSpec(false))
            EXPECT_EQ(spec->getItsVNPRhapArgument(), last);
        for (VNPArgValueSpec* spec : m->getItsVNPArgOutValueSpec(false))
            EXPECT_EQ(valueOf(spec), "7");
    }
}

// While an abstraction is set, the getters and the deletes called on the owner work on the
// abstraction's parts, and the owner's own parts are hidden but kept. Deleting a part through
// itself goes to its real owner instead. The test walks through both ways for flows, return
// values, and in and out values.
TEST_F(MessageValuesTest, AbstractionsAnswerAndLoseTheirOwnSpecs) {
    VNPSDDataFlow* flow = CreateVNPSDDataFlow(sd);
    VNPSDDataFlow* abstractFlow = CreateVNPSDDataFlow(sd);
    auto* own = CreateVNPArgValueSpec<VNPArgValueSpecAsConstant>(flow);
    auto* abstractValue = CreateVNPArgValueSpec<VNPArgValueSpecAsRange>(abstractFlow);
    flow->setItsAutosarAbstraction(abstractFlow);
    EXPECT_EQ(flow->getItsVNPArgValueSpec(), abstractValue);
    // Called on the flow, yet it removes the abstraction's value, as the next line shows. The
    // flow's own value survives and is visible again once the link is cleared.
    EXPECT_TRUE(flow->deleteItsVNPArgValueSpec());
    EXPECT_EQ(abstractFlow->getItsVNPArgValueSpec(), nullptr);
    flow->setItsAutosarAbstraction(nullptr);
    EXPECT_EQ(flow->getItsVNPArgValueSpec(), own);
    EXPECT_EQ(own->getOwningVNPRhapPackage(), package);
    EXPECT_EQ(own->getOwner(), flow);

    // A spec deletes itself, not the abstraction's return value.
    VNPSDMessage* abstract = CreateVNPSDMessage(sd);
    auto* abstractReturn = CreateVNPReturnValueSpecAsConstant(abstract);
    auto* ownReturn = CreateVNPReturnValueSpecAsConstant(message);
    message->setItsAutosarAbstraction(abstract);
    EXPECT_EQ(message->getItsVNPReturnValueSpec(), abstractReturn);
    // The in and out values are the abstraction's too, and the message's deletes work on them.
    auto* abstractIn = CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>(abstract);
    auto* abstractOut = CreateVNPArgOutValueSpec<VNPArgValueSpecAsConstant>(abstract);
    auto* ownIn = CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>(message);
    EXPECT_EQ(message->getItsVNPArgInValueSpec(true), std::vector<VNPArgValueSpec*>{abstractIn});
    EXPECT_EQ(message->getItsVNPArgOutValueSpec(true), std::vector<VNPArgValueSpec*>{abstractOut});
    // The message's own spec is not in the abstraction's list, which is the one searched while the
    // link is set, so this delete finds nothing and returns false. The two calls after it name the
    // abstraction's specs and succeed.
    EXPECT_FALSE(message->deleteItsVNPArgInValueSpec(ownIn));
    EXPECT_TRUE(message->deleteItsVNPArgInValueSpec(abstractIn));
    EXPECT_TRUE(message->deleteItsVNPArgOutValueSpec(abstractOut));
    EXPECT_TRUE(abstract->getItsVNPArgInValueSpec(false).empty());
    EXPECT_TRUE(abstract->getItsVNPArgOutValueSpec(false).empty());
    EXPECT_TRUE(ownIn->deleteFromOwner());
    EXPECT_TRUE(ownReturn->deleteFromOwner());
    EXPECT_EQ(abstract->getItsVNPReturnValueSpec(), abstractReturn);
    message->setItsAutosarAbstraction(nullptr);
    // The own return value was deleted while it was hidden, so clearing the link uncovers nothing,
    // and the delete that follows has no part to remove and returns false.
    EXPECT_EQ(message->getItsVNPReturnValueSpec(), nullptr);
    EXPECT_FALSE(message->deleteItsVNPReturnValueSpec());
    auto* in = CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>(message);
    EXPECT_TRUE(in->deleteFromOwner());
    EXPECT_TRUE(message->getItsVNPArgInValueSpec(false).empty());
    EXPECT_TRUE(own->deleteFromOwner());
    EXPECT_EQ(flow->getItsVNPArgValueSpec(), nullptr);
    // Only the flow's own value counts: one is made while the abstraction holds one, and a
    // second gives null without a report.
    CreateVNPArgValueSpec<VNPArgValueSpecAsConstant>(abstractFlow);
    flow->setItsAutosarAbstraction(abstractFlow);
    LogSink sink;
    EXPECT_NE(CreateVNPArgValueSpec<VNPArgValueSpecAsConstant>(flow), nullptr);
    EXPECT_EQ(CreateVNPArgValueSpec<VNPArgValueSpecAsRange>(flow), nullptr);
    // The silence is particular to this factory: a second return value or a second constant also
    // gives null, but with a report about the maximum number of parts.
    EXPECT_TRUE(sink.reports().empty());
}

// In and out lists grow in creation order and may mix constants and ranges. The return value and
// the constant of a spec are single parts, where a second creation leaves the first in place and
// reports the refusal.
TEST_F(MessageValuesTest, FactoriesAppendInOrderAndRefuseASecondPart) {
    auto* first = CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>(message);
    auto* second = CreateVNPArgInValueSpec<VNPArgValueSpecAsRange>(message);
    auto* out = CreateVNPArgOutValueSpec<VNPArgValueSpecAsRange>(message);
    EXPECT_EQ(message->getItsVNPArgInValueSpec(false), (std::vector<VNPArgValueSpec*>{first, second}));
    EXPECT_EQ(message->getItsVNPArgOutValueSpec(false), std::vector<VNPArgValueSpec*>{out});
    LogSink sink;
    ASSERT_NE(CreateVNPReturnValueSpecAsRange(message), nullptr);
    EXPECT_EQ(CreateVNPReturnValueSpecAsRange(message), nullptr);
    EXPECT_TRUE(sink.hasText("No instance was created, because the maximum number of parts is already reached; in "
                             "VNPADT::CreateVNPReturnValueSpecAsRange"));
    sink.clear();
    ASSERT_NE(CreateVNPConstant(first), nullptr);
    EXPECT_EQ(CreateVNPConstant(first), nullptr);
    EXPECT_TRUE(sink.hasText("No instance was created, because the maximum number of parts is already reached; in "
                             "VNPADT::CreateVNPConstant"));
    // A range: the bounds are independent; deleting the upper one through itself keeps the lower.
    VNPConstant* upper = CreateVNPConstant_upper(second);
    VNPConstant* lower = CreateVNPConstant_lower(second);
    ASSERT_NE(lower, nullptr);
    lower->setValue("1");
    upper->setValue("1");
    sink.clear();
    // This range has neither bound, and each missing bound gives its own report, hence two. The
    // other range has both and passes, even though its lower and upper values are equal.
    EXPECT_FALSE(ConsistencyCheck(out));
    EXPECT_EQ(sink.reports().size(), 2u);
    EXPECT_TRUE(ConsistencyCheck(second));
    // Both bounds hold the text 1, so the delete can only pick the right one by the object itself.
    // A comparison by value could remove the lower bound instead.
    EXPECT_TRUE(upper->deleteFromOwner());
    EXPECT_EQ(second->getItsLowerBound(), lower);
    EXPECT_EQ(second->getItsUpperBound(), nullptr);
    sink.clear();
    EXPECT_FALSE(ConsistencyCheck(second));
    EXPECT_TRUE(sink.hasText("An invalid multiplicity for the relation 'VNPADT::VNPArgValueSpecAsRange::itsUpperBound' "
                             "was observed by function 'VNPADT::ConsistencyCheck'."));
    EXPECT_EQ(sink.reports().size(), 1u);
    EXPECT_TRUE(lower->deleteFromOwner());
    EXPECT_EQ(second->getItsLowerBound(), nullptr);
}

// A message kind without a text, here 7, drops the attribute but still writes the element. Kind 1
// is then written as smk_reply to show that the attribute returns.
TEST_F(MessageValuesTest, XmlOfMessagesSpecsAndConstants) {
    message->setSDMessageKind(7);
    auto* spec = CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>(message);
    VNPConstant* constant = CreateVNPConstant(spec);
    constant->setValue("5");
    xmlNodePtr node = message->getXml(false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(xmlHasProp(node, BAD_CAST "kind"), nullptr);
    // The caller owns the tree that getXml returns and has to free it, and likewise the string
    // from xmlGetProp further down.
    xmlFreeNode(node);
    node = constant->getXml(false);
    ASSERT_NE(node, nullptr);
    int refs = 0;
    std::string roles;
    for (xmlNodePtr role = node->children; role != nullptr; role = role->next) {
        roles += std::string(reinterpret_cast<const char*>(role->name)) + " ";
        // A constant can belong to a constant spec, an enumeration or a range. All three roles are
        // written, and only the actual owner's role has a child, so exactly one is counted.
        refs += role->children != nullptr ? 1 : 0;
    }
    EXPECT_EQ(roles, "VNPConstant_itsVNPArgValueSpecAsConstant VNPConstant_itsVNPEnumType "
                     "VNPConstant_itsVNPArgValueSpecAsRange ");
    EXPECT_EQ(refs, 1);
    xmlFreeNode(node);
    message->setSDMessageKind(1);
    node = message->getXml(false);
    xmlChar* kind = xmlGetProp(node, BAD_CAST "kind");
    EXPECT_STREQ(reinterpret_cast<const char*>(kind), "smk_reply");
    xmlFree(kind);
    xmlFreeNode(node);
}

// After the general message's element come the value specs (each writing its base part and its
// constants), the interface item, the instances and the stub lines.
TEST_F(MessageValuesTest, MessageWritesItsValueRolesInOrder) {
    // Only the in spec is bound to an argument, and the return spec gets no constant, so the
    // expected text covers filled roles as well as empty ones.
    VNPRhapArgument* x = argument(0);
    message->setItsVNPRhapInterfaceItem(operation);
    message->addSourcelineToStubBody("ret = 1;");
    auto* in = CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>(message);
    in->setItsVNPRhapArgument(x);
    VNPConstant* five = CreateVNPConstant(in);
    five->setValue("5");
    auto* out = CreateVNPArgOutValueSpec<VNPArgValueSpecAsRange>(message);
    VNPConstant* one = CreateVNPConstant_lower(out);
    one->setValue("1");
    one->setName("low");
    auto* returned = CreateVNPReturnValueSpecAsConstant(message);
    // The ids are read from the elements rather than written out, so the expected text does not
    // depend on how many elements received an id before.
    auto id = [](auto* element) { return std::string(element->getXmlId()); };
    // Builds the part common to all three specs. An empty argument reference gives the empty role
    // element, and any other text a reference with that id.
    auto base = [&](const std::string& argumentRef) {
        return "<VNPArgValueSpec><VNPArgValueSpec_itsVNPSDMessage><Ref id=\"" + id(message) +
               "\"/></VNPArgValueSpec_itsVNPSDMessage><VNPArgValueSpec_itsVNPSDDataFlow/>" +
               (argumentRef.empty() ? "<VNPArgValueSpec_itsVNPRhapArgument/>"
                                    : "<VNPArgValueSpec_itsVNPRhapArgument><Ref id=\"" + argumentRef +
                                          "\"/></VNPArgValueSpec_itsVNPRhapArgument>") +
               "</VNPArgValueSpec>";
    };
    const std::string expected =
        "<VNPSDMessage_itsVNPArgInValueSpec><VNPArgValueSpecAsConstant id=\"" + id(in) + "\">" + base(id(x)) +
        "<VNPArgValueSpecAsConstant_itsVNPConstant><VNPConstant id=\"" + id(five) +
        "\" value=\"5\" name=\"\"><VNPConstant_itsVNPArgValueSpecAsConstant><Ref id=\"" + id(in) +
        "\"/></VNPConstant_itsVNPArgValueSpecAsConstant><VNPConstant_itsVNPEnumType/>"
        "<VNPConstant_itsVNPArgValueSpecAsRange/></VNPConstant></VNPArgValueSpecAsConstant_itsVNPConstant>"
        "</VNPArgValueSpecAsConstant></VNPSDMessage_itsVNPArgInValueSpec>"
        "<VNPSDMessage_itsVNPArgOutValueSpec><VNPArgValueSpecAsRange id=\"" + id(out) + "\">" + base("") +
        "<VNPArgValueSpecAsRange_itsLowerBound><VNPConstant id=\"" + id(one) +
        "\" value=\"1\" name=\"low\"><VNPConstant_itsVNPArgValueSpecAsConstant/><VNPConstant_itsVNPEnumType/>"
        "<VNPConstant_itsVNPArgValueSpecAsRange><Ref id=\"" + id(out) +
        "\"/></VNPConstant_itsVNPArgValueSpecAsRange></VNPConstant></VNPArgValueSpecAsRange_itsLowerBound>"
        "<VNPArgValueSpecAsRange_itsUpperBound/></VNPArgValueSpecAsRange></VNPSDMessage_itsVNPArgOutValueSpec>"
        "<VNPSDMessage_itsVNPReturnValueSpec><VNPArgValueSpecAsConstant id=\"" + id(returned) + "\">" +
        base("") +
        "<VNPArgValueSpecAsConstant_itsVNPConstant/></VNPArgValueSpecAsConstant></VNPSDMessage_itsVNPReturnValueSpec>"
        "<VNPSDMessage_itsVNPRhapInterfaceItem><Ref id=\"" + id(operation) +
        "\"/></VNPSDMessage_itsVNPRhapInterfaceItem><VNPSDMessage_itsVNPSDMessageInstance/>"
        "<VNPSDMessage_stubBody><Line code=\"ret = 1;\"/></VNPSDMessage_stubBody><VNPSDMessage_stubChecks/>";
    // Both settings must give the same roles in the same order, so sorting may not rearrange the
    // value specs or the stub lines.
    for (bool sorted : {false, true}) {
        xmlNodePtr node = message->getXml(sorted);
        ASSERT_NE(node, nullptr);
        xmlChar* kind = xmlGetProp(node, BAD_CAST "kind");
        EXPECT_STREQ(reinterpret_cast<const char*>(kind), "smk_call");
        xmlFree(kind);
        ASSERT_NE(node->children, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(node->children->name), "VNPSDGeneralMessage");
        // The general part is skipped and the remaining siblings are joined into one text. Only
        // white space between tags is removed, so blanks inside attributes, as in ret = 1;, still
        // count.
        std::string roles;
        for (xmlNodePtr role = node->children->next; role != nullptr; role = role->next)
            roles += std::regex_replace(xmlNodeToText(role), std::regex(">\\s+<"), "><");
        EXPECT_EQ(roles, expected);
        xmlFreeNode(node);
    }
}

TEST_F(MessageValuesTest, TheInterfaceItemListsTheMessageOnce) {
    EXPECT_TRUE(message->setItsVNPRhapInterfaceItem(operation));
    EXPECT_TRUE(message->setItsVNPRhapInterfaceItem(operation));
    EXPECT_EQ(operation->getItsVNPSDMessage(), std::list<VNPSDMessage*>{message});
    // Clearing the link returns false although it takes effect: the operation's list is empty
    // afterwards. The result tells whether an item is now set, not whether the call worked.
    EXPECT_FALSE(message->setItsVNPRhapInterfaceItem(nullptr));
    EXPECT_TRUE(operation->getItsVNPSDMessage().empty());
}

TEST_F(MessageValuesTest, EnumerationLiteralsComeInCreationOrder) {
    VNPEnumType* type = CreateVNPEnumType_named(project);
    VNPConstant* red = CreateVNPConstant(type);
    VNPConstant* green = CreateVNPConstant(type);
    EXPECT_EQ(type->getItsVNPConstant(), (std::vector<VNPConstant*>{red, green}));
    // The project is found through the enumeration that owns the literal, without any message or
    // spec being involved.
    EXPECT_EQ(red->getOwningVNPRhapProject(), project);
    EXPECT_TRUE(red->deleteFromOwner());
    EXPECT_EQ(type->getItsVNPConstant(), std::vector<VNPConstant*>{green});
}

// The message is never given the operation as its interface item, so the move cannot depend on
// that link. The spec stays with the message; only its argument changes, and both arguments' lists
// follow.
TEST_F(MessageValuesTest, SignatureCopyWithTransferMovesTheValueSpecs) {
    VNPRhapArgument* from = argument(0);
    auto* spec = CreateVNPArgInValueSpec<VNPArgValueSpecAsConstant>(message);
    spec->setItsVNPRhapArgument(from);
    VNPOperation* copy = CreateVNPOperation(cls);
    ASSERT_TRUE(copy->copyRhapsodySignatureFrom(static_cast<VNPRhapInterfaceItem*>(operation), true));
    ASSERT_EQ(copy->getItsVNPRhapArgument().size(), 1u);
    VNPRhapArgument* to = copy->getItsVNPRhapArgument()[0];
    EXPECT_EQ(spec->getItsVNPRhapArgument(), to);
    EXPECT_TRUE(from->getItsVNPArgValueSpec().empty());
    EXPECT_EQ(to->getItsVNPArgValueSpec(), std::list<VNPArgValueSpec*>{spec});
}

} // namespace
} // namespace VNPADT::testing
