/*
 * The output folder goes into the model after the reset and before the preparation, which already
 * writes its two reports there.
 */
#include "heapabs_run.h"

#include "engine_errors.h"
#include "heapabs_generate.h"
#include "heapabs_prepare.h"
#include "win_path.h"

void heapabs_run(const std::string& path) {
    heapabs_reset();
    const std::string& working = engine_working_dir();
    heapabs_model().output_dir = working.empty() ? qmxwin::path_folder(path) : working;
    heapabs_read_system(path);
    heapabs_prepare();
    heapabs_generate();
    heapabs_explore();
}
