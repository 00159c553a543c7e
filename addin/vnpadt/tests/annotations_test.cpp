// Tags, comments, controlled files, requirements, unsupported elements and properties: their
// factories, links, orders, checks and XML, and the root's property and tag-reference operations.
#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPSort.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace VNPADT::testing {
namespace {

// Gives each test a fresh project with one package. The members are initialised in declaration
// order, so the builder has to stay first: the project is taken from it, and the package is then
// created in that project.
class AnnotationsTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P", "GUID-P");

    // The caller owns the node tree that getXml returns, so its text is taken before xmlFreeNode
    // releases it.
    std::string xml(VNPRhapModelElement* element, bool sorted = false) {
        xmlNodePtr node = element->getXml(sorted);
        std::string text = xmlNodeToText(node);
        xmlFreeNode(node);
        return text;
    }
    std::string xml(VNPRhapProperty* property) {
        xmlNodePtr node = property->getXml(false);
        std::string text = xmlNodeToText(node);
        xmlFreeNode(node);
        return text;
    }
    // The new tag belongs to the owner passed in. The returned pointer is only for further setup,
    // and tests do not free it themselves.
    VNPTag* tag(VNPRhapModelElement* owner, const std::string& name, const std::string& value = "") {
        VNPTag* t = CreateVNPTag(owner);
        t->setName(name);
        t->setValue(value);
        return t;
    }
};

TEST_F(AnnotationsTest, FactoriesFollowTheFactoryProtocol) {
    // Each row ties a factory to the package list that it has to fill: count reads that list anew
    // at each call, so it sees elements come and go.
    struct Case {
        const char* name;
        std::function<VNPRhapModelElement*(VNPRhapModelElement*)> create;
        std::function<std::size_t()> count;
    };
    const std::vector<Case> cases = {
        {"tag", [](VNPRhapModelElement* o) { return CreateVNPTag(o); },
         [&] { return package->getItsOwnedVNPTag().size(); }},
        {"comment", [](VNPRhapModelElement* o) { return CreateVNPRhapComment(o); },
         [&] { return package->getItsVNPRhapComment().size(); }},
        {"file", [](VNPRhapModelElement* o) { return CreateVNPRhapControlledFile(o); },
         [&] { return package->getItsVNPRhapControlledFile().size(); }},
        {"requirement", [](VNPRhapModelElement* o) { return CreateVNPRhapRequirement(o); },
         [&] { return package->getItsVNPRhapRequirement().size(); }},
        {"unsupported", [](VNPRhapModelElement* o) { return CreateVNPUnsupportedModelElement(o); },
         [&] { return package->getItsVNPUnsupportedModelElement().size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A round leaves the project's flag cleared, so it is set again before the creation that
        // has to succeed.
        project->setModificationAllowed();
        // A missing owner gives null, not an exception.
        EXPECT_EQ(c.create(nullptr), nullptr);
        VNPRhapModelElement* made = c.create(package);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getOwner(), package);
        EXPECT_EQ(made->getOwningVNPRhapPackage(), package);
        EXPECT_EQ(made->getOwningVNPRhapProject(), project);
        EXPECT_EQ(c.count(), 1u);
        project->clearModificationAllowed();
        // With the project's flag cleared and the package not modifiable, the factory refuses. The
        // count stays at 1, so nothing half made is left in the list.
        EXPECT_THROW(c.create(package), VNPADTNonModifiableMEIsModifiedException);
        EXPECT_EQ(c.count(), 1u);
        // An element made under a modifiable owner is modifiable and marks it.
        package->setIsModifiable(true);
        // The project's flag is still cleared at this point: for these factories the package's own
        // modifiable flag is enough.
        VNPRhapModelElement* second = c.create(package);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->getIsModifiable());
        EXPECT_TRUE(second->getIsModifiedLocally());
        EXPECT_TRUE(package->getIsModifiedContainer());
        // Brings the count from 2 back to 1, so only the element made first remains.
        EXPECT_TRUE(second->deleteFromOwner());
        EXPECT_EQ(c.count(), 1u);
        package->setIsModifiable(false);
        // The second element and its package were recorded as changed, and the next row has to
        // start without these records.
        project->clearChangeLists();
    }
    project->setModificationAllowed();
}

