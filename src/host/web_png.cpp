// PNG files in the web page: the pixels go to the browser's own PNG
// encoder (a canvas made to their size), and the encoded bytes into the
// file. The encoder works in RGBA, so the files hold the palette's colours
// rather than the indices; reading indexed files back is for the native
// golden tests and is not offered here. Compiled to nothing outside the
// web build, which takes it in place of png_file.cpp.
#if defined(__EMSCRIPTEN__)

#include <emscripten.h>

#include "host/png_file.h"

namespace vx::platform {

namespace {

// clang-format off
// Encodes w x h RGBA bytes as PNG into the file at `path`, or into the
// open descriptor `fd` when `path` is null; 1 when written. The encoder
// answers later, so the program waits for it (Asyncify).
EM_ASYNC_JS(int, vxWritePng, (const char* path, int fd, const uint8_t* rgba, int w, int h), {
  try {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const copy = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4).slice();
    canvas.getContext('2d').putImageData(new ImageData(copy, w, h), 0, 0);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (!blob) return 0;
    const bytes = new Uint8Array(await blob.arrayBuffer());
    if (path) {
      FS.writeFile(UTF8ToString(path), bytes);
    } else {
      const stream = FS.getStream(fd);
      if (!stream) return 0;
      for (let done = 0; done < bytes.length;) done += FS.write(stream, bytes, done, bytes.length - done);
    }
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

bool writeRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  return vxWritePng(path.c_str(), -1, rgba.data(), width, height) != 0;
}

std::vector<uint8_t> greyToRgba(int width, int height, const std::vector<uint8_t>& grey) {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
    rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = grey[i];
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}

}  // namespace

bool writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return false;
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
    const uint32_t c = kEgaPalette[pixels[i] & 15];
    rgba[4 * i] = uint8_t(c >> 16);
    rgba[4 * i + 1] = uint8_t(c >> 8);
    rgba[4 * i + 2] = uint8_t(c);
    rgba[4 * i + 3] = 255;
  }
  return writeRgba(path, width, height, rgba);
}

bool writeScreenPng(const std::string& path, const Screen& screen) {
  return writeIndexedPng(path, screen.width(), screen.height(), screen.pixels());
}

bool readIndexedPng(const std::string&, int&, int&, std::vector<uint8_t>&) { return false; }

bool writeGreyPng(const std::string& path, int width, int height, const std::vector<uint8_t>& grey, double, double) {
  if (width <= 0 || height <= 0 || grey.size() < size_t(width) * size_t(height)) return false;
  return writeRgba(path, width, height, greyToRgba(width, height, grey));
}

bool writeGreyPng(int fd, int width, int height, const std::vector<uint8_t>& grey, double, double) {
  if (fd < 0 || width <= 0 || height <= 0 || grey.size() < size_t(width) * size_t(height)) return false;
  return vxWritePng(nullptr, fd, greyToRgba(width, height, grey).data(), width, height) != 0;
}

}  // namespace vx::platform

#endif  // __EMSCRIPTEN__
