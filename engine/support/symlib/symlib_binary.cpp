// Binary form of the symbol tables: a 20-byte header ("SYMLIB", 13 bytes 0xFF, the byte order
// of the body) and the scrambled body of length-prefixed object records.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "symlib.h"
#include "symlib_internal.h"

using namespace symlib_detail;

namespace {

// Offsets 0 to 18 hold the magic, offset 19 holds the order code, and the first record starts at
// offset 20. The magic is 6 + 13 = 19 bytes long, so kMagicSize also serves as the index of the
// order byte.
constexpr long kHeaderSize = 20;
constexpr long kMagicSize = 19;
constexpr long kInitialBuffer = 50000;
constexpr long kBufferGrowth = 25000;
// The writer stores kOrderLsbFirst in every header; the reader accepts both codes.
constexpr unsigned char kOrderMsbFirst = 1;
constexpr unsigned char kOrderLsbFirst = 2;

// Scrambling key: body byte i (counted from the start of the body) is xor-ed with key[i % 8].
constexpr unsigned char kScramble[8] = {0x5A, 0xC3, 0x96, 0x3C, 0xA5, 0x69, 0x1F, 0xE7};

// The 19 bytes are put together on the first call and kept in a static array, so later calls
// return the same pointer. Callers must only read through it.
const unsigned char* magic() {
  static unsigned char m[kMagicSize];
  static bool ready = false;
  if (!ready) {
    memcpy(m, "SYMLIB", 6);
    memset(m + 6, 0xFF, 13);
    ready = true;
  }
  return m;
}

// Xor undoes itself, so the same call scrambles a finished buffer and restores one that was read.
// The length counts from the start of the header, and the header stays in clear, which lets the
// format be recognised without unscrambling. Byte 29, for example, is combined with kScramble[(29
// - 20) % 8] = kScramble[1]. A length of 20 or less changes nothing.
void scramble(unsigned char* data, long length) {
  for (long i = kHeaderSize; i < length; ++i) data[i] ^= kScramble[(i - kHeaderSize) % 8];
}

// ---- Writer state (process-wide: one write at a time) ------------------------------------------

struct WriteBuffer {
  // A null pointer means that nothing has been reserved yet. The block can move whenever room is
  // reserved, so keep offsets into it, not pointers.
  unsigned char* data = nullptr;
  // Allocated bytes, always more than used after a reservation.
  long size = 0;
  long used = 0;
};
WriteBuffer g_w;

// ---- Reader state (process-wide: one read at a time) -------------------------------------------

struct ReadBuffer {
  unsigned char* data = nullptr;
  long size = 0;  // bytes of the file
  // Offset from the start of the file, header included. The reading functions call need before
  // they advance it, so it does not pass size.
  long pos = 0;
  int order = kOrderLsbFirst;
  std::string path;
};
ReadBuffer g_r;

const char* kReadOp = "(symlib_symtab_read_binary):\n";

// Every read of the body goes through here: a record that runs past the end of the file (a
// truncated or damaged file, an absurd length or count) ends the reading with a message.
void need(long bytes) {
  // The request is compared with what is left instead of being added to pos, so a huge length
  // cannot overflow the sum. With size 100 and pos 96, need(4) passes and need(5) is refused.
  // Negative values, which a damaged length prefix can yield, are refused as well. Callers go on
  // to read without a check of their own.
  if (bytes < 0 || bytes > g_r.size - g_r.pos)
    symlib_error(SYMLIB_ERR_USAGE,
                 "%sfile \"%s\" is truncated or damaged: a record needs %ld bytes at offset %ld, "
                 "the file has %ld",
                 kReadOp, g_r.path.c_str(), bytes, g_r.pos, g_r.size);
}

// Runs before a read starts and again after it succeeds. After a read that failed, the buffer
// stays allocated until the next read begins and releases it here.
void release_read_buffer() {
  free(g_r.data);
  g_r.data = nullptr;
  g_r.size = 0;
  g_r.pos = 0;
  g_r.order = kOrderLsbFirst;
  g_r.path.clear();
}

}  // namespace

namespace symlib_detail {

// Gives the allocated capacity, not the number of bytes written so far.
long binary_write_buffer_size() { return g_w.size; }

void binary_scramble(unsigned char* data, long length) { scramble(data, length); }

void binary_write_buffer_release() {
  free(g_w.data);
  // Size and offset are reset together with the pointer, so the next reservation starts with a
  // fresh block and writing begins at offset 0.
  g_w = WriteBuffer{};
}

}  // namespace symlib_detail