TEST_F(AnnotationsTest, ATagWritesItsPredefinedStereotypeOnlyForTheNumbersOfTheTable) {
    VNPTag* t = tag(package, "t", "v");
    // A new tag has no such attribute at all. The numbers 0 and 199 used below are the two ends of
    // the table of predefined stereotypes.
    EXPECT_EQ(xml(t).find("itsStereotype"), std::string::npos);
    t->setItsStereotype(0);
    EXPECT_NE(xml(t).find("itsStereotype=\"accessedVariable\""), std::string::npos);
    t->setItsStereotype(199);
    EXPECT_NE(xml(t).find("itsStereotype=\"TestCounter\""), std::string::npos);
}

TEST_F(AnnotationsTest, StereotypeIndexAndBaseTagExcludeEachOther) {
    VNPTag* definition = tag(package, "d");
    VNPTag* other = tag(package, "o");
    VNPTag* value = tag(package, "v");

    value->setItsStereotype(5);
    EXPECT_TRUE(value->setItsBaseTag(definition));
    // Setting a base tag replaced the index 5 by 200, the first number past the table. That is why
    // 200 is the one index that can stand beside a base tag.
    EXPECT_EQ(value->getItsStereotype(), 200);
    EXPECT_TRUE(value->setItsBaseTag(definition)); // twice: listed once
    EXPECT_EQ(definition->getItsBaseTag_back(), std::list<VNPTag*>{value});

    value->setItsStereotype(200); // 200 keeps the base tag
    EXPECT_EQ(value->getItsBaseTag(), definition);
    value->setItsStereotype(7); // any other number clears it
    EXPECT_EQ(value->getItsBaseTag(), nullptr);
    // Dropping the base tag through the index also takes the tag out of the definition's back
    // list, so the two directions of the link agree.
    EXPECT_TRUE(definition->getItsBaseTag_back().empty());

    value->setItsBaseTag(other);
    value->setItsStereotype(200);
    value->setItsBaseTag(nullptr); // keeps the index, unlinks the old base
    EXPECT_TRUE(other->getItsBaseTag_back().empty());
    value->setItsStereotype(9);
    // A null base tag does not move the index to 200 as a real one does, so the 9 stays.
    value->setItsBaseTag(nullptr);
    EXPECT_EQ(value->getItsStereotype(), 9);

    value->setItsBaseTag(definition);
    // Null and a tag that is not listed are refused. A successful removal clears the forward link
    // of the removed tag too, not just the list entry.
    EXPECT_FALSE(definition->removeItsBaseTag_back(nullptr));
    EXPECT_FALSE(definition->removeItsBaseTag_back(other));
    EXPECT_TRUE(definition->removeItsBaseTag_back(value));
    EXPECT_EQ(value->getItsBaseTag(), nullptr);
    EXPECT_TRUE(definition->getItsBaseTag_back().empty());
}

TEST_F(AnnotationsTest, DeletingTagsUndoesEveryLinkToThem) {
    VNPTag* definition = tag(package, "d");
    VNPRhapPackage* other = builder.addPackage(project, "Q");
    VNPTag* v1 = tag(other, "d", "1");
    VNPTag* v2 = tag(other, "d", "2");
    // Two tags share the definition, so its deletion has to work through a back list with more
    // than one entry.
    v1->setItsBaseTag(definition);
    v2->setItsBaseTag(definition);
    // An element can refer to a tag once, and a repeated add returns false. Several elements can
    // refer to the same tag, whose back list names them in the order in which they were added.
    EXPECT_TRUE(package->addItsVNPTag(v1));
    EXPECT_FALSE(package->addItsVNPTag(v1));
    EXPECT_TRUE(other->addItsVNPTag(v1));
    EXPECT_EQ(v1->getItsVNPTag_back(), (std::list<VNPRhapModelElement*>{package, other}));

    // Both tags must lose their base link here, or they would keep a pointer to a released tag.
    EXPECT_TRUE(definition->deleteFromOwner());
    EXPECT_EQ(v1->getItsBaseTag(), nullptr);
    EXPECT_EQ(v2->getItsBaseTag(), nullptr);

    // The tag is owned by Q but referred to by P and Q, so its deletion has to clean the reference
    // lists of both packages, not just that of its owner.
    EXPECT_TRUE(v1->deleteFromOwner());
    EXPECT_TRUE(package->getItsVNPTag().empty());
    EXPECT_TRUE(other->getItsVNPTag().empty());

    EXPECT_TRUE(other->addItsVNPTag(v2));
    // Removing a reference is not a deletion: the tag lives on in its owner and can still be asked
    // for its back list, and a second removal finds nothing.
    EXPECT_TRUE(other->removeItsVNPTag(v2));
    EXPECT_FALSE(other->removeItsVNPTag(v2));
    EXPECT_TRUE(v2->getItsVNPTag_back().empty());
}

