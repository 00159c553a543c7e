/*
 * The scanner's side of the SMI expression parser (internal to the smi_expr module). The scanner
 * reads one text at a time; its state and the line counter are process-wide.
 */
#ifndef SMI_EXPR_PARSE_STATE_H
#define SMI_EXPR_PARSE_STATE_H

#include <cstdio>

// Starts scanning a copy of the text / an open file (through a buffer of 16384 bytes).
void smi_scan_begin_string(const char* text);
void smi_scan_begin_file(FILE* file);
// Releases the current scanner buffer.
void smi_scan_end();
// Text of the last token read ("" at the end of the text).
const char* smi_scan_token_text();
// True when the last token read was an integer literal outside 32 bits.
bool smi_scan_token_is_bad_integer();
// Line counter: 1 at process start, plus one for every newline scanned since.
int smi_scan_line();

#endif
