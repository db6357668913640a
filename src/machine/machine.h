// The machine the program runs on: the screen, the mouse driver, the
// keyboard, the printer port and the DOS file services, reached through one
// object. Input comes from a backend (a real window, or nothing when
// headless) and optionally from a script; every mouse sample and keyboard
// read is a poll, at which the script advances, window events are taken in
// and a changed screen is presented.
//
// A window close (or the window destroyed, or an X error on it), SIGTERM,
// SIGHUP, SIGINT or the end of a script make the next poll throw
// QuitRequest, which main catches to write "QUIT.###". A display connection
// that is lost for good runs the emergency save main registered instead.
// A failed script expectation throws ScriptFailure (exit status 3).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/overlay.h"
#include "machine/printer.h"
#include "machine/run_lock.h"
#include "machine/keys.h"
#include "machine/screen.h"

namespace vx::platform {

struct ScriptStep;  // one step of a script (machine/script_step.h)

struct QuitRequest {};

struct ScriptFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The driver's register block: function in AX, status out; BX, CX, DX.
struct MouseRegs {
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// A button state with the pointer position at which it happened.
struct ButtonState {
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int x = 0, y = 0;
};

// What a backend reports between polls.
struct HostInput {
  bool quit = false;
  bool mouseMoved = false;
  int mouseX = 0, mouseY = 0;  // the latest position, in the pixel grid of the current mode
  int buttons = 0;             // bit 0 left, bit 1 right, bit 2 middle
  bool buttonsChanged = false;
  // Every button state in the order the events came, each where it
  // happened (a quick click gives press and release in one pump, perhaps
  // followed by a move; each state must reach a mouse sample at its own
  // position, the move only after them).
  std::vector<ButtonState> buttonSequence;
  std::vector<std::string> keys;  // DOS key codes ("\0" + scan for extended keys)
  int wheel = 0;                  // wheel steps since the last pump, away from the user positive
};

// A real window or nothing. Called only by Machine.
class Backend {
 public:
  virtual ~Backend() = default;
  // Takes in pending events; when `idle` the backend may wait briefly
  // (a few ms) for one, so an idle polling loop burns no CPU.
  virtual HostInput pump(bool idle) = 0;
  // Shows the screen with the pointer overlay when visible.
  virtual void present(const Screen& screen, int pointerX, int pointerY, bool pointerVisible) = 0;
  virtual void beep() = 0;
  // True when presenting shows a window (false headless).
  virtual bool realWindow() const = 0;
  // Takes in pending events, waiting up to wait_ms for the first one when
  // nothing is pending (0: never waits). Called by Machine at every poll.
  virtual HostInput pumpFor(int wait_ms) { return pump(wait_ms > 0); }
  // Puts the host pointer at a pixel of the current mode (mouse reset);
  // does nothing where there is no host pointer.
  virtual void warpPointer(int /*x*/, int /*y*/) {}
  // The display's refresh period: frames are presented at most this often.
  virtual uint64_t frameInterval_ns() const { return 16666667; }
  // Called once by Machine: the marks to draw over the screen (under the
  // pointer) whenever it presents; they outlive the backend.
  virtual void attachOverlay(const Overlay* /*overlay*/) {}
  // Sets the window's title (UTF-8); nothing where there is no window.
  virtual void setTitle(const std::string& /*title*/) {}
  // Switches between the window and full screen; nothing without a window.
  virtual void toggleFullscreen() {}
  // What the window has taken in so far, for the tests of its costs (zero
  // where there is no window).
  struct Counts {
    uint64_t events = 0;  // window-system events taken in by the pumps
    uint64_t wakes = 0;   // waits of the pumps that an event ended
  };
  virtual Counts counts() const { return {}; }
};

// What the window runs when its display connection is lost for good (the
// client killed, the display server gone): the drawing is saved there, and
// the program ends right after it with the status the save returns (0 when
// a copy was written, as after QUIT). Set by main; empty (the default)
// saves nothing.
void setEmergencySave(std::function<int()> save);

std::unique_ptr<Backend> makeHeadlessBackend();
// A window scaled by `scale` (0: the largest whole scale that fits).
// Returns null with a message when SDL cannot open a window.
std::unique_ptr<Backend> makeSdlBackend(int scale, bool fullscreen, std::string& error);

struct MachineOptions {
  Adapter adapter = Adapter::Vga;
  int64_t freeMemory = 655360;
  bool mousePresent = true;
  std::string scriptPath;          // empty: no script
  std::string printerDestination;  // empty: LPT1.PRN in the working folder
  std::string workDir = ".";
  std::vector<std::string> dataDirs;  // searched for support files after workDir
  bool printPreview = false;          // every print job also goes to a PNG
  bool printAsPdf = false;            // PRINT sends a PDF page instead of the printer's raster job
  bool printXref = false;             // that PDF page also holds the zones and cross-references
  // Autosave interval: seconds, or polls in a script run; 0: no autosave;
  // -1: one minute without a script, none in a script run.
  int64_t autosaveInterval = -1;
  // Writes the screen as a picture file for the script's screenshot step:
  // the host's PNG writer (host/png_file.h), given by whoever makes the
  // machine. False when the file could not be written; empty: a script's
  // screenshot fails as one that cannot be written.
  std::function<bool(const std::string& path, const Screen& screen)> writeScreenshot;
};

class Machine {
 public:
  Machine(const MachineOptions& options, std::unique_ptr<Backend> backend);
  ~Machine();
  // Loads the script; false with a message when it cannot be read or parsed.
  bool loadScript(const std::string& path, std::string& error);
  // The same from script text (tests).
  bool loadScriptText(const std::string& text, std::string& error);
  // Installs handlers so SIGTERM, SIGHUP and SIGINT end the run at a poll
  // (or at a wait of the printer port), and ignores SIGPIPE, so that a
  // message to a standard error nobody reads cannot end the program.
  static void installSignalHandlers();

