// The form editor driven by scripted keys, the file-name dialog's numbered
// names and the string trims.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "edit/form.h"
#include "render/view.h"
#include "edit/edit_fixture.h"
#include "support/counting_backend.h"
#include "support/harness.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using edit::FormField;
using test::CountingBackend;
using test::edit::rigOptions;

// Runs a form against a scripted machine in a scratch directory. The backend is handed beeps and
// counts into it, so the counter has to outlive the machine. The session is built on the machine,
// which is why the machine is declared, and created, first.
struct FormRig {
  int beeps = 0;
  std::string dir;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<Session> ctx;

  explicit FormRig(const std::string& script, int mode = 12) {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string rather than a temporary.
    // If it fails, dir falls back to the current directory, a value the destructor has to
    // recognise.
    std::string tmpl = (fs::temp_directory_path() / "vx-form-XXXXXX").string();
    dir = mkdtemp(tmpl.data()) ? tmpl : ".";
    platform::MachineOptions mo;
    mo.workDir = dir;
    machine = std::make_unique<platform::Machine>(mo, std::make_unique<CountingBackend>(beeps));
    ctx = std::make_unique<Session>(*machine);
    ctx->drawing.allocate(15);
    machine->screen().setMode(mode);
    // The geometry has to be computed for the same mode the screen was just set to, or drawing
    // would be laid out for another resolution.
    render::geometryForMode(mode, ctx->geometry);
    std::string err;
    // A fatal assertion cannot be used in a constructor, so a script that does not load is
    // reported here with its message and the test carries on.
    EXPECT_TRUE(machine->loadScriptText(script, err)) << err;
  }
  // The session goes first because it was built on the machine.
  ~FormRig() {
    ctx.reset();
    machine.reset();
    std::error_code ec;
    // The fallback directory "." is the caller's own and must not be deleted. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    if (dir != ".") fs::remove_all(dir, ec);
  }
};

// One row of the key table. Expected holds one text per field, in field order, as left in the
// fields when the form ends; beeps counts the refused keys and lossy pastes, and is 0 when a row
// leaves it out.
struct KeyCase {
  const char* what;
  std::vector<FormField> fields;
  const char* script;  // ends with the key that ends the form
  std::vector<std::string> expected;
  int beeps = 0;
};

// Puts a field at column 10. Forms with several fields pass different rows so that the fields do
// not overlap.
FormField field(const char* text, int length, int type = 0, int row = 5) { return {row, 10, text, length, type}; }

