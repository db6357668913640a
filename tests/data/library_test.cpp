// The built symbol library: layout of the two arrays, well-formed programs,
// pins the wiring rules understand, the junction and text symbols, and
// labels and attribute texts that sit clear of the strokes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "support/harness.h"

namespace {

// Decodes the built symbol programs with a small interpreter and checks the result against what
// wiring and labelling need. Two word arrays are loaded once and shared by the fixture's tests:
// one says where each symbol's program starts, the other holds the program words. program() turns
// one symbol's words into pins, straight segments and a list of ops, which the tests then query.
// The label test also measures sample texts with Font and uses crosses() to find strokes that
// enter a text's box.
struct Pin {
  int kind, x, y;
};
struct Segment {
  double x1, y1, x2, y2;  // drawing units
};
// Pins keep the raw word units of the file, while strokes are in drawing units, 1280 raw units to
// one. When wellFormed is false, the lists hold only what was decoded before the op whose operands
// ran out, though ops includes that op.
struct Program {
  std::vector<Pin> pins;
  std::vector<Segment> strokes;  // lines, and circles and arcs as polygons
  std::vector<int> ops;
  int lastLineType = 0;  // the line type in force after the program
  bool wellFormed = true;
};

// Builds a 1-based array: slot 0 is a zero filler and the file's first little-endian word lands in
// slot 1. A short image leaves zeros at the end and a longer one is cut at rows, so the size shows
// only whether the image parsed: rows + 1, or 0 if it did not.
std::vector<int16_t> loadWords(const std::string& name, size_t rows) {
  std::string bytes = vx::test::readFile(vx::test::dataDir() + "/" + name);
  auto data = vx::platform::parseMemoryImage(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  std::vector<int16_t> w(rows + 1, 0);
  if (!data) return {};
  for (size_t i = 0; i + 1 < data->size() && i / 2 < rows; i += 2)
    w[i / 2 + 1] = int16_t(uint16_t((*data)[i] | ((*data)[i + 1] << 8)));
  return w;
}

class Library : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    start = loadWords("piecea.hyd", 405);
    words = loadWords("pieceb.hyd", 32767);
  }
  static std::vector<int16_t> start, words;

  // Interprets symbol s unrotated at the origin with scale 1, as the renderer does.
  static Program program(int s) {
    Program p;
    // start[s] is the index of the last word before the program, so symbol s owns words start[s] +
    // 1 to start[s + 1] inclusive. That is why the loop steps i before it reads, and why symbol
    // 400 needs start[401].
    int i = start[size_t(s)], end = start[size_t(s) + 1];
    double penX = 0, penY = 0;
    auto arcPoly = [&](double r, double a1, double a2) {
      // An end angle not above the start angle wraps past 360: 270 to 90 becomes 270 to 450. The
      // curve is cut into 32 chords around the pen, which stays where it is. For a full circle a
      // chord strays from the true curve by at most about 0.5% of the radius.
      if (a2 <= a1) a2 += 360;
      for (int k = 0; k < 32; ++k) {
        double t1 = (a1 + (a2 - a1) * k / 32) * M_PI / 180, t2 = (a1 + (a2 - a1) * (k + 1) / 32) * M_PI / 180;
        p.strokes.push_back({penX + r * std::cos(t1), penY + r * std::sin(t1), penX + r * std::cos(t2),
                             penY + r * std::sin(t2)});
      }
    };
    while (i < end) {
      ++i;
      // Integer division drops the fraction towards zero: 80 gives op 1 (line), 160 gives op 2
      // (move), and -1200 gives -15, a pin of that kind. Words between -79 and 79 give op 0, which
      // takes no operands.
      int w = words[size_t(i)], op = w / 80;
      p.ops.push_back(op);
      int operands = (op == 1 || op == 2 || op < 0) ? 2 : (op == 3 || op == 5) ? 1 : op == 31 ? 3 : op == 99 ? 2 : 0;
      // Tested before an operand is read, since i + operands may equal end but not pass it. Going
      // on would take words of the next symbol as operands.
      if (i + operands > end) {
        p.wellFormed = false;
        return p;
      }
      auto arg = [&](int k) { return int(words[size_t(i + k)]); };
      if (op == 1) {
        p.strokes.push_back({penX, penY, penX + arg(1) / 1280.0, penY + arg(2) / 1280.0});
      }
      if (op == 1 || op == 2) {
        penX += arg(1) / 1280.0;
        penY += arg(2) / 1280.0;
      } else if (op < 0) {
        // Pin coordinates are taken as they stand, relative to the symbol's origin; the pen
        // neither shifts them nor moves because of them.
        p.pins.push_back({op, arg(1), arg(2)});
      } else if (op == 3) {
        arcPoly(arg(1) / 1280.0, 0, 360);
      } else if (op == 31) {
        // The radius is in 1/1280 of a drawing unit but the angles are in 1/80 of a degree, so an
        // angle word of 7200 means 90 degrees.
        arcPoly(arg(1) / 1280.0, arg(2) / 80.0, arg(3) / 80.0);
      } else if (op == 5) {
        p.lastLineType = arg(1);
      }
      i += operands;
    }
    return p;
  }
};
std::vector<int16_t> Library::start, Library::words;

