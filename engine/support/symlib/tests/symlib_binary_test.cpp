// The binary form of the symbol tables: layout, round trips, byte order, and damaged files.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "symlib.h"
#include "symlib_internal.h"
#include "symlib_test_util.h"

using namespace symlib_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A body of records built by hand, in either byte order.
class Body {
 public:
  // Least significant byte first is the default; it belongs to the order code 2 that file_image
  // uses by default.
  explicit Body(bool msb_first = false) : msb_(msb_first) {}
  // Each step returns the extended body, so that bodies are written as one chain.
  Body i32(int v) const {
    Body b = *this;
    // The conversion to unsigned makes the shifts well defined for negative values: -1 becomes
    // four bytes of 0xff.
    auto u = static_cast<unsigned>(v);
    // Takes the lowest byte first, or the highest first when msb_ is set. For example 300, which
    // is 0x12c, gives 2c 01 00 00 or 00 00 01 2c.
    for (int k = 0; k < 4; ++k)
      b.bytes_.push_back(static_cast<unsigned char>(u >> (8 * (msb_ ? 3 - k : k))));
    return b;
  }
  // A single byte has no byte order. Class, kind, mode, type and speed codes are stored this way,
  // and only the low eight bits of v are kept.
  Body byte(int v) const {
    Body b = *this;
    b.bytes_.push_back(static_cast<unsigned char>(v));
    return b;
  }
  // A text is its length as four bytes followed by its characters, with no terminator. "i" takes 5
  // bytes and the empty text 4.
  Body str(const std::string& s) const {
    Body b = i32(static_cast<int>(s.size()));
    b.bytes_.insert(b.bytes_.end(), s.begin(), s.end());
    return b;
  }
  // These are the bytes before scrambling. The reference is valid only as long as its Body, so a
  // caller with a temporary Body has to copy them.
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  bool msb_;
  std::vector<unsigned char> bytes_;
};

// Builds the 20 header bytes: 6 letters, 13 bytes of 0xff and the order code. Code 1 means most
// significant byte first, 2 least significant first.
std::string header(int order) {
  std::string h = "SYMLIB" + std::string(13, '\xff');
  h += static_cast<char>(order);
  return h;
}

// A complete file image: header and scrambled body.
std::string file_image(const Body& body, int order = 2) {
  // The order code is not checked against the body. Callers must pass a matching pair, or one that
  // differs on purpose.
  std::string img = header(order);
  img.append(body.bytes().begin(), body.bytes().end());
  // The scrambling gets the whole image, header included, and its total length. It leaves the
  // first 20 bytes alone, as the layout test confirms.
  symlib_detail::binary_scramble(reinterpret_cast<unsigned char*>(img.data()),
                                 static_cast<long>(img.size()));
  return img;
}

// Records of a small table: an integer type and a variable of it.
Body small_body(bool msb) {
  // A record starts with name, short name and class byte, 2 for a type and 0 for a variable. The
  // integer type adds its type byte and bounds, 19 bytes in all. The variable adds kind, mode,
  // type name, initial text and speed, 24 bytes in all.
  return Body(msb)
      .str("i").str("").byte(2).byte(0).i32(-1).i32(300)
      .str("v").str("sv").byte(0).byte(0).byte(0).str("i").str("").byte(2);
}

TEST(SymlibBinary, WriterProducesTheHeaderAndRecordLayout) {
  TempFolder dir{"symlib_test"};
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* i = symlib_symtab_insert_type_integer(t, "i", nullptr, -1, 300);
  symlib_symtab_insert_variable(t, "v", "sv", SYMLIB_OBJECT_DATA, SYMLIB_MODE_INPUT, i, nullptr,
                                SYMLIB_EVENT_SLOW);
  std::string path = dir.file("t.bin");
  symlib_symtab_write(path.c_str(), t);  // a new table holds the binary format
  std::string bytes = read_file(path);
  // The written file must equal the image built by hand, which fixes the record layout without any
  // help from the reader. The null initial value of v appears there as an empty text.
  EXPECT_EQ(bytes, file_image(small_body(false)));
  // Every body byte is scrambled, the header never.
  const std::vector<unsigned char> plain = small_body(false).bytes();
  // The sizes have to agree before the loop below indexes the file by positions of the plain body,
  // so a mismatch ends the test here.
  ASSERT_EQ(bytes.size(), 20 + plain.size());
  EXPECT_EQ(bytes.substr(0, 20), header(2));
  for (size_t k = 0; k < plain.size(); ++k)
    EXPECT_NE(static_cast<unsigned char>(bytes[20 + k]), plain[k]) << k;
  EXPECT_EQ(symlib_file_format_get(path.c_str()), SYMLIB_FORMAT_BINARY);
  symlib_symtab_free(t);
}

