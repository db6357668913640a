// The monkey run: the whole program in-process, headless, with the real
// library, pictures and font, driven by random scripted input (menu picks,
// picker cells, clicks and drags in the drawing, right clicks, keys, typed
// form text, F7..F10, and the port's own: undo and redo, the wheel, the
// pickers' search, the catalogue list, the rule-violation list, the pin
// marks, the cross-references, the step diagram). After every command the main loop dispatches,
// the tables must be consistent: every wire end names an existing node,
// every symbol is in 1..400, every count is within its capacity; and a
// state of the history that an undo or redo comes back to has exactly the
// tables it had (at the end every kept step is undone and redone, one by
// one, and checked so). A failure prints
// the seed and writes the script, so the run replays exactly:
//   VX_MONKEY_SEED=<seed> test_reliability --gtest_filter='MonkeyReplay*'
// (or the script alone: vellumax --headless --script=<file> in an empty folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "files/block_file.h"
#include "files/drawing_file.h"
#include "machine/machine.h"
#include "shell/app.h"
#include "edit/session.h"
#include "shell/menu.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using namespace vx;

namespace {

struct MonkeyRun {
  uint32_t seed;
  int events;
  platform::Adapter adapter;
  int capacity;  // instance capacity N from the free memory
};

// Random input in script steps. Cells are 16 (VGA) or 14 (EGA) pixels high.
std::string monkeyScript(uint32_t seed, int events, int cellHeight, int screenHeight) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto menuRow = [&](int row) {
    return std::to_string(pick(532, 636)) + " " + std::to_string((row - 1) * cellHeight + cellHeight / 2);
  };
  auto anywhere = [&] { return std::to_string(pick(0, 639)) + " " + std::to_string(pick(0, screenHeight - 1)); };
  auto inDrawing = [&] { return std::to_string(pick(0, 520)) + " " + std::to_string(pick(0, screenHeight - 1)); };
  static const char* const keys[] = {"F7",  "F8",   "F9",  "F10",  "Enter", "Esc",  "Backspace", "Up",
                                     "Down", "Left", "Right", "PgUp", "PgDn",  "Home", "End",       "Del",
                                     "Ins",  "Tab",  "Ctrl+D", "Ctrl+Home", "Ctrl+End", "Ctrl+F5", "y", "n",
                                     "1",    "2",    "5",   "8",    "0",     "a",    "Z",         "space",
                                     "Ctrl+F4"};
  // Numbers the tables cannot hold soundly, typed into any field (and
  // copied with Ctrl+F4, pasted with Ctrl+F5).
  static const char* const hostile[] = {"1E39", "2E38", "-3E38", "1E25", "16777216", "2147483647", "0"};
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz0123456789.,-+ ";
  // The keys beside the original: undo and redo, the catalogue (F2 in a
  // part number), the cross-references (F3), the step diagram (F4), the
  // rule-violation list (F5), the pin marks (F6), the pickers' search
  // (Ctrl+F), and keys that mean nothing anywhere (F1, F11, F12).
  static const char* const addedKeys[] = {"Ctrl+Z", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "F2", "F3", "F4",
                                          "F5",     "F6",     "Ctrl+F", "F1",           "F11", "F12"};
  static const char* const words[] = {"cyl", "VALVE", "pump", "e", "motor", "x", "contact", "zz", "-"};
  auto word = [&] {
    std::string w = words[pick(0, int(std::size(words)) - 1)];
    for (int n = pick(0, 2); n > 0; --n) w += letters[pick(0, 31)];
    return w;
  };
  auto aRow = [&] { return std::to_string(pick(0, 510)) + " " + std::to_string(pick(0, 25 * cellHeight - 1)); };
  std::ostringstream s;
  s << "# monkey seed " << seed << ", " << events << " events\n";
  for (int e = 0; e < events; ++e) {
    // 0..99: the original's input, in the shares it always had; 100..123:
    // what the port added.
    const int kind = pick(0, 123);
    if (kind < 22) {  // a menu row (QUIT rarely)
      int row = pick(1, 25);
      if (row == 25 && pick(0, 9)) row = pick(1, 24);
      s << "click " << menuRow(row) << "\n";
    } else if (kind < 30) {  // COMPONENTS or CUSTOM SYMB, maybe a page key, then a cell
      s << "click " << menuRow(pick(0, 1) ? 8 : 9) << "\n";
      if (pick(0, 2) == 0) s << "key " << pick(1, 8) << "\n";
      s << "click " << (pick(0, 4) * kPickerCellWidth + pick(2, 98)) << " "
        << (pick(0, 4) * kPickerCellHeight + pick(2, 57)) << "\n";
    } else if (kind < 52) {  // a left click in the drawing
      s << "click left " << inDrawing() << "\n";
    } else if (kind < 60) {  // a right click
      if (pick(0, 1)) s << "click right " << anywhere() << "\n";
      else s << "click right\n";
    } else if (kind < 68) {  // a drag
      s << "move " << inDrawing() << "\npress " << (pick(0, 5) ? "left" : "right") << "\nmove " << inDrawing()
        << "\nrelease\n";
    } else if (kind < 72) {  // a pointer move, or both buttons
      if (pick(0, 3)) s << "move " << anywhere() << "\n";
      else s << "press both\nrelease\n";
    } else if (kind < 88) {  // a key
      s << "key " << keys[pick(0, int(std::size(keys)) - 1)] << "\n";
    } else if (kind < 90) {  // a hostile number typed
      s << "type " << hostile[pick(0, int(std::size(hostile)) - 1)] << "\n";
      if (pick(0, 1)) s << "key Enter\n";
    } else if (kind < 97) {  // form typing
      std::string t;
      for (int n = pick(1, 14); n > 0; --n) t += letters[pick(0, int(sizeof letters) - 2)];
      while (!t.empty() && t.back() == ' ') t.pop_back();
      s << (t.empty() ? std::string("key Enter") : "type " + t) << "\n";
      if (pick(0, 1)) s << "key Enter\n";
    } else if (kind < 100) {
      s << "wait " << pick(1, 30) << "\n";
    } else if (kind < 106) {  // an added key, or a run of undos and redos
      if (pick(0, 3)) {
        s << "key " << addedKeys[pick(0, int(std::size(addedKeys)) - 1)] << "\n";
      } else {
        for (int n = pick(1, 12); n > 0; --n) s << "key Ctrl+Z\n";
        for (int n = pick(0, 12); n > 0; --n) s << "key " << (pick(0, 1) ? "Ctrl+Y" : "Ctrl+Shift+Z") << "\n";
      }
    } else if (kind < 108) {  // the wheel
      s << "wheel " << (pick(0, 1) ? "up" : "down") << " " << pick(1, 3);
      if (pick(0, 2)) s << " " << anywhere();
      s << "\n";
    } else if (kind < 112) {  // a picker searched, then a cell
      s << "click " << menuRow(pick(0, 1) ? 8 : 9) << "\nkey Ctrl+F\ntype " << word() << "\n";
      for (int n = pick(0, 3); n > 0; --n) {
        static const char* const searchKeys[] = {"Backspace", "PgDn", "PgUp", "Esc", "3", "Ctrl+F", "a"};
        s << "key " << searchKeys[pick(0, int(std::size(searchKeys)) - 1)] << "\n";
      }
      s << "click " << (pick(0, 4) * kPickerCellWidth + pick(2, 98)) << " "
        << (pick(0, 4) * kPickerCellHeight + pick(2, 57)) << "\n";
    } else if (kind < 117) {  // EDIT on a symbol, the catalogue in its part number
      s << "click " << menuRow(18) << "\nclick left " << inDrawing() << "\nkey F2\n";
      if (pick(0, 1)) s << "type " << word() << "\n";
      for (int n = pick(0, 2); n > 0; --n) s << "key " << (pick(0, 2) ? "PgDn" : pick(0, 1) ? "PgUp" : "Backspace") << "\n";
      switch (pick(0, 4)) {
        case 0: s << "key Enter\n"; break;
        case 1: s << "key Esc\n"; break;
        case 2: s << "click right\n"; break;
        default: s << "click left " << aRow() << "\n"; break;
      }
      s << "key Enter\n";  // the form done, as the list left it
      if (pick(0, 1)) s << "key Ctrl+Z\n";
    } else if (kind < 121) {  // the rule-violation list: lines looked at, pages turned
      s << "key F5\n";
      for (int n = pick(1, 4); n > 0; --n) {
        if (pick(0, 3)) s << "click left " << aRow() << "\n";
        else s << "key " << (pick(0, 1) ? "PgDn" : "space") << "\n";
      }
      s << (pick(0, 1) ? "key Esc\n" : "click right\n");
    } else {  // the step diagram placed, or not; maybe of the step chart LOAD lists first
      if (pick(0, 2) == 0) s << "click " << menuRow(1) << "\nwait 5\nclick 50 5\nwait 5\n";
      s << "key F4\nmove " << inDrawing() << "\n";
      s << (pick(0, 3) ? "click left " + inDrawing() : std::string("click right")) << "\n";
      if (pick(0, 2) == 0) s << "key Ctrl+Z\n";
    }
  }
  return s.str();
}

