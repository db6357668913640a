// Print preview: a captured printer job, or a file of jobs, turned back
// into what the printer puts on paper. PCL raster graphics (75 dpi), ESC/P
// bit images (9 or 24 pins) and plain text reports are understood. Shared by the program's
// --print-preview option and the printpreview tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::platform {
class Machine;
}  // namespace vx::platform

namespace vx::print {

enum class JobKind { Text, Pcl, EscP };

// PCL when the first escape sequence is a PCL one (ESC followed by one of
// "*&E%("), ESC/P when the job holds any other escape, text otherwise.
JobKind classifyJob(const std::vector<uint8_t>& job);

struct PreviewOptions {
  int pins = 9;          // ESC/P only: 9 (1/72 inch pin pitch) or 24 (8-dot modes, 1/60 inch)
  bool dotGrid = false;  // one image pixel per dot position instead of square paper pixels
};

// The dots of a raster job: width x height, 1 = black, row-major, top of
// the paper first. Pages of the job are stacked, each after the previous.
struct RasterPage {
  int width = 0, height = 0;
  double xDpi = 75, yDpi = 75;  // paper resolution of one image pixel
  std::vector<uint8_t> dots;
  int pages = 0;
  int at(int x, int y) const { return dots[size_t(y) * size_t(width) + size_t(x)]; }
};

// Cuts a captured printer file (jobs appended one after another, as the
// port appends them) into its jobs, in order: a raster job runs from its
// first ESC to the first byte a printer would print as a character outside
// every command and image, or to the first command of the other printer
// language; a text job from there to the next ESC. The pieces always make
// up the whole file.
std::vector<std::vector<uint8_t>> splitJobs(const std::vector<uint8_t>& file);

// Rasterises one PCL or ESC/P job (a text job gives an empty page). In the dot grid, a PCL raster row is one
// image row of 8 dots a byte from the cursor's left edge; an ESC/P band is
// 8 image rows, one column per data byte (double density, 1/120 inch;
// single density takes two columns), advanced by the line spacing. On
// paper pixels (the default) every dot becomes a block that makes the
// image square at 360 dpi for ESC/P (3 x 5 for 9 pins, 3 x 6 for 24) and
// stays one pixel at 75 dpi for PCL.
RasterPage rasterizeJob(const std::vector<uint8_t>& job, const PreviewOptions& o = {});

// A text report as UTF-8 text: CR LF line ends become LF, form feeds stay,
// code page 437 characters are translated.
std::string jobText(const std::vector<uint8_t>& job);

// The pages of a text job in the screen font (8 x 16 cells), black on
// white, each at least 66 lines of 80 columns (1/10 inch by 1/6 inch a
// cell: 80 x 96 dpi), every glyph pixel blown up to xs x ys (1..8). Form
// feeds start pages; the blank paper after the last one is left out.
RasterPage textPages(const std::vector<uint8_t>& job, int xs = 1, int ys = 1);

// Every job of a file in turn, pages one below the other at the left edge:
// raster jobs as rasterizeJob lays them out, text jobs as textPages with
// cells blown up by whole numbers to about the first raster job's dot size
// (by 1 beside a 75 dpi laser page). The resolution is the first raster
// job's, or the text pages' when there is none.
RasterPage previewPicture(const std::vector<uint8_t>& file, const PreviewOptions& o = {});

// Writes the preview of a file of jobs: a file of text jobs only as its
// text, unless the path ends in ".png" (any case); anything else as a
// greyscale PNG of previewPicture (black on white, with the paper
// resolution recorded). False when the file cannot be written.
bool writePreviewPng(const std::vector<uint8_t>& file, const std::string& path, const PreviewOptions& o = {});

// The file name ending of a file's preview: ".txt" when it holds text jobs
// only, ".png" otherwise.
std::string previewExtension(const std::vector<uint8_t>& file);

// For PRINT with --print-preview, called with the job before it is ended:
// writes the preview next to where the job goes ("LPT1.PRN-001.png",
// "-002", ... the first number that neither a ".png" nor a ".txt" holds;
// ".txt" for a report), so every job has a number of its own. The file is
// created new: a name that anything holds, a symbolic link included, is
// passed over for the next number. Pipe destinations get "PRINT-###" in
// the working folder. Returns an empty
// string, or a one-line message when the preview could not be written.
// A dot-matrix job is read as one for `pins` pins (9 or 24).
std::string writeJobPreview(platform::Machine& m, int pins, const std::vector<uint8_t>& job);

}  // namespace vx::print