// ---- Writer's buffer --------------------------------------------------------------------------

void symlib_binary_buffer_reserve(long bytes) {
  // Makes room for the given number of bytes after used but does not advance used; the caller
  // stores its bytes and moves the offset itself.
  if (bytes < 0) symlib_error_arguments("(symlib_binary_buffer_reserve)");
  if (!g_w.data) {
    g_w.data = static_cast<unsigned char*>(xmalloc(kInitialBuffer));
    g_w.size = kInitialBuffer;
    g_w.used = 0;
  }
  // Growth goes on until used + bytes is strictly below the size. With used 49996 and 4 bytes
  // wanted, the sum 50000 reaches the size 50000, so the buffer grows to 75000. A large request
  // adds several steps here but costs one xrealloc.
  long size = g_w.size;
  while (g_w.used + bytes >= size) size += kBufferGrowth;
  if (size != g_w.size) {
    g_w.data = static_cast<unsigned char*>(xrealloc(g_w.data, static_cast<std::size_t>(size)));
    g_w.size = size;
  }
}

// The bytes go out lowest first whatever the machine's own order is, which matches the code in the
// header: 258 becomes 02 01 00 00. The shifts work on an unsigned copy, so negative values keep
// their bit pattern and -1 becomes four bytes FF.
void write_int_to_array(int value) {
  symlib_binary_buffer_reserve(4);
  auto u = static_cast<unsigned int>(value);
  for (int i = 0; i < 4; ++i) g_w.data[g_w.used++] = static_cast<unsigned char>(u >> (8 * i));
}

// Keeps just the low 8 bits. The callers here pass class bytes, bit positions and event speeds,
// after write_record has checked them.
void write_byte_to_array(int value) {
  symlib_binary_buffer_reserve(1);
  g_w.data[g_w.used++] = static_cast<unsigned char>(value);
}

// Stores a 4-byte length and then the characters without a terminator, so "ab" takes 6 bytes. A
// null text and an empty one both become length 0, and read_string_from_array returns null for
// either.
void write_string_to_array(const char* text) {
  std::size_t n = text ? strlen(text) : 0;
  write_int_to_array(static_cast<int>(n));
  // The room must be reserved before the target address is formed, because the reservation may
  // move the buffer.
  symlib_binary_buffer_reserve(static_cast<long>(n));
  if (n) memcpy(g_w.data + g_w.used, text, n);
  g_w.used += static_cast<long>(n);
}

// Returns the number of bytes that fwrite accepted, which can be less than size; the caller has to
// compare the two. A null buffer is allowed when there is nothing to write.
long write_array_to_disk(FILE* stream, const unsigned char* buffer, long size) {
  if (!stream || (!buffer && size > 0)) symlib_error_arguments("(write_array_to_disk)");
  if (size <= 0) return 0;
  return static_cast<long>(fwrite(buffer, 1, static_cast<std::size_t>(size), stream));
}

// Call it once, after the last record is in the buffer. A second call would restore the plain
// body, and records added later would stay unscrambled. The length is capped at the bytes in use.
void symlib_binary_write_buffer_scramble(long length) {
  if (g_w.data) scramble(g_w.data, length < g_w.used ? length : g_w.used);
}

// ---- Reader's buffer --------------------------------------------------------------------------

int read_int_from_array(void) {
  need(4);
  const unsigned char* p = g_r.data + g_r.pos;
  g_r.pos += 4;
  unsigned int u = 0;
  // The bytes 02 01 00 00 give 258 when the lowest comes first and 33619968 otherwise. The top
  // byte is made unsigned before its shift by 24, since a value of 128 or more would not fit a
  // signed int.
  if (g_r.order == kOrderLsbFirst)
    u = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned int>(p[3]) << 24);
  else
    u = p[3] | (p[2] << 8) | (p[1] << 16) | (static_cast<unsigned int>(p[0]) << 24);
  return static_cast<int>(u);
}

// The result lies between 0 and 255, so callers that check a code only need an upper limit.
int read_byte_from_array(void) {
  need(1);
  return g_r.data[g_r.pos++];
}

