// qmxhost's command line: its options, its model file and the commands given as arguments, and the
// parsing of one command (an argument, or a line of a --run file or of standard input).
#pragma once

#include <string>
#include <vector>

namespace qmxhost::program {

// One command: its word and its arguments.
struct Command {
    std::string word;
    std::string first;  // NAME, PATH, CONFIG, MODEL or FILE; the whole TEXT of "do"
    std::string rest;   // a helper's ARG
    bool hasRest = false;
};

// What the command line asks for.
struct Options {
    std::string addin, runFile, savePath, modelPath, registryFile, registerLib, unregisterLib;
    std::vector<std::string> preloads;
    std::vector<Command> commands;
    bool progress = false;
};

// Reads the arguments (those after the program's name). False when the program ends at once with
// *exit: after printing the help (--help), or after reporting a bad command line.
bool parseArguments(const std::vector<std::string>& args, Options* options, int* exit);

// Parses one command line; false with *error set for a bad one.
bool parseCommand(const std::string& line, Command* command, std::string* error);

// Reports a bad command line, with where to find the usage; the exit status of one.
int usage(const std::string& message);

}  // namespace qmxhost::program
