// Builds the code page 437 text-cell glyphs from the console fonts (PSF1,
// gzip-compressed, with a Unicode table). Each character of the code page is
// looked up through its Unicode value in the fonts given for a cell height,
// the first font that has it winning. A character that none of them has is
// scaled down from the next taller height that has it (the 8-line fonts lack
// a few); one that no height has stops the build.
//
// usage: cp437font OUT.cpp HEIGHT FONT.psf.gz... [HEIGHT FONT.psf.gz...]...
// A font named as ascii:PATH lends only its printable ASCII glyphs (the
// 8-line console fonts map much of the upper half to the wrong glyphs).
// Writes `kGlyphs8xHEIGHT` (256 x HEIGHT bytes, bit 7 leftmost) for each
// height, declared in machine/glyphs.h.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Header-only, so the tool needs nothing built before it.
#include "../src/machine/cp437.h"

namespace {

// Look-alikes tried when a font lacks the exact character.
const std::multimap<uint16_t, uint16_t> kAlternates = {
    {0x00DF, 0x03B2}, {0x00B5, 0x03BC}, {0x03A9, 0x2126}, {0x03B5, 0x2208}, {0x03C6, 0x03D5},
    {0x03C6, 0x2205}, {0x2219, 0x00B7}, {0x2219, 0x2022}, {0x00B7, 0x2219}, {0x00A0, 0x0020},
    {0x2302, 0x0394}, {0x03A3, 0x2211}, {0x25BA, 0x25B6}, {0x25C4, 0x25C0},
};

struct Font {
  std::string path;
  bool asciiOnly = false;
  int height = 0;
  std::vector<uint8_t> glyphs;          // count x height
  std::map<uint16_t, int> byCodePoint;  // Unicode -> glyph index
};

bool readGzip(const std::string& path, std::vector<uint8_t>& out) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[16384];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  bool ok = n == 0;
  gzclose(f);
  return ok;
}

bool loadFont(const std::string& path, Font& font, std::string& error) {
  std::vector<uint8_t> d;
  if (!readGzip(path, d)) {
    error = "cannot read " + path;
    return false;
  }
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) {
    error = path + ": not a PSF1 font";
    return false;
  }
  int fontMode = d[2];
  font.path = path;
  font.height = d[3];
  int count = (fontMode & 1) ? 512 : 256;
  size_t glyphBytes = size_t(count) * size_t(font.height);
  if (font.height == 0 || d.size() < 4 + glyphBytes) {
    error = path + ": truncated";
    return false;
  }
  font.glyphs.assign(d.begin() + 4, d.begin() + 4 + long(glyphBytes));
  if (!(fontMode & 2)) {
    error = path + ": has no Unicode table";
    return false;
  }
  // One entry list per glyph: single code points, then 0xFFFE-led
  // sequences (ignored here), ended by 0xFFFF.
  size_t p = 4 + glyphBytes;
  for (int g = 0; g < count; ++g) {
    bool inSequence = false;
    for (;;) {
      if (p + 1 >= d.size()) {
        error = path + ": Unicode table truncated";
        return false;
      }
      uint16_t u = uint16_t(d[p] | (d[p + 1] << 8));
      p += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) inSequence = true;
      else if (!inSequence && (!font.asciiOnly || (u >= 0x20 && u < 0x7F))) font.byCodePoint.emplace(u, g);
    }
  }
  return true;
}

const uint8_t* findExact(const std::vector<Font>& fonts, uint16_t u) {
  for (const Font& f : fonts) {
    auto it = f.byCodePoint.find(u);
    if (it != f.byCodePoint.end()) return &f.glyphs[size_t(it->second) * size_t(f.height)];
  }
  return nullptr;
}

const uint8_t* findGlyph(const std::vector<Font>& fonts, uint16_t u) {
  const uint8_t* g = findExact(fonts, u);
  for (auto [it, end] = kAlternates.equal_range(u); !g && it != end; ++it) g = findExact(fonts, it->second);
  return g;
}

// The glyph at height h: from that height's fonts, or scaled down from a
// taller one (each row the union of the rows it covers).
bool glyphRows(const std::map<int, std::vector<Font>>& sets, int h, uint16_t u, std::vector<uint8_t>& rows) {
  if (const uint8_t* g = findGlyph(sets.at(h), u)) {
    rows.assign(g, g + h);
    return true;
  }
  for (auto it = sets.upper_bound(h); it != sets.end(); ++it) {
    const uint8_t* g = findGlyph(it->second, u);
    if (!g) continue;
    int tall = it->first;
    rows.assign(size_t(h), 0);
    for (int r = 0; r < h; ++r)
      for (int s = r * tall / h; s < (r + 1) * tall / h; ++s) rows[size_t(r)] |= g[s];
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: cp437font OUT.cpp HEIGHT FONT.psf.gz... [HEIGHT FONT.psf.gz...]...\n");
    return 2;
  }
  std::map<int, std::vector<Font>> sets;
  int height = 0;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a.find_first_not_of("0123456789") == std::string::npos) {
      height = std::atoi(a.c_str());
      sets[height];
      continue;
    }
    if (height == 0) {
      std::fprintf(stderr, "cp437font: a height must come before %s\n", a.c_str());
      return 2;
    }
    Font f;
    if (a.rfind("ascii:", 0) == 0) {
      f.asciiOnly = true;
      a = a.substr(6);
    }
    std::string error;
    if (!loadFont(a, f, error)) {
      std::fprintf(stderr, "cp437font: %s\n", error.c_str());
      return 1;
    }
    if (f.height != height) {
      std::fprintf(stderr, "cp437font: %s is %d lines high, not %d\n", a.c_str(), f.height, height);
      return 1;
    }
    sets[height].push_back(std::move(f));
  }

  std::string out =
      "// Generated by tools/cp437font from the console fonts; do not edit.\n"
      "#include \"machine/glyphs.h\"\n\nnamespace vx::platform {\n";
  for (const auto& entry : sets) {
    const int h = entry.first;
    out += "\nconst uint8_t kGlyphs8x" + std::to_string(h) + "[256][" + std::to_string(h) + "] = {\n";
    for (int c = 0; c < 256; ++c) {
      std::vector<uint8_t> rows(size_t(h), 0);
      // Code 0 has no glyph (a blank cell).
      const uint16_t u = vx::platform::kCp437ToUnicode[size_t(c)];
      if (c != 0 && !glyphRows(sets, h, u, rows)) {
        std::fprintf(stderr, "cp437font: no %d-line glyph for code %d (U+%04X)\n", h, c, u);
        return 1;
      }
      out += "    {";
      char hex[8];
      for (int r = 0; r < h; ++r) {
        std::snprintf(hex, sizeof hex, "0x%02X", rows[size_t(r)]);
        out += hex;
        if (r + 1 < h) out += ",";
      }
      out += "},  // " + std::to_string(c) + "\n";
    }
    out += "};\n";
  }
  out += "\n}  // namespace vx::platform\n";

  std::string tmp = std::string(argv[1]) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cp437font: cannot write %s\n", tmp.c_str());
    return 1;
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "cp437font: cannot write %s\n", argv[1]);
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