// The caller owns the returned copy. Length 0 yields null, and a negative length is stopped by
// need before it can reach the allocation.
char* read_string_from_array(void) {
  int n = read_int_from_array();
  need(n);
  if (n == 0) return nullptr;
  // One byte more than the stored length, for the terminator that the file does not hold.
  char* s = static_cast<char*>(xmalloc(static_cast<std::size_t>(n) + 1));
  memcpy(s, g_r.data + g_r.pos, static_cast<std::size_t>(n));
  s[n] = '\0';
  g_r.pos += n;
  return s;
}

void symlib_binary_read_buffer_scramble(long length) {
  if (g_r.data) scramble(g_r.data, length < g_r.size ? length : g_r.size);
}

void read_array_from_disk(FILE* stream) {
  if (!stream) symlib_error_arguments("(read_array_from_disk)");
  // The size comes from seeking to the end, so the stream must be seekable.
  if (fseek(stream, 0, SEEK_END) != 0)
    symlib_error(SYMLIB_ERR_USAGE, "%strouble reading binary file\nunable to seek end", kReadOp);
  long size = ftell(stream);
  if (size < 0) symlib_error(SYMLIB_ERR_USAGE, "%sunable to detect size of file", kReadOp);
  rewind(stream);
  free(g_r.data);
  // The extra byte keeps the request above zero for an empty file.
  g_r.data = static_cast<unsigned char*>(xmalloc(static_cast<std::size_t>(size) + 1));
  std::size_t got = fread(g_r.data, 1, static_cast<std::size_t>(size), stream);
  if (static_cast<long>(got) != size)
    symlib_error(SYMLIB_ERR_USAGE,
                 "%sbinary read failed! Trouble with File-System!\nonly %ld of %ld have been "
                 "successfully read",
                 kReadOp, static_cast<long>(got), size);
  // The size has to be set before the unscrambling below, which caps its length at g_r.size and
  // would otherwise leave the body scrambled.
  g_r.size = size;
  g_r.pos = 0;
  // This happens before the header has been checked. It does not disturb that check, since the
  // first 20 bytes are left alone.
  symlib_binary_read_buffer_scramble(size);
}

// ---- Format probe -----------------------------------------------------------------------------

int symlib_file_format_get(const char* path) {
  if (!path) symlib_error_arguments("(symlib_file_format_get)");
  FILE* f = fopen(path, "rb");
  // A file that cannot be opened is reported as text, so this result does not prove that the file
  // exists.
  if (!f) return SYMLIB_FORMAT_ASCII;
  unsigned char head[kHeaderSize];
  std::size_t n = fread(head, 1, sizeof head, f);
  fclose(f);
  // Fewer than 20 bytes cannot hold the header, and the rest of head would be uninitialised.
  if (n < static_cast<std::size_t>(kHeaderSize)) return SYMLIB_FORMAT_ASCII;
  // Compares the 19 magic bytes and leaves out the order byte, so a file with an unknown order
  // code still counts as binary.
  return memcmp(head, magic(), kMagicSize) == 0 ? SYMLIB_FORMAT_BINARY : SYMLIB_FORMAT_ASCII;
}

int symlib_ascii_format_code_get(void) { return SYMLIB_FORMAT_ASCII; }

// ---- Writing ----------------------------------------------------------------------------------

