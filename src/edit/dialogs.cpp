// The small dialogs built on the form editor: the title block asked before
// printing, the zoom factor, and the four attribute forms that edit the
// record of a placed instance in the text store. The attribute forms save
// the screen under their frame and put it back afterwards, so the drawing is
// whole again without a redraw.
#include "edit/dialogs.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "edit/catalogue.h"
#include "edit/form.h"
#include "model/numtext.h"
#include "edit/session.h"
#include "machine/mouse.h"

namespace vx::edit {

namespace {

constexpr int kPromptColumn = 5;
constexpr int kFieldColumn = 20;

// A pixel row given in 14-line character units, for the screen's height.
int rowPx(int units, int h) { return int(std::lround(double(units) * h / 14)); }

void frame(Session& c, int x1, int y1, int x2, int y2) {
  c.screen.filledBox(x1, y1, x2, y2, 0);
  c.screen.box(x1, y1, x2, y2, 15);
}

struct Prompted {
  const char* prompt;
  int row;
  std::string text;
  int length;
  int type;
};

// Prints the prompts, runs the form and hands back the right-trimmed texts.
std::vector<std::string> runForm(Session& c, const std::vector<Prompted>& items, const FormExtras& extras = {}) {
  std::vector<FormField> fields;
  c.screen.setTextColor(15);
  for (const Prompted& p : items) {
    c.screen.printAt(p.row, kPromptColumn, p.prompt);
    fields.push_back({p.row, kFieldColumn, p.text, p.length, p.type});
  }
  editForm(c, fields, extras);
  c.screen.setTextColor(15);
  std::vector<std::string> out;
  for (const FormField& f : fields) out.push_back(f.text);
  return out;
}

// The part information form's additions: F2 in the part number opens the
// catalogue list, whose pick fills the part number and the manufacturer;
// a part the catalogue lacks (it would be priced at 0.00) is marked with a
// red "?" after its part number.
FormExtras catalogueAtHand() {
  FormExtras x;
  x.listField = 0;
  auto text = [](const FormField& f) {
    std::string t = f.text;
    std::replace(t.begin(), t.end(), '\0', ' ');
    return trimRight(t);
  };
  x.list = [text](Session& c, std::vector<FormField>& fields) {
    const std::optional<CatalogueEntry> e = pickFromCatalogue(c, text(fields[0]));
    if (!e) return;
    fields[0].text = e->partNumber.substr(0, size_t(fields[0].length));
    fields[1].text = e->manufacturer.substr(0, size_t(fields[1].length));
  };
  x.mark = [text](Session& c, const std::vector<FormField>& fields) {
    const std::string part = text(fields[0]), maker = text(fields[1]);
    bool unknown = false;
    if (!part.empty()) {
      const std::optional<std::string> catalogue = c.machine.dos().readSupport("PART.DAT");
      unknown = catalogue && !inCatalogue(*catalogue, maker, part);
    }
    const FormField& f = fields[0];
    c.screen.setTextColor(12);
    c.screen.printAt(f.row, f.column + f.length + 1, unknown ? "?" : " ");
  };
  return x;
}

// An attribute form of n fields: the screen under the frame is saved, the
// form runs, the screen is put back. The instance's record is taken out of
// the text store before the form and the new one (if any) appended after it.
class AttributeForm {
 public:
  AttributeForm(Session& c, int row, int fieldCount) : c_(c), row_(row) {
    const int h = c.screen.cellHeight();
    platform::hidePointer(c.machine);
    saveX_ = 16;
    saveY_ = rowPx(9, h);
    saved_ = c.screen.capture(16, saveY_, 343, rowPx(14 * fieldCount + 20, h) + 4);
    frame(c, 20, rowPx(9, h), 340, rowPx(14 * fieldCount + 20, h));
  }
  // A form left without Enter (the window closed, or the script ran out,
  // which ends the run) puts the record back where it was, so the drawing
  // saved on the way out still holds it.
  ~AttributeForm() {
    putBack_.reset();  // puts the record back unless the form finished
    if (!saved_.empty()) c_.screen.put(saveX_, saveY_, saved_);
    c_.screen.setTextColor(15);
    platform::showPointer(c_.machine);
  }

  float number() const { return c_.drawing.instances.number[size_t(row_)]; }

  // The record text of the instance, removed from the store; nullopt when
  // the instance has none.
  std::optional<std::string> takeRecord() {
    model::TextStore& store = c_.drawing.textStore;
    const auto p = model::findRecord(store, number());
    if (!p) return std::nullopt;
    // A damaged record without its end marker runs to the end of the store;
    // one without its text marker has an empty text.
    const std::string& chars = store.str();
    const size_t q = chars.find(model::kTextStart, *p), e = chars.find(model::kRecEnd, *p);
    std::string text;
    if (q != std::string::npos && (e == std::string::npos || q < e))
      text = chars.substr(q + 1, (e == std::string::npos ? chars.size() : e) - q - 1);
    const size_t at = *p;
    std::string removed = model::wholeRecord(store, number());
    model::removeRecord(store, number());
    // Until the form finishes, a quit (also one that cannot unwind, as
    // when the display is lost) puts the record back where it was.
    putBack_.emplace(c_, [this, at, removed] {
      model::TextStore& s = c_.drawing.textStore;
      s.insert(std::min(at, s.size()), removed);
    });
    return text;
  }

