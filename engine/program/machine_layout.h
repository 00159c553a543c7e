/* Machine layout: where the regions of the OOVM memory lie, how a thread block is laid out, the
 * fixed addresses of the machine's control words and the error codes of run-time faults. None of
 * it is compiled in: it comes from the layout file conf.ovm in the engine's install folder.
 *
 * The 36 layout values are process-wide, 0 when the engine is loaded, and keep their value until a
 * later reading of conf.ovm names their key again. "Address" is an index into the machine memory,
 * "offset" a word offset inside one thread block: thread t's block begins at
 * OOVMTHREADINFOSTARTPOS + t * OOVMTHREADINFOSIZE, its stack at
 * OOVMSTACKSTART + t * OOVMMAXTHREADSTACKSIZE.
 *
 * conf.ovm, read line by line through read_line:
 *   - the first line is a header and is not interpreted (only a first key "END" stops at once);
 *   - every further line is key "|" value ["|" anything]; empty keys and keys beginning with "//"
 *     are comment lines; a key that names a layout value sets it to the value's leading decimal
 *     integer (0 when it has none); any other key is ignored; a key met twice takes the later value;
 *   - a line "END" or the end of the file ends the reading.
 *
 * The layout is checked once, when the engine is initialised (machine_layout_init): a missing file,
 * a size that is not positive, a region, thread block or control word outside the memory, or room
 * for fewer than kMinThreadSlots threads is an error that the engine keeps, and every later program
 * load fails with it (machine_layout_report_error), instead of dividing by zero or writing outside
 * the memory.
 *
 * Nothing here is locked: the values are written at initialisation, on the engine's calling
 * thread, before anything reads them.
 */
#pragma once

#include <cstdint>
#include <string>

/* ---- Layout values (one per key of conf.ovm) ---- */
// The engine's own (hidden in its library): so declared, the position-independent engine reads
// each with one load instead of an address load from the global offset table first, on every
// thread-block address the step loop, the handlers and the store compute.
#pragma GCC visibility push(hidden)

extern std::int32_t OOVMMEMORYSIZE;               // words of the memory and of each parallel array
extern std::int32_t OOVMDISABLELLE;               // non-zero: no livelock report
extern std::int32_t OOVMPROGRAMSIZE;              // read and kept
extern std::int32_t OOVMSTACKSTART;               // first word of thread 0's stack
extern std::int32_t OOVMTMPHEAPSTART;             // end of the thread-stack area
extern std::int32_t OOVMHEAPSTART;                // first static variable; the heap follows the statics
extern std::int32_t OOVMTHREADCOUNTPOS;           // control word: number of threads in use
extern std::int32_t OOVMACTIVETHREADPOS;          // read and kept
extern std::int32_t OOVMTHREADINFOSIZE;           // words per thread block
extern std::int32_t OOVMTHREADINFOSTARTPOS;       // address of thread block 0
extern std::int32_t OOVMTHREADNUMOFFSET;          // block offsets ...
extern std::int32_t OOVMSTACKSTARTOFFSET;
extern std::int32_t OOVMSTACKSIZEOFFSET;
extern std::int32_t OOVMSTACKPOINTEROFFSET;
extern std::int32_t OOVMFRAMEPOINTEROFFSET;
extern std::int32_t OOVMPROGRAMCOUNTEROFFSET;
extern std::int32_t OOVMMAXTHREADSTACKSIZE;       // words per thread stack
extern std::int32_t OOVMTHREADOBJECTOFFSET;
extern std::int32_t OOVMTHREADSTATUSOFFSET;
extern std::int32_t OOVMATOMICBITPOS;             // control word: atomic-section owner + 1, or 0
extern std::int32_t OOVMTHREADFUNCINDEXOFFSET;
extern std::int32_t OOVMTHREADATOMICOFFSET;
extern std::int32_t OOVMTHREADLOCKLISTOFFSET;
extern std::int32_t OOVMTHREADLOCKLISTSIZE;       // read and kept
extern std::int32_t OOVMTHREADWAITLISTOFFSET;
extern std::int32_t OOVMTHREADWAITLISTSIZE;       // read and kept
extern std::int32_t OOVMERRORPOS;                 // control word: error code of a run-time fault
extern std::int32_t OOVMNULLPOINTERERROR;         // error codes ...
extern std::int32_t OOVMTYPECASTERROR;
extern std::int32_t OOVMDEADLOCKERROR;
extern std::int32_t OOVMLIVELOCKERROR;
extern std::int32_t OOVMARRAYBOUNDSERROR;
extern std::int32_t OOVMDIVIDEBYZEROERROR;
extern std::int32_t OOVMASSERTIONVIOLATIONERROR;
extern std::int32_t OOVMSYMCONSTRAINTERROR;
extern std::int32_t OOVMLOOPPOS;                  // control word set by a LOOP pragma

// Number of thread stacks: (OOVMTMPHEAPSTART - OOVMSTACKSTART) / OOVMMAXTHREADSTACKSIZE, truncated
// toward zero; computed after every complete reading of conf.ovm (0 while the stack size is 0).
extern std::int32_t oovm_thread_stack_count;
#pragma GCC visibility pop

// The fewest thread slots an engine can run with: the thread instructions hand out up to 11.
inline constexpr std::int32_t kMinThreadSlots = 11;

/* ---- Reading and checking ---- */

// Reads the layout file at path and sets the layout values it names, then the number of thread
// stacks. Returns false, changing nothing, when the file cannot be opened.
bool read_conf_ovm(const std::string& path);

// Checks the current layout values. Returns the empty text when the engine can run with them,
// else one message naming the first fault found (a size that is not positive, a region, thread
// block or stack outside memory words 1 .. OOVMMEMORYSIZE - 1, overlapping regions, a control
// word outside the memory or inside a region, room for fewer than kMinThreadSlots threads, error
// codes that are not distinct or not below -2).
std::string machine_layout_check();

// Engine initialisation: reads the layout from path (conf_ovm_path() of the install folder when
// empty) and checks it. Remembers and returns the error text, empty when the layout is sound; the
// error is also added to the error container.
std::string machine_layout_init(const std::string& path = {});

// The error that the last machine_layout_init found, empty when none (or before the first one).
const std::string& machine_layout_error();

// Keeps error as the machine's error, as machine_layout_init keeps a layout error: set-up uses it
// when the machine arrays cannot be made. Every later load fails with it, until the next
// machine_layout_init.
void machine_layout_error_set(std::string error);

// For every program load, after the error container was emptied: adds the layout error to the
// container when there is one, so that the load fails. Returns true when the layout is sound.
bool machine_layout_report_error();
