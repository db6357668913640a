// DXF export: the entities the primitives write (group codes, numbers,
// colours, line types, arc angles), the file frame around the header, the
// export of everything regardless of the view, the toggles restored, a
// golden file of the fixture drawing, and two independent DXF readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "files/dxf.h"
#include "print/fixtures.h"
#include "render/primitives.h"
#include "support/harness.h"

using namespace vx;
namespace fs = std::filesystem;

namespace {

struct Dxf : ::testing::Test {
  test::Harness h{test::withInput()};
  Session& c = h.ctx();
  files::DxfOutput sink;
  // The entity tests draw on a canvas of their own into the sink.
  render::Canvas out{c.canvas, c.canvas.view, sink};
  std::vector<std::string> entity() { return test::crlfLines(sink.text()); }
  // The value line after the first group-code line `code` of the text.
  std::string value(const std::string& code) {
    auto l = entity();
    for (size_t i = 0; i + 1 < l.size(); ++i)
      if (l[i] == code) return l[i + 1];
    return "<no group " + code + ">";
  }
  std::string exportText(const std::string& name = "OUT.DXF") {
    files::exportDxf(c, name);
    return test::readFile(h.workDir() + "/" + name);
  }
  void useFixtureHeader() { fs::copy_file(test::outputFixture("dxf.inc"), h.workDir() + "/dxf.inc"); }
};

// The blanks before the zeros differ between the frame lines and are part of the expected bytes.
const char* kFrameStart = "0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
const char* kFrameEnd = "  0\r\nENDSEC\r\n   0\r\nEOF\r\n";

}  // namespace

TEST_F(Dxf, LineEntityHasEveryGroupInOrder) {
  render::setColor(out, 12);
  render::setLineType(out, 2);
  render::line(out, 1.5f, -2, 3, 4.25f);
  EXPECT_EQ(sink.text(),
            "  0\r\nLINE\r\n  8\r\n0\r\n  6\r\nLT2\r\n 62\r\n 1 \r\n 10\r\n 1.5 \r\n 20\r\n-2 \r\n 11\r\n 3 \r\n"
            " 21\r\n 4.25 \r\n");
}

TEST_F(Dxf, CirclePointAndArcEntities) {
  render::setColor(out, 9);
  render::circle(out, 2, 3, 0.25f);
  render::point(out, -1, 0.5f, 14);  // the point's own colour, not the pen's
  render::arc(out, 1, 1, -90, 450, 0.5f);
  EXPECT_EQ(sink.text(),
            "  0\r\nCIRCLE\r\n  8\r\n0\r\n 62\r\n 5 \r\n 10\r\n 2 \r\n 20\r\n 3 \r\n 40\r\n .25 \r\n"
            "  0\r\nPOINT\r\n  8\r\n0\r\n 62\r\n 2 \r\n 10\r\n-1 \r\n 20\r\n .5 \r\n"
            "  0\r\nARC\r\n  8\r\n0\r\n 62\r\n 5 \r\n 10\r\n 1 \r\n 20\r\n 1 \r\n 40\r\n .5 \r\n"
            " 50\r\n 270.000000683245 \r\n 51\r\n 90.0000025044782 \r\n");
}

TEST_F(Dxf, LineByStartsAtThePenAndBoxWritesFourLines) {
  render::penTo(out, 2, 3);
  render::lineBy(out, 0.5f, -1);
  EXPECT_EQ(value(" 10"), " 2 ");
  EXPECT_EQ(value(" 21"), " 2 ");
  sink.clear();
  render::box(out, 0, 0, 1, 1);
  int lines = 0;
  for (auto& l : entity()) lines += l == "LINE";
  EXPECT_EQ(lines, 4);
}

