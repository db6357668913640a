// The dialogs: attribute records in the text store, the title block and the
// zoom factor, and the screen under an attribute form.
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "edit/dialogs.h"
#include "model/drawing.h"
#include "support/harness.h"

namespace vx {
namespace {

using namespace vx::test::edit;

// Builds one stored record byte for byte: 0x11, the number, 0x12, 0x13, the text, 0x14. The caller
// passes the number with its leading blank, " 12" for instance 12, because the forms write it that
// way.
std::string rec(const std::string& number, const std::string& text) {
  return std::string("\x11") + number + "\x12\x13" + text + "\x14";
}
// 248 stands between the first two parts of a record, 249 before the third part of a step record.
const std::string k248(1, char(248)), k249(1, char(249));

// An instance numbered `number` in row 1 of a fresh drawing.
int instanceNumbered(Session& c, int number, int symbol = 1) {
  const int r = addInstance(c, symbol, 3, 3);
  // The row stays 1 while the number becomes, say, 12, so a form that looked records up by row
  // instead of number would touch the record of 1 and fail the test.
  c.drawing.instances.number[size_t(r)] = float(number);
  return r;
}

TEST(AttributeForms, PartInformationRecord) {
  test::Harness h(rigOptions("type 74LS00\nkey Down\ntype ACME\nkey Enter\n"));
  Session& c = h.ctx();
  c.drawing.textStore = rec(" 1", "X");
  const int r = instanceNumbered(c, 12);
  edit::editPartInfo(c, r);
  // The manufacturer is stored first although the part number is typed first. The literal is split
  // before ACME because a hex escape takes in all hex digits after it: \x13 would swallow the A
  // and the C.
  EXPECT_EQ(c.drawing.textStore, rec(" 1", "X") + "\x11 12\x12\x13" "ACME" + k248 + "74LS00\x14");
}

TEST(AttributeForms, RecordsFromAndBackToTheStore) {
  struct Case {
    const char* what;
    void (*form)(Session&, int);
    int symbol;
    std::string store;   // before; instance 12 is edited, the record of 1 stays
    const char* script;
    std::string after;
  };
  // The neighbour's number 1 is also the first digit of 12, so a lookup that matched only the
  // start of a number would show up here.
  const std::string one = rec(" 1", "A" + k248 + "B");
  // An edited record is taken out and added again at the end of the store, even when Enter alone
  // is pressed: 12 before 1 comes back as 1 before 12. Expected stores must therefore list the
  // record of 12 last.
  const std::vector<Case> cases = {
      {"part information without a record shows two blank fields; empty adds nothing", edit::editPartInfo, 1, one,
       "key Enter\n", one},
      {"part information is read back into the fields", edit::editPartInfo, 1,
       rec(" 12", "MAKER" + k248 + "PN-1") + one, "key Enter\n", one + rec(" 12", "MAKER" + k248 + "PN-1")},
      {"clearing every field removes the record", edit::editPartInfo, 1,
       one + rec(" 12", "MAKER" + k248 + "PN-1"), "key Ctrl+F3\nkey Down\nkey Ctrl+F3\nkey Enter\n", one},
      {"one field left keeps the record", edit::editPartInfo, 1, rec(" 12", "MAKER" + k248 + "PN-1"),
       "key Ctrl+F3\nkey Enter\n", rec(" 12", "MAKER" + k248)},
      {"step, condition and action", edit::editStepConditionAction, 127, one,
       "type S1\nkey Down\ntype P>5\nkey Down\ntype OPEN V1\nkey Enter\n",
       one + rec(" 12", "S1" + k248 + "P>5" + k249 + "OPEN V1")},
      {"step record read back and cleared", edit::editStepConditionAction, 127,
       rec(" 12", "S1" + k248 + "C" + k249 + "A") + one,
       "key Ctrl+F3\nkey Down\nkey Ctrl+F3\nkey Down\nkey Ctrl+F3\nkey Enter\n", one},
      {"reference", edit::editReference, 151, one, "type K12\nkey Enter\n", one + rec(" 12", "K12")},
      {"an emptied reference removes the record", edit::editReference, 151, rec(" 12", "K1") + one,
       "key Ctrl+F3\nkey Enter\n", one},
      {"a record without its end runs to the end of the store", edit::editReference, 151,
       one + "\x11 12\x12\x13K1", "key Enter\n", one + rec(" 12", "K1")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::Harness h(rigOptions(k.script));
    Session& c = h.ctx();
    c.drawing.textStore = k.store;
    const int r = instanceNumbered(c, 12, k.symbol);
    k.form(c, r);
    EXPECT_EQ(c.drawing.textStore, k.after);
  }
}

// The run ends while a form is open (the window closed): the record the form
// took out goes back where it was, for the drawing saved on the way out.
TEST(AttributeForms, ARunEndingInTheFormKeepsTheRecord) {
  test::Harness h(rigOptions("key Ctrl+F3\ntype NEW\n"));
  Session& c = h.ctx();
  // The record of 12 sits between two others so that its place is checked too; putting it back at
  // the end would give 1, 3, 12 and fail.
  const std::string store = rec(" 1", "A") + rec(" 12", "K1") + rec(" 3", "C");
  c.drawing.textStore = store;
  const int r = instanceNumbered(c, 12, 151);
  // The script has no Enter, so it runs out with the form still open, and that raises QuitRequest.
  EXPECT_THROW(edit::editReference(c, r), platform::QuitRequest);
  EXPECT_EQ(c.drawing.textStore, store);
}

// The text form on an instance of height 0.25: the text record is always
// written, the height field read into the instance's scale.
TEST(AttributeForms, TextAndHeight) {
  struct Case {
    const char* what;
    const char* script;
    int number;
    std::string store;      // after
    float scale;            // after
    std::string clipboard;  // after
  };
  // The heights 0.25, 0.5 and 0 are exact in binary, so the scale can be compared with plain
  // equality.
  const std::vector<Case> cases = {
      {"text typed, height replaced", "type VALVE 1\nkey Down\nkey Ctrl+F3\ntype 0.5\nkey Enter\n", 7,
       rec(" 7", "VALVE 1"), 0.5f, ""},
      // Ctrl+F4 copies the height field as shown into the clipboard.
      {"the height shown; the empty text written too, an empty height gives 0",
       "key Down\nkey Ctrl+F4\nkey Ctrl+F3\nkey Enter\n", 3, rec(" 3", ""), 0.0f, ".25   "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::Harness h(rigOptions(k.script));
    Session& c = h.ctx();
    const int r = instanceNumbered(c, k.number, 200);
    c.drawing.instances.scale[size_t(r)] = 0.25f;
    edit::editTextAndHeight(c, r);
    EXPECT_EQ(c.state.clipboard, k.clipboard);
    EXPECT_EQ(c.drawing.textStore, k.store);
    EXPECT_EQ(c.drawing.instances.scale[size_t(r)], k.scale);
  }
}

TEST(AttributeForms, ScreenUnderTheFormComesBack) {
  for (int mode : {12, 9}) {
    SCOPED_TRACE(mode);
    // One script feeds both forms in turn: REF and the first Enter end the reference form, and A,
    // B and C fill the three fields of the next.
    test::Harness h(rigOptions("type REF\nkey Enter\ntype A\nkey Down\ntype B\nkey Down\n"
                                                           "type C\nkey Enter\n", mode));
    Session& c = h.ctx();
    platform::Screen& s = c.screen;
    // A busy picture: diagonal stripes of every colour.
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, (x + 2 * y) / 7 % 16);
    // This has to be a copy taken before the first form, as the forms draw on the same screen.
    const std::vector<uint8_t> before = s.pixels();
    const int ref = instanceNumbered(c, 1, 151);
    edit::editReference(c, ref);
    EXPECT_EQ(s.pixels(), before);
    edit::editStepConditionAction(c, ref);  // the tallest form, three fields
    EXPECT_EQ(s.pixels(), before);
    EXPECT_EQ(s.textColor(), 15);
  }
}

TEST(TitleBlock, PartListIsNEveryTime) {
  // PgDn jumps from the second field to the last, so Y lands in entry 5. The final Enter alone
  // answers the second call.
  test::Harness h(rigOptions("type ACME\nkey Down\ntype PUMP\nkey PgDn\ntype Y\nkey Enter\n"
                             "key Enter\n"));
  Session& c = h.ctx();
  edit::askTitleBlock(c);
  EXPECT_EQ(c.state.titleBlock[0], "ACME");
  EXPECT_EQ(c.state.titleBlock[1], "PUMP");
  EXPECT_EQ(c.state.titleBlock[5], "Y");
  edit::askTitleBlock(c);
  // The form's text is still on the screen after the call. Entry 0 is on row 6 and entry 5 on row
  // 11.
  EXPECT_EQ(c.screen.textAt(6, 20, 10), "ACME      ");
  EXPECT_EQ(c.screen.textAt(11, 20, 1), "N");
  EXPECT_EQ(c.screen.textAt(11, 5, 10), "PART LIST:");
  EXPECT_EQ(c.state.titleBlock[0], "ACME");
  EXPECT_EQ(c.state.titleBlock[1], "PUMP");
  // The first call stored Y here; the second starts this field at N again, while the other entries
  // keep their text.
  EXPECT_EQ(c.state.titleBlock[5], "N");
}

TEST(ZoomFactor, NumericValue) {
  struct Case {
    const char* script;
    float value;
  } cases[] = {{"type 2.5\nkey Enter\n", 2.5f}, {"key Enter\n", 0.0f}, {"type -3\nkey Enter\n", -3.0f},
               {"type 1.5-2\nkey Enter\n", 1.5f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.script);
    test::Harness h(rigOptions(k.script));
    EXPECT_FLOAT_EQ(edit::askZoomFactor(h.ctx()), k.value);
    EXPECT_EQ(h.ctx().screen.textAt(6, 5, 13), "Zoom scale  :");
  }
}

}  // namespace
}  // namespace vx
