// The symbol compiler: compile -> decompile -> compile gives the same bytes,
// and what would break the interpreter is refused with file, line and
// symbol number.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Tests the built symbol compiler from outside: each test prepares input files, runs the program
// through the shell and judges it by its exit status, its messages or the bytes of the files it
// leaves. A compiled library is a pair, piecea.hyd with the start of each symbol's program and
// pieceb.hyd with the program words. The fixture gives a test its own folder, where one step's
// output becomes the next step's input, so a failed step ends the round-trip tests at once.
const std::string kSymc = VX_BINARY_DIR "/tools/symc";

// status is the command's exit code, or -1 when the pipe could not be opened or the command did
// not exit normally.
struct ToolRun {
  int status;
  std::string output;  // stdout and stderr together
};

ToolRun run(const std::string& args, const std::string& stdoutFile = "") {
  std::string cmd = kSymc + " " + args + (stdoutFile.empty() ? " 2>&1" : " >" + stdoutFile + " 2>&1");
  ToolRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  if (!stdoutFile.empty()) r.output = vx::test::readFile(stdoutFile);
  return r;
}

class Symc : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name keep tests that run at the same time apart; anything left under
    // that name is cleared before use.
    dir = fs::temp_directory_path() / ("vx-symc-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the tool reads it.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // Symbols first..last, each a pin at the insertion point unless `body` gives another program.
  static std::string fill(int first, int last, const std::string& body = "  pin -5 0 0\n") {
    std::string s;
    for (int n = first; n <= last; ++n) s += "symbol " + std::to_string(n) + " filler\n" + body + "end\n";
    return s;
  }
  fs::path dir;
};

std::string sources() {
  std::string all;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(VX_SOURCE_DIR "/data/symbols"))
    if (e.path().extension() == ".sym") files.push_back(e.path());
  // Directory order is unspecified, so sorting gives the tool the same file order on each run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) all += " " + f.string();
  return all;
}

TEST_F(Symc, LibraryRoundTripIsByteIdentical) {
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  ASSERT_EQ(run("compile " + (dir / "a").string() + sources()).status, 0);
  std::string a = (dir / "a/piecea.hyd").string(), b = (dir / "a/pieceb.hyd").string();
  ASSERT_EQ(run("decompile " + a + " " + b, (dir / "lib.sym").string()).status, 0);
  ToolRun again = run("compile " + (dir / "b").string() + " " + (dir / "lib.sym").string());
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(vx::test::readFile(a), vx::test::readFile((dir / "b/piecea.hyd").string()));
  EXPECT_EQ(vx::test::readFile(b), vx::test::readFile((dir / "b/pieceb.hyd").string()));
  // The build's own library is what the sources compile to.
  EXPECT_EQ(vx::test::readFile(a), vx::test::readFile(vx::test::dataDir() + "/piecea.hyd"));
  EXPECT_EQ(vx::test::readFile(b), vx::test::readFile(vx::test::dataDir() + "/pieceb.hyd"));
  // Port names and device kinds live in the side file alone: the library
  // files keep the bytes they had before the sources gained them.
  EXPECT_EQ(vx::test::readFile(a), vx::test::readFile(VX_TEST_DIR "/../data/golden/piecea.hyd"));
  EXPECT_EQ(vx::test::readFile(b), vx::test::readFile(VX_TEST_DIR "/../data/golden/pieceb.hyd"));
  EXPECT_EQ(vx::test::readFile((dir / "a/ports.dat").string()), vx::test::readFile(vx::test::dataDir() + "/ports.dat"));
}