TEST(SymlibBinary, WriteAndReadBackKeepsEveryField) {
  TempFolder dir{"symlib_test"};
  symlib_symtab* t = sample_table();
  std::string path = dir.file("t.bin");
  // The binary writer is called directly, so the format stored in the sample table plays no part.
  symlib_symtab_write_binary(path.c_str(), t);
  symlib_symtab* back = symlib_symtab_read(path.c_str());
  EXPECT_EQ(*back->file_format, SYMLIB_FORMAT_BINARY);
  expect_same_objects(t, back);
  EXPECT_EQ(symlib_symtab_find(back, "e")->mode, SYMLIB_MODE_INSTANT_OUTPUT);
  // Empty short names and init expressions read back as none.
  EXPECT_EQ(symlib_symtab_find(back, "integer")->shortname, nullptr);
  EXPECT_EQ(symlib_symtab_find(back, "x")->initexpr, nullptr);
  EXPECT_EQ(symlib_symtab_find(back, "green")->shortname, nullptr);
  std::string again = dir.file("again.bin");
  symlib_symtab_write(again.c_str(), back);
  // Byte-equal files show that nothing is lost or reordered on a second pass, including fields
  // that the comparison of objects might not reach.
  EXPECT_EQ(read_file(path), read_file(again));
  // The text written from either table is the same.
  EXPECT_EQ(dump_text(t), dump_text(back));
  symlib_symtab_free(back);
  symlib_symtab_free(t);
}

TEST(SymlibBinary, MostSignificantByteFirstReadsEqual) {
  TempFolder dir{"symlib_test"};
  std::string msb = dir.file("msb.bin");
  std::string lsb = dir.file("lsb.bin");
  // Both files hold the same records; only the order of the integer bytes and the order code in
  // the header differ.
  write_file(msb, file_image(small_body(true), 1));
  write_file(lsb, file_image(small_body(false), 2));
  symlib_symtab* a = symlib_symtab_read_binary(msb.c_str());
  symlib_symtab* b = symlib_symtab_read_binary(lsb.c_str());
  EXPECT_EQ(symlib_symtab_find(a, "i")->integer_lower_bound, -1);
  // This bound is what tells the orders apart. -1 has the same bytes either way, but 300 read in
  // the wrong order would be 0x2c010000, that is 738263040.
  EXPECT_EQ(symlib_symtab_find(a, "i")->integer_upper_bound, 300);
  expect_same_objects(a, b);
  symlib_symtab_free(a);
  symlib_symtab_free(b);
}

TEST(SymlibBinary, ShortFilesAndForeignHeadersAreText) {
  TempFolder dir{"symlib_test"};
  std::string short_text = dir.file("short");
  // At 16 characters the text is shorter than the 20-byte header, so detection has to cope with a
  // file that ends inside it.
  write_file(short_text, "symbol_table end");
  EXPECT_EQ(symlib_file_format_get(short_text.c_str()), SYMLIB_FORMAT_ASCII);
  symlib_symtab* t = symlib_symtab_read(short_text.c_str());
  EXPECT_EQ(t->count, 0);
  EXPECT_EQ(*t->file_format, SYMLIB_FORMAT_ASCII);
  symlib_symtab_free(t);

  std::string nineteen = dir.file("nineteen");
  // A correct header that lacks just its order byte is still not taken as binary.
  write_file(nineteen, header(2).substr(0, 19));
  EXPECT_EQ(symlib_file_format_get(nineteen.c_str()), SYMLIB_FORMAT_ASCII);
  std::string other = dir.file("other");
  std::string img = header(2) + "xxxx";
  // Position 18 is the last of the 13 filler bytes, directly before the order code. One wrong byte
  // there is enough to make the file count as text.
  img[18] = 'x';
  write_file(other, img);
  EXPECT_EQ(symlib_file_format_get(other.c_str()), SYMLIB_FORMAT_ASCII);
  // A file that does not exist counts as text too, so symlib_symtab_read takes the text path and
  // the failed open is reported there.
  EXPECT_EQ(symlib_file_format_get(dir.file("absent").c_str()), SYMLIB_FORMAT_ASCII);
  EXPECT_EQ(symlib_ascii_format_code_get(), 2);

  std::string only_header = dir.file("header");
  // The header alone is a valid binary file and gives an empty table, since reading ends where the
  // data ends on a record boundary.
  write_file(only_header, header(2));
  symlib_symtab* empty = symlib_symtab_read(only_header.c_str());
  EXPECT_EQ(empty->count, 0);
  EXPECT_EQ(*empty->file_format, SYMLIB_FORMAT_BINARY);
  symlib_symtab_free(empty);
}