// Feeds each script to a form and compares the texts and the beep count. In the Down and Up row,
// Up stays on field 1, which takes A; Down leads to field 2 for B; the first Ctrl+X reaches field
// 3 and the second stays there for C; Ctrl+E returns to the first cell of field 2, where D
// overwrites B. The result is A, D, C.
TEST(FormEditor, KeyTable) {
  const std::vector<KeyCase> cases = {
      {"type 1 refuses a letter with a beep, cursor unchanged", {field("", 3, 1)}, "type 1A2\nkey Enter\n", {"12"}, 1},
      {"type 2 takes minus, point and digits only", {field("", 6, 2)}, "type -1.5e\nkey Enter\n", {"-1.5"}, 1},
      {"type 3 refuses blank . : \\ *", {field(" ", 8, 3)}, "type A .:\\*B\nkey Enter\n", {"AB"}, 5},
      {"type 3 takes the other file-name characters", {field(" ", 8, 3)}, "type a!$~}_@Z\nkey Enter\n", {"a!$~}_@Z"}},
      {"overwrite at the last cell stays there", {field("ABC", 3)}, "key End\ntype XY\nkey Enter\n", {"ABY"}},
      {"insert moves the rest right, the last is lost", {field("ABC", 3)}, "key Ins\ntype X\nkey Enter\n", {"XAB"}},
      {"insert toggles back to overwrite", {field("ABC", 3)}, "key Ins\nkey Ins\ntype X\nkey Enter\n", {"XBC"}},
      {"delete on the first cell", {field("ABC", 3)}, "key Del\nkey Enter\n", {"BC"}},
      {"backspace removes the character left of the cursor", {field("ABC", 3)},
       "key Right\nkey Right\nkey Backspace\nkey Enter\n", {"AC"}},
      {"backspace on the first cell does nothing", {field("ABC", 3)}, "key Backspace\nkey Enter\n", {"ABC"}},
      {"leading blanks are kept, trailing ones go", {field("  AB ", 5)}, "key Enter\n", {"  AB"}},
      {"a field of blanks comes back empty", {field("   ", 3)}, "key Enter\n", {""}},
      {"a longer text is cut to the field", {field("ABCDEF", 4)}, "key Enter\n", {"ABCD"}},
      {"Home goes to the first non-blank, End after the last", {field("  AB  ", 6)},
       "key Home\ntype X\nkey End\ntype Y\nkey Enter\n", {"  XBY"}},
      {"End on a blank field goes to the last cell", {field("", 4)}, "key End\ntype E\nkey Enter\n", {"   E"}},
      {"Home on a blank field goes to the first cell", {field("", 4)}, "key Right\nkey Home\ntype H\nkey Enter\n",
       {"H"}},
      {"Ctrl+Home and Ctrl+End go to the first and last cell", {field("  AB  ", 6)},
       "key Ctrl+End\ntype Y\nkey Ctrl+Home\ntype X\nkey Enter\n", {"X AB Y"}},
      {"Left stops at the first cell, Ctrl+D and Ctrl+S move", {field("ABC", 3)},
       "key Left\ntype X\nkey Ctrl+D\nkey Ctrl+S\ntype Y\nkey Enter\n", {"XYC"}},
      {"Right stops at the last cell", {field("ABC", 3)}, "key Right\nkey Right\nkey Right\ntype Z\nkey Enter\n",
       {"ABZ"}},
      {"Ctrl+F3 blanks the field", {field("ABC", 3)}, "key Right\nkey Ctrl+F3\ntype Z\nkey Enter\n", {"Z"}},
      {"Escape does nothing", {field("ABC", 3)}, "key Esc\ntype Q\nkey Enter\n", {"QBC"}},
      {"Ctrl+F10 ends the form", {field("ABC", 3)}, "type Z\nkey Ctrl+F10\n", {"ZBC"}},
      {"Down and Up move between fields, staying at the ends",
       {field("", 3, 0, 5), field("", 3, 0, 6), field("", 3, 0, 7)},
       "key Up\ntype A\nkey Down\ntype B\nkey Ctrl+X\nkey Ctrl+X\ntype C\nkey Ctrl+E\ntype D\nkey Enter\n",
       {"A", "D", "C"}},
      {"Page Down and Page Up go to the last and first field",
       {field("", 3, 0, 5), field("", 3, 0, 6), field("", 3, 0, 7)},
       "key PgDn\ntype Z\nkey PgUp\ntype A\nkey Enter\n", {"A", "", "Z"}},
      {"a new field starts at its first cell", {field("AB", 3, 0, 5), field("CD", 3, 0, 6)},
       "key End\nkey Down\ntype X\nkey Enter\n", {"AB", "XD"}},
      {"clipboard: copy one field, paste into another", {field("HELLO", 8, 0, 5), field("", 8, 0, 6)},
       "key Ctrl+F4\nkey Down\nkey Ctrl+F5\nkey Enter\n", {"HELLO", "HELLO"}},
      {"a paste is not cut to the field nor tested by type", {field("AB.CDE", 6, 0, 5), field("", 2, 1, 6)},
       "key Ctrl+F4\nkey Down\nkey Ctrl+F5\nkey Enter\n", {"AB.CDE", "AB.CDE"}},
      // A file-name field shows only what the name is made of; a paste that
      // loses more than trailing blanks beeps.
      {"a pasted path leaves a file name empty", {field("../../tmp/evil name", 20, 0, 5), field("X", 8, 3, 6)},
       "key Ctrl+F4\nkey Down\nkey Ctrl+F5\nkey Enter\n", {"../../tmp/evil name", ""}, 1},
      {"a file name keeps what comes before a refused character", {field("AB/../CD", 8, 0, 5), field("", 8, 3, 6)},
       "key Ctrl+F4\nkey Down\nkey Ctrl+F5\nkey Enter\n", {"AB/../CD", "AB"}, 1},
      {"a file name keeps as many characters as its cells", {field("LONGNAME1234", 12, 0, 5), field("", 8, 3, 6)},
       "key Ctrl+F4\nkey Down\nkey Ctrl+F5\nkey Enter\n", {"LONGNAME1234", "LONGNAME"}, 1},
      {"a copied file name with its blanks pastes without a beep", {field("PNEU", 8, 3, 5), field("", 8, 3, 6)},
       "key Ctrl+F4\nkey Down\nkey Ctrl+F5\nkey Enter\n", {"PNEU", "PNEU"}, 0},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.what);
    // A new rig per row starts with its own session and a beep count of 0, so a clipboard filled
    // by one row cannot reach the next.
    FormRig rig(k.script);
    // editForm writes its results into the fields it is given, and the table is const, so it works
    // on a copy.
    auto fields = k.fields;
    edit::editForm(*rig.ctx, fields);
    // Fatal, because the loop below indexes expected by the field number.
    ASSERT_EQ(fields.size(), k.expected.size());
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].text, k.expected[i]) << "field " << i + 1;
    EXPECT_EQ(rig.beeps, k.beeps);
  }
}

