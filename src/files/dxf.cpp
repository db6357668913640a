// DXF export. The drawing is not walked by a writer of its own: the export
// runs the ordinary full redraw into the DXF output, and every line, point,
// circle and arc drawn appends its entity here.
// The file is the header copied from "DXF.INC", one ENTITIES section, EOF.
#include "files/dxf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/numtext.h"
#include "machine/cp437.h"
#include "machine/text_lines.h"
#include "render/redraw.h"

namespace vx::files {

namespace {

// One line of the export file.
void put(std::string& out, std::string_view s) {
  out += s;
  out += "\r\n";
}

// A group: its code line, then its value line.
void group(std::string& out, const char* code, const std::string& value) {
  put(out, code);
  put(out, value);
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

const char* dxfSymbolLayer(int symbol) {
  if (symbol == 200) return "TEXT";
  if (symbol >= 291 && symbol <= 293) return "FRAME";  // the drawing frames and the title block
  return "SYMBOLS";
}

const char* dxfWireLayer(int lineClass) {
  switch (lineClass) {
    case 11: return "WIRES-MAIN";
    case 13: return "WIRES-ELECTRICAL";
    case 15: return "WIRES-PILOT";
    default: return "WIRES";
  }
}

const char* DxfOutput::layer() const {
  if (!options_.layers) return "0";
  return textDepth_ > 0 ? "TEXT" : itemLayer_;
}

void DxfOutput::begin(const char* type) {
  group(text_, "  0", type);
  group(text_, "  8", layer());
}

void DxfOutput::beginItem(const render::DrawnItem& item) {
  itemLayer_ = item.kind == render::DrawnItem::Kind::Wire ? dxfWireLayer(item.value) : dxfSymbolLayer(item.value);
}

namespace {

// A text's characters as a TEXT entity's value: only those the stroke font
// draws (so no line end can reach the file), the accented letters in the
// file's code page (ANSI 1252, which holds all of them but the peseta
// sign) and the rest as \U+ escapes; a percent sign doubled by another
// would start a control code, so each of them is written as "%%%".
std::string dxfTextValue(std::string_view text) {
  const bool percents = text.find("%%") != std::string_view::npos;
  std::string out;
  for (const char ch : text) {
    const int code = static_cast<unsigned char>(ch);
    if (code < 32 || code > 166) continue;
    if (code == '%' && percents) {
      out += "%%%";
      continue;
    }
    const uint16_t u = platform::kCp437ToUnicode[size_t(code)];
    if (u < 0x7F || (u >= 0xA0 && u <= 0xFF)) {
      out += char(u);
    } else {
      static const char* const hex = "0123456789ABCDEF";
      out += "\\U+";
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(u >> shift) & 15];
    }
  }
  return out;
}

}  // namespace

bool DxfOutput::text(const render::TextRun& run) {
  if (!options_.text) {
    ++textDepth_;
    return false;
  }
  const std::string value = dxfTextValue(run.text);
  if (value.find_first_not_of(' ') == std::string::npos) return true;  // nothing the strokes would show
  std::string& o = text_;
  group(o, "  0", "TEXT");
  group(o, "  8", options_.layers ? "TEXT" : "0");
  colorGroup(o, run.style.color);
  group(o, " 10", num7(run.x));
  group(o, " 20", num7(run.y));
  group(o, " 40", num7(run.capHeight > 0 ? run.capHeight : run.height));
  group(o, "  1", value);
  group(o, " 50", num7(run.angle));
  return true;
}

void DxfOutput::endText() {
  if (textDepth_ > 0) --textDepth_;
}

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

void DxfOutput::line(float x1, float y1, float x2, float y2, const render::StrokeStyle& style) {
  std::string& o = text_;
  begin("LINE");
  group(o, "  6", lineTypeName(style.lineType));
  colorGroup(o, style.color);
  group(o, " 10", num7(x1));
  group(o, " 20", num7(y1));
  group(o, " 11", num7(x2));
  group(o, " 21", num7(y2));
}

void DxfOutput::point(float x, float y, int color) {
  std::string& o = text_;
  begin("POINT");
  colorGroup(o, color);
  group(o, " 10", num7(x));
  group(o, " 20", num7(y));
}

void DxfOutput::circle(float x, float y, float r, const render::StrokeStyle& style) {
  std::string& o = text_;
  begin("CIRCLE");
  colorGroup(o, style.color);
  group(o, " 10", num7(x));
  group(o, " 20", num7(y));
  group(o, " 40", num7(r));
}

void DxfOutput::arc(float x, float y, float a1, float a2, float r, const render::StrokeStyle& style) {
  std::string& o = text_;
  begin("ARC");
  colorGroup(o, style.color);
  group(o, " 10", num7(x));
  group(o, " 20", num7(y));
  group(o, " 40", num7(r));
  group(o, " 50", arcAngleText(a1));
  group(o, " 51", arcAngleText(a2));
}

std::string withDxfLayers(const std::string& header) {
  // The header as lines, each pair a group code and its value.
  std::vector<std::string> lines;
  platform::forEachLine(header, [&](std::string_view ln) { lines.emplace_back(ln); });
  auto trimmed = [](std::string v) {
    const size_t a = v.find_first_not_of(' '), b = v.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : v.substr(a, b - a + 1);
  };
  auto upper = [](std::string v) {
    for (char& ch : v) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return v;
  };
  auto isGroup = [&](size_t i, const char* code, const char* value) {
    return i + 1 < lines.size() && trimmed(lines[i]) == code && upper(trimmed(lines[i + 1])) == value;
  };
  bool continuous = false;
  size_t layerTable = 0, layerEnd = 0, tablesEnd = 0;
  bool inTables = false, inLayers = false;
  std::vector<std::string> defined;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (isGroup(i, "2", "CONTINUOUS")) continuous = true;
    if (isGroup(i, "2", "TABLES")) inTables = true;
    if (inTables && isGroup(i, "0", "ENDSEC")) {
      tablesEnd = i;
      inTables = false;
    }
    if (isGroup(i, "2", "LAYER") && i >= 2 && isGroup(i - 2, "0", "TABLE")) {
      layerTable = i;
      inLayers = true;
    }
    if (inLayers && isGroup(i, "0", "ENDTAB")) {
      layerEnd = i;
      inLayers = false;
    }
    if (inLayers && i >= 2 && isGroup(i - 2, "0", "LAYER") && trimmed(lines[i]) == "2")
      defined.push_back(upper(trimmed(lines[i + 1])));
  }
  std::vector<std::string> records;
  int added = 0;
  for (const DxfLayer& l : kDxfLayers) {
    if (std::find(defined.begin(), defined.end(), l.name) != defined.end()) continue;
    for (const char* v : {"  0", "LAYER", "  2", l.name, " 70", "0", " 62"}) records.push_back(v);
    records.push_back(std::to_string(l.color));
    records.push_back("  6");
    records.push_back(continuous ? "CONTINUOUS" : "LT0");
    ++added;
  }
  std::vector<std::string> out;
  if (layerEnd > layerTable && layerTable > 0) {
    out.assign(lines.begin(), lines.begin() + long(layerEnd));
    // The table's count of entries, where it gives one before its first entry.
    if (layerTable + 3 < out.size() && trimmed(out[layerTable + 2]) == "70") {
      char* end = nullptr;
      const long n = std::strtol(out[layerTable + 3].c_str(), &end, 10);
      if (end && *end == 0) out[layerTable + 3] = std::to_string(n + added);
    }
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), lines.begin() + long(layerEnd), lines.end());
  } else {
    std::vector<std::string> table = {"  0", "TABLE", "  2", "LAYER", " 70", std::to_string(added)};
    table.insert(table.end(), records.begin(), records.end());
    table.push_back("  0");
    table.push_back("ENDTAB");
    if (tablesEnd > 0) {
      out.assign(lines.begin(), lines.begin() + long(tablesEnd));
      out.insert(out.end(), table.begin(), table.end());
      out.insert(out.end(), lines.begin() + long(tablesEnd), lines.end());
    } else {
      out = lines;
      for (const char* v : {"  0", "SECTION", "  2", "TABLES"}) out.push_back(v);
      out.insert(out.end(), table.begin(), table.end());
      out.push_back("  0");
      out.push_back("ENDSEC");
    }
  }
  std::string text;
  for (const std::string& l : out) put(text, l);
  return text;
}

