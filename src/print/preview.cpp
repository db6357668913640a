// Print preview: interprets the printer languages the program speaks (PCL
// raster graphics, ESC/P bit images) far enough to lay the dots out as they
// land on paper, and writes them as a PNG; text reports become text.
#include "print/preview.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/cp437.h"
#include "shell/context.h"

namespace vx::print {

namespace {

constexpr uint8_t kEsc = 27;

// Bounds of what a page can hold: dots across and rows down (a 13-inch
// carriage at 240 dpi, 4 metres of paper at 1/72 inch), and the image sizes
// beyond which the preview stays on the dot grid or is cut off below.
constexpr int kMaxColumns = 4096;
constexpr int kMaxRows = 12000;
constexpr size_t kMaxPaperPixels = size_t(1) << 26;
constexpr size_t kMaxImagePixels = size_t(1) << 27;

// A growing page of dots (1 black), one image pixel per dot position.
struct DotCanvas {
  int width = 0;
  std::vector<std::vector<uint8_t>> rows;
  void set(int x, int y) {
    if (x < 0 || y < 0 || x >= kMaxColumns || y >= kMaxRows) return;  // off any paper
    if (size_t(y) >= rows.size()) rows.resize(size_t(y) + 1);
    auto& r = rows[size_t(y)];
    if (size_t(x) >= r.size()) r.resize(size_t(x) + 1, 0);
    r[size_t(x)] = 1;
    width = std::max(width, x + 1);
  }
  void widen(int w) { width = std::max(width, std::min(w, kMaxColumns)); }
  void touchRow(int y) {
    if (y >= 0 && y < kMaxRows && size_t(y) >= rows.size()) rows.resize(size_t(y) + 1);
  }
};

// Pages stacked top to bottom into one picture, each block of dots
// blown up to xs x ys image pixels. A picture too big for that stays on
// the dot grid; one too big even then loses its last rows.
RasterPage assemble(const std::vector<DotCanvas>& pages, int xs, int ys, double xDpi, double yDpi) {
  RasterPage out;
  out.pages = int(pages.size());
  int w = 0;
  size_t h = 0;
  for (const auto& p : pages) {
    w = std::max(w, p.width);
    h += p.rows.size();
  }
  if (size_t(w) * size_t(xs) * h * size_t(ys) > kMaxPaperPixels) xs = ys = 1;
  if (w > 0 && size_t(w) * h > kMaxImagePixels) h = kMaxImagePixels / size_t(w);
  out.xDpi = xDpi * xs;
  out.yDpi = yDpi * ys;
  out.width = w * xs;
  out.height = int(h) * ys;
  out.dots.assign(size_t(out.width) * size_t(out.height), 0);
  size_t y0 = 0;
  for (const auto& p : pages) {
    for (size_t r = 0; r < p.rows.size() && y0 + r < h; ++r)
      for (size_t x = 0; x < p.rows[r].size(); ++x)
        if (p.rows[r][x])
          for (int dy = 0; dy < ys; ++dy)
            for (int dx = 0; dx < xs; ++dx)
              out.dots[((y0 + r) * size_t(ys) + size_t(dy)) * size_t(out.width) + x * size_t(xs) + size_t(dx)] = 1;
    y0 += p.rows.size();
    if (y0 >= h) break;
  }
  return out;
}

// --- PCL ------------------------------------------------------------------

RasterPage rasterizePcl(const std::vector<uint8_t>& job) {
  std::vector<DotCanvas> pages(1);
  int resolution = 75;
  long row = 0;  // next raster row of the page
  bool pageMarked = false;
  const size_t n = job.size();
  size_t i = 0;
  auto newPage = [&] {
    pages.emplace_back();
    row = 0;
    pageMarked = false;
  };
  while (i < n) {
    uint8_t b = job[i++];
    if (b == 12) {  // form feed: the page is ejected
      if (pageMarked || !pages.back().rows.empty()) newPage();
      continue;
    }
    if (b != kEsc || i >= n) continue;
    uint8_t g = job[i++];
    if (g < 0x21 || g > 0x2F) continue;  // two-character commands (ESC E and the like) change nothing here
    uint8_t k = 0;
    if (i < n && job[i] >= 0x60 && job[i] <= 0x7E) k = job[i++];
    // Value-parameter pairs up to the upper-case terminator.
    for (;;) {
      std::string value;
      while (i < n && (std::isdigit(job[i]) || job[i] == '+' || job[i] == '-' || job[i] == '.')) value += char(job[i++]);
      if (i >= n) break;
      uint8_t p = job[i++];
      const bool last = p >= 0x40 && p <= 0x5E;
      const uint8_t param = uint8_t(last ? p + 0x20 : p);
      const long v = value.empty() ? 0 : std::strtol(value.c_str(), nullptr, 10);
      if (g == '*' && k == 't' && param == 'r' && v > 0) resolution = int(v);
      // Start of raster graphics marks the page even before its first row.
      if (g == '*' && k == 'r' && param == 'a') pageMarked = true;
      if (g == '*' && k == 'b' && param == 'y') {
        row = std::min(row + std::clamp(v, 0L, long(kMaxRows)), long(kMaxRows));
        pages.back().touchRow(int(row) - 1);
      }
      if (g == '*' && k == 'b' && param == 'w') {
        const size_t count = size_t(std::clamp(v, 0L, long(n - i)));
        for (size_t j = 0; j < count; ++j)
          for (int bit = 0; bit < 8; ++bit)
            if (job[i + j] & (0x80 >> bit)) pages.back().set(int(std::min(j, size_t(kMaxColumns))) * 8 + bit, int(row));
        pages.back().touchRow(int(row));
        pages.back().widen(int(std::min(count, size_t(kMaxColumns))) * 8);
        i += count;
        row = std::min(row + 1, long(kMaxRows));
        pageMarked = true;
      }
      if (last || p < 0x60 || p > 0x7E) break;
    }
  }
  if (pages.size() > 1 && pages.back().rows.empty() && !pageMarked) pages.pop_back();
  return assemble(pages, 1, 1, resolution, resolution);
}

// --- ESC/P ----------------------------------------------------------------

// Commands that take one parameter byte (and change nothing on the page).
bool takesOneByte(uint8_t c) { return std::string("!-CQlNRStUWxpk").find(char(c)) != std::string::npos; }

RasterPage rasterizeEscP(const std::vector<uint8_t>& job, const PreviewOptions& o) {
  const bool pins24 = o.pins == 24;
  const int unitsPerInch = pins24 ? 180 : 216;  // vertical units of ESC 3 and ESC J
  const int unitsPerPin = 3;                    // pin pitch 1/72 (9 pins) or 1/60 (8-dot modes, 24 pins)
  std::vector<DotCanvas> pages(1);
  int spacing = unitsPerInch / 6;
  long y = 0;  // vertical units from the top of the page
  int x = 0;   // columns of 1/120 inch
  bool marked = false;
  const size_t n = job.size();
  size_t i = 0;
  auto image = [&](int columnsPerDot, int bytesPerColumn, size_t count) {
    count = std::min(count, (n - i) / size_t(bytesPerColumn));
    const int pinRow = int(std::min(y / unitsPerPin, long(kMaxRows)));
    for (size_t col = 0; col < count; ++col) {
      for (int part = 0; part < bytesPerColumn; ++part) {
        const uint8_t d = job[i + col * size_t(bytesPerColumn) + size_t(part)];
        for (int bit = 0; bit < 8; ++bit)
          if (d & (0x80 >> bit))
            for (int w = 0; w < columnsPerDot; ++w) pages.back().set(x + w, pinRow + part * 8 + bit);
      }
      x = std::min(x + columnsPerDot, kMaxColumns);
    }
    pages.back().touchRow(pinRow + 8 * bytesPerColumn - 1);
    pages.back().widen(x);
    i += count * size_t(bytesPerColumn);
    marked = true;
  };
  while (i < n) {
    uint8_t b = job[i++];
    if (b == 10) {
      y += spacing;
      x = 0;
      continue;
    }
    if (b == 13) {
      x = 0;
      continue;
    }
    if (b == 12) {
      if (marked) pages.emplace_back();
      y = 0;
      x = 0;
      marked = false;
      continue;
    }
    if (b != kEsc || i >= n) continue;
    const uint8_t c = job[i++];
    auto arg = [&]() -> int { return i < n ? job[i++] : 0; };
    switch (c) {
      case '@': spacing = unitsPerInch / 6; break;
      case '2': spacing = unitsPerInch / 6; break;
      case '0': spacing = unitsPerInch / 8; break;
      case '1': spacing = unitsPerInch * 7 / 72; break;
      case '3': spacing = arg(); break;
      case 'A': spacing = arg() * unitsPerInch / (pins24 ? 60 : 72); break;
      case 'J': y += arg(); break;
      case 'K': case 'L': case 'Y': case 'Z': {
        const int n1 = arg(), n2 = arg();
        // Columns of 1/120 inch per dot: single density 2, double 1; the
        // 240 dpi mode is drawn at 120 dpi.
        image(c == 'K' ? 2 : 1, 1, size_t(n1 + 256 * n2));
        break;
      }
      case '*': {
        const int m = arg(), n1 = arg(), n2 = arg();
        const size_t count = size_t(n1 + 256 * n2);
        // 24-dot modes are laid out on the 8-dot grid (approximate).
        if (m >= 32) image(m == 32 ? 2 : 1, 3, count);
        else image(m == 0 ? 2 : 1, 1, count);
        break;
      }
      default:
        if (takesOneByte(c)) ++i;
        break;
    }
  }
  if (pages.size() > 1 && pages.back().rows.empty()) pages.pop_back();
  const double yDpi = double(unitsPerInch) / unitsPerPin;
  if (o.dotGrid) return assemble(pages, 1, 1, 120, yDpi);
  return assemble(pages, 3, pins24 ? 6 : 5, 120, yDpi);
}

void appendUtf8(std::string& out, uint16_t u) {
  if (u < 0x80) {
    out += char(u);
  } else if (u < 0x800) {
    out += char(0xC0 | (u >> 6));
    out += char(0x80 | (u & 0x3F));
  } else {
    out += char(0xE0 | (u >> 12));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  }
}

bool writeGreyPng(const std::string& path, RasterPage p) {
  if (p.width <= 0 || p.height <= 0) {  // a job without any graphics: a blank sheet of one pixel
    p.width = p.height = 1;
    p.dots.assign(1, 0);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    return false;
  }
  std::vector<png_byte> row(size_t(p.width));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, png_uint_32(p.xDpi / 0.0254 + 0.5), png_uint_32(p.yDpi / 0.0254 + 0.5), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) row[size_t(x)] = p.at(x, y) ? 0 : 255;
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

JobKind classifyJob(const std::vector<uint8_t>& job) {
  for (size_t i = 0; i < job.size(); ++i) {
    if (job[i] != kEsc) continue;
    if (i + 1 < job.size() && std::string("*&E%(").find(char(job[i + 1])) != std::string::npos) return JobKind::Pcl;
    return JobKind::EscP;
  }
  return JobKind::Text;
}

RasterPage rasterizeJob(const std::vector<uint8_t>& job, const PreviewOptions& o) {
  switch (classifyJob(job)) {
    case JobKind::Pcl: return rasterizePcl(job);
    case JobKind::EscP: return rasterizeEscP(job, o);
    case JobKind::Text: break;
  }
  return {};
}

std::string jobText(const std::vector<uint8_t>& job) {
  std::string out;
  for (uint8_t b : job) {
    if (b == '\r' || b == 0x7F) continue;
    if (b < 32 && b != '\n' && b != '\f' && b != '\t') continue;
    if (b < 128) out += char(b);
    else appendUtf8(out, platform::kCp437ToUnicode[b]);
  }
  return out;
}

bool writePreviewPng(const std::vector<uint8_t>& job, const std::string& path, const PreviewOptions& o) {
  if (classifyJob(job) == JobKind::Text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << jobText(job);
    f.close();
    return bool(f);
  }
  return writeGreyPng(path, rasterizeJob(job, o));
}

std::string previewExtension(const std::vector<uint8_t>& job) {
  return classifyJob(job) == JobKind::Text ? ".txt" : ".png";
}

std::string writeJobPreview(Context& c, const std::vector<uint8_t>& job) {
  namespace fs = std::filesystem;
  const std::string& dest = c.machine.options().printerDestination;
  std::string base;
  if (dest.empty()) base = (fs::path(c.machine.dos().workDir()) / "LPT1.PRN").string();
  else if (dest[0] == '|') base = (fs::path(c.machine.dos().workDir()) / "PRINT").string();
  else base = dest;
  const std::string ext = previewExtension(job);
  std::string path;
  for (int k = 1; k <= 999; ++k) {
    char num[8];
    std::snprintf(num, sizeof num, "-%03d", k);
    path = base + num + ext;
    std::error_code ec;
    if (!fs::exists(path, ec)) break;
  }
  PreviewOptions o;
  o.pins = c.options.pins24 ? 24 : 9;
  if (!writePreviewPng(job, path, o)) return "Unable to write the print preview " + fs::path(path).filename().string();
  return {};
}

}  // namespace vx::print
