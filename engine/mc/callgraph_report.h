/* The call-graph report of the program set-up's code check.
 *
 * callgraph_write_files writes, for every function in signature order, its static and virtual call
 * targets and its indirect calls to callgraph.txt, and divides the functions into those that the
 * thread bodies (member functions whose signature contains ::Execute#"Execute") reach through calls
 * and the others: reachf.txt, unreachf.txt and unreachstm.txt (the source lines of the unreached
 * functions), all in the working folder. A call whose function index names no function writes no
 * record and adds no edge. When callgraph.txt cannot be created the lists are still written, with
 * every function unreached, and one line naming the file goes to the engine's message log; when
 * one of the lists cannot be created none of the three gets a line. The report never stops the
 * set-up and reports nothing to the error container.
 */
#pragma once

#include <string>

void callgraph_write_files(const std::string& path);
