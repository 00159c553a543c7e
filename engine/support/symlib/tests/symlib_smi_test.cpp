// Initial expressions of symbol-table objects are expression texts: after a trip through either
// file form they still parse, against the table read back, to the same expressions.
#include <string>

#include "smi_expr.h"
#include "symlib.h"
#include "symlib_test_util.h"

using namespace symlib_test;

namespace {

const char* kTable =
    "symbol_table\n"
    "('integer','',integer(-100,100)),\n"
    "('color','',enum(('red',),('green',))),\n"
    "('arr','',array('integer',1,3)),\n"
    "('k','',data_item(constant,'integer','3 + 4 * 2',fast)),\n"
    "('k2','',data_item(constant,'integer','k - 1',fast)),\n"
    "('c','',data_item(constant,'color','green',slow)),\n"
    "('a','',data_item(constant,'arr','{1, -2, 3}',fast))\n"
    "end\n";

std::string parsed_text(symlib_symtab* t, const char* name) {
  const char* init = symlib_object_initexpr_get_NC(symlib_symtab_find(t, name));
  SmiExpr* e = smi_expr_parse(init, 3, t);
  if (!e) return "<no parse>";
  char* s = smi_expr_to_string(e);
  std::string out = s ? s : "<null>";
  free(s);
  smi_expr_free(e);
  return out;
}

TEST(SymlibSmi, InitialExpressionsSurviveBothFileForms) {
  TempFolder dir{"symlib_test"};
  symlib_symtab* t = scan_text(kTable);
  std::string text_path = dir.file("t.txt");
  std::string bin_path = dir.file("t.bin");
  symlib_symtab_write_ascii(text_path.c_str(), t);
  symlib_symtab_write_binary(bin_path.c_str(), t);
  symlib_symtab* from_text = symlib_symtab_read(text_path.c_str());
  symlib_symtab* from_bin = symlib_symtab_read(bin_path.c_str());
  for (const char* name : {"k", "k2", "c", "a"}) {
    SCOPED_TRACE(name);
    std::string original = parsed_text(t, name);
    EXPECT_NE(original, "<no parse>");
    EXPECT_EQ(parsed_text(from_text, name), original);
    EXPECT_EQ(parsed_text(from_bin, name), original);
  }
  // Names in the expressions bind to the objects of the table read back.
  SmiExpr* e = smi_expr_parse(symlib_object_initexpr_get_NC(symlib_symtab_find(from_bin, "k2")), 3,
                              from_bin);
  ASSERT_NE(e, nullptr);
  char* s = smi_expr_to_string(e);
  EXPECT_NE(std::string(s).find('k'), std::string::npos);
  free(s);
  smi_expr_free(e);
  symlib_symtab_free(from_bin);
  symlib_symtab_free(from_text);
  symlib_symtab_free(t);
}

}  // namespace