TEST(SymlibBinary, WriterBufferGrowsInStepsOf25000) {
  // The buffer is shared by the whole process, and earlier writes may have enlarged it. It is
  // released first so that the sizes below start from nothing.
  symlib_detail::binary_write_buffer_release();
  write_byte_to_array(1);
  EXPECT_EQ(symlib_detail::binary_write_buffer_size(), 50000);
  // Together with the byte above this makes 60000 written bytes, more than the first 50000, so one
  // step of 25000 is added.
  for (int k = 1; k < 60000; ++k) write_byte_to_array(k);
  EXPECT_EQ(symlib_detail::binary_write_buffer_size(), 75000);
  // The request counts on top of what is already written: 60000 and 60000 need 120000, and the
  // next step above that is 125000. Taken as a total it would have fitted into 75000.
  symlib_binary_buffer_reserve(60000);
  EXPECT_EQ(symlib_detail::binary_write_buffer_size(), 125000);
  symlib_detail::binary_write_buffer_release();

  // A table whose body passes 50000 bytes reads back whole.
  TempFolder dir{"symlib_test"};
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* r = symlib_symtab_insert_type_real(t, "real", nullptr);
  // A variable with a four-digit number takes 47 bytes, so the 3000 of them come to nearly 140000
  // and the buffer has to grow several times during one write.
  for (int k = 0; k < 3000; ++k)
    symlib_symtab_insert_variable(t, ("variable_number_" + std::to_string(k)).c_str(), nullptr, 1, 1,
                                  r, "0.5", 1);
  std::string path = dir.file("big.bin");
  symlib_symtab_write_binary(path.c_str(), t);
  EXPECT_GT(read_file(path).size(), 100000u);
  symlib_symtab* back = symlib_symtab_read(path.c_str());
  expect_same_objects(t, back);
  symlib_symtab_free(back);
  symlib_symtab_free(t);
}

