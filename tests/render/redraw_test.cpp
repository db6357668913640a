// The full redraw on small in-code libraries: culling, the junction rule,
// the dash rule of wires, hops above 25 pixels per unit, the state the
// redraw leaves behind, and the indexed hop search drawing exactly the
// pixels of the plain one.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "render/fixtures.h"
#include "support/plain_hops.h"
#include "render/primitives.h"
#include "render/interpreter.h"
#include "render/redraw.h"
#include "render/view.h"
#include "support/harness.h"
#include "support/recording_output.h"

using namespace vx;
using namespace vx::render;
using model::RenderMode;

namespace {

struct Redraw : ::testing::Test {
  static test::HarnessOptions big() {
    test::HarnessOptions o;
    o.capacity = 1365;
    return o;
  }
  test::Harness h{big()};
  Session& c = h.ctx();
  void SetUp() override {
    c.view() = {30, 0, 0};
    // 27: a junction dot; 300: a small square.
    test::setLibrary(c, {{27, {240, 128, 320}}, {126, {240, 128, 320}}, {300, {160, -128, -128, 80, 256, 0, 80, 0, 256, 80, -256, 0, 80, 0, -256}},
                         {301, {80, -3840, 0}}});  // 301: a line 3 units to the left
  }
  int at(float x, float y) {
    const Pixel p = worldToScreen(c.view(), c.geometry, x, y);
    return c.screen.getPixel(p.x, p.y);
  }
};

}  // namespace

TEST_F(Redraw, CullsInstancesByTheirInsertionPoint) {
  c.view() = {64, 0, 0};
  test::addInstance(c, 300, 11.9f, 1, 1, 1, 14);  // inside: 11.9 < 640/64 + 2
  test::addInstance(c, 300, 12, 3, 1, 1, 13);     // on the border: outside
  test::addInstance(c, 301, 12.5f, 4, 1, 1, 13);  // outside, though its line reaches the screen
  test::addInstance(c, 300, -1.9f, 5, 1, 1, 12);
  test::addInstance(c, 300, -2, 6, 1, 1, 10);
  test::addInstance(c, 300, 9.95f, 7, 1, 1, 9);    // inside and partly on the screen
  redrawAll(c);
  EXPECT_EQ(test::countColor(c.screen, 13), 0);
  EXPECT_EQ(test::countColor(c.screen, 10), 0);
  EXPECT_GT(test::countColor(c.screen, 9), 0);
  // Into another output everything is drawn.
  test::RecordingOutput sink;
  redrawInto(c, sink);
  int outside = 0;
  for (const auto& e : sink.entries) outside += e.color == 13;
  EXPECT_GT(outside, 0);
}

// An output's options are values of its redraw: while it draws, the
// scene's flags and the session's canvas stay as the user left them.
TEST_F(Redraw, AnOutputDrawsWithItsOptionsAndLeavesTheSceneAlone) {
  c.view() = {64, 0, 0};
  test::addWire(c, 1, 1, 6, 6);
  test::addWire(c, 3, 3, 8, 0);  // crosses the first at (6, 3): a hop with hops shown
  struct Watching : test::RecordingOutput {
    const Session* s = nullptr;
    int seenChanged = 0;
    void line(float x1, float y1, float x2, float y2, const StrokeStyle& st) override {
      if (!s->flags.gridVisible || !s->flags.showHops || s->flags.showLabels || !s->canvas.screenOnly()) ++seenChanged;
      RecordingOutput::line(x1, y1, x2, y2, st);
    }
  } sink;
  sink.s = &c;
  c.flags.gridVisible = true;
  c.flags.showHops = true;
  c.flags.showLabels = false;
  redrawInto(c, sink);
  EXPECT_EQ(sink.seenChanged, 0);
  EXPECT_EQ(sink.count("arc"), 0);  // the default: no hops
  test::RecordingOutput hops;
  redrawInto(c, hops, {false, true, true});
  EXPECT_GT(hops.count("arc"), 0);
  EXPECT_TRUE(c.flags.gridVisible && c.flags.showHops && !c.flags.showLabels);
  EXPECT_EQ(c.flags.renderMode, RenderMode::Place);
  EXPECT_TRUE(c.canvas.screenOnly());
}