namespace {

const char* kDumpOp = "(symlib_symtab_dump_object_binary):\n";

// Turns a one-bit flag into its bit number so that it fits a byte: 8 becomes 3, and the reader
// restores it with 1 << 3.
int bit_position(int value) {
  int p = 0;
  while (value > 1) {
    value >>= 1;
    ++p;
  }
  return p;
}

// value & (value - 1) removes the lowest set bit, so it is zero for a single flag: 4 & 3 is 0, but
// 6 & 5 is 4. Zero needs its own test, as it would pass this one.
bool single_bit(int value, int max) {
  return value > 0 && value <= max && (value & (value - 1)) == 0;
}

void write_names(const symlib_object* o) {
  // The count goes in front of the names, so it is found first. Counting stops at components_count
  // or at a null entry, whichever comes first; a missing array counts as 0.
  int n = 0;
  while (o->components && n < o->components_count && o->components[n]) ++n;
  write_int_to_array(n);
  for (int i = 0; i < n; ++i) write_string_to_array(o->components[i]->name);
}

const char* binary_ref_name(const symlib_object* o) {
  return o->type_reference ? o->type_reference->name : nullptr;
}

// A record is name, short name, class byte and then the fields of that class. Class bytes are
// indexes into kClassOfByte, and the fields must keep the order in which read_record takes them,
// since nothing in the record labels them.
void write_record(const symlib_object* o) {
  // Check the codes before anything of the record is written.
  switch (o->obj_class) {
    case SYMLIB_CLASS_VAR_DEFINITION:
      if (!single_bit(o->object, SYMLIB_OBJECT_TIMER))
        symlib_error(SYMLIB_ERR_USAGE, "%sunknown objecttype %d of \"%s\"", kDumpOp, o->object,
                     text_or_empty(o->name));
      if (!single_bit(o->mode, SYMLIB_MODE_CONSTANT))
        symlib_error(SYMLIB_ERR_USAGE, "%sunknown mode %d for object %s", kDumpOp, o->mode,
                     text_or_empty(o->name));
      // Speeds are checked as a range and stored unchanged, not as a bit position, because "none"
      // is allowed.
      if (o->event_speed < SYMLIB_EVENT_NONE || o->event_speed > SYMLIB_EVENT_SLOW)
        symlib_error(SYMLIB_ERR_USAGE, "%sunknown event speed %d for object %s", kDumpOp,
                     o->event_speed, text_or_empty(o->name));
      break;
    case SYMLIB_CLASS_TYPE_DEFINITION:
      if (!single_bit(o->type, SYMLIB_TYPE_ENUM))
        symlib_error(SYMLIB_ERR_USAGE, "%sunknown TYPE %d\n", kDumpOp, o->type);
      break;
    case SYMLIB_CLASS_VAR_REFERENCE:
    case SYMLIB_CLASS_TYPE_REFERENCE:
    case SYMLIB_CLASS_FUNC_DEFINITION:
      break;
    default:
      // Enumeration elements end up here: they have no record of their own and are written inside
      // that of their enumeration.
      symlib_error(SYMLIB_ERR_USAGE, "%sunsupported class %d detected", kDumpOp, o->obj_class);
  }
  write_string_to_array(o->name);
  write_string_to_array(o->shortname);
  switch (o->obj_class) {
    case SYMLIB_CLASS_VAR_DEFINITION:
      write_byte_to_array(0);
      write_byte_to_array(bit_position(o->object));
      write_byte_to_array(bit_position(o->mode));
      write_string_to_array(binary_ref_name(o));
      write_string_to_array(o->initexpr);
      write_byte_to_array(o->event_speed);
      return;
    case SYMLIB_CLASS_VAR_REFERENCE:
      write_byte_to_array(1);
      write_string_to_array(binary_ref_name(o));
      return;
    case SYMLIB_CLASS_TYPE_REFERENCE:
      write_byte_to_array(3);
      write_string_to_array(binary_ref_name(o));
      return;
    case SYMLIB_CLASS_FUNC_DEFINITION:
      write_byte_to_array(4);
      write_names(o);
      return;
    // After the check above, only type definitions are left; their record continues below the
    // switch.
    default:
      break;
  }
  write_byte_to_array(2);
  write_byte_to_array(bit_position(o->type));
  switch (o->type) {
    case SYMLIB_TYPE_INTEGER:
      write_int_to_array(o->integer_lower_bound);
      write_int_to_array(o->integer_upper_bound);
      break;
    case SYMLIB_TYPE_STRING: write_int_to_array(o->string_length); break;
    case SYMLIB_TYPE_BIT_ARRAY:
      write_int_to_array(o->array_left_bound);
      write_int_to_array(o->array_right_bound);
      break;
    case SYMLIB_TYPE_RECORD:
    case SYMLIB_TYPE_UNION: write_names(o); break;
    case SYMLIB_TYPE_COMPONENT:
    case SYMLIB_TYPE_UNBOUNDED_ARRAY:
    case SYMLIB_TYPE_QUEUE: write_string_to_array(binary_ref_name(o)); break;
    case SYMLIB_TYPE_ARRAY:
      write_int_to_array(o->array_left_bound);
      write_int_to_array(o->array_right_bound);
      write_string_to_array(binary_ref_name(o));
      break;
    // Each name is followed by its short name, so write_names, which stores names alone, does not
    // fit.
    case SYMLIB_TYPE_ENUM: {
      int n = 0;
      while (o->components && n < o->components_count && o->components[n]) ++n;
      write_int_to_array(n);
      for (int i = 0; i < n; ++i) {
        write_string_to_array(o->components[i]->name);
        write_string_to_array(o->components[i]->shortname);
      }
      break;
    }
    // Types without bounds, length, components or element, such as reals, end with the type byte.
    default: break;
  }
}

}  // namespace

