// The window's X display connection watched for the faults that would
// otherwise end the program on the spot and lose the drawing: an X protocol
// error (the window destroyed under the program) is recorded and ends the
// run as QUIT at the next poll; a lost connection (the client killed, the
// server gone) runs the emergency save that main registered, then ends the
// program at once, since Xlib allows no return from there.
//
// The wait for the next event is made here too, on the connection itself:
// SDL's own wait, once window-system events are enabled (as the guard needs
// them), answers each event with a wake-up message to itself that is an
// event again, and so keeps waking the program while the pointer moves.
// Used by the window backend; X11 stays out of every other file.
#pragma once

#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace vx::platform {

// The emergency save main registered (setEmergencySave), read when the
// connection is lost; null or empty: nothing is saved.
void useEmergencySave(const std::function<int()>* save);
// Installs the handlers when `window` runs on the X11 video driver
// (elsewhere it does nothing and returns false).
bool installX11Guard(SDL_Window* window);
// True once an X error has been seen; `text` then says which one.
bool x11ErrorSeen(std::string& text);
// True once the connection to the display has been lost (while the
// emergency save runs; the program ends after it).
bool x11ConnectionLost();
// True when `e` (a window-system event) says that the guarded window has
// been destroyed by someone else.
bool x11WindowDestroyed(const SDL_Event& e);
// Waits up to `timeout_ms` for input on the guarded window's display
// connection, to be taken in by SDL_PollEvent afterwards: 1 when some
// came (or is queued already, or a signal ended the wait), 0 when the time
// ran out, -1 when there is no guarded X11 connection (the caller waits
// through SDL instead). Never reads an event itself.
int x11WaitForInput(int timeout_ms);

}  // namespace vx::platform
