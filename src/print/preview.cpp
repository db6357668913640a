// Print preview: interprets the printer languages the program speaks (PCL
// raster graphics, ESC/P bit images) far enough to lay the dots out as they
// land on paper, and writes them as a PNG; text reports become text, or
// pages in the screen font. A file of several jobs is cut into its jobs.
#include "print/preview.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "machine/cp437.h"
#include "machine/dos.h"
#include "machine/glyphs.h"
#include "host/png_file.h"
#include "machine/machine.h"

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

// One value-parameter pair of a parameterised PCL command: ESC, the group
// character `group` (0x21..0x2F), an optional lower-case parameterised
// character `kind`, the value and the parameter character, lower case.
struct PclPair {
  uint8_t group = 0, kind = 0, param = 0;
  long value = 0;
};

// Reads the PCL command that follows an ESC at `i - 1`, leaving `i` after it:
// every pair up to the upper-case terminator goes to `pair` at once, with
// `i` after its parameter character, so that a pair announcing data (ESC *
// b # W) can take it. A two-character command (ESC E and the like) has no
// pairs; a job cut short ends the command.
template <class OnPair>
void readPclCommand(const std::vector<uint8_t>& job, size_t& i, OnPair pair) {
  const size_t n = job.size();
  if (i >= n) return;
  const uint8_t g = job[i++];
  if (g < 0x21 || g > 0x2F) return;
  uint8_t k = 0;
  if (i < n && job[i] >= 0x60 && job[i] <= 0x7E) k = job[i++];
  for (;;) {
    std::string value;
    while (i < n && (std::isdigit(job[i]) || job[i] == '+' || job[i] == '-' || job[i] == '.')) value += char(job[i++]);
    if (i >= n) break;
    const uint8_t p = job[i++];
    const bool last = p >= 0x40 && p <= 0x5E;
    const uint8_t param = uint8_t(last ? p + 0x20 : p);
    pair(PclPair{g, k, param, value.empty() ? 0 : std::strtol(value.c_str(), nullptr, 10)});
    if (last || p < 0x60 || p > 0x7E) break;
  }
}

// The bytes of data a pair takes after its parameter character (the dots
// of a raster row), no more than the job still holds.
size_t pclDataBytes(const PclPair& c, size_t left) {
  if (c.group == '*' && c.kind == 'b' && c.param == 'w') return size_t(std::clamp(c.value, 0L, long(left)));
  return 0;
}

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
    if (b != kEsc) continue;
    readPclCommand(job, i, [&](const PclPair& c) {
      const long v = c.value;
      if (c.group != '*') return;
      if (c.kind == 't' && c.param == 'r' && v > 0) resolution = int(v);
      // Start of raster graphics marks the page even before its first row.
      if (c.kind == 'r' && c.param == 'a') pageMarked = true;
      if (c.kind == 'b' && c.param == 'y') {
        row = std::min(row + std::clamp(v, 0L, long(kMaxRows)), long(kMaxRows));
        pages.back().touchRow(int(row) - 1);
      }
      if (c.kind == 'b' && c.param == 'w') {
        const size_t count = pclDataBytes(c, n - i);
        for (size_t j = 0; j < count; ++j)
          for (int bit = 0; bit < 8; ++bit)
            if (job[i + j] & (0x80 >> bit)) pages.back().set(int(std::min(j, size_t(kMaxColumns))) * 8 + bit, int(row));
        pages.back().touchRow(int(row));
        pages.back().widen(int(std::min(count, size_t(kMaxColumns))) * 8);
        i += count;
        row = std::min(row + 1, long(kMaxRows));
        pageMarked = true;
      }
    });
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

// --- Where one job of a captured file ends --------------------------------

bool printableOutsideCommands(uint8_t b) { return b >= 32 && b != 127; }