bool in(int s, std::initializer_list<int> l) { return std::find(l.begin(), l.end(), s) != l.end(); }

TEST_F(Library, ArraysAreLaidOutForTheInterpreter) {
  ASSERT_EQ(start.size(), 406u) << "piecea.hyd missing or not a memory image";
  ASSERT_EQ(words.size(), 32768u) << "pieceb.hyd missing or not a memory image";
  EXPECT_GE(start[1], 0);
  // Strictly rising starts give each symbol at least one word. Together with start[1] >= 0 and
  // start[401] <= 32767, the last index of words, they keep the interpreter's reads inside the
  // array.
  for (int s = 1; s <= 400; ++s) EXPECT_GT(start[size_t(s) + 1], start[size_t(s)]) << "symbol " << s << " is empty";
  EXPECT_LE(start[401], 32767);
}

TEST_F(Library, EveryProgramStopsExactlyAtTheNextStart) {
  std::set<int> kinds{-5, -15, -55, -75};
  // The small crossed square that stood in for numbers not yet drawn; the
  // pickers show every number, so none may be left in the library.
  const std::vector<int16_t> spareOutline = {160, -160, -160, 80, 320, 0,    80, 0,   320,
                                             80,  -320, 0,    80, 0,   -320, 80, 320, 320};
  for (int s = 1; s <= 400; ++s) {
    Program p = program(s);
    // The range form of std::equal also compares lengths, so only a program of exactly these 18
    // words is rejected; a real symbol that merely begins with the same square passes.
    EXPECT_FALSE(std::equal(words.begin() + start[size_t(s)] + 1, words.begin() + start[size_t(s) + 1] + 1,
                            spareOutline.begin(), spareOutline.end()))
        << "symbol " << s << " is still a spare outline";
    EXPECT_TRUE(p.wellFormed) << "symbol " << s << ": operands run past the next start";
    for (const Pin& pin : p.pins) {
      EXPECT_TRUE(kinds.count(pin.kind)) << "symbol " << s << ": pin kind " << pin.kind;
      // Pins must lie on a grid of 160 raw units, which is 160 / 1280 = 0.125 drawing units. The
      // remainder is 0 for negative multiples too, so pins left of or below the origin pass.
      EXPECT_EQ(pin.x % 160, 0) << "symbol " << s << ": pin x " << pin.x;
      EXPECT_EQ(pin.y % 160, 0) << "symbol " << s << ": pin y " << pin.y;
    }
    // Every program draws something (a text symbol draws its text).
    bool visible = std::any_of(p.ops.begin(), p.ops.end(), [](int op) { return op == 1 || op == 3 || op == 31 || op == 99; });
    EXPECT_TRUE(visible) << "symbol " << s << " draws nothing";
    // A line type stays in force after an instance: symbols leave it solid.
    EXPECT_EQ(p.lastLineType, 0) << "symbol " << s << " leaves line type " << p.lastLineType << " behind";
  }
}