void symlib_symtab_dump_object_binary(symlib_object* o) {
  if (!o) symlib_error_arguments("(symlib_symtab_dump_object_binary)");
  // Records refer to other objects by name and the reader inserts each record as soon as it is
  // read, so the order in which they are written matters.
  write_in_dependency_order(o, [](symlib_object* w) { write_record(w); });
}

void symlib_symtab_dump_binary(FILE* stream, symlib_symtab* t) {
  if (!stream || !t) symlib_error_arguments("(symlib_symtab_dump_binary)");
  // The header is appended at the current offset, while scrambling expects it at offset 0. The
  // buffer must therefore be empty on entry, as symlib_symtab_write_binary ensures.
  symlib_binary_buffer_reserve(kHeaderSize);
  memcpy(g_w.data + g_w.used, magic(), kMagicSize);
  g_w.data[g_w.used + kMagicSize] = kOrderLsbFirst;
  g_w.used += kHeaderSize;
  for (int i = 0; i < t->count; ++i) {
    symlib_object* o = t->objects[i];
    // Deleted objects have a count of 0 and are left out.
    if (o->ref_count == 0 || o->obj_class == SYMLIB_CLASS_ENUM_COMPONENT) continue;
    symlib_symtab_dump_object_binary(o);
  }
  clear_marks(t);
  // The table is still only in the buffer here; symlib_symtab_write_binary sends it to the stream
  // afterwards.
  fflush(stream);
}

void symlib_symtab_write_binary(const char* path, symlib_symtab* t) {
  if (!path || !t) symlib_error_arguments("(symlib_symtab_write_binary)");
  FILE* f = fopen(path, "wb");
  if (!f)
    symlib_error(SYMLIB_ERR_FILE_OPEN, "(symlib_symtab_write_binary):\nunable to open file \"%s\"",
                 path);
  // Drops what an earlier, abandoned write may have left, so that the header lands at offset 0.
  binary_write_buffer_release();
  symlib_symtab_dump_binary(f, t);
  symlib_binary_write_buffer_scramble(g_w.used);
  long written = write_array_to_disk(f, g_w.data, g_w.used);
  if (written != g_w.used)
    symlib_error(SYMLIB_ERR_USAGE,
                 "(symlib_symtab_write_binary):\nbinary write failed! Trouble with File-System!\n"
                 "only %ld of %ld bytes have been successfully written",
                 written, g_w.used);
  // Released only after the comparison above, whose message still needs g_w.used.
  binary_write_buffer_release();
  // Closing flushes what the stream still holds, so a full disk may show up only here.
  if (fclose(f) != 0)
    symlib_error(SYMLIB_ERR_USAGE,
                 "(symlib_symtab_write_binary):\nbinary write failed! Trouble with File-System!\n"
                 "unable to close file \"%s\"",
                 path);
}

// ---- Reading ----------------------------------------------------------------------------------