std::string consistencyProblem(const model::Drawing& d) {
  if (d.consistent() && files::writable(d) && model::soundView(d.view)) return "";
  if (d.consistent()) return files::writable(d) ? "the view cannot be drawn" : "the drawing could not be saved";
  std::ostringstream m;
  m << "tables inconsistent: " << d.instanceCount << " instances of " << d.instanceCapacity << ", " << d.nodeCount
    << " nodes and " << d.wireCount << " wires of " << d.nodeCapacity();
  for (int i = 1; i <= d.instanceCount && i <= d.instanceCapacity; ++i)
    if (d.instances.symbol[i] < 1 || d.instances.symbol[i] > 400) m << "; instance " << i << " symbol " << d.instances.symbol[i];
  for (int w = 1; w <= d.wireCount && w <= d.nodeCapacity(); ++w)
    if (d.wires.fromNode[w] < 1 || d.wires.fromNode[w] > d.nodeCount || d.wires.toNode[w] < 1 ||
        d.wires.toNode[w] > d.nodeCount)
      m << "; wire " << w << " " << d.wires.fromNode[w] << "->" << d.wires.toNode[w];
  return m.str();
}

// The drawing's tables (every used row of every column, the counts, the
// last number and the text store, not the view), as a fingerprint of their
// values: equal tables, equal fingerprints. A zero is a zero whatever its
// sign, as for the history and the drawing file (which writes -0 as 0, so
// a height typed as "-0" comes back from the LOAD safety copy as 0).
uint64_t tablesFingerprint(const model::Drawing& d) {
  uint64_t h = 14695981039346656037ull;
  auto bytes = [&](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  };
  auto rows = [&](const auto& column, int count) {
    for (int r = 1; r <= count && size_t(r) < column.size(); ++r) {
      const auto v = column[size_t(r)] == 0 ? 0 : column[size_t(r)];
      bytes(&v, sizeof v);
    }
  };
  const int counts[] = {d.instanceCount, d.nodeCount, d.wireCount, d.lastInstanceNumber};
  bytes(counts, sizeof counts);
  const auto& in = d.instances;
  for (const auto* c : {&in.symbol, &in.flip, &in.rotation, &in.color}) rows(*c, d.instanceCount);
  for (const auto* c : {&in.x, &in.y, &in.scale, &in.number}) rows(*c, d.instanceCount);
  for (const auto* c : {&d.nodes.kind, &d.nodes.x, &d.nodes.y}) rows(*c, d.nodeCount);
  for (const auto* c : {&d.wires.fromNode, &d.wires.toNode, &d.wires.lineClass}) rows(*c, d.wireCount);
  const std::string texts = d.textStore.str();
  bytes(texts.data(), texts.size());
  return h;
}

