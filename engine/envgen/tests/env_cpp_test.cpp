#include "env_cpp_writers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_trace_calls.h"
#include "marker_codes.h"

namespace {

const std::string kData = QMX_TEST_DATA;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The fixture program loaded and linked, its interface read, and a folder for the output.
class CppEnvironments : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/env_cpp_XXXXXX";
        dir_ = mkdtemp(pattern);
        engine_working_dir_set(dir_);
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        init_marker_codes();
        OOVMSourceInfo::SOURCEFILEREADER(kData + "/envgen.ovs");
        OOVMSourceInfo::Link();
        ASSERT_TRUE(errorcontainer_list().empty()) << errorcontainer_list().front();
        env_read_interface_file(kData + "/envgen_interface.QMX", description_);
        ASSERT_EQ(description_.classEntries.size(), 2u);
        prefix_ = dir_ + "/ovs.QMX";
        std::filesystem::copy_file(kData + "/envgen_trace.txt", dir_ + "/trace1.txt");
        std::filesystem::copy_file(kData + "/envgen_trace2.txt", dir_ + "/trace2.txt");
        std::ofstream(dir_ + "/list.txt") << dir_ << "/trace1.txt\n" << dir_ << "/unreadable.txt\n" << dir_ << "/trace2.txt\nEND\n";
    }
    void TearDown() override {
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        engine_working_dir_set("");
        engine_trace_file_set("");
        engine_itf_subtype_set(false);
        std::filesystem::remove_all(dir_);
    }

    // A written file with the test's folder shown as "$DIR".
    std::string written(const std::string& name) const {
        std::string text = slurp(prefix_ + name);
        replace_all(text, dir_, "$DIR");
        return text;
    }

    // Compares a written file with its golden file (QMX_UPDATE_GOLDEN=1 rewrites the golden file).
    void expect_golden(const std::string& name, const std::string& golden) const {
        const std::string path = kData + "/golden/" + golden;
        const std::string text = written(name);
        if (std::getenv("QMX_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << text;
        EXPECT_EQ(text, slurp(path)) << golden;
    }

    std::string dir_;
    std::string prefix_;
    InterfaceDescription description_;
};

struct Form {
    const char* name;
    void (*write)(std::string, const InterfaceDescription*);
    const char* trace;  // file of the trace option, in the test's folder
    const char* interface_golden;
    const char* env_golden;
};

const std::vector<Form> kForms = {
    {"plain", env_generate_env, "", "Interface.cpp", "Env.cpp"},
    {"trace", env_write_trace_env_cpp, "trace1.txt", "TraceInterface.cpp", "TraceEnv.cpp"},
    {"prefix trace", env_write_prefix_trace_env_cpp, "trace1.txt", "TraceInterface.cpp", "PrefixTraceEnv.cpp"},
    {"prefix traces", env_write_prefix_traces_env_cpp, "list.txt", "TracesInterface.cpp", "PrefixTracesEnv.cpp"},
    {"macro", env_write_macro_env_cpp, "list.txt", "TracesInterface.cpp", "MacroEnv.cpp"},
};

TEST_F(CppEnvironments, EveryFormIsWrittenAsItsGoldenFile) {
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        engine_trace_file_set(*f.trace ? dir_ + "/" + f.trace : "");
        f.write(prefix_, &description_);
        expect_golden("Interface.cpp", f.interface_golden);
        expect_golden("Env.cpp", f.env_golden);
    }
}

// With the interface-subtype option, the class tests take the subclass forms and nothing else
// changes.
TEST_F(CppEnvironments, TheSubtypeOptionChangesOnlyTheClassTests) {
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        engine_trace_file_set(*f.trace ? dir_ + "/" + f.trace : "");
        engine_itf_subtype_set(true);
        f.write(prefix_, &description_);
        std::string interface = slurp(kData + "/golden/" + f.interface_golden);
        replace_all(interface, "omvex_instanceOf(", "omvex_subinstanceOf(");
        EXPECT_EQ(written("Interface.cpp"), interface);
        std::string env = slurp(kData + "/golden/" + f.env_golden);
        replace_all(env, "omvex_typeOf(", "omvex_subtypeOf(");
        EXPECT_EQ(written("Env.cpp"), env);
    }
}

