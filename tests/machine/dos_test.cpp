// The DOS file services: wildcard masks, names found without regard to
// case, support lookup, memory images, sequential input and safe writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "machine/dos.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using vx::platform::Dos;
using vx::platform::SequentialReader;

namespace {

// A folder of a test's own, removed with everything in it when the object ends. The tests declare
// it before the Dos object that works in it, so the folder outlives that object.
struct TempDir {
  TempDir() {
    // mkdtemp overwrites the six X's in place, so the template has to sit in a writable string.
    std::string t = (fs::temp_directory_path() / "vx-dos-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
  void put(const std::string& name, const std::string& content) const {
    // The unnamed stream closes at the end of the statement, so the content is on file before a
    // test reads it. Binary mode keeps \r\n and control bytes as given.
    std::ofstream(path + "/" + name, std::ios::binary) << content;
  }
  std::string path;
};

// Name and extension are matched apart, split at the last dot: "*" refuses HAS.EXT, yet "*.*"
// takes NOEXT. A "?" may also stand for no character at the end of a part (A?.TXT takes A.TXT),
// and whatever follows a "*" within a part is ignored, so A*Z.TXT takes ABC.TXT.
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
  // The second argument lists the support folders. Both folders hold a dxf.inc with different
  // contents, so the text read back tells which one was used.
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
  // The copy in the support folder is still there: exists and remove look at the working folder
  // alone.
  EXPECT_FALSE(dos.exists("dxf.inc"));
  EXPECT_FALSE(dos.remove("dxf.inc"));
}

TEST(DosFiles, SearchListsMatchingOrdinaryFiles) {
  TempDir work;
  work.put("A.#00", "");
  work.put("b.#01", "");
  work.put("C.CIR", "");
  work.put(".hidden.#02", "");
  // A folder whose name fits the mask, like the dot file above, must stay out of the listing.
  fs::create_directory(work.path + "/DIR.#03");
  Dos dos(work.path, {});
  auto found = dos.search("*.#*");
  // The test relies on no listing order. Sorting by byte value puts "A" (65) before "b" (98).
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"A.#00", "b.#01"}));
  EXPECT_EQ(dos.search("*.cir"), std::vector<std::string>{"C.CIR"});
  EXPECT_TRUE(dos.search("*.dxf").empty());
}

