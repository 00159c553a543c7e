// The trace element format and the message list of a trace, on the shared fixture
// tests/data/traces.xml: Conf1.trace1 has no messages; Conf1.trace2 is a call with its return and a
// time step; Conf1.trace3 a call with a pointer argument and an empty return; Conf1.trace4
// (discarded) holds every other element kind, parties without instance or with "-1", events used
// up twice, a return of an unknown call and calls of routines unknown to the source model;
// Conf1.trace5 lets more than an hour pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "QMXTraceFormat.h"
#include "QMXTraceMessages.h"
#include "QMXXmlClass.h"
#include "qmx_temp_folder.h"

namespace {

using Records = std::vector<std::string>;

std::unique_ptr<QMXXmlClass> Fixture() {
    std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(QMX_TEST_DATA "/traces.xml");
    EXPECT_NE(doc, nullptr);
    return doc;
}

TEST(TraceFormat, TimeText) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "(00:00:000) "},
        {59999, "(00:59:999) "},
        {61234, "(01:01:234) "},
        {3599999, "(59:59:999) "},
        {3600000, "(60:00:000) "},  // an hour no longer wraps to zero
        {3605000, "(60:05:000) "},
        {6000000, "(100:00:000) "},
        {std::int64_t{3} << 32, "(214748:21:888) "},  // beyond 32 bits
        {-1500, "(-00:01:500) "},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeText(c.ms), c.text) << c.ms;
}

TEST(TraceFormat, TheFixtureFollowsTheFormat) {
    std::unique_ptr<QMXXmlClass> doc = Fixture();
    ASSERT_TRUE(doc->SelectById("Conf1.trace3"));
    EXPECT_EQ(doc->GetValue("@number"), "3");
    EXPECT_EQ(doc->GetValue("MC/@id"), "MC_3_1");
    EXPECT_EQ(doc->GetValue("MC/@timestr"), "(00:00:000)");  // values are read trimmed
    EXPECT_EQ(doc->GetValue("MC/sender"), "OMThreadEnv");
    EXPECT_EQ(doc->GetValue("MC/sender/@instance"), "0");
    EXPECT_EQ(doc->GetValue("MC/call/argument/@pointer_type"), "1");
    EXPECT_EQ(doc->GetValue("MC/call/argument"), "*");
    EXPECT_EQ(doc->GetValue("MR[@idref=MC_3_1]"), "");
    EXPECT_EQ(doc->GetValue("TP"), "100");
    ASSERT_TRUE(doc->SelectById("Conf1.trace4"));
    EXPECT_EQ(doc->GetValue("@discarded"), "1");
    EXPECT_EQ(doc->GetValue("ES[1]/sender/@is_class"), "0");
    std::string instance;
    EXPECT_FALSE(doc->QueryValue("ES[1]/sender/@instance", instance));
    EXPECT_EQ(doc->GetValue("ES/event/argument[1]"), "'c'");
    EXPECT_EQ(doc->GetValue("MC[1]/call/argument[1]"), "a < b & c");
    EXPECT_EQ(doc->GetValue("TS[1]/timeouteventaddr"), "2049");
    EXPECT_EQ(doc->GetValue("TT/receiver"), "class_1");
}

TEST(TraceFormat, TheFixtureIsStableUnderSaveAndLoad) {
    QMXTempFolder folder("qmx_traces");
    const std::string dir = folder.path();
    std::unique_ptr<QMXXmlClass> doc = Fixture();
    ASSERT_TRUE(doc->Save(dir + "/a.xml"));
    std::unique_ptr<QMXXmlClass> again = QMXXmlClass::Load(dir + "/a.xml");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRoot()->Dump(0), doc->GetRoot()->Dump(0));
    ASSERT_TRUE(again->Save(dir + "/b.xml"));
    auto bytes = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(dir + "/a.xml"), bytes(dir + "/b.xml"));
}

TEST(TraceMessages, RecordsOfTheFixture) {
    std::unique_ptr<QMXXmlClass> doc = Fixture();
    struct Case {
        const char* trace;
        Records records;
    };
    const Case cases[] = {
        {"Conf1.trace1", {}},
        {"Conf1.trace2",
         {"MC|OMThreadEnv[0]|class_1[0]|setX(5)|", "MR||OMThreadEnv[0]|class_1[0]|setX(5)|0", "TP|100"}},
        {"Conf1.trace3",
         {"MC|OMThreadEnv[0]|class_1[0]|QMX_cancelTimeout(*)|", "MR||OMThreadEnv[0]|class_1[0]|QMX_cancelTimeout(*)|",
          "TP|100"}},
        {"Conf1.trace4",
         {
             "MC|class_1[0]|itsB@sub|notify()|",  // instance "-1": the bare name
             "MR||class_1[0]|itsB@sub|notify()|",
             "ES|OMThreadEnv[0]|class_1[2]|evGo(7, 'c')|",
             "ER||OMThreadEnv[0]|class_1[2]|evGo(7, 'c')|",  // the EC after it gives nothing
             "ES|globalFn|class_2[0]|evStop()|",             // no instance attribute
             "EC||globalFn|class_2[0]|evStop()|1",           // the ER after it gives nothing
             // the MR of an unknown call, FS, TS, TC and TT give nothing
             "TP|250",
             "TP|100",
             "MC|OMThreadEnv[0]|class_1[0]|step(3, a < b & c)|",
             "MR||OMThreadEnv[0]|class_1[0]|step(3, a < b & c)|42",  // the second MR gives nothing
             "TP|1000",
         }},
        {"Conf1.trace5",
         {"TP|3600000", "MC|OMThreadEnv[0]|class_1[0]|setX(1)|", "MR||OMThreadEnv[0]|class_1[0]|setX(1)|1", "TP|5000"}},
        {"Conf1.trace9", {}},
        {"MC_2_1", {}},  // a registered message is no trace, but is read as one: it has no message children
    };
    for (const Case& c : cases) EXPECT_EQ(TraceMessageList(doc.get(), c.trace), c.records) << c.trace;
    EXPECT_EQ(TraceMessageList(nullptr, "Conf1.trace2"), Records{});

    // The cursor is left inside the trace.
    TraceMessageList(doc.get(), "Conf1.trace2");
    ASSERT_TRUE(doc->Up());
    EXPECT_EQ(doc->GetValue("@id"), "Conf1.trace2");
}

TEST(TraceMessages, ARecordIsUsedUpByItsFirstAnswer) {
    // Built with the document's builder: an ER right after an MR of the same id carries no value;
    // a message after the trace's last element that is an attribute gives nothing.
    QMXXmlClass doc;
    doc.AddElement("traces", true);
    doc.AddElement("trace", true);
    doc.AddAttribute("id", "T");
    doc.AddElement("MC", true);
    doc.AddAttribute("id", "X");
    doc.AddTextElement("sender", "s", false);
    doc.AddTextElement("receiver", "r", false);
    doc.AddElement("call", true);
    doc.AddTextElement("name", "f", false);
    doc.Up();
    doc.Up();
    doc.AddTextElement("MR", "5", false);
    doc.SelectPath("MR");
    doc.AddAttribute("idref", "X");
    doc.Up();
    doc.AddElement("ER", true);
    doc.AddAttribute("idref", "X");
    doc.Up();
    doc.AddAttribute("late", "1");
    EXPECT_EQ(TraceMessageList(&doc, "T"), (Records{"MC|s|r|f()|", "MR||s|r|f()|5"}));
}

}  // namespace