namespace {

// Indexed by the class byte of a record; byte 3, for example, is a type reference. The order must
// match the numbers in write_record.
const int kClassOfByte[] = {SYMLIB_CLASS_VAR_DEFINITION, SYMLIB_CLASS_VAR_REFERENCE,
                            SYMLIB_CLASS_TYPE_DEFINITION, SYMLIB_CLASS_TYPE_REFERENCE,
                            SYMLIB_CLASS_FUNC_DEFINITION};

// Reads count names into a null-terminated array; every name takes 4 bytes or more, so a count
// beyond what the rest of the file can hold is damage, found before anything is allocated.
char** read_names(int count, int per_entry) {
  // A negative count is treated as 0, in line with the callers' loops, which then do not run.
  int n = count > 0 ? count : 0;
  // per_entry is the number of texts stored for each entry. An enumeration with 1000 elements
  // needs 1000 * 4 * 2 = 8000 bytes for the lengths alone.
  need(static_cast<long>(n) * 4 * per_entry);
  // The array is zeroed and has one spare entry, so it is null-terminated at every moment while it
  // is being filled.
  char** names = static_cast<char**>(xcalloc(static_cast<std::size_t>(n) + 1, sizeof(char*)));
  return names;
}

// A text that the text form writes between quotes cannot hold a quote or a line feed: a table
// with one could not be read back from its text form. The text is stored first, so that the
// record frees it when the read is refused.
void read_quotable(char*& target) {
  target = read_string_from_array();
  if (target && strpbrk(target, "'\n"))
    symlib_error(SYMLIB_ERR_USAGE, "%sfile \"%s\" is damaged: text with a quote or a line break before offset %ld",
                 kReadOp, g_r.path.c_str(), g_r.pos);
}

// Fills the extract field by field. What has been read belongs to the extract at once, so the
// caller can free it when an error interrupts the record.
void read_record(symlib_object_extract* e) {
  e->name = read_string_from_array();
  // A record without a name cannot be indexed: it is damage, not an object.
  if (!e->name)
    symlib_error(SYMLIB_ERR_USAGE, "%sfile \"%s\" is damaged: object record without a name at offset %ld",
                 kReadOp, g_r.path.c_str(), g_r.pos);
  // Names follow the rules of the text reader.
  symlib_name_check(e->name);
  read_quotable(e->shortname);
  int cls = read_byte_from_array();
  // Keeps the index inside the five entries of kClassOfByte.
  if (cls > 4) {
    std::string text = std::to_string(cls);
    symlib_error(SYMLIB_ERR_USAGE, "%sunknown class %s\n", kReadOp, text.c_str());
  }
  e->obj_class = kClassOfByte[cls];
  switch (e->obj_class) {
    case SYMLIB_CLASS_VAR_DEFINITION: {
      int kind = read_byte_from_array();
      if (kind > 3)
        symlib_error(SYMLIB_ERR_USAGE, "%sunknown object %d for class %s\n", kReadOp, kind,
                     "SYMLIB_CLASS_VAR_DEFINITION");
      // Reverses bit_position: the stored 2 becomes the flag 4.
      e->object = 1 << kind;
      int mode = read_byte_from_array();
      if (mode > 10)
        symlib_error(SYMLIB_ERR_USAGE, "%sunknown mode %d for class %s\n", kReadOp, mode,
                     "SYMLIB_CLASS_VAR_DEFINITION");
      e->mode = 1 << mode;
      read_quotable(e->referenced);
      read_quotable(e->initexpr);
      // As in the text form, an empty initial text is none.
      if (e->initexpr && !*e->initexpr) {
        // A stored length of 0 has already given null, so this handles a text whose first byte is
        // zero.
        free(e->initexpr);
        e->initexpr = nullptr;
      }
      int speed = read_byte_from_array();
      // None (0), fast or slow: variables made through extracts may have no speed, and the writer
      // writes them so.
      if (speed < SYMLIB_EVENT_NONE || speed > SYMLIB_EVENT_SLOW)
        symlib_error(SYMLIB_ERR_USAGE, "%sunknown event %d for class %s\n", kReadOp, speed,
                     "SYMLIB_CLASS_VAR_DEFINITION");
      e->event_speed = speed;
      return;
    }
    case SYMLIB_CLASS_VAR_REFERENCE:
    case SYMLIB_CLASS_TYPE_REFERENCE:
      e->referenced = read_string_from_array();
      return;
    case SYMLIB_CLASS_FUNC_DEFINITION: {
      e->count = read_int_from_array();
      e->components = read_names(e->count, 1);
      for (int i = 0; i < e->count; ++i) e->components[i] = read_string_from_array();
      return;
    }
    default:
      break;
  }
  int type = read_byte_from_array();
  if (type > 15)
    symlib_error(SYMLIB_ERR_USAGE, "%sunknown type %d for class %s\n", kReadOp, type,
                 "SYMLIB_CLASS_TYPE_DEFINITION");
  e->type = 1 << type;
  switch (e->type) {
    case SYMLIB_TYPE_INTEGER:
      e->integer_lower_bound = read_int_from_array();
      e->integer_upper_bound = read_int_from_array();
      break;
    case SYMLIB_TYPE_STRING: e->string_length = read_int_from_array(); break;
    case SYMLIB_TYPE_BIT_ARRAY:
      e->array_left_bound = read_int_from_array();
      e->array_right_bound = read_int_from_array();
      break;
    case SYMLIB_TYPE_RECORD:
    case SYMLIB_TYPE_UNION:
      e->count = read_int_from_array();
      e->components = read_names(e->count, 1);
      for (int i = 0; i < e->count; ++i) e->components[i] = read_string_from_array();
      break;
    case SYMLIB_TYPE_COMPONENT:
    case SYMLIB_TYPE_UNBOUNDED_ARRAY:
    case SYMLIB_TYPE_QUEUE: e->referenced = read_string_from_array(); break;
    case SYMLIB_TYPE_ARRAY:
      e->array_left_bound = read_int_from_array();
      e->array_right_bound = read_int_from_array();
      e->referenced = read_string_from_array();
      break;
    case SYMLIB_TYPE_ENUM:
      e->count = read_int_from_array();
      e->components = read_names(e->count, 2);
      // The 0 skips the space check, which the line above has already made for both texts of each
      // element.
      e->enum_shortnames = read_names(e->count, 0);
      for (int i = 0; i < e->count; ++i) {
        e->components[i] = read_string_from_array();
        // The list is null-terminated, so a missing name would hide the elements after it.
        if (!e->components[i])
          symlib_error(SYMLIB_ERR_CONSISTENCY, "(symlib_symtab_read):\nillegal SMI-identifier \"%s\"", "");
        symlib_name_check(e->components[i]);
        read_quotable(e->enum_shortnames[i]);
      }
      break;
    default: break;
  }
  // The direction is not stored but follows from the bounds: 7 and 0 give DOWNTO, while 0 and 7 or
  // two equal bounds give TO.
  if (e->type == SYMLIB_TYPE_ARRAY || e->type == SYMLIB_TYPE_BIT_ARRAY)
    e->array_direction = e->array_left_bound > e->array_right_bound ? SYMLIB_DIRECTION_DOWNTO
                                                                    : SYMLIB_DIRECTION_TO;
}

}  // namespace

