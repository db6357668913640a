// Pick marks: while a command waits for a pick, the mark drawn under the
// pointer stands on the thing the click then takes, in the instance
// commands, in LINE and in the block commands' window; the marks are over
// the screen only (a script's screenshot shows them where the run asked
// for them), never in its pixels. Pin marks: on every pin, in its kind's
// colour, where the pins of a turned and mirrored symbol are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "edit/blocks.h"
#include "edit/edit_fixture.h"
#include "edit/editcmd.h"
#include "edit/marks.h"
#include "edit/place.h"
#include "circuit/circuit.h"
#include "circuit/ports.h"
#include "machine/glyphs.h"
#include "host/png_file.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "support/harness.h"

namespace vx {
namespace {

using namespace vx::test::edit;
using edit::EditMode;

// The rectangle of the pixels of one colour in a screenshot, below the
// status line.
platform::ScreenRect colourBounds(const std::string& path, int color) {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  platform::ScreenRect r;
  if (!platform::readIndexedPng(path, w, h, px)) return r;
  for (int y = 17; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (px[size_t(y * w + x)] != color) continue;
      if (r.x1 > r.x2) r = {x, y, x, y};
      r.x1 = std::min(r.x1, x), r.y1 = std::min(r.y1, y), r.x2 = std::max(r.x2, x), r.y2 = std::max(r.y2, y);
    }
  return r;
}

bool operator==(const platform::ScreenRect& a, const platform::ScreenRect& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

class PickMarks : public ::testing::Test {
 protected:
  PickMarks() : h(rigOptions()) {
    installLibrary(c());
    c().view() = {40, 0, 0};
    c().state.pickMarks = true;
    // Two boxes with their pins, and a wire from the first box's right pin
    // whose corner lies on the first box's body, nearer than its
    // insertion point to a click on that part of the body.
    place(1, 3, 3);
    place(1, 9, 6);
    c().drawing.appendWire(2, 3, model::lineClassFor(-10));  // (3.5, 2.75) to (8.5, 5.75): corner (8.5, 2.75)
    const int n = addNode(c(), -15, 4, 3.25f);
    const int m = addNode(c(), -5, 1, 9);
    c().drawing.appendWire(m, n, model::lineClassFor(-20));  // corner (4, 9)
    c().drawing.appendWire(n, 1, model::lineClassFor(-20));  // to (2.5, 2.75): corner (2.5, 3.25), on the box
    render::redrawAll(c());
  }
  Session& c() { return h.ctx(); }
  int place(int symbol, float x, float y) {
    const int r = addInstance(c(), symbol, x, y);
    c().flags.renderMode = model::RenderMode::Place;
    render::renderInstance(c(), r, symbol, 1, 1, x, y, 15);
    return r;
  }
  // The script: the pointer to (x, y), a screenshot while the command
  // waits, the click, then the right button.
  std::string pickScript(float x, float y) {
    return moveTo(c(), x, y) + "wait 3\nscreenshot marks.png\n" + clickAt(c(), x, y) + "click right\n";
  }
  std::string shot() const { return h.workDir() + "/marks.png"; }
  test::Harness h;
};

TEST_F(PickMarks, TheMarkStandsOnWhatTheClickTakes) {
  struct Command {
    EditMode mode;
    const char* name;
  } commands[] = {{EditMode::Color, "COLOR"}, {EditMode::Flip, "FLIP"}, {EditMode::Rotate, "ROTATE"},
                  {EditMode::Scale, "SCALE"}, {EditMode::Delete, "DELETE"}};
  struct Pick {
    float x, y;      // where the pointer rests and clicks
    bool instance;   // what it takes: an instance or a wire
    float tx, ty;    // at its insertion point or corner
  } picks[] = {
      {3.1f, 3.1f, true, 3, 3},          // by the first box's insertion point
      {2.4f, 3.1f, false, 2.5f, 3.25f},  // on the first box's body, but by a wire's corner
      {8.3f, 2.9f, false, 8.5f, 2.75f},  // by a wire's corner in the open
      {8.9f, 5.6f, true, 9, 6},          // the second box
      {3.6f, 8.6f, false, 4, 9},         // the pilot wire's corner
  };
  for (const Command& k : commands) {
    for (const Pick& p : picks) {
      SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
      const model::Drawing before = c().drawing;
      h.script(pickScript(p.x, p.y));
      edit::editCommand(c(), k.mode);
      // The mark: a square around an insertion point, a cross over a corner.
      const render::Pixel t = pixelOf(c(), p.tx, p.ty);
      const platform::ScreenRect marked = colourBounds(shot(), 14);
      if (p.instance)
        EXPECT_TRUE((marked == platform::ScreenRect{t.x - 6, t.y - 6, t.x + 6, t.y + 6}))
            << marked.x1 << " " << marked.y1 << " " << marked.x2 << " " << marked.y2 << " at " << t.x << " " << t.y;
      else
        EXPECT_TRUE((marked == platform::ScreenRect{t.x - 5, t.y - 5, t.x + 6, t.y + 5}))
            << marked.x1 << " " << marked.y1 << " " << marked.x2 << " " << marked.y2 << " at " << t.x << " " << t.y;
      // What the click took.
      const model::Drawing& d = c().drawing;
      auto instanceAt = [](const model::Drawing& dr, float x, float y) {
        for (int i = 1; i <= dr.instanceCount; ++i)
          if (dr.instances.x[size_t(i)] == x && dr.instances.y[size_t(i)] == y) return i;
        return 0;
      };
      auto wireAt = [](const model::Drawing& dr, float x, float y) {
        for (int w = 1; w <= dr.wireCount; ++w)
          if (dr.nodes.x[size_t(dr.wires.toNode[size_t(w)])] == x && dr.nodes.y[size_t(dr.wires.fromNode[size_t(w)])] == y)
            return w;
        return 0;
      };
      if (k.mode == EditMode::Delete) {
        EXPECT_EQ(d.instanceCount, before.instanceCount - (p.instance ? 1 : 0));
        if (p.instance) {
          EXPECT_EQ(instanceAt(d, p.tx, p.ty), 0);
        }
        if (!p.instance) {
          EXPECT_EQ(d.wireCount, before.wireCount - 1);
          EXPECT_EQ(wireAt(d, p.tx, p.ty), 0);
        }
      } else {
        int changed = 0, which = 0;
        for (int i = 1; i <= before.instanceCount; ++i) {
          const size_t r = size_t(i);
          if (d.instances.color[r] != before.instances.color[r] || d.instances.flip[r] != before.instances.flip[r] ||
              d.instances.rotation[r] != before.instances.rotation[r] || d.instances.scale[r] != before.instances.scale[r])
            ++changed, which = i;
        }
        EXPECT_EQ(changed, p.instance ? 1 : 0);
        if (p.instance) {
          EXPECT_EQ(which, instanceAt(before, p.tx, p.ty));
        }
        EXPECT_EQ(d.wireCount, before.wireCount);
      }
      c().drawing = before;
      render::redrawAll(c());
    }
  }
}

// LINE: the pin the wire starts from, in its kind's colour, then the pin
// it ends at; BLOCK SAVE: the instances inside the window being dragged.
TEST_F(PickMarks, LineAndBlockWindowMarks) {
  // By the pilot pin (4, 3.25) rather than the main pin (3.5, 2.75).
  h.script(moveTo(c(), 3.9f, 3.1f) + "wait 3\nscreenshot marks.png\n" + clickAt(c(), 3.9f, 3.1f) +
           moveTo(c(), 8.6f, 5.9f) + "wait 3\nscreenshot second.png\n" + clickAt(c(), 8.6f, 5.9f) + "click right\n");
  const int wires = c().drawing.wireCount;
  edit::lineCommand(c());
  const render::Pixel first = pixelOf(c(), 4, 3.25f), second = pixelOf(c(), 8.5f, 5.75f);
  EXPECT_TRUE((colourBounds(shot(), 13) == platform::ScreenRect{first.x - 5, first.y - 5, first.x + 5, first.y + 5}));
  EXPECT_TRUE((colourBounds(h.workDir() + "/second.png", 12) ==
               platform::ScreenRect{second.x - 5, second.y - 5, second.x + 5, second.y + 5}));
  ASSERT_EQ(c().drawing.wireCount, wires + 1);
  EXPECT_EQ(c().drawing.wires.fromNode[size_t(wires + 1)], 5);  // the pilot pin's node
  EXPECT_EQ(c().drawing.wires.toNode[size_t(wires + 1)], 3);

  // A window over the first box only, then the base point.
  const render::Pixel a = pixelOf(c(), 1, 2), b = pixelOf(c(), 5, 4);
  h.script("move " + std::to_string(a.x) + " " + std::to_string(a.y) + "\npress left\nmove " + std::to_string(b.x) +
           " " + std::to_string(b.y) + "\nwait 3\nscreenshot marks.png\nrelease\nwait 2\n" + clickAt(c(), 0, 0));
  edit::blockSave(c(), "");
  const render::Pixel t = pixelOf(c(), 3, 3);
  EXPECT_TRUE((colourBounds(shot(), 13) == platform::ScreenRect{t.x - 6, t.y - 6, t.x + 6, t.y + 6}));
}

// Without --pick-marks a script run shows no mark, and the marks are never
// in the screen's own pixels.
TEST_F(PickMarks, OffInAScriptRunAndNeverInTheScreen) {
  c().state.pickMarks = false;
  h.script(moveTo(c(), 3.1f, 3.1f) + "wait 3\nscreenshot marks.png\nclick right\n");
  edit::editCommand(c(), EditMode::Color);
  EXPECT_TRUE((colourBounds(shot(), 14) == platform::ScreenRect{}));
  c().state.pickMarks = true;
  h.script(moveTo(c(), 3.1f, 3.1f) + "wait 3\nscreenshot marks.png\nclick right\n");
  std::vector<uint8_t> screen;
  edit::editCommand(c(), EditMode::Color);
  EXPECT_FALSE((colourBounds(shot(), 14) == platform::ScreenRect{}));
  // The command took the mark away; the framebuffer never held it.
  EXPECT_TRUE(c().machine.overlay().empty());
  EXPECT_EQ(std::count(c().screen.pixels().begin(), c().screen.pixels().end(), 14), 0);
}

// F6's pin marks: a cross in the kind's colour on every pin, also on a
// symbol turned and mirrored; none over the side menu.
TEST_F(PickMarks, PinMarksOnATurnedAndMirroredSymbol) {
  c().machine.dos().writeFile("PORTS.DAT", "");  // the fixture library's pins have no names
  c().drawing.clear();
  const int r = addInstance(c(), 60, 6, 6);
  c().drawing.instances.flip[size_t(r)] = -1;
  c().drawing.instances.rotation[size_t(r)] = 2;
  c().flags.renderMode = model::RenderMode::Place;
  render::renderInstance(c(), r, 60, -1, 2, 6, 6, 15);
  ASSERT_EQ(c().drawing.nodeCount, 3);
  c().state.pinsShown = true;
  edit::showMarks(c(), {});
  const platform::Overlay& o = c().machine.overlay();
  int marks = 0;
  for (int n = 1; n <= 3; ++n) {
    const float kind = c().drawing.nodes.kind[size_t(n)];
    const render::Pixel p = pixelOf(c(), c().drawing.nodes.x[size_t(n)], c().drawing.nodes.y[size_t(n)]);
    const int color = kind == -15 ? 13 : 12;
    for (auto [dx, dy] : {std::pair{0, 0}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}}) EXPECT_EQ(o.at(p.x + dx, p.y + dy), color);
    EXPECT_EQ(o.at(p.x + 1, p.y + 1), platform::Overlay::kClear);
    ++marks;
  }
  EXPECT_EQ(marks, 3);
  // Turned a quarter counter-clockwise, then mirrored: the pins (0, -0.5),
  // (0.5, -0.5) and the pilot pin (-1, 0) stand at (-0.5, 0), (-0.5, 0.5)
  // and (0, -1) from the insertion point.
  const model::NodeTable& nodes = c().drawing.nodes;
  EXPECT_EQ((std::vector<float>{nodes.x[1], nodes.y[1], nodes.x[2], nodes.y[2], nodes.x[3], nodes.y[3], nodes.kind[3]}),
            (std::vector<float>{5.5f, 6, 5.5f, 6.5f, 6, 5, -15}));
  // Every pixel of the overlay belongs to one of the three crosses.
  int set = 0;
  for (int y = 0; y < o.height(); ++y)
    for (int x = 0; x < o.width(); ++x) set += o.at(x, y) != platform::Overlay::kClear;
  EXPECT_EQ(set, 3 * 9);
  c().state.pinsShown = false;
  edit::showMarks(c(), {});
  EXPECT_TRUE(o.empty());
}

// The port names of the side file beside the pins of a turned and
// mirrored valve of the shipped library, in the pins' colours.
TEST(PinNames, BesideThePinsOfATurnedAndMirroredSymbol) {
  if (!std::filesystem::exists(test::dataDir() + "/ports.dat")) GTEST_SKIP() << "the support data has not been built";
  test::HarnessOptions o = rigOptions();
  o.loadLibrary = true;
  test::Harness h(o);
  Session& c = h.ctx();
  c.view() = {160, 0, 0};
  const int r = addInstance(c, 81, 2, 1.5f);
  c.drawing.instances.flip[size_t(r)] = -1;
  c.drawing.instances.rotation[size_t(r)] = 3;
  c.flags.renderMode = model::RenderMode::Place;
  render::renderInstance(c, r, 81, -1, 3, 2, 1.5f, 15);
  const circuit::PortTable ports = circuit::parsePortTable(test::readFile(test::dataDir() + "/ports.dat"));
  const circuit::LibraryPins library = circuit::libraryPins(c.library);
  const std::vector<circuit::PinWord>& pins = library.of(81);
  ASSERT_EQ(ports.of(81).pins.size(), pins.size());
  ASSERT_EQ(c.drawing.nodeCount, int(pins.size()));
  c.state.pinsShown = true;
  edit::showMarks(c, {});
  const platform::Overlay& ov = c.machine.overlay();
  for (size_t k = 0; k < pins.size(); ++k) {
    const std::string name = ports.of(81).pins[k].name;
    SCOPED_TRACE(name);
    // Pin k is node k + 1, where the renderer put it; the name's cells
    // start 3 pixels right of it and 10 above.
    const render::Pixel p = pixelOf(c, c.drawing.nodes.x[k + 1], c.drawing.nodes.y[k + 1]);
    const int color = edit::pinKindColor(c.drawing.nodes.kind[k + 1]);
    int lit = 0;
    for (size_t i = 0; i < name.size(); ++i)
      for (int row = 0; row < 8; ++row)
        for (int b = 0; b < 8; ++b)
          if (platform::kGlyphs8x8[static_cast<unsigned char>(name[i])][row] & (0x80 >> b)) {
            EXPECT_EQ(ov.at(p.x + 3 + 8 * int(i) + b, p.y - 10 + row), color);
            ++lit;
          }
    EXPECT_GT(lit, 0);
  }
}

}  // namespace
}  // namespace vx
