// The form editor through which every typed input goes: fixed-length text
// fields on the text grid, edited with the cursor keys, insert and overwrite,
// a clipboard kept for the whole run and per-field character classes. On top
// of it the file-name dialog that builds the names for SAVE, BLOCK SAVE and
// the DXF export.
#include "edit/form.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "edit/session.h"
#include "machine/mouse.h"

namespace vx::edit {

namespace {

// Colours of the form.
constexpr int kCellColor = 1;      // the boxes behind the cells
constexpr int kFieldColor = 10;    // a field that is not being edited
constexpr int kCurrentColor = 14;  // the field being edited
constexpr int kCursorColor = 9;    // the cursor line

// Scan codes of the extended keys the editor knows.
enum Scan : unsigned char {
  kF2 = 60,  // beside the original: a form's list (FormExtras)
  kHome = 71,
  kUp = 72,
  kPgUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPgDn = 81,
  kIns = 82,
  kDel = 83,
  kCtrlF3 = 96,
  kCtrlF4 = 97,
  kCtrlF5 = 98,
  kCtrlF10 = 103,
  kCtrlEnd = 117,
  kCtrlHome = 119,
};

constexpr char ctrl(char letter) { return char(letter - 'A' + 1); }

bool printable(unsigned char k) { return k > 31 && k < 167; }

// One field being edited: its text holds at least `length` characters (a
// pasted clipboard may make it longer; the cells show the first `length`).
struct Editor {
  Session& c;
  std::vector<FormField>& fields;
  int h;            // character height in pixels
  size_t current = 0;
  int cursor = 0;   // cell index within the current field, 0..length-1
  bool insert = false;

  FormField& field() { return fields[current]; }
  int lastCell() const { return std::max(fields[current].length, 1) - 1; }

  // The characters shown in the cells of field f.
  std::string cells(const FormField& f) const {
    std::string s = f.text.substr(0, size_t(std::max(f.length, 0)));
    s.resize(size_t(std::max(f.length, 0)), ' ');
    return s;
  }

  void show(const FormField& f, int color) {
    c.screen.setTextColor(color);
    c.screen.printAt(f.row, f.column, cells(f));
  }

  // The current field's text, at least as long as its cells (a paste may
  // have left it shorter).
  std::string& text() {
    std::string& t = field().text;
    if (t.size() < size_t(lastCell()) + 1) t.resize(size_t(lastCell()) + 1, ' ');
    return t;
  }

  void drawCursor() {
    const int x = 8 * (field().column + cursor - 1);
    const int top = h * (field().row - 1);
    c.screen.line(x, top, x, top + h - 1, kCursorColor);
  }

  void right() { cursor = std::min(cursor + 1, lastCell()); }
  void left() { cursor = std::max(cursor - 1, 0); }

  // Removes the character under the cursor; the rest of the field's cells
  // move left and a blank fills the last cell.
  void del() {
    std::string& t = text();
    const size_t last = size_t(lastCell());
    for (size_t i = size_t(cursor); i < last; ++i) t[i] = t[i + 1];
    t[last] = ' ';
  }

  void type(char ch) {
    std::string& t = text();
    if (insert) {
      for (size_t i = size_t(lastCell()); i > size_t(cursor); --i) t[i] = t[i - 1];
    }
    t[size_t(cursor)] = ch;
    right();
  }

  int firstNonBlank() {
    const std::string s = cells(field());
    size_t p = s.find_first_not_of(' ');
    return p == std::string::npos ? -1 : int(p);
  }
  int lastNonBlank() {
    const std::string s = cells(field());
    size_t p = s.find_last_not_of(' ');
    return p == std::string::npos ? -1 : int(p);
  }

  // Ctrl+F5. Any field but a file name takes the clipboard whole, however
  // long and whatever it holds. A file name keeps only what the name will
  // be made of: the characters up to the first one a name cannot hold, at
  // most as many as the cells, so the field never shows text that is not
  // used. False when more than trailing blanks was left out.
  bool paste(const std::string& clip) {
    FormField& f = field();
    if (f.type != 3) {
      f.text = clip;
      return true;
    }
    const size_t cells = size_t(std::max(f.length, 0));
    size_t n = 0;
    while (n < clip.size() && n < cells && fieldAccepts(3, static_cast<unsigned char>(clip[n]))) ++n;
    f.text = clip.substr(0, n);
    f.text.resize(cells, ' ');
    return clip.find_first_not_of(' ', n) == std::string::npos;
  }

