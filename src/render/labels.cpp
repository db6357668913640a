// Reference labels and attribute texts: which symbols carry which, where
// they stand for each rotation and flip, and drawing them in stroke text.
#include "render/labels.h"

#include <array>
#include <string>
#include <vector>

#include "model/numtext.h"
#include "model/symbol_groups.h"
#include "render/text.h"

namespace vx::render {

namespace {

// An offset (dx, dy) per rotation 1..4; dx is multiplied by g where marked.
struct Off {
  float dx;
  // When set, dx is scaled by the flip factor g that drawLabels derives; dy is never scaled.
  bool g;
  float dy;
};
using Offsets = Off[4];

// The text drawn is the prefix followed directly by the instance number; at[rotation - 1] gives
// its offset from the insertion point.
struct LabelRule {
  model::SymbolGroup symbols;
  const char* prefix;
  Offsets at;
};

// Row order matters: a symbol found in several groups takes the first matching row, and its index
// is what RuleSet::label holds.
const LabelRule kLabels[] = {
    {model::kCylinders, "C", {{0, false, 0.375f}, {-0.375f, true, 0}, {0, false, -0.375f}, {0.375f, true, 0}}},
    {model::kPowerUnits, "PM", {{0.4f, true, 0.25f}, {-0.25f, true, 0.4f}, {-0.4f, true, -0.25f}, {0.25f, true, -0.4f}}},
    {model::kAirPreparation, "CND", {{0, false, 0.35f}, {-0.35f, true, 0}, {0, false, -0.35f}, {0.35f, true, 0}}},
    {model::kPressureValves, "R", {{0.5f, true, 0.25f}, {-0.25f, true, 0.5f}, {-0.5f, true, -0.25f}, {0.25f, true, -0.5f}}},
    {model::kFlowValves,
     "F",
     {{0.3f, true, 0.5f}, {-0.5f, true, 0.3f}, {-0.3f, true, -0.5f}, {0.5f, true, -0.3f}}},
    {model::kDirectionalValves,
     "D",
     {{0.5f, true, 0.5f}, {-0.5f, true, 0.5f}, {-0.5f, true, -0.5f}, {0.5f, true, -0.5f}}},
    {model::kIndicators,
     "I",
     {{0.4f, true, 0.7f}, {-0.7f, true, 0.4f}, {-0.4f, true, -0.7f}, {0.7f, true, -0.4f}}},
    {model::kFluidLogic,
     "FL",
     {{0, false, 0.5f}, {-0.5f, true, 0}, {0, false, -0.5f}, {0.5f, true, 0}}},
    {model::kElectronicLogic,
     "EL",
     {{0, false, 0.5f}, {-0.5f, true, 0}, {0, false, -0.5f}, {0.5f, true, 0}}},
};

// Which part of the record an attribute text shows.
enum class Field { Whole, First, Second, Third };

// Unlike labels, several of these can apply to one symbol, and each one that does is drawn.
struct TextRule {
  model::SymbolGroup symbols;
  Field field;
  float height;
  Offsets at;
};

// A row's index is its bit in RuleSet::texts, and rows are drawn from first to last.
const TextRule kTexts[] = {
    {model::kElectricalDevices,
     Field::Whole,
     1.0f / 8.0f,
     {{-0.15f, true, 0.4f}, {-0.4f, true, -0.15f}, {0.15f, false, -0.4f}, {0.4f, true, 0.15f}}},
    {model::kTerminalTags,
     Field::Whole,
     1.0f / 10.0f,
     {{-0.1f, false, -0.1f}, {0.1f, false, -0.1f}, {0.1f, false, 0.1f}, {-0.1f, false, 0.1f}}},
    {model::kStepChartSteps,
     Field::First,
     1.0f / 10.0f,
     {{-0.65f, false, -0.1f}, {0.1f, false, -0.65f}, {0.65f, false, 0.1f}, {-0.1f, false, 0.65f}}},
    {model::kStepChartSteps,
     Field::Second,
     1.0f / 12.0f,
     {{0, false, -0.1f}, {0.1f, false, 0}, {0, false, 0.1f}, {-0.1f, false, 0}}},
    {model::kStepsWithActionBelow,
     Field::Third,
     1.0f / 12.0f,
     {{0, false, -0.45f}, {0.45f, false, 0}, {0, false, 0.45f}, {-0.45f, false, 0}}},
    {model::kStepsWithActionAbove,
     Field::Third,
     1.0f / 12.0f,
     {{0, false, 0.4f}, {-0.4f, false, 0}, {0, false, -0.4f}, {0.4f, false, 0}}},
    {model::kStepChartActions,
     Field::Third,
     1.0f / 12.0f,
     {{0.2f, false, -0.1f}, {-0.1f, false, 0.2f}, {-0.2f, false, 0.1f}, {0.1f, false, -0.2f}}},
};

// The label rule (or -1) and the text rules (a bit each) of a symbol,
// looked up once for every symbol the rules can name (all of theirs are
// below 200; any other symbol has none).
struct RuleSet {
  int label = -1;
  // Bit i stands for kTexts[i]: a symbol in kStepChartSteps gets bits 2 and 3 (12), and one also
  // in kStepsWithActionBelow gets bit 4 too (28).
  unsigned texts = 0;
};
constexpr int kRuledSymbols = 256;
// Each text rule needs its own bit in RuleSet::texts.
static_assert(std::size(kTexts) <= 32);

// The table is built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const RuleSet& rulesFor(int symbol) {
  static const auto table = [] {
    std::array<RuleSet, kRuledSymbols> t{};
    for (int s = 0; s < kRuledSymbols; ++s) {
      // The search ends once label is no longer -1, which is how the first matching row wins.
      for (size_t i = 0; i < std::size(kLabels) && t[size_t(s)].label < 0; ++i)
        if (model::inGroup(s, kLabels[i].symbols)) t[size_t(s)].label = int(i);
      for (size_t i = 0; i < std::size(kTexts); ++i)
        if (model::inGroup(s, kTexts[i].symbols)) t[size_t(s)].texts |= 1u << i;
    }
    return t;
  }();
  static const RuleSet none;
  // A symbol outside 0..255 gets the empty rule set instead of indexing past the table.
  return symbol >= 0 && symbol < kRuledSymbols ? table[size_t(symbol)] : none;
}

}  // namespace

