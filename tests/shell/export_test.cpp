// The subcommands' pure parts: the command line, the output names, and the
// CSV files against the printed reports of the same drawing.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "files/cairo_pages.h"
#include "files/drawing_file.h"
#include "files/picture.h"
#include "model/numtext.h"
#include "print/pdf_page.h"
#include "shell/export.h"
#include "shell/export_text.h"
#include "shell/export_worker.h"
#include "shell/reports.h"
#include "support/export_fixture.h"
#include "support/harness.h"

using namespace vx;

// The expected names carry no folder, so archive/2019/PLAN.#99 gives PLAN-99.svg. A digit
// extension moves in front of the new one, other extensions such as .### and .CIR are dropped, and
// the CSV and JSON formats add their own word. A name with nothing before its dot is kept whole,
// hence .#01.dxf.
TEST(ExportNames, BesideTheInputWithTheDrawingNumber) {
  struct Case {
    const char* input;
    ExportFormat format;
    const char* name;
  };
  const Case cases[] = {
      {"PLAN.#03", ExportFormat::Pdf, "PLAN-03.pdf"},
      {"archive/2019/PLAN.#99", ExportFormat::Svg, "PLAN-99.svg"},
      {"QUIT.###", ExportFormat::Dxf, "QUIT.dxf"},
      {"VALVE.CIR", ExportFormat::Png, "VALVE.png"},
      {"PRESS.#07", ExportFormat::Bom, "PRESS-07-bom.csv"},
      {"PRESS.#07", ExportFormat::Order, "PRESS-07-order.csv"},
      {"PRESS", ExportFormat::Print, "PRESS.prn"},
      {"PRESS.#07", ExportFormat::Nets, "PRESS-07-nets.json"},
      {"PRESS.#07", ExportFormat::Wires, "PRESS-07-wires.csv"},
      {"PRESS.#07", ExportFormat::Xref, "PRESS-07-xref.csv"},
      {"PRESS.#07", ExportFormat::Steps, "PRESS-07-steps.json"},
      {".#01", ExportFormat::Dxf, ".#01.dxf"},
  };
  for (const Case& k : cases) EXPECT_EQ(defaultOutputName(k.input, k.format), k.name) << k.input;
}

// A comma in --title separates two entries only when a known key and an equals sign follow. The
// comma in "ACME, Inc." therefore stays in the company value, while the one before TITLE= starts a
// new entry.
TEST(ExportArguments, OptionsInBothFormsAndTheTitleWithCommas) {
  ExportRequest r;
  std::string error;
  // The bare "--" ends the options, which is what lets -B.#01 through as an input although it
  // starts with a dash.
  ASSERT_TRUE(parseExportRequest({"export", "print", "--printer=laser", "-j", "3", "--title",
                                  "company=ACME, Inc.,TITLE=Press,NUMBER=42,DATE=1.2.26", "-O", "out", "A.#00",
                                  "--", "-B.#01"},
                                 r, error))
      << error;
  EXPECT_EQ(r.format, ExportFormat::Print);
  EXPECT_EQ(r.printer, "laser");
  EXPECT_EQ(r.jobs, 3);
  EXPECT_EQ(r.outputDir, "out");
  EXPECT_EQ(r.title[0], "ACME, Inc.");
  EXPECT_EQ(r.title[1], "Press");
  // No key in the list fills this slot, so it stays empty. The slots have a fixed order of their
  // own: NUMBER is given before DATE but lands after it.
  EXPECT_EQ(r.title[2], "");
  EXPECT_EQ(r.title[3], "1.2.26");
  EXPECT_EQ(r.title[4], "42");
  EXPECT_EQ(r.inputs, (std::vector<std::string>{"A.#00", "-B.#01"}));

  // A blank request, so that no value left from the first parse can satisfy the checks below.
  r = ExportRequest{};
  // Two inputs with a single -o are accepted because the format is pdf; the same pair with svg is
  // refused in the next test.
  ASSERT_TRUE(parseExportRequest({"export", "pdf", "--paper", "420x297mm", "-o", "ALL.pdf", "A", "B"}, r, error))
      << error;
  EXPECT_EQ(r.paperWidth_mm, 420);
  EXPECT_EQ(r.paperHeight_mm, 297);
  EXPECT_FALSE(parseExportRequest({"export", "pdf", "--paper", "B5", "A"}, r, error));
  // The double quote is what CSV fields are quoted with, so it cannot also separate them.
  EXPECT_FALSE(parseExportRequest({"export", "bom", "--delimiter", "\"", "A"}, r, error));
  EXPECT_FALSE(parseExportRequest({"export", "print", "--title", "OWNER=me", "A"}, r, error));
  EXPECT_NE(error.find("OWNER=me"), std::string::npos);
}