TEST_F(AnnotationsTest, TagOrder) {
    VNPTag* baseA = tag(package, "base", "a");
    VNPTag* baseB = tag(package, "base", "b");
    VNPTag* x = tag(package, "t", "z");
    VNPTag* y = tag(package, "t", "a");
    // Equal name, index and base tag: the value decides.
    EXPECT_TRUE(VNPTag::lessForSort(y, x));
    EXPECT_FALSE(VNPTag::lessForSort(x, y));
    // A tag is not less than itself; the sort needs a strict order, and a comparison that broke
    // this rule could lead it astray.
    EXPECT_FALSE(VNPTag::lessForSort(x, x));
    // Names first (case-insensitively), then the index.
    EXPECT_TRUE(VNPTag::lessForSort(baseB, x));
    x->setItsStereotype(3);
    // The names are equal, so the index 3 puts x first, although its value "z" comes after the "a"
    // of y.
    EXPECT_TRUE(VNPTag::lessForSort(x, y));
    x->setItsStereotype(200);
    // A tag without base tag comes first; then the base tags decide before the values.
    x->setItsBaseTag(baseA);
    EXPECT_TRUE(VNPTag::lessForSort(y, x));
    y->setItsBaseTag(baseB);
    // The base tags have the same name and the values "a" and "b", so x comes first through its
    // base tag, again against the order of its own value "z" and the "a" of y.
    EXPECT_TRUE(VNPTag::lessForSort(x, y));
    EXPECT_FALSE(VNPTag::lessForSort(y, x));

    // Base tags that point at each other: the comparison ends, the values decide.
    baseA->setItsBaseTag(baseB);
    baseB->setItsBaseTag(baseA);
    EXPECT_TRUE(VNPTag::lessForSort(baseA, baseB));
    EXPECT_FALSE(VNPTag::lessForSort(baseB, baseA));
    std::vector<VNPTag*> tags{x, baseB, y, baseA};
    // The name "base" comes before "t"; the values then put baseA before baseB, and the base tags
    // put x before y.
    Sort_vector(tags.begin(), tags.end(), VNPTag::lessForSort);
    EXPECT_EQ(tags, (std::vector<VNPTag*>{baseA, baseB, x, y}));
    // Sorted writing has to come to an end as well while the package holds the two tags that point
    // at each other.
    EXPECT_FALSE(xml(package, true).empty());
}

