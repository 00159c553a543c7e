// Lumdrix, the exploration driver. Its options, actions and worker thread are not built yet; until
// then it only reports that it cannot run a job.
#include <cstdio>

int main() {
    std::fputs("Lumdrix: exploration jobs are not available in this build yet.\n", stderr);
    return 1;
}
