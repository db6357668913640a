// Parts list and purchase order: the exact pages of an empty drawing,
// grouping and pricing, the page break at 50 lines, the key order with its
// separator character, and catalogue lines that only contain the key.
#include <gtest/gtest.h>

#include "model/drawing.h"
#include "print/fixtures.h"
#include "shell/reports.h"
#include "support/harness.h"

using namespace vx;

namespace {

// 79 characters is also the full width of every expected table row, so a changed column width has
// to be made up elsewhere in the row.
const std::string kRule(79, '-');

std::string pad(std::string s, size_t n) {
  // Sets the exact width in both directions: a short text is filled with blanks and a long one is
  // cut at n.
  s.resize(n, ' ');
  return s;
}
// s must not be longer than n, because the number of blanks is an unsigned difference.
std::string right(const std::string& s, size_t n) { return std::string(n - s.size(), ' ') + s; }
// The expected lines, laid out by hand: | item | part number | maker | description |.
std::string partsRow(int item, const std::string& pn, const std::string& mf, const std::string& desc) {
  // The cells and bars add up to the rule: 1+4+2+20+2+12+2+35+1 = 79.
  return "|" + right(std::to_string(item), 4) + "| " + pad(pn, 20) + "| " + pad(mf, 12) + "| " + pad(desc, 35) + "|";
}
std::string orderRow(int item, int qty, const std::string& pn, const std::string& mf, const std::string& desc,
                     const std::string& cost) {
  // The item number fills positions 1 to 4 and the quantity 6 to 8, which puts bars at 0, 5 and 9.
  // orderLines() recognises order rows by these three positions.
  return "|" + right(std::to_string(item), 4) + "|" + right(std::to_string(qty), 3) + "| " + pad(pn, 19) + "| " +
         pad(mf, 11) + "| " + pad(desc, 24) + "| " + right(cost, 7) + "|";
}
const std::string kCrLf = "\r\n";

// Each test gets a fresh harness, title block and catalogue. A test adds components with part(),
// prints both reports as one job and compares that text with the layouts built by the helpers
// below.
struct Reports : ::testing::Test {
  test::Harness h;
  // Must stay declared after h, since members are initialised in order of declaration and this one
  // refers into the harness.
  Session& c = h.ctx();
  void SetUp() override {
    // The project and the drawing number are longer than their header cells, so header() expects
    // them cut: 1234567 is printed as 123456. The last field does not matter here, as the tests
    // call printPartsReports() directly.
    c.state.titleBlock = {"ACME WORKS", "PNEUMATIC PRESS LINE", "CLAMP AND PUNCH", "1.2.93", "1234567", "Y"};
    catalogue("ACME,R-100,RESISTOR 100 OHM,0.05\r\n"
              "ACME,V-5/2,VALVE 5/2 SOLENOID,42.5\r\n"
              "X,B7,BEARING,1.25\r\n"
              "Y,A9,AXLE,2\r\n"
              "ABC,K1,KNOB,0.5\r\n"
              "AB,K1,KNOB SMALL,0.25\r\n"
              "NOCOST,N1,NO COST FIELD\r\n");
  }
  // Replaces the whole file, so a test that calls this loses the entries written by SetUp(). It
  // has to happen before the reports are printed.
  void catalogue(const std::string& text) { test::writeText(h.workDir() + "/part.dat", text); }
  // A component with part information.
  void part(const std::string& manufacturer, const std::string& partNumber, float number = 0) {
    const int r = test::addInstance(c, 41, 1, 1);
    // With number 0 the component keeps the number that addInstance() gave it. The text record is
    // then filed under whichever number the component ends up with, which ties the two together.
    if (number != 0) c.drawing.instances.number[size_t(r)] = number;
    model::appendRecord(c.drawing.textStore, c.drawing.instances.number[size_t(r)],
                        manufacturer + model::kSep1 + partNumber);
  }
  std::vector<std::string> print() {
    // Both reports land in the same pending job, the parts list first and the purchase order after
    // it.
    printPartsReports(c);
    return test::crlfLines(test::jobString(c.machine.printer().pendingJob()));
  }
  std::string header(const char* title, int page, const char* columns) {
    std::string t = title;
    char num[8];
    std::snprintf(num, sizeof num, "%3d", page);
    // The title has to end in three placeholder characters. They are overwritten with the page
    // number, right-aligned in three places, so the line keeps its length.
    t.replace(t.size() - 3, 3, num);
    return t + kCrLf + kRule + kCrLf +
           "|PROJECT: PNEUMATIC PRESS |DESCRIPTION: CLAMP AND PUNCH      |Dwg Num: 123456 |" + kCrLf + kRule +
           kCrLf + columns + kCrLf + kRule + kCrLf;
  }
  std::string partsHeader(int page) {
    return header("                              PARTS LIST                     page  ###", page,
                  "|ITEM|    PART NUMBER      |MANUFACTURER |      DESCRIPTION                   |");
  }
  std::string orderHeader(int page) {
    return header("                        PURCHASE ORDER LIST                  page  ###", page,
                  "|ITEM|QTY|    PART NUMBER     |MANUFACTURER|    DESCRIPTION          |  COST  |");
  }
  // Closes a page that has no total: each parts list page, and an order page that is followed by
  // another.
  static std::string pageEnd() { return kRule + "\f" + kCrLf; }
  static std::string total(const char* amount) {
    // Takes the place of pageEnd() on the last order page. The amount is passed in already padded
    // to 8 characters, as in "    0.00".
    return kRule + kCrLf + "                                                      TOTAL COST :    " + amount + kCrLf +
           "\f" + kCrLf;
  }
  // Purchase order lines (between the header's last rule and the closing rule).
  std::vector<std::string> orderLines(const std::vector<std::string>& lines) {
    // A parts row has bars at 0 and 5 too, but position 9 falls inside its part number, so the
    // third bar tells the two apart. The column heading |ITEM|QTY| passes that check as well and
    // is excluded by its text.
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.size() > 10 && l[0] == '|' && l[5] == '|' && l[9] == '|' && l.find("|ITEM|") == std::string::npos)
        out.push_back(l);
    return out;
  }
};

}  // namespace