TEST_F(AnnotationsTest, CommentAndFileOrdersInEachMode) {
    struct Case {
        std::int32_t mode;
        const char* first;
        const char* second;
        bool less;
    };
    // Mode 0 ignores case and compares digits as text, so "a.9" is not less than "a.10" because
    // '9' follows '1'. Modes 1, 2 and 3 order the numbers in their rows by value: 2 before 10, 9
    // before 10. The unlisted mode 7 still gives an order, here the same as mode 0 for "a" and
    // "B".
    const Case cases[] = {
        {0, "a", "B", true},         {0, "b", "A", false},       {1, "a.2", "a.10", true}, {2, "sig_9", "sig_10", true},
        {3, "a.9", "a.10", true},    {0, "a.9", "a.10", false},  {7, "a", "B", true},
    };
    VNPRhapComment* c1 = CreateVNPRhapComment(package);
    VNPRhapComment* c2 = CreateVNPRhapComment(package);
    VNPRhapControlledFile* f1 = CreateVNPRhapControlledFile(package);
    VNPRhapControlledFile* f2 = CreateVNPRhapControlledFile(package);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.first + " " + c.second);
        // The sort key differs by type: comments are ordered by their description, controlled
        // files by their written path. The same texts go into both, so one table covers the two
        // orders.
        c1->setDescription(c.first);
        c2->setDescription(c.second);
        f1->setWrittenPath(c.first);
        f2->setWrittenPath(c.second);
        EXPECT_EQ(VNPRhapComment::lessForSort(c1, c2, c.mode), c.less);
        EXPECT_EQ(VNPRhapControlledFile::lessForSort(f1, f2, c.mode), c.less);
    }
}

TEST_F(AnnotationsTest, PropertiesRecordChangesOnlyWhenTheChangeIsAllowed) {
    VNPRhapProperty* p = package->setProperty("CG.Class.Name", "x");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(package->getProperty("CG.Class.Name"), p);
    // Property names are matched with their case, so the lower-case spelling finds nothing.
    EXPECT_EQ(package->getProperty("cg.class.name"), nullptr);
    // While the model is being built nothing is marked.
    EXPECT_EQ(package->setProperty("CG.Class.Name", "y"), p);
    // Setting a name that exists changes the value of the same object, so a pointer to the
    // property obtained earlier stays usable.
    EXPECT_EQ(p->getValue(), "y");
    EXPECT_FALSE(p->getIsModifiedLocally());
    EXPECT_FALSE(package->getIsModifiedLocally());
    EXPECT_EQ(xml(p), "<VNPRhapProperty name=\"CG.Class.Name\" value=\"y\" isModifiedLocally=\"false\"/>");

    // Made while the project still allows changes, since the flag is cleared next; it serves the
    // release check at the end.
    VNPRhapPackage* other = builder.addPackage(project, "Q");

    // A refused change leaves the property as it was, unmarked and unrecorded.
    project->clearModificationAllowed();
    EXPECT_THROW(p->setValue("z"), VNPADTNonModifiableMEIsModifiedException);
    EXPECT_EQ(p->getValue(), "y");
    EXPECT_FALSE(p->getIsModifiedLocally());
    EXPECT_TRUE(project->getModifiedLocallyFlags().empty());
    EXPECT_THROW(package->setProperty("Other", "1"), VNPADTNonModifiableMEIsModifiedException);
    // A refused new property must not stay behind as an empty entry.
    EXPECT_EQ(package->getProperty("Other"), nullptr);

    // An allowed change marks the property and its element once.
    package->setIsModifiable(true);
    EXPECT_TRUE(p->setValue("z"));
    EXPECT_TRUE(p->setValue("w"));
    EXPECT_TRUE(p->getIsModifiedLocally());
    EXPECT_TRUE(package->getIsModifiedLocally());
    // Held by reference, so the later size checks read the live list and not a snapshot.
    auto& flags = project->getModifiedLocallyFlags();
    // One entry stands for the property and one for its package. The second setValue found both
    // marked already and added nothing.
    EXPECT_EQ(flags.size(), 2u);
    EXPECT_NE(xml(p).find("isModifiedLocally=\"true\""), std::string::npos);

    // Releasing the element takes the property's flag out of the change list.
    other->setIsModifiable(true);
    other->setProperty("A", "1");
    // The package Q and its new property add one entry each: 2 + 2 = 4.
    EXPECT_EQ(flags.size(), 4u);
    project->setModificationAllowed();
    EXPECT_TRUE(project->deleteItsVNPRhapPackage(other));
    // Both entries of the deleted package are gone, 4 - 2 = 2, and those of P and its property
    // remain.
    EXPECT_EQ(flags.size(), 2u);
    project->clearChangeLists();
}