// A PCL command starts at `i`: ESC and one of "*&E%(".
bool pclCommandAt(const std::vector<uint8_t>& job, size_t i) {
  return job[i] == kEsc && i + 1 < job.size() && std::string("*&E%(").find(char(job[i + 1])) != std::string::npos;
}

// Whether the ESC at `i`, met inside a PCL job, begins an ESC/P one: PCL
// commands are ESC E (reset) and the parameterised ones, whose second byte
// is 0x21..0x2F.
bool escPAfterPcl(const std::vector<uint8_t>& job, size_t i) {
  if (i + 1 >= job.size()) return false;
  const uint8_t next = job[i + 1];
  return next != 'E' && (next < 0x21 || next > 0x2F);
}

// Whether the ESC at `i`, met inside an ESC/P job, begins a PCL one: ESC *
// and ESC & followed by a small letter (in ESC/P a bit image mode or a
// character definition follows, never a letter).
bool pclAfterEscP(const std::vector<uint8_t>& job, size_t i) {
  return i + 2 < job.size() && (job[i + 1] == '*' || job[i + 1] == '&') && job[i + 2] >= 0x60 && job[i + 2] <= 0x7E;
}

// Moves `i` from behind an ESC past the PCL command and its data.
void skipPclCommand(const std::vector<uint8_t>& job, size_t& i) {
  readPclCommand(job, i, [&](const PclPair& c) { i += pclDataBytes(c, job.size() - i); });
}

// Moves `i` from behind an ESC past the ESC/P command and its data.
void skipEscPCommand(const std::vector<uint8_t>& job, size_t& i) {
  const size_t n = job.size();
  if (i >= n) return;
  auto skip = [&](size_t count) { i += std::min(count, n - i); };
  auto arg = [&]() -> size_t { return i < n ? job[i++] : 0; };
  const uint8_t c = job[i++];
  switch (c) {
    case '3': case 'A': case 'J': skip(1); break;
    case 'K': case 'L': case 'Y': case 'Z': {
      const size_t n1 = arg(), n2 = arg();
      skip(n1 + 256 * n2);
      break;
    }
    case '*': {
      const size_t m = arg(), n1 = arg(), n2 = arg();
      skip((n1 + 256 * n2) * (m >= 32 ? 3 : 1));
      break;
    }
    default:
      if (takesOneByte(c)) skip(1);
      break;
  }
}

// The end of the raster job that starts at `i` (an ESC): the first byte
// that a printer would print as a character, outside every command and its
// data, or the first command of the other printer language (a file may
// collect the jobs of runs for different printers), or the end of the
// file. The commands are read as the rasterisers read them, so the bytes
// of an image are never taken for text.
size_t rasterJobEnd(const std::vector<uint8_t>& job, size_t i, bool pcl) {
  const size_t n = job.size();
  bool started = false;
  while (i < n) {
    const uint8_t b = job[i];
    if (b != kEsc) {
      if (printableOutsideCommands(b)) return i;
      ++i;
      continue;
    }
    if (started && (pcl ? escPAfterPcl(job, i) : pclAfterEscP(job, i))) return i;
    started = true;
    ++i;
    if (pcl) skipPclCommand(job, i);
    else skipEscPCommand(job, i);
  }
  return n;
}

// --- Text pages -----------------------------------------------------------

constexpr int kCellWidth = 8, kCellHeight = 16;  // the screen's 8 x 16 text cells
constexpr int kPageLines = 66, kPageColumns = 80;  // 11 inches at 6 lines, 10 characters an inch
constexpr double kTextXDpi = 80, kTextYDpi = 96;   // one cell = 1/10 inch across, 1/6 inch down