// Files for LOAD and BLOCK LOAD to find: a drawing far out, with the last
// instance numbers that can be counted on, and a block far out that a
// second insertion would push past single precision.
void writeHostileFiles(const std::string& dir) {
  model::Drawing d;
  d.allocate(15);
  d.view = {65.33f, 1e25f, 2097152.0f};
  d.lastInstanceNumber = model::kMaxInstanceNumber - 2;
  d.instanceCount = 1;
  d.instances.symbol[1] = 5;
  d.instances.flip[1] = d.instances.rotation[1] = 1;
  d.instances.color[1] = 15;
  d.instances.x[1] = 1e25f;
  d.instances.y[1] = 2097153.0f;
  d.instances.scale[1] = 1;
  d.instances.number[1] = float(d.lastInstanceNumber);
  std::ofstream(dir + "/FAR.#00", std::ios::binary) << files::drawingText(d);
  // A step chart that moves two cylinders, first in LOAD's list, for F4.
  model::Drawing chart;
  chart.allocate(15);
  test::appendInstance(chart, 2, 1, 1);
  test::appendInstance(chart, 2, 1, 3);
  const char* const actions[] = {"C1+", "C2+", "C2-", "C1-"};
  for (int i = 0; i < 4; ++i) {
    const int r = test::appendInstance(chart, 127, 5, float(-2 * i));
    model::appendRecord(chart.textStore, chart.instances.number[size_t(r)],
                        std::to_string(i + 1) + model::kSep1 + model::kSep2 + actions[i]);
  }
  std::ofstream(dir + "/0CHART.#00", std::ios::binary) << files::drawingText(chart);
  files::Block b;
  b.instances.push_back({5, 1, 1, 15, 2e38f, 0, 1, 12});
  std::ofstream(dir + "/FAR.CIR", std::ios::binary) << files::blockText(b);
}