// The row must be a valid index into the instance table, as it is used unchecked.
void drawLabels(Canvas& c, const FontTable& font, const model::Drawing& d, int row, int symbol, int flip, int rotation,
                float x, float y, int color) {
  // Flip 1 keeps a marked dx, -1 reverses and doubles it, and any other value drops it: a cylinder
  // at rotation 2 has its label at x - 0.375, x + 0.75 or x.
  const float g = flip == 1 ? 1.0f : flip == -1 ? -2.0f : 0.0f;
  // Rotations 1..4 give 0, 90, 180 and 270 degrees; an unknown rotation still turns the text,
  // though it gets no offset.
  const float angle = float(90 * (rotation - 1));
  const bool known = rotation >= 1 && rotation <= 4;
  auto place = [&](const Offsets& at, float& px, float& py) {
    px = x;
    py = y;
    // This must come before the lookup, since rotation - 1 would otherwise index outside the four
    // offsets.
    if (!known) return;
    const Off& o = at[rotation - 1];
    px = x + (o.g ? o.dx * g : o.dx);
    py = y + o.dy;
  };
  // One value with two uses: labels print it, while attribute texts use it to find their record in
  // the text store.
  const float number = d.instances.number[size_t(row)];
  const RuleSet& rules = rulesFor(symbol);
  if (rules.label >= 0) {
    const LabelRule& rule = kLabels[rules.label];
    float px, py;
    place(rule.at, px, py);
    drawText(c, font, std::string(rule.prefix) + model::numberText(number), px, py, angle, 1.0f / 10.0f, color);
    // A label rule excludes attribute texts, even if the symbol has text bits set.
    return;
  }
  bool haveText = false;
  std::string whole;
  std::vector<std::string> parts;
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    if (!(rules.texts >> i & 1)) continue;
    const TextRule& rule = kTexts[i];
    // The record is fetched and split at the first rule that applies, then shared by the later
    // ones; a symbol with no text rules never reads the store.
    if (!haveText) {
      whole = model::recordText(d.textStore, number);
      // The selection below indexes parts[0] to parts[2] without a size check, so it relies on
      // three entries here.
      parts = model::splitFields(whole, 3);
      haveText = true;
    }
    const std::string& text = rule.field == Field::Whole    ? whole
                              : rule.field == Field::First  ? parts[0]
                              : rule.field == Field::Second ? parts[1]
                                                            : parts[2];
    float px, py;
    place(rule.at, px, py);
    drawText(c, font, text, px, py, angle, rule.height, color);
  }
}

}  // namespace vx::render
