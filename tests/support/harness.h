// Test harness: a fresh headless program session in screen mode 12 with
// sized tables, optionally driven by a script.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "edit/session.h"

namespace vx::test {

struct HarnessOptions {
  int capacity = 100;                       // instance capacity N
  int mode = 12;                            // 12 (VGA) or 9 (EGA)
  std::string workDir;                      // empty: a fresh temporary folder
  std::string script;                       // script text; empty: none
  bool loadLibrary = false;                 // library and font from the build's data folder
};

class Harness {
 public:
  explicit Harness(const HarnessOptions& o = {});
  ~Harness();
  Session& ctx() { return *ctx_; }
  platform::Machine& machine() { return *machine_; }
  const std::string& workDir() const { return workDir_; }
  // Replaces the remaining script input.
  void script(const std::string& text);

 private:
  std::string workDir_;
  bool ownDir_ = false;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<Session> ctx_;
};

// The build's data folder (piecea.hyd, txt.fnt, ...).
std::string dataDir();
// Reads a whole file; empty when missing.
std::string readFile(const std::string& path);

// The drawings of the tests, built here alone. Fixture rows written
// straight into the tables, nothing drawn: an instance as placement leaves
// it (the next instance number), a node, and a wire between two new nodes
// of the given kinds (its line class by their sum). They return the new row.
int appendInstance(model::Drawing& d, int symbol, float x, float y, int flip = 1, int rotation = 1, int color = 15,
                   float scale = 1);
int appendNode(model::Drawing& d, float kind, float x, float y);
int appendWire(model::Drawing& d, float x1, float y1, float x2, float y2, float kind1 = -5, float kind2 = -5);
// The same in a session's drawing.
inline int addInstance(Session& c, int symbol, float x, float y, int flip = 1, int rotation = 1, int color = 15,
                       float scale = 1) {
  return appendInstance(c.drawing, symbol, x, y, flip, rotation, color, scale);
}
inline int addNode(Session& c, float kind, float x, float y) { return appendNode(c.drawing, kind, x, y); }
inline int addWire(Session& c, float x1, float y1, float x2, float y2, float kind1 = -5, float kind2 = -5) {
  return appendWire(c.drawing, x1, y1, x2, y2, kind1, kind2);
}
// Every `step`-th symbol of the library (symbols of every page, with their
// labels and texts) in rows of 20 from (1, 1), and 20 wires each way
// across them that cross one another; every third of those running along
// ends on a node of kind `thirdEnd`.
inline void addSymbolsAndCrossingWires(Session& c, int step, float thirdEnd = -5) {
  for (int s = 1; s <= 400; s += step) addInstance(c, s, 1 + float(s % 20), 1 + float(s / 20) * 0.8f);
  for (int k = 0; k < 20; ++k) {
    addWire(c, 0.5f + float(k), 0.5f, 1.5f + float(k), 15.5f);
    addWire(c, 0.5f, 0.75f + 0.7f * float(k), 20.5f, 1.25f + 0.7f * float(k), -5, k % 3 ? -5 : thirdEnd);
  }
}
// An in-code symbol library: symbol s gets the words given for it, every
// other symbol an empty program.
void setLibrary(Session& c, const std::map<int, std::vector<int>>& programs);

// The lines of a text with CR LF line ends (a last line without one is
// kept), and lines joined again, each ended by CR LF.
std::vector<std::string> crlfLines(const std::string& text);
std::string joinCrlfLines(const std::vector<std::string>& lines);

// Where a test writes what it got instead of a golden file: the golden's
// path under the build folder's test-output/ (the source tree is left as
// it is), with `suffix` after its name without the extension; the folders
// are made.
std::string testOutputFor(const std::string& goldenPath, const std::string& suffix);

// Compares the screen with a golden indexed PNG. A missing golden is
// written and the comparison fails until a person has looked at it; a
// mismatch writes NAME.actual.png and NAME.diff.png (testOutputFor).
::testing::AssertionResult matchesGolden(const platform::Screen& s, const std::string& goldenPath);

}  // namespace vx::test