// The side file holds each symbol's kind and one entry a pin, in program
// order, whichever of them the source names; pins written as raw words
// stay unnamed.
TEST_F(Symc, PortNamesAndKindsGoToTheSideFile) {
  std::string src = fill(1, 1) +
                    "symbol 2 valve\n  pin -5 0 0 port 1\n  line 160 0\n  pin -5 160 0\n"
                    "  pin -5 320 0 port 3 open\n  pin -15 0 160 open\nend\n" +
                    "symbol 3 coil\n  device coil\n  pin -55 0 0 port A1\n  pin -55 160 0 port A2\nend\n" +
                    "symbol 4 raw\n  word -400 0 0\nend\n" + fill(5, 400);
  std::string f = write("ports.sym", src);
  ToolRun r = run("compile " + dir.string() + " " + f);
  ASSERT_EQ(r.status, 0) << r.output;
  std::string side = vx::test::readFile((dir / "ports.dat").string());
  EXPECT_NE(side.find("\n2 - 1 - 3* -*\n"), std::string::npos) << side;
  EXPECT_NE(side.find("\n3 coil A1 A2\n"), std::string::npos) << side;
  EXPECT_EQ(side.find("\n4 "), std::string::npos) << side;
  // The words are those of the same source without the names.
  std::string plain = fill(1, 1) + "symbol 2 valve\n  pin -5 0 0\n  line 160 0\n  pin -5 160 0\n"
                                   "  pin -5 320 0\n  pin -15 0 160\nend\n" +
                      "symbol 3 coil\n  pin -55 0 0\n  pin -55 160 0\nend\n" + "symbol 4 raw\n  word -400 0 0\nend\n" +
                      fill(5, 400);
  fs::create_directories(dir / "plain");
  ASSERT_EQ(run("compile " + (dir / "plain").string() + " " + write("plain.sym", plain)).status, 0);
  EXPECT_EQ(vx::test::readFile((dir / "pieceb.hyd").string()), vx::test::readFile((dir / "plain/pieceb.hyd").string()));
}

// Words the named operations do not describe (an instruction word with a
// remainder, ignored opcodes, fractional arc angles, text operands) survive
// the round trip as well.
TEST_F(Symc, UnusualWordsRoundTrip) {
  std::string src = fill(1, 1,
                         "  word 95 1280 0\n  word 79\n  word -79\n  arc 320 12.5 -90.0125\n"
                         "  text 3 -4\n  linetype 10\n  fill\n  circle 64\n  pin -5 0 0\n") +
                    fill(2, 400);
  std::string f = write("odd.sym", src);
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  ToolRun first = run("compile " + (dir / "a").string() + " " + f);
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_EQ(run("decompile " + (dir / "a/piecea.hyd").string() + " " + (dir / "a/pieceb.hyd").string(),
                (dir / "back.sym").string())
                .status,
            0);
  ToolRun second = run("compile " + (dir / "b").string() + " " + (dir / "back.sym").string());
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(vx::test::readFile((dir / "a/pieceb.hyd").string()), vx::test::readFile((dir / "b/pieceb.hyd").string()));
  EXPECT_EQ(vx::test::readFile((dir / "a/piecea.hyd").string()), vx::test::readFile((dir / "b/piecea.hyd").string()));

  // Layout: 0xFD header, symbol 1 starts at 0, symbol 2 right after its 20 words.
  std::string a = vx::test::readFile((dir / "a/piecea.hyd").string());
  // Seven header bytes and 405 two-byte entries, 817 bytes: a start for each of the 400 symbols
  // and five entries more.
  ASSERT_EQ(a.size(), 7u + 2 * 405);
  EXPECT_EQ(uint8_t(a[0]), 0xFD);
  // Entries count from 1 and have the low byte first: row(1) reads bytes 7 and 8, row(2) bytes 9
  // and 10.
  auto row = [&](int r) { return int(uint8_t(a[size_t(7 + 2 * (r - 1))]) | (uint8_t(a[size_t(8 + 2 * (r - 1))]) << 8)); };
  EXPECT_EQ(row(1), 0);
  EXPECT_EQ(row(2), 20);
  // One past the last program: symbol 1 has 20 words and the 399 fillers 3 each, which makes 1217.
  EXPECT_EQ(row(401), 20 + 399 * 3);
  EXPECT_EQ(row(405), row(401));
}

