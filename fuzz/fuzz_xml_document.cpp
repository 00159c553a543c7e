// Fuzz target: the reader and writer of the add-in's XML dialect (QMXXmlClass).
//
// The input is read as a file, the document written, and the written file read again. Neither
// reading may crash or end the process. Checked on both documents: every child list is linked both
// ways and names its owner as parent, only roots and elements have children, and every "id"
// attribute selects an element that carries that id. When every element and attribute name is a
// word (the writer writes names as they are), the written file nests as the writer writes it (no
// damage, no comment left open) and holds the same elements and attributes, every attribute value
// read back as it was unless the dialect loses something of it (a character written as a named
// reference, a blank or tab at either end).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "QMXXmlClass.h"
#include "fuzz_support.h"

namespace {

void check_links(const QMXXmlNode& node) {
  const QMXXmlNode* last = nullptr;
  for (const QMXXmlNode* c = node.GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
    if (!node.CanHaveChildren()) fuzz_finding("children below a node that takes none", node.GetName());
    if (c->GetParent() != &node) fuzz_finding("a child names another parent", c->GetName());
    if (c->GetPreviousSibling() != last) fuzz_finding("a broken back link", c->GetName());
    last = c;
  }
  if (node.GetLastChild() != last) fuzz_finding("the last child is not the end of the list", node.GetName());
}

void check_document(QMXXmlClass& doc) {
  check_links(*doc.GetRoot());
  QMXXmlWalk(
      *doc.GetRoot(),
      [&](const QMXXmlNode* n, int) {
        check_links(*n);
        return true;
      },
      [](const QMXXmlNode*, int) {});
  // Ids, checked after the walk: selecting moves the cursor only.
  std::string ids;
  QMXXmlWalk(
      *doc.GetRoot(),
      [&](const QMXXmlNode* n, int) {
        if (n->GetType() == ATTRIBUTE && n->GetName() == "id" && n->GetParent()->GetType() == ELEMENT) {
          if (!doc.SelectById(n->GetValue())) fuzz_finding("an id that selects nothing", n->GetValue());
          if (!QMXXmlClass::HasAttribute(doc.GetCurrentNode(), "id", n->GetValue()) ||
              !doc.IsCurrentElement())
            fuzz_finding("an id that selects an element without it", n->GetValue());
        }
        return true;
      },
      [](const QMXXmlNode*, int) {});
}

bool is_word(const std::string& name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool more = (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
    if (!letter && (i == 0 || !more)) return false;
  }
  return true;
}

// The elements and attributes in document order, or empty when a name is not a word.
std::string elements_and_attributes(const QMXXmlNode& root) {
  std::string out;
  bool words = true;
  QMXXmlWalk(
      root,
      [&](const QMXXmlNode* n, int depth) {
        if (n->GetType() != ELEMENT && n->GetType() != ATTRIBUTE) return true;
        words = words && is_word(n->GetName());
        out += std::to_string(depth) + (n->GetType() == ELEMENT ? " <" : " @") + n->GetName();
        if (n->GetType() == ATTRIBUTE) {
          // Compared without blanks and tabs at either end, which the writer writes as they are and
          // the reader trims (a value read from "&#9;x" holds a tab that the next reading drops).
          const std::string& v = n->GetValue();
          const std::size_t first = v.find_first_not_of(" \t");
          const std::string kept = first == std::string::npos ? std::string() : v.substr(first, v.find_last_not_of(" \t") + 1 - first);
          out += kept.find_first_of("&'<>\"") != std::string::npos ? "=?" : "=" + kept;
        }
        out += '\n';
        return true;
      },
      [](const QMXXmlNode*, int) {});
  return words ? out : std::string();
}

// A folder for the written files, made once by the process that runs the inputs (before a child
// is forked) and removed at its exit.
std::string g_folder;

void remove_folder() { ::rmdir(g_folder.c_str()); }

const std::string& scratch_folder() {
  if (g_folder.empty()) {
    char name[] = "/tmp/qmx_fuzz_xml_XXXXXX";
    if (::mkdtemp(name) == nullptr) fuzz_finding("no scratch folder", name);
    g_folder = name;
    std::atexit(remove_folder);
  }
  return g_folder;
}

void read_write_read(const uint8_t* data, size_t size) {
  fuzz_exit_forbidden();
  std::unique_ptr<QMXXmlClass> doc = QMXXmlClass::Load(fuzz_bytes_as_file(data, size));
  if (!doc) fuzz_finding("an input that could not be read", "");
  check_document(*doc);
  const std::string written = scratch_folder() + "/written.xml";
  if (!doc->Save(written)) fuzz_finding("a document that could not be written", written);
  std::unique_ptr<QMXXmlClass> again = QMXXmlClass::Load(written);
  if (!again) fuzz_finding("a written document that could not be read", written);
  check_document(*again);
  const std::string read = elements_and_attributes(*doc->GetRoot());
  if (!read.empty()) {
    if (!again->GetDamage().empty()) fuzz_finding("a written file that does not nest", again->GetDamage());
    if (again->GetUnclosedCommentLine() != 0) fuzz_finding("a written file with an open comment", written);
    if (elements_and_attributes(*again->GetRoot()) != read)
      fuzz_finding("elements or attribute values that do not read back", read);
  }
  ::unlink(written.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200000) return 0;
  static const int kNoExit[] = {0};
  scratch_folder();
  fuzz_run_guarded(read_write_read, data, size, kNoExit);
  return 0;
}
