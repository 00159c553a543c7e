#include "QMXXmlClass.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "qmx_temp_folder.h"
#include "ui_message_box.h"
#include "win_clock.h"
#include "win_file.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A temporary folder, a manual clock (retries do not wait) and a scripted user for each test.
class XmlFile : public ::testing::Test {
protected:
    void TearDown() override { qmxwin::clear_file_faults(); }
    std::string at(const std::string& name) const { return dir_ + "/" + name; }

    // The tree read from the text, as Dump shows it.
    std::string Read(const std::string& text) {
        WriteAll(at("in.xml"), text);
        std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(at("in.xml"));
        EXPECT_NE(doc, nullptr);
        return doc ? doc->GetRoot()->Dump(0) : std::string();
    }

    QMXTempFolder folder_{"qmx_xml_file"};
    const std::string dir_ = folder_.path();
    qmxwin::ManualClock clock_;
    qmxwin::ScopedClock clock_guard_{&clock_};
    qmxui::ScriptedResponder user_;
    qmxui::ScopedResponder user_guard_{&user_};
};

// The golden document: every construct the writer knows.
std::unique_ptr<QMXXmlClass> GoldenDocument() {
    auto doc = std::make_unique<QMXXmlClass>();
    doc->SetDTDName("report.dtd");
    doc->AddElement("report", true);
    doc->AddAttribute("kind", "a&amp;b");  // an entity reference passes
    doc->AddAttribute("bare", "x & y");
    doc->AddAttribute("q", "'\"<>");
    doc->AddAttribute("end", "tail&");
    doc->AddTextElement("title", "Tom & Jerry <3 &amp; x&", false);  // a reference in a text is text
    doc->AddElement("empty", false);
    doc->AddComment("raw <comment> & \"text\"");
    doc->AddProcessingInstruction("target data");
    doc->AddElement("nested", true);
    doc->AddElement("deeper", true);
    doc->AddAttribute("a", "1");
    doc->Up();
    doc->AddText("text");
    doc->AddTextElement("blank", "", false);
    doc->SelectPath("/");
    doc->AddProcessingInstruction("after the top element");
    return doc;
}

TEST_F(XmlFile, SaveWritesTheGoldenFileByteForByte) {
    std::unique_ptr<QMXXmlClass> doc = GoldenDocument();
    ASSERT_TRUE(doc->Save(at("out.xml")));
    EXPECT_EQ(ReadAll(at("out.xml")), ReadAll(QMX_TEST_DATA "/written.xml"));
    EXPECT_EQ(doc->GetFileName(), "");  // Save keeps the file name
    EXPECT_FALSE(fs::exists(at("out.xml.tmp")));

    // Without a DTD name, or without a child of the root, there is no DOCTYPE line.
    doc->SetDTDName("");
    ASSERT_TRUE(doc->Save(at("plain.xml")));
    std::string expected = ReadAll(QMX_TEST_DATA "/written.xml");
    expected.erase(expected.find("<!DOCTYPE"), std::string("<!DOCTYPE report SYSTEM \"report.dtd\">\n").size());
    EXPECT_EQ(ReadAll(at("plain.xml")), expected);
    QMXXmlClass empty;
    empty.SetDTDName("report.dtd");
    ASSERT_TRUE(empty.Save(at("empty.xml")));
    EXPECT_EQ(ReadAll(at("empty.xml")), "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n");
}

