// An output that keeps what it receives, for tests of the renderer's
// outputs: one entry per call, in order, with its kind and numbers.
#pragma once

#include <string>
#include <vector>

#include "render/output.h"
#include "render/screen_output.h"

namespace vx::test {

class RecordingOutput : public render::Output {
 public:
  struct Entry {
    std::string kind;     // "line", "point", "circle", "arc", "fill", "text"
    std::vector<float> v; // the call's coordinates and sizes, in order
    int color = 0;
    int lineType = 0;
    std::string text;     // a text run's characters
  };
  std::vector<Entry> entries;
  // What text() answers: true takes every run as text.
  bool takeText = false;

  void line(float x1, float y1, float x2, float y2, const render::StrokeStyle& s) override {
    entries.push_back({"line", {x1, y1, x2, y2}, s.color, s.lineType, {}});
  }
  void point(float x, float y, int color) override { entries.push_back({"point", {x, y}, color, 0, {}}); }
  void circle(float x, float y, float r, const render::StrokeStyle& s) override {
    entries.push_back({"circle", {x, y, r}, s.color, s.lineType, {}});
  }
  void arc(float x, float y, float a1, float a2, float r, const render::StrokeStyle& s) override {
    entries.push_back({"arc", {x, y, a1, a2, r}, s.color, s.lineType, {}});
  }
  void fill(float x, float y, int border, int color) override {
    entries.push_back({"fill", {x, y, float(border)}, color, 0, {}});
  }
  bool text(const render::TextRun& run) override {
    entries.push_back({"text", {run.x, run.y, run.height, run.angle, float(run.flip)}, run.style.color,
                       run.style.lineType, std::string(run.text)});
    return takeText;
  }

  int count(const std::string& kind) const {
    int n = 0;
    for (const Entry& e : entries) n += e.kind == kind;
    return n;
  }
};

// An output that draws on a screen through the interface alone: its lines,
// points, circles, arcs and fills as the screen's output draws them, the
// hops left to the interface's own drawing of them (their gap line, arc
// and point), not the screen's stamps.
class ScreenByCalls : public render::Output {
 public:
  explicit ScreenByCalls(render::ScreenOutput& screen) : s_(screen) {}
  void line(float x1, float y1, float x2, float y2, const render::StrokeStyle& s) override { s_.line(x1, y1, x2, y2, s); }
  void point(float x, float y, int color) override { s_.point(x, y, color); }
  void circle(float x, float y, float r, const render::StrokeStyle& s) override { s_.circle(x, y, r, s); }
  void arc(float x, float y, float a1, float a2, float r, const render::StrokeStyle& s) override {
    s_.arc(x, y, a1, a2, r, s);
  }
  void fill(float x, float y, int border, int color) override { s_.fill(x, y, border, color); }

 private:
  render::ScreenOutput& s_;
};

}  // namespace vx::test
