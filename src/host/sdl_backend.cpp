// The window backend (SDL2): shows the framebuffer through the EGA palette,
// scaled by a whole number with nearest-neighbour pixels (the 350- and
// 400-line modes stretched to the same 4:3 picture), draws the mouse
// pointer over it when presenting, and turns window events into what the
// DOS program saw: positions in the pixel grid of the current mode, button
// bits, and DOS key codes. Started only when a window is wanted.
//
// The picture is written into the window's own surface (no renderer, so
// no software GL where there is no GPU), and a present converts and sends
// only the rectangles the screen says were written, with the pointer's old
// and new squares: a pointer move costs two small rectangles. On X11 an
// idle pump waits on the display connection itself (x11_guard.h), so that a
// move wakes the program once.
//
// A window that is gone (destroyed by another client, or an X error on
// it) ends the run as QUIT at the next poll, and is not touched again.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "host/sdl_keys.h"
#include "host/window_module.h"
#include "host/x11_guard.h"

namespace vx::platform {

namespace {

// What the program lent the module when it opened the window.
const WindowModuleHost* gHost = nullptr;

constexpr int kPictureW = 640, kPictureH = 480;  // the 4:3 picture at scale 1

// The driver's default arrow: screen mask (AND) and pointer mask (XOR),
// one 16-bit row each, bit 15 leftmost; the hot spot is the top-left pixel.
constexpr uint16_t kArrowAnd[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F};
constexpr uint16_t kArrowXor[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

// The video drivers that show a window to someone. Where there is no
// display SDL would otherwise fall back to a driver that draws nowhere
// (offscreen, dummy) and the program would run unseen; SDL_VIDEODRIVER
// set by the user is still honoured when it names one of these.
constexpr const char* kWindowDrivers[] = {"x11", "wayland"};
constexpr const char* kWindowDriverList = "x11,wayland";

bool showsWindow(const char* driver) {
  if (!driver) return false;
  for (const char* d : kWindowDrivers)
    if (std::strcmp(driver, d) == 0) return true;
  return false;
}

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override {
    if (audio_) SDL_CloseAudioDevice(audio_);
    // A window that is gone is left alone: tearing it down would only
    // raise more errors on a display that may be gone too.
    if (gone()) return;
    if (shadow_) SDL_FreeSurface(shadow_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool open(int scale, bool fullscreen, std::string& error) {
    // The program's own handlers turn SIGINT and SIGTERM into QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER); !asked || !*asked)
      SDL_SetHint(SDL_HINT_VIDEODRIVER, kWindowDriverList);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        error = "no display, DISPLAY and WAYLAND_DISPLAY are unset (" + error + ")";
      return false;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); !showsWindow(driver)) {
      error = std::string("the video driver ") + (driver ? driver : "(none)") + " shows no window (SDL_VIDEODRIVER)";
      return false;
    }
    // On X11 the window's surface is the server's own image (shared
    // memory), not a texture of a GL renderer: uploading a few rectangles
    // of it is cheap with or without a GPU. (Drivers without such an image
    // keep the library's choice.)
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0)
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (scale <= 0) {
      SDL_Rect usable;
      scale = 1;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const int decorations = 48;  // title bar and frame the window manager adds
        scale = std::max(1, std::min(usable.w / kPictureW, (usable.h - decorations) / kPictureH));
      }
    }
    SDL_DisplayMode dm;
    if (SDL_GetCurrentDisplayMode(0, &dm) == 0 && dm.refresh_rate > 0)
      frameInterval_ = uint64_t(1000000000ull / unsigned(dm.refresh_rate));
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = kPictureW * scale, h = kPictureH * scale;
    windowedW_ = w, windowedH_ = h;
    SDL_Rect display;
    if (fullscreen && SDL_GetDisplayBounds(0, &display) == 0) {
      // Made over the whole display already (see coverDisplay); Alt+Enter
      // gives the window of the chosen scale, centred.
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      x = display.x, y = display.y, w = display.w, h = display.h;
      windowedX_ = display.x + (display.w - windowedW_) / 2;
      windowedY_ = display.y + (display.h - windowedH_) / 2;
    } else if (fullscreen) {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow("VELLUMAX", x, y, w, h, flags);
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
    if (!takeSurface()) {
      error = SDL_GetError();
      return false;
    }
    installX11Guard(window_);
    SDL_ShowCursor(SDL_DISABLE);  // the driver's pointer is drawn in the picture
    SDL_StartTextInput();
    SDL_UpdateWindowSurface(window_);
    return true;
  }

