// Start-up: the DOS options, the choice of the screen mode, the capacity
// rule and the fatal checks, run in-process on a headless machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "machine/machine.h"
#include "shell/app.h"
#include "edit/session.h"
#include "shell/fixtures.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace vx {
namespace {

// Checks start-up from the command line to the loaded symbol library. The plain tests call the
// option parser, the mode functions and the support file list directly. The StartUp fixture builds
// a headless machine over a temporary folder, feeds it a script of keys and expected texts, parses
// the options, runs startUp and leaves machine and session open for inspection. A result of 0
// means the program is ready, 1 that a fatal check stopped it. Tests that start several times must
// drop the session before its machine and rebuild the work folder.
struct ColorCase {
  std::vector<std::string> args;
  int color;
};

TEST(DosOptions, ColourOption) {
  // Out-of-range numbers give 15, while an option with no readable number gives 0. The arguments
  // are joined with spaces, so "C:1", "2" reads as 1 and not 12. In "xc:12y" the option is found
  // inside a word and the number ends at the first non-digit.
  const ColorCase cases[] = {
      {{"C:7"}, 7},       {{"c:15"}, 15},  {{"C:16"}, 15},         {{"C:-3"}, 15},
      {{"C:0"}, 0},       {{"C:"}, 0},     {{"C:X"}, 0},           {{}, 15},
      {{"S:VGA", "c:3"}, 3}, {{"C:9P:L"}, 9}, {{"C:1", "2"}, 1},     {{"xc:12y"}, 12},
  };
  for (const ColorCase& k : cases) {
    // A fresh harness per row keeps one row's colour from passing for the next row's result.
    test::Harness h;
    parseDosOptions(h.ctx(), k.args);
    std::string shown;
    for (auto& a : k.args) shown += a + " ";
    EXPECT_EQ(h.ctx().options.defaultColor, k.color) << "args: " << shown;
  }
}

TEST(DosOptions, FlagsAnywhereInAnyCase) {
  test::Harness h;
  parseDosOptions(h.ctx(), {"foo", "s:ega", "P:24"});
  const DosOptions& o = h.ctx().options;
  EXPECT_EQ(o.commandLine, "FOO S:EGA P:24");
  EXPECT_TRUE(o.forceEga);
  EXPECT_FALSE(o.forceVga);
  EXPECT_TRUE(o.pins24);
  EXPECT_FALSE(o.laser);
  // Parsing again on the same session must clear the earlier flags: forceEga was set by the first
  // call and is expected false below. The two options here also stand without a space between
  // them.
  parseDosOptions(h.ctx(), {"xs:vgap:l"});
  EXPECT_TRUE(h.ctx().options.forceVga);
  EXPECT_TRUE(h.ctx().options.laser);
  EXPECT_FALSE(h.ctx().options.forceEga);
}

TEST(ScreenMode, BestModePerAdapter) {
  const std::pair<platform::Adapter, int> cases[] = {
      {platform::Adapter::Vga, 12}, {platform::Adapter::Ega, 9}, {platform::Adapter::Mono, 10}, {platform::Adapter::Cga, 2}};
  for (auto [adapter, best] : cases) {
    platform::Screen s(adapter);
    EXPECT_EQ(bestScreenMode(s), best);
    EXPECT_EQ(s.mode(), 0) << "the search ends in text mode";
  }
}

TEST(ScreenMode, Choice) {
  // Forcing EGA wins when both flags are set, so 12 becomes 9. Forcing VGA cannot raise a best
  // mode of 9.
  struct Case {
    int best;
    bool vga, ega;
    int mode;
  } cases[] = {
      {12, false, false, 12}, {12, true, false, 12}, {12, false, true, 9}, {12, true, true, 9},
      {9, false, false, 9},   {9, true, false, 9},   {9, false, true, 9},  {9, true, true, 9},
  };
  for (const Case& k : cases)
    EXPECT_EQ(chooseScreenMode(k.best, k.vga, k.ega), k.mode) << k.best << " " << k.vga << " " << k.ega;
}

TEST(SupportFiles, CheckedInOrderEndingWithTheFont) {
  const auto& n = supportFiles();
  // 4 leading files, 16 names c1-a to c8-b, 16 names cc1-a to cc8-b and the font make 37. The
  // assertion stops the test before a shorter list is indexed past its end.
  ASSERT_EQ(n.size(), 37u);
  EXPECT_EQ(n[0], "piecea.hyd");
  EXPECT_EQ(n[1], "pieceb.hyd");
  EXPECT_EQ(n[2], "dxf.inc");
  EXPECT_EQ(n[3], "part.dat");
  EXPECT_EQ(n[4], "c1-a.mnu");
  EXPECT_EQ(n[5], "c1-b.mnu");
  EXPECT_EQ(n[19], "c8-b.mnu");
  EXPECT_EQ(n[20], "cc1-a.mnu");
  EXPECT_EQ(n[35], "cc8-b.mnu");
  EXPECT_EQ(n[36], "txt.fnt");
}

// A headless machine over a fixture folder, started with a script.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vx-startup-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the name is copied to dir only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    emptyData = dir + "/no-data";
    fs::create_directories(emptyData);
  }
  void TearDown() override {
    // The session was built on a reference to the machine, so it has to go first.
    ctx.reset();
    machine.reset();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    fs::remove_all(dir, ec);
  }
  // Runs startUp with these machine settings; the script answers the key waits.
  int start(const std::string& script, platform::MachineOptions mo = {}, std::vector<std::string> dos = {}) {
    // These two settings replace whatever the caller put in mo, so a test varies only the other
    // fields.
    mo.workDir = dir + "/work";
    mo.dataDirs = {emptyData};
    // Needed for tests that write nothing into the work folder themselves.
    fs::create_directories(mo.workDir);
    machine = std::make_unique<platform::Machine>(mo, platform::makeHeadlessBackend());
    std::string err;
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(machine->loadScriptText(script + "\nwait 100\n", err)) << err;
    ctx = std::make_unique<Session>(*machine);
    // Must come before startUp, which takes the forced mode and the default colour from the parsed
    // options.
    parseDosOptions(*ctx, dos);
    return startUp(*ctx);
  }
  std::string work() const { return dir + "/work"; }

  std::string dir, emptyData;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<Session> ctx;
};

