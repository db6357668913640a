// The DOS file services: wildcard masks, names found without regard to
// case, support lookup, memory images, sequential input and safe writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "platform/dos.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using vx::platform::Dos;
using vx::platform::SequentialReader;

namespace {

// Runs the file services on real files: a test makes a TempDir, fills it with put, points a Dos at
// its path and checks both the returned values and the folder's contents. TempDir is declared
// before the Dos that uses it, so the folder outlives the object. The reader tests need no disk:
// each read of a SequentialReader starts where the last one stopped, so their checks depend on
// order.
struct TempDir {
  TempDir() {
    std::string t = (fs::temp_directory_path() / "vx-dos-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer that ends in them.
    path = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
  void put(const std::string& name, const std::string& content) const {
    // The stream is a temporary, closed by the end of the statement, so the content is on file
    // before a Dos reads it.
    std::ofstream(path + "/" + name, std::ios::binary) << content;
  }
  std::string path;
};

// Name and extension are matched apart. A star takes the rest of its part, so A*Z.TXT accepts
// ABC.TXT; a question mark may stand for nothing at the end of a part, so A?.TXT accepts A.TXT. A
// mask without a dot asks for an empty extension: * refuses HAS.EXT, while *.* accepts NOEXT.
TEST(Wildcard, MasksAsDosMatchesThem) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.#*", "PLAN.#00", true},        {"*.#*", "plan.#17", true},     {"*.#*", "PLAN.#", true},
      {"*.#*", "PLAN.CIR", false},       {"*.#*", "PLAN", false},        {"*.#*", "QUIT.###", true},
      {"*.cir", "VALVE.CIR", true},      {"*.cir", "valve.cir", true},   {"*.cir", "valve.Cir", true},
      {"*.cir", "valve.cirx", false},    {"*.cir", "valve", false},      {"*.cir", "a.b.cir", true},
      {"c1-a.mnu", "C1-A.MNU", true},    {"c1-a.mnu", "c1-a.mnuu", false}, {"c1-a.mnu", "c1-b.mnu", false},
      {"*.*", "ANYTHING.TXT", true},     {"*.*", "NOEXT", true},         {"*", "NOEXT", true},
      {"*", "HAS.EXT", false},           {"A?.TXT", "AB.TXT", true},     {"A?.TXT", "A.TXT", true},
      {"A?.TXT", "ABC.TXT", false},      {"A*Z.TXT", "ABC.TXT", true},   {"?.#?", "X.#1", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vx::platform::wildcardMatch(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
}

TEST(DosFiles, NamesAreFoundWithoutRegardToCaseAndSupportFallsBack) {
  TempDir work, data;
  work.put("dxf.inc", "work");
  data.put("PART.DAT", "data");
  data.put("dxf.inc", "data");
  Dos dos(work.path, {data.path});
  EXPECT_EQ(dos.readFile("DXF.INC").value_or(""), "work");
  EXPECT_EQ(dos.readSupport("Dxf.Inc").value_or(""), "work");  // the working folder wins
  EXPECT_EQ(dos.readSupport("part.dat").value_or(""), "data");
  EXPECT_FALSE(dos.readFile("part.dat"));  // not a support lookup
  EXPECT_FALSE(dos.readSupport("txt.fnt"));
  EXPECT_TRUE(dos.exists("DxF.iNc"));
  // Writing keeps an existing file's spelling; a new name is taken as given.
  EXPECT_EQ(dos.pathForWrite("DXF.INC"), work.path + "/dxf.inc");
  EXPECT_EQ(dos.pathForWrite("NEW.#00"), work.path + "/NEW.#00");
  EXPECT_TRUE(dos.remove("DXF.INC"));
  // The data folder still holds its own dxf.inc: exists, like readFile, looks in the working
  // folder alone.
  EXPECT_FALSE(dos.exists("dxf.inc"));
  EXPECT_FALSE(dos.remove("dxf.inc"));
}

TEST(DosFiles, SearchListsMatchingOrdinaryFiles) {
  TempDir work;
  work.put("A.#00", "");
  work.put("b.#01", "");
  work.put("C.CIR", "");
  // This name and the folder below both fit the mask *.#*; the leading dot and being a directory
  // are what keep them out.
  work.put(".hidden.#02", "");
  fs::create_directory(work.path + "/DIR.#03");
  Dos dos(work.path, {});
  auto found = dos.search("*.#*");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"A.#00", "b.#01"}));
  EXPECT_EQ(dos.search("*.cir"), std::vector<std::string>{"C.CIR"});
  EXPECT_TRUE(dos.search("*.dxf").empty());
}

TEST(MemoryImage, HeaderIsCheckedAndLengthNeverOverreads) {
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  const auto image = vx::platform::makeMemoryImage(data, 0x1234, 0x5678);
  // The header is seven bytes: the mark 0xFD, then the two arguments and the data length as 16-bit
  // values, low byte first, so 0x1234 gives 34 12 and length 5 gives 5, 0.
  EXPECT_EQ(image, (std::vector<uint8_t>{0xFD, 0x34, 0x12, 0x78, 0x56, 5, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(vx::platform::parseMemoryImage(image), data);

  auto trailing = image;
  trailing.push_back(0x1A);  // bytes past the length are not data
  EXPECT_EQ(vx::platform::parseMemoryImage(trailing), data);
  auto shortened = image;
  // Nine bytes less the seven of the header leave two of data, although the length still says 5.
  shortened.resize(9);  // the header promises more than the file holds
  EXPECT_EQ(vx::platform::parseMemoryImage(shortened), (std::vector<uint8_t>{1, 2}));
  auto wrong = image;
  wrong[0] = 0xFE;
  EXPECT_FALSE(vx::platform::parseMemoryImage(wrong));
  EXPECT_FALSE(vx::platform::parseMemoryImage({0xFD, 0, 0, 0, 0, 1}));

  TempDir work;
  work.put("PIC.MNU", std::string(image.begin(), image.end()));
  Dos dos(work.path, {});
  EXPECT_EQ(dos.loadMemoryImage("pic.mnu"), data);
  EXPECT_FALSE(dos.loadMemoryImage("none.mnu"));
}

TEST(SequentialReader, ReadsValuesAsBasicInputDoes) {
  // The hex escape stops at g, which is not a hex digit, so the end-of-file mark is the single
  // byte 0x1A.
  SequentialReader r("  12, -3.5E+2 ,\"a, b\",plain text  \r\n7 8\r\n\"open\r\n.25\r\n\x1Agarbage");
  EXPECT_EQ(r.number(), 12);
  EXPECT_EQ(r.number(), -350);
  EXPECT_EQ(r.string(), "a, b");  // a comma inside quotes is text
  EXPECT_EQ(r.string(), "plain text");
  EXPECT_EQ(r.number(), 7);  // a blank ends a number
  EXPECT_EQ(r.number(), 8);
  EXPECT_EQ(r.string(), "open");  // an unclosed quote ends at the line end
  EXPECT_FALSE(r.eof());
  EXPECT_EQ(r.number(), .25);
  EXPECT_TRUE(r.eof());  // nothing after the end-of-file mark counts
  EXPECT_FALSE(r.number());
  EXPECT_FALSE(r.string());
}

TEST(SequentialReader, NumbersThatAreNotNumbersReadAsZero) {
  SequentialReader r("abc,\"5\",,1D2\n");
  EXPECT_EQ(r.number(), 0);
  EXPECT_EQ(r.number(), 5);
  EXPECT_EQ(r.number(), 0);  // an empty field
  // D marks an exponent as E does: 1 times 10 to the power 2.
  EXPECT_EQ(r.number(), 100);
  EXPECT_TRUE(r.eof());
}

TEST(SequentialReader, LinesAndQuotedLines) {
  SequentialReader r("1,2\r\n\" 12\"\"NAME \"QUOTED\" PART\"\r\nplain\nno \"quote\r\n");
  EXPECT_EQ(r.number(), 1);
  // Reading the last number also consumes the CR LF, or the next call would start on an empty
  // line.
  EXPECT_EQ(r.number(), 2);
  // Between the first and the last double quote, inner quotes kept.
  EXPECT_EQ(r.quotedLine(), " 12\"\"NAME \"QUOTED\" PART");
  EXPECT_EQ(r.line(), "plain");
  EXPECT_EQ(r.quotedLine(), "no \"quote");  // one quote: the whole line
  EXPECT_TRUE(r.eof());
  EXPECT_FALSE(r.quotedLine());
}

TEST(DosFiles, WriteReplacesWholeAndLeavesNoTemporary) {
  TempDir work;
  work.put("plan.#00", "old");
  Dos dos(work.path, {});
  auto r = dos.writeFile("PLAN.#00", "new\r\n");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(dos.readFile("plan.#00").value_or(""), "new\r\n");
  // One entry shows that no temporary is left and that PLAN.#00 did not become a second file
  // beside plan.#00.
  EXPECT_EQ(std::distance(fs::directory_iterator(work.path), fs::directory_iterator()), 1);
}

TEST(DosFiles, FailedWriteKeepsTheOldFileAndSaysWhy) {
  TempDir work;
  work.put("plan.#00", "old contents");
  Dos dos(work.path, {});
  // A file-size limit makes the write fail part-way, as a full disk would.
  struct sigaction ignore {}, old {};
  // SIGXFSZ ends the process by default; when it is ignored, a write past the limit returns an
  // error that writeFile can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
  // again.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  auto r = dos.writeFile("plan.#00", std::string(100000, 'x'));
  // The limit holds for the whole process, so it is put back before the checks, which may write
  // output themselves.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("plan.#00"), std::string::npos) << r.message;
  EXPECT_EQ(r.message.find('\n'), std::string::npos);
  EXPECT_EQ(dos.readFile("plan.#00").value_or(""), "old contents");
  EXPECT_EQ(std::distance(fs::directory_iterator(work.path), fs::directory_iterator()), 1);

  // A folder that does not exist cannot take the file.
  auto missing = dos.writeFile("no-such-folder/plan.#00", "x");
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.message.empty());
}

}  // namespace