// Every generated pair compiles against the stand-in headers of the harness, the framework and
// the fixture classes: a wrapper includes the class headers, Interface.cpp and Env.cpp.
TEST_F(CppEnvironments, EveryFormCompiles) {
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        engine_trace_file_set(*f.trace ? dir_ + "/" + f.trace : "");
        for (const bool subtype : {false, true}) {
            engine_itf_subtype_set(subtype);
            f.write(prefix_, &description_);
            const std::string wrapper = dir_ + "/wrapper.cpp";
            std::ofstream(wrapper) << "#include \"DoorCtrl.h\"\n#include \"Lamp.h\"\n#include \"" << prefix_
                                   << "Interface.cpp\"\n#include \"" << prefix_ << "Env.cpp\"\n";
            const std::string command = std::string("'") + QMX_CXX + "' -fsyntax-only -I'" + kData + "' '" + wrapper +
                                        "' > '" + dir_ + "/cxx.log' 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << slurp(dir_ + "/cxx.log");
        }
    }
}

// The operations and events of the fixture program, in the engine's trace format and in the bare
// format, turned into C++.
TEST_F(CppEnvironments, TraceCallsBecomeCpp) {
    const TraceValueMap values{{"sym", "42"}, {"k", "\"v\""}, {"e", ""}, {"OMString$\"x\"", "OMString(\"y\")"}};
    struct Case {
        std::string message;
        std::string cls;
        std::string cpp;
    };
    const std::string unlock = "unlock#\";;DoorCtrl;;unlock\".\"void\".\"int\".\"OMString\"#";
    const std::vector<Case> cases = {
        {"evLock()", "DoorCtrl", "evLock()"},
        {"evLock", "DoorCtrl", "evLock()"},
        {"evLock(5)", "DoorCtrl", "evLock(5)"},                 // the copy constructor is passed over
        {"evLock::evLock#c#(OOINT$sym)", "DoorCtrl", "evLock(42)"},
        {"DoorCtrl::" + unlock + "(OOINT$7,OMString$\"a,b\")", "DoorCtrl", "unlock(7,\"a,b\")"},
        {unlock + "(5,hello)", "DoorCtrl", "unlock(5,\"hello\")"},
        {unlock + "(5,hel,lo)", "DoorCtrl", "unlock(5,\"hel\",lo)"},  // an unquoted "," splits
        {unlock + "(sym,k)", "DoorCtrl", "unlock(42,\"v\")"},      // a value is never quoted
        {unlock + "(1,e)", "DoorCtrl", "unlock(1,)"},
        {unlock + "(1,OMString$\"x\")", "DoorCtrl", "unlock(1,OMString(\"y\"))"},
        {unlock + "(1,x", "DoorCtrl", "unlock(1,\"x\")"},          // no ")": the rest
        {unlock + "(1,x) tail", "DoorCtrl", "unlock(1,\"x\")"},
        {unlock + "(1,x,)", "DoorCtrl", "unlock(1,\"x\",)"},
        {"Lamp::label#l#(OOREF|OOCHAR$\"s\",w,OOREF|DoorCtrl$0)", "Lamp", "label(\"s\",\"w\",0)"},
        {"Base::unlock#u#(3)", "Lamp", "unlock(3)"},             // found in the receiver's class
        {"Lamp::unlock#u#(3)", "Sub", "unlock(3)"},              // found in the trace's class
        {"nothing(a,b)", "Lamp", "nothing(a,b)"},                // no types: as it is
        {unlock + "(hello)", "Lamp", "unlock(hello)"},           // another class's operation
    };
    const EnvProgramIndex index;
    for (const Case& c : cases) {
        EXPECT_EQ(env_trace_call_to_cpp(c.message, values, c.cls), c.cpp) << c.message;
        EXPECT_EQ(env_trace_call_to_cpp(c.message, values, c.cls, index), c.cpp) << c.message;
    }
}