TEST_F(StartUp, NoticeThenProgramState) {
  test::writeSupportFixtures(work());
  ASSERT_EQ(start("expect-text 25 10 Press any key when ready\nexpect-text 1 1 VELLUMAX\nkey Enter\n", {}, {"c:4"}),
            0);
  Session& c = *ctx;
  EXPECT_EQ(c.screen.mode(), 12);
  EXPECT_EQ(c.geometry.bottomRow, 480);
  // (655360 - 100000) / 92 is about 6036, above the limit, so the capacity is clamped to 1365. The
  // node capacity below is four times that.
  EXPECT_EQ(c.drawing.instanceCapacity, 1365);  // 655360 bytes free
  EXPECT_EQ(c.drawing.nodeCapacity(), 5460);
  EXPECT_FLOAT_EQ(c.view().zoom, 196.0f / 3.0f);
  EXPECT_EQ(c.view().originX, 0);
  EXPECT_TRUE(c.snap.snapOn);
  EXPECT_EQ(c.snap.snapStep, 1.0f / 32.0f);
  EXPECT_EQ(c.state.defaultColor, 4);
  EXPECT_FALSE(c.flags.gridVisible);
  EXPECT_TRUE(c.flags.showHops);
  EXPECT_TRUE(c.flags.showLabels);
  EXPECT_EQ(c.drawing.instances.scale[0], 1.0f);
  // The option c:4 changes the default colour only; the pen still starts at 15.
  EXPECT_EQ(c.pen.currentColor, 15);
  // The library came in: symbol 2 starts after symbol 1's nine words.
  EXPECT_EQ(c.library.symbolStart[2], 9);
  EXPECT_EQ(c.library.shapeWords[1], -400);
}

TEST_F(StartUp, CapacityEdges) {
  // Capacity is (freeBytes - 100000) / 92 rounded down, at least 15 to start and at most 1365. The
  // 91 spare bytes in the fourth row are one short of another instance.
  struct Case {
    int64_t freeBytes;
    int result;
    int capacity;
  } cases[] = {
      {100000 + 92 * 15, 0, 15},          // N = 15 starts
      {100000 + 92 * 15 - 1, 1, 0},       // N = 14 stops
      {100000 + 92 * 1366, 0, 1365},      // clamped
      {100000 + 92 * 1365 + 91, 0, 1365}, // 1365 exactly
      {50000, 1, 0},
  };
  for (const Case& k : cases) {
    fs::remove_all(work());
    test::writeSupportFixtures(work());
    platform::MachineOptions mo;
    mo.freeMemory = k.freeBytes;
    // The failing script has no Enter before the message, so the memory check comes ahead of the
    // notice's key wait.
    EXPECT_EQ(start(k.result ? "expect-text 1 1 Out of memory.\nkey a\n" : "key Enter\n", mo), k.result)
        << k.freeBytes;
    EXPECT_EQ(ctx->drawing.instanceCapacity, k.capacity) << k.freeBytes;
    if (k.result) {
      EXPECT_EQ(ctx->screen.mode(), 0);
    }
    // start() replaces the machine first, so a session left over from this row would outlive the
    // machine it refers to.
    ctx.reset();
    machine.reset();
  }
}

