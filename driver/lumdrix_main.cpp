// Lumdrix, the exploration driver: runs one job against the engine and ends (lumdrix_app.h).
#include <string>
#include <vector>

#include "lumdrix_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    CLumdrixApp app;
    return app.InitInstance(args);
}