// Runs one monkey; returns an empty string or what went wrong.
std::string runMonkey(const MonkeyRun& r, int& commands) {
  const int cellHeight = r.adapter == platform::Adapter::Vga ? 16 : 14;
  const std::string script =
      "key Enter\n" + monkeyScript(r.seed, r.events, cellHeight, r.adapter == platform::Adapter::Vga ? 480 : 350);
  std::string tmpl = (fs::temp_directory_path() / "vx-monkey-XXXXXX").string();
  const std::string dir = mkdtemp(tmpl.data()) ? tmpl : "";
  if (dir.empty()) return "no working folder";

  writeHostileFiles(dir);
  platform::MachineOptions mo;
  mo.workDir = dir;
  mo.dataDirs = {test::dataDir()};
  mo.adapter = r.adapter;
  mo.freeMemory = 100000 + 92 * int64_t(r.capacity);
  auto machine = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
  std::string err;
  if (!machine->loadScriptText(script, err)) return "script: " + err;
  auto c = std::make_unique<Session>(*machine);
  parseDosOptions(*c, {r.seed % 3 ? "" : "P:L"});
  std::string problem;
  commands = 0;
  std::map<int, int> histogram;
  int maxInstances = 0, maxWires = 0;
  // The tables of every state the history has named: an undo or redo that
  // comes back to a state must give its tables back exactly.
  std::map<uint64_t, uint64_t> tablesOf;
  int undone = 0;
  auto sameAsBefore = [&](const Session& ctx) -> std::string {
    const uint64_t id = ctx.history.stateId(), f = tablesFingerprint(ctx.drawing);
    const auto [at, fresh] = tablesOf.emplace(id, f);
    if (fresh || at->second == f) return "";
    return "the tables of history state " + std::to_string(id) + " came back different";
  };
  // Commands that look, write or print but never change the tables.
  static const int kLookingOnly[] = {0,           kSaveCode,      kPrintCode,     kBlockSaveCode, kPanCode,
                                     kZoomAllCode, kZoomScaleCode, kZoomWindowCode, kHopsKeyCode, kLabelsKeyCode,
                                     kDxfKeyCode, kGridKeyCode,   kWheelCode,     kRulesListCode};
  std::optional<uint64_t> before;
  size_t undoBefore = 0, redoBefore = 0;
  c->afterCommand = [&](Session& ctx) {
    ++commands;
    const uint64_t now = tablesFingerprint(ctx.drawing);
    if (problem.empty() && before && *before != now &&
        std::find(std::begin(kLookingOnly), std::end(kLookingOnly), ctx.state.commandCode) != std::end(kLookingOnly))
      problem = "a command that changes nothing changed the tables";
    before = now;
    // An undo or redo moves one step between the two lists; tables other
    // than the step's own would have been recorded as a new change,
    // forgetting every redo.
    const size_t redoNow = ctx.history.redoSteps();
    if (problem.empty() && ctx.state.commandCode == kUndoCode && undoBefore > 0 && redoNow != redoBefore + 1)
      problem = "an undo did not give back the tables of the step before";
    if (problem.empty() && ctx.state.commandCode == kRedoCode && redoBefore > 0 && redoNow + 1 != redoBefore)
      problem = "a redo did not give back the tables of the step undone";
    undoBefore = ctx.history.undoSteps();
    redoBefore = redoNow;
    if (ctx.state.commandCode == kUndoCode || ctx.state.commandCode == kRedoCode) ++undone;
    ++histogram[ctx.state.commandCode >= 1 && ctx.state.commandCode <= 400 ? 1 : ctx.state.commandCode];
    maxInstances = std::max(maxInstances, ctx.drawing.instanceCount);
    maxWires = std::max(maxWires, ctx.drawing.wireCount);
    if (problem.empty()) problem = consistencyProblem(ctx.drawing);
    if (problem.empty()) problem = sameAsBefore(ctx);
    if (!problem.empty() && problem.find(" after command ") == std::string::npos)
      problem += " after command " + std::to_string(ctx.state.commandCode) + " (command " + std::to_string(commands) +
                 ")";
  };
  try {
    if (startUp(*c) != 0) problem = "start-up failed";
    // QUIT returns from the loop; the monkey goes on until its script ends.
    while (problem.empty()) mainLoop(*c);
  } catch (const platform::QuitRequest&) {
    quitSave(*c);
  } catch (const std::exception& e) {
    problem = std::string("exception: ") + e.what();
  }
  if (problem.empty()) problem = consistencyProblem(c->drawing);
  // Every step the history kept undone and done again, one by one: each
  // state's tables come back as they were.
  c->history.commit(c->drawing);
  for (bool back : {true, false}) {
    for (size_t n = back ? c->history.undoSteps() : c->history.redoSteps(); n > 0 && problem.empty(); --n) {
      if (!(back ? c->history.undo(c->drawing) : c->history.redo(c->drawing))) problem = "a kept step could not be taken";
      if (problem.empty() && c->history.commit(c->drawing)) problem = "the tables are not the step's own";
      if (problem.empty()) problem = consistencyProblem(c->drawing);
      if (problem.empty()) problem = sameAsBefore(*c);
      if (!problem.empty()) problem += back ? " (the run's steps undone at its end)" : " (redone at its end)";
    }
  }
  if (std::getenv("VX_MONKEY_VERBOSE")) {
    std::printf("seed %u: at most %d instances, %d wires, %d undo or redo commands; codes", r.seed, maxInstances,
                maxWires, undone);
    for (auto [code, n] : histogram) std::printf(" %d:%d", code, n);
    std::printf("\n");
  }
  c.reset();
  machine.reset();
  std::error_code ec;
  if (problem.empty()) {
    fs::remove_all(dir, ec);
    return "";
  }
  const std::string saved = std::string(VX_BINARY_DIR) + "/monkey-" + std::to_string(r.seed) + ".vxs";
  std::ofstream(saved, std::ios::binary) << script;
  return problem + "\nseed " + std::to_string(r.seed) + ", " + std::to_string(r.events) + " events; script in " +
         saved + ", working folder " + dir;
}

}  // namespace

