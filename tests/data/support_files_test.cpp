// The built stroke font, the DXF header and the parts catalogue.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Checks three data files in the form their readers rely on: the stroke font, the DXF header and
// the parts catalogue. The font is unpacked into a word table, from which glyph() derives the
// stroke count and bounding box that the font tests compare. The two text files go through
// crlfLines(), which splits them and reports whether the line ends are consistent. The header is
// also joined to small ENTITIES sections and handed to an external Python reader, a test that is
// skipped where ezdxf cannot be imported.
std::vector<int16_t> fontTable() {
  std::string bytes = vx::test::readFile(vx::test::dataDir() + "/txt.fnt");
  auto data = vx::platform::parseMemoryImage(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // The size must match exactly: 4 columns * 55 rows * 135 codes = 29700 words, or 59400 bytes.
  // This table is 0-based, so its index has no extra 1.
  if (!data || data->size() != 59400) return {};
  std::vector<int16_t> w(29700);
  for (size_t i = 0; i < w.size(); ++i) w[i] = int16_t(uint16_t((*data)[2 * i] | ((*data)[2 * i + 1] << 8)));
  return w;
}

struct Glyph {
  int strokes = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
};

Glyph glyph(const std::vector<int16_t>& t, int ch) {
  // Column k is 1 to 4 for x1, y1, x2, y2 and row j is the stroke, with the count in row 0 of
  // column 1. For 'A' the x1 of stroke 1 is at 1 * 135 + 33 = 168.
  auto at = [&](int j, int k) { return int(t[size_t(((k - 1) * 55 + j) * 135 + (ch - 32))]); };
  Glyph g;
  g.strokes = at(0, 1);
  // A count outside 1 to 54 would send the loop past the rows of the table, so the box stays all
  // zero and the caller judges the count.
  if (g.strokes < 1 || g.strokes > 54) return g;
  g.minX = g.minY = 1 << 20;
  g.maxX = g.maxY = -(1 << 20);
  for (int j = 1; j <= g.strokes; ++j)
    for (int k : {1, 3}) {
      g.minX = std::min(g.minX, at(j, k));
      g.maxX = std::max(g.maxX, at(j, k));
      g.minY = std::min(g.minY, at(j, k + 1));
      g.maxY = std::max(g.maxY, at(j, k + 1));
    }
  return g;
}

TEST(Font, EveryCodeHasAGlyphWithinTheTable) {
  auto t = fontTable();
  ASSERT_EQ(t.size(), 29700u) << "txt.fnt missing or not 59400 data bytes";
  EXPECT_EQ(glyph(t, 32).strokes, 0);
  for (int ch = 33; ch <= 166; ++ch) {
    Glyph g = glyph(t, ch);
    EXPECT_GE(g.strokes, 1) << "code " << ch;
    EXPECT_LE(g.strokes, 54) << "code " << ch;
    // The advance is the largest stroke x: positive, and with a left side
    // bearing so that neighbours do not touch.
    EXPECT_GT(g.maxX, 0) << "code " << ch;
    // The underscore may begin at x = 0, where neighbouring ones can meet; the last check still
    // forbids it to reach further left.
    if (ch != '_') {
      EXPECT_GT(g.minX, 0) << "code " << ch;
    }
    EXPECT_GE(g.minX, 0) << "code " << ch;
  }
}

TEST(Font, CapitalsAreAboutTheTextHeight) {
  auto t = fontTable();
  ASSERT_FALSE(t.empty());
  // One font unit is 0.014 of the text height: capitals of about 0.9 h.
  for (int ch = 'A'; ch <= 'Z'; ++ch) {
    Glyph g = glyph(t, ch);
    // Q and J may have tails below the baseline, so their minY is compared with itself and passes
    // whatever it is.
    EXPECT_EQ(g.minY, ch == 'Q' || ch == 'J' ? g.minY : 0) << char(ch) << " stands on the baseline";
    // 0.9 / 0.014 is about 64.3, so with the tolerance of 6 a capital may be 59 to 70 units high.
    EXPECT_NEAR(g.maxY, 0.9 / 0.014, 6) << char(ch);
  }
  // Descenders go below the baseline; a blank's 60 units are about one letter.
  EXPECT_LT(glyph(t, 'g').minY, 0);
  EXPECT_NEAR(glyph(t, 'n').maxX, 60, 15);
}

TEST(Font, AccentedLettersAreTheirBaseLetterWithAnAccent) {
  auto t = fontTable();
  ASSERT_FALSE(t.empty());
  struct Case {
    int code;
    char base;
  };
  // In the DOS code page 437 these are é, ü, Ä, ñ, Ç and Ö. Only Ç (128) has its mark below the
  // letter, hence the separate branch.
  for (Case c : {Case{130, 'e'}, Case{129, 'u'}, Case{142, 'A'}, Case{164, 'n'}, Case{128, 'C'}, Case{153, 'O'}}) {
    Glyph a = glyph(t, c.code), b = glyph(t, c.base);
    EXPECT_GT(a.strokes, b.strokes) << c.code;
    EXPECT_EQ(a.maxX, b.maxX) << c.code << " keeps the advance of " << c.base;
    if (c.code != 128) {
      EXPECT_GT(a.maxY, b.maxY) << c.code << " has its accent above";
    } else {
      EXPECT_LT(a.minY, b.minY) << "the cedilla hangs below";
    }
  }
}

// Lines come back without their line ends, and a final line end adds no empty line. "a\r\nb\n"
// gives a and b but clears allCrlf because of the bare \n; text without a final \r\n, empty text
// included, clears it too.
std::vector<std::string> crlfLines(const std::string& text, bool& allCrlf) {
  std::vector<std::string> lines;
  allCrlf = !text.empty() && text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    if (e == std::string::npos) {
      allCrlf = false;
      lines.push_back(text.substr(p));
      break;
    }
    // With e == p the line is empty and ended by a bare \n; the character before it would belong
    // to the previous line, so it must not be looked at.
    if (e == p || text[e - 1] != '\r') allCrlf = false;
    lines.push_back(text.substr(p, e - p - (e > p && text[e - 1] == '\r' ? 1 : 0)));
    p = e + 1;
  }
  return lines;
}

