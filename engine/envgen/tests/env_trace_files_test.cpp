/*
 * Checks the readers of trace files: the split of a record at "|", the values on "@" lines, the
 * highest object number per receiver class and the plain list of lines. The file readers stop at
 * an END line or at the end of the file, and a missing file adds nothing. Values and counts gather
 * in a map that the caller passes in, so several files can be read into one.
 */
#include "env_trace_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class TraceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/env_trace_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Returns the path so that a call can stand directly as a reader's argument.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string dir_;
};

TEST(TraceRecordSplit, GivesTheFirstFiveFields) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    // Short records are padded with empty fields, and what follows the fifth is lost:
    // "a|b|c|d|e|f|g" gives the tail "e", not "e|f|g".
    const std::vector<Case> cases = {
        {"TP|25", {"TP", "25", "", "", ""}},
        {"ES|OMThreadEnv[1]|Ctrl[3]|ev(1,2)", {"ES", "OMThreadEnv[1]", "Ctrl[3]", "ev(1,2)", ""}},
        {"a|b|c|d|e|f|g", {"a", "b", "c", "d", "e"}},
        {"@v[k,1]", {"@v[k,1]", "", "", "", ""}},
        {"", {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const TraceRecord r = env_split_trace_record(c.line);
        EXPECT_EQ((std::vector<std::string>{r.kind, r.source, r.target, r.message, r.tail}), c.fields) << c.line;
    }
}

TEST_F(TraceFiles, ValueLinesFillTheMapAndTheLaterValueStays) {
    const std::string long_value(12000, 'v');
    // k1 is 5 after the first line, whose text behind "]" is ignored, and 6 after "@[k1,6]", which
    // has no name. "@nothing" has no brackets and enters an empty key with an empty value; k3
    // stands after END and is not read.
    const std::string path = write("t", "@x[k1,5]tail\r\nES|OMThreadEnv[1]|A[1]|e(k1)\n@[k1,6]\n@nothing\n@y[k2," +
                                            long_value + "]\nEND\n@z[k3,9]\n");
    // "old" must survive and the "0" of k1 must be replaced, as the reader does not clear the map.
    TraceValueMap values{{"old", "1"}, {"k1", "0"}};
    env_read_trace_values(path, values);
    EXPECT_EQ(values, (TraceValueMap{{"", ""}, {"k1", "6"}, {"k2", long_value}, {"old", "1"}}));

    TraceValueMap unchanged{{"a", "b"}};
    env_read_trace_values(dir_ + "/missing", unchanged);
    env_read_trace_values(write("end", "END\n"), unchanged);
    EXPECT_EQ(unchanged, (TraceValueMap{{"a", "b"}}));
}

TEST_F(TraceFiles, ObjectCountsTakeTheHighestReceiverNumber) {
    // ES and MC records count, by their third field: Lamp[ 2] gives 2 despite the blank, NoIndex
    // gives 0, and Sender[7] is passed over as a source. The kind must match exactly, so "es" and
    // "ES " add nothing.
    const std::string first = write("first",
                                    "ES|OMThreadEnv[1]|Ctrl[3]|ev()\n"
                                    "MC|OMThreadEnv[1]|Ctrl[1]|op()\n"
                                    "MC|Sender[7]|Lamp[ 2]|op()\n"
                                    "TP|25\nTO|OMThreadEnv[1]|Timer[9]|tm()\nMR|A[1]|Other[4]|op()\n"
                                    "es|OMThreadEnv[1]|Low[1]|x()\nES |OMThreadEnv[1]|Blank[1]|x()\n"
                                    "@v[Val[5],1]\n"
                                    "ES|OMThreadEnv[1]|NoIndex|x()\n");  // no END: the end of the file
    const std::string second = write("second", "ES|OMThreadEnv[1]|Ctrl[5]|ev()\nEND\nES|x|Late[1]|ev()\n");
    TraceObjectCounts counts;
    env_count_trace_objects(first, counts);
    env_count_trace_objects(second, counts);
    const TraceObjectCounts expected{{"Ctrl", 5}, {"Lamp", 2}, {"NoIndex", 0}};
    EXPECT_EQ(counts, expected);

    // Ctrl is 5 in one file and at most 3 in the other; reading them in reverse shows that the
    // maximum is kept, not the last number.
    TraceObjectCounts reverse;
    env_count_trace_objects(second, reverse);
    env_count_trace_objects(first, reverse);
    EXPECT_EQ(reverse, expected);

    env_count_trace_objects(dir_ + "/missing", reverse);
    EXPECT_EQ(reverse, expected);
}

TEST_F(TraceFiles, TraceListLinesEndAtEndOrAtTheEndOfTheFile) {
    EXPECT_EQ(env_read_trace_lines(write("a", "t1\r\nt2\nEND\nt3\n")), (std::vector<std::string>{"t1", "t2"}));
    // A last line without a line end is still returned.
    EXPECT_EQ(env_read_trace_lines(write("b", "t1\nt2")), (std::vector<std::string>{"t1", "t2"}));
    EXPECT_TRUE(env_read_trace_lines(dir_ + "/missing").empty());
    const std::string long_line(20000, 'x');
    EXPECT_EQ(env_read_trace_lines(write("c", long_line + "\nEND\n")), (std::vector<std::string>{long_line}));
}

}  // namespace