TEST_F(Dxf, NumbersInThePrintFormat) {
  const struct { float v; const char* text; } cases[] = {
      {0.5f, " .5 "},       {-3, "-3 "},          {0.0001234f, " .0001234 "}, {0.00001234f, " 1.234E-5 "},
      {1e7f, " 1E+7 "},     {12.5f, " 12.5 "},    {-0.25f, "-.25 "},          {100, " 100 "},
      {0, " 0 "},           {1234567, " 1234567 "}, {0.1f, " .1 "},          {12345678, " 1.234568E+7 "},
  };
  for (const auto& k : cases) {
    sink.clear();
    render::point(out, k.v, 0, 15);
    EXPECT_EQ(value(" 10"), k.text) << k.v;
  }
}

TEST_F(Dxf, ColourMap) {
  const int dxf[16] = {0, 5, 3, 4, 1, 6, 2, 7, 0, 5, 3, 4, 1, 6, 2, 7};
  for (int color = 0; color < 16; ++color) {
    sink.clear();
    render::setColor(out, color);
    render::circle(out, 0, 0, 1);
    EXPECT_EQ(value(" 62"), " " + std::to_string(dxf[color]) + " ") << color;
    EXPECT_EQ(files::dxfColor(color), dxf[color]);
  }
  EXPECT_EQ(files::dxfColor(-1), 0);
  EXPECT_EQ(files::dxfColor(16), 0);
}

TEST_F(Dxf, LineTypeNamesUseTheLastDigit) {
  for (int type = 0; type <= 10; ++type) {
    sink.clear();
    render::setLineType(out, type, 0x1111);
    render::line(out, 0, 0, 1, 1);
    EXPECT_EQ(value("  6"), "LT" + std::to_string(type % 10)) << type;
  }
}

TEST_F(Dxf, ArcAnglesAreNormalisedAndWrittenFromSinglePrecisionRadians) {
  const struct { float a1, a2; const char *start, *end; } cases[] = {
      {0, 360, " 0 ", " 360.000010017913 "},           // 360 stays 360
      {-90, 90, " 270.000000683245 ", " 90.0000025044782 "},
      {450, 45, " 90.0000025044782 ", " 45.0000012522391 "},
      // The normalisation runs in single precision: 12.5 comes back as 12.500038...
      {12.5f, -3600, " 12.5000384830671 ", " 0 "},
  };
  for (const auto& k : cases) {
    sink.clear();
    render::arc(out, 0, 0, k.a1, k.a2, 1);
    EXPECT_EQ(value(" 50"), k.start) << k.a1;
    EXPECT_EQ(value(" 51"), k.end) << k.a2;
  }
}

TEST_F(Dxf, NothingIsWrittenOutsideTheExport) {
  render::line(c, 0, 0, 1, 1);
  render::circle(c, 0, 0, 1);
  EXPECT_TRUE(sink.text().empty());
}

TEST_F(Dxf, EmptyDrawingIsTheHeaderAndAnEmptySection) {
  // Header lines end in CR LF whatever they had; the last needs no line end.
  test::writeText(h.workDir() + "/Dxf.Inc", "  0\nSECTION\r\n  2\nHEADER\n  0\nENDSEC");
  EXPECT_EQ(exportText("EMPTY.DXF"), std::string("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n") +
                                         kFrameStart + kFrameEnd);
  EXPECT_TRUE(c.canvas.screenOnly());
  EXPECT_TRUE(sink.text().empty());
}

TEST_F(Dxf, EmptyNameOnlyRedraws) {
  useFixtureHeader();
  // A stray pixel that belongs to no drawing: it disappears when the screen is redrawn, even
  // though no file is written.
  c.screen.setPixel(5, 5, 14);
  files::exportDxf(c, "");
  EXPECT_EQ(c.screen.getPixel(5, 5), 0);
  for (auto& e : fs::directory_iterator(h.workDir())) EXPECT_EQ(e.path().filename(), "dxf.inc");
}