  HostInput pump(bool idle) override { return pumpFor(idle ? 10 : 0); }

  HostInput pumpFor(int wait_ms) override {
    HostInput in;
    if (!gone()) {
      SDL_Event e;
      int got = SDL_PollEvent(&e);
      if (!got && wait_ms > 0) got = waitEvent(e, wait_ms);
      while (got && !gone()) {
        ++counts_.events;
        take(e, in);
        got = SDL_PollEvent(&e);
      }
    }
    if (gone()) {
      in = HostInput();
      in.quit = true;
    }
    return in;
  }

  void present(const Screen& screen, int pointerX, int pointerY, bool pointerVisible) override {
    if (gone()) return;
    shown_ = &screen;
    const int w = screen.width(), h = screen.height();
    if (screen.pixels().size() < size_t(w) * size_t(h)) return;
    if (w != frameW_ || h != frameH_) {
      frameW_ = w;
      frameH_ = h;
      repaint_ = true;
    }
    if (!surface_ && !takeSurface()) return;
    const ScreenRect oldPointer = pointerRect(), newPointer = pointerVisible ? pointerSquare(pointerX, pointerY) : ScreenRect{};
    pointerShown_ = pointerVisible;
    pointerX_ = pointerX;
    pointerY_ = pointerY;
    updates_.clear();
    if (repaint_) {
      repaint_ = false;
      layout();
      SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
      paint(screen, ScreenRect{0, 0, w - 1, h - 1});
      if (overlay_) overlayShown_ = overlay_->generation(), overlayPainted_ = overlay_->bounds();
      if (shadow_) SDL_BlitSurface(shadow_, nullptr, surface_, nullptr);
      SDL_UpdateWindowSurface(window_);
      return;
    }
    for (const ScreenRect& r : screen.changes()) paint(screen, r);
    if (overlay_ && overlay_->generation() != overlayShown_) {
      // The marks' old rectangle and their new one hold every pixel that changed.
      overlayShown_ = overlay_->generation();
      paint(screen, overlayPainted_);
      overlayPainted_ = overlay_->bounds();
      paint(screen, overlayPainted_);
    }
    if (oldPointer.x1 != newPointer.x1 || oldPointer.y1 != newPointer.y1 || oldPointer.x2 != newPointer.x2 ||
        oldPointer.y2 != newPointer.y2) {
      paint(screen, oldPointer);
      paint(screen, newPointer);
    }
    if (updates_.empty()) return;
    if (shadow_)
      for (SDL_Rect r : updates_) SDL_BlitSurface(shadow_, &r, surface_, &r);
    SDL_UpdateWindowSurfaceRects(window_, updates_.data(), int(updates_.size()));
  }

  void attachOverlay(const Overlay* overlay) override { overlay_ = overlay; }

