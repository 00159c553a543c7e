// The test architecture of the model: multiplicities, the contracts of ports, association ends
// and links, as read from the model file, answered through the tool's interfaces and written back.
#include "host_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// Loads a small model from text, questions it through the tool's interfaces, saves it, loads the
// saved file and asks the same questions again. Check() holds the expectations for both passes, so
// a checked value that the writer or the reader loses fails in the second one. Text(), NameOf()
// and Names() turn getters that return a status into strings that can be compared. The names and
// values in this XML are repeated in Check(), so the two have to change together.
const char* kArchitecture = R"(<?xml version="1.0" encoding="UTF-8"?>
<hostmodel version="1">
  <Project name="P">
    <Package name="A">
      <Class name="If1"/>
      <Class name="If2"/>
      <Class name="Sys"><Port name="p" multiplicity="2" provided="A::If1,A::If2" required="A::If2"/></Class>
      <Class name="Ctx">
        <Object name="itsSys" class="A::Sys" multiplicity="0..3"/>
        <Object name="itsOther" class="A::Sys"/>
        <AssociationEnd name="toSys" class="A::Sys" kind="Composition" multiplicity="1" navigable="0"/>
        <Link name="l" from="A::Ctx::itsSys" fromPort="A::Sys::p" to="A::Ctx::itsOther" toEnd="A::Ctx::toSys"/>
      </Class>
    </Package>
  </Project>
</hostmodel>
)";

// A failing getter is recorded but does not stop the test, since the ASSERT macros cannot be used
// in a function that returns a value; the caller then compares whatever text was left.
std::string Text(const std::function<RPStatus(std::string*)>& call) {
    std::string text;
    EXPECT_EQ(call(&text), RP_S_OK);
    return text;
}

// A null element gets a printable name, so that the table of link ends can expect an absent one.
std::string NameOf(const RPModelElementPtr& element) {
    return element ? Text([&](std::string* t) { return element->getName(t); }) : "(null)";
}

std::string Names(const RPCollectionPtr& collection) {
    std::string names;
    int count = 0;
    collection->getCount(&count);
    // Collections count from 1, so the last index is count itself. The names are joined in
    // collection order, which makes the comparisons depend on order.
    for (int i = 1; i <= count; ++i) {
        RPUnknownPtr item;
        collection->getItem(i, &item);
        names += (names.empty() ? "" : ",") + NameOf(RPQuery<IRPModelElement>(item));
    }
    return names;
}

// A failed ASSERT leaves only this function, so the test still goes on to save and reload the
// model.
void Check(qmxhost::HostModel& model) {
    auto port = model.find<IRPPort>("A::Sys::p");
    ASSERT_TRUE(port);
    EXPECT_EQ(Text([&](std::string* t) { return port->getMultiplicity(t); }), "2");
    RPCollectionPtr provided, required;
    ASSERT_EQ(port->getProvidedInterfaces(&provided), RP_S_OK);
    ASSERT_EQ(port->getRequiredInterfaces(&required), RP_S_OK);
    EXPECT_EQ(Names(provided), "If1,If2");
    EXPECT_EQ(Names(required), "If2");
    auto object = model.find<IRPInstance>("A::Ctx::itsSys");
    EXPECT_EQ(Text([&](std::string* t) { return object->getMultiplicity(t); }), "0..3");
    auto other = model.find<IRPInstance>("A::Ctx::itsOther");
    // A multiplicity the file leaves out is answered as an empty text, not as 1.
    EXPECT_EQ(Text([&](std::string* t) { return other->getMultiplicity(t); }), "");

    auto ctx = model.find<IRPClassifier>("A::Ctx");
    RPCollectionPtr relations, links;
    ASSERT_EQ(ctx->getRelations(&relations), RP_S_OK);
    ASSERT_EQ(ctx->getLinks(&links), RP_S_OK);
    EXPECT_EQ(Names(relations), "toSys");
    EXPECT_EQ(Names(links), "l");
    auto end = model.find<IRPRelation>("A::Ctx::toSys");
    ASSERT_TRUE(end);
    EXPECT_EQ(Text([&](std::string* t) { return end->getRelationType(t); }), "Composition");
    EXPECT_EQ(Text([&](std::string* t) { return end->getMultiplicity(t); }), "1");
    // Starts at the opposite of the expected value, so a getter that writes nothing is noticed.
    int navigable = 1;
    EXPECT_EQ(end->getIsNavigable(&navigable), RP_S_OK);
    EXPECT_EQ(navigable, 0);
    std::shared_ptr<IRPClassifier> related;
    EXPECT_EQ(end->getOtherClass(&related), RP_S_OK);
    EXPECT_EQ(NameOf(RPQuery<IRPModelElement>(related)), "Sys");

    auto link = model.find<IRPLink>("A::Ctx::l");
    ASSERT_TRUE(link);
    RPModelElementPtr e;
    // In the XML the from side of the link has a port and the to side an association end. The
    // getter for the one a side lacks must still succeed, with a null element.
    const struct {
        int end;
        const char* instance;
        const char* port;
        const char* relation;
    } ends[] = {{1, "itsSys", "p", "(null)"}, {2, "itsOther", "(null)", "toSys"}};
    for (const auto& c : ends) {
        ASSERT_EQ(link->getLinkInstance(c.end, &e), RP_S_OK);
        EXPECT_EQ(NameOf(e), c.instance);
        ASSERT_EQ(link->getLinkPort(c.end, &e), RP_S_OK);
        EXPECT_EQ(NameOf(e), c.port);
        // e still holds the port from the call before, so for end 1 the getter must reset it to
        // null.
        ASSERT_EQ(link->getLinkRelation(c.end, &e), RP_S_OK);
        EXPECT_EQ(NameOf(e), c.relation);
    }
    EXPECT_EQ(link->getLinkInstance(3, &e), RP_E_FAIL);
    // An association end is no link, and a class answers neither.
    EXPECT_FALSE(model.find<IRPLink>("A::Ctx::toSys"));
    EXPECT_FALSE(model.find<IRPRelation>("A::Ctx"));
}

TEST(HostArchitecture, ReadAnsweredAndWrittenBack) {
    std::string error;
    auto model = qmxhost::HostModel::loadText(kArchitecture, "arch.hostmodel.xml", &error);
    ASSERT_TRUE(model) << error;
    Check(*model);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("qmx_arch_" + std::to_string(::getpid()) + ".hostmodel.xml"))
                                 .string();
    ASSERT_TRUE(model->save(path, &error)) << error;
    auto again = qmxhost::HostModel::load(path, &error);
    // The file is removed before the result is asserted, so a failed load leaves nothing behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(again) << error;
    Check(*again);
}

}  // namespace