TEST(DxfHeader, EndsAfterACompleteSectionWithTheLineTypes) {
  std::string text = vx::test::readFile(vx::test::dataDir() + "/dxf.inc");
  bool crlf = false;
  auto lines = crlfLines(text, crlf);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_TRUE(crlf);
  EXPECT_EQ(lines[0], "  0");
  EXPECT_EQ(lines[1], "SECTION");
  EXPECT_EQ(lines[lines.size() - 2], "  0");
  EXPECT_EQ(lines.back(), "ENDSEC");
  EXPECT_NE(text.find("AC1009"), std::string::npos);
  for (int i = 0; i <= 9; ++i)
    EXPECT_NE(text.find("\r\n  2\r\nLT" + std::to_string(i) + "\r\n"), std::string::npos) << "LT" << i;
}

// The header, followed as the export follows it by an ENTITIES section
// (here with one dashed line in the export's own format), must read and
// audit cleanly in ezdxf.
TEST(DxfHeader, ReadsAndAuditsCleanlyInEzdxf) {
  if (std::system("timeout 60 /usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  fs::path dir = fs::temp_directory_path() / ("vx-dxfinc-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string header = vx::test::readFile(vx::test::dataDir() + "/dxf.inc");
  std::string entities =
      "0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
      "  0\r\nLINE\r\n  8\r\n0\r\n  6\r\nLT4\r\n 62\r\n 4 \r\n 10\r\n 1.5 \r\n 20\r\n .25 \r\n 11\r\n 3 \r\n 21\r\n .25 \r\n"
      "  0\r\nENDSEC\r\n   0\r\nEOF\r\n";
  std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "a = doc.audit()\n"
      "names = {lt.dxf.name.upper() for lt in doc.linetypes}\n"
      "missing = [n for n in ['LT%d' % i for i in range(10)] + ['CONTINUOUS'] if n not in names]\n"
      "lines = list(doc.modelspace().query('LINE'))\n"
      "print('errors', len(a.errors), 'missing', missing, 'lines', len(lines))\n"
      "sys.exit(1 if a.errors or missing or len(lines) != 1 else 0)\n";
  for (const std::string& body : {std::string("0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n   0\r\nEOF\r\n"), entities}) {
    // Both streams are temporaries that close at the end of their statements, so the files are
    // complete before Python opens them.
    std::ofstream(dir / "t.dxf", std::ios::binary) << header << body;
    std::ofstream(dir / "check.py") << script;
    // The script exits with 1 unless it finds exactly one LINE, so the body without entities
    // cannot succeed by exit code; its printed error count and missing list are compared instead.
    bool empty = body.find("LINE") == std::string::npos;
    std::string cmd = "timeout 120 /usr/bin/python3 " + (dir / "check.py").string() + " " + (dir / "t.dxf").string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[1024];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int st = pclose(p);
    // -1 stands for a child that did not exit normally, so it can't be mistaken for success; a
    // timeout also gives a nonzero code.
    int code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (empty) {
      EXPECT_NE(out.find("errors 0 missing []"), std::string::npos) << out;
    } else {
      EXPECT_EQ(code, 0) << out;
    }
  }
  fs::remove_all(dir);
}

TEST(Catalogue, EveryLineParsesInThePartsLayout) {
  std::string text = vx::test::readFile(vx::test::dataDir() + "/part.dat");
  bool crlf = false;
  auto lines = crlfLines(text, crlf);
  EXPECT_TRUE(crlf);
  ASSERT_GT(lines.size(), 100u);
  std::set<std::string> keys;
  std::set<int> symbols;
  for (const auto& l : lines) {
    // manufacturer,part number,description,unit cost
    std::vector<std::string> f;
    std::stringstream ss(l);
    for (std::string x; std::getline(ss, x, ',');) f.push_back(x);
    // Fields are split at each comma with no quoting, so a comma in a description makes five
    // fields, and an empty cost at the end leaves three.
    ASSERT_EQ(f.size(), 4u) << l;
    EXPECT_FALSE(f[0].empty()) << l;
    EXPECT_LE(f[0].size(), 8u) << l << ": the manufacturer field of the part form holds 8";
    EXPECT_FALSE(f[1].empty()) << l;
    EXPECT_LE(f[1].size(), 20u) << l << ": the part number field holds 20";
    EXPECT_FALSE(f[2].empty()) << l;
    EXPECT_LE(f[2].size(), 35u) << l;
    char* end = nullptr;
    double cost = std::strtod(f[3].c_str(), &end);
    // strtod must have consumed the whole field, so "12.5x" fails here, while an empty field gives
    // 0 and fails the next check.
    EXPECT_EQ(*end, 0) << l;
    EXPECT_GT(cost, 0) << l;
    // The closing comma is part of the key: it keeps part X-1 from being a prefix of X-10, because
    // "X-1," and "X-10," differ at the fourth character.
    EXPECT_TRUE(keys.insert(f[0] + "," + f[1] + ",").second) << "duplicate part " << l;
    // A key must not be the start of another line's key, or the lookup
    // (first line that begins with the key) would find the wrong part.
    int n = 0;
    // The skipped letters do not count as a conversion, so a part number such as AB-12 returns 1
    // and records symbol 12. Other part numbers are accepted but cover no symbol.
    if (std::sscanf(f[1].c_str(), "%*[A-Z]-%d", &n) == 1) symbols.insert(n);
  }
  for (const auto& a : keys)
    for (const auto& b : keys) EXPECT_TRUE(a == b || b.rfind(a, 0) != 0) << a << " is a prefix of " << b;
  // The component symbols with labels are all catalogued.
  for (int s = 1; s <= 150; ++s) {
    // Exempt are the two junctions, 27 and 126, and the step chart symbols; the other numbers up
    // to 150 each need at least one part.
    bool component = !(s == 27 || s == 126 || (s >= 127 && s <= 128) || s == 133 || s == 137 || s == 138 ||
                       (s >= 131 && s <= 132) || s == 136 || s == 141 || s == 142 || s == 146 || s == 147);
    if (component) {
      EXPECT_TRUE(symbols.count(s)) << "symbol " << s << " has no part in the catalogue";
    }
  }
}

}  // namespace
