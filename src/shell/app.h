// Start-up and the main loop: the capacity rule, the DOS options, the
// start-up notice, the choice of the screen mode, the mouse and support-file
// checks, the loads, and the loop that shows the status line, runs the side
// menu and dispatches its command code.
#pragma once

#include <string>
#include <vector>

namespace vx {
struct Session;
namespace platform {
class Screen;
}

// Called by main before startUp with the arguments that are not port
// options. Joins them into the command-line tail, upper-cases it and reads
// C:, S:VGA, S:EGA, P:L and P:24 from it into c.options.
void parseDosOptions(Session& c, const std::vector<std::string>& args);

// The default colour the C: option of an upper-cased tail asks for: the
// value of the (up to) two characters after "C:", rounded; 15 when that is
// above 15 or below 0, and when there is no "C:".
int colorOption(const std::string& upperTail);

// What PRINT sends once the title block form is answered and the drawing
// is on the screen without the grid and the pointer: the parts list and
// the purchase order when the form's last answer is Y or O, else the page
// for the printer the DOS options name; with --print-as=pdf the same as a
// PDF (nothing, should cairo fail). The job is left pending on the printer
// port for the caller to end.
void printPage(Session& c);

// The best screen mode: tries 19 down to 1 and keeps the first the adapter
// accepts, then goes back to text mode 0. 0 when none works.
int bestScreenMode(platform::Screen& screen);
// The mode the program runs in for that best mode and the S: options:
// S:VGA gives 12 when best > 11, S:EGA gives 9 when best > 8 (both: 9);
// otherwise the best mode itself.
int chooseScreenMode(int best, bool forceVga, bool forceEga);

// The support files in the order start-up checks them.
const std::vector<std::string>& supportFiles();

// Called by main once. Start-up in the program's order; returns 0 to go on,
// or the exit status (1) after a fatal check's message and key wait.
int startUp(Session& c);
// Called by main after a successful startUp; returns when QUIT has written
// "QUIT.###".
void mainLoop(Session& c);
// Runs one command code as the main loop dispatches it (codes without a
// command do nothing).
void dispatch(Session& c, int code);
// The command codes the side menu leaves: 1000 + the menu row, the
// function keys' own, a symbol number 1..400 from the pickers (TEXT gives
// the text symbol 200), and the port's own from 2001.
inline constexpr int kLoadCode = 1001, kSaveCode = 1002, kPrintCode = 1003;
inline constexpr int kBlockLoadCode = 1005, kBlockSaveCode = 1006, kBlockMoveCode = 1007;
inline constexpr int kComponentsCode = 1008, kCustomSymbolsCode = 1009, kTextCode = 1010, kLineCode = 1011;
inline constexpr int kMoveCode = 1012, kFlipCode = 1013, kRotateCode = 1014, kScaleCode = 1015;
inline constexpr int kColorCode = 1016, kDeleteCode = 1017, kEditCode = 1018;
inline constexpr int kPanCode = 1020, kZoomAllCode = 1021, kZoomScaleCode = 1022, kZoomWindowCode = 1023;
inline constexpr int kQuitCode = 1025;
inline constexpr int kHopsKeyCode = 1096, kLabelsKeyCode = 1097, kDxfKeyCode = 1098, kGridKeyCode = 1099;
// Undo and redo (their keys), and the wheel's zoom about the pointer.
inline constexpr int kUndoCode = 2001;
inline constexpr int kRedoCode = 2002;
inline constexpr int kWheelCode = 2003;
// The list of the circuit's rule violations (F5 in the side menu).
inline constexpr int kRulesListCode = 2004;
// The step diagram placed as a block (F4 in the side menu).
inline constexpr int kStepDiagramCode = 2010;

// Called after a SAVE that wrote the drawing and a LOAD that replaced it:
// the drawing is the file of that name, with no changes since.
void markSaved(Session& c, const std::string& name);

// What QUIT does (also on a window close or signal): undoes the work in
// progress (runRollBacks), restores the user's drawing if a browser had
// replaced it, then writes "QUIT.###" (or, when the working folder cannot
// take it, a copy in the user's state folder; state.quitCopyLost when none
// could be written). Does nothing before start-up has finished (there is
// no drawing yet).
void quitSave(Session& c);

}  // namespace vx