TEST_F(XmlFile, TheGoldenFileReadsBackWithTheDialectsLosses) {
    fs::copy_file(QMX_TEST_DATA "/written.xml", at("written.xml"));
    std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(at("written.xml"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetFileName(), at("written.xml"));
    EXPECT_TRUE(doc->IsCurrentRoot());
    EXPECT_EQ(doc->GetRoot()->Dump(0),
              "[ROOT]\n"
              "\t[ELEMENT] report\n"
              "\t\t[ATTRIBUTE] kind = a&amp;b\n"
              "\t\t[ATTRIBUTE] bare = x &amp; y\n"  // attribute values are not decoded
              "\t\t[ATTRIBUTE] q = &apos;&quot;&lt;&gt;\n"
              "\t\t[ATTRIBUTE] end = tail&amp;\n"
              "\t\t[ELEMENT] title\n"
              "\t\t\t[TEXT] Tom & Jerry <3 &amp; x&\n"
              "\t\t[ELEMENT] empty\n"
              "\t\t[COMMENT] raw <comment> & \"text\"\n"
              "\t\t[PROCESSING_INSTRUCTION] target data\n"
              "\t\t[ELEMENT] nested\n"
              "\t\t\t[ELEMENT] deeper\n"
              "\t\t\t\t[ATTRIBUTE] a = 1\n"
              "\t\t\t[TEXT] text\n"
              "\t\t\t[ELEMENT] blank\n"  // its empty text is gone
              "\t[PROCESSING_INSTRUCTION] after the top element\n");
    // Writing what was read gives the same attribute values from then on.
    ASSERT_TRUE(doc->Save(""));  // to the file it was read from
    std::unique_ptr<QMXXmlClass> again = QMXXmlClass::Load(at("written.xml"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRoot()->Dump(0), doc->GetRoot()->Dump(0));
}

TEST_F(XmlFile, ReaderTable) {
    struct Case {
        const char* name;
        std::string text;
        const char* tree;  // Dump of the root without its first line
    };
    const Case cases[] = {
        {"a text of two lines becomes one", "<a>\n\tone\n\t   two\n</a>\n", "\t[ELEMENT] a\n\t\t[TEXT] one two\n"},
        {"CRLF line ends", "<a>\r\n\tone\r\n</a>\r\n<b/>\r\n", "\t[ELEMENT] a\n\t\t[TEXT] one\n\t[ELEMENT] b\n"},
        {"a comment inside a text", "<a>\n\tbefore /* inside */ after\n</a>\n",
         "\t[ELEMENT] a\n\t\t[TEXT] before\n\t\t[COMMENT] inside\n\t\t[TEXT] after\n"},
        {"references replaced one after another", "<a>\n\tx &amp;lt; y &quot;&apos;&gt;\n</a>\n",
         "\t[ELEMENT] a\n\t\t[TEXT] x < y \"'>\n"},
        // What an older writer wrote for the text "&#38; &#x41;": "&amp;" gives back the "&" of a
        // text, never one that starts a character reference.
        {"a spelled-out character reference", "<a>\n\t&amp;#38; &amp;#x41; &#38;#38;\n</a>\n",
         "\t[ELEMENT] a\n\t\t[TEXT] &#38; &#x41; &#38;\n"},
        {"an attribute value keeps its references", "<a v=\"&lt;b\" w=\"c\\\"d\"/>\n",
         "\t[ELEMENT] a\n\t\t[ATTRIBUTE] v = &lt;b\n\t\t[ATTRIBUTE] w = c\\\"d\n"},
        // Earlier writers wrote the "&" of every "&#" in a value as "&amp;": read as it stands.
        {"an attribute value's character references", "<a v=\"&amp;#10;&#x41;&#65;&#;\"/>\n",
         "\t[ELEMENT] a\n\t\t[ATTRIBUTE] v = &amp;#10;AA&#;\n"},
        {"a start tag broken after its name", "<a\n x=\"1\">\n</a>\n", "\t[ELEMENT] a\n\t\t[ATTRIBUTE] x = 1\n"},
        {"a start tag broken after an attribute", "<a x=\"1\"\n y=\"2\">\n</a>\n",
         "\t[ELEMENT] a\n\t\t[TEXT] x=\"1\" y=\"2\">\n"},
        {"an end tag of another name", "<a>\n<b>\n</c>\n<d/>\n</a>\n<e/>\n",
         "\t[ELEMENT] a\n\t\t[ELEMENT] b\n\t\t[ELEMENT] d\n\t[ELEMENT] e\n"},
        {"an end tag at the root", "</x>\n<a/>\n</a>\n</a>\n<b/>\n", "\t[ELEMENT] a\n\t[ELEMENT] b\n"},
        {"declarations and the xml line", "<?xml version=\"1.0\" ?>\n<!DOCTYPE a SYSTEM \"x\">\n<!-- c -->\n<?p q ?>\n<a/>\n",
         "\t[PROCESSING_INSTRUCTION] p q\n\t[ELEMENT] a\n"},
        {"several tokens on one line", "<a><b>t</b><c k=\"v\">u</c></a>",
         "\t[ELEMENT] a\n\t\t[ELEMENT] b\n\t\t\t[TEXT] t\n\t\t[ELEMENT] c\n\t\t\t[ATTRIBUTE] k = v\n\t\t\t[TEXT] u\n"},
        {"an attribute without a value", "<a b c=\"1\" d>\n</a>\n",
         "\t[ELEMENT] a\n\t\t[ATTRIBUTE] b = _NOVALUE_\n\t\t[ATTRIBUTE] c = 1\n\t\t[ATTRIBUTE] d = _NOVALUE_\n"},
        {"a value in single quotes", "<a b='x\"y' c=\"1\"/>\n<d/>\n",
         "\t[ELEMENT] a\n\t\t[ATTRIBUTE] b = x\"y\n\t\t[ATTRIBUTE] c = 1\n\t[ELEMENT] d\n"},
        {"\"/>\" after a blank", "<a b=\"1\" />\n<c />\n<d e/>\n<f/>\n",
         "\t[ELEMENT] a\n\t\t[ATTRIBUTE] b = 1\n\t[ELEMENT] c\n\t[ELEMENT] d\n\t\t[ATTRIBUTE] e = _NOVALUE_\n\t[ELEMENT] f\n"},
        {"blanks between \"/\" and \">\"", "<a/ >\n<b/   >\n<c/>\n",
         "\t[ELEMENT] a\n\t[ELEMENT] b\n\t[ELEMENT] c\n"},
        {"a comment over lines", "<a>\n/* one\n   two */\n</a>\n", "\t[ELEMENT] a\n\t\t[COMMENT] one two\n"},
        {"an id registers its element", "<a id=\"k\">\n</a>\n", "\t[ELEMENT] a\n\t\t[ATTRIBUTE] id = k\n"},
        {"no element at all", "just words\n", ""},
        {"an empty file", "", ""},
        {"a truncated start tag", "<a>\n<b x=\"1", "\t[ELEMENT] a\n\t\t[ELEMENT] b\n"},
        {"a truncated comment", "<a/>\n/* never closed\n<b/>\n", "\t[ELEMENT] a\n"},
        {"a lone \"<\"", "<\n<\n", ""},
        {"a lone \"<\" then more", "<\n x>\n<a/>\n", "\t[ELEMENT] a\n"},
        {"binary noise", std::string("\x01\xff<\x00\x80>&;\n\x1b[0m", 13), "\t[TEXT] \x01\xff\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.text), std::string("[ROOT]\n") + c.tree) << c.name;
    }
    WriteAll(at("ids.xml"), "<a id=\"k\">\n\t<b id=\"j\"/>\n</a>\n");
    std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(at("ids.xml"));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->SelectById("j"));
    EXPECT_EQ(doc->GetCurrentNode()->GetName(), "b");
}

// Every text, comment and instruction the writer writes reads back exactly as it was: no "/*" in
// it opens a comment, no "*/" closes one, no line break, white space or reference is lost.
TEST_F(XmlFile, EveryTextReadsBackAsWritten) {
    const std::string values[] = {
        "Checks the door code in src/*.cpp",
        "3:7 /* note",
        "a /* b */ c",
        "*/ first",
        "ends in /*",
        "/*/ **/ /**/ * / ** //",
        "&amp;lt; < & &lt; &#42; &#38; &#x2f; &# &#;",
        "x&",
        "<QMX/> '\"",
        "  padded  ",
        "\ttabs\t",
        "first\n    second\r\nthird\n",
        "\n",
        "bell\x07 del\x7f",
        std::string("a\0b", 3),
        "Gr\xfc\xdf \xa7 \x80",  // bytes of the code page, kept as they are
    };
    // Attribute values: named references and blanks or tabs at either end are losses of the
    // dialect; everything else reads back, and so do the attributes after it.
    const std::string attributes[] = {
        "Conf;line one\nline two",
        "Conf;x\n/*y",
        "Conf;x\r\n*/ src/*.cpp /* \r",
        "C:\\Road\\Conf\\",
        "\\",
        "\rline breaks at either end\n",
        "tab\tinside",
        std::string("a\0b", 3),
        "bell\x07 del\x7f",
        "Gr\xfc\xdf \xa7 \x80",
    };
    QMXXmlClass doc;
    doc.AddElement("r", true);
    doc.AddElement("attributes", true);
    for (std::size_t i = 0; i < std::size(attributes); ++i) doc.AddAttribute("a" + std::to_string(i), attributes[i]);
    doc.AddAttribute("after", "1");
    doc.Up();
    for (const std::string& value : values) {
        doc.AddTextElement("t", value, false);
        doc.AddComment(value);
        doc.AddProcessingInstruction(value);
    }
    ASSERT_TRUE(doc.Save(at("t.xml")));
    const std::string written = ReadAll(at("t.xml"));
    EXPECT_NE(written.find("\t\tGr\xfc\xdf \xa7 \x80\n"), std::string::npos);
    // The only "/*" and "*/" of the file are those around the comments.
    const auto count = [&written](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = written.find(what); at != std::string::npos; at = written.find(what, at + 1)) ++n;
        return n;
    };
    // Besides those of the attribute values, which stay on the line of their start tag.
    EXPECT_EQ(count("/*"), std::size(values) + 3);
    EXPECT_EQ(count("*/"), std::size(values) + 1);
    std::unique_ptr<QMXXmlClass> back = QMXXmlClass::Load(at("t.xml"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetUnclosedCommentLine(), 0u);
    EXPECT_EQ(back->GetDamage(), "");
    EXPECT_EQ(back->GetRoot()->Dump(0), doc.GetRoot()->Dump(0));
    const QMXXmlNode* node = back->GetRoot()->GetFirstChild()->GetFirstChild();
    ASSERT_EQ(node->GetName(), "attributes");
    const QMXXmlNode* attribute = node->GetFirstChild();
    for (const std::string& value : attributes) {
        ASSERT_NE(attribute, nullptr) << value;
        EXPECT_EQ(attribute->GetValue(), value);
        attribute = attribute->GetNextSibling();
    }
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->GetName(), "after");
    EXPECT_EQ(attribute->GetValue(), "1");
    node = node->GetNextSibling();
    for (const std::string& value : values) {
        for (QMXXmlNodeType type : {ELEMENT, COMMENT, PROCESSING_INSTRUCTION}) {
            ASSERT_NE(node, nullptr) << value;
            ASSERT_EQ(node->GetType(), type) << value;
            const QMXXmlNode* holder = type == ELEMENT ? node->GetFirstChild() : node;
            ASSERT_NE(holder, nullptr) << value;
            EXPECT_EQ(holder->GetValue(), value) << type;
            node = node->GetNextSibling();
        }
    }
    EXPECT_EQ(node, nullptr);
    // Written again, the file is the same.
    ASSERT_TRUE(back->Save(at("t2.xml")));
    EXPECT_EQ(ReadAll(at("t2.xml")), written);
}

// A comment that never closes takes the rest of the file: the document tells where it begins.
TEST_F(XmlFile, ACommentThatNeverClosesIsFound) {
    struct Case {
        const char* text;
        std::size_t line;
    };
    const Case cases[] = {
        {"<a>\n\t<t>\n\t\t3:7 /* note\n\t</t>\n\t<b>500</b>\n</a>\n", 3},
        {"<a/>\n\n/* never\nclosed\n<b/>\n", 3},
        {"<a>\n<b/>/* x */ /* y\n</a>\n", 2},
        {"<a>\n/* one\n   two */\n</a>\n", 0},
        {"<a>\n\tsrc/ *.cpp\n</a>\n", 0},
        {"<a x=\"/*\">\n</a>\n", 0},
        {"<a>\n<b x=\"1\n", 0},  // cut in a start tag: no comment
        // A value that runs past its line: the rest of the start tag is read as text.
        {"<r a=\"Conf;/*x\ny\" b=\"2\">\n</r>\n", 1},
        {"<r a=\"Conf;x\n/*y\" b=\"2\">\n</r>\n", 2},
        {"<r a=\"Conf;x\n\n\nmore /*y\" b=\"2\">\n</r>\n", 4},
    };
    for (const Case& c : cases) {
        WriteAll(at("c.xml"), c.text);
        std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(at("c.xml"));
        ASSERT_NE(doc, nullptr) << c.text;
        EXPECT_EQ(doc->GetUnclosedCommentLine(), c.line) << c.text;
    }
}

// What does not nest as the writer writes it is read all the same, and named with its line.
TEST_F(XmlFile, ANestingTheWriterDoesNotWriteIsDamage) {
    struct Case {
        const char* text;
        const char* damage;
    };
    const Case cases[] = {
        {"<a>\n<b>\n</c>\n</a>\n", "the end tag \"</c>\" on line 3 does not match the open element <b> of line 2"},
        {"<a/>\n</a>\n", "the end tag \"</a>\" on line 2 closes no element"},
        {"<a>\n\t<b>\n\t</b>\n", "the element <a> of line 1 is never closed"},
        {"<a>\n<b x=\"1\n", "the file ends in the start tag that begins on line 2"},
        // A declaration, an instruction or a bare "<" runs to the next ">": a start tag's.
        {"<a>\n<!-- was 5000\n<b>\n500\n</b>\n</a>\n",
         "the end tag \"</b>\" on line 5 does not match the open element <a> of line 1"},
        {"<a>\n<? note\n<b>\n500\n</b>\n</a>\n",
         "the end tag \"</b>\" on line 5 does not match the open element <a> of line 1"},
        {"<a>\nwidth < 3\n<b>\n500\n</b>\n</a>\n",
         "the end tag \"</b>\" on line 5 does not match the open element <a> of line 1"},
        // A closed comment that opens in one element's text and closes in another's.
        {"<a>\n<m>\nsrc/*.cpp\n</m>\n<t>\na */ b\n</t>\n</a>\n",
         "the comment (\"/*\") that begins on line 3 takes in the end tag \"</m>\""},
        {"<a>\n<i><k>x /*</k></i>\n<i><k>*/ y</k></i>\n</a>\n",
         "the comment (\"/*\") that begins on line 2 takes in the end tag \"</k>\""},
        // The first damage is named.
        {"<a>\n</b>\n</c>\n", "the end tag \"</b>\" on line 2 does not match the open element <a> of line 1"},
        // Not damage: whole elements put in a comment, a "<" in one, blanks in an end tag.
        {"<a>\n/* <old>5</old> <e/>\n <f x=\"1\"> </f> */\n/* if a <b then */\n</a >\n", ""},
        {"<a>\n/* <old>x<y and y>z</old> */\n</a>\n", ""},
        {"<?xml version=\"1.0\" ?>\n<!DOCTYPE a SYSTEM \"x\">\n<a>\n<b\n/>\n</a>\n", ""},
    };
    for (const Case& c : cases) {
        WriteAll(at("d.xml"), c.text);
        std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(at("d.xml"));
        ASSERT_NE(doc, nullptr) << c.text;
        EXPECT_EQ(doc->GetDamage(), c.damage) << c.text;
    }
    // Every file the writer writes nests.
    fs::copy_file(QMX_TEST_DATA "/written.xml", at("written.xml"));
    std::unique_ptr<QMXXmlClass> golden = QMXXmlClass::Load(at("written.xml"));
    ASSERT_NE(golden, nullptr);
    EXPECT_EQ(golden->GetDamage(), "");
}

TEST_F(XmlFile, WrittenTreesReadBackAsTheDialectSays) {
    QMXXmlClass doc;
    doc.AddElement("r", true);
    doc.AddElement("sidebyside", true);
    doc.AddText("x");
    doc.AddText("y");
    doc.Up();
    doc.AddTextElement("empty", "", false);
    doc.AddElement("attr", true);
    doc.AddAttribute("v", "<");
    ASSERT_TRUE(doc.Save(at("t.xml")));
    std::unique_ptr<QMXXmlClass> back = QMXXmlClass::Load(at("t.xml"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetValue("/r/sidebyside"), "x y");
    ASSERT_TRUE(back->SelectPath("/r/empty"));
    EXPECT_FALSE(back->GetCurrentNode()->HasChildren());
    EXPECT_EQ(back->GetValue("/r/attr/@v"), "&lt;");
    // Written again, the file stays the same.
    const std::string first = ReadAll(at("t.xml"));
    ASSERT_TRUE(back->Save(at("t2.xml")));
    std::unique_ptr<QMXXmlClass> third = QMXXmlClass::Load(at("t2.xml"));
    ASSERT_TRUE(third->Save(at("t3.xml")));
    EXPECT_EQ(ReadAll(at("t3.xml")), ReadAll(at("t2.xml")));
    EXPECT_NE(ReadAll(at("t2.xml")), first);  // the losses of the first reading
}

TEST_F(XmlFile, AFailedSaveLeavesTheOldFileAsItWas) {
    const std::string target = at("project.xml");
    WriteAll(target, "old content\n");
    std::unique_ptr<QMXXmlClass> doc = GoldenDocument();

    // A full disk: the stream opens, its writes or its close fail.
    qmxwin::set_write_fault(target + ".tmp", ENOSPC);
    EXPECT_FALSE(doc->Save(target));
    EXPECT_EQ(ReadAll(target), "old content\n");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    qmxwin::clear_file_faults();

    // The rename over the target is refused.
    qmxwin::set_file_fault(target, EACCES);
    EXPECT_FALSE(doc->Save(target));
    EXPECT_EQ(ReadAll(target), "old content\n");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    qmxwin::clear_file_faults();

    // The ".tmp" file cannot be opened: four attempts, then the user is asked and cancels.
    qmxwin::set_file_fault(target + ".tmp", EACCES);
    EXPECT_FALSE(doc->Save(target));
    ASSERT_EQ(user_.requests().size(), 1u);
    EXPECT_NE(user_.requests()[0].text.find(target + ".tmp"), std::string::npos);
    EXPECT_NE(user_.requests()[0].text.find("Access Denied"), std::string::npos);
    EXPECT_EQ(clock_.slept_ms(), 1500);
    EXPECT_EQ(ReadAll(target), "old content\n");
    qmxwin::clear_file_faults();

    // A name is needed; with one, the old file is replaced.
    EXPECT_FALSE(doc->Save(""));
    ASSERT_TRUE(doc->Save(target));
    EXPECT_EQ(ReadAll(target), ReadAll(QMX_TEST_DATA "/written.xml"));
}

// Through a link the file it names is written and the link stays; the old file's permissions
// stay; a read-only file is refused with the question of a file that cannot be written.
TEST_F(XmlFile, SaveKeepsLinksPermissionsAndReadOnlyFiles) {
    std::unique_ptr<QMXXmlClass> doc = GoldenDocument();
    const std::string golden = ReadAll(QMX_TEST_DATA "/written.xml");

    WriteAll(at("real.xml"), "old\n");
    fs::create_symlink(at("real.xml"), at("link.xml"));
    ASSERT_TRUE(doc->Save(at("link.xml")));
    EXPECT_TRUE(fs::is_symlink(at("link.xml")));
    EXPECT_EQ(ReadAll(at("real.xml")), golden);
    fs::create_symlink(at("nowhere.xml"), at("dangling.xml"));
    EXPECT_FALSE(doc->Save(at("dangling.xml")));
    EXPECT_TRUE(fs::is_symlink(at("dangling.xml")));

    WriteAll(at("private.xml"), "old\n");
    fs::permissions(at("private.xml"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(doc->Save(at("private.xml")));
    EXPECT_EQ(ReadAll(at("private.xml")), golden);
    EXPECT_EQ(fs::status(at("private.xml")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    WriteAll(at("readonly.xml"), "old\n");
    fs::permissions(at("readonly.xml"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(doc->Save(at("readonly.xml")));
    EXPECT_EQ(ReadAll(at("readonly.xml")), "old\n");
    ASSERT_EQ(user_.requests().size(), 1u);
    EXPECT_NE(user_.requests()[0].text.find(at("readonly.xml")), std::string::npos);
    EXPECT_NE(user_.requests()[0].text.find("Access Denied"), std::string::npos);
    EXPECT_FALSE(fs::exists(at("readonly.xml.tmp")));
}

TEST_F(XmlFile, LoadAnswersNullOnlyWhenTheUserCancels) {
    user_.push(qmxui::Answer::Retry);  // retry once; then the default, Cancel
    EXPECT_EQ(QMXXmlClass::Load(at("missing.xml")), nullptr);
    ASSERT_EQ(user_.requests().size(), 2u);
    EXPECT_EQ(user_.requests()[0].text, "File '" + at("missing.xml") + "' could not be opened for reading.");
    EXPECT_EQ(clock_.slept_ms(), 1500);
}

TEST_F(XmlFile, LoadAnswersNullWhenTheFileCannotBeReadToItsEnd) {
    // A folder opens for reading, but reading it fails: no document, not an empty one that a
    // later Save would write over the file.
    fs::create_directories(at("folder.xml"));
    EXPECT_EQ(QMXXmlClass::Load(at("folder.xml")), nullptr);
    EXPECT_TRUE(user_.requests().empty());
}

TEST_F(XmlFile, LongConstructsAreReadInLinearTime) {
    // A text of 200,000 lines and a start tag that is never closed: each line is joined once.
    std::string text = "<a>\n";
    for (int i = 0; i < 200000; ++i) text += "\tword\n";
    text += "</a>\n<b x=\"open\n";
    for (int i = 0; i < 200000; ++i) text += "more\n";
    text += std::string(1 << 20, 'y') + "\n";
    WriteAll(at("long.xml"), text);
    std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(at("long.xml"));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->SelectPath("/a"));
    const std::string joined = doc->GetText();
    EXPECT_EQ(joined.size(), 200000u * 5 - 1);
    EXPECT_EQ(joined.substr(0, 10), "word word ");
    EXPECT_TRUE(doc->SelectPath("/b"));
    EXPECT_FALSE(doc->GetCurrentNode()->HasChildren());
}

}  // namespace