// The messages are compared word for word, so rewording one in the parser means changing it here
// too. The format is recognised in any case but told back as typed, which is why one message ends
// in SVG.
TEST(ExportArguments, EachMistakeIsToldByTheOptionItConcerns) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"export"}, "export needs a format: dxf, svg, pdf, png, bom, order, print, nets, wires, xref or steps"},
      {{"export", "foo", "A"}, "unknown format foo (dxf, svg, pdf, png, bom, order, print, nets, wires, xref or steps)"},
      {{"export", "pdf", "--paper"}, "--paper needs a value"},
      {{"export", "SVG", "--paper", "A4", "A"}, "--paper does not apply to SVG"},
      {{"export", "dxf", "--scale", "2", "A"}, "--scale does not apply to dxf"},
      {{"export", "png", "--screen=1", "A"}, "--screen takes no value"},
      {{"export", "png", "--screen", "--view", "A"},
       "--screen is the screen's own picture: --view, --scale, --no-frame and --screen-colors do not apply"},
      {{"export", "png", "--title", "DATE=1", "A"},
       "--title needs --paper with png (without a sheet a png is the drawing alone, with no frame or title block)"},
      {{"export", "png", "--no-frame", "--view", "A"},
       "--no-frame needs --paper with png (without a sheet a png is the drawing alone, with no frame or title block)"},
      {{"export", "pdf", "--printer", "laser", "A"}, "--printer does not apply to pdf"},
      {{"export", "print", "--printer=epson", "A"}, "--printer must be laser, 24 or 9"},
      {{"export", "pdf", "--json", "A"}, "--json belongs to info, check --rules and export steps"},
      {{"check", "--paper", "A4", "A"}, "--paper does not apply to check"},
      {{"info", "-O", "dir", "A"}, "info writes no files (-o and -O belong to export)"},
      {{"export", "pdf", "-o", "a", "-O", "b", "A"}, "-o and -O exclude each other"},
      {{"export", "svg", "-o", "a", "A", "B"},
       "-o names one output: give one FILE, or -O DIR for several (only pdf puts several on one output)"},
      {{"export", "dxf", "-j2000", "A"}, "-j needs a whole number from 1 to 1024"},
      {{"export", "dxf", "--jobs=x", "A"}, "--jobs needs a whole number from 1 to 1024"},
      {{"export", "dxf", "--frob=1", "A"}, "unknown option --frob"},
      {{"export", "dxf", "-"}, "inputs are files (standard input is not read)"},
      {{"info"}, "info needs at least one FILE"},
  };
  for (const Case& k : cases) {
    // Each case gets its own request and error text, so a message from the case before cannot pass
    // for this one.
    ExportRequest r;
    std::string error;
    EXPECT_FALSE(parseExportRequest(k.args, r, error)) << k.error;
    EXPECT_EQ(error, k.error);
  }
  // Every picture option together, in any case of the format's name.
  ExportRequest r;
  std::string error;
  EXPECT_TRUE(parseExportRequest({"export", "PNG", "--no-labels", "--no-hops", "--view", "--screen-colors", "--title",
                                  "DATE=1", "--paper", "letter", "--dpi", "72", "--scale", "2", "A"},
                                 r, error))
      << error;
  EXPECT_TRUE(r.noLabels && r.noHops && r.savedView && r.screenColors && r.paperGiven);
  EXPECT_EQ(r.dpi, 72);
  EXPECT_EQ(r.scale_mm, 2);
}

namespace {

// The figures of the printed purchase order: per line the quantity and
// the cost, then the total (the text between the bars, trimmed).
std::vector<std::string> printedOrderFigures(const std::string& job) {
  std::vector<std::string> out;
  const size_t start = job.find("PURCHASE ORDER LIST");
  for (const std::string& line : test::crlfLines(job.substr(start))) {
    if (line.size() > 70 && line[0] == '|' && line[5] == '|' && line[1] != 'I') {
      // A cell of nothing but blanks comes out as an empty string, since both searches then end in
      // npos and the erases still stay in range.
      auto trimmed = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
      };
      out.push_back(trimmed(line.substr(6, 3)) + " " + trimmed(line.substr(70, 8)));
    } else if (line.find("TOTAL COST :") != std::string::npos) {
      // Takes what follows the last blank, so the amount has to be the last thing on its line.
      out.push_back("TOTAL " + line.substr(line.rfind(' ') + 1));
    }
  }
  return out;
}