// A variable of speed none (a timer observer made through an extract) is written as the byte 0
// and read back as none; the text form has no word for it and reads it back as fast.
TEST(SymlibBinary, AVariableWithoutSpeedReadsBackInBothForms) {
  TempFolder dir{"symlib_test"};
  symlib_symtab* t = symlib_symtab_new();
  symlib_symtab_insert_type_integer(t, "i", nullptr, 0, 9);
  symlib_object_extract* e = symlib_object_extract_new();
  e->name = strdup("tm");
  e->obj_class = SYMLIB_CLASS_VAR_DEFINITION;
  e->object = SYMLIB_OBJECT_TIMER;
  e->mode = SYMLIB_MODE_OBSERVER;
  e->event_speed = SYMLIB_EVENT_NONE;
  // The type is given by name and must already be in the table when the extract is inserted, which
  // is why i is entered first.
  e->referenced = strdup("i");
  symlib_object_extract_insert(t, e);
  symlib_object_extract_free(e);
  struct Case {
    const char* what;
    // Both writers have the same signature, so one loop serves both forms and only the expected
    // speed differs.
    void (*write)(const char*, symlib_symtab*);
    int speed;
  };
  const Case cases[] = {
      {"binary", symlib_symtab_write_binary, SYMLIB_EVENT_NONE},
      {"text", symlib_symtab_write_ascii, SYMLIB_EVENT_FAST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file(std::string("t.") + c.what);
    c.write(path.c_str(), t);
    symlib_symtab* back = symlib_symtab_read(path.c_str());
    symlib_object* tm = symlib_symtab_find(back, "tm");
    // The fields are read through this pointer next, so a failed lookup has to stop the test here.
    ASSERT_NE(tm, nullptr);
    EXPECT_EQ(tm->obj_class, SYMLIB_CLASS_VAR_DEFINITION);
    EXPECT_EQ(tm->object, SYMLIB_OBJECT_TIMER);
    EXPECT_EQ(tm->mode, SYMLIB_MODE_OBSERVER);
    EXPECT_EQ(tm->event_speed, c.speed);
    symlib_symtab_free(back);
  }
  symlib_symtab_free(t);
}

TEST(SymlibBinaryDeathTest, RecordErrors) {
  TempFolder dir{"symlib_test"};
  const char* rb = "(symlib_symtab_read_binary):\n";
  struct Case {
    const char* what;
    Body body;
    int code;
    std::string message;
  };
  std::vector<Case> cases;
  // Most bodies with an unknown code stop right at the bad byte. The error must therefore come as
  // soon as the code is read, before the reader asks for more data.
  cases.push_back({"class", Body().str("a").str("").byte(7), -14, std::string(rb) + "unknown class 7\n"});
  cases.push_back({"kind", Body().str("a").str("").byte(0).byte(4), -14,
                   std::string(rb) + "unknown object 4 for class SYMLIB_CLASS_VAR_DEFINITION\n"});
  cases.push_back({"mode", Body().str("a").str("").byte(0).byte(0).byte(11), -14,
                   std::string(rb) + "unknown mode 11 for class SYMLIB_CLASS_VAR_DEFINITION\n"});
  // The speed is the last byte of a variable record, so type i and the rest of the variable must
  // be valid to get that far.
  cases.push_back({"speed",
                   Body().str("i").str("").byte(2).byte(2).str("a").str("").byte(0).byte(0).byte(0)
                       .str("i").str("").byte(3),
                   -14, std::string(rb) + "unknown event 3 for class SYMLIB_CLASS_VAR_DEFINITION\n"});
  cases.push_back({"type", Body().str("a").str("").byte(2).byte(16), -14,
                   std::string(rb) + "unknown type 16 for class SYMLIB_CLASS_TYPE_DEFINITION\n"});
  // The record of t does follow, but too late: names are looked up while v is being read, as in
  // the text form.
  cases.push_back({"forward reference",
                   Body().str("v").str("").byte(0).byte(0).byte(0).str("t").str("").byte(1)
                       .str("t").str("").byte(2).byte(2),
                   -16, "(symlib_object_extract_var_check):\ntype \"t\" not found for\nvariable \"v\""});
  // The two records differ in their type byte, 2 and 4; the name alone makes them duplicates.
  cases.push_back({"duplicate", Body().str("t").str("").byte(2).byte(2).str("t").str("").byte(2).byte(4),
                   -16, "(symlib_object_extract_consistency_check):\nobject \"t\" already defined in symboltable"});
  // A negative count is treated like an empty list and ends in the type check, not in a loop or an
  // allocation.
  cases.push_back({"negative record count", Body().str("r").str("").byte(2).byte(8).i32(-3), -15,
                   "(symlib_object_extract_type_check):\nfound no sub-component for object \"r\"\nat least one is required"});
  cases.push_back({"negative enum count", Body().str("e").str("").byte(2).byte(15).i32(-1), -15,
                   "(symlib_object_extract_type_check):\nillegal number of enum-elements (-1) for enum-type \"e\""});
  // The offset is the place behind the length field: 20 header bytes and 4 for the length make 24.
  // The 5 bytes of "a" bring the file to 29.
  cases.push_back({"absurd text length", Body().i32(0x7fffffff).str("a"), -14,
                   std::string(rb) + "file \"" + dir.file("f.bin") +
                       "\" is truncated or damaged: a record needs 2147483647 bytes at offset 24, the file has 29"});
  cases.push_back({"negative text length", Body().i32(-2).str("a"), -14,
                   std::string(rb) + "file \"" + dir.file("f.bin") +
                       "\" is truncated or damaged: a record needs -2 bytes at offset 24, the file has 29"});
  // Each component name needs at least its 4-byte length, so 0x40000000 names need 4294967296
  // bytes. That is just past 32 bits and has to be computed in a wider type, or it would wrap to 0
  // and pass. The offset is 20 + 5 + 4 + 1 + 1 + 4 = 35.
  cases.push_back({"absurd count", Body().str("r").str("").byte(2).byte(8).i32(0x40000000).str("c"), -14,
                   std::string(rb) + "file \"" + dir.file("f.bin") +
                       "\" is truncated or damaged: a record needs 4294967296 bytes at offset 35, the file has 40"});
  cases.push_back({"nameless record", Body().str("").str("").byte(2).byte(2), -14,
                   std::string(rb) + "file \"" + dir.file("f.bin") +
                       "\" is damaged: object record without a name at offset 24"});
  // The rules of the text reader: names and texts the text form can carry.
  const char* rd = "(symlib_symtab_read):\n";
  // The text form encloses names in single quotes, so a quote inside a name could not be written
  // and read back.
  cases.push_back({"quote in a name", Body().str("a'b").str("").byte(2).byte(2), -15,
                   std::string(rd) + "illegal SMI-identifier \"a'b\""});
  cases.push_back({"element without a name", Body().str("e").str("").byte(2).byte(15).i32(2).str("").str("").str("b").str(""),
                   -15, std::string(rd) + "illegal SMI-identifier \"\""});
  // The offset points behind the offending text: 20 for the header, 5 for the name and 6 for the
  // short name make 31.
  cases.push_back({"quote in a short name", Body().str("a").str("x'").byte(2).byte(2), -14,
                   std::string(rb) + "file \"" + dir.file("f.bin") + "\" is damaged: text with a quote or a line break before offset 31"});
  // An empty initial text counts as none, and mode 10, a constant, requires one. The same record
  // with another mode could pass.
  cases.push_back({"constant with an empty initial text",
                   Body().str("i").str("").byte(2).byte(2).str("k").str("").byte(0).byte(0).byte(10)
                       .str("i").str("").byte(1),
                   -15, "(symlib_object_extract_var_check):\nconstant-declaration \"k\" does not have an init-expression"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reuses the path f.bin, because the messages above were built with it before the
    // loop starts.
    std::string path = dir.file("f.bin");
    write_file(path, file_image(c.body));
    EXPECT_EXIT(symlib_symtab_read(path.c_str()), exits_with(c.code), says(c.code, c.message));
  }
}

// A blank in a name is compacted away, as the text reader does.
TEST(SymlibBinary, BlanksInNamesAreCompacted) {
  TempFolder dir{"symlib_test"};
  std::string path = dir.file("f.bin");
  // The name is stored with its blank, 3 characters long, and must be found as "ab".
  write_file(path, file_image(Body().str("a b").str("").byte(2).byte(2)));
  symlib_symtab* t = symlib_symtab_read(path.c_str());
  EXPECT_NE(symlib_symtab_find(t, "ab"), nullptr);
  symlib_symtab_free(t);
}

TEST(SymlibBinaryDeathTest, HeaderErrorsAndUnknownByteOrder) {
  TempFolder dir{"symlib_test"};
  std::string bad = dir.file("bad");
  // The text is 28 characters long, so it is refused for its content and not for its length. The
  // direct call matters: symlib_symtab_read would send such a file to the text reader.
  write_file(bad, "not a table at all, but long");
  EXPECT_EXIT(symlib_symtab_read_binary(bad.c_str()), exits_with(-14),
              says(-14, "(symlib_symtab_read_binary):\nfile \"" + bad + "\" is not an symlib-binary"));
  std::string shortbin = dir.file("shortbin");
  write_file(shortbin, header(2).substr(0, 19));
  EXPECT_EXIT(symlib_symtab_read_binary(shortbin.c_str()), exits_with(-14),
              says(-14, "(symlib_symtab_read_binary):\nfile \"" + shortbin + "\" is not an symlib-binary"));
  EXPECT_EXIT(symlib_symtab_read_binary("/nonexistent/t.bin"), exits_with(-11),
              says(-11, "(symlib_symtab_read_binary):\nunable to open file \"/nonexistent/t.bin\""));
  symlib_symtab* t = symlib_symtab_new();
  EXPECT_EXIT(symlib_symtab_write_binary("/nonexistent/t.bin", t), exits_with(-11),
              says(-11, "(symlib_symtab_write_binary):\nunable to open file \"/nonexistent/t.bin\""));
  symlib_symtab_free(t);
  // An unknown byte order is reported and taken as most significant byte first.
  std::string odd = dir.file("odd");
  // The body is built most significant byte first to agree with the fallback for the unknown code
  // 7.
  write_file(odd, file_image(small_body(true), 7));
  // Here the child is expected to succeed; running it this way captures the warning on its error
  // output. The bound decides the exit code: 300 gives 0, and any other value, as from the wrong
  // byte order, gives 1.
  EXPECT_EXIT(
      {
        symlib_symtab* r = symlib_symtab_read_binary(odd.c_str());
        exit(symlib_symtab_find(r, "i")->integer_upper_bound == 300 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      ::testing::Eq("\nsymlib WARNING: (smilib_smi_read_binary):\nbinary file contains unknown mode '7'\n\n"));
}

// Every cut of a valid file either ends on a record boundary (a smaller table) or ends the process
// with the damage message; nothing reads past the data.
TEST(SymlibBinary, TruncatedFilesNeverOverRead) {
  TempFolder dir{"symlib_test"};
  // One record of each shape: bounds, names, counts, pairs, bytes and texts.
  symlib_symtab* t = symlib_symtab_new();
  symlib_object* i = symlib_symtab_insert_type_integer(t, "i", "I", -4, 4);
  symlib_object* a = symlib_symtab_insert_type_array(t, "a", nullptr, i, 3, 0);
  const char* names[] = {"p", "q", nullptr};
  const char* shorts[] = {"P", nullptr};
  symlib_object* e = symlib_symtab_insert_type_enum(t, "e", nullptr, names, shorts);
  symlib_object* c = symlib_symtab_insert_type_component(t, "c", nullptr, e);
  symlib_object* cs[] = {c, nullptr};
  symlib_symtab_insert_type_record(t, "r", nullptr, cs);
  // A constant needs an initial value, so this record also supplies a text that is not empty and
  // can be cut in the middle.
  symlib_symtab_insert_variable(t, "k", nullptr, 1, SYMLIB_MODE_CONSTANT, a, "{1}", 2);
  symlib_symtab_insert_reference(t, "ar", nullptr, a);
  std::string whole = dir.file("whole.bin");
  symlib_symtab_write_binary(whole.c_str(), t);
  symlib_symtab_free(t);
  std::string bytes = read_file(whole);
  std::string cut = dir.file("cut.bin");
  std::string err = dir.file("err.txt");
  int readable = 0;
  int damaged = 0;
  // Cuts start at 20 because anything shorter would be read as text. The uncut file is left out,
  // as the round-trip tests cover it.
  for (size_t len = 20; len < bytes.size(); ++len) {
    write_file(cut, bytes.substr(0, len));
    // Output still waiting in the buffers would be copied into the child and might appear twice,
    // so it is flushed before the fork.
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child's error output goes to a file that is emptied for each cut, so the parent sees
      // only the current message. Code 99 tells a failed redirection apart from a result of the
      // reader.
      if (!freopen(err.c_str(), "w", stderr)) _exit(99);
      // The reader ends the process on damage; end it at once with its code, without the
      // sanitizers' exit-time leak scan, which would make each of these children several times
      // slower.
      on_exit([](int code, void*) { _exit(code); }, nullptr);
      // On a record boundary the read returns and the child ends with 0 below. On damage the
      // reader calls exit, and the handler just registered ends the process with the reader's
      // code.
      symlib_symtab_free(symlib_symtab_read(cut.c_str()));
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal, for instance after an access outside its memory, has no exit
    // code. It fails here with the length of the cut.
    ASSERT_TRUE(WIFEXITED(status)) << "cut at " << len;
    int code = WEXITSTATUS(status);
    if (code == 0) {
      ++readable;
    } else {
      ++damaged;
      // The parent sees only the low eight bits of the code, so -14 arrives as 242.
      EXPECT_EQ(code, -14 & 0xff) << len;
      EXPECT_THAT(read_file(err), HasSubstr("is truncated or damaged")) << len;
    }
  }
  // Both outcomes must occur, or the loop has not tested what it should. The cut at 20 already
  // gives an empty table, and a cut one byte later falls inside the first length field.
  EXPECT_GT(readable, 0);
  EXPECT_GT(damaged, 0);
}

}  // namespace
