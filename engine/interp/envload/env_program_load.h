/* Environment analyses that load their program first: each resets the program model, the
 * interpreter and the error container, reads the library programs and the given program texts,
 * links, writes anaerrors.txt in the working folder, and then analyses the loaded program, which
 * stays loaded for the caller.
 */
#pragma once

#include <string>
#include <vector>

// Loads omvex.ovs and stdlib.ovs of the install folder and the programs in list order; while
// env_derive_write_flag is set, writes the derived interface description to descriptionFile.
void env_derive_interface_file(const std::vector<std::string>& programs, const std::string& descriptionFile);

// Loads like env_derive_interface_file and appends the signatures through which class K is entered
// from outside (env_class_entry_signatures), in byte-wise order.
void env_collect_class_entry_functions(const std::vector<std::string>& programs, const std::string& className,
                                       std::vector<std::string>& signatures);

// Loads omvex.ovs and the programs in list order, writes functions.txt and classes.txt in the
// working folder, and runs the relevance analysis.
void env_load_and_compute_relevance(const std::vector<std::string>& programs);