TEST_F(Reports, NoPartsGiveOnePageEachWithTotalZero) {
  test::addInstance(c, 3, 1, 1);  // a component without part information
  test::addInstance(c, 41, 2, 1);
  model::appendRecord(c.drawing.textStore, 2, "NO SEPARATOR");  // not part information either
  printPartsReports(c);
  // An empty report still prints its header and its closing lines, and the page number starts
  // again at 1 for the order list.
  EXPECT_EQ(test::jobString(c.machine.printer().pendingJob()),
            partsHeader(1) + pageEnd() + orderHeader(1) + total("    0.00"));
}

TEST_F(Reports, ThreeEqualPartsAreCountedOnceAndPriced) {
  part("ACME", "V-5/2", 7);
  part("ACME", "R-100", 12);
  part("ACME", "V-5/2", 8);
  part("ACME", "V-5/2", 1234);
  const auto lines = print();
  // The parts list keeps the order in which the components were added and gives each its own row
  // under its own number, even when the part is the same.
  const std::vector<std::string> want = {
      partsRow(7, "V-5/2", "ACME", "VALVE 5/2 SOLENOID"),
      partsRow(12, "R-100", "ACME", "RESISTOR 100 OHM"),
      partsRow(8, "V-5/2", "ACME", "VALVE 5/2 SOLENOID"),
      partsRow(1234, "V-5/2", "ACME", "VALVE 5/2 SOLENOID"),
  };
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 10), want);
  // The order list groups equal parts and numbers its rows afresh. Three valves at 42.50 make
  // 127.50, and the resistor at 0.05 brings the total to 127.55.
  EXPECT_EQ(orderLines(lines), (std::vector<std::string>{
                                   orderRow(1, 1, "R-100", "ACME", "RESISTOR 100 OHM", "0.05"),
                                   orderRow(2, 3, "V-5/2", "ACME", "VALVE 5/2 SOLENOID", "127.50"),
                               }));
  // The last line holds only the form feed, so the total is the one before it.
  EXPECT_EQ(lines[lines.size() - 2], "                                                      TOTAL COST :      127.55");
}

