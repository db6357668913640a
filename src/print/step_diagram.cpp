// The step diagram as a picture.
#include "print/step_diagram.h"

#include <string>

#include "circuit/steps.h"
#include "render/primitives.h"
#include "render/text.h"

namespace vx::print {

namespace {

constexpr float kNames = 1.5f;   // the names' column
constexpr float kStep = 1.0f;    // a step's width
constexpr float kRow = 1.0f;     // a row's height, extended above retracted
constexpr float kPitch = 1.5f;   // from one row to the next
constexpr float kThick = 0.02f;  // half the thick line's width
constexpr int kThin = 7, kInk = 15;
constexpr float kSignal = 0.1f;  // a signal line right of its step's start
constexpr float kHead = 0.06f;   // its arrowhead's length

}  // namespace

files::Picture stepDiagramPicture(render::Stage c, const circuit::StepDiagram& d) {
  const std::vector<std::string>& conditions = d.conditions;
  files::PictureOutput sink;
  model::ViewState view = c.view();
  view.zoom = 100;
  view.originX = -2;
  view.originY = -float(d.rows.size()) * kPitch - 1;
  render::Canvas out(c.canvas, view, sink);
  const render::FontTable& font = c.scene.font;
  const int steps = int(d.steps.size());
  const float right = kNames + kStep * float(steps);
  const float bottom = -kPitch * float(d.rows.size()) + (kPitch - kRow);

  // The columns: a thin line at every step's border, its number above.
  render::setLineType(out, 0);
  render::setColor(out, kThin);
  for (int k = 0; k <= steps; ++k) {
    const float x = kNames + kStep * float(k);
    render::line(out, x, 0.25f, x, bottom);
  }
  for (int k = 0; k < steps; ++k) {
    const float x = kNames + kStep * (float(k) + 0.4f);
    render::drawText(out, font, std::to_string(d.steps[size_t(k)]), x, 0.35f, 0, 0.2f, kInk);
    if (size_t(k) < conditions.size() && !conditions[size_t(k)].empty())
      render::drawText(out, font, conditions[size_t(k)], kNames + kStep * float(k) + 0.05f, 0.7f, 0, 0.12f, kThin);
  }

  // The rows: the retracted and the extended position thin, the way the
  // cylinder goes thick.
  for (size_t i = 0; i < d.rows.size(); ++i) {
    const circuit::StepDiagram::Row& row = d.rows[i];
    const float y0 = -kPitch * float(i) - kRow;  // retracted
    render::setColor(out, kThin);
    render::line(out, kNames, y0, right, y0);
    render::line(out, kNames, y0 + kRow, right, y0 + kRow);
    render::drawText(out, font, row.name, 0, y0 + 0.35f, 0, 0.25f, kInk);
    render::drawText(out, font, "0", kNames - 0.2f, y0 - 0.05f, 0, 0.12f, kThin);
    render::drawText(out, font, "1", kNames - 0.2f, y0 + kRow - 0.05f, 0, 0.12f, kThin);
    render::setColor(out, kInk);
    for (int k = 0; k < steps && size_t(k) + 1 < row.positions.size(); ++k) {
      const float x1 = kNames + kStep * float(k), x2 = x1 + kStep;
      const float y1 = y0 + kRow * float(row.positions[size_t(k)]), y2 = y0 + kRow * float(row.positions[size_t(k) + 1]);
      for (float o : {-kThick, 0.0f, kThick}) render::line(out, x1, y1 + o, x2, y2 + o);
    }
  }
  // The signal lines: where a step's condition names sensors, a thin line
  // just right of the step's start, from where the previous step's
  // movement ends (where it works the sensor; the top of the columns
  // before the first step, or after a step that moved nothing) to each
  // move the step starts, with an arrowhead on the move's line.
  auto moves = [&](size_t i, int k) {
    const std::vector<int>& p = d.rows[i].positions;
    return size_t(k) + 1 < p.size() && p[size_t(k)] != p[size_t(k) + 1];
  };
  auto at = [&](size_t i, int k) { return -kPitch * float(i) - kRow + kRow * float(d.rows[i].positions[size_t(k)]); };
  render::setColor(out, kInk);
  for (int k = 0; k < steps; ++k) {
    if (size_t(k) >= conditions.size() || circuit::parseCondition(conditions[size_t(k)]).empty()) continue;
    float from = 0.25f;
    for (size_t i = 0; k > 0 && i < d.rows.size(); ++i)
      if (moves(i, k - 1)) {
        from = at(i, k);
        break;
      }
    const float x = kNames + kStep * float(k) + kSignal;
    for (size_t i = 0; i < d.rows.size(); ++i) {
      if (!moves(i, k)) continue;
      // The move's line, kSignal past its start.
      const float start = at(i, k), to = start + (at(i, k + 1) > start ? kSignal : -kSignal);
      if (to == from) continue;
      const float down = to < from ? 1.0f : -1.0f;  // the arrow's way, from its tip back
      render::line(out, x, from, x, to);
      render::line(out, x, to, x - kHead / 2, to + down * kHead);
      render::line(out, x, to, x + kHead / 2, to + down * kHead);
    }
  }

  c.canvas.pen = out.pen;
  return std::move(sink.picture());
}

}  // namespace vx::print