TEST_F(Dxf, ExportsEverythingAndRestoresTheToggles) {
  useFixtureHeader();
  test::buildFixtureDrawing(c);
  const struct { bool grid, hops; } toggles[] = {{true, true}, {false, true}, {true, false}};
  for (const auto& t : toggles) {
    c.flags.gridVisible = t.grid;
    c.flags.showHops = t.hops;
    render::setColor(c, 3);
    render::setLineType(c, 7);
    const std::string dxf = exportText();
    EXPECT_EQ(c.flags.gridVisible, t.grid);
    EXPECT_EQ(c.flags.showHops, t.hops);
    EXPECT_TRUE(c.canvas.screenOnly());
    // The instance at (500, -250) lies far outside the view and is exported:
    // its box corner at (500 - 0.25, -250 + 0.5) rotated by 270 degrees.
    EXPECT_NE(dxf.find(" 10\r\n 499.75 \r\n"), std::string::npos);
    // No hops (no POINT) and no grid dots are exported.
    EXPECT_EQ(dxf.find("POINT"), std::string::npos);
    EXPECT_EQ(dxf.substr(dxf.size() - std::string(kFrameEnd).size()), kFrameEnd);
  }
  // The screen shows the drawing again.
  EXPECT_GT(test::countColor(c.screen, 12), 0);
}

TEST_F(Dxf, FixtureDrawingMatchesItsGoldenFile) {
  useFixtureHeader();
  test::buildFixtureDrawing(c);
  const std::string dxf = exportText("FIXTURE.DXF");
  const std::string golden = test::outputFixture("fixture.dxf");
  const std::string want = test::readFile(golden);
  if (want.empty()) {
    test::writeText(golden, dxf);
    FAIL() << golden << " was missing and has been written; look at it";
  }
  if (dxf == want) return;
  const std::string actual = test::testOutputFor(golden, ".actual.dxf");
  test::writeText(actual, dxf);
  ADD_FAILURE() << "the file differs from " << golden << ": see " << actual;
}

// Both readers run on the fixture drawing with the fixture header and, once
// the build has made it, with the header the program ships.
TEST_F(Dxf, ExportIsReadByEzdxfWithoutAuditErrorsAndByDime) {
  std::vector<std::string> headers = {test::outputFixture("dxf.inc")};
  if (fs::exists(test::dataDir() + "/dxf.inc")) headers.push_back(test::dataDir() + "/dxf.inc");
  test::buildFixtureDrawing(c);
  for (const auto& header : headers) {
    // The second header replaces the first one's copy; without overwrite_existing the copy would
    // throw.
    fs::copy_file(header, h.workDir() + "/dxf.inc", fs::copy_options::overwrite_existing);
    const std::string dxf = exportText("READERS.DXF");
    ASSERT_FALSE(dxf.empty()) << header;
    int lines = 0, arcs = 0, circles = 0;
    // Counted from the exported text itself, so both readers have to find the same number of
    // lines, arcs and circles as were written.
    for (auto& l : test::crlfLines(dxf)) lines += l == "LINE", arcs += l == "ARC", circles += l == "CIRCLE";
    const std::string path = h.workDir() + "/READERS.DXF";

    // The script is inside double quotes for the shell, so the Python code must keep to single
    // quotes. Error output goes into the same file, where any extra line spoils the exact
    // comparison below, and the timeout ends a reader that hangs.
    const std::string ezdxf =
        "timeout 60 /usr/bin/python3 -c \""
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "a = doc.audit()\n"
        "for e in a.errors: print(e)\n"
        "m = doc.modelspace()\n"
        "print(len(m.query('LINE')), len(m.query('ARC')), len(m.query('CIRCLE')))\n"
        "sys.exit(1 if a.has_errors else 0)\" '" + path + "' > '" + h.workDir() + "/ezdxf.out' 2>&1";
    EXPECT_EQ(std::system(ezdxf.c_str()), 0) << header << ": " << test::readFile(h.workDir() + "/ezdxf.out");
    EXPECT_EQ(test::readFile(h.workDir() + "/ezdxf.out"),
              std::to_string(lines) + " " + std::to_string(arcs) + " " + std::to_string(circles) + "\n");

    // VX_BINARY_DIR has to be a string literal, since it is joined to its neighbours at compile
    // time.
    const std::string dime = "timeout 60 '" VX_BINARY_DIR "/dimecheck' '" + path + "' > '" + h.workDir() + "/dime.out' 2>&1";
    EXPECT_EQ(std::system(dime.c_str()), 0) << header << ": " << test::readFile(h.workDir() + "/dime.out");
    EXPECT_EQ(test::readFile(h.workDir() + "/dime.out"), "ARC " + std::to_string(arcs) + "\nCIRCLE " +
                                                            std::to_string(circles) + "\nLINE " +
                                                            std::to_string(lines) + "\n");
  }
}