TEST_F(Library, JunctionsAndTheTextSymbol) {
  struct Case {
    int symbol, kind;
  };
  // Symbol 27 joins wires of kind -5 and symbol 126 those of kind -55. The last pin in the program
  // has to sit on the placement point; for earlier pins only the kind is checked.
  for (Case c : {Case{27, -5}, Case{126, -55}}) {
    Program p = program(c.symbol);
    ASSERT_FALSE(p.pins.empty()) << c.symbol;
    EXPECT_EQ(p.pins.back().x, 0) << c.symbol;
    EXPECT_EQ(p.pins.back().y, 0) << c.symbol;
    for (const Pin& pin : p.pins) EXPECT_EQ(pin.kind, c.kind) << c.symbol;
  }
  Program text = program(200);
  EXPECT_TRUE(std::count(text.ops.begin(), text.ops.end(), 99) == 1);
  EXPECT_TRUE(text.pins.empty());
}

// The symbols that the label, attribute and form tables name carry the pins
// their wires need: enough ports of the kinds that group is wired with.
TEST_F(Library, GroupsCarryThePinsTheirWiresNeed) {
  struct Group {
    std::string name;
    std::function<bool(int)> member;
    std::set<int> kinds;  // allowed kinds
    int minPins;
    int needKind;  // at least one pin of this kind
  };
  // The bounds are captured by value because the returned predicate is called long after this
  // lambda's own parameters are gone.
  auto range = [](int a, int b) { return [a, b](int s) { return s >= a && s <= b; }; };
  std::vector<Group> groups = {
      {"cylinders", range(1, 5), {-5}, 1, -5},
      {"pumps and motors", [](int s) { return s >= 6 && s <= 25 && s != 19; }, {-5}, 1, -5},
      {"electric motor", [](int s) { return s == 19; }, {-55}, 2, -55},
      {"air preparation", range(30, 35), {-5}, 2, -5},
      {"pressure valves", range(36, 40), {-5, -15}, 2, -5},
      {"flow valves", [](int s) { return (s >= 41 && s <= 50) || in(s, {111, 112, 116, 117, 120}); }, {-5, -15}, 2, -5},
      {"directional valves", [](int s) { return s >= 51 && s <= 110 && !in(s, {95, 100}); }, {-5, -15}, 2, -5},
      {"indicators", [](int s) { return in(s, {95, 100, 113, 114, 115, 118, 119, 122, 123, 124}); }, {-5, -15, -55}, 1, 0},
      {"fluid logic", [](int s) { return in(s, {129, 134, 139, 143, 144, 148, 149}); }, {-15}, 2, -15},
      {"electronic logic", [](int s) { return in(s, {130, 135, 140, 145, 150}); }, {-55}, 2, -55},
      {"steps", [](int s) { return in(s, {127, 128, 133, 138}); }, {-75}, 2, -75},
      {"step actions, transitions, links", [](int s) { return in(s, {137, 131, 132, 136, 141, 142, 146, 147}); }, {-75}, 1, -75},
      {"electrical devices", [](int s) { return s >= 151 && s <= 199 && !(s >= 171 && s <= 174) && !in(s, {178, 183, 190, 195}); }, {-55}, 2, -55},
      {"wire and terminal tags", [](int s) { return in(s, {178, 183, 190, 195}); }, {-55}, 1, -55},
      {"rails and supplies", range(171, 174), {-55}, 1, -55},
      {"supply, exhaust, reservoir, accumulator", [](int s) { return in(s, {26, 28, 29, 121, 125}); }, {-5}, 1, -5},
      // Further symbols that join the wires of the groups above.
      {"accumulators and gas bottle", range(381, 383), {-5}, 1, -5},
      {"filters with clogging indicators", range(384, 385), {-5, -55}, 2, -5},
      {"proportional valves", range(386, 387), {-5, -55}, 3, -55},
      {"lock valve and pump", range(388, 389), {-5}, 2, -5},
      {"further control devices", range(391, 400), {-55}, 2, -55},
  };
  for (const auto& g : groups)
    for (int s = 1; s <= 400; ++s) {
      if (!g.member(s)) continue;
      Program p = program(s);
      EXPECT_GE(int(p.pins.size()), g.minPins) << g.name << ": symbol " << s;
      // A needKind of 0 asks for no particular kind, so the check starts out satisfied; the
      // indicators use this because they may carry fluid, pilot or electrical pins. minPins counts
      // pins of all allowed kinds together, not just those of needKind.
      bool has = g.needKind == 0;
      for (const Pin& pin : p.pins) {
        EXPECT_TRUE(g.kinds.count(pin.kind)) << g.name << ": symbol " << s << " has a pin of kind " << pin.kind;
        has = has || pin.kind == g.needKind;
      }
      EXPECT_TRUE(has) << g.name << ": symbol " << s << " has no pin of kind " << g.needKind;
    }
  // Valves worked by pilot pressure offer their pilot ports.
  for (int s : {53, 57, 64, 69, 71, 75, 77, 82, 84, 97, 99, 108}) {
    Program p = program(s);
    EXPECT_TRUE(std::any_of(p.pins.begin(), p.pins.end(), [](const Pin& q) { return q.kind == -15; })) << s;
  }
}

