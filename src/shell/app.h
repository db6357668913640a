// Start-up and the main loop.
#pragma once

#include <string>
#include <vector>

namespace vx {
struct Context;

// Reads the DOS options from the command-line tail (port options removed).
void parseDosOptions(Context& c, const std::vector<std::string>& args);
// Start-up in the program's order; returns 0 to go on, or the exit status
// (1) after a fatal check's message and key wait.
int startUp(Context& c);
// The main loop; returns when QUIT has written "QUIT.###".
void mainLoop(Context& c);
// Runs one command code as the main loop dispatches it.
void dispatch(Context& c, int code);
// What QUIT does (also on a window close or signal): restores the user's
// drawing if a browser had replaced it, then writes "QUIT.###".
void quitSave(Context& c);

}  // namespace vx
