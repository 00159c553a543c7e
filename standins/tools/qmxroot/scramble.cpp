// qmxroot_scramble KEYFILE SOURCE TARGET: copies the folder tree SOURCE to TARGET, each file
// scrambled with the 16-byte key of KEYFILE (byte i combined by exclusive or with key byte i mod
// 16), as the installation holds the framework include folders. Exit status 1 on any failure.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: qmxroot_scramble KEYFILE SOURCE TARGET\n");
        return 2;
    }
    std::ifstream keyFile(argv[1], std::ios::binary);
    const std::string key((std::istreambuf_iterator<char>(keyFile)), std::istreambuf_iterator<char>());
    if (key.size() != 16) {
        std::fprintf(stderr, "qmxroot_scramble: %s does not hold 16 bytes\n", argv[1]);
        return 1;
    }
    const fs::path source = argv[2];
    const fs::path target = argv[3];
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::create_directories(target);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(source)) {
        const fs::path to = target / fs::relative(e.path(), source);
        if (e.is_directory()) {
            fs::create_directories(to);
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % 16]);
        std::ofstream out(to, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!in || !out) {
            std::fprintf(stderr, "qmxroot_scramble: cannot copy %s\n", e.path().c_str());
            return 1;
        }
    }
    return 0;
}