TEST(MemoryImage, HeaderIsCheckedAndLengthNeverOverreads) {
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  const auto image = vx::platform::makeMemoryImage(data, 0x1234, 0x5678);
  // Seven header bytes: the mark 0xFD, the two given words and the length, each low byte first
  // (0x1234 becomes 34 12), then the data.
  EXPECT_EQ(image, (std::vector<uint8_t>{0xFD, 0x34, 0x12, 0x78, 0x56, 5, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(vx::platform::parseMemoryImage(image), data);

  auto trailing = image;
  trailing.push_back(0x1A);  // bytes past the length are not data
  EXPECT_EQ(vx::platform::parseMemoryImage(trailing), data);
  auto shortened = image;
  // Nine bytes leave two of data behind the header, while its length field still says 5.
  shortened.resize(9);  // the header promises more than the file holds
  EXPECT_EQ(vx::platform::parseMemoryImage(shortened), (std::vector<uint8_t>{1, 2}));
  auto wrong = image;
  wrong[0] = 0xFE;
  EXPECT_FALSE(vx::platform::parseMemoryImage(wrong));
  // Six bytes are one short of a header: the result is no value, not an empty image.
  EXPECT_FALSE(vx::platform::parseMemoryImage({0xFD, 0, 0, 0, 0, 1}));

  TempDir work;
  work.put("PIC.MNU", std::string(image.begin(), image.end()));
  Dos dos(work.path, {});
  EXPECT_EQ(dos.loadMemoryImage("pic.mnu"), data);
  EXPECT_FALSE(dos.loadMemoryImage("none.mnu"));
}

TEST(SequentialReader, ReadsValuesAsBasicInputDoes) {
  // One reader walks the whole text, so each call starts where the one before stopped, across
  // commas and line ends alike.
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
  // At the end the result is no value, which a caller can tell from the 0 of an empty field.
  EXPECT_FALSE(r.number());
  EXPECT_FALSE(r.string());
}

TEST(SequentialReader, NumbersThatAreNotNumbersReadAsZero) {
  // Text without digits gives 0, quotes round a number are passed over, and D marks an exponent as
  // E does: 1D2 is 100.
  SequentialReader r("abc,\"5\",,1D2\n");
  EXPECT_EQ(r.number(), 0);
  EXPECT_EQ(r.number(), 5);
  EXPECT_EQ(r.number(), 0);  // an empty field
  EXPECT_EQ(r.number(), 100);
  EXPECT_TRUE(r.eof());
}

TEST(SequentialReader, LinesAndQuotedLines) {
  SequentialReader r("1,2\r\n\" 12\"\"NAME \"QUOTED\" PART\"\r\nplain\nno \"quote\r\n");
  EXPECT_EQ(r.number(), 1);
  EXPECT_EQ(r.number(), 2);
  // Between the first and the last double quote, inner quotes kept.
  EXPECT_EQ(r.quotedLine(), " 12\"\"NAME \"QUOTED\" PART");
  EXPECT_EQ(r.line(), "plain");
  EXPECT_EQ(r.quotedLine(), "no \"quote");  // one quote: the whole line
  EXPECT_TRUE(r.eof());
  EXPECT_FALSE(r.quotedLine());
}

// The reader's numbers, read in place with the C++ library's conversion,
// against the form it replaced (BASIC's VAL built as a text for strtod,
// kept here only as the reference): the same value, bit for bit, for every
// kind of text a file may hold.
double referenceVal(const std::string& s) {
  auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  // isdigit is undefined for a negative char, hence the cast.
  auto digit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
  size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  // Only characters accepted as part of a number are copied here, so strtod never meets forms of
  // its own such as "inf", "nan" or hexadecimal.
  std::string t;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) t += s[i++];
  size_t digits = 0;
  while (i < s.size() && digit(s[i])) t += s[i++], ++digits;
  if (i < s.size() && s[i] == '.') {
    t += s[i++];
    while (i < s.size() && digit(s[i])) t += s[i++], ++digits;
  }
  // Digits on either side of the point count: "5." and "-.5" are numbers, while "." and "-" give a
  // plain +0.
  if (digits == 0) return 0;
  if (i < s.size() && (std::toupper(s[i]) == 'E' || std::toupper(s[i]) == 'D')) {
    // The exponent is gathered apart and joined only if it has a digit: "1e+" stays 1, and "1D5"
    // becomes "1e5".
    size_t j = i + 1;
    std::string e = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) e += s[j++];
    size_t ed = 0;
    while (j < s.size() && digit(s[j])) e += s[j++], ++ed;
    if (ed > 0) t += e;
  }
  return std::strtod(t.c_str(), nullptr);
}

TEST(SequentialReader, NumbersReadAsTheTextFormDidForTrickyTexts) {
  // Besides odd signs and unfinished exponents, these probe rounding and range: 9007199254740993
  // lies midway between two doubles, the 2.47e-324 pair on either side of half the smallest one,
  // and 300 nines with D-290 come back to about 1e10.
  std::vector<std::string> texts = {"0", "-0", "+0", "1", "+1.5", "-.5", ".", "-", "+", "5.", ".5e", "1e", "1e+",
                                    "1E5", "1e-5", "1D5", "1d-5", "+1D+3", "-2.5D", "12abc", "1.2.3", "1e5e6", "E5",
                                    "0.100000001490116", "3.4028234663852886E+38", "1E+308", "1e309", "-1e309",
                                    "1e-320", "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-400",
                                    "9007199254740993", "179769313486231580793728971405303415079934132710037826936173"
                                    "778980444968292764750946649017977587207096330286416692887910946555547851940402"
                                    "630657488671505820681908902000708383676273854845817711531764475730270069855571"
                                    "366959622842914819860834936475292719074168444365510704342711559699508093042880"
                                    "177904174497791.9999999999999999999999999999999999999999999999999999999999999",
                                    "0." + std::string(400, '0') + "1", std::string(300, '9') + "D-290",
                                    "-" + std::string(200, '1') + "." + std::string(200, '2')};
  // The fixed seed gives the same texts on every run.
  std::mt19937_64 rng(151);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double v;
    // Random bits taken as a double reach every exponent, and infinities and NaNs too, whose
    // printed words must read as 0.
    std::memcpy(&v, &bits, sizeof v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", int(rng() % 20) + 1, v);
    texts.push_back(buf);
    std::snprintf(buf, sizeof buf, "%.17g", double(float(rng() % 1000000) / 64.0f));
    texts.push_back(buf);
  }
  for (const std::string& t : texts) {
    // The added field shows that leftovers, such as the "abc" of "12abc", are skipped up to the
    // comma.
    SequentialReader r(t + ",7");
    const std::optional<double> v = r.number();
    ASSERT_TRUE(v.has_value()) << t;
    const double want = referenceVal(t);
    // Comparing bytes tells -0 from +0, which == would not.
    ASSERT_TRUE(std::memcmp(&*v, &want, sizeof want) == 0 || (std::isnan(*v) && std::isnan(want)))
        << t << ": " << *v << " read, " << want << " wanted";
    ASSERT_EQ(r.number(), 7.0) << t;  // and the separator passed over
  }
}

TEST(DosFiles, WriteReplacesWholeAndLeavesNoTemporary) {
  TempDir work;
  work.put("plan.#00", "old");
  Dos dos(work.path, {});
  auto r = dos.writeFile("PLAN.#00", "new\r\n");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(dos.readFile("plan.#00").value_or(""), "new\r\n");
  // One entry means that neither a temporary nor a second file spelled PLAN.#00 was left.
  EXPECT_EQ(std::distance(fs::directory_iterator(work.path), fs::directory_iterator()), 1);
}

TEST(DosFiles, FailedWriteKeepsTheOldFileAndSaysWhy) {
  TempDir work;
  work.put("plan.#00", "old contents");
  Dos dos(work.path, {});
  // A file-size limit makes the write fail part-way, as a full disk would.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  // By default SIGXFSZ would end the test process; ignored, it lets the write return an error
  // instead.
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit drops, so the process may raise it again. The 100000 bytes below run well
  // past 4096.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  auto r = dos.writeFile("plan.#00", std::string(100000, 'x'));
  // The limit holds for the whole process, so it is lifted before any check can write its report.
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