TEST_F(Reports, FiftyListedPartsFillThePageAndBreakOnce) {
  for (int i = 0; i < 50; ++i) part("ACME", "R-100");
  test::addInstance(c, 3, 5, 5);  // unlisted components after them change nothing
  // The comma operator makes sure the reports are printed before the job is read.
  const std::string job = (printPartsReports(c), test::jobString(c.machine.printer().pendingJob()));
  const std::string line50 = partsRow(50, "R-100", "ACME", "RESISTOR 100 OHM") + "\r\n";
  const size_t at = job.find(line50);
  ASSERT_NE(at, std::string::npos);
  // The break comes with the 50th row itself and does not wait for a 51st, so page 2 of the parts
  // list has a header and no rows. The 50 equal parts make a single order row.
  EXPECT_EQ(job.substr(at + line50.size(), (pageEnd() + partsHeader(2) + pageEnd() + orderHeader(1)).size()),
            pageEnd() + partsHeader(2) + pageEnd() + orderHeader(1));
  EXPECT_EQ(job.find(partsHeader(3)), std::string::npos);
}

TEST_F(Reports, FiftyOneOrderEntriesBreakTheOrderList) {
  std::string cat;
  for (int i = 0; i < 51; ++i) {
    char pn[8];
    std::snprintf(pn, sizeof pn, "P%02d", i);
    cat += std::string("M,") + pn + ",PART,1\r\n";
    // The two-digit numbers P00 to P50 sort as text in the order they are added, so row 50 is P49
    // and row 51 is P50.
    part("M", pn);
  }
  catalogue(cat);
  const std::string job = (printPartsReports(c), test::jobString(c.machine.printer().pendingJob()));
  const std::string line50 = orderRow(50, 1, "P49", "M", "PART", "1.00") + kCrLf;
  // The first order page ends without a total; the sum of all 51 entries at 1.00 appears only
  // after the last one.
  EXPECT_NE(job.find(line50 + pageEnd() + orderHeader(2) + orderRow(51, 1, "P50", "M", "PART", "1.00") + kCrLf +
                     total("   51.00")),
            std::string::npos);
}

TEST_F(Reports, OrderIsByWholeKeyWithTheSeparatorAboveLetters) {
  part("Y", "A9");
  part("AB", "K1");
  part("X", "B7");
  part("ABC", "K1");
  part("Y", "A9");
  const auto order = orderLines(print());
  // Five components give four rows, as the two A9 parts share one. The manufacturer comes first in
  // the key: by part number alone A9 would lead, yet it is last here.
  ASSERT_EQ(order.size(), 4u);
  // "AB" + 248 sorts after "ABC" + 248: the separator compares above "C".
  EXPECT_EQ(order[0], orderRow(1, 1, "K1", "ABC", "KNOB", "0.50"));
  // The separator, 248, has to be compared as an unsigned byte. As a signed char it would be -8
  // and AB would come before ABC.
  EXPECT_EQ(order[1], orderRow(2, 1, "K1", "AB", "KNOB SMALL", "0.25"));
  EXPECT_EQ(order[2], orderRow(3, 1, "B7", "X", "BEARING", "1.25"));
  EXPECT_EQ(order[3], orderRow(4, 2, "A9", "Y", "AXLE", "4.00"));
}