// A text job as the printer lays it out: a form feed starts a page, CR goes
// back to the first column (a character printed over another replaces it),
// LF starts a line, a tab goes to the next multiple of 8; other control
// characters print nothing.
std::vector<std::vector<std::string>> textLayout(const std::vector<uint8_t>& job) {
  constexpr size_t kMaxLineChars = size_t(kMaxColumns / kCellWidth);
  constexpr size_t kMaxPageLines = size_t(kMaxRows / kCellHeight);
  std::vector<std::vector<std::string>> pages(1, std::vector<std::string>(1));
  size_t col = 0;
  for (const uint8_t b : job) {
    auto& lines = pages.back();
    if (b == '\r') {
      col = 0;
    } else if (b == '\n') {
      if (lines.size() < kMaxPageLines) lines.emplace_back();
      col = 0;
    } else if (b == '\f') {
      pages.emplace_back(1);
      col = 0;
    } else if (b == '\t') {
      col = (col / 8 + 1) * 8;
    } else if (printableOutsideCommands(b)) {
      std::string& line = lines.back();
      if (col < kMaxLineChars) {
        if (line.size() <= col) line.resize(col + 1, ' ');
        line[col] = char(b);
      }
      ++col;
    }
  }
  // The paper ejected by the last form feed stays blank: no page for it.
  auto blank = [](const std::vector<std::string>& page) {
    for (const auto& l : page)
      if (l.find_first_not_of(' ') != std::string::npos) return false;
    return true;
  };
  if (pages.size() > 1 && blank(pages.back())) pages.pop_back();
  return pages;
}

// The pages of a text job drawn in the screen font, black on white, each at
// least 66 lines of 80 cells, every glyph pixel a block of xs x ys.
RasterPage textPicture(const std::vector<uint8_t>& job, int xs, int ys) {
  const auto pages = textLayout(job);
  size_t columns = kPageColumns;
  for (const auto& page : pages)
    for (const auto& l : page) columns = std::max(columns, l.size());
  RasterPage out;
  out.xDpi = kTextXDpi * xs;
  out.yDpi = kTextYDpi * ys;
  out.width = int(columns) * kCellWidth * xs;
  std::vector<size_t> pageLines;
  size_t lines = 0;
  for (const auto& page : pages) {
    const size_t l = std::max(size_t(kPageLines), page.size());
    if (size_t(out.width) * (lines + l) * kCellHeight * size_t(ys) > kMaxImagePixels) break;  // the rest is cut off
    pageLines.push_back(l);
    lines += l;
  }
  out.pages = int(pageLines.size());
  out.height = int(lines) * kCellHeight * ys;
  out.dots.assign(size_t(out.width) * size_t(out.height), 0);
  size_t top = 0;  // first line of the page
  for (size_t p = 0; p < pageLines.size(); ++p) {
    for (size_t ln = 0; ln < pages[p].size(); ++ln) {
      const std::string& text = pages[p][ln];
      for (size_t col = 0; col < text.size(); ++col) {
        const uint8_t* glyph = platform::kGlyphs8x16[static_cast<unsigned char>(text[col])];
        for (int gy = 0; gy < kCellHeight; ++gy)
          for (int gx = 0; gx < kCellWidth; ++gx) {
            if (!(glyph[gy] & (0x80 >> gx))) continue;
            const size_t x0 = (col * kCellWidth + size_t(gx)) * size_t(xs);
            const size_t y0 = ((top + ln) * kCellHeight + size_t(gy)) * size_t(ys);
            for (int dy = 0; dy < ys; ++dy)
              for (int dx = 0; dx < xs; ++dx) out.dots[(y0 + size_t(dy)) * size_t(out.width) + x0 + size_t(dx)] = 1;
          }
      }
    }
    top += pageLines[p];
  }
  return out;
}

