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
// height, declared in platform/glyphs.h.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Code page 437 to Unicode. Code 0 has no glyph (a blank cell).
constexpr std::array<uint16_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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
      "#include \"platform/glyphs.h\"\n\nnamespace vx::platform {\n";
  for (const auto& entry : sets) {
    const int h = entry.first;
    out += "\nconst uint8_t kGlyphs8x" + std::to_string(h) + "[256][" + std::to_string(h) + "] = {\n";
    for (int c = 0; c < 256; ++c) {
      std::vector<uint8_t> rows(size_t(h), 0);
      if (c != 0 && !glyphRows(sets, h, kCp437[size_t(c)], rows)) {
        std::fprintf(stderr, "cp437font: no %d-line glyph for code %d (U+%04X)\n", h, c, kCp437[size_t(c)]);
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