// Brings the CSV into the same form as printedOrderFigures, so that the two lists can be compared
// directly. It splits at every comma and knows nothing of quotes: a quoted field with a comma
// would shift the cost away from index 6. Each line after the header needs seven fields.
std::vector<std::string> csvOrderFigures(const std::string& csv) {
  std::vector<std::string> out;
  bool header = true;
  for (const std::string& line : test::crlfLines(csv)) {
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> f;
    size_t pos = 0;
    for (;;) {
      const size_t comma = line.find(',', pos);
      f.push_back(line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
      // The test comes after the push, so the last field is kept even when it is empty.
      if (comma == std::string::npos) break;
      pos = comma + 1;
    }
    out.push_back(f[0] == "TOTAL" ? "TOTAL " + f[6] : f[1] + " " + f[6]);
  }
  return out;
}

}  // namespace

TEST(ExportCsv, TheOrderFiguresAreThePrintedOnes) {
  test::HarnessOptions o;
  o.loadLibrary = true;
  o.script = "wait 100000\n";
  test::Harness h(o);
  Session& c = h.ctx();
  test::buildExportFixture(c);
  // A part priced with a fraction the report rounds, three times.
  const std::string catalogue = test::readFile(test::dataDir() + "/part.dat") + "NOBODY,X-1,ODD PART,0.125\r\n";
  // The printed report takes its prices from this file, while orderCsv is handed the same text
  // directly. The temporary stream closes at the end of the statement, so the file is complete
  // before printing starts.
  std::ofstream(h.workDir() + "/PART.DAT", std::ios::binary) << catalogue;
  for (int i = 0; i < 2; ++i) {
    const int row = test::appendInstance(c.drawing, 33, 2.0f + float(i), 0.5f);
    // Texts are stored under the instance number, not the row that appendInstance returns, hence
    // the lookup.
    model::appendRecord(c.drawing.textStore, c.drawing.instances.number[size_t(row)],
                        std::string("NOBODY") + model::kSep1 + "X-1");
  }
  printPartsReports(c);
  const std::vector<uint8_t> job = c.machine.printer().takeJob();
  const std::vector<std::string> printed = printedOrderFigures(std::string(job.begin(), job.end()));
  const std::string csv = orderCsv(c.drawing, catalogue, ',');
  EXPECT_EQ(csvOrderFigures(csv), printed);
  // Two empty lists would be equal too, so the count shows that the figures were really found.
  EXPECT_EQ(printed.size(), 5u);
  // The cost comes from the unrounded price: 3 x 0.125 = 0.375, written as 0.38. Multiplying the
  // rounded 0.13 would give 0.39.
  EXPECT_NE(csv.find("\r\n2,3,X-1,NOBODY,ODD PART,0.13,0.38\r\n"), std::string::npos) << csv;
}

// A field holding the delimiter or a quote is put in quotes with its inner quotes doubled. Byte
// 0x81 is u with diaeresis in code page 437 and becomes the two bytes C3 BC in UTF-8.
TEST(ExportCsv, FieldsQuotedAsRfc4180AndTextsInUtf8) {
  test::Harness h;
  model::Drawing& d = h.ctx().drawing;
  const int a = test::appendInstance(d, 5, 1, 1);
  model::appendRecord(d.textStore, d.instances.number[size_t(a)], std::string("A;B \"Q\"") + model::kSep1 + "P\x81");
  const int b = test::appendInstance(d, 160, 2, 1);
  model::appendRecord(d.textStore, d.instances.number[size_t(b)], "K1");
  // The catalogue is split at plain commas, so " WET" lands where the price belongs and the unit
  // cost is expected as 0.00. The part still counts as found.
  const std::string catalogue = "A;B \"Q\",P\x81,PUMP, WET,12.5\r\n";
  EXPECT_EQ(partsCsv(d, catalogue, ';'),
            "number;symbol;reference;manufacturer;part number;description;unit cost;in catalogue\r\n"
            "1;5;;\"A;B \"\"Q\"\"\";P\xc3\xbc;PUMP;0.00;yes\r\n"
            "2;160;K1;;;;;\r\n");
  // Without a catalogue the part is still ordered, with no description and a cost of 0.00. The
  // instance that has only the text K1 gives no order line.
  EXPECT_EQ(orderCsv(d, std::nullopt, ','),
            "item,quantity,part number,manufacturer,description,unit cost,cost\r\n"
            "1,1,P\xc3\xbc,\"A;B \"\"Q\"\"\",,0.00,0.00\r\n"
            "TOTAL,,,,,,0.00\r\n");
}