TEST(CallArguments, AreCountedAtTheirCommas) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"f()", 0}, {"f", 0}, {"f(a)", 1}, {"f(a", 1}, {"f(a,b)", 2}, {"f(a,b,)", 3}, {"a,b,", 2}, {"f(a,,b)", 3}, {"a,b", 2}, {"f( )", 1},
    };
    for (const auto& [call, n] : cases) EXPECT_EQ(env_count_call_arguments(call), n) << call;
}

// Inputs that cannot be read give what an empty input gives; an output folder that cannot be
// written gets no file and reads no trace.
TEST_F(CppEnvironments, MissingInputsAndOutputs) {
    // No trace name ever set: the head names the empty text, and no file is read.
    env_write_trace_env_cpp(prefix_, &description_);
    std::string interface = slurp(kData + "/golden/Interface.cpp");
    replace_all(interface, "// interface file\n", "// interface file for trace <>\n");
    replace_all(interface, "counting interface objects\n", "counting interface objects and storing pointers\n");
    EXPECT_EQ(written("Interface.cpp"), interface);
    EXPECT_NE(written("Env.cpp").find("  omvex_atomicbegin();\n\n  wait();\n\n}\n\n"), std::string::npos);

    // A trace list that cannot be opened is an empty list.
    engine_trace_file_set(dir_ + "/no-list.txt");
    env_write_macro_env_cpp(prefix_, &description_);
    EXPECT_NE(written("Env.cpp").find("      i = omvex_nondet(0);\n      switch(i) {\n        default: break;\n"),
              std::string::npos);

    // No description: no class, an empty add function.
    env_write_env_cpp(prefix_, nullptr);
    EXPECT_NE(written("Interface.cpp").find("void checkInterfaceAdd(void* p) {\n}\n"), std::string::npos);
    EXPECT_EQ(written("Env.cpp").find("_obj = 0;"), std::string::npos);

    // An output folder that does not exist: nothing is written anywhere.
    const std::string missing = dir_ + "/missing/ovs.QMX";
    for (const Form& f : kForms) f.write(missing, &description_);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/missing"));
}

// The environment thread of every form with a main loop ends when it has neither an interface
// object nor a timeout to work with, instead of passing its loop for ever.
TEST_F(CppEnvironments, WithoutObjectsAndTimeoutsTheEnvironmentEnds) {
    for (const Form& f : kForms) {
        SCOPED_TRACE(f.name);
        if (std::string(f.name) == "trace") continue;  // a replay of one trace, no loop
        engine_trace_file_set(*f.trace ? dir_ + "/" + f.trace : "");
        f.write(prefix_, &description_);
        EXPECT_NE(written("Env.cpp").find("      if (num_itfobjs == 0 && num_tmouts == 0)\n        break;\n"),
                  std::string::npos);
    }
}

// A trace that names a negative object: no array can be sized by it, so Interface.cpp is refused
// with a message (and no file of an earlier run stays).
TEST_F(CppEnvironments, ANegativeReceiverIsRefused) {
    std::ofstream(dir_ + "/negative.txt") << "ES|OMThreadEnv[1]|DoorCtrl[2]|evLock(1)\n"
                                             "ES|OMThreadEnv[1]|Lamp[-3]|evLock(5)\n";
    engine_trace_file_set(dir_ + "/negative.txt");
    std::ofstream(prefix_ + "Interface.cpp") << "// an earlier run's file\n";
    env_write_trace_interface_cpp(prefix_, &description_);
    EXPECT_FALSE(std::filesystem::exists(prefix_ + "Interface.cpp"));
    ASSERT_EQ(errorcontainer_list().size(), 1u);
    EXPECT_NE(errorcontainer_list()[0].find("object -3 of class Lamp"), std::string::npos) << errorcontainer_list()[0];
}

// A write that fails part way (here: a file size limit, as a full disk) leaves no cut file under
// the final name and says so; the child process reports what it saw.
TEST_F(CppEnvironments, AFailedWriteLeavesNoCutFile) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
        env_generate_env(prefix_, &description_);
        const bool cut = std::filesystem::exists(prefix_ + "Env.cpp") || std::filesystem::exists(prefix_ + "Env.cpp.tmp");
        const bool said = !errorcontainer_list().empty() &&
                          errorcontainer_list().back().find("Env.cpp cannot be written") != std::string::npos;
        std::_Exit(!cut && said ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
