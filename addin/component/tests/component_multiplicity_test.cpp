// Multiplicities reduced to upper bounds, their check and the link-index mappings.
#include "project_fixture.h"

#include "QMXComponent.h"
#include "VNPTestModelBuilder.h"

namespace {

using namespace VNPADT;

class ComponentMultiplicityTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        VNPRhapPackage* package = builder.addPackage(builder.project(), "Pk");
        owner = builder.addSUTClass(package, "Owner");
        part = builder.addPart(owner, "itsPart");
        port = builder.addPort(owner, "pt");
        end = CreateVNPAssociationEnd(owner);
        end->setName("itsEnd");
        operation = builder.addOperation(owner, "op");
    }
    std::vector<LogMessageRef> Records() {
        std::vector<LogMessageRef> records;
        SelectLogMessages(records, 1, -1, 7, 7, 3, "");
        return records;
    }

    VNPADT::testing::TestModelBuilder builder;
    VNPSUTClass* owner = nullptr;
    VNPInstance* part = nullptr;
    VNPPort* port = nullptr;
    VNPAssociationEnd* end = nullptr;
    VNPOperation* operation = nullptr;
};

TEST_F(ComponentMultiplicityTest, UpperBound) {
    const std::pair<const char*, const char*> cases[] = {
        {"5", "5"}, {"0..5", "5"}, {"1,3", "3"}, {"0..3,7", "7"}, {"1-5", "5"},
        {"0..*", "*"}, {"", ""}, {"*", "*"}, {"1,2..4", "4"}, {"3..", ""},
    };
    for (const auto& [text, bound] : cases)
        EXPECT_EQ(QMXComponent::GetUpperBound(text), bound) << text;
}

TEST_F(ComponentMultiplicityTest, MultiplicityOfPartsAndAssociationEnds) {
    part->setMultiplicity("1");
    EXPECT_EQ(QMXComponent::GetVNPRhapModelElementMultiplicity(part), "1");
    EXPECT_TRUE(Records().empty());

    part->setMultiplicity("0..4");
    EXPECT_EQ(QMXComponent::GetVNPRhapModelElementMultiplicity(part), "4");
    end->setMultiplicity("2,6");
    EXPECT_EQ(QMXComponent::GetVNPRhapModelElementMultiplicity(end), "6");
    // Ports and other kinds have none here.
    port->setMultiplicity("0..9");
    EXPECT_EQ(QMXComponent::GetVNPRhapModelElementMultiplicity(port), "");
    EXPECT_EQ(QMXComponent::GetVNPRhapModelElementMultiplicity(operation), "");
    EXPECT_EQ(QMXComponent::GetVNPRhapModelElementMultiplicity(nullptr), "");

    const std::vector<LogMessageRef> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->GetText(),
              "Found multiplicty specified by range: '0..4' ('itsPart') - Using upper bound as multiplicity.");
    EXPECT_EQ(records[1]->GetText(),
              "Found multiplicty specified by range: '2,6' ('itsEnd') - Using upper bound as multiplicity.");
    EXPECT_EQ(records[0]->GetSeverity(), MessageSeverity::WARNING);
    EXPECT_EQ(records[0]->GetCriticality(), MessageCriticality::HIGH);
    EXPECT_EQ(records[0]->GetFunction(), "GetVNPRhapModelElementMultiplicity");
    EXPECT_EQ(records[0]->GetModule(), "QMXComponent");
}

TEST_F(ComponentMultiplicityTest, CheckOfTheUpperBound) {
    struct Case {
        VNPRhapModelElement* element;
        const char* multiplicity;
        bool passes;
    };
    const Case cases[] = {
        {part, "3", true},      {part, "2..4", true}, {part, "0", true},    {part, "0..*", false},
        {part, "*", false},     {part, "", false},    {part, "03", false},  {part, "3a", false},
        {part, "0..x", false},  {port, "1", true},    {port, "*", false},   {end, "1,2", true},
        {end, "0..*", false},   {operation, "*", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element->getName()) + " " + c.multiplicity);
        if (auto* instance = dynamic_cast<VNPRhapInstance*>(c.element))
            instance->setMultiplicity(c.multiplicity);
        else if (auto* association = dynamic_cast<VNPAssociationEnd*>(c.element))
            association->setMultiplicity(c.multiplicity);
        EXPECT_EQ(QMXComponent::check_multiplicity(c.element), c.passes);
    }
    EXPECT_TRUE(QMXComponent::check_multiplicity(nullptr));
    const Strings partError(6, "Error in remapping:\nMultiplicity of instance 'itsPart' is not a number.\n");
    Strings expected = partError;
    expected.push_back("Error in remapping:\nMultiplicity of port 'pt' is not a number.\n");
    expected.push_back("Error in remapping:\nMultiplicity of association end 'itsEnd' is not a number.\n");
    EXPECT_EQ(Logged(), expected);
    const std::vector<LogMessageRef> records = Records();
    EXPECT_EQ(records.back()->GetSeverity(), MessageSeverity::ERROR);
    EXPECT_EQ(records.back()->GetFunction(), "check_multiplicity");
}

