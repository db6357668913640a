// PNG files of the screen and of print previews: the framebuffer as an
// indexed PNG whose palette index is the colour index, a greyscale sheet
// with its paper resolution, and the indexed form read back for golden
// comparisons. The only module that speaks PNG; the web page has a twin of
// it that hands the pixels to the browser's own encoder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace vx::platform {

// Writes `pixels` (width x height colour indices, row-major; each taken
// modulo 16) as an indexed PNG with the EGA palette. Called by the script's
// screenshot step, the tools and the tests. False when the size does not
// match the pixels or the file cannot be written (no half file is left).
bool writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels);
// The same for the whole screen, without the pointer.
bool writeScreenPng(const std::string& path, const Screen& screen);
// Reads an indexed PNG (palette, 8 bits or fewer, not interlaced, at most
// 16384 pixels a side) back into colour indices. False on any other file.
bool readIndexedPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& pixels);
// Writes `grey` (width x height, 0 black .. 255 white) as an 8-bit
// greyscale PNG recording xDpi x yDpi as its physical pixel size. Called by
// the print preview. False when the file cannot be written.
bool writeGreyPng(const std::string& path, int width, int height, const std::vector<uint8_t>& grey, double xDpi,
                  double yDpi);
// The same into a descriptor the caller opened (and closes): the print
// preview creates its files itself, so that nothing already there, a
// symbolic link included, is written through.
bool writeGreyPng(int fd, int width, int height, const std::vector<uint8_t>& grey, double xDpi, double yDpi);

// A PNG file made in memory row by row, for pictures drawn in bands: only
// the rows handed over and libpng's own buffers are held, never the whole
// picture. The rows come as a painter leaves them: ink coverage (one byte a
// pixel, 255 fully inked; written as 8-bit grey, 0 black) or 32-bit words
// 0x00RRGGBB in the machine's byte order (written as 8-bit RGB). Rows are
// not filtered and are compressed at zlib's fastest level: for pictures of
// lines on a plain ground, filters and slower levels gain a few per cent.
class PngStream {
 public:
  enum class Rows { Coverage, Xrgb32 };
  PngStream(int width, int height, Rows rows);
  ~PngStream();
  PngStream(const PngStream&) = delete;
  PngStream& operator=(const PngStream&) = delete;
  // `count` rows, `stride` bytes apart, after those given before. False
  // once anything failed. One caller at a time.
  bool rows(const uint8_t* first, size_t stride, int count);
  // The file's bytes after the last row, or nullopt (with a reason) when
  // libpng failed or not every row was given.
  std::optional<std::string> finish(std::string& error);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace vx::platform