TEST_F(Dxf, AFailedWriteIsReportedAndChangesNothing) {
  useFixtureHeader();
  fs::create_directory(h.workDir() + "/BAD.DXF");  // a folder of that name cannot be replaced by a file
  // The message stands on the status line while the key is awaited.
  h.script("expect-text 1 1 Cannot\nkey x\nwait 1000000\n");
  c.flags.gridVisible = true;
  files::exportDxf(c, "BAD.DXF");
  EXPECT_TRUE(fs::is_directory(h.workDir() + "/BAD.DXF"));
  EXPECT_TRUE(c.flags.gridVisible);
  EXPECT_TRUE(c.canvas.screenOnly());
  EXPECT_TRUE(sink.text().empty());
  EXPECT_FALSE(c.machine.keyWaiting());
}

// The shipped library and font: every symbol, with labels and attribute
// texts, exports into a file that both readers take without complaint.
TEST(DxfLibrary, EverySymbolExportsReadably) {
  if (!fs::exists(test::dataDir() + "/piecea.hyd") || !fs::exists(test::dataDir() + "/dxf.inc"))
    GTEST_SKIP() << "the support data has not been built";
  test::HarnessOptions o = test::withInput();
  o.loadLibrary = true;
  o.capacity = 500;
  test::Harness h(o);
  Session& c = h.ctx();
  c.view() = {30, 0, 0};
  for (int s = 1; s <= 400; ++s) {
    const int r = test::addInstance(c, s, float(s % 20) * 1.5f, float(s / 20) * 2, s % 2 ? 1 : -1, 1 + s % 4, 1 + s % 15);
    model::appendRecord(c.drawing.textStore, float(r), "M" + std::string(1, model::kSep1) + "P-" + std::to_string(s) +
                                                           std::string(1, model::kSep2) + "T");
  }
  files::exportDxf(c, "ALL.DXF");
  const std::string path = h.workDir() + "/ALL.DXF";
  ASSERT_TRUE(fs::exists(path));
  const std::string ezdxf = "timeout 120 /usr/bin/python3 -c \"import sys, ezdxf\n"
                            "doc = ezdxf.readfile(sys.argv[1])\n"
                            "a = doc.audit()\n"
                            "for e in a.errors: print(e)\n"
                            "sys.exit(1 if a.has_errors or len(doc.modelspace()) < 400 else 0)\" '" +
                            path + "' > '" + h.workDir() + "/ezdxf.out' 2>&1";
  EXPECT_EQ(std::system(ezdxf.c_str()), 0) << test::readFile(h.workDir() + "/ezdxf.out");
  const std::string dime = "timeout 120 '" VX_BINARY_DIR "/dimecheck' '" + path + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(dime.c_str()), 0);
}

