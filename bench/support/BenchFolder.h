#pragma once

#include "support/Child.h"

#include <string>

namespace bench
{

// Runs the program on the folder in TAVIK_BENCH_FOLDER, when a launcher set one, with the
// settings file named Tavik.ini as beside the real executable.
void useBenchFolder();

// What a launcher gives a measured program: the folder to run on (TAVIK_BENCH_FOLDER) and
// the platform of the launcher's own run (qtPlatform()).
Environment benchEnvironment(const std::string& folder);

} // namespace bench