TEST_F(AnnotationsTest, ConsistencyChecks) {
    LogSink sink;
    // The casts choose the overload for each type, as a bare nullptr would fit several of them. A
    // null element fails its check and is reported, so callers need no test for null first.
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPTag*>(nullptr)));
    ASSERT_FALSE(sink.reports().empty());
    EXPECT_NE(sink.reports()[0].text.find("VNPADT::VNPTag"), std::string::npos);
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapComment*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapControlledFile*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPRhapRequirement*>(nullptr)));
    EXPECT_FALSE(ConsistencyCheck(static_cast<const VNPUnsupportedModelElement*>(nullptr)));

    VNPTag* t = tag(package, "t");
    tag(t, "nested");
    CreateVNPRhapComment(package);
    CreateVNPRhapControlledFile(package);
    CreateVNPRhapRequirement(package);
    CreateVNPUnsupportedModelElement(package);
    // Drops the reports of the null checks, so the emptiness test below speaks only for the valid
    // elements.
    sink.clear();
    EXPECT_TRUE(ConsistencyCheck(static_cast<const VNPTag*>(t)));
    // This call goes through the overload for the common base class, with a package that holds one
    // annotation of each kind made above.
    EXPECT_TRUE(ConsistencyCheck(static_cast<VNPRhapModelElement*>(package)));
    EXPECT_TRUE(sink.reports().empty());
}

// A package with every kind of annotation, written unsorted and sorted, equals the golden texts.
TEST_F(AnnotationsTest, AnnotatedPackageIsWrittenAsTheGoldenXml) {
    // The ids in the XML come from a state that outlives a single test. Without the reset the text
    // could depend on which tests ran before.
    resetXmlIds();
    VNPTag* definition = tag(package, "Kind", "");
    definition->setGUID("GUID-tag-def");
    VNPTag* value = tag(package, "Kind", "fast");
    value->setGUID("GUID-tag-value");
    value->setItsBaseTag(definition);
    package->addItsVNPTag(value);
    tag(package, "Alpha", "1")->setItsStereotype(157);
    // The entries are made in reverse of their sorted order, here as with the files and
    // stereotypes below, so the sorted and the unsorted text can be told apart.
    for (const char* text : {"zeta comment", "Alpha comment"}) {
        VNPRhapComment* c = CreateVNPRhapComment(package);
        c->setName("Comment");
        c->setDescription(text);
    }
    // After the loop this is the file created last, src/A.cpp, which the hyperlink below refers to
    // both by its URL and by its element link.
    VNPRhapControlledFile* file = nullptr;
    for (const char* path : {"src/b.cpp", "src/A.cpp"}) {
        file = CreateVNPRhapControlledFile(package);
        file->setName(path);
        file->setRelativePath(path);
        file->setWrittenPath(std::string("/out/") + path);
    }
    auto* link = static_cast<VNPRhapHyperlink*>(CreateVNPRhapHyperlink(package));
    link->setName("Result");
    link->setURL("src/A.cpp");
    link->setItsReferencedElement(file);
    // Applied stereotypes defined elsewhere: written as references, sorted by name when sorting.
    VNPRhapPackage* profile = builder.addPackage(project, "Profile");
    for (const char* name : {"Zeta", "Alpha"}) {
        VNPRhapStereotype* s = CreateVNPRhapStereotype(profile);
        s->setName(name);
        s->setQualifiedRhapsodyName(std::string("Profile::") + name);
        package->addItsVNPRhapStereotype(s);
    }
    VNPRhapRequirement* r = CreateVNPRhapRequirement(package);
    r->setName("REQ-1");
    r->setDescription("shall work");
    CreateVNPUnsupportedModelElement(package)->setName("Odd");
    package->setProperty("Z.Last", "z");
    package->setProperty("A.First", "a & <b>");

    // Binary mode keeps the line ends as they are stored, so the comparison is exact. A file that
    // cannot be opened gives an empty text, which does not match the package's XML.
    auto golden = [](const char* name) {
        std::ifstream in(std::filesystem::path(QMX_TEST_DATA) / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(xml(package, false), golden("annotated_package_unsorted.xml"));
    EXPECT_EQ(xml(package, true), golden("annotated_package_sorted.xml"));
}

} // namespace
} // namespace VNPADT::testing