// Pictures one below the other, left-aligned, at the resolution of the
// first; a picture that would pass the image bound loses its last rows.
RasterPage stack(const std::vector<RasterPage>& parts) {
  RasterPage out;
  if (parts.empty()) return out;
  out.xDpi = parts[0].xDpi;
  out.yDpi = parts[0].yDpi;
  for (const auto& p : parts) {
    out.width = std::max(out.width, p.width);
    out.pages += p.pages;
  }
  std::vector<int> rows;
  size_t h = 0;
  for (const auto& p : parts) {
    size_t r = size_t(p.height);
    if (out.width > 0 && size_t(out.width) * (h + r) > kMaxImagePixels) r = kMaxImagePixels / size_t(out.width) - h;
    rows.push_back(int(r));
    h += r;
  }
  out.height = int(h);
  out.dots.assign(size_t(out.width) * h, 0);
  size_t y0 = 0;
  for (size_t k = 0; k < parts.size(); ++k) {
    for (int y = 0; y < rows[k]; ++y)
      std::copy_n(parts[k].dots.begin() + std::ptrdiff_t(size_t(y) * size_t(parts[k].width)), parts[k].width,
                  out.dots.begin() + std::ptrdiff_t((y0 + size_t(y)) * size_t(out.width)));
    y0 += size_t(rows[k]);
  }
  return out;
}

// The sheet's dots as grey levels, black on white; a job without any
// graphics gives a blank sheet of one pixel.
std::vector<uint8_t> greyOf(RasterPage& p) {
  if (p.width <= 0 || p.height <= 0) {
    p.width = p.height = 1;
    p.dots.assign(1, 0);
  }
  std::vector<uint8_t> grey(size_t(p.width) * size_t(p.height));
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = p.dots[i] ? 0 : 255;
  return grey;
}

bool writeGreyPng(const std::string& path, RasterPage p) {
  const std::vector<uint8_t> grey = greyOf(p);
  return platform::writeGreyPng(path, p.width, p.height, grey, p.xDpi, p.yDpi);
}

bool writeGreyPng(int fd, RasterPage p) {
  const std::vector<uint8_t> grey = greyOf(p);
  return platform::writeGreyPng(fd, p.width, p.height, grey, p.xDpi, p.yDpi);
}

}  // namespace

JobKind classifyJob(const std::vector<uint8_t>& job) {
  for (size_t i = 0; i < job.size(); ++i) {
    if (job[i] == kEsc) return pclCommandAt(job, i) ? JobKind::Pcl : JobKind::EscP;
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

std::vector<std::vector<uint8_t>> splitJobs(const std::vector<uint8_t>& file) {
  std::vector<std::vector<uint8_t>> jobs;
  size_t i = 0;
  const size_t n = file.size();
  while (i < n) {
    size_t end;
    if (file[i] == kEsc) {
      end = rasterJobEnd(file, i, pclCommandAt(file, i));
    } else {
      end = size_t(std::find(file.begin() + std::ptrdiff_t(i), file.end(), kEsc) - file.begin());
    }
    end = std::max(end, i + 1);  // every piece takes at least its first byte
    jobs.emplace_back(file.begin() + std::ptrdiff_t(i), file.begin() + std::ptrdiff_t(end));
    i = end;
  }
  return jobs;
}

RasterPage textPages(const std::vector<uint8_t>& job, int xs, int ys) {
  return textPicture(job, std::clamp(xs, 1, 8), std::clamp(ys, 1, 8));
}

RasterPage previewPicture(const std::vector<uint8_t>& file, const PreviewOptions& o) {
  const auto jobs = splitJobs(file);
  auto isText = [&](size_t k) { return classifyJob(jobs[k]) == JobKind::Text; };
  size_t firstRaster = 0;
  while (firstRaster < jobs.size() && isText(firstRaster)) ++firstRaster;
  RasterPage first;
  double xDpi = kTextXDpi, yDpi = kTextYDpi;
  if (firstRaster < jobs.size()) {
    first = rasterizeJob(jobs[firstRaster], o);
    xDpi = first.xDpi;
    yDpi = first.yDpi;
  }
  // Text pages come in whole multiples of the screen's cells, near the dot
  // size of the first raster job.
  const int xs = std::max(1, int(std::lround(xDpi / kTextXDpi)));
  const int ys = std::max(1, int(std::lround(yDpi / kTextYDpi)));
  std::vector<RasterPage> parts;
  size_t pixels = 0;
  // Jobs past what one picture can hold are not laid out at all (a damaged
  // file may cut into very many).
  for (size_t k = 0; k < jobs.size() && pixels < kMaxImagePixels; ++k) {
    if (k == firstRaster) parts.push_back(std::move(first));
    else if (!isText(k)) parts.push_back(rasterizeJob(jobs[k], o));
    else if (std::any_of(jobs[k].begin(), jobs[k].end(), printableOutsideCommands))
      parts.push_back(textPicture(jobs[k], xs, ys));
    else
      continue;  // line ends left between two raster jobs print nothing
    pixels += size_t(parts.back().width) * size_t(parts.back().height);
  }
  // The picture has the resolution of its raster pages even when a text
  // page comes first.
  RasterPage out = stack(parts);
  out.xDpi = xDpi * (firstRaster < jobs.size() ? 1 : xs);
  out.yDpi = yDpi * (firstRaster < jobs.size() ? 1 : ys);
  return out;
}

std::string jobText(const std::vector<uint8_t>& job) {
  std::string out;
  for (uint8_t b : job) {
    if (b == '\r' || b == 0x7F) continue;
    if (b < 32 && b != '\n' && b != '\f' && b != '\t') continue;
    if (b < 128) out += char(b);
    else platform::appendUtf8(out, platform::kCp437ToUnicode[b]);
  }
  return out;
}

namespace {

bool onlyText(const std::vector<uint8_t>& file) {
  for (const auto& job : splitJobs(file))
    if (classifyJob(job) != JobKind::Text) return false;
  return true;
}

bool endsWithPng(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& ch : tail) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return tail == ".png";
}

}  // namespace

bool writePreviewPng(const std::vector<uint8_t>& file, const std::string& path, const PreviewOptions& o) {
  if (onlyText(file) && !endsWithPng(path)) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << jobText(file);
    f.close();
    return bool(f);
  }
  return writeGreyPng(path, previewPicture(file, o));
}