namespace {

// A locale whose decimal separator is a comma, for LC_NUMERIC: German,
// from the system or made from its locale sources into the build folder;
// empty when neither can be had.
std::string commaLocale() {
  const char* const name = "de_DE.UTF-8";
  // Tries the locale and goes back to "C", so asking leaves no comma behind. The separator is
  // compared before the switch back because localeconv returns shared storage that a later
  // setlocale may change.
  auto usable = [&] {
    if (!std::setlocale(LC_NUMERIC, name)) return false;
    const bool comma = std::string(std::localeconv()->decimal_point) == ",";
    std::setlocale(LC_NUMERIC, "C");
    return comma;
  };
  if (usable()) return name;
  const std::string dir = std::string(VX_BINARY_DIR) + "/locale";
  const std::string made = dir + "/" + name;
  // A locale made by an earlier run is used again, so localedef runs only when the folder lacks
  // one.
  if (!std::filesystem::exists(made + "/LC_NUMERIC")) {
    std::filesystem::create_directories(dir);
    const std::string cmd = "localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1";
    // localedef can report failure for mere warnings and still write the locale, so the file on
    // disk decides.
    if (std::system(cmd.c_str()) != 0 && !std::filesystem::exists(made + "/LC_NUMERIC")) return {};
  }
  ::setenv("LOCPATH", dir.c_str(), 1);
  // LOCPATH stays set after this, so the caller's own setlocale finds the locale in the build
  // folder too.
  return usable() ? name : std::string();
}

// Every number the program writes for a drawing: the drawing file, the
// CSV reports, what info tells, the SVG and the PDF.
std::vector<std::string> writtenNumbers(Session& c, const std::optional<std::string>& catalogue) {
  // The order matters to the caller, which expects the drawing file at index 0.
  std::vector<std::string> out;
  out.push_back(files::drawingText(c.drawing));
  out.push_back(partsCsv(c.drawing, catalogue, ';'));
  out.push_back(orderCsv(c.drawing, catalogue, ';'));
  out.push_back(infoText("PLAN.#03", c.drawing, false, "", true));
  out.push_back(infoText("PLAN.#03", c.drawing, false, "", false));
  int open = 0;
  auto drawing = std::make_unique<files::Picture>(print::drawingPicture(c, true, true, open));
  const files::Box region = print::pictureRegion(c, *drawing, false);
  std::string error;
  // If no file can be made, its error text takes the place, so the list keeps its length and a
  // failure under one locale alone shows up as a difference.
  out.push_back(files::svgFile(files::drawingOnly(*drawing, region, 25.4), files::PageStyle{}, error).value_or(error));
  const std::unique_ptr<print::PageSet> set = print::drawingPages(c, c.state.titleBlock, print::PageRequest{});
  out.push_back(files::pdfFile(set->pages, files::PageStyle{}, error).value_or(error));
  return out;
}

}  // namespace

TEST(ExportLocale, ACommaForTheDecimalPointChangesNoNumberWritten) {
  const std::string comma = commaLocale();
  if (comma.empty()) GTEST_SKIP() << "no locale with a decimal comma (the locales package is missing)";
  test::HarnessOptions o;
  o.loadLibrary = true;
  test::Harness h(o);
  Session& c = h.ctx();
  test::buildExportFixture(c);
  // Fractions in the figures of every kind: a place, a scale, a price.
  c.drawing.instances.x[1] += 0.375f;
  c.drawing.instances.scale[1] = 1.25f;
  const std::string catalogue = test::readFile(test::dataDir() + "/part.dat") + "NOBODY,X-1,ODD PART,0.125\r\n";
  // Written while LC_NUMERIC is still "C", as the reference for the second round; commaLocale has
  // put it back after its probe.
  const std::vector<std::string> inC = writtenNumbers(c, catalogue);
  ASSERT_NE(std::setlocale(LC_NUMERIC, comma.c_str()), nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const std::vector<std::string> inComma = writtenNumbers(c, catalogue);
  // Restored before the comparisons, because a failing ASSERT_EQ returns at once and would leave
  // the comma to the tests that follow.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(inC.size(), inComma.size());
  // Comparing inside EXPECT_TRUE makes a failure print the index instead of two whole files.
  for (size_t i = 0; i < inC.size(); ++i) EXPECT_TRUE(inC[i] == inComma[i]) << "output " << i;
  // Shows that the fraction added above really reached the output; otherwise equal texts would
  // prove little.
  EXPECT_NE(inC[0].find(".375"), std::string::npos);
}

TEST(ExportJson, FileNamesAreTheirBytesAsUtf8WithStrayBytesAsSurrogates) {
  struct Case {
    std::string name, json;
  };
  const Case cases[] = {
      {"M\xC3\xBCller.#00", "\"M\xC3\xBCller.#00\""},  // not read as code page 437
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"a\nb\x1B\x7F", "\"a\\u000ab\\u001b\\u007f\""},
      {"\xC2\x9B" "1m", "\"\\u009b1m\""},
      {"bad\xFF\xC3", "\"bad\\udcff\\udcc3\""},
  };
  for (const Case& k : cases) EXPECT_EQ(jsonFileName(k.name), k.json) << k.json;
}