TEST_F(Redraw, ShowsTheLibraryAsItIsAtEachRedraw) {
  // Two instances of 301 (a line 3 units to the left), drawn in one redraw.
  test::addInstance(c, 301, 5, 2, 1, 1, 14);
  test::addInstance(c, 301, 5, 4, 1, 1, 14);
  redrawAll(c);
  EXPECT_EQ(at(3, 2), 14);
  EXPECT_EQ(at(3, 4), 14);
  // Its line turned upward, between two redraws.
  auto& lib = c.library;
  const size_t first = size_t(lib.symbolStart[301]) + 1;
  lib.shapeWords[first + 1] = 0;
  lib.shapeWords[first + 2] = 3840;
  redrawAll(c);
  EXPECT_EQ(at(3, 2), 0);
  EXPECT_EQ(at(5, 5), 14);
  EXPECT_EQ(at(5, 7), 14);
  // Drawn outside a redraw (placing, moving), a change shows at once.
  lib.shapeWords[first + 1] = -3840;
  lib.shapeWords[first + 2] = 0;
  c.screen.clear();
  renderInstance(c, 1, 301, 1, 1, 5, 2, 14);
  EXPECT_EQ(at(3, 2), 14);
}

TEST_F(Redraw, JunctionIsHiddenWhereExactlyTwoWireEndsMeet) {
  struct Case { int ends; bool node; bool shown; } cases[] = {
      {2, true, false}, {1, true, true}, {3, true, true}, {0, true, true}, {0, false, true}};
  // Wires elsewhere before and after those counted, so that the counted
  // ends fall in every part of the table (the ends are counted in groups).
  const std::pair<int, int> others[] = {{0, 0}, {3, 20}, {13, 1}, {40, 40}};
  for (int symbol : {27, 126}) {
    for (const auto& k : cases) {
      for (const auto& [before, after] : others) {
        c.drawing.clear();
        test::addInstance(c, symbol, 5, 5, 1, 1, 14);
        if (k.node) {
          const int other = test::addNode(c, -5, 9, 9);  // another node first
          const int j = test::addNode(c, -5, 5, 5);
          const int far = test::addNode(c, -5, 8, 2);
          for (int e = 0; e < before; ++e) c.drawing.appendWire(other, far, 11);
          for (int e = 0; e < k.ends; ++e) c.drawing.appendWire(e % 2 ? far : j, e % 2 ? j : far, 11);
          for (int e = 0; e < after; ++e) c.drawing.appendWire(far, other, 11);
        }
        redrawAll(c);
        // Looked at beside the wires.
        EXPECT_EQ(at(4.95f, 5.05f) == 14, k.shown)
            << symbol << ": " << k.ends << " " << k.node << " among " << before << " + " << after;
      }
    }
  }
}

TEST_F(Redraw, ManyJunctionsFollowTheRuleOfAFew) {
  // Past the first few junctions the nodes are looked up by position in a
  // table: the same rule holds there. Each junction gets a case: the wire
  // ends on the first node at its position, a second node at the same
  // position with another count (after it, or a node of no position
  // before it), or no node at all.
  struct Case { int ends; int second; bool nanBefore; bool node; } cases[] = {
      {2, -1, false, true}, {1, -1, false, true}, {3, -1, false, true}, {0, -1, false, true},
      {2, 3, false, true},  {3, 2, false, true},  {2, -1, true, true},  {0, -1, false, false}};
  c.view() = {30, -1, -1};
  c.flags.showHops = false;
  for (int count : {6, 40}) {
    c.drawing.clear();
    std::vector<bool> shown;
    for (int i = 0; i < count; ++i) {
      const Case& k = cases[size_t(i) % std::size(cases)];
      // Column 0 stands at x = 0, its nodes at -0 on every other row.
      const float x = float(i % 10) * 1.5f, y = float(i / 10) * 2.0f;
      const float nodeX = i % 10 == 0 && i / 10 % 2 ? -0.0f : x;
      test::addInstance(c, i % 2 ? 27 : 126, x, y, 1, 1, 14);
      shown.push_back(!(k.node && k.ends == 2));
      if (!k.node) continue;
      if (k.nanBefore) test::addNode(c, -5, NAN, y);
      const int j = test::addNode(c, -5, nodeX, y);
      const int far = test::addNode(c, -5, x + 0.5f, y - 0.7f);
      for (int e = 0; e < k.ends; ++e) c.drawing.appendWire(e % 2 ? far : j, e % 2 ? j : far, 11);
      if (k.second >= 0) {
        const int later = test::addNode(c, -5, x, y);
        for (int e = 0; e < k.second; ++e) c.drawing.appendWire(later, far, 11);
      }
    }
    // Many more nodes near, never at, the junctions' positions.
    for (int n = 0; n < 2000; ++n) test::addNode(c, -5, float(n % 10) * 1.5f + 0.001f * float(1 + n / 10), 0.25f);
    redrawAll(c);
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(at(float(i % 10) * 1.5f - 0.05f, float(i / 10) * 2.0f + 0.05f) == 14, shown[size_t(i)])
          << count << " junctions, the junction " << i;
  }
}

