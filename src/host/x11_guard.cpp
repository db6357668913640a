// The X error and X I/O error handlers of the window (see x11_guard.h).
// Xlib's own handlers print the error and exit, so a window closed by
// `xkill`, a destroyed window or an X server that ends would take the
// drawing with it.
#include "host/x11_guard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "machine/machine.h"

namespace vx::platform {

namespace {

const std::function<int()>* gEmergencySave = nullptr;
Display* gDisplay = nullptr;
::Window gWindow = 0;
bool gErrorSeen = false;
bool gConnectionLost = false;
char gErrorText[200] = "";

// A protocol error: remembered, and the run ends at the next poll. No
// request may be made from here; XGetErrorText reads only Xlib's tables.
int onXError(Display* display, XErrorEvent* e) {
  if (!gErrorSeen) {
    char name[120] = "";
    XGetErrorText(display, e->error_code, name, int(sizeof name));
    std::snprintf(gErrorText, sizeof gErrorText, "%s (request %d.%d)", name, int(e->request_code),
                  int(e->minor_code));
    gErrorSeen = true;
  }
  return 0;
}

// The connection is gone: the drawing is saved, then the program ends
// here (returning would let Xlib exit with a failure). Any X call made
// while saving would come back here; it then ends the program at once.
int onXIoError(Display*) {
  static bool entered = false;
  int status = 0;
  if (!entered) {
    entered = true;
    gConnectionLost = true;
    // The copy first: telling may fail (a standard error nobody reads).
    if (gEmergencySave && *gEmergencySave) {
      try {
        status = (*gEmergencySave)();
      } catch (...) {
      }
    }
    std::fputs("vellumax: the connection to the display is lost; ended as QUIT\n", stderr);
  }
  _exit(status);
}

}  // namespace

void useEmergencySave(const std::function<int()>* save) { gEmergencySave = save; }

bool installX11Guard(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "x11") != 0) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return false;
  gDisplay = info.info.x11.display;
  gWindow = info.info.x11.window;
  XSetErrorHandler(onXError);
  XSetIOErrorHandler(onXIoError);
  // Destruction of the window by another client arrives as an X event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

bool x11ErrorSeen(std::string& text) {
  if (gErrorSeen) text = gErrorText;
  return gErrorSeen;
}

bool x11ConnectionLost() { return gConnectionLost; }

bool x11WindowDestroyed(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11 || !gDisplay)
    return false;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  return x.type == DestroyNotify && x.xdestroywindow.display == gDisplay && x.xdestroywindow.window == gWindow;
}

int x11WaitForInput(int timeout_ms) {
  if (!gDisplay || gConnectionLost) return -1;
  // Events read in with a reply (the present's round trip) wait in Xlib's
  // queue, not on the connection; requests still buffered go out first.
  if (XEventsQueued(gDisplay, QueuedAfterFlush) > 0) return 1;
  pollfd p{ConnectionNumber(gDisplay), POLLIN, 0};
  const int r = ::poll(&p, 1, timeout_ms);
  return r < 0 ? 1 : r;  // a signal (EINTR) ends the wait: the poll sees it
}

}  // namespace vx::platform
