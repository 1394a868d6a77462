#pragma once

namespace bench
{

// Runs the program on the folder in TAVIK_BENCH_FOLDER, when a launcher set one, with the
// settings file named Tavik.ini as beside the real executable.
void useBenchFolder();

} // namespace bench
