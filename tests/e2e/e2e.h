// Runs the built program headless from a script in a fresh working folder
// and reports its exit status; the folder is left for the test to inspect.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace vx::test {

class ProgramRun {
 public:
  ProgramRun() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vx-e2e-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data()) ? tmpl : "";
    std::filesystem::create_directories(dir_ + "/no-data");
  }
  ~ProgramRun() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs the program in the folder with the script and the arguments. With
  // ownDataOnly the build's data folder is hidden, so only the folder's own
  // support files count. Returns the exit status (-1 when it did not exit).
  int run(const std::string& script, const std::string& args = "", bool ownDataOnly = true) {
    {
      std::ofstream f(path("run.vxs"), std::ios::binary);
      f << script;
    }
    std::string cmd = "cd '" + dir_ + "' && timeout 120 '" VX_PROGRAM "' --headless --script=run.vxs ";
    if (ownDataOnly) cmd += "--data-dir='" + dir_ + "/no-data' ";
    cmd += args + " >out.txt 2>&1";
    int rc = std::system(cmd.c_str());
    output_ = readFile(path("out.txt"));
    if (rc == -1 || !WIFEXITED(rc)) return -1;
    return WEXITSTATUS(rc);
  }
  // What the program wrote on its standard output and error.
  const std::string& output() const { return output_; }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

 private:
  std::string dir_;
  std::string output_;
};

// The built program, quoted for a shell command.
inline const std::string kProgram = "'" VX_PROGRAM "'";

// Runs a shell command in the run's folder and returns its exit status (-1
// when it did not exit): what it writes on its standard output goes to
// *output, on its standard error to *errors (either may be null).
inline int shellApart(const ProgramRun& r, const std::string& command, std::string* output = nullptr,
                      std::string* errors = nullptr) {
  const std::string cmd = "cd '" + r.dir() + "' && (" + command + ") >cmd-out.txt 2>cmd-err.txt";
  const int rc = std::system(cmd.c_str());
  if (output) *output = readFile(r.path("cmd-out.txt"));
  if (errors) *errors = readFile(r.path("cmd-err.txt"));
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
// The same with both streams together in *output, as a terminal shows them.
inline int shell(const ProgramRun& r, const std::string& command, std::string* output = nullptr) {
  const std::string cmd = "cd '" + r.dir() + "' && (" + command + ") >cmd-out.txt 2>&1";
  const int rc = std::system(cmd.c_str());
  if (output) *output = readFile(r.path("cmd-out.txt"));
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Pixel centre of side-menu row r (1..25) for a text cell height.
inline std::string menuRow(int row, int cellHeight = 16) {
  return "580 " + std::to_string((row - 1) * cellHeight + cellHeight / 2);
}
// Pixel centre of picker cell column k (1..5), row r (0..4).
inline std::string pickerCell(int k, int r) {
  return std::to_string((k - 1) * 101 + 50) + " " + std::to_string(r * 60 + 30);
}

}  // namespace vx::test
