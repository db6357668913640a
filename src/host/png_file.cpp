// PNG files through libpng: the indexed screen, the greyscale print preview,
// and the indexed form read back. Errors inside libpng jump back to the
// call, which closes the file and answers false.
#include "host/png_file.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>

#include "machine/dos.h"

namespace vx::platform {

namespace {

void pngError(png_structp png, png_const_charp) { std::longjmp(*static_cast<std::jmp_buf*>(png_get_error_ptr(png)), 1); }
void pngWarning(png_structp, png_const_charp) {}

// A PNG being written: the file and libpng's two structures.
struct PngWriter {
  FILE* f = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Creates `path` and libpng's structures for writing it, with libpng's
// errors jumping to `jb`; false, with nothing left open, when either fails.
bool openPngWriter(const std::string& path, std::jmp_buf& jb, PngWriter& w) {
  w.f = std::fopen(path.c_str(), "wb");
  if (!w.f) return false;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &jb, pngError, pngWarning);
  w.info = w.png ? png_create_info_struct(w.png) : nullptr;
  if (!w.info) {
    png_destroy_write_struct(&w.png, nullptr);
    std::fclose(w.f);
    return false;
  }
  return true;
}

// After an error inside libpng: frees the structures and removes the
// partly written file.
void abandonPngWriter(const std::string& path, PngWriter& w) {
  png_destroy_write_struct(&w.png, &w.info);
  std::fclose(w.f);
  std::remove(path.c_str());
}

// Ends the image and closes the file; false when the close fails.
bool finishPngWriter(PngWriter& w) {
  png_write_end(w.png, nullptr);
  png_destroy_write_struct(&w.png, &w.info);
  return std::fclose(w.f) == 0;
}

}  // namespace

bool writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return false;
  std::jmp_buf jb;
  PngWriter w;
  if (!openPngWriter(path, jb, w)) return false;
  // Rows are copied before the jump point so nothing with a destructor is
  // created between setjmp and a possible longjmp.
  std::vector<uint8_t> rowsData(size_t(width) * size_t(height));
  for (size_t i = 0; i < rowsData.size(); ++i) rowsData[i] = pixels[i] & 15;
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows[size_t(y)] = &rowsData[size_t(y) * size_t(width)];
  png_color palette[16];
  for (int i = 0; i < 16; ++i)
    palette[i] = {png_byte(kEgaPalette[i] >> 16), png_byte(kEgaPalette[i] >> 8), png_byte(kEgaPalette[i])};
  if (setjmp(jb)) {
    abandonPngWriter(path, w);
    return false;
  }
  png_init_io(w.png, w.f);
  png_set_IHDR(w.png, w.info, png_uint_32(width), png_uint_32(height), 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(w.png, w.info, palette, 16);
  png_write_info(w.png, w.info);
  png_set_packing(w.png);
  png_write_image(w.png, rows.data());
  return finishPngWriter(w);
}

bool writeScreenPng(const std::string& path, const Screen& screen) {
  return writeIndexedPng(path, screen.width(), screen.height(), screen.pixels());
}

bool readIndexedPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& pixels) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::jmp_buf jb;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &jb, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::fclose(f);
    return false;
  }
  // Filled after the jump point, so kept on the heap behind a pointer that
  // setjmp cannot clobber.
  struct Buffers {
    std::vector<uint8_t> data;
    std::vector<png_bytep> rows;
  };
  const auto buf = std::make_unique<Buffers>();
  if (setjmp(jb)) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
  bool usable = type == PNG_COLOR_TYPE_PALETTE && depth <= 8 && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  if (usable) {
    png_set_packing(png);
    png_read_update_info(png, info);
    usable = png_get_rowbytes(png, info) == w;
  }
  if (!usable) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  buf->data.resize(size_t(w) * size_t(h));
  buf->rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) buf->rows[y] = &buf->data[size_t(y) * w];
  png_read_image(png, buf->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  width = int(w);
  height = int(h);
  pixels = std::move(buf->data);
  return true;
}

namespace {

// The header, resolution and rows of a greyscale sheet, into a writer whose
// output is set up.
void writeGreyImage(png_structp png, png_infop info, int width, int height, const std::vector<uint8_t>& grey,
                    double xDpi, double yDpi) {
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, png_uint_32(xDpi / 0.0254 + 0.5), png_uint_32(yDpi / 0.0254 + 0.5), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(&grey[size_t(y) * size_t(width)]));
  png_write_end(png, nullptr);
}

// libpng's output to a descriptor: each piece written whole, a failed
// write an error inside libpng.
void writeToFd(png_structp png, png_bytep data, size_t length) {
  const int fd = *static_cast<const int*>(png_get_io_ptr(png));
  if (writeAll(fd, std::string(reinterpret_cast<const char*>(data), length)) != 0) png_error(png, "write");
}
void flushFd(png_structp) {}

}  // namespace

