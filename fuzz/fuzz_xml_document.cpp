// Fuzz target: the reader and writer of the add-in's XML dialect (QMXXmlClass).
//
// The input is read as a file, the document written, and the written file read again. Neither
// reading may crash or end the process. Checked on both documents: every child list is linked both
// ways and names its owner as parent, only roots and elements have children, and every "id"
// attribute selects an element that carries that id.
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