TEST_F(Redraw, WiresAreDashedByTheirPinKinds) {
  struct Case { float a, b; bool dashed; } cases[] = {
      {-5, -5, false}, {-5, -15, true}, {-15, -15, true}, {-55, -55, false}, {-75, -75, false}, {-5, -55, false}};
  for (const auto& k : cases) {
    c.drawing.clear();
    test::addWire(c, 1, 1, 5, 3, k.a, k.b);
    redrawAll(c);
    int lit = 0;
    for (int i = 0; i <= 100; ++i) lit += c.screen.getPixel(30 + i, 450) == 11;
    EXPECT_EQ(lit < 101, k.dashed) << k.a << " " << k.b;
  }
}

TEST_F(Redraw, HopsAboveTwentyFivePixelsPerUnit) {
  // Wire 1 vertical at x = 3, wire 2 horizontal across it at y = 3.
  test::addWire(c, 3, 1, 3, 5);
  test::addWire(c, 1, 3, 5, 3);
  auto image = [&](float zoom, bool hops) {
    c.view() = {zoom, 0, 0};
    c.flags.showHops = hops;
    redrawAll(c);
    return c.screen.pixels();
  };
  EXPECT_EQ(image(25, true), image(25, false));
  const auto with = image(30, true), without = image(30, false);
  EXPECT_NE(with, without);
  // At zoom 30 the vertical wire (first in the table) bulges to the right
  // around the crossing point.
  image(30, true);
  EXPECT_EQ(c.screen.getPixel(90, 390), 11);  // the crossing point
  EXPECT_EQ(c.screen.getPixel(90, 380), 11);  // the vertical wire further on
  int right = 0, left = 0;
  for (int y = 386; y <= 394; ++y) {
    if (y == 390) continue;  // the horizontal wire
    for (int x : {91, 92}) right += c.screen.getPixel(x, y) == 11;
    for (int x : {88, 89}) left += c.screen.getPixel(x, y) == 11;
  }
  EXPECT_GT(right, 0);
  EXPECT_EQ(left, 0);
}

TEST_F(Redraw, LeavesPlaceModeSnapAndThePenStyle) {
  test::addWire(c, 1, 1, 5, 3, -15, -15);
  setColor(c, 6);
  setLineType(c, 7);
  c.snap = {false, 1};
  c.flags.renderMode = RenderMode::MovePins;
  redrawAll(c);
  EXPECT_EQ(c.flags.renderMode, RenderMode::Place);
  EXPECT_TRUE(c.snap.snapOn);
  EXPECT_EQ(c.snap.snapStep, 1.0f / 32.0f);
  EXPECT_EQ(c.pen.currentColor, 6);
  EXPECT_EQ(c.pen.lineType, 7);
  EXPECT_EQ(c.pen.linePattern, 0xF788);
  // Started in CollectPins mode it leaves the snap as it was.
  c.snap = {false, 1};
  c.flags.renderMode = RenderMode::CollectPins;
  redrawAll(c);
  EXPECT_FALSE(c.snap.snapOn);
}

