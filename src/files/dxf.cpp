// DXF export. The drawing is not walked by a writer of its own: the export
// runs the ordinary full redraw into the DXF sink, and every line, point,
// circle and arc drawn appends its entity here.
// The file is the header copied from "DXF.INC", one ENTITIES section, EOF.
#include "files/dxf.h"

#include <cmath>
#include <optional>
#include <string>

#include "model/numtext.h"
#include "render/redraw.h"

namespace vx::files {

namespace {

// One line of the export file.
void put(std::string& out, const std::string& s) {
  out += s;
  out += "\r\n";
}

// A group: its code line, then its value line.
void group(std::string& out, const char* code, const std::string& value) {
  put(out, code);
  put(out, value);
}

// What every entity starts with: its type and layer 0.
void beginEntity(std::string& out, const char* type) {
  group(out, "  0", type);
  group(out, "  8", "0");
}

// A single-precision value in the 7-digit print format.
std::string num7(float v) { return model::printFormat(double(v), 7); }

// The line-type name: "LT" and the last character of the type's decimal
// form, so that the custom type 10 writes LT0.
std::string lineTypeName(int type) {
  const std::string d = std::to_string(type);
  return "LT" + d.substr(d.size() - 1);
}

// Arc angle for groups 50 and 51: the single-precision radians the screen
// arc uses, turned back into degrees with pi in double precision.
std::string arcAngleText(float degrees) {
  const double pi = 4.0 * std::atan(1.0);
  const float radians = float(pi * double(degrees) / 180.0);
  return model::printFormat(double(radians) * 180.0 / pi, 15);
}

// Shows a one-line message on the status line until a key is pressed,
// then blanks it again.
void reportFailure(render::Stage c, const std::string& message) {
  std::string text = message.substr(0, 79);
  c.screen().setTextColor(13);
  c.screen().printAt(1, 1, text);
  c.screen().setTextColor(15);
  c.machine.waitKey();
  c.screen().printAt(1, 1, std::string(text.size(), ' '));
}

// The colour group of a screen colour.
void colorGroup(std::string& out, int screenColor) { group(out, " 62", num7(float(dxfColor(screenColor)))); }

}  // namespace

int dxfColor(int screenColor) {
  switch (screenColor) {
    case 1: case 9: return 5;
    case 2: case 10: return 3;
    case 3: case 11: return 4;
    case 4: case 12: return 1;
    case 5: case 13: return 6;
    case 6: case 14: return 2;
    case 7: case 15: return 7;
    default: return 0;
  }
}

void DxfSink::line(float x1, float y1, float x2, float y2, const render::StrokeStyle& style) {
  std::string& o = text_;
  beginEntity(o, "LINE");
  group(o, "  6", lineTypeName(style.lineType));
  colorGroup(o, style.color);
  group(o, " 10", num7(x1));
  group(o, " 20", num7(y1));
  group(o, " 11", num7(x2));
  group(o, " 21", num7(y2));
}

void DxfSink::point(float x, float y, int color) {
  std::string& o = text_;
  beginEntity(o, "POINT");
  colorGroup(o, color);
  group(o, " 10", num7(x));
  group(o, " 20", num7(y));
}

void DxfSink::circle(float x, float y, float r, const render::StrokeStyle& style) {
  std::string& o = text_;
  beginEntity(o, "CIRCLE");
  colorGroup(o, style.color);
  group(o, " 10", num7(x));
  group(o, " 20", num7(y));
  group(o, " 40", num7(r));
}

void DxfSink::arc(float x, float y, float a1, float a2, float r, const render::StrokeStyle& style) {
  std::string& o = text_;
  beginEntity(o, "ARC");
  colorGroup(o, style.color);
  group(o, " 10", num7(x));
  group(o, " 20", num7(y));
  group(o, " 40", num7(r));
  group(o, " 50", arcAngleText(a1));
  group(o, " 51", arcAngleText(a2));
}

std::optional<std::string> dxfFileText(render::Stage c) {
  // The header is read first: without it there is nothing sensible to write.
  const std::optional<std::string> header = c.machine.dos().readSupport("DXF.INC");

  std::string out;
  // Copied line by line, each line ended with CR LF whatever it had; a DOS
  // end-of-file mark ends the copy.
  std::string h = header.value_or(std::string());
  if (size_t z = h.find('\x1a'); z != std::string::npos) h.resize(z);
  size_t pos = 0;
  while (pos < h.size()) {
    size_t nl = h.find('\n', pos);
    std::string ln = h.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!ln.empty() && ln.back() == '\r') ln.pop_back();
    put(out, ln);
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  group(out, "0", "SECTION");
  group(out, "  2", "ENTITIES");

  {
    DxfSink sink;
    render::redrawInto(c, sink);
    out += sink.text();
  }
  group(out, "  0", "ENDSEC");
  group(out, "   0", "EOF");
  if (!header) return std::nullopt;
  return out;
}

void exportDxf(render::Stage c, const std::string& name) {
  if (name.empty()) {
    render::redrawAll(c);
    return;
  }
  const std::optional<std::string> out = dxfFileText(c);
  std::string failure;
  if (!out) {
    failure = "Unable to find this file : DXF.INC";
  } else {
    platform::WriteResult w = c.machine.dos().writeFile(name, *out);
    if (!w.ok) failure = w.message.empty() ? "Unable to write " + name : w.message;
  }
  render::redrawAll(c);
  if (!failure.empty()) reportFailure(c, failure);
}

}  // namespace vx::files