namespace {

// The file around its entities: the header of "DXF.INC" copied line by
// line, the ENTITIES section, the end.
std::optional<std::string> dxfFileAround(const std::optional<std::string>& header, const DxfOptions& options,
                                         const std::function<void(std::string&)>& entities) {
  std::string out;
  // Copied line by line, each line ended with CR LF whatever it had; a DOS
  // end-of-file mark ends the copy.
  std::string h = header.value_or(std::string());
  if (size_t z = h.find('\x1a'); z != std::string::npos) h.resize(z);
  if (options.layers && header) h = withDxfLayers(h);
  platform::forEachLine(h, [&](std::string_view ln) { put(out, ln); });
  group(out, "0", "SECTION");
  group(out, "  2", "ENTITIES");
  entities(out);
  group(out, "  0", "ENDSEC");
  group(out, "   0", "EOF");
  if (!header) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> dxfFileText(render::Stage c, const DxfOptions& options) {
  // The header is read first: without it there is nothing sensible to write.
  return dxfFileText(c, c.machine.dos().readSupport("DXF.INC"), options);
}

std::optional<std::string> dxfFileText(render::Stage c, const std::optional<std::string>& header,
                                       const DxfOptions& options) {
  return dxfFileAround(header, options, [&](std::string& out) {
    DxfOutput sink(options);
    render::redrawInto(c, sink);
    out += sink.text();
  });
}

std::optional<std::string> dxfFileOfPicture(const std::optional<std::string>& header, const Picture& p) {
  if (!header) return std::nullopt;
  return dxfFileAround(header, {}, [&](std::string& out) {
    DxfOutput sink;
    for (const Picture::Item& it : p.items) {
      render::StrokeStyle st;
      st.color = it.color;
      st.pattern = it.pattern;
      st.lineType = it.pattern == 0xFFFF ? 0 : 10;
      switch (it.kind) {
        case Picture::Kind::Line: sink.line(it.x1, it.y1, it.x2, it.y2, st); break;
        case Picture::Kind::Point: sink.point(it.x1, it.y1, it.color); break;
        case Picture::Kind::Circle: sink.circle(it.x1, it.y1, it.r, st); break;
        case Picture::Kind::Arc: sink.arc(it.x1, it.y1, it.a1, it.a2, it.r, st); break;
        case Picture::Kind::Fill: break;
      }
    }
    out += sink.text();
  });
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
