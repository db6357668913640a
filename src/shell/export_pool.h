// The subcommands' workers at work side by side.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "shell/export_worker.h"

namespace vx {

// Converts inputs [0, n) with `jobs` workers, each input by `convert` on
// the worker that takes it, into outcomes[i]; a progress line on standard
// error when it is a terminal. Several workers run in processes of their
// own, or in threads when `threads` is set (their outcomes' pages stay in
// memory) or processes cannot be started.
void convertAll(unsigned jobs, bool threads, const std::function<ExportOutcome(ExportWorker&, size_t)>& convert,
                const std::vector<std::string>& dataDirs, const std::vector<std::string>& inputs,
                std::vector<ExportOutcome>& outcomes);

}  // namespace vx