  Screen& screen() { return screen_; }
  // The marks shown over the screen like the pointer (the editor's pick
  // and pin marks); presented when their generation moves, and put into a
  // script's screenshots while there are any.
  Overlay& overlay() { return overlay_; }
  Dos& dos() { return dos_; }
  // This run's claim on the working folder's own files and its private
  // folder for the copies (recovery at start-up, LOAD, autosave, QUIT).
  RunFiles& runFiles() { return runFiles_; }
  PrinterPort& printer() { return *printer_; }
  const MachineOptions& options() const { return options_; }
  int64_t freeMemory() const { return options_.freeMemory; }

  // --- mouse driver: function 0 reset, 1 show, 2 hide, 3 read ---------
  void mouseCall(MouseRegs& regs);

  // --- keyboard ----------------------------------------------------------
  // "" when no key is waiting; one character; or "\0" + scan code.
  std::string readKey();
  bool keyWaiting();
  // Takes one typed-ahead key, if any (a scripted key is not typed yet).
  void discardKey();
  // Polls readKey until a key comes and returns it.
  std::string waitKey();
  void beep();
  // Called by the undo points (the side menu, the command loops between
  // picks) after their poll: takes an undo or redo key at the head of the
  // keyboard buffer, or a scripted one at the head of the script (typed
  // now, as if listened for, when the buffer is empty). NoKey leaves
  // everything as it was; this is no poll.
  EditKey takeEditKey();
  // Called by the side menu after its mouse sample: the wheel steps taken
  // in since the last call (positive away from the user) and clears them.
  int takeWheel();

  // --- window habits and clock --------------------------------------------
  // The window's title; the backend is told only when it changes.
  void setTitle(const std::string& title);
  const std::string& title() const { return title_; }
  // The autosave clock: milliseconds of real time since start, or, in a
  // script run, the poll count, so that a replay autosaves at the same
  // points every time.
  uint64_t clockTicks() const;
  // The autosave interval in clock ticks after the default is applied; 0: off.
  uint64_t autosaveInterval() const;

  // Called while the program waits on something outside (the printer
  // port's destination): takes in window events and presents a changed
  // screen, without counting a poll or advancing a script; throws
  // QuitRequest when a close or a signal asks to end the run.
  void keepResponsive();
  // Presents the screen now if it changed (also called by the polls).
  void present(bool force = false);
  // Polls seen so far (mouse samples plus keyboard reads).
  uint64_t pollCount() const { return polls_; }
  // True while the pointer overlay is shown (the driver's counter at 0).
  bool pointerVisible() const { return driverReset_ && showCounter_ == 0; }
  // True while script steps remain (input then comes from the script only).
  bool scriptActive() const { return scripted_ && scriptPos_ < script_.size(); }

 private:
  using Step = ScriptStep;
  enum class PollKind { Mouse, Keyboard };
  void poll(PollKind kind);
  void applyHost(const HostInput& in);
  void applyHostMove();
  bool runScriptStep(PollKind kind);
  void applyPointerStep(const Step& s);
  void runCheckStep(const Step& s);
  bool parseScript(const std::string& text, std::string& error);

  MachineOptions options_;
  std::unique_ptr<Backend> backend_;
  Screen screen_;
  Dos dos_;
  RunFiles runFiles_;
  std::unique_ptr<PrinterPort> printer_;

  // mouse driver state
  bool driverReset_ = false;
  int showCounter_ = -1;  // visible when 0
  int mouseX_ = 0, mouseY_ = 0, buttons_ = 0;

  std::deque<std::string> keyBuffer_;
  std::deque<ButtonState> hostButtons_;  // button states from the window not yet sampled
  // The window's latest pointer position, held back while button states
  // wait in hostButtons_ (each of them is reported where it happened).
  bool hostMovePending_ = false;
  int hostMoveX_ = 0, hostMoveY_ = 0;
  int keyboardPollsInRow_ = 0;
  uint64_t polls_ = 0;
  Overlay overlay_;
  uint64_t presentedGeneration_ = ~uint64_t(0);
  uint64_t presentedOverlay_ = 0;
  int presentedX_ = -1, presentedY_ = -1;
  bool presentedVisible_ = false;
  uint64_t lastPresentNs_ = 0;
  uint64_t lastPollEndNs_ = 0;
  uint64_t lastPollGeneration_ = ~uint64_t(0);
  size_t lastPollPrinted_ = 0;  // bytes of the print job at the last poll
  bool quitPending_ = false;
  int wheel_ = 0;
  std::string title_;
  uint64_t startNs_ = 0;

  // script
  std::vector<std::unique_ptr<Step>> script_;
  size_t scriptPos_ = 0;
  bool scripted_ = false;
  int otherDevicePolls_ = 0;
  int waitLeft_ = -1;
};

}  // namespace vx::platform
