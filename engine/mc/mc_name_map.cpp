// The reader of stmcg.txt.tnm.
#include "mc_name_map.h"

#include <cstdio>

#include "OOVMSourceInfo.h"
#include "read_line.h"
#include "record_tokens.h"

std::map<std::int32_t, std::int32_t> mc_class_object_counts;

void mc_read_name_map(const std::string& fileName, std::map<std::int32_t, std::int32_t>& map) {
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) return;
    // Whole lines, however long: a cut name would turn into a record of its own.
    std::string line;
    while (read_whole_line(file, line) && line != "END") {
        const std::string name = cut_token(line, "|");
        map[OOVMSourceInfo::GetTypeIndex(name)] = oovm_atoi(line);
    }
    std::fclose(file);
}