// Width of a text in drawing units with the built font.
class Font {
 public:
  Font() { table_ = loadWords("txt.fnt", 29700); }
  bool loaded() const { return !table_.empty(); }
  // A character advances by the largest x of its stroke ends, columns 1 and 3 of the table. A
  // blank has no strokes and counts as 60 units, so at height 0.1 it adds 60 * 0.014 * 0.1 = 0.084
  // drawing units.
  double width(const std::string& text, double height) const {
    double a = 0;
    for (unsigned char ch : text) {
      int n = at(ch, 0, 1);
      double w = 0;
      for (int j = 1; j <= n; ++j) w = std::max({w, double(at(ch, j, 1)), double(at(ch, j, 3))});
      if (ch == 32) w = 60;
      a += w * 0.014 * height;
    }
    return a;
  }

 private:
  // The table is 4 coordinate columns of 55 rows of 135 codes, and row 0 of column 1 holds the
  // stroke count. The final + 1 skips the filler slot of loadWords: the count for 'A' (65) is at
  // 33 + 1 = 34. Codes must lie in 32 to 166.
  int at(int ch, int j, int k) const { return table_[size_t(((k - 1) * 55 + j) * 135 + (ch - 32)) + 1]; }
  std::vector<int16_t> table_;
};

// Liang-Barsky: does the segment enter the rectangle?
bool crosses(const Segment& s, double x0, double y0, double x1, double y1) {
  // t0 and t1 bound the part of the segment inside the edges handled so far. From (0, 0) to (4, 0)
  // against x 1 to 3 and y -1 to 1, the left edge raises t0 to 0.25 and the right edge lowers t1
  // to 0.75, so it crosses. Merely touching the border counts as well.
  double t0 = 0, t1 = 1, dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  double p[4] = {-dx, dx, -dy, dy}, q[4] = {s.x1 - x0, x1 - s.x1, s.y1 - y0, y1 - s.y1};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so no t can be computed: it is either outside for
    // its whole length or not limited by this edge.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      double t = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
    }
  }
  return t0 <= t1;
}

