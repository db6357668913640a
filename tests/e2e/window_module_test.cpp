// The window lives in a module beside the program: runs without a window
// never load the window system's libraries, and a program whose module is
// missing or foreign says so and ends as a run without a display does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e.h"

namespace fs = std::filesystem;

namespace {

const std::string kModule = std::string(VX_BINARY_DIR) + "/vellumax-window.so";

std::string commandOutput(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int rc = pclose(p);
  status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

TEST(WindowModule, TheProgramItselfNeedsNoWindowLibrary) {
  if (!fs::exists(kModule)) GTEST_SKIP() << "a build without the window";
  int status = 0;
  const std::string needed = commandOutput("readelf -d '" VX_PROGRAM "'", status);
  ASSERT_EQ(status, 0) << needed;
  EXPECT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libSDL2"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libX11"), std::string::npos) << needed;
  const std::string moduleNeeds = commandOutput("readelf -d '" + kModule + "'", status);
  EXPECT_NE(moduleNeeds.find("libSDL2"), std::string::npos) << moduleNeeds;
}

TEST(WindowModule, AMissingOrForeignModuleIsToldAndTheRunEndsWithStatusTwo) {
  if (!fs::exists(kModule)) GTEST_SKIP() << "a build without the window";
  struct Case {
    const char* name;
    const char* beside;  // what lies beside the program as its module ("": nothing)
    const char* told;
  };
  const Case cases[] = {
      {"no module", "", "cannot be loaded"},
      {"not a shared object", "text", "cannot be loaded"},
      {"another library", "library", "is not this program's"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    vx::test::ProgramRun run;
    const std::string program = run.path("vellumax");
    fs::copy_file(VX_PROGRAM, program);
    const std::string module = run.path("vellumax-window.so");
    if (std::string(k.beside) == "text") {
      std::ofstream(module) << "not a module\n";
    } else if (std::string(k.beside) == "library") {
      // A shared object without the module's entry: the program's own
      // C library will do.
      int status = 0;
      std::string libc = commandOutput("ldd '" VX_PROGRAM "' | awk '/libc\\.so/ {print $3}'", status);
      while (!libc.empty() && libc.back() == '\n') libc.pop_back();
      ASSERT_FALSE(libc.empty());
      fs::copy_file(libc, module);
    }
    int status = 0;
    const std::string out =
        commandOutput("cd '" + run.dir() + "' && DISPLAY=:0 timeout 60 ./vellumax 2>&1 </dev/null", status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("cannot open a window:"), std::string::npos) << out;
    EXPECT_NE(out.find(k.told), std::string::npos) << out;
    EXPECT_NE(out.find("run with --headless"), std::string::npos) << out;
    // Nothing of a drawing was started: no safety copy, no autosave.
    EXPECT_FALSE(run.exists("QUIT.###")) << out;
  }
}

}  // namespace