  void beep() override {
    if (!audioTried_) {
      audioTried_ = true;
      // Opened once, at the first beep, and only where there is an output
      // device (-1: the driver cannot tell): on a machine without one the
      // sound library would fill the terminal with its complaints at every
      // attempt.
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && SDL_GetNumAudioDevices(0) != 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = 22050;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_) SDL_PauseAudioDevice(audio_, 0);
      }
    }
    if (!audio_) return;
    if (SDL_GetQueuedAudioSize(audio_) > 22050) return;  // beeps do not pile up
    // A short square wave, about as long and as high as the BIOS beep.
    const int rate = 22050, n = rate / 5, period = rate / 880;
    std::vector<int16_t> wave(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) wave[size_t(i)] = int16_t((i % period) < period / 2 ? 6000 : -6000);
    SDL_QueueAudio(audio_, wave.data(), Uint32(wave.size() * sizeof(int16_t)));
  }

  bool realWindow() const override { return true; }

  void warpPointer(int x, int y) override {
    if (gone()) return;
    if (SDL_GetMouseFocus() != window_) return;  // never pull the pointer into the window
    const SDL_Rect d = dest();
    const double ratio = outputRatio();
    const int wx = int((d.x + (x + 0.5) * d.w / frameW_) / ratio);
    const int wy = int((d.y + (y + 0.5) * d.h / frameH_) / ratio);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }

  uint64_t frameInterval_ns() const override { return frameInterval_; }

  Counts counts() const override { return counts_; }

  void setTitle(const std::string& title) override {
    if (!gone()) SDL_SetWindowTitle(window_, title.c_str());
  }

  void toggleFullscreen() override {
    if (gone()) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
      SDL_SetWindowFullscreen(window_, 0);
      if (windowedW_ > 0) {
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
      }
    } else {
      SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
      SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
      coverDisplay();
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    repaintAll();  // and again at the size change that follows
  }

 private:
  // True once the window can no longer be used; says why, once.
  bool gone() {
    if (gone_) return true;
    std::string error;
    if (x11ConnectionLost()) {
      gone_ = true;  // the emergency save is running; the program ends after it
    } else if (destroyed_) {
      gone_ = true;
      std::fputs("vellumax: the window was destroyed; ending as QUIT\n", stderr);
    } else if (x11ErrorSeen(error)) {
      gone_ = true;
      std::fprintf(stderr, "vellumax: X error on the window: %s; ending as QUIT\n", error.c_str());
    }
    return gone_;
  }

  // Waits up to wait_ms for the next event when none is pending; 0 when
  // none came. On X11 the wait is made on the display connection (see
  // x11_guard.h), elsewhere by SDL.
  int waitEvent(SDL_Event& e, int wait_ms) {
    int ready = x11WaitForInput(wait_ms);
    if (ready < 0) ready = SDL_WaitEventTimeout(&e, wait_ms);
    else if (ready > 0) ready = SDL_PollEvent(&e);
    if (ready) ++counts_.wakes;
    return ready;
  }

  // The window over its whole display, before it goes full screen. A
  // window manager does this itself; without one the window would keep its
  // place and size while the renderer draws for the whole display, and the
  // picture would be cut off at the top.
  void coverDisplay() {
    SDL_Rect b;
    const int i = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDisplayBounds(i < 0 ? 0 : i, &b) != 0) return;
    SDL_SetWindowPosition(window_, b.x, b.y);
    SDL_SetWindowSize(window_, b.w, b.h);
  }

  // Output pixels per window coordinate (above 1 on high-density screens).
  double outputRatio() const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return ww > 0 && surface_ && surface_->w > 0 ? double(surface_->w) / ww : 1.0;
  }

  // Where the picture goes in the output: the largest whole scale of the
  // 4:3 picture that fits, centred.
  SDL_Rect dest() const {
    const int ow = surface_ ? surface_->w : kPictureW, oh = surface_ ? surface_->h : kPictureH;
    const int s = std::max(1, std::min(ow / kPictureW, oh / kPictureH));
    SDL_Rect r{0, 0, kPictureW * s, kPictureH * s};
    if (r.w > ow || r.h > oh) {  // a window smaller than the picture: fit it
      const double f = std::min(double(ow) / kPictureW, double(oh) / kPictureH);
      r.w = int(kPictureW * f);
      r.h = int(kPictureH * f);
    }
    r.x = (ow - r.w) / 2;
    r.y = (oh - r.h) / 2;
    return r;
  }

  // The window's surface, (re)taken after the window changed size; the
  // next present paints all of it. False when there is none.
  bool takeSurface() {
    surface_ = SDL_GetWindowSurface(window_);
    if (shadow_) SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
    repaint_ = true;
    if (!surface_) return false;
    // The picture is painted in 32-bit pixels; a surface of another depth
    // gets them through a copy of its size, converted per rectangle.
    if (surface_->format->BytesPerPixel != 4) {
      shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (!shadow_) return false;
    }
    const SDL_PixelFormat* f = target()->format;
    for (int i = 0; i < 16; ++i)
      colors_[i] = SDL_MapRGB(f, uint8_t(kEgaPalette[i] >> 16), uint8_t(kEgaPalette[i] >> 8), uint8_t(kEgaPalette[i]));
    return true;
  }
  SDL_Surface* target() const { return shadow_ ? shadow_ : surface_; }

  // After a change of the window's size: a new surface, painted whole from
  // the screen last shown.
  void repaintAll() {
    if (takeSurface() && shown_) present(*shown_, pointerX_, pointerY_, pointerShown_);
  }

  // The nearest-neighbour scaling of the frame into dest(): each output
  // pixel shows the frame pixel under its centre. firstCol_[x] is the first
  // output column (from the picture's left edge) of frame column x, and
  // firstCol_[frameW_] the picture's width; rows the same.
  void layout() {
    dest_ = dest();
    auto spans = [](std::vector<int>& first, int frame, int out) {
      first.assign(size_t(frame) + 1, out);
      for (int o = out - 1; o >= 0; --o) first[size_t((int64_t(2 * o + 1) * frame) / (2 * int64_t(out)))] = o;
      for (int x = frame - 1; x >= 0; --x) first[size_t(x)] = std::min(first[size_t(x)], first[size_t(x) + 1]);
    };
    spans(firstCol_, frameW_, dest_.w);
    spans(firstRow_, frameH_, dest_.h);
  }

  // The pointer's square in the frame at (px, py) (empty when wholly off it).
  ScreenRect pointerSquare(int px, int py) const {
    ScreenRect r{std::max(px, 0), std::max(py, 0), std::min(px + 15, frameW_ - 1), std::min(py + 15, frameH_ - 1)};
    return r.x1 > r.x2 || r.y1 > r.y2 ? ScreenRect{} : r;
  }
  ScreenRect pointerRect() const { return pointerShown_ ? pointerSquare(pointerX_, pointerY_) : ScreenRect{}; }

  // Converts the frame's rectangle r (clipped to the frame) into the
  // output, with the pointer over it where it is shown, and notes the
  // output rectangle for the update.
  void paint(const Screen& screen, ScreenRect r) {
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    r.x2 = std::min(r.x2, frameW_ - 1);
    r.y2 = std::min(r.y2, frameH_ - 1);
    if (r.x1 > r.x2 || r.y1 > r.y2 || int(firstCol_.size()) != frameW_ + 1 || int(firstRow_.size()) != frameH_ + 1)
      return;
    const int ox1 = firstCol_[size_t(r.x1)], ox2 = firstCol_[size_t(r.x2) + 1];
    const int oy1 = firstRow_[size_t(r.y1)], oy2 = firstRow_[size_t(r.y2) + 1];
    if (ox1 >= ox2 || oy1 >= oy2) return;
    SDL_Surface* out = target();
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
    const uint8_t* fb = screen.pixels().data();
    const ScreenRect p = pointerRect();
    uint8_t row[1024];
    const int n = r.x2 - r.x1 + 1;
    for (int y = r.y1; y <= r.y2; ++y) {
      const int oyA = firstRow_[size_t(y)], oyB = firstRow_[size_t(y) + 1];
      if (oyA >= oyB) continue;
      const uint8_t* src = fb + size_t(y) * size_t(frameW_) + size_t(r.x1);
      const bool marked = overlay_ && !overlay_->empty() && y >= overlay_->bounds().y1 &&
                          y <= overlay_->bounds().y2 && r.x1 <= overlay_->bounds().x2 && r.x2 >= overlay_->bounds().x1;
      const bool pointed = y >= p.y1 && y <= p.y2 && r.x1 <= p.x2 && r.x2 >= p.x1;
      if (marked || pointed) {
        std::copy_n(src, std::min(n, int(sizeof row)), row);
        if (marked) overlay_->over(row, r.x1, std::min(r.x2, r.x1 + int(sizeof row) - 1), y);
        if (pointed) pointerOver(row, r.x1, std::min(r.x2, r.x1 + int(sizeof row) - 1), y);
        src = row;
      }
      uint8_t* const base = static_cast<uint8_t*>(out->pixels) + size_t(dest_.y + oyA) * size_t(out->pitch);
      uint32_t* const line = reinterpret_cast<uint32_t*>(base) + dest_.x;
      for (int i = 0; i < n; ++i) {
        const uint32_t c = colors_[src[i] & 15];
        const int a = firstCol_[size_t(r.x1 + i)], b = firstCol_[size_t(r.x1 + i) + 1];
        for (int o = a; o < b; ++o) line[o] = c;
      }
      for (int oy = oyA + 1; oy < oyB; ++oy)
        std::memcpy(reinterpret_cast<uint32_t*>(base + size_t(oy - oyA) * size_t(out->pitch)) + dest_.x + ox1,
                    line + ox1, size_t(ox2 - ox1) * sizeof(uint32_t));
    }
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    updates_.push_back(SDL_Rect{dest_.x + ox1, dest_.y + oy1, ox2 - ox1, oy2 - oy1});
  }

  // The pointer combined with frame row y, columns x1..x2 (row[0] is
  // column x1), as the driver does it on the EGA planes: AND with the
  // screen mask, then XOR with the pointer mask.
  void pointerOver(uint8_t* row, int x1, int x2, int y) const {
    const int r = y - pointerY_;
    if (r < 0 || r >= 16) return;
    for (int c = 0; c < 16; ++c) {
      const int x = pointerX_ + c;
      if (x < x1 || x > x2) continue;
      const uint16_t bit = uint16_t(0x8000u >> c);
      uint8_t& p = row[x - x1];
      if (!(kArrowAnd[r] & bit)) p = 0;
      if (kArrowXor[r] & bit) p ^= 15;
    }
  }

  void mouseAt(int wx, int wy, HostInput& in) {
    const SDL_Rect d = dest();
    const double ratio = outputRatio();
    const double ox = wx * ratio - d.x, oy = wy * ratio - d.y;
    int x = d.w > 0 ? int(std::floor(ox * frameW_ / d.w)) : 0;
    int y = d.h > 0 ? int(std::floor(oy * frameH_ / d.h)) : 0;
    in.mouseX = std::clamp(x, 0, frameW_ - 1);
    in.mouseY = std::clamp(y, 0, frameH_ - 1);
    in.mouseMoved = true;
  }

  void take(const SDL_Event& e, HostInput& in) {
    switch (e.type) {
      case SDL_QUIT:
        in.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) in.quit = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          repaintAll();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED && surface_) {
          SDL_UpdateWindowSurface(window_);
        }
        break;
      case SDL_MOUSEMOTION:
        mouseAt(e.motion.x, e.motion.y, in);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int bit = 0;
        if (e.button.button == SDL_BUTTON_LEFT) bit = 1;
        else if (e.button.button == SDL_BUTTON_RIGHT) bit = 2;
        else if (e.button.button == SDL_BUTTON_MIDDLE) bit = 4;
        if (!bit) break;
        buttons_ = e.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit);
        mouseAt(e.button.x, e.button.y, in);
        in.buttons = buttons_;
        in.buttonsChanged = true;
        in.buttonSequence.push_back({buttons_, in.mouseX, in.mouseY});  // where it happened
        break;
      }
      case SDL_SYSWMEVENT:
        if (x11WindowDestroyed(e)) destroyed_ = true;
        break;
      case SDL_MOUSEWHEEL: {
        const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        in.wheel += steps;
        break;
      }
      case SDL_KEYDOWN: {
        // Alt+Enter is the window's own key: it never reaches the program.
        if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
            (e.key.keysym.mod & KMOD_ALT)) {
          if (!e.key.repeat) toggleFullscreen();
          break;
        }
        const std::string k = dosKeyForSdl(e.key.keysym.sym, e.key.keysym.mod);
        if (!k.empty()) in.keys.push_back(k);
        break;
      }
      case SDL_TEXTINPUT:
        for (char ch : gHost->utf8ToCp437(e.text.text)) in.keys.push_back(std::string(1, ch));
        break;
      default:
        break;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, owned by it
  SDL_Surface* shadow_ = nullptr;   // 32-bit pixels for a surface of another depth
  uint32_t colors_[16] = {};        // the palette in the painted pixels' format
  int frameW_ = kPictureW, frameH_ = kPictureH;
  SDL_Rect dest_{0, 0, kPictureW, kPictureH};
  std::vector<int> firstCol_, firstRow_;
  bool repaint_ = true;                // the whole output is painted at the next present
  const Overlay* overlay_ = nullptr;   // the machine's marks, drawn under the pointer
  uint64_t overlayShown_ = 0;          // the generation of the marks last painted
  ScreenRect overlayPainted_;          // and the rectangle they covered
  const Screen* shown_ = nullptr;      // the screen last presented (the machine's, which outlives this)
  bool pointerShown_ = false;          // the pointer as it is in the output
  int pointerX_ = 0, pointerY_ = 0;
  std::vector<SDL_Rect> updates_;
  int buttons_ = 0;
  uint64_t frameInterval_ = 16666667;
  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
  bool destroyed_ = false;  // another client destroyed the window
  // The window's place and size before it went full screen (Alt+Enter).
  int windowedX_ = SDL_WINDOWPOS_CENTERED, windowedY_ = SDL_WINDOWPOS_CENTERED, windowedW_ = 0, windowedH_ = 0;
  bool gone_ = false;
  Counts counts_;
};

}  // namespace

}  // namespace vx::platform

// The module's entry (window_module.h).
extern "C" __attribute__((visibility("default"))) vx::platform::Backend* vx_window_backend(
    const vx::platform::WindowModuleHost& host, int scale, bool fullscreen, std::string& error) {
  using namespace vx::platform;
  if (host.version != kWindowModuleVersion) {
    error = "the window module is not this program's (another version)";
    return nullptr;
  }
  gHost = &host;
  useEmergencySave(host.emergencySave);
  auto b = std::make_unique<SdlBackend>();
  if (!b->open(scale, fullscreen, error)) return nullptr;
  return b.release();
}