TEST_F(Library, LabelsAndAttributeTextsSitClearOfTheStrokes) {
  Font font;
  ASSERT_TRUE(font.loaded());
  struct Text {
    std::string sample;  // widest text of its field, in digits
    double dx, dy, height;
  };
  auto label = [](const char* prefix, double dx, double dy) {
    return std::vector<Text>{{std::string(prefix) + " 123", dx, dy, 0.1}};
  };
  // Unrotated texts of symbol s; g is 1 for an unmirrored instance and -2
  // for a mirrored one, as the labelling rules have it.
  auto textsOf = [&](int s, double g) -> std::vector<Text> {
    if (s >= 1 && s <= 5) return label("C", 0, 0.375);
    if (s >= 6 && s <= 25) return label("PM", 0.4 * g, 0.25);
    if (s >= 30 && s <= 35) return label("CND", 0, 0.35);
    if (s >= 36 && s <= 40) return label("R", 0.5 * g, 0.25);
    if ((s >= 41 && s <= 50) || in(s, {111, 112, 116, 117, 120})) return label("F", 0.3 * g, 0.5);
    if (in(s, {95, 100, 113, 114, 115, 118, 119, 122, 123, 124})) return label("I", 0.4 * g, 0.7);
    if (s >= 51 && s <= 110) return label("D", 0.5 * g, 0.5);
    if (in(s, {129, 134, 139, 143, 144, 148, 149})) return label("FL", 0, 0.5);
    if (in(s, {130, 135, 140, 145, 150})) return label("EL", 0, 0.5);
    if (in(s, {178, 183, 190, 195})) return {{"1234", -0.1, -0.1, 0.1}};
    if (s >= 151 && s <= 199 && !(s >= 171 && s <= 174)) return {{"12345678", -0.15 * g, 0.4, 0.125}};
    Text step{"1234", -0.65, -0.1, 0.1}, condition{"1234567890", 0, -0.1, 1.0 / 12};
    if (in(s, {127, 128})) return {step, condition, {"1234567890123", 0, -0.45, 1.0 / 12}};
    if (s == 133) return {step, condition};
    if (s == 138) return {step, condition, {"1234567890123", 0, 0.4, 1.0 / 12}};
    if (s == 137) return {{"1234567890123", 0.2, -0.1, 1.0 / 12}};
    return {};
  };
  const double margin = 0.02;
  for (int flip : {1, -1}) {
    // Texts that do not move with a mirrored symbol are checked unmirrored only.
    for (int s = 1; s <= 200; ++s) {
      if (flip == -1 && in(s, {178, 183, 190, 195, 127, 128, 133, 137, 138})) continue;
      Program p = program(s);
      for (const Text& t : textsOf(s, flip == 1 ? 1 : -2)) {
        // The box runs from the text's start point to its width and to 0.9 of its height, about
        // the height of a capital, widened by the margin. A cylinder label at y 0.375 with height
        // 0.1 thus covers y 0.355 to 0.485.
        double x0 = t.dx - margin, y0 = t.dy - margin;
        double x1 = t.dx + font.width(t.sample, t.height) + margin, y1 = t.dy + 0.9 * t.height + margin;
        for (Segment seg : p.strokes) {
          // Only the strokes are mirrored, since the text still reads left to right from its
          // start. That start moves by g instead: an offset of 0.4 becomes -0.8, leaving room for
          // the text to run back towards the symbol.
          seg.x1 *= flip;
          seg.x2 *= flip;
          if (crosses(seg, x0, y0, x1, y1)) {
            ADD_FAILURE() << "symbol " << s << (flip == 1 ? "" : " mirrored") << ": text \"" << t.sample
                          << "\" at (" << t.dx << ", " << t.dy << ") meets the stroke (" << seg.x1 << ", " << seg.y1
                          << ")-(" << seg.x2 << ", " << seg.y2 << ")";
            break;
          }
        }
      }
    }
  }
}

}  // namespace
