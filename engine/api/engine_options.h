/* The engine's global options that are set through its exports. For now the two folders:
 * the working folder (outputs) and the install folder (conf.ovm, symtab, library programs).
 * Each setter keeps a copy of the caller's text, replacing the previous value, and returns 1.
 * The values themselves live with the path builders in engine_errors.h, where the lower layers
 * read them.
 */
#pragma once

namespace sarnol {

// A null folder makes the option absent again (an empty text).
int setWorkingDir(const char* folder);
int setInstallDir(const char* folder);

}  // namespace sarnol