std::string previewExtension(const std::vector<uint8_t>& file) { return onlyText(file) ? ".txt" : ".png"; }

namespace {

// Creates the preview file of the first number that neither a ".png" nor a
// ".txt" holds, exclusively: a name anything holds already (a file, a
// folder, a symbolic link, also one that leads nowhere) is never written
// through, the next number is taken. The descriptor, with the path in
// `path`; -1 when no number is free or the folder takes no file.
int createPreviewFile(const std::string& base, const std::string& ext, std::string& path) {
  namespace fs = std::filesystem;
  for (int k = 1; k <= 999; ++k) {
    char num[8];
    std::snprintf(num, sizeof num, "-%03d", k);
    path = base + num + ext;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(base + num + ".png", ec)) || fs::exists(fs::symlink_status(base + num + ".txt", ec)))
      continue;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::string writeJobPreview(platform::Machine& m, int pins, const std::vector<uint8_t>& job) {
  namespace fs = std::filesystem;
  const std::string& dest = m.options().printerDestination;
  std::string base;
  if (dest.empty()) base = (fs::path(m.dos().workDir()) / "LPT1.PRN").string();
  else if (dest[0] == '|') base = (fs::path(m.dos().workDir()) / "PRINT").string();
  else base = dest;
  // One number a job, whichever kind of preview holds it: a number taken by
  // a page is not taken again by a report.
  std::string path;
  const int fd = createPreviewFile(base, previewExtension(job), path);
  if (fd < 0) return "Unable to write the print preview " + fs::path(path).filename().string();
  PreviewOptions o;
  o.pins = pins;
  bool written = onlyText(job) ? platform::writeAll(fd, jobText(job)) == 0 : writeGreyPng(fd, previewPicture(job, o));
  if (::close(fd) != 0) written = false;
  if (written) return {};
  ::unlink(path.c_str());
  return "Unable to write the print preview " + fs::path(path).filename().string();
}

}  // namespace vx::print