  void goToField(size_t f) {
    show(field(), kFieldColor);
    current = f;
    cursor = 0;
  }
};

}  // namespace

std::string trimRight(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string trimLeft(const std::string& s) {
  size_t p = 0;
  while (p < s.size() && s[p] == ' ') ++p;
  return s.substr(p);
}

bool fieldAccepts(int type, unsigned char k) {
  if (!printable(k)) return false;
  switch (type) {
    case 1:
      return k == ' ' || (k >= '0' && k <= '9');
    case 2:
      return k == ' ' || k == '-' || k == '.' || (k >= '0' && k <= '9');
    case 3:
      return k == '!' || (k >= 35 && k <= 41) || k == '-' || (k >= '0' && k <= '9') || (k >= 64 && k <= 90) ||
             (k >= 94 && k <= 123) || k == '}' || k == '~';
    default:
      return true;
  }
}

void editForm(Session& c, std::vector<FormField>& fields, const FormExtras& extras) {
  if (fields.empty()) return;
  Editor ed{c, fields, c.screen.cellHeight()};
  c.machine.discardKey();

  for (FormField& f : fields) {
    f.text.resize(size_t(std::max(f.length, 0)), ' ');
    const std::string shown = ed.cells(f);
    for (int i = 0; i < f.length; ++i) {
      const int x = f.column + i, y = f.row;
      c.screen.filledBox(8 * (x - 1), ed.h * (y - 1), 8 * x, ed.h * y, kCellColor);
      c.screen.setTextColor(kFieldColor);
      c.screen.printAt(y, x, std::string(1, shown[size_t(i)]));
    }
  }

  const size_t lastField = fields.size() - 1;
  if (extras.mark) extras.mark(c, fields);
  for (;;) {
    ed.show(ed.field(), kCurrentColor);
    ed.drawCursor();
    const std::string key = c.machine.waitKey();
    if (key.empty()) continue;
    const unsigned char k = static_cast<unsigned char>(key[0]);
    const size_t fieldBefore = ed.current;
    struct MarkOnLeaving {  // the marks after a change of field
      const FormExtras& extras;
      Editor& ed;
      size_t before;
      ~MarkOnLeaving() {
        if (extras.mark && ed.current != before) extras.mark(ed.c, ed.fields);
      }
    } markOnLeaving{extras, ed, fieldBefore};

    if (k == 0 && key.size() >= 2 && static_cast<unsigned char>(key[1]) == kF2 && extras.list &&
        int(ed.current) == extras.listField) {
      extras.list(c, fields);
      for (FormField& f : fields) ed.show(f, kFieldColor);
      ed.cursor = 0;
      if (extras.mark) extras.mark(c, fields);
      continue;
    }
    if (k == 0 && key.size() >= 2) {
      switch (static_cast<unsigned char>(key[1])) {
        case kRight: ed.right(); break;
        case kLeft: ed.left(); break;
        case kDel: ed.del(); break;
        case kHome: {
          const int p = ed.firstNonBlank();
          ed.cursor = p < 0 ? 0 : p;
          break;
        }
        case kCtrlHome: ed.cursor = 0; break;
        case kEnd: {
          const int p = ed.lastNonBlank();
          ed.cursor = p < 0 ? ed.lastCell() : std::min(p + 1, ed.lastCell());
          break;
        }
        case kCtrlEnd: ed.cursor = ed.lastCell(); break;
        case kDown: ed.goToField(std::min(ed.current + 1, lastField)); break;
        case kUp: ed.goToField(ed.current == 0 ? 0 : ed.current - 1); break;
        case kPgDn: ed.goToField(lastField); break;
        case kPgUp: ed.goToField(0); break;
        case kIns: ed.insert = !ed.insert; break;
        case kCtrlF3:
          ed.field().text.assign(size_t(std::max(ed.field().length, 0)), ' ');
          ed.cursor = 0;
          break;
        case kCtrlF4: c.state.clipboard = ed.field().text; break;
        case kCtrlF5:
          if (!ed.paste(c.state.clipboard)) c.machine.beep();
          break;
        case kCtrlF10: goto done;
        default: break;
      }
      continue;
    }
    if (printable(k)) {
      if (!fieldAccepts(ed.field().type, k)) {
        c.machine.beep();
        continue;
      }
      ed.type(char(k));
      continue;
    }
    switch (char(k)) {
      case '\r': goto done;
      case '\b':
        if (ed.cursor > 0) {
          ed.left();
          ed.del();
        }
        break;
      case ctrl('D'): ed.right(); break;
      case ctrl('S'): ed.left(); break;
      case ctrl('X'): ed.goToField(std::min(ed.current + 1, lastField)); break;
      case ctrl('E'): ed.goToField(ed.current == 0 ? 0 : ed.current - 1); break;
      default: break;
    }
  }
done:
  if (extras.mark) extras.mark(c, fields);
  for (FormField& f : fields) {
    std::replace(f.text.begin(), f.text.end(), '\0', ' ');
    f.text = trimRight(f.text);
  }
}

void askFileName(Session& c, FileNameKind kind) {
  const int h = c.screen.cellHeight();
  platform::hidePointer(c.machine);
  const int top = int(std::lround(65.0 * h / 14)), bottom = int(std::lround(90.0 * h / 14));
  c.screen.filledBox(20, top, 230, bottom, 0);
  c.screen.box(20, top, 230, bottom, 15);
  c.screen.setTextColor(15);
  c.screen.printAt(6, 5, "Name of File:");

  c.state.currentFileName.clear();
  std::vector<FormField> fields{{6, 20, " ", 8, 3}};
  editForm(c, fields);
  c.screen.setTextColor(15);
  platform::showPointer(c.machine);

  // The field holds only file-name characters (a paste keeps no others);
  // taking the name up to the first character a name cannot hold (no
  // blank, no point, no path separator) and to 8 characters once more
  // keeps the file in the working folder under a name of the usual form.
  std::string name;
  for (char ch : fields[0].text) {
    if (name.size() == 8 || !fieldAccepts(3, static_cast<unsigned char>(ch))) break;
    name += ch;
  }
  if (name.empty()) return;
  // New files are named in capitals, as DOS named them whatever was typed;
  // an existing file in other letters is still the one found and replaced.
  for (char& ch : name)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  switch (kind) {
    case FileNameKind::Drawing: {
      std::string chosen;
      for (int n = 0; n <= 99; ++n) {
        chosen = name + ".#" + char('0' + n / 10) + char('0' + n % 10);
        const std::string path = c.machine.dos().resolve(chosen);
        if (path.empty()) break;
        std::ifstream probe(path, std::ios::binary);
        if (!probe.is_open()) break;  // any failure to open counts as free
      }
      c.state.currentFileName = chosen;  // all taken: the last one, 99
      break;
    }
    case FileNameKind::Block: c.state.currentFileName = name + ".CIR"; break;
    case FileNameKind::Dxf: c.state.currentFileName = name + ".DXF"; break;
  }
}

}  // namespace vx::edit
