// Files that check passes but that hold what no page can show as it is:
// instances at 1e38, symbols scaled by 1e30, wires across the whole
// single-precision range, dashes at a zoom of 15000, hundreds of filled
// symbols on one spot (the fuzz corpus of the export path). Every format
// and the PRINT of the running program give a bounded output or a clear
// refusal, never an abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "e2e/e2e.h"

using namespace vx;
using test::kProgram;
using test::ProgramRun;
using test::shell;

namespace {

const std::string kCorpus = VX_SOURCE_DIR "/fuzz/corpus/fuzz_export";

// The corpus's files copied into the run's folder; their names.
std::vector<std::string> copyCorpus(const ProgramRun& run) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(kCorpus)) {
    names.push_back(e.path().filename().string());
    std::filesystem::copy_file(e.path(), run.path(names.back()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(ExportHostile, EveryFormatGivesABoundedOutputOrAClearRefusal) {
  ProgramRun run;
  const std::vector<std::string> names = copyCorpus(run);
  ASSERT_GE(names.size(), 6u);
  std::string all;
  for (const std::string& n : names) all += " '" + n + "'";
  std::string out;
  ASSERT_EQ(shell(run, kProgram + " check" + all, &out), 0) << out;
  // A refusal names the page's or the picture's size and what to do.
  const std::regex refusal("vellumax: [^:]+: the (page|picture) would be [^ ]+ x [^ ]+ (mm|pixels) \\(at most [^)]+\\): "
                           "use a smaller (--scale|--dpi or --scale)");
  for (const char* format : {"svg", "pdf", "png", "dxf", "print", "bom", "order"}) {
    for (const char* view : {"", " --view"}) {
      const bool picture = std::string("svg pdf png").find(format) != std::string::npos;
      if (*view && !picture) continue;
      const std::string dir = std::string("out-") + format + (*view ? "-view" : "");
      const int status = shell(run, kProgram + " export " + format + view + " -j 4 -O " + dir + all, &out);
      EXPECT_TRUE(status == 0 || status == 3) << format << view << ": status " << status << "\n" << out;
      std::istringstream lines(out);
      for (std::string line; std::getline(lines, line);) {
        if (line.find(" converted") != std::string::npos) continue;
        EXPECT_TRUE(std::regex_match(line, refusal)) << format << view << ": " << line;
      }
      for (const auto& e : std::filesystem::directory_iterator(run.path(dir)))
        EXPECT_LT(std::filesystem::file_size(e.path()), 32u << 20) << e.path();
    }
  }
  // One PDF of them all: a page each.
  ASSERT_EQ(shell(run, kProgram + " export pdf -o all.pdf" + all + " && pdfinfo all.pdf | grep '^Pages'", &out), 0)
      << out;
  EXPECT_NE(out.find("Pages:           " + std::to_string(names.size()) + "\n"), std::string::npos) << out;
}

TEST(ExportHostile, PrintAsPdfAfterBlockLoadOfASymbolScaledBy1e30) {
  if (!std::filesystem::exists(test::dataDir() + "/c1-a.mnu")) GTEST_SKIP() << "the picture pages have not been built";
  ProgramRun run;
  std::filesystem::copy_file(kCorpus + "/huge.cir", run.path("HUGE.CIR"));
  // BLOCK LOAD, the first block, its base point on the drawing; PRINT; QUIT.
  const std::string script = "key Enter\nwait 5\nclick " + test::menuRow(5) + "\nwait 20\nclick left 20 8\nwait 20\n" +
                             "click left 200 200\nwait 20\nclick " + test::menuRow(3) + "\nwait 5\ntype ACME\n" +
                             "key Enter\nwait 3000\nclick " + test::menuRow(25) + "\nwait 100\n";
  ASSERT_EQ(run.run(script, "--printer=job.pdf --print-as=pdf", false), 0) << run.output();
  EXPECT_EQ(test::readFile(run.path("job.pdf")).rfind("%PDF-", 0), 0u);
  EXPECT_NE(test::readFile(run.path("QUIT.###")).find("1.00000001504747E+30,1"), std::string::npos);
}