namespace {

// A drawing for the CAD options on the shipped library: a labelled valve,
// an electrical contact with its reference, a free text, a drawing frame,
// and one wire of each line class.
struct DxfForCad : ::testing::Test {
  test::Harness h{[] {
    test::HarnessOptions o = test::withInput();
    o.loadLibrary = true;
    return o;
  }()};
  Session& c = h.ctx();
  void SetUp() override {
    if (!fs::exists(test::dataDir() + "/piecea.hyd") || !fs::exists(test::dataDir() + "/dxf.inc"))
      GTEST_SKIP() << "the support data has not been built";
    c.view() = {40, 0, 0};
    test::addInstance(c, 51, 3, 4);                 // directional valve: label "D 1"
    const int k = test::addInstance(c, 151, 8, 4);  // contact: reference K1
    model::appendRecord(c.drawing.textStore, float(k), "K1");
    const int t = test::addInstance(c, 200, 2, 8, 1, 2, 14, 0.25f);  // text, turned upward
    model::appendRecord(c.drawing.textStore, float(t), "PRESS 50% C\x82");
    test::addInstance(c, 291, 0, 0);  // drawing frame
    auto node = [&](float kind, float x, float y) {
      auto& n = c.drawing.nodes;
      const size_t r = size_t(++c.drawing.nodeCount);
      n.kind[r] = kind, n.x[r] = x, n.y[r] = y;
      return int(r);
    };
    c.drawing.appendWire(node(-5, 1, 1), node(-5, 4, 2), model::lineClassFor(-10));
    c.drawing.appendWire(node(-5, 1, 3), node(-15, 4, 5), model::lineClassFor(-20));
    c.drawing.appendWire(node(-55, 6, 1), node(-55, 9, 2), model::lineClassFor(-110));
  }
  std::string run(const std::string& script, const std::string& path) {
    const std::string cmd = "timeout 60 /usr/bin/python3 -c \"" + script + "\" '" + path + "' > '" + h.workDir() +
                            "/py.out' 2>&1";
    const int status = std::system(cmd.c_str());
    return std::to_string(status) + ":" + test::readFile(h.workDir() + "/py.out");
  }
  std::string write(const files::DxfOptions& o, const std::string& name) {
    const std::optional<std::string> dxf = files::dxfFileText(c, o);
    EXPECT_TRUE(dxf);
    test::writeText(h.workDir() + "/" + name, dxf.value_or(""));
    return dxf.value_or("");
  }
};

// The ENTITIES section's lines with every layer value replaced by "*".
std::vector<std::string> entitiesWithoutLayers(const std::string& dxf) {
  std::vector<std::string> l = test::crlfLines(dxf.substr(dxf.find("ENTITIES\r\n")));
  for (size_t i = 1; i + 1 < l.size(); i += 2)  // after the "ENTITIES" line: code, value
    if (l[i] == "  8") l[i + 1] = "*";
  return l;
}

}  // namespace

// With layers the entities are those of the plain file, one for one and in
// order, on the layers of what drew them; ezdxf and dime read the file.
TEST_F(DxfForCad, LayersSortTheSameEntities) {
  const std::string plain = write({}, "PLAIN.DXF");
  const std::string layered = write({true, false}, "LAYERS.DXF");
  EXPECT_EQ(entitiesWithoutLayers(plain), entitiesWithoutLayers(layered));
  EXPECT_EQ(plain.find("TEXT\r\n"), std::string::npos);
  const std::string path = h.workDir() + "/LAYERS.DXF";
  EXPECT_EQ(run("import sys, ezdxf, collections\n"
                "doc = ezdxf.readfile(sys.argv[1])\n"
                "a = doc.audit()\n"
                "for e in a.errors: print(e)\n"
                "print(sorted(l.dxf.name for l in doc.layers if l.dxf.name != 'Defpoints'))\n"
                "n = collections.Counter((e.dxf.layer, e.dxftype(), e.dxf.color) for e in doc.modelspace())\n"
                "for k in sorted(n): print(*k)\n"
                "sys.exit(1 if a.has_errors else 0)",
                path),
            "0:['0', 'FRAME', 'SYMBOLS', 'TEXT', 'WIRES', 'WIRES-ELECTRICAL', 'WIRES-MAIN', 'WIRES-PILOT']\n"
            "FRAME LINE 7\n"
            "SYMBOLS ARC 7\n"
            "SYMBOLS LINE 7\n"
            "TEXT LINE 2\n"
            "TEXT LINE 7\n"
            "WIRES-ELECTRICAL LINE 4\n"
            "WIRES-MAIN LINE 4\n"
            "WIRES-PILOT LINE 4\n");
  const std::string dime = "timeout 60 '" VX_BINARY_DIR "/dimecheck' '" + path + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(dime.c_str()), 0);
}