TEST_F(ComponentMultiplicityTest, PortLinkIndex) {
    struct Case {
        const char* part;
        const char* port;
        bool swap;
        const char* m1;
        const char* m2;
        const char* m3;
        const char* m4;
        int mode;
        const char* outerIn;
        const char* innerIn;
        const char* outer;
        const char* inner;
    };
    const Case cases[] = {
        // Single outer and inner elements: a match leaves both indices empty.
        {"", "", false, "9", "1", "1", "1", 0, "", "", "", ""},
        // Mode 0: P = i / divisor, L = i mod divisor; the first matching outer index wins.
        {"1", "0", false, "", "3", "2", "4", 0, "", "", "0", "2"},
        // A preset outer index restricts the result to it.
        {"1", "0", false, "", "3", "2", "4", 0, "1", "", "1", "2"},
        {"1", "0", false, "", "3", "2", "4", 0, "7", "x", "7", "x"},
        // Mode 1 counts over all pairs; with the swap flag the other end's counts are used.
        {"2", "1", false, "", "2", "2", "3", 1, "", "", "1", "2"},
        {"2", "1", true, "2", "", "3", "2", 1, "", "", "1", "2"},
        // Mode 2 matches on the port index alone; the last match of the outer index is kept.
        {"", "1", false, "", "2", "2", "4", 2, "", "", "0", "3"},
        // Outer count 1: the outer index stays empty and the inner one is the last match overall.
        {"", "0", false, "", "1", "2", "4", 2, "", "", "", "2"},
        // No match, an unknown mode, and a divisor of 0 leave both as they are.
        {"5", "0", false, "", "2", "2", "2", 0, "", "", "", ""},
        {"0", "0", false, "", "2", "2", "2", 3, "", "", "", ""},
        {"0", "0", false, "", "2", "0", "2", 0, "", "q", "", "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + "/" + c.port + " mode " + std::to_string(c.mode) + " R=" + c.outerIn);
        std::string outer = c.outerIn;
        std::string inner = c.innerIn;
        QMXComponent::MapPortLinkIndex(c.part, c.port, c.swap, c.m1, c.m2, c.m3, c.m4, c.mode, outer, inner);
        EXPECT_EQ(outer, c.outer);
        EXPECT_EQ(inner, c.inner);
    }
}

TEST_F(ComponentMultiplicityTest, AssociationLinkIndex) {
    struct Case {
        const char* given;
        int mode;
        const char* n;
        const char* c;
        const char* k;
        const char* otherIn;
        bool found;
        const char* other;
        const char* link;
    };
    const Case cases[] = {
        // Source 1's first link goes to target (1 x 2) mod 3; nothing was counted for an empty E.
        {"1", 0, "3", "3", "2", "", true, "2", "-1"},
        {"1", 0, "3", "3", "1", "", true, "1", ""},
        // A preset target index counts the links that reach it; the found link names its own.
        {"2", 0, "3", "3", "2", "1", true, "1", "1"},
        {"2", 0, "3", "3", "2", "0", true, "1", "1"},
        // Mode 1: the source of the link that reaches target 2.
        {"2", 1, "3", "3", "2", "", true, "1", "-1"},
        {"2", 1, "3", "3", "2", "1", true, "1", "0"},
        // Nothing reaches an index beyond the counts.
        {"5", 0, "3", "3", "2", "", false, "", "-1"},
        {"4", 1, "3", "3", "1", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.given) + " mode " + std::to_string(c.mode) + " E=" + c.otherIn);
        std::string other = c.otherIn;
        std::string link = "unset";
        EXPECT_EQ(QMXComponent::MapAssociationLinkIndex(c.given, c.mode, c.n, c.c, c.k, other, link), c.found);
        EXPECT_EQ(other, c.other);
        EXPECT_EQ(link, c.link);
    }
}

}  // namespace
