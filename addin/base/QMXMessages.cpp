/*
 * Turns a text id into a finished message: the lookup asks the optional localized table first and
 * the compiled-in table second, and placeholders are then filled in a copy. A published localized
 * table is not modified; loading builds a new one and swaps the shared pointer under a mutex, so a
 * lookup running meanwhile finishes on the table it fetched.
 */
#include "QMXMessages.h"

#include "QMXStringTable.h"
#include "QMXTextUtil.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

namespace {

using LocalizedTable = std::map<int, std::string>;

std::mutex g_localized_mutex;
std::shared_ptr<const LocalizedTable> g_localized;  // null: built-in texts only

// Hands out a counted reference, so the caller can search the table without the lock while a load
// or clear replaces it.
std::shared_ptr<const LocalizedTable> CurrentLocalized() {
    std::lock_guard<std::mutex> lock(g_localized_mutex);
    return g_localized;
}

std::string Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash before any other character, or at the very end, is kept: "a\qb" stays
        // "a\qb". Two backslashes followed by "n" give one backslash and "n", because ++i consumes
        // the pair.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : '\\');
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

std::string LoadResourceString(int id) {
    if (auto localized = CurrentLocalized()) {
        auto it = localized->find(id);
        if (it != localized->end()) return it->second;
    }
    const char* text = qmxstrings::FindBuiltInText(id);
    // FindBuiltInText gives null for an unknown id, and a std::string must not be built from null.
    return text ? std::string(text) : std::string();
}

std::string LoadMessage(int id, std::string testCaseName, std::string testContextName,
                        std::string testPackageName, std::string etc, std::string foo,
                        std::string bar) {
    std::string text = LoadResourceString(id);
    ReplaceAll(text, "%TESTCASENAME", testCaseName);
    ReplaceAll(text, "%TESTCONTEXTNAME", testContextName);
    ReplaceAll(text, "%TESTPACKAGENAME", testPackageName);
    ReplaceAll(text, "%ETC", etc);
    ReplaceAll(text, "%FOO", foo);
    ReplaceAll(text, "%BAR", bar);
    return text;
}

std::string GetLocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[128];
    const std::size_t n = std::strftime(buf, sizeof buf, "%A, %B %-d, %Y %H:%M:%S", &local);
    return std::string(buf, n);
}

bool LoadLocalizedStringTable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    auto table = std::make_shared<LocalizedTable>();
    std::string line;
    int c;
    bool at_end = false;
    while (!at_end) {
        line.clear();
        while ((c = std::fgetc(f)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        // A last line without a line break is still processed before the loop ends.
        at_end = c == EOF;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        const std::string id_text = line.substr(0, tab);
        // Only digits pass, so a signed id is skipped. When an id occurs twice, the later line
        // wins.
        if (id_text.find_first_not_of("0123456789") != std::string::npos) continue;
        (*table)[StringToInt(id_text)] = Unescape(line.substr(tab + 1));
    }
    std::fclose(f);
    std::lock_guard<std::mutex> lock(g_localized_mutex);
    g_localized = std::move(table);
    return true;
}

void ClearLocalizedStringTable() {
    std::lock_guard<std::mutex> lock(g_localized_mutex);
    g_localized.reset();
}
