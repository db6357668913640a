// PNG files through libpng: the indexed screen, the greyscale print preview,
// and the indexed form read back. Errors inside libpng jump back to the
// call, which closes the file and answers false.
#include "platform/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace vx::platform {

namespace {

// Converts between PNG files and images held as one byte per pixel in row order. The writers and
// the reader check their input, open the file, create the libpng structures and arm a jump point
// before any libpng call that does file work. The error handler finds the caller's jump buffer
// through libpng's error pointer and must not return, so that buffer has to stay in scope until
// the structures are destroyed. After a jump the writers also delete the partial file, while the
// reader leaves its output arguments as they were.
void pngError(png_structp png, png_const_charp) { std::longjmp(*static_cast<std::jmp_buf*>(png_get_error_ptr(png)), 1); }
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

bool writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels) {
  // Widening to size_t before multiplying keeps the product out of int overflow. Surplus pixels
  // are accepted and ignored.
  if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::jmp_buf jb;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &jb, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null info covers both failures, since it is also null when png could not be created.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  // Rows are copied before the jump point so nothing with a destructor is
  // created between setjmp and a possible longjmp.
  std::vector<uint8_t> rowsData(size_t(width) * size_t(height));
  // Keeps the low four bits, so every index fits the 16-entry palette at depth 4: 0x1F becomes 15.
  for (size_t i = 0; i < rowsData.size(); ++i) rowsData[i] = pixels[i] & 15;
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // These pointers reach into rowsData, which must not be resized until the image is written.
  for (int y = 0; y < height; ++y) rows[size_t(y)] = &rowsData[size_t(y) * size_t(width)];
  png_color palette[16];
  // The narrowing cast keeps the low eight bits after each shift: 0xAA5500 gives red 0xAA, green
  // 0x55, blue 0x00.
  for (int i = 0; i < 16; ++i)
    palette[i] = {png_byte(kEgaPalette[i] >> 16), png_byte(kEgaPalette[i] >> 8), png_byte(kEgaPalette[i])};
  if (setjmp(jb)) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  // The rows hold one index per byte; packing stores two per file byte, so 5 pixels take 3 bytes.
  // Without it libpng would take the rows as already packed.
  png_set_packing(png);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only at the close, so a failure there counts as a failed
  // write.
  return std::fclose(f) == 0;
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
  // Must precede png_read_info, which then rejects a larger header through the error jump. The
  // limit also keeps both sizes within int.
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
  bool usable = type == PNG_COLOR_TYPE_PALETTE && depth <= 8 && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  if (usable) {
    png_set_packing(png);
    png_read_update_info(png, info);
    // Once unpacked, a row takes exactly one byte per pixel, the size the buffers below rely on.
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
  // Outputs are set only after the whole file has been read.
  width = int(w);
  height = int(h);
  pixels = std::move(buf->data);
  return true;
}

bool writeGreyPng(const std::string& path, int width, int height, const std::vector<uint8_t>& grey, double xDpi,
                  double yDpi) {
  if (width <= 0 || height <= 0 || grey.size() < size_t(width) * size_t(height)) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::jmp_buf jb;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &jb, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  if (setjmp(jb)) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // PNG stores pixels per metre: dpi is divided by 0.0254 and rounded, so 300 dpi gives 11811.
  png_set_pHYs(png, info, png_uint_32(xDpi / 0.0254 + 0.5), png_uint_32(yDpi / 0.0254 + 0.5), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  // At depth 8 the caller's rows already have the file's layout, so they go out without a copy or
  // packing.
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(&grey[size_t(y) * size_t(width)]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace vx::platform