bool writeGreyPng(const std::string& path, int width, int height, const std::vector<uint8_t>& grey, double xDpi,
                  double yDpi) {
  if (width <= 0 || height <= 0 || grey.size() < size_t(width) * size_t(height)) return false;
  std::jmp_buf jb;
  PngWriter w;
  if (!openPngWriter(path, jb, w)) return false;
  if (setjmp(jb)) {
    abandonPngWriter(path, w);
    return false;
  }
  png_init_io(w.png, w.f);
  writeGreyImage(w.png, w.info, width, height, grey, xDpi, yDpi);
  png_destroy_write_struct(&w.png, &w.info);
  return std::fclose(w.f) == 0;
}

bool writeGreyPng(int fd, int width, int height, const std::vector<uint8_t>& grey, double xDpi, double yDpi) {
  if (fd < 0 || width <= 0 || height <= 0 || grey.size() < size_t(width) * size_t(height)) return false;
  std::jmp_buf jb;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &jb, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(jb)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &fd, writeToFd, flushFd);
  writeGreyImage(png, info, width, height, grey, xDpi, yDpi);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct PngStream::State {
  std::jmp_buf jb;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string out;
  int width = 0, height = 0, written = 0;
  bool failed = false;
  std::string error;
  // Coverage rows: 16 levels of grey, two pixels a byte, through a table
  // of the level of each coverage.
  bool packed = false;
  uint8_t level[256];
  std::vector<uint8_t> row;
};

namespace {

void appendPngBytes(png_structp png, png_bytep data, size_t length) {
  auto* s = static_cast<std::string*>(png_get_io_ptr(png));
  // No exception may cross libpng's frames: a failure becomes libpng's error.
  try {
    s->append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

void noFlush(png_structp) {}

}  // namespace

PngStream::PngStream(int width, int height, Rows rows) : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.width = width;
  s.height = height;
  if (width <= 0 || height <= 0) {
    s.failed = true;
    s.error = "no picture to write";
    return;
  }
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.jb, pngError, pngWarning);
  s.info = s.png ? png_create_info_struct(s.png) : nullptr;
  if (!s.info) {
    s.failed = true;
    s.error = "libpng could not start";
    return;
  }
  if (setjmp(s.jb)) {
    s.failed = true;
    s.error = "libpng failed";
    return;
  }
  png_set_write_fn(s.png, &s.out, appendPngBytes, noFlush);
  s.packed = rows == Rows::Coverage;
  if (s.packed) {
    for (int c = 0; c < 256; ++c) s.level[c] = uint8_t(15 - (c * 15 + 127) / 255);
    s.row.resize((size_t(width) + 1) / 2);
  }
  png_set_IHDR(s.png, s.info, png_uint_32(width), png_uint_32(height), s.packed ? 4 : 8,
               s.packed ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(s.png, 1);
  png_write_info(s.png, s.info);
  // libpng turns the rows into the file's pixels as it writes them.
  if (rows == Rows::Coverage) {
  } else if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(s.png);  // B, G, R, unused
    png_set_filler(s.png, 0, PNG_FILLER_AFTER);
  } else {
    png_set_filler(s.png, 0, PNG_FILLER_BEFORE);  // unused, R, G, B
  }
}

PngStream::~PngStream() {
  if (s_->png) png_destroy_write_struct(&s_->png, &s_->info);
}

bool PngStream::rows(const uint8_t* first, size_t stride, int count) {
  State& s = *s_;
  if (s.failed) return false;
  if (count < 0 || count > s.height - s.written) {
    s.failed = true;
    s.error = "more rows than the picture holds";
    return false;
  }
  if (setjmp(s.jb)) {
    s.failed = true;
    s.error = "libpng failed";
    return false;
  }
  for (int y = 0; y < count; ++y) {
    const uint8_t* in = first + size_t(y) * stride;
    if (s.packed) {
      uint8_t* out = s.row.data();
      const int pairs = s.width / 2;
      for (int x = 0; x < pairs; ++x) out[x] = uint8_t(s.level[in[2 * x]] << 4 | s.level[in[2 * x + 1]]);
      if (s.width % 2) out[pairs] = uint8_t(s.level[in[s.width - 1]] << 4);
      in = out;
    }
    png_write_row(s.png, const_cast<png_bytep>(in));
  }
  s.written += count;
  return true;
}

std::optional<std::string> PngStream::finish(std::string& error) {
  State& s = *s_;
  if (!s.failed && s.written != s.height) {
    s.failed = true;
    s.error = "the picture's rows were not all drawn";
  }
  if (!s.failed) {
    if (setjmp(s.jb)) {
      s.failed = true;
      s.error = "libpng failed";
    } else {
      png_write_end(s.png, nullptr);
    }
  }
  if (s.failed) {
    error = s.error;
    return std::nullopt;
  }
  return std::move(s.out);
}

}  // namespace vx::platform