TEST_F(Redraw, IndexedHopsAreThoseOfThePlainSearch) {
  // Many crossing wires on a coarse grid (ties, shared ends and collinear
  // legs abound), some reaching out of the window, a few with no length.
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> gx(-16, 190), gy(-16, 140), len(-40, 40);
  const float kinds[] = {-5, -15, -55};
  for (int w = 0; w < 1500; ++w) {
    const int x = gx(rng), y = gy(rng);
    const int dx = w % 50 == 0 ? 0 : len(rng), dy = w % 70 == 0 ? 0 : len(rng);
    test::addWire(c, float(x) / 8, float(y) / 8, float(x + dx) / 8, float(y + dy) / 8, kinds[w % 3],
                  kinds[(w / 3) % 3]);
  }
  test::addInstance(c, 300, 4, 4);
  RedrawScratch kept;  // from one search to the next, as the redraw keeps its own
  for (float zoom : {30.0f, 60.0f}) {
    c.view() = {zoom, -0.5f, -0.5f};
    const auto pairs = test::plainHopPairs(c.drawing, c.view(), true);
    EXPECT_GT(pairs.size(), 100u);
    EXPECT_EQ(hopPairs(c), pairs);
    EXPECT_EQ(hopPairs(c, kept), pairs);
    redrawAll(c);
    const auto hopped = c.screen.pixels();
    c.flags.showHops = false;
    redrawAll(c);
    EXPECT_NE(c.screen.pixels(), hopped);  // the fixture does hop
    c.flags.showHops = true;
  }
  // Fewer wires in work space left by more: nothing of the last search shows.
  c.drawing.wireCount = 600;
  const auto fewer = test::plainHopPairs(c.drawing, c.view(), true);
  EXPECT_GT(fewer.size(), 10u);
  EXPECT_EQ(hopPairs(c, kept), fewer);
}

// The hops found are kept from one redraw to the next while the wire ends
// are the same: each kind of change to the wires and their nodes must show
// in the next search, and changes of the view, the flags or the instances
// must leave the hops as they are.
TEST_F(Redraw, KeptHopsFollowEveryChangeOfTheWiresAndTheirNodes) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> g(0, 120), len(-30, 30);
  for (int w = 0; w < 400; ++w) {
    const int x = g(rng), y = g(rng);
    test::addWire(c, float(x) / 8, float(y) / 8, float(x + len(rng)) / 8, float(y + len(rng)) / 8, -5,
                  w % 4 ? -5 : -15);
  }
  c.view() = {40, -0.5f, -0.5f};
  RedrawScratch& kept = c.renderer.redrawScratch;
  model::Drawing& d = c.drawing;
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"nothing", [] {}},
      {"zoom and pan", [&] { c.view() = {55, -1.25f, 0.5f}; }},
      {"grid and labels", [&] { c.flags.gridVisible = !c.flags.gridVisible, c.flags.showLabels = !c.flags.showLabels; }},
      {"an instance added", [&] { test::addInstance(c, 300, 4, 4); }},
      {"a node moved", [&] { d.nodes.x[7] += 2.5f; }},
      {"a node moved back by a tiny step", [&] { d.nodes.y[9] = std::nextafter(d.nodes.y[9], 100.0f); }},
      {"a node's kind (dashed)", [&] { d.nodes.kind[3] = -15; }},
      {"a wire's end", [&] { d.wires.toNode[20] = d.wires.toNode[21]; }},
      {"a wire added", [&] { test::addWire(c, 0.5f, 0.5f, 14, 14); }},
      {"a wire deleted", [&] { d.deleteWireRow(5); }},
      {"a node row deleted", [&] { d.deleteNodeRow(11); }},
      {"the wire count lowered", [&] { d.wireCount -= 50; }},
      {"a wire naming no node", [&] { d.wires.fromNode[30] = 0; }},
      {"the whole drawing replaced", [&] {
         model::Drawing other = d;
         for (int k = 1; k <= other.nodeCount; ++k) other.nodes.x[size_t(k)] *= 0.75f;
         d = other;
       }},
  };
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.what);
    redrawAll(c);  // finds and keeps the hops of the drawing as it is
    ch.apply();
    // The search with the hops kept from before the change finds the
    // reference's hops, and the redraw with them draws what a redraw
    // searching afresh draws.
    RedrawScratch before = kept;
    EXPECT_EQ(hopPairs(c, before), test::plainHopPairs(d, c.view(), true));
    redrawAll(c);
    const auto pixels = c.screen.pixels();
    kept.hopsFound = false;
    redrawAll(c);
    EXPECT_EQ(c.screen.pixels(), pixels);
  }
}