// 100,000 events in all, in ten runs (ctest runs them side by side): VGA
// and EGA, small tables that fill up and larger ones, PCL and 9-pin PRINT.
class Monkey : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Monkey, RandomInputKeepsTheTablesConsistent) {
  const uint32_t k = GetParam();
  const MonkeyRun r{1000 + k, 10000, k % 4 == 3 ? platform::Adapter::Ega : platform::Adapter::Vga, k % 2 ? 15 : 200};
  int commands = 0;
  const std::string problem = runMonkey(r, commands);
  ASSERT_TRUE(problem.empty()) << problem;
  EXPECT_GT(commands, 500) << "the input reached the commands";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, ::testing::Range(0u, 10u));

// Replays one seed: VX_MONKEY_SEED=<seed> [VX_MONKEY_EVENTS=<n>] [VX_MONKEY_CAPACITY=<instances>].
TEST(MonkeyReplay, SeedFromTheEnvironment) {
  const char* s = std::getenv("VX_MONKEY_SEED");
  if (!s) GTEST_SKIP() << "no VX_MONKEY_SEED";
  const char* n = std::getenv("VX_MONKEY_EVENTS");
  const char* capacity = std::getenv("VX_MONKEY_CAPACITY");  // instances; F4's diagram needs several hundred
  const uint32_t seed = uint32_t(std::strtoul(s, nullptr, 10));
  const uint32_t k = seed >= 1000 ? seed - 1000 : seed;
  const MonkeyRun r{seed, n ? std::atoi(n) : 10000, k % 4 == 3 ? platform::Adapter::Ega : platform::Adapter::Vga,
                    capacity ? std::clamp(std::atoi(capacity), 15, 1365) : k % 2 ? 15 : 200};
  int commands = 0;
  const std::string problem = runMonkey(r, commands);
  ASSERT_TRUE(problem.empty()) << problem;
}