  // The form ended with Enter: the old record stays removed.
  void finish() {
    if (putBack_) putBack_->dismiss();
  }
  void putRecord(const std::string& text) { model::appendRecord(c_.drawing.textStore, number(), text); }

 private:
  Session& c_;
  int row_;
  int saveX_ = 0, saveY_ = 0;
  std::vector<uint8_t> saved_;
  std::optional<RollBackGuard> putBack_;
};

bool validRow(const Session& c, int row) { return row >= 1 && row <= c.drawing.instanceCount; }

// The number a field's text gives in single precision; nullopt when it has
// none there (a pasted 1E39), so that the field's value is refused.
std::optional<float> singleValue(const std::string& text) {
  const float v = float(model::numericValue(text));
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

void askTitleBlock(Session& c) {
  const int h = c.screen.cellHeight();
  platform::hidePointer(c.machine);
  frame(c, 20, rowPx(65, h), 300, rowPx(180, h));
  auto& tb = c.state.titleBlock;
  tb[5].assign(1, 'N');
  const auto out = runForm(c, {{" COMPANY :", 6, tb[0], 10, 0},
                               {"   TITLE :", 7, tb[1], 10, 0},
                               {"DESCRIPT.:", 8, tb[2], 15, 0},
                               {"    DATE :", 9, tb[3], 8, 0},
                               {"  Number :", 10, tb[4], 7, 0},
                               {"PART LIST:", 11, tb[5], 1, 0}});
  for (size_t i = 0; i < tb.size(); ++i) tb[i] = out[i];
  platform::showPointer(c.machine);
}

float askZoomFactor(Session& c) {
  const int h = c.screen.cellHeight();
  platform::hidePointer(c.machine);
  frame(c, 20, rowPx(65, h), 230, rowPx(90, h));
  const auto out = runForm(c, {{"Zoom scale  :", 6, " ", 8, 2}});
  platform::showPointer(c.machine);
  // A factor beyond single precision is no factor: the view stays.
  return singleValue(out[0]).value_or(0.0f);
}

void editPartInfo(Session& c, int row) {
  if (!validRow(c, row)) return;
  AttributeForm form(c, row, 2);
  const std::string text = form.takeRecord().value_or(std::string(" ") + model::kSep1 + " ");
  const auto parts = model::splitFields(text, 2);  // manufacturer, part number
  const auto out = runForm(c, {{"Part Number :", 2, parts[1], 20, 0}, {"Manufacturer:", 3, parts[0], 8, 0}},
                           catalogueAtHand());
  form.finish();
  if (out[0].empty() && out[1].empty()) return;
  form.putRecord(out[1] + model::kSep1 + out[0]);
}

void editStepConditionAction(Session& c, int row) {
  if (!validRow(c, row)) return;
  AttributeForm form(c, row, 3);
  const std::string text =
      form.takeRecord().value_or(std::string(" ") + model::kSep1 + " " + model::kSep2 + " ");
  const auto parts = model::splitFields(text, 3);
  const auto out = runForm(c, {{"       Step :", 2, parts[0], 4, 0},
                               {"  Condition :", 3, parts[1], 10, 0},
                               {"     Action :", 4, parts[2], 13, 0}});
  form.finish();
  if (out[0].empty() && out[1].empty() && out[2].empty()) return;
  form.putRecord(out[0] + model::kSep1 + out[1] + model::kSep2 + out[2]);
}

void editReference(Session& c, int row) {
  if (!validRow(c, row)) return;
  AttributeForm form(c, row, 1);
  const std::string text = form.takeRecord().value_or("");
  const auto out = runForm(c, {{"  Reference :", 2, text, 8, 0}});
  form.finish();
  if (out[0].empty()) return;
  form.putRecord(out[0]);
}

void editTextAndHeight(Session& c, int row) {
  if (!validRow(c, row)) return;
  AttributeForm form(c, row, 2);
  const std::string text = form.takeRecord().value_or(" ");
  float& scale = c.drawing.instances.scale[size_t(row)];
  const std::string height = trimLeft(model::numberText(scale));
  const auto out = runForm(c, {{"       Text :", 2, text, 20, 0}, {"     Height :", 3, height, 6, 2}});
  form.finish();
  form.putRecord(out[0]);
  // A height beyond single precision is refused: the old one stays.
  if (const std::optional<float> v = singleValue(out[1])) scale = *v;
}

}  // namespace vx::edit
