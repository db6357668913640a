// The list of the drawing's rule violations (the circuit check of
// `check --rules`), opened from the side menu: one line a violation in the
// look of the file browser. A pick zooms onto the instance, port or wire
// end and marks it in the machine's overlay (drawn like the pointer, never
// into the drawing, its files, its prints, nor a script's screenshots
// unless the run asks for marks); a left click there goes back to the
// list, the right button or Escape back to the menu with the view as it was.
#pragma once

#include <string>
#include <vector>

#include "circuit/rules.h"

namespace vx {

struct Session;

namespace edit {

// The violations of the session's drawing with the library's port names
// ("ports.dat", looked up as the other support files; without it every
// pin is numbered and none may stay open), part numbers looked up by
// `knownPart` (none: not checked).
std::vector<circuit::Violation> drawingViolations(Session& c, const circuit::PartLookup& knownPart);

// One line of the list: "open-port C 1 port B has no wire".
std::string violationLine(const Session& c, const circuit::Violation& v);

// Runs the list until the right button or Escape.
void violationList(Session& c, const circuit::PartLookup& knownPart);

}  // namespace edit
}  // namespace vx