TEST_F(StartUp, AdaptersAndModeOptions) {
  // Mode 12 goes with 480 rows and mode 9 with 350. In the failing rows bottomRow is only a
  // filler, since it is compared only after a successful start.
  struct Case {
    platform::Adapter adapter;
    std::vector<std::string> dos;
    int result, mode, bottomRow;
  } cases[] = {
      {platform::Adapter::Vga, {}, 0, 12, 480},
      {platform::Adapter::Vga, {"S:EGA"}, 0, 9, 350},
      {platform::Adapter::Vga, {"s:vga", "s:ega"}, 0, 9, 350},
      {platform::Adapter::Ega, {}, 0, 9, 350},
      {platform::Adapter::Ega, {"S:VGA"}, 0, 9, 350},
      {platform::Adapter::Mono, {}, 1, 0, 0},
      {platform::Adapter::Cga, {"S:VGA"}, 1, 0, 0},
  };
  for (const Case& k : cases) {
    fs::remove_all(work());
    test::writeSupportFixtures(work());
    platform::MachineOptions mo;
    mo.adapter = k.adapter;
    const std::string script =
        k.result ? "key Enter\nexpect-text 1 1 This software needs a VGA or an EGA graphic card.\nkey a\n" : "key Enter\n";
    EXPECT_EQ(start(script, mo, k.dos), k.result);
    EXPECT_EQ(ctx->screen.mode(), k.mode);
    if (k.result == 0) {
      EXPECT_EQ(ctx->geometry.bottomRow, k.bottomRow);
      EXPECT_EQ(ctx->screen.height(), k.bottomRow);
    }
    ctx.reset();
    machine.reset();
  }
}

TEST_F(StartUp, NoMouse) {
  test::writeSupportFixtures(work());
  platform::MachineOptions mo;
  mo.mousePresent = false;
  // The Enter answers the notice, so the mouse check comes after it; the last key answers the
  // error message.
  EXPECT_EQ(start("key Enter\nexpect-text 1 1 This software needs a MS compatible mouse.\n"
                  "expect-text 2 1 Install your mouse and start again.\nkey a\n",
                  mo),
            1);
  EXPECT_EQ(ctx->screen.mode(), 0);
}

TEST_F(StartUp, FirstMissingSupportFileIsNamed) {
  // The file named is the first in supportFiles() order, not in alphabetical order: part.dat
  // stands at index 3 and c2-a.mnu at 6, though the set sorts them the other way round.
  struct Case {
    std::set<std::string> missing;
    std::string named;
  } cases[] = {
      {{"piecea.hyd"}, "piecea.hyd"},
      {{"part.dat", "c2-a.mnu"}, "part.dat"},
      {{"cc8-b.mnu", "c5-b.mnu"}, "c5-b.mnu"},
      {{"cc8-b.mnu"}, "cc8-b.mnu"},
      {{"txt.fnt"}, "txt.fnt"},
  };
  for (const Case& k : cases) {
    fs::remove_all(work());
    // The data folder stays empty here, so a file left out of the work folder cannot be found
    // there instead.
    test::writeSupportFixtures(work(), k.missing);
    const std::string message = "Unable to find this file in the working directory : " + k.named;
    EXPECT_EQ(start("key Enter\nexpect-text 1 1 " + message + "\nkey a\n"), 1) << k.named;
    EXPECT_EQ(ctx->screen.mode(), 12) << "the message is shown in graphics mode";
    ctx.reset();
    machine.reset();
  }
}

TEST_F(StartUp, SupportFilesFromTheDataFolder) {
  // Nothing in the working folder: everything comes from the data folder.
  test::writeSupportFixtures(emptyData);
  EXPECT_EQ(start("key Enter\n"), 0);
  // Symbol 2 starting at word 9 shows that the library's contents were read from the data folder,
  // not just that the files were found.
  EXPECT_EQ(ctx->library.symbolStart[2], 9);
}

}  // namespace
}  // namespace vx
