// Trace steps as C++ statements.
#include "env_trace_calls.h"

#include <string_view>
#include <vector>

#include "record_tokens.h"

namespace {

// The name of a call text without a leading "Class::" (one that stands before any decoration),
// and that class.
void drop_class(std::string& name, std::string& trace_class) {
    const std::size_t colons = name.find("::");
    // Without a "#", find gives npos and the second test never holds. "K::go#x::y#" splits into K
    // and "go#x::y#", while "go#x::y#" stays whole because its "::" belongs to the decoration.
    if (colons == std::string::npos || colons > name.find('#')) return;
    trace_class = name.substr(0, colons);
    name.erase(0, colons + 2);
}

bool is_type_prefix(const std::string& prefix, const std::string* type) {
    return (type != nullptr && prefix == *type) || OOVMSourceInfo::FindType(prefix) != nullptr;
}

// Tries the whole text in the value map first, then the text after a type prefix. The prefix goes
// even when that second lookup fails, so "OOINT$5" without a mapped value becomes 5; a "$" after
// anything but a type name stays in the argument.
std::string convert_argument(std::string a, const TraceValueMap& values, const std::string* type, bool is_enum) {
    if (const auto it = values.find(a); it != values.end()) return it->second;
    const std::size_t dollar = a.find('$');
    if (dollar != std::string::npos && is_type_prefix(a.substr(0, dollar), type)) {
        a.erase(0, dollar + 1);
        if (const auto it = values.find(a); it != values.end()) return it->second;
    }
    // Text that already starts with a quote must return before the string case, which would quote
    // it a second time.
    if (!a.empty() && a[0] == '"') return a;
    if (type != nullptr && env_type_class(*type, is_enum) == EnvTypeClass::String) return '"' + a + '"';
    return a;
}

}  // namespace

std::string env_trace_call_to_cpp(const std::string& message, const TraceValueMap& values,
                                  const std::string& class_name, const EnvProgramIndex& index) {
    const std::size_t open = message.find('(');
    std::string name = message.substr(0, open);
    std::string_view list;
    if (open != std::string::npos) {
        const std::size_t close = call_text_close(message, open);
        // Without a closing parenthesis the list runs to the end of the message; without an
        // opening one it stays empty and the whole message is the name.
        list = std::string_view(message).substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }

    // The arguments: pieces between the separating commas.
    std::vector<std::string_view> args;
    bool seen_dollar = false;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = call_argument_end(list, start, false, seen_dollar);
        args.push_back(list.substr(start, end - start));
        if (end == list.size()) break;
        start = end + 1;
        if (start == list.size()) args.emplace_back();  // the empty piece after a final ","
    }
    // The empty piece after a final comma is no argument, so "f(1,)" counts 1 when a constructor
    // is chosen by its parameter count.
    const bool trailing_empty = !args.empty() && args.back().empty() && !list.empty() && list.back() == ',';
    const int count = static_cast<int>(args.size()) - (trailing_empty ? 1 : 0);

    std::string trace_class;
    drop_class(name, trace_class);
    const std::string plain(env_plain_name(name));
    const OOVMSourceFunction* fn = nullptr;
    // A name that is a class of the program is an event being constructed. Otherwise the decorated
    // name is looked up, first in the caller's class and then in the class written in the trace.
    if (OOVMSourceInfo::FindClass(plain) != nullptr) {
        fn = env_event_constructor_for(plain, count);
    } else {
        fn = index.operation(class_name, name);
        if (fn == nullptr && !trace_class.empty()) fn = index.operation(trace_class, name);
    }

    std::string out = plain + "(";
    for (std::size_t k = 0; k < args.size(); ++k) {
        const bool last = k + 1 == args.size();
        if (last && args[k].empty()) break;
        // Arguments beyond the parameters, or of a call whose function was not found, have no type
        // and are therefore not quoted as strings.
        const std::string* type = fn != nullptr && k < fn->paramTypeNames.size() ? &env_param_type(*fn, k) : nullptr;
        out += convert_argument(std::string(args[k]), values, type, type != nullptr && env_param_is_enum(*fn, k));
        if (!last) out += ',';
    }
    out += ')';
    return out;
}

std::string env_trace_call_to_cpp(std::string message, const TraceValueMap& values, std::string class_name) {
    // Building the index walks every function of the program, so callers converting many steps
    // should share one through the other overload.
    const EnvProgramIndex index;
    return env_trace_call_to_cpp(message, values, class_name, index);
}

int env_count_call_arguments(std::string call) {
    if (call.find(',') == std::string::npos) {
        const std::size_t open = call.find('(');
        if (open == std::string::npos) return 0;
        const std::size_t close = call.find(')', open + 1);
        const std::size_t length = close == std::string::npos ? std::string::npos : close - open - 1;
        return call.substr(open + 1, length).empty() ? 0 : 1;
    }
    // Every comma in the text separates here, including those inside quotes or nested calls:
    // "f(a,b)" is cut into "f(a" and "b)" and gives 2.
    int count = 0;
    while (!call.empty()) {
        cut_token(call, ",");
        ++count;
    }
    return count;
}
