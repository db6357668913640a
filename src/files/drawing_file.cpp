// The drawing file: writer and reader of version-150 files.
//
// The reader keeps the order of the original reads, so that a file which
// claims more rows than this machine holds resets only the counts read so
// far. On top of the three checksums it refuses, as damaged, a file whose
// values would break the tables (a symbol outside 1..400, a wire end
// outside 1..nodeCount, a negative count, a value too big for its column,
// a value beyond single precision, a last instance number that cannot be
// counted on) or that ends early. A view that cannot be drawn (a zoom of 0
// or less, values beyond single precision) is replaced by the start-up
// view; the rest of the file loads as usual. The text store is the text between the first and the
// last double quote of its line, so a text holding a double quote loads
// whole.
#include "files/drawing_file.h"

#include <cmath>

#include "model/numtext.h"

namespace vx::files {

// --- values ---------------------------------------------------------------

double ValueReader::number() {
  if (failed_) return 0;
  std::optional<double> v = in_.number();
  if (!v || !std::isfinite(*v)) {
    failed_ = true;
    return 0;
  }
  return *v;
}

float ValueReader::single() {
  const float f = float(number());
  if (!std::isfinite(f)) {
    failed_ = true;
    return 0;
  }
  return f;
}

std::optional<float> ValueReader::finiteSingle() {
  if (failed_) return std::nullopt;
  std::optional<double> v = in_.number();
  if (!v) {
    failed_ = true;
    return std::nullopt;
  }
  const float f = float(*v);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

int ValueReader::integer16() {
  const double r = std::nearbyint(number());
  if (r < -32768 || r > 32767) {
    failed_ = true;
    return 0;
  }
  return int(r);
}

int ValueReader::integer32() {
  const double r = std::nearbyint(number());
  if (r < -2147483648.0 || r > 2147483647.0) {
    failed_ = true;
    return 0;
  }
  return int(r);
}

std::string ValueReader::quoted() {
  if (failed_) return {};
  std::optional<std::string> s = in_.quotedLine();
  if (!s) {
    failed_ = true;
    return {};
  }
  return *s;
}

std::optional<double> ValueReader::first() {
  std::optional<double> v = in_.number();
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

bool checksumsAgree(float stored, float computed) {
  // Both rounded to the nearest integer (halves to even); compared as reals
  // so that sums beyond the 32-bit range cannot overflow.
  return std::nearbyint(double(stored)) == std::nearbyint(double(computed));
}

// --- writer ---------------------------------------------------------------

namespace {

float instanceTerm(float sum, int symbol, int flip, int rotation, int color, float x, float y) {
  return float(double(sum) + symbol - flip + rotation - color + double(x) - double(y));
}
float nodeTerm(float sum, float kind, float x, float y) { return float(double(kind) + sum - double(x) + double(y)); }
float wireTerm(float sum, int from, int to) { return float(double(from) + sum - to); }

}  // namespace

std::string drawingText(const model::Drawing& d) {
  // About 30 bytes a value at most in the tables' rows.
  RowWriter out(256 + size_t(d.instanceCount) * 160 + size_t(d.nodeCount) * 90 + size_t(d.wireCount) * 90 +
                d.textStore.size());
  const auto& in = d.instances;
  const auto& nd = d.nodes;
  const auto& wr = d.wires;
  out.line("150");
  out.row(d.view.zoom, d.view.originX, d.view.originY);
  out.row(d.lastInstanceNumber, d.instanceCount);
  float c1 = 0;
  for (int i = 1; i <= d.instanceCount; ++i) {
    out.row(in.symbol[i], in.flip[i], in.rotation[i], in.color[i], in.x[i], in.y[i]);
    c1 = instanceTerm(c1, in.symbol[i], in.flip[i], in.rotation[i], in.color[i], in.x[i], in.y[i]);
  }
  out.row(c1);
  out.row(d.nodeCount);
  float c2 = 0;
  for (int i = 1; i <= d.nodeCount; ++i) {
    out.row(nd.kind[i], nd.x[i], nd.y[i]);
    c2 = nodeTerm(c2, nd.kind[i], nd.x[i], nd.y[i]);
  }
  out.row(c2);
  out.row(d.wireCount);
  float c3 = 0;
  for (int i = 1; i <= d.wireCount; ++i) {
    out.row(wr.fromNode[i], wr.toNode[i]);
    c3 = wireTerm(c3, wr.fromNode[i], wr.toNode[i]);
  }
  out.row(c3);
  for (int i = 1; i <= d.instanceCount; ++i) out.row(in.scale[i], in.number[i]);
  for (int i = 1; i <= d.wireCount; ++i) out.row(wr.lineClass[i]);
  out.line("\"" + d.textStore.str() + "\"");
  return out.take();
}

// --- reader ---------------------------------------------------------------

LoadOutcome parseDrawing(const std::string& text, model::Drawing& d) {
  ValueReader r(text);
  std::optional<double> version = r.first();
  if (!version || *version != 150) return LoadOutcome::NotDrawing;

  auto& in = d.instances;
  auto& nd = d.nodes;
  auto& wr = d.wires;
  auto damaged = [&] {
    d.clear();
    return LoadOutcome::Corrupted;
  };
  // A count beyond capacity resets the counts read so far; once the node
  // count has been read, the old wires would name nodes that are gone, so
  // they go too.
  auto tooLarge = [&](bool nodesRead) {
    d.instanceCount = 0;
    d.lastInstanceNumber = 0;
    if (nodesRead) {
      d.nodeCount = 0;
      d.wireCount = 0;
    }
    return LoadOutcome::TooLarge;
  };

  const std::optional<float> zoom = r.finiteSingle(), ox = r.finiteSingle(), oy = r.finiteSingle();
  d.view = model::startupView();
  if (zoom && ox && oy) {
    const model::ViewState v{*zoom, *ox, *oy};
    if (model::soundView(v)) d.view = v;
  }
  const int last = r.integer32();
  const int n1 = r.integer32();
  if (r.failed()) return damaged();
  if (last < 0 || last > model::kMaxInstanceNumber) return damaged();
  d.lastInstanceNumber = last;
  d.instanceCount = n1;
  if (n1 > d.instanceCapacity) return tooLarge(false);
  if (n1 < 0) return damaged();

  float c1 = 0;
  for (int i = 1; i <= n1 && !r.failed(); ++i) {
    in.symbol[i] = int16_t(r.integer16());
    in.flip[i] = int16_t(r.integer16());
    in.rotation[i] = int16_t(r.integer16());
    in.color[i] = int16_t(r.integer16());
    in.x[i] = r.single();
    in.y[i] = r.single();
    c1 = instanceTerm(c1, in.symbol[i], in.flip[i], in.rotation[i], in.color[i], in.x[i], in.y[i]);
  }
  const float stored1 = r.single();

  const int n2 = r.integer32();
  if (r.failed()) return damaged();
  d.nodeCount = n2;
  if (n2 > d.nodeCapacity()) return tooLarge(true);
  if (n2 < 0) return damaged();
  float c2 = 0;
  for (int i = 1; i <= n2 && !r.failed(); ++i) {
    nd.kind[i] = r.single();
    nd.x[i] = r.single();
    nd.y[i] = r.single();
    c2 = nodeTerm(c2, nd.kind[i], nd.x[i], nd.y[i]);
  }
  const float stored2 = r.single();

  const int n3 = r.integer32();
  if (r.failed()) return damaged();
  d.wireCount = n3;
  if (n3 > d.nodeCapacity()) return tooLarge(true);
  if (n3 < 0) return damaged();
  float c3 = 0;
  for (int i = 1; i <= n3 && !r.failed(); ++i) {
    wr.fromNode[i] = int16_t(r.integer16());
    wr.toNode[i] = int16_t(r.integer16());
    c3 = wireTerm(c3, wr.fromNode[i], wr.toNode[i]);
  }
  const float stored3 = r.single();

  for (int i = 1; i <= n1 && !r.failed(); ++i) {
    in.scale[i] = r.single();
    in.number[i] = r.single();
  }
  for (int i = 1; i <= n3 && !r.failed(); ++i) wr.lineClass[i] = int16_t(r.integer16());
  d.textStore = r.quoted();

  if (r.failed()) return damaged();
  if (!checksumsAgree(stored1, c1) || !checksumsAgree(stored2, c2) || !checksumsAgree(stored3, c3)) return damaged();
  if (!d.consistent()) return damaged();
  return LoadOutcome::Loaded;
}

namespace {

// A file too large to hold a drawing: refused as damaged when it starts as
// a drawing file, left alone otherwise (as any file that is not one).
LoadOutcome corruptedIfDrawing(const std::string& start, model::Drawing& d) {
  ValueReader r(start.substr(0, 64));
  const std::optional<double> version = r.first();
  if (!version || *version != 150) return LoadOutcome::NotDrawing;
  d.clear();
  return LoadOutcome::Corrupted;
}

}  // namespace

bool writable(const model::Drawing& d) {
  if (d.lastInstanceNumber < 0 || d.lastInstanceNumber > model::kMaxInstanceNumber) return false;
  if (d.instanceCount < 0 || d.instanceCount > d.instanceCapacity || d.nodeCount < 0 ||
      d.nodeCount > d.nodeCapacity() || d.wireCount < 0 || d.wireCount > d.nodeCapacity())
    return false;
  const auto& in = d.instances;
  const auto& nd = d.nodes;
  float c1 = 0, c2 = 0, c3 = 0;
  for (int i = 1; i <= d.instanceCount; ++i) {
    if (!std::isfinite(in.x[i]) || !std::isfinite(in.y[i]) || !std::isfinite(in.scale[i]) ||
        !std::isfinite(in.number[i]))
      return false;
    c1 = instanceTerm(c1, in.symbol[i], in.flip[i], in.rotation[i], in.color[i], in.x[i], in.y[i]);
  }
  for (int i = 1; i <= d.nodeCount; ++i) {
    if (!std::isfinite(nd.kind[i]) || !std::isfinite(nd.x[i]) || !std::isfinite(nd.y[i])) return false;
    c2 = nodeTerm(c2, nd.kind[i], nd.x[i], nd.y[i]);
  }
  for (int i = 1; i <= d.wireCount; ++i) c3 = wireTerm(c3, d.wires.fromNode[i], d.wires.toNode[i]);
  if (!std::isfinite(c1) || !std::isfinite(c2) || !std::isfinite(c3)) return false;
  return d.textStore.str().find_first_of("\r\n\x1a") == std::string::npos;
}

// --- with the machine -------------------------------------------------------

void showFileMessage(render::Stage c, const std::string& text) {
  c.screen().setTextColor(11);
  c.screen().printAt(1, 1, text.substr(0, 80));
  c.machine.waitKey();
  c.screen().setTextColor(15);
}

void showCorrupted(render::Stage c) { showFileMessage(c, " FILE CORRUPTED, CANNOT LOAD "); }

platform::WriteResult writeDrawing(render::Stage c, const std::string& name) {
  // Written, such a drawing would be refused as damaged when read back.
  if (!writable(c.drawing)) return {false, "CANNOT WRITE " + name + ": VALUES OUT OF RANGE"};
  platform::WriteResult res = c.machine.dos().writeFile(name, drawingText(c.drawing));
  if (!res.ok && res.message.empty()) res.message = "CANNOT WRITE " + name;
  return res;
}

bool saveDrawing(render::Stage c, const std::string& name) {
  if (name.empty()) return true;
  const platform::WriteResult res = writeDrawing(c, name);
  if (res.ok) return true;
  showFileMessage(c, " " + res.message + " ");
  return false;
}

LoadOutcome loadDrawingFile(render::Stage c, const std::string& name) {
  if (name.empty()) return LoadOutcome::NotDrawing;
  std::optional<std::string> text = c.machine.dos().readFile(name, kLargestFile);
  if (!text) return LoadOutcome::Missing;
  // Larger than any tables could need: damaged, and not read any further.
  const LoadOutcome r = text->size() > kLargestFile ? corruptedIfDrawing(*text, c.drawing) : parseDrawing(*text, c.drawing);
  if (r == LoadOutcome::Corrupted) showCorrupted(c);
  return r;
}

void loadDrawing(render::Stage c, const std::string& name) { loadDrawingFile(c, name); }

}  // namespace vx::files
