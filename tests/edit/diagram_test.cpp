// Whole diagrams drawn through the program as a user draws them: symbols
// picked from the picture pages of the real library, placed, wired with
// LINE, labelled with TEXT, edited and saved, all from a script whose
// clicks are computed from the menu rows, the picker cells and the drawing
// points. Checks the tables, the saved file and the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "edit/edit_fixture.h"
#include "files/drawing_file.h"
#include "host/png_file.h"
#include "machine/screen.h"
#include "render/view.h"
#include "shell/app.h"
#include "shell/menu.h"
#include "support/harness.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The program started in-process over a fresh working folder, with the
// support data of the build.
class Program {
 public:
  Program() {
    std::string tmpl = (fs::temp_directory_path() / "vx-diagram-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data()) ? tmpl : ".";
  }
  ~Program() {
    ctx_.reset();
    machine_.reset();
    std::error_code ec;
    if (dir_ != ".") fs::remove_all(dir_, ec);
  }
  bool haveData() const {
    for (const std::string& n : supportFiles())
      if (!fs::exists(fs::path(test::dataDir()) / n)) return false;
    return true;
  }
  // Passes the start-up notice, runs the script through the main loop, and
  // ends as QUIT or the end of the script ends it.
  int run(const std::string& script) {
    platform::MachineOptions mo;
    mo.workDir = dir_;
    mo.dataDirs = {test::dataDir()};
    mo.writeScreenshot = platform::writeScreenPng;
    machine_ = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
    std::string err;
    if (!machine_->loadScriptText("key Enter\n" + script, err)) {
      ADD_FAILURE() << err;
      return -1;
    }
    ctx_ = std::make_unique<Session>(*machine_);
    parseDosOptions(*ctx_, {});
    const int rc = startUp(*ctx_);
    if (rc != 0) return rc;
    try {
      mainLoop(*ctx_);
    } catch (const platform::QuitRequest&) {
      quitSave(*ctx_);
    }
    return 0;
  }
  Session& ctx() { return *ctx_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<Session> ctx_;
};

// Script text for a user at the default view of mode 12.
class User {
 public:
  User() {
    render::geometryForMode(12, geometry_);
  }
  // A menu row, clicked at the middle of its text row.
  User& menu(int row) {
    script_ += "click 580 " + std::to_string((row - 1) * 16 + 8) + "\nwait 3\n";
    return *this;
  }
  // COMPONENTS or CUSTOM SYMB, the page key, then the symbol's cell.
  User& pick(int symbol) {
    const bool custom = symbol > 200;
    const int index = (symbol - 1) % 200;
    const int page = index / 25 + 1, cell = index % 25;
    menu(custom ? 9 : 8);
    script_ += "key " + std::to_string(page) + "\nwait 3\n";
    const int k = cell % 5 + 1, r = cell / 5;
    script_ += "click " + std::to_string((k - 1) * kPickerCellWidth + 50) + " " +
               std::to_string(r * kPickerCellHeight + 30) + "\nwait 3\n";
    return *this;
  }
  User& click(float x, float y) {
    const render::Pixel p = render::worldToScreen(view_, geometry_, x, y);
    script_ += "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 2\n";
    return *this;
  }
  User& right() {
    script_ += "click right\nwait 3\n";
    return *this;
  }
  User& type(const std::string& text) {
    script_ += "type " + text + "\n";
    return *this;
  }
  User& key(const std::string& name) {
    script_ += "key " + name + "\n";
    return *this;
  }
  User& wait(int polls = 3) {
    script_ += "wait " + std::to_string(polls) + "\n";
    return *this;
  }
  User& step(const std::string& line) {
    script_ += line + "\n";
    return *this;
  }
  User& wire(float x1, float y1, float x2, float y2) { return click(x1, y1).click(x2, y2); }
  const std::string& script() const { return script_; }

 private:
  model::ViewState view_;
  render::ScreenGeometry geometry_;
  std::string script_;
};

// Symbols of the library and where their ports are, relative to the
// insertion point (from the symbol sources).
constexpr int kCylinder = 2;      // double-acting: ports (0.125, -0.375), (1.375, -0.375)
constexpr int kValve52 = 82;      // 5/2 pilot, spring return: P (0, -0.375), A (-0.25, 0.375),
                                  // B (0.25, 0.375), pilot (-1.375, 0)
constexpr int kValve32 = 58;      // 3/2 push button: P (-0.25, -0.375), out (-0.25, 0.375)
constexpr int kSource = 26;       // pressure source: port (0, 0.25)
constexpr int kText = 200;

model::Drawing savedDrawing(const std::string& path, int capacity) {
  model::Drawing d;
  d.allocate(capacity);
  EXPECT_EQ(files::parseDrawing(test::readFile(path), d), files::LoadOutcome::Loaded) << path;
  return d;
}

struct Point {
  float x, y;
};

Point nodeAt(const model::Drawing& d, int n) { return {d.nodes.x[size_t(n)], d.nodes.y[size_t(n)]}; }

TEST(Diagram, CylinderDrivenByAFiveTwoValveWithAPilotLine) {
  Program p;
  if (!p.haveData()) GTEST_SKIP() << "the build's support data is not there";
  // Left to right: the push-button valve on its supply, the 5/2 valve on its
  // supply, the cylinder above it.
  User u;
  u.pick(kCylinder).click(4.5f, 5.5f).right();
  u.pick(kValve52).click(5, 3.5f).right();
  u.pick(kSource).click(5, 2).click(2.25f, 1).right();
  u.pick(kValve32).click(2.5f, 2.5f).right();
  u.menu(11)                                 // LINE
      .wire(5, 2.25f, 5, 3.125f)             // supply to P
      .wire(4.75f, 3.875f, 4.625f, 5.125f)   // A to the head end
      .wire(5.25f, 3.875f, 5.875f, 5.125f)   // B to the rod end
      .wire(2.25f, 1.25f, 2.25f, 2.125f)     // supply to the push-button valve
      .wire(2.25f, 2.875f, 3.625f, 3.5f)     // its output to the pilot port
      .right();
  u.menu(10).click(6.5f, 3.25f).wait().type("FEED").key("Enter").wait().right();  // TEXT
  u.menu(12).click(4.5f, 5.5f).click(5, 6).right();                                // MOVE the cylinder
  u.menu(18).click(5, 3.5f).type("SV-52").key("Down").type("ACME").key("Enter").wait().right();  // EDIT
  u.menu(2).type("PLAN").key("Enter").wait();  // SAVE
  u.menu(25);                                  // QUIT
  ASSERT_EQ(p.run(u.script()), 0);
  const model::Drawing& d = p.ctx().drawing;

  // Instances in the order placed, numbered 1..6.
  const int symbols[] = {kCylinder, kValve52, kSource, kSource, kValve32, kText};
  ASSERT_EQ(d.instanceCount, 6);
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(d.instances.symbol[size_t(r)], symbols[r - 1]) << r;
    EXPECT_EQ(d.instances.number[size_t(r)], r);
  }
  EXPECT_EQ(d.instances.x[1], 5);  // moved
  EXPECT_EQ(d.instances.y[1], 6);
  EXPECT_EQ(d.instances.scale[6], 0.25f);

  // Nodes: cylinder 1-2, valve 3-8 (pilot 8), sources 9 and 10, 3/2 valve 11-13.
  ASSERT_EQ(d.nodeCount, 13);
  EXPECT_EQ(d.nodes.kind[8], -15);
  const Point head = nodeAt(d, 1), rod = nodeAt(d, 2);
  EXPECT_EQ(head.x, 5.125f);  // the cylinder's ports followed it
  EXPECT_EQ(head.y, 5.625f);
  EXPECT_EQ(rod.x, 6.375f);
  EXPECT_EQ(rod.y, 5.625f);

  struct Wire {
    int from, to, lineClass;
  } wires[] = {{9, 4, 11}, {6, 1, 11}, {7, 2, 11}, {10, 11, 11}, {12, 8, 15}};
  ASSERT_EQ(d.wireCount, 5);
  for (int w = 1; w <= 5; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(d.wires.fromNode[size_t(w)], wires[w - 1].from);
    EXPECT_EQ(d.wires.toNode[size_t(w)], wires[w - 1].to);
    EXPECT_EQ(d.wires.lineClass[size_t(w)], wires[w - 1].lineClass);
  }
  EXPECT_EQ(model::recordText(d.textStore, 6), "FEED");
  EXPECT_EQ(model::recordText(d.textStore, 2), "ACME" + std::string(1, char(248)) + "SV-52");

  // The saved file holds the same drawing.
  const model::Drawing saved = savedDrawing(p.path("PLAN.#00"), d.instanceCapacity);
  EXPECT_EQ(saved.instanceCount, d.instanceCount);
  EXPECT_EQ(saved.nodeCount, d.nodeCount);
  EXPECT_EQ(saved.wireCount, d.wireCount);
  EXPECT_EQ(saved.textStore, d.textStore);
  for (int r = 1; r <= d.instanceCount; ++r) {
    EXPECT_EQ(saved.instances.symbol[size_t(r)], d.instances.symbol[size_t(r)]);
    EXPECT_EQ(saved.instances.x[size_t(r)], d.instances.x[size_t(r)]);
    EXPECT_EQ(saved.instances.y[size_t(r)], d.instances.y[size_t(r)]);
  }
  for (int n = 1; n <= d.nodeCount; ++n) {
    EXPECT_EQ(saved.nodes.x[size_t(n)], d.nodes.x[size_t(n)]);
    EXPECT_EQ(saved.nodes.y[size_t(n)], d.nodes.y[size_t(n)]);
  }
  EXPECT_TRUE(fs::exists(p.path("QUIT.###")));

  // The pilot line is dashed, the main lines solid.
  const platform::Screen& s = p.ctx().screen;
  auto runOf = [&](float x1, float x2, float y) {
    const render::Pixel a = test::edit::pixelOf(p.ctx(), x1, y), b = test::edit::pixelOf(p.ctx(), x2, y);
    std::string seen;
    for (int x = a.x + 2; x < b.x - 1; ++x) seen += s.getPixel(x, a.y) == 11 ? '#' : '.';
    return seen;
  };
  // (Clear of the push-button valve's body, whose top edge the line follows at first.)
  EXPECT_NE(runOf(3, 3.625f, 2.875f).find('.'), std::string::npos) << runOf(3, 3.625f, 2.875f);
  EXPECT_NE(runOf(3, 3.625f, 2.875f).find('#'), std::string::npos) << runOf(3, 3.625f, 2.875f);
  // The rod end's line runs up at x = 6.375 without a gap.
  const render::Pixel low = test::edit::pixelOf(p.ctx(), 6.375f, 4), high = test::edit::pixelOf(p.ctx(), 6.375f, 5.5f);
  for (int y = high.y; y <= low.y; ++y) EXPECT_EQ(s.getPixel(low.x, y), 11) << y;
  EXPECT_TRUE(test::matchesGolden(s, VX_TEST_DIR "/golden/pneumatic.png"));
}

// A small control circuit: a push button feeding a relay coil, a junction
// spliced into that wire with a lamp branching off, a refused join of an
// electrical terminal to a fluid port, and the lamp deleted again.
TEST(Diagram, ElectricalCircuitWithAJunction) {
  constexpr int kPushButton = 153, kCoil = 155, kLamp = 156, kJunction = 126;
  Program p;
  if (!p.haveData()) GTEST_SKIP() << "the build's support data is not there";
  User u;
  u.pick(kPushButton).click(2, 5).right();
  u.pick(kCoil).click(5, 5).right();
  u.pick(kLamp).click(5, 3).right();
  u.pick(kSource).click(1, 2.25f).right();
  u.menu(11).wire(2.375f, 5, 4.625f, 5).wire(1.625f, 5, 1, 2.5f).right();  // the second is refused
  u.pick(kJunction).click(3.5f, 5).right();                                 // cuts the wire in two
  u.menu(11).wire(4.625f, 3, 3.5f, 5).right();                              // the lamp's branch
  // LINE draws only its wire; F8 twice (hops off, on) redraws the whole drawing.
  u.key("F8").wait().key("F8").wait().step("screenshot junction-shown.png");
  u.menu(17).click(5, 3).right();  // DELETE the lamp
  u.menu(25);
  const std::string script = u.script();
  ASSERT_EQ(p.run(script), 0);
  const model::Drawing& d = p.ctx().drawing;

  ASSERT_EQ(d.instanceCount, 4);
  EXPECT_EQ(d.instances.symbol[3], kSource);  // the lamp's row is gone
  EXPECT_EQ(d.instances.symbol[4], kJunction);
  EXPECT_EQ(d.instances.number[4], 5);        // numbers are not reused
  // Nodes: button 1-2, coil 3-4, source 5, junction 6 (the lamp's 5-6 went).
  ASSERT_EQ(d.nodeCount, 6);
  EXPECT_EQ(d.nodes.x[6], 3.5f);
  EXPECT_EQ(d.nodes.kind[6], -55);
  struct Wire {
    int from, to, lineClass;
  } wires[] = {{2, 6, 13}, {6, 3, 13}};
  ASSERT_EQ(d.wireCount, 2);
  for (int w = 1; w <= 2; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(d.wires.fromNode[size_t(w)], wires[w - 1].from);
    EXPECT_EQ(d.wires.toNode[size_t(w)], wires[w - 1].to);
    EXPECT_EQ(d.wires.lineClass[size_t(w)], wires[w - 1].lineClass);
  }
  EXPECT_TRUE(d.consistent());
  const model::Drawing quit = savedDrawing(p.path("QUIT.###"), d.instanceCapacity);
  EXPECT_EQ(quit.wireCount, 2);
  EXPECT_EQ(quit.nodeCount, 6);

  // The junction dot shows while three wires end on it, and hides with two.
  const render::Pixel j = test::edit::pixelOf(p.ctx(), 3.5f, 5);
  int w = 0, h = 0;
  std::vector<uint8_t> shown;
  ASSERT_TRUE(platform::readIndexedPng(p.path("junction-shown.png"), w, h, shown));
  EXPECT_EQ(shown[size_t(j.y - 1) * size_t(w) + size_t(j.x)], 15);
  EXPECT_EQ(p.ctx().screen.getPixel(j.x, j.y - 1), 0);
  EXPECT_EQ(p.ctx().screen.getPixel(j.x, j.y), 11);  // the wire runs on through it
}

}  // namespace
}  // namespace vx