TEST_F(Symc, RefusesWhatWouldBreakTheProgram) {
  std::string longBody;
  for (int i = 0; i < 89; ++i) longBody += "  line 160 0\n";
  longBody += "  pin -5 0 0\n";
  struct Case {
    std::string what, source, expected;  // expected text in the message
  };
  std::vector<Case> cases = {
      {"pin kind", fill(1, 4) + "symbol 5 bad\n  line 160 0\n  pin -10 0 0\nend\n" + fill(6, 400),
       "bad.sym:15: symbol 5: pin kind -10 is not one of -5, -15, -55, -75"},
      {"junction 27 last pin", fill(1, 26) + "symbol 27 dot\n  pin -5 0 0\n  pin -5 160 0\nend\n" + fill(28, 400),
       "bad.sym:81: symbol 27: the last pin of a junction must lie at its insertion point"},
      {"junction 126 without pin", fill(1, 125) + "symbol 126 dot\n  circle 40\nend\n" + fill(127, 400),
       "bad.sym:376: symbol 126: a junction needs a pin"},
      {"empty symbol", fill(1, 9) + "symbol 10 nothing\nend\n" + fill(11, 400),
       "bad.sym:28: symbol 10: empty program"},
      {"missing symbol", fill(1, 399), "symbol 400: not defined"},
      {"operands past the end", fill(1, 2) + "symbol 3 cut\n  word 80 1280\nend\n" + fill(4, 400),
       "bad.sym:8: symbol 3: operands run past the end of the program"},
      // 400 programs of 270 words: symbol 122 is the first past 32767 words.
      {"too long", fill(1, 400, longBody), "symbol 122: the library no longer fits the word array"},
      {"defined twice", fill(1, 400) + fill(7, 7), "symbol 7: defined twice"},
      {"unknown operation", fill(1, 1) + "symbol 2 x\n  lines 1 2\nend\n" + fill(3, 400),
       "bad.sym:5: symbol 2: unknown operation \"lines\""},
      {"value out of range", fill(1, 1) + "symbol 2 x\n  line 40000 0\nend\n" + fill(3, 400),
       "bad.sym:5: symbol 2: \"40000\" is not a 16-bit whole number"},
      {"port name", fill(1, 1) + "symbol 2 x\n  pin -5 0 0 port A:1\nend\n" + fill(3, 400),
       "bad.sym:5: symbol 2: port name \"A:1\" is not"},
      {"pin extras", fill(1, 1) + "symbol 2 x\n  pin -5 0 0 open open\nend\n" + fill(3, 400),
       "bad.sym:5: symbol 2: a pin takes KIND DX DY, then \"port NAME\" and \"open\""},
      {"device kind", fill(1, 1) + "symbol 2 x\n  device relay\n  pin -5 0 0\nend\n" + fill(3, 400),
       "bad.sym:5: symbol 2: \"device\" takes one of coil"},
  };
  for (const auto& c : cases) {
    std::string f = write("bad.sym", c.source);
    fs::create_directories(dir / "out");
    ToolRun r = run("compile " + (dir / "out").string() + " " + f);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.what << ": " << r.output;
    EXPECT_FALSE(fs::exists(dir / "out/piecea.hyd")) << c.what << ": a refused library must not be written";
    fs::remove_all(dir / "out");
  }
}

// A library laid out by another hand (its programs after a gap at the start
// of the word array) decompiles to the same programs, which compile to the
// packed layout.
TEST_F(Symc, ForeignLayoutDecompilesToTheSamePrograms) {
  const int gap = 5, length = 6;  // each program: a line of its own length, a pin at the origin
  std::vector<uint8_t> a, b, programs;
  auto put = [](std::vector<uint8_t>& v, int w) {
    v.push_back(uint8_t(w & 0xFF));
    v.push_back(uint8_t((w >> 8) & 0xFF));
  };
  // Symbol r starts at 5 + 6(r - 1): symbol 1 at 5, symbol 400 at 2399. min() holds rows 401 to
  // 405 at 2405, the end of the last program.
  for (int r = 1; r <= 405; ++r) put(a, gap + length * (std::min(r, 401) - 1));
  for (int i = 0; i < gap; ++i) put(b, 12345);
  // The second word, s, differs in each symbol, so swapped programs would fail the final
  // comparison.
  for (int s = 1; s <= 400; ++s)
    for (int w : {80, s, 0, -400, 0, 0}) put(programs, w);
  b.insert(b.end(), programs.begin(), programs.end());
  auto save = [&](const char* name, const std::vector<uint8_t>& data) {
    auto image = vx::platform::makeMemoryImage(data);
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  };
  save("a.hyd", a);
  save("b.hyd", b);
  ASSERT_EQ(run("decompile " + (dir / "a.hyd").string() + " " + (dir / "b.hyd").string(), (dir / "lib.sym").string()).status, 0);
  fs::create_directories(dir / "out");
  ToolRun r = run("compile " + (dir / "out").string() + " " + (dir / "lib.sym").string());
  ASSERT_EQ(r.status, 0) << r.output;
  // programs was kept without the gap, so behind the 7 header bytes the compiled file must hold
  // just these words; a gap carried over would shift them.
  EXPECT_EQ(vx::test::readFile((dir / "out/pieceb.hyd").string()).substr(7), std::string(programs.begin(), programs.end()));
}

TEST_F(Symc, DecompileRefusesFilesThatAreNotMemoryImages) {
  std::string junk = write("junk.hyd", "not a memory image");
  ToolRun r = run("decompile " + junk + " " + junk);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("not a memory image"), std::string::npos);
}

}  // namespace
