// The catalogue at hand in the part information form: the entries read
// from the catalogue, the list filtered by what is typed, a pick filling
// the part number and the manufacturer, and the mark of a part the
// catalogue lacks.
#include <gtest/gtest.h>

#include "edit/catalogue.h"
#include "edit/dialogs.h"
#include "edit/edit_fixture.h"
#include "support/harness.h"

namespace vx {
namespace {

using namespace vx::test::edit;

const char* const kCatalogue =
    "KESTRIL,KS-001-A31,SINGLE-ACTING CYLINDER SPRING,92.25\r\n"
    "ORLANDT,OR-002-A52,DOUBLE-ACTING CYLINDER,120.00\r\n"
    "NUVAREX,NX-410-B12,PRESSURE REGULATOR,55.10\r\n"
    "no commas here\r\n"
    "KESTRIL,KS-520-C07,SHUTTLE VALVE,18.40\n";

TEST(Catalogue, EntriesAndTheFilter) {
  const std::vector<edit::CatalogueEntry> e = edit::catalogueEntries(kCatalogue);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[3].manufacturer, "KESTRIL");
  EXPECT_EQ(e[3].partNumber, "KS-520-C07");
  EXPECT_EQ(e[3].description, "SHUTTLE VALVE");
  struct Case {
    const char* typed;
    std::vector<const char*> parts;
  } cases[] = {
      {"", {"KS-001-A31", "OR-002-A52", "NX-410-B12", "KS-520-C07"}},
      {"cyl", {"KS-001-A31", "OR-002-A52"}},        // by the description, small letters alike
      {" ks-", {"KS-001-A31", "KS-520-C07"}},       // by the part number; the blank left out
      {"VALVE", {"KS-520-C07"}},
      {"KESTRIL", {}},                               // not by the manufacturer
  };
  for (const Case& k : cases) {
    std::vector<const char*> got;
    for (const edit::CatalogueEntry* p : edit::filterCatalogue(e, k.typed)) got.push_back(p->partNumber.c_str());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), std::vector<std::string>(k.parts.begin(), k.parts.end()))
        << k.typed;
  }
  EXPECT_TRUE(edit::inCatalogue(kCatalogue, "ORLANDT", "OR-002-A52"));
  EXPECT_FALSE(edit::inCatalogue(kCatalogue, "KESTRIL", "OR-002-A52"));
  EXPECT_FALSE(edit::inCatalogue(kCatalogue, "ORLANDT", "OR-002"));
}

std::string rec(const std::string& number, const std::string& text) {
  return std::string("\x11") + number + "\x12\x13" + text + "\x14";
}

// An unknown part number is marked when the cursor leaves it; F2 in the
// emptied part number, "cyl" typed: the two cylinders listed; a click on
// the second fills both fields, the mark goes, the record is written.
TEST(Catalogue, TheListFilteredAndAPickFillsTheForm) {
  const int h = 16;
  const std::string row3 = std::to_string(2 * h + h / 2);
  test::Harness hr(rigOptions("type XX-9\nkey Down\n"
                              "expect-text 2 41 ?\n"
                              "key Up\nkey Ctrl+F3\nkey F2\ntype cyl\nwait 3\n"
                              "expect-text 1 2 cyl\n"
                              "expect-text 2 1 KS-001-A31           KESTRIL  SINGLE-ACTING\n"
                              "expect-text 3 1 OR-002-A52           ORLANDT  DOUBLE-ACTING\n"
                              "click left 40 " + row3 + "\n"
                              "wait 3\nexpect-text 2 20 OR-002-A52\nexpect-text 3 20 ORLANDT\nexpect-text 2 41  \n"
                              "key Enter\n"));
  Session& c = hr.ctx();
  c.machine.dos().writeFile("PART.DAT", kCatalogue);
  const int r = addInstance(c, 1, 3, 3);
  c.drawing.instances.number[size_t(r)] = 12;
  edit::editPartInfo(c, r);
  EXPECT_EQ(c.drawing.textStore, rec(" 12", "ORLANDT" + std::string(1, char(248)) + "OR-002-A52"));
}

// Escape and the right button leave the list with the form as it was; the
// screen under the list comes back.
TEST(Catalogue, LeavingTheListChangesNothing) {
  test::Harness hr(rigOptions("type KS-001-A31\nkey Down\ntype KESTRIL\nkey Up\n"
                              "expect-text 2 41  \n"
                              "key F2\ntype zzz\nkey Esc\n"
                              "key F2\nclick right\n"
                              "expect-text 2 20 KS-001-A31\nkey Enter\n"));
  Session& c = hr.ctx();
  c.machine.dos().writeFile("PART.DAT", kCatalogue);
  const int r = addInstance(c, 1, 3, 3);
  c.drawing.instances.number[size_t(r)] = 12;
  const std::vector<uint8_t> before = c.screen.pixels();
  edit::editPartInfo(c, r);
  EXPECT_EQ(c.drawing.textStore, rec(" 12", "KESTRIL" + std::string(1, char(248)) + "KS-001-A31"));
  EXPECT_TRUE(c.screen.pixels() == before);
}

}  // namespace
}  // namespace vx
