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
    for (std::string line = read_line(file); line != "END"; line = read_line(file)) {
        const std::string name = cut_token(line, "|");
        map[OOVMSourceInfo::GetTypeIndex(name)] = oovm_atoi(line);
    }
    std::fclose(file);
}