// With --text every text is one TEXT entity at its baseline's start, with
// its capital height and angle, in place of its strokes; everything else
// is as with layers alone.
TEST_F(DxfForCad, TextsBecomeTextEntities) {
  const std::string layered = write({true, false}, "LAYERS.DXF");
  const std::string texts = write({true, true}, "TEXTS.DXF");
  // Everything but the texts' strokes and the TEXT entities is the same.
  auto withoutTexts = [](const std::string& dxf) {
    std::vector<std::string> l = test::crlfLines(dxf.substr(dxf.find("ENTITIES\r\n"))), out;
    for (size_t i = 0; i < l.size();) {
      size_t j = i + 1;
      while (j < l.size() && l[j] != "  0") ++j;
      bool text = false;
      for (size_t k = i; k + 1 < j; ++k) text |= l[k] == "  8" && l[k + 1] == "TEXT";
      if (!text) out.insert(out.end(), l.begin() + long(i), l.begin() + long(j));
      i = j;
    }
    return out;
  };
  EXPECT_EQ(withoutTexts(layered), withoutTexts(texts));
  const std::string path = h.workDir() + "/TEXTS.DXF";
  EXPECT_EQ(run("import sys, ezdxf\n"
                "doc = ezdxf.readfile(sys.argv[1])\n"
                "a = doc.audit()\n"
                "for e in a.errors: print(e)\n"
                "for t in doc.modelspace().query('TEXT'):\n"
                "  i = t.dxf.insert\n"
                "  print(t.dxf.layer, repr(t.plain_text()), round(i.x, 3), round(i.y, 3), round(t.dxf.height, 4),"
                " t.dxf.rotation, t.dxf.color)\n"
                "print(len(doc.modelspace().query('TEXT[layer!=\\\"TEXT\\\"]')))\n"
                "sys.exit(1 if a.has_errors else 0)",
                path),
            "0:TEXT 'D 1' 3.5 4.5 0.0882 0.0 7\n"
            "TEXT 'K1' 7.85 4.4 0.1103 0.0 7\n"
            "TEXT 'PRESS 50% C\xC3\xA9' 2.0 8.0 0.2205 90.0 2\n"
            "0\n");
  const std::string dime = "timeout 60 '" VX_BINARY_DIR "/dimecheck' '" + path + "' > '" + h.workDir() + "/dime.out' 2>&1";
  EXPECT_EQ(std::system(dime.c_str()), 0);
  EXPECT_NE(test::readFile(h.workDir() + "/dime.out").find("TEXT 3\n"), std::string::npos)
      << test::readFile(h.workDir() + "/dime.out");
}

// The layers go into the header's LAYER table, or a table of their own.
TEST(DxfLayers, HeaderGetsTheLayersDeclared) {
  const std::string withTable =
      "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n2\n  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
      "  0\nLAYER\n  2\ntext\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n";
  const std::vector<std::string> l = test::crlfLines(files::withDxfLayers(withTable));
  int layers = 0;
  for (auto& s : l) layers += s == "LAYER";
  EXPECT_EQ(layers, 1 + 2 + int(std::size(files::kDxfLayers)) - 1);  // "text" was there
  EXPECT_EQ(l[9], std::to_string(2 + int(std::size(files::kDxfLayers)) - 1));
  EXPECT_EQ(l[l.size() - 3], "ENDTAB");
  // No LAYER table: one is added to the TABLES section, or a section made.
  for (const std::string& header : {std::string("  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n"),
                                   std::string("  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n")}) {
    const std::vector<std::string> m = test::crlfLines(files::withDxfLayers(header));
    layers = 0;
    for (auto& s : m) layers += s == "LAYER";
    EXPECT_EQ(layers, 1 + int(std::size(files::kDxfLayers))) << header;
    EXPECT_EQ(m[m.size() - 1], "ENDSEC");
    EXPECT_EQ(m[m.size() - 3], "ENDTAB");
  }
}
