// Construction of function records from their signatures.
#include "oovm_records.h"

#include "record_tokens.h"

OOVMSourceFunction::OOVMSourceFunction(std::string function_signature, std::int32_t member_flag)
    : signature(std::move(function_signature)), memberFlag(member_flag) {
    std::string rest = signature;
    returnTypeName = cut_token(rest, "||");
    cut_token(rest, "||");  // the function name is not kept
    // The parameter list ends at the first empty part, even when text follows it.
    for (std::string param = cut_token(rest, "||"); !param.empty(); param = cut_token(rest, "||")) {
        if (param != "OOVOID") paramTypeNames.push_back(std::move(param));
    }
    libraryFlag = signature.find("||oovm@") != std::string::npos ? 1 : 0;
}