symlib_symtab* symlib_symtab_read_binary(const char* path) {
  if (!path) symlib_error_arguments("(symlib_symtab_read_binary)");
  FILE* f = fopen(path, "rb");
  if (!f)
    symlib_error(SYMLIB_ERR_FILE_OPEN, "(symlib_symtab_read_binary):\nunable to open file \"%s\"",
                 path);
  // Closes the file on every way out, also when an error unwinds the stack.
  struct Closer {
    FILE* f;
    ~Closer() { fclose(f); }
  } closer{f};
  release_read_buffer();
  // Set after the release, which clears the path; error messages take it from here.
  g_r.path = path;
  read_array_from_disk(f);
  // The size is tested first, so neither the comparison nor the access to the order byte below
  // reads past a short file.
  if (g_r.size < kHeaderSize || memcmp(g_r.data, magic(), kMagicSize) != 0)
    symlib_error(SYMLIB_ERR_USAGE, "%sfile \"%s\" is not an symlib-binary", kReadOp, path);
  unsigned char order = g_r.data[kMagicSize];
  if (order != kOrderLsbFirst && order != kOrderMsbFirst) {
    symlib_warning("(smilib_smi_read_binary):\nbinary file contains unknown mode '%x'\n", order);
    // An unknown code leads to a warning, and the integers are then read highest byte first.
    order = kOrderMsbFirst;
  }
  g_r.order = order;
  g_r.pos = kHeaderSize;
  // A read abandoned by an unwinding stack releases the table and the record read so far.
  struct Partial {
    symlib_symtab* t = symlib_symtab_new();
    symlib_object_extract* e = nullptr;
    ~Partial() {
      if (e) symlib_object_extract_free(e);
      if (t) symlib_symtab_free(t);
    }
  } partial;
  // The file holds no record count; records follow until its last byte. A header without a body
  // gives an empty table.
  while (g_r.pos < g_r.size) {
    partial.e = symlib_object_extract_new();
    read_record(partial.e);
    symlib_object_extract_insert(partial.t, partial.e);
    symlib_object_extract_free(partial.e);
    // Cleared right after the free, or an error in the next round could free the same extract
    // twice.
    partial.e = nullptr;
  }
  release_read_buffer();
  symlib_symtab* t = partial.t;
  // Takes the table away from the destructor, which would otherwise free what is being returned.
  partial.t = nullptr;
  return t;
}
