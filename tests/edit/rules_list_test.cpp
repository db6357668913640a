// The list of the drawing's rule violations: its lines, a pick that zooms
// onto the violation with its mark in the overlay (never in the screen's
// pixels; in a script's screenshots only when the run asks for marks), the
// view as it was after the right button or Escape, and its pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "circuit/sheet.h"
#include "edit/marks.h"
#include "edit/rules_list.h"
#include "host/png_file.h"
#include "render/redraw.h"
#include "render/view.h"
#include "edit/pointer.h"

namespace vx {
namespace {

using test::Sheet;

const std::string kTail = "\nwait 100\n";

void start(Sheet& s) {
  mouseReset(s.ctx());
  showPointer(s.ctx());
  render::redrawAll(s.ctx());
}

TEST(RulesList, APickLooksAtTheViolationAndTheRightButtonGivesTheViewBack) {
  Sheet s;
  s.place(2, 1, 1);  // a cylinder: ports A and B open
  start(s);
  const model::ViewState before = s.ctx().view();
  s.script("wait 2\n"
                                 "expect-text 1 2 open-port C 1: port A has no wire\n"
                                 "expect-text 2 2 open-port C 1: port B has no wire\n"
                                 "click 100 24\nwait 2\n"
                                 "expect-text 1 1 open-port C 1: port B has no wire\n"
                                 "screenshot look.png\n"
                                 "click right 300 300\nwait 2" + kTail);
  edit::violationList(s.ctx(), {});
  EXPECT_EQ(s.ctx().view(), before);
  EXPECT_TRUE(s.ctx().machine.overlay().empty());

  // The look was the drawing at a view centred on port B, 120 pixels a
  // unit, and nothing else: the mark is over the screen, not in it.
  const std::string look = test::readFile(s.workDir() + "/look.png");
  ASSERT_FALSE(look.empty());
  model::ViewState onto = before;
  onto.zoom = std::max(before.zoom, 120.0f);
  onto.originX = float(double(2.375f) - 320.0 / onto.zoom);
  onto.originY = float(double(0.625f) - 240.0 / onto.zoom);
  s.ctx().view() = onto;
  hidePointer(s.ctx());
  render::redrawAll(s.ctx());
  showPrompt(s.ctx(), "open-port C 1: port B has no wire");
  const std::string expected = s.workDir() + "/expected.png";
  ASSERT_TRUE(platform::writeScreenPng(expected, s.ctx().screen));
  EXPECT_EQ(look, test::readFile(expected));
}

// With marks asked for, the look's screenshot is the plain one with the
// two yellow rings around port B; the screen's own pixels never held them,
// and the overlay is empty again afterwards.
TEST(RulesList, TheMarkIsInTheOverlayOnly) {
  Sheet s;
  s.place(2, 1, 1);
  start(s);
  s.ctx().state.pickMarks = true;
  s.script("wait 2\nclick 100 24\nwait 2\nscreenshot marked.png\nclick right 300 300\nwait 2" + kTail);
  edit::violationList(s.ctx(), {});
  EXPECT_TRUE(s.ctx().machine.overlay().empty());
  s.ctx().state.pickMarks = false;
  s.script("wait 2\nclick 100 24\nwait 2\nscreenshot plain.png\nclick right 300 300\nwait 2" + kTail);
  edit::violationList(s.ctx(), {});
  std::vector<uint8_t> marked, plain;
  int w = 0, h = 0, w2 = 0, h2 = 0;
  ASSERT_TRUE(platform::readIndexedPng(s.workDir() + "/marked.png", w, h, marked));
  ASSERT_TRUE(platform::readIndexedPng(s.workDir() + "/plain.png", w2, h2, plain));
  ASSERT_EQ(w, w2);
  ASSERT_EQ(marked.size(), plain.size());
  // Port B of the cylinder at (1, 1) lies in the middle of the screen.
  int rings = 0, elsewhere = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      const int d = std::max(std::abs(x - 320), std::abs(y - 240));
      const bool ring = d == 10 || d == 13;
      if (ring) rings += marked[i] == 14;
      else elsewhere += marked[i] != plain[i];
    }
  EXPECT_EQ(rings, 8 * 10 + 8 * 13);
  EXPECT_EQ(elsewhere, 0);
}

TEST(RulesList, EscapeLeavesTheListAndKeysTurnItsPages) {
  Sheet s;
  for (int i = 0; i < 15; ++i) s.place(2, 3.0f * float(i), 1);  // 30 open ports
  start(s);
  const model::ViewState before = s.ctx().view();
  s.script("wait 2\n"
                                 "expect-text 24 2 -- page 1 of 2: a click here or any key for the next --\n"
                                 "key a\nwait 2\n"
                                 "expect-text 1 2 open-port C 12: port B has no wire\n"
                                 "click 100 376\nwait 2\n"  // the last row: the next page, the first again
                                 "expect-text 1 2 open-port C 1: port A has no wire\n"
                                 "key Escape\nwait 2" + kTail);
  edit::violationList(s.ctx(), {});
  EXPECT_EQ(s.ctx().view(), before);
}

TEST(RulesList, ACleanDrawingSaysSo) {
  Sheet s;
  test::pneumaticExample(s);
  start(s);
  s.script("wait 2\nexpect-text 1 2 No rule of the circuit is broken.\nclick right 10 10\nwait 2" + kTail);
  edit::violationList(s.ctx(), {});
  EXPECT_TRUE(edit::drawingViolations(s.ctx(), {}).empty());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// F3's cross-references: in the overlay only, with each contact's coil
// zone and the coil's mirror, gone again when switched off; the screen's
// pixels (a side menu on it included) stay as they were.
TEST(XrefMarks, InTheOverlayOnlyAndOffAgain) {
  Sheet s;
  s.reference(s.place(155, 1, 4), "K1");
  s.reference(s.place(151, 4, 1), "K1");
  start(s);
  s.ctx().screen.filledBox(519, 0, 639, 100, 3);  // as the side menu would cover it
  const std::vector<uint8_t> before = s.ctx().screen.pixels();
  s.ctx().state.xrefShown = true;
  edit::showMarks(s.ctx(), {});
  const platform::Overlay& o = s.ctx().machine.overlay();
  ASSERT_FALSE(o.empty());
  EXPECT_EQ(s.ctx().screen.pixels(), before);
  int mirror = 0, grid = 0;
  for (int y = 0; y < o.height(); ++y)
    for (int x = 0; x < o.width(); ++x) {
      mirror += o.at(x, y) == 11;
      grid += o.at(x, y) == 7;
    }
  EXPECT_GT(mirror, 20);  // "NO 2C" under the coil, its coil's zone beside the contact
  EXPECT_GT(grid, 100);
  // An edited reference is shown at once: the contact without a coil gets "?".
  model::removeRecord(s.d().textStore, s.d().instances.number[2]);
  model::appendRecord(s.d().textStore, s.d().instances.number[2], "K2");
  edit::showMarks(s.ctx(), {});
  int after = 0;
  for (int y = 0; y < o.height(); ++y)
    for (int x = 0; x < o.width(); ++x) after += o.at(x, y) == 11;
  EXPECT_LT(after, mirror);
  s.ctx().state.xrefShown = false;
  edit::showMarks(s.ctx(), {});
  EXPECT_TRUE(o.empty());
}

std::vector<uint8_t> overlayPixels(const platform::Overlay& o) {
  std::vector<uint8_t> out;
  for (int y = 0; y < o.height(); ++y)
    for (int x = 0; x < o.width(); ++x) out.push_back(o.at(x, y));
  return out;
}

// The cross-references as a session that kept nothing from before draws
// them for the drawing and view it has now.
std::vector<uint8_t> xrefAfresh(Session& c, const std::vector<edit::MarkTarget>& pick = {}) {
  c.marks = edit::MarkState{};
  edit::showMarks(c, pick);
  return overlayPixels(c.machine.overlay());
}

// After every change, F3's cross-references are what a session drawing
// them afresh shows: an edit, its undo and redo, a colour that takes a
// symbol out of the region, a changed reference, and the view changes and
// a pick mark in between.
TEST(XrefMarks, AfterEachChangeAsIfDrawnAfresh) {
  Sheet s;
  s.reference(s.place(155, 1, 4), "K1");
  const int contact = s.place(151, 4, 1);
  s.reference(contact, "K1");
  Session& c = s.ctx();
  // Along the top, a wire's vertical leg ending 0.01 unit above another
  // wire's horizontal leg, which it crosses: the hop there, drawn above a
  // zoom of 25, reaches 0.05 unit higher than any stroke.
  auto node = [&](float x, float y) {
    const size_t n = size_t(++c.drawing.nodeCount);
    c.drawing.nodes.kind[n] = -5, c.drawing.nodes.x[n] = x, c.drawing.nodes.y[n] = y;
    return int(n);
  };
  s.wireNodes(node(5, 6), node(5, 6.91f));
  s.wireNodes(node(4, 6.9f), node(6, 6.9f));
  start(s);
  c.state.xrefShown = true;
  c.state.pickMarks = true;
  c.history.commit(c.drawing);
  edit::showMarks(c, {});
  const std::vector<uint8_t> before = overlayPixels(c.machine.overlay());
  ASSERT_EQ(before, xrefAfresh(c));
  int far = 0;
  struct Step {
    const char* what;
    std::function<void()> change;
    int sameAs = -2;  // the overlay after that step (-1: before the first), or -2: one of its own
    std::vector<edit::MarkTarget> pick = {};
  };
  const Step steps[] = {
      {"a second contact of K1 far to the right",
       [&] {
         far = s.place(151, 9, 1);
         s.reference(far, "K1");
       }},
      {"undone", [&] { ASSERT_TRUE(c.history.undo(c.drawing)); }, -1},
      {"redone", [&] { ASSERT_TRUE(c.history.redo(c.drawing)); }, 0},
      {"a pan", [&] { c.view().originX += 0.375f, c.view().originY -= 0.25f; }},
      {"the far contact in colour 0, no part of the region", [&] { c.drawing.instances.color[size_t(far)] = 0; }},
      {"a pick mark", [] {}, -2, {{edit::MarkTarget::Shape::Instance, 4, 1, 14}}},
      {"zoomed out to where no hops are drawn", [&] { c.view().zoom = 25; }},
      {"the near contact's reference edited to K2",
       [&] {
         model::removeRecord(c.drawing.textStore, c.drawing.instances.number[size_t(contact)]);
         model::appendRecord(c.drawing.textStore, c.drawing.instances.number[size_t(contact)], "K2");
       }},
  };
  std::vector<std::vector<uint8_t>> shown;
  for (const Step& k : steps) {
    k.change();
    edit::showMarks(c, k.pick);
    shown.push_back(overlayPixels(c.machine.overlay()));
    const std::vector<uint8_t>& last = shown.size() > 1 ? shown[shown.size() - 2] : before;
    EXPECT_FALSE(shown.back() == last) << k.what << ": the overlay did not change";
    if (k.sameAs >= -1) {
      EXPECT_TRUE(shown.back() == (k.sameAs < 0 ? before : shown[size_t(k.sameAs)])) << k.what;
    }
    EXPECT_TRUE(shown.back() == xrefAfresh(c, k.pick)) << k.what;
  }
}

}  // namespace
}  // namespace vx