TEST_F(Redraw, LegsSpanningTheWindowAreDrawnAndASinkTakesEveryWire) {
  c.view() = {64, 0, 0};  // the window is -2..12 by -2..9.5
  test::addWire(c, 20, 20, 30, 25);    // far away
  test::addWire(c, -5, 3, 20, 30);     // its horizontal leg spans the window
  test::addWire(c, 30, -1, 5, 30);     // its vertical leg spans the window
  redrawAll(c);
  EXPECT_EQ(at(5, 3), 11);
  EXPECT_EQ(at(5, 5), 11);
  test::RecordingOutput sink;
  c.flags.gridVisible = true;
  redrawInto(c, sink);  // as the export runs it: without hops and grid
  EXPECT_EQ(sink.count("line"), 6);  // both legs of all three wires
  EXPECT_EQ(sink.count("point"), 0);
  EXPECT_TRUE(c.flags.gridVisible);
  EXPECT_TRUE(c.flags.showHops);
  EXPECT_TRUE(c.canvas.screenOnly());
}

// The drawing code never polls the machine: no input is taken and nothing
// waits while a drawing is drawn, on the screen or into an output. (The
// web page's build relies on it: its drawing code is left out of the
// instrumentation that lets a poll wait in the page.)
TEST(RedrawPolls, NeverDuringARedraw) {
  test::HarnessOptions o;
  o.capacity = 1365;
  o.loadLibrary = true;
  test::Harness h(o);
  Session& c = h.ctx();
  c.view() = {30, 0, 0};
  // Symbols of every page with their labels, texts, wires that cross (hops)
  // and the grid.
  test::addSymbolsAndCrossingWires(c, 7);
  c.flags.showHops = c.flags.showLabels = c.flags.gridVisible = true;
  const uint64_t before = c.machine.pollCount();
  redrawAll(c);
  test::RecordingOutput sink;
  redrawInto(c, sink);
  EXPECT_GT(sink.count("line"), 100);
  EXPECT_EQ(c.machine.pollCount(), before);
}

// On the screen the hops of a wire share their gap's ends and one stamp of
// their pixels; drawn by an output that has only the interface's drawing
// of a hop they are drawn one by one as gap line, arc and point. Both give
// the same pixels: at zooms whose hops have gaps and
// arcs of other sizes (and above 32 pixels a radius, no stamp at all), in
// both aspects, with wires reaching out of the viewport.
TEST_F(Redraw, StampedHopsDrawThePixelsOfTheHopFunctions) {
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> gx(-16, 190), gy(-16, 140), len(-40, 40);
  for (int w = 0; w < 1200; ++w) {
    const int x = gx(rng), y = gy(rng);
    test::addWire(c, float(x) / 8, float(y) / 8, float(x + len(rng)) / 8, float(y + len(rng)) / 8, -5,
                  w % 4 ? -5 : -15);
  }
  c.flags.gridVisible = false;
  c.flags.showHops = true;
  // Then again with a wire whose end lies at infinity: the hops come from
  // the plain search instead of the index.
  for (bool plain : {false, true}) {
    if (plain) test::addWire(c, 1, 1, INFINITY, 2);
    for (int mode : {12, 16}) {
      c.screen.setMode(mode);
      render::geometryForMode(mode, c.geometry);
      for (float zoom : {26.0f, 30.0f, 45.5f, 60.0f, 97.0f, 600.0f}) {
        c.view() = {zoom, -0.5f, -0.7f};
        if (plain) {
          EXPECT_EQ(hopPairs(c), test::plainHopPairs(c.drawing, c.view(), true));
        }
        redrawAll(c);
        const auto stamped = c.screen.pixels();
        test::RecordingOutput sink;
        redrawInto(c, sink, {false, true, true});
        EXPECT_GT(sink.count("arc"), 20) << mode << " " << zoom;
        c.screen.clear();
        test::ScreenByCalls byCalls(c.canvas.onScreen);
        redrawInto(c, byCalls, {false, true, true});
        EXPECT_TRUE(c.screen.pixels() == stamped) << "mode " << mode << ", zoom " << zoom << (plain ? ", plain" : "");
      }
    }
  }
}
