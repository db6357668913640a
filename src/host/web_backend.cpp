// The web page backend (Emscripten): shows the framebuffer on the page's
// canvas through the EGA palette, one canvas pixel a screen pixel (the page
// scales the element by a whole number, the 350-line mode stretched to the
// same 4:3 picture), with the mouse pointer drawn over it when presenting;
// and turns the page's mouse and key events into what the DOS program saw.
//
// The program polls as it always did; the page's events only arrive while
// the program gives the browser its turn. An idle poll does that by
// sleeping (the call returns to the browser and comes back later, through
// Asyncify); a busy program does it at least once a frame, so the page
// stays live during long work. Compiled to nothing outside the web build.
#if defined(__EMSCRIPTEN__)

#include "host/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "host/web_input.h"

namespace vx::platform {

namespace {

constexpr uint64_t kYieldEvery_ns = 12000000;  // a busy program gives the browser a turn this often

uint64_t now_ns() {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

// clang-format off
// The rectangles `rects` (n of them, x1 y1 x2 y2 each, inclusive) of the
// frame's RGBA bytes onto the canvas; the canvas takes the frame's size
// when that changes (the page then sizes the element anew, and the whole
// frame is put).
EM_JS(void, vxPutFrame, (const char* id, const uint8_t* rgba, int w, int h, const int* rects, int n), {
  const canvas = document.getElementById(UTF8ToString(id));
  if (!canvas) return;
  let whole = false;
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
    whole = true;
    if (Module.onFrameSize) Module.onFrameSize(w, h);
  }
  if (!canvas.vxContext) canvas.vxContext = canvas.getContext('2d');
  const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
  if (whole) {
    canvas.vxContext.putImageData(image, 0, 0);
    return;
  }
  for (let i = 0; i < n; i++) {
    const r = (rects >> 2) + 4 * i;
    const x1 = HEAP32[r], y1 = HEAP32[r + 1], x2 = HEAP32[r + 2], y2 = HEAP32[r + 3];
    canvas.vxContext.putImageData(image, 0, 0, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
  }
});

// The point of the canvas under a page position (client coordinates), in
// frame pixels, clamped to the frame; 1 when the position is on the canvas.
EM_JS(int, vxCanvasPoint, (const char* id, double clientX, double clientY, int* x, int* y), {
  const canvas = document.getElementById(UTF8ToString(id));
  let px = 0, py = 0, inside = 0;
  if (canvas) {
    const r = canvas.getBoundingClientRect();
    if (r.width > 0 && r.height > 0) {
      px = Math.floor((clientX - r.left) * canvas.width / r.width);
      py = Math.floor((clientY - r.top) * canvas.height / r.height);
      inside = px >= 0 && py >= 0 && px < canvas.width && py < canvas.height ? 1 : 0;
    }
    px = Math.max(0, Math.min(canvas.width - 1, px));
    py = Math.max(0, Math.min(canvas.height - 1, py));
  }
  HEAP32[x >> 2] = px;
  HEAP32[y >> 2] = py;
  return inside;
});

// The right button belongs to the program over the canvas, not to the
// browser's context menu.
EM_JS(void, vxHoldContextMenu, (const char* id), {
  const canvas = document.getElementById(UTF8ToString(id));
  if (canvas) canvas.addEventListener('contextmenu', (e) => e.preventDefault());
});

// A press on the canvas gives it the keyboard (the press itself is held
// back from the page, which would otherwise move the focus).
EM_JS(void, vxFocus, (const char* id), {
  const canvas = document.getElementById(UTF8ToString(id));
  if (canvas && document.activeElement !== canvas) canvas.focus({preventScroll: true});
});

EM_JS(void, vxSetTitle, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, vxToggleFullscreen, (const char* id), {
  const canvas = document.getElementById(UTF8ToString(id));
  if (!canvas) return;
  const box = canvas.parentElement || canvas;
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
});

// A short square wave, about as long and as high as the BIOS beep; nothing
// where the page has no audio (or may not play it yet).
EM_JS(void, vxBeep, (), {
  try {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    if (!Module.vxAudio) Module.vxAudio = new Ctx();
    const a = Module.vxAudio;
    if (a.state === 'suspended') a.resume();
    const o = a.createOscillator(), g = a.createGain();
    o.type = 'square';
    o.frequency.value = 880;
    g.gain.value = 0.1;
    o.connect(g);
    g.connect(a.destination);
    o.start();
    o.stop(a.currentTime + 0.2);
  } catch (e) {
  }
});
// Counts the program's turns given to the browser, idle ones apart, and
// the frames put on the canvas: the page's test waits on these for the
// program to settle after an input.
EM_JS(void, vxNoteYield, (int idle, int frames), {
  const s = Module.vxState || (Module.vxState = {yields: 0, idleYields: 0, frames: 0});
  s.yields++;
  if (idle) s.idleYields++;
  s.frames = frames;
});
// clang-format on

class WebBackend : public Backend {
 public:
  explicit WebBackend(std::string canvasId) : id_(std::move(canvasId)), selector_("#" + id_) {
    const char* canvas = selector_.c_str();
    emscripten_set_mousedown_callback(canvas, this, true, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, onMouse);
    emscripten_set_wheel_callback(canvas, this, true, onWheel);
    emscripten_set_keydown_callback(canvas, this, true, onKey);
    vxHoldContextMenu(id_.c_str());
  }

  ~WebBackend() override {
    const char* canvas = selector_.c_str();
    emscripten_set_mousedown_callback(canvas, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_wheel_callback(canvas, nullptr, true, nullptr);
    emscripten_set_keydown_callback(canvas, nullptr, true, nullptr);
  }

  HostInput pump(bool idle) override { return pumpFor(idle ? 10 : 0); }

  HostInput pumpFor(int wait_ms) override {
    const uint64_t now = now_ns();
    if (!pending_.keys.empty() || pending_.buttonsChanged || pending_.mouseMoved || pending_.wheel) {
      // Events are waiting: take them without a wait, but still give the
      // browser its turn once a frame.
      if (now - lastYield_ns_ >= kYieldEvery_ns) yield(0);
    } else if (wait_ms > 0) {
      yield(wait_ms);
    } else if (now - lastYield_ns_ >= kYieldEvery_ns) {
      yield(0);
    }
    HostInput in = std::move(pending_);
    pending_ = HostInput();
    return in;
  }

  // Only what changed since the last frame is converted and put on the
  // canvas (CanvasFrame), as the window does.
  void present(const Screen& screen, int pointerX, int pointerY, bool pointerVisible) override {
    const std::vector<ScreenRect>& changed = frame_.present(screen, overlay_, pointerX, pointerY, pointerVisible);
    if (frame_.width() <= 0) return;
    frameW_ = frame_.width();
    frameH_ = frame_.height();
    rects_.clear();
    for (const ScreenRect& r : changed) rects_.insert(rects_.end(), {r.x1, r.y1, r.x2, r.y2});
    vxPutFrame(id_.c_str(), reinterpret_cast<const uint8_t*>(frame_.rgba().data()), frameW_, frameH_, rects_.data(),
               int(changed.size()));
    ++frames_;
  }

  void attachOverlay(const Overlay* overlay) override { overlay_ = overlay; }
  void beep() override { vxBeep(); }
  bool realWindow() const override { return true; }
  // The page cannot move the user's pointer: after a mouse reset the
  // program's pointer stands in the centre until the mouse moves.
  void warpPointer(int, int) override {}
  void setTitle(const std::string& title) override { vxSetTitle(title.c_str()); }
  void toggleFullscreen() override { vxToggleFullscreen(id_.c_str()); }

 private:
  void yield(int ms) {
    vxNoteYield(ms > 0, frames_);
    emscripten_sleep(unsigned(ms));
    lastYield_ns_ = now_ns();
  }

  // Takes the pointer's position from a page position; false when it is
  // off the canvas.
  bool at(double clientX, double clientY) {
    int x = 0, y = 0;
    const bool inside = vxCanvasPoint(id_.c_str(), clientX, clientY, &x, &y) != 0;
    pending_.mouseX = x;
    pending_.mouseY = y;
    pending_.mouseMoved = true;
    return inside;
  }

  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* self = static_cast<WebBackend*>(data);
    HostInput& in = self->pending_;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      // Off the canvas the pointer follows only a drag, clamped to the
      // edge, as a window holds the pointer while a button is down.
      int x = 0, y = 0;
      if (self->buttons_ || vxCanvasPoint(self->id_.c_str(), double(e->clientX), double(e->clientY), &x, &y))
        self->at(double(e->clientX), double(e->clientY));
      return EM_FALSE;
    }
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    int bit = 0;
    if (e->button == 0) bit = 1;
    else if (e->button == 2) bit = 2;
    else if (e->button == 1) bit = 4;
    if (!bit) return EM_FALSE;
    // A release of a button never pressed on the canvas is the page's own.
    if (!down && !(self->buttons_ & bit)) return EM_FALSE;
    self->at(double(e->clientX), double(e->clientY));
    if (down) vxFocus(self->id_.c_str());
    self->buttons_ = down ? (self->buttons_ | bit) : (self->buttons_ & ~bit);
    in.buttons = self->buttons_;
    in.buttonsChanged = true;
    in.buttonSequence.push_back({self->buttons_, in.mouseX, in.mouseY});  // where it happened
    return EM_TRUE;
  }

  static EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* data) {
    auto* self = static_cast<WebBackend*>(data);
    if (e->deltaY < 0) self->pending_.wheel += 1;
    else if (e->deltaY > 0) self->pending_.wheel -= 1;
    return EM_TRUE;  // the page does not scroll under the canvas
  }

  static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* data) {
    auto* self = static_cast<WebBackend*>(data);
    if (e->altKey && !e->ctrlKey && std::string(e->key) == "Enter") {
      if (!e->repeat) self->toggleFullscreen();
      return EM_TRUE;
    }
    const std::string k = dosKeyForDom(e->key, e->code, e->ctrlKey, e->shiftKey, e->altKey);
    if (k.empty()) return EM_FALSE;  // the browser's own key
    self->pending_.keys.push_back(k);
    return EM_TRUE;  // held back from the browser's shortcuts
  }

  std::string id_, selector_;
  HostInput pending_;
  int buttons_ = 0;
  int frameW_ = 640, frameH_ = 480;
  const Overlay* overlay_ = nullptr;  // the machine's marks, drawn under the pointer
  CanvasFrame frame_;
  std::vector<int> rects_;
  uint64_t lastYield_ns_ = 0;
  int frames_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeWebBackend(const std::string& canvasId) { return std::make_unique<WebBackend>(canvasId); }

}  // namespace vx::platform

#endif  // __EMSCRIPTEN__