TEST_F(Reports, CatalogueLinesMustBeginWithTheKey) {
  part("ME", "R-100");       // only contained in the line ACME,R-100,...
  part("acme", "R-100");     // matching is case-sensitive
  part("NOCOST", "N1");      // no comma after the description: cost 0
  const auto lines = print();
  // A part with no catalogue line is still listed, with a blank description.
  EXPECT_EQ(lines[6], partsRow(1, "R-100", "ME", ""));
  EXPECT_EQ(lines[7], partsRow(2, "R-100", "acme", ""));
  EXPECT_EQ(lines[8], partsRow(3, "N1", "NOCOST", "NO COST FIELD"));
  const auto order = orderLines(lines);
  ASSERT_EQ(order.size(), 3u);
  // The last 9 characters are the blank before the cost, the 7-character cost and the closing bar.
  for (const auto& l : order) EXPECT_EQ(l.substr(l.size() - 9), "    0.00|") << l;
  EXPECT_EQ(lines[lines.size() - 2], "                                                      TOTAL COST :        0.00");
}

TEST_F(Reports, MissingCatalogueListsEveryPartWithoutPrice) {
  // SetUp() has already written a catalogue, so it must be deleted to get this case.
  std::remove((h.workDir() + "/part.dat").c_str());
  part("QQ", "Q-1");
  const auto lines = print();
  EXPECT_EQ(lines[6], partsRow(1, "Q-1", "QQ", ""));
  EXPECT_EQ(lines[lines.size() - 2], "                                                      TOTAL COST :        0.00");
}

namespace vx {
namespace {

// The reports look parts up in an index of the catalogue made once: it
// must find what a scan of the whole text finds, for keys with commas of
// their own, equal beginnings, the first of two matching lines, case,
// CR LF and LF lines, empty fields and lines too short to match.
TEST(CatalogueIndex, FindsWhatTheScanOfTheTextFinds) {
  const std::string catalogue =
      "ME,R-1,Relay,12.50\r\n"
      "ME,R-1,Second relay,99\r\n"
      "me,R-1,lower case,1\r\n"
      "ME,R-1X,Longer number,3\n"
      "ME,R,-1,odd,4\n"
      "A,B,C,desc with comma,5\n"
      "A,B,C\n"
      ",,empty fields,6\r\n"
      ",X,,7\n"
      "NOCOMMA\n"
      "ONE,comma\n"
      "ME,V-2,No cost\r\n"
      "ME,V-3,,\r\r\n"
      "\n"
      "ME,LAST,at the end without a line end,8.25";
  // Some pairs join to the same text: ME with R,-1 and ME,R with -1 both give ME,R,-1. Others,
  // such as ME with R-, are only the beginning of a longer field.
  const std::pair<const char*, const char*> keys[] = {
      {"ME", "R-1"}, {"me", "R-1"}, {"ME", "R-1X"}, {"ME", "R"}, {"ME", "R,-1"}, {"ME,R", "-1"}, {"A", "B"},
      {"A", "B,C"},  {"A,B", "C"},  {"", ""},       {"", "X"},  {"NOCOMMA", ""},  {"ONE", "comma"}, {"ME", "V-2"},
      {"ME", "V-3"}, {"ME", "LAST"}, {"ME", ""},    {"", "R-1"}, {"ME", "R-"},    {"X", "Y"}};
  const CatalogueIndex index(catalogue);
  for (const auto& [m, p] : keys) {
    SCOPED_TRACE(std::string(m) + " / " + p);
    // The plain scan is the reference, so the expected values are not written out here. Keys that
    // are not in the text are compared too, and both ways must then agree on found.
    const CataloguePart want = lookUpPart(catalogue, m, p), got = index.lookUp(m, p);
    EXPECT_EQ(got.found, want.found);
    EXPECT_EQ(got.description, want.description);
    // Compared without a tolerance, so both ways must read the cost text to exactly the same
    // number.
    EXPECT_EQ(got.unitCost, want.unitCost);
  }
  EXPECT_EQ(index.lookUp("ME", "R-1").description, "Relay");  // the first of the two
  EXPECT_EQ(index.lookUp("ME", "R,-1").description, "odd");
  EXPECT_FALSE(index.lookUp("me", "r-1").found);
  // The loop looks up the same empty key in a text that has a line beginning with two commas; with
  // no lines at all there is nothing to match.
  EXPECT_FALSE(CatalogueIndex("").lookUp("", "").found);
}

}  // namespace
}  // namespace vx