// Both forms share one session and one script: the first editForm consumes keys up to the first
// Enter, and the second continues from there.
TEST(FormEditor, ClipboardLastsBetweenForms) {
  FormRig rig("key Ctrl+F4\nkey Enter\nkey Ctrl+F5\nkey Enter\n");
  std::vector<FormField> first{field("KEEP", 6)};
  edit::editForm(*rig.ctx, first);
  // The clipboard holds all six cells including the blanks, whereas a field's text comes back
  // without trailing blanks, as the second form shows.
  EXPECT_EQ(rig.ctx->state.clipboard, "KEEP  ");
  std::vector<FormField> second{field("", 6)};
  edit::editForm(*rig.ctx, second);
  EXPECT_EQ(second[0].text, "KEEP");
}

TEST(FormEditor, DrawsCellsFieldsAndCursor) {
  // Ends with the cursor on the second cell of the second field.
  for (int mode : {12, 9}) {
    SCOPED_TRACE(mode);
    FormRig rig("key Down\nkey Right\nkey Enter\n", mode);
    std::vector<FormField> fields{field("AB", 2, 0, 5), field("CD", 3, 0, 6)};
    edit::editForm(*rig.ctx, fields);
    const platform::Screen& s = rig.ctx->screen;
    const int h = s.cellHeight();
    // Collects the colours found in one character cell. Row and col count from 1 and a cell is 8
    // pixels wide, so row 5, column 10 covers x 72 to 79 and y 4h to 5h - 1.
    auto colorsIn = [&](int row, int col) {
      std::set<int> seen;
      for (int y = h * (row - 1); y < h * row; ++y)
        for (int x = 8 * (col - 1); x < 8 * col; ++x) seen.insert(s.getPixel(x, y));
      return seen;
    };
    EXPECT_EQ(colorsIn(5, 10), (std::set<int>{0, 10}));      // a field left behind: colour 10
    EXPECT_EQ(colorsIn(6, 10), (std::set<int>{0, 14}));      // the current field: colour 14
    EXPECT_EQ(colorsIn(6, 11), (std::set<int>{0, 9, 14}));   // the cursor line on its left edge
    // The cursor line fills the full cell height at x = 80, the leftmost pixel column of text
    // column 11.
    for (int y = h * 5; y < h * 6; ++y) EXPECT_EQ(s.getPixel(8 * 10, y), 9);
    EXPECT_EQ(colorsIn(6, 12), (std::set<int>{0}));          // a blank cell of the current field
    // The cell boxes of colour 1 show below the cells and right of the last one.
    EXPECT_EQ(s.getPixel(8 * 9 + 3, h * 6), 1);
    // The second field has three cells, columns 10 to 12, so x = 96 is the first pixel past them.
    EXPECT_EQ(s.getPixel(8 * 12, h * 6 - 3), 1);
    // The first field has two cells, so its box edge is at x = 88, one cell further left.
    EXPECT_EQ(s.getPixel(8 * 11, h * 5 - 3), 1);
    EXPECT_EQ(s.textAt(5, 10, 2), "AB");
    EXPECT_EQ(s.textAt(6, 10, 3), "CD ");
  }
}

// Each trim works on one end and leaves inner blanks alone. Blank and empty strings are included
// because there is no other character to stop at.
TEST(FormEditor, Trims) {
  EXPECT_EQ(edit::trimRight("  a b  "), "  a b");
  EXPECT_EQ(edit::trimLeft("  a b  "), "a b  ");
  EXPECT_EQ(edit::trimRight(std::string("a\t")), "a\t");  // only the blank goes
  EXPECT_EQ(edit::trimLeft("   "), "");
  EXPECT_EQ(edit::trimRight(""), "");
}

// Scans codes 32 to 166 in ascending order, so the expected string has to be in code order too.
TEST(FormEditor, FileNameCharacters) {
  std::string accepted;
  for (int k = 32; k < 167; ++k)
    if (edit::fieldAccepts(3, uint8_t(k))) accepted += char(k);
  std::string expected = "!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`abcdefghijklmnopqrstuvwxyz{}~";
  EXPECT_EQ(accepted, expected);
  // Even type 0 has limits: 31 and 167 lie just outside the range scanned above.
  EXPECT_FALSE(edit::fieldAccepts(0, 31));
  EXPECT_FALSE(edit::fieldAccepts(0, 167));
  EXPECT_TRUE(edit::fieldAccepts(7, 'x'));  // an unknown type takes everything
}

// askFileName: typed name and mode against the files already there.
struct NameCase {
  const char* what;
  // Cast to FileNameKind. In the table, 1 yields a numbered .#NN name, 2 a .CIR name and 3 a .DXF
  // name.
  int mode;
  std::vector<std::string> existing;
  const char* script;
  std::string expected;
  // Put on the clipboard before the dialog opens, for the scripts that paste with Ctrl+F5.
  std::string clipboard;
};

// Numbered names take the lowest free number: with #00 and #02 present, PLAN becomes PLAN.#01. The
// .CIR and .DXF names carry no number, so an existing PLAN.CIR is simply named again.
TEST(FileNameDialog, Names) {
  std::vector<std::string> all;
  // Numbers below 10 get a leading zero, giving PLAN.#00 to PLAN.#99, so that no two-digit number
  // is left free.
  for (int n = 0; n <= 99; ++n) all.push_back("PLAN.#" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  const std::vector<NameCase> cases = {
      {"first free number", 1, {"PLAN.#00", "PLAN.#01"}, "type PLAN\nkey Enter\n", "PLAN.#02", ""},
      {"a gap is taken", 1, {"PLAN.#00", "PLAN.#02"}, "type PLAN\nkey Enter\n", "PLAN.#01", ""},
      {"names are matched without regard to case", 1, {"plan.#00"}, "type PLAN\nkey Enter\n", "PLAN.#01", ""},
      {"nothing there", 1, {}, "type PLAN\nkey Enter\n", "PLAN.#00", ""},
      {"all hundred taken: 99 is overwritten", 1, all, "type PLAN\nkey Enter\n", "PLAN.#99", ""},
      {"empty name", 1, {}, "key Enter\n", "", ""},
      {"block file", 2, {"PLAN.CIR"}, "type PLAN\nkey Enter\n", "PLAN.CIR", ""},
      {"DXF file", 3, {}, "type PLAN\nkey Enter\n", "PLAN.DXF", ""},
      {"DXF with an empty name", 3, {}, "key Enter\n", "", ""},
      {"a pasted name stops at a character a name cannot hold", 2, {}, "key Ctrl+F5\nkey Enter\n", "AB.CIR",
       "AB/../CD"},
      {"a pasted name is cut to eight characters", 3, {}, "key Ctrl+F5\nkey Enter\n", "LONGNAME.DXF",
       "LONGNAME1234"},
      {"a pasted path gives no name", 1, {}, "key Ctrl+F5\nkey Enter\n", "", "../../etc/x"},
      {"a name typed in small letters is made capitals", 1, {"pneu.#00"}, "type pneu\nkey Enter\n", "PNEU.#01", ""},
      {"a block name too", 2, {}, "type pneu\nkey Enter\n", "PNEU.CIR", ""},
      {"a DXF name too, only the letters", 3, {}, "type e_pneu~1\nkey Enter\n", "E_PNEU~1.DXF", ""},
  };
  for (const NameCase& k : cases) {
    SCOPED_TRACE(k.what);
    test::Harness h(rigOptions(k.script));
    // The files must exist in the work directory before the dialog runs. The temporary stream
    // closes at the end of the statement, so each file is complete by then.
    for (const auto& name : k.existing) std::ofstream(fs::path(h.workDir()) / name) << "150\r\n";
    // An old name is set first so that the rows expecting an empty string prove the dialog cleared
    // it, not that it was empty all along.
    h.ctx().state.currentFileName = "OLD.#00";
    h.ctx().state.clipboard = k.clipboard;
    edit::askFileName(h.ctx(), edit::FileNameKind(k.mode));
    EXPECT_EQ(h.ctx().state.currentFileName, k.expected);
  }
}

// The pasted text begins with a point, which a file name refuses, so nothing is kept. The cells on
// the screen must be as blank as the resulting name, not still show the pasted path.
TEST(FileNameDialog, APastedNameShowsWhatIsUsed) {
  test::Harness h(rigOptions("key Ctrl+F5\nkey Enter\n"));
  h.ctx().state.clipboard = "../../tmp/evil name";
  edit::askFileName(h.ctx(), edit::FileNameKind::Drawing);
  EXPECT_EQ(h.ctx().screen.textAt(6, 20, 8), "        ");
  EXPECT_EQ(h.ctx().state.currentFileName, "");
}

TEST(FileNameDialog, FrameAndPrompt) {
  test::Harness h(rigOptions("type AB\nkey Enter\n"));
  edit::askFileName(h.ctx(), edit::FileNameKind::Dxf);
  const platform::Screen& s = h.ctx().screen;
  EXPECT_EQ(s.textAt(6, 5, 13), "Name of File:");
  // The field shows the typed name padded to its eight cells, without the extension.
  EXPECT_EQ(s.textAt(6, 20, 8), "AB      ");
  EXPECT_EQ(s.getPixel(20, 90), 15);   // left edge of the frame
  EXPECT_EQ(s.getPixel(230, 90), 15);  // right edge
  EXPECT_EQ(s.getPixel(100, 74), 15);  // top edge at 65 x 16 / 14
  EXPECT_EQ(s.getPixel(100, 103), 15); // bottom edge at 90 x 16 / 14
  EXPECT_EQ(s.textColor(), 15);
}

}  // namespace
}  // namespace vx
