// Pins, points and nets of a drawing.
#include "circuit/circuit.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "model/numtext.h"
#include "model/symbol_groups.h"

namespace vx::circuit {

namespace {

// A program word's offset in drawing units at scale 1, as the interpreter
// works it out.
float wordUnits(int v) { return float(double(v) * (1.0 / 1280.0)); }

// The key of a place: both coordinates' bits, with -0 taken as 0 so that
// places that compare equal share a key. (A NaN compares equal to nothing;
// its key joins it only to the same NaN, which no node can be matched to
// by the interpreter either.)
uint64_t placeKey(float x, float y) {
  if (x == 0) x = 0;
  if (y == 0) y = 0;
  uint32_t bx, by;  // (std::bit_cast is missing from the web page's library)
  std::memcpy(&bx, &x, sizeof bx);
  std::memcpy(&by, &y, sizeof by);
  return (uint64_t(bx) << 32) | by;
}

// Places and their point numbers, in an open-addressed table sized once
// for everything that will be put in.
class PointTable {
 public:
  explicit PointTable(size_t most) {
    size_t cap = 16;
    while (cap < most * 2) cap *= 2;
    keys_.assign(cap, 0);
    ids_.assign(cap, -1);
    mask_ = cap - 1;
  }
  int at(float x, float y) {
    const uint64_t k = placeKey(x, y);
    size_t i = size_t((k * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    while (ids_[i] >= 0) {
      if (keys_[i] == k) return ids_[i];
      i = (i + 1) & mask_;
    }
    keys_[i] = k;
    ids_[i] = count_;
    return count_++;
  }
  int size() const { return count_; }

 private:
  std::vector<uint64_t> keys_;
  std::vector<int> ids_;
  size_t mask_ = 0;
  int count_ = 0;
};

struct UnionFind {
  std::vector<int> parent;
  explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int a) {
    while (parent[size_t(a)] != a) {
      parent[size_t(a)] = parent[size_t(parent[size_t(a)])];
      a = parent[size_t(a)];
    }
    return a;
  }
  void join(int a, int b) {
    a = find(a);
    b = find(b);
    if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
  }
};

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

}  // namespace

const std::vector<PinWord>& LibraryPins::of(int symbol) const {
  static const std::vector<PinWord> none;
  if (symbol < 0 || size_t(symbol) >= bySymbol.size()) return none;
  return bySymbol[size_t(symbol)];
}

LibraryPins libraryPins(const model::SymbolLibrary& lib) {
  constexpr int kLastWord = model::SymbolLibrary::kWordRows;
  LibraryPins out;
  out.bySymbol.resize(size_t(model::SymbolLibrary::kStartRows));
  for (int s = 1; s + 1 <= model::SymbolLibrary::kStartRows; ++s) {
    const int start = lib.symbolStart[size_t(s)], next = lib.symbolStart[size_t(s) + 1];
    const int end = std::min(next, kLastWord);
    auto& pins = out.bySymbol[size_t(s)];
    for (int p = start; p >= 0 && p < end;) {
      p += 1;
      const int op = lib.shapeWords[size_t(p)] / 80;
      const int operands = model::operandCount(op);
      if (p + operands > kLastWord) break;
      if (op < 0) pins.push_back({op, lib.shapeWords[size_t(p) + 1], lib.shapeWords[size_t(p) + 2]});
      p += operands;
    }
  }
  return out;
}

Point pinPlace(const PinWord& w, int f, int r, float s, float x, float y) {
  // Rotation 2 takes (dx, dy) to (-f dy, dx), 3 to (-f dx, -dy), 4 to
  // (f dy, -dx), any other to (f dx, dy).
  int X, Y;
  if (r == 2) {
    X = -f * w.dy;
    Y = w.dx;
  } else if (r == 3) {
    X = -f * w.dx;
    Y = -w.dy;
  } else if (r == 4) {
    X = f * w.dy;
    Y = -w.dx;
  } else {
    X = f * w.dx;
    Y = w.dy;
  }
  const float u = wordUnits(X) * s, v = wordUnits(Y) * s;
  return {x + u, y + v};
}

std::string_view lineClassWord(LineClass c) {
  switch (c) {
    case LineClass::Main: return "main";
    case LineClass::Pilot: return "pilot";
    case LineClass::Electrical: return "electrical";
    case LineClass::StepChart: return "step-chart";
  }
  return "main";
}

Circuit buildCircuit(const model::Drawing& d, const LibraryPins& lib) {
  Circuit c;
  const auto& in = d.instances;
  const int rows = std::clamp(d.instanceCount, 0, int(in.symbol.size()) - 1);
  const int nodes = std::clamp(d.nodeCount, 0, int(d.nodes.x.size()) - 1);
  const int wires = std::clamp(d.wireCount, 0, int(d.wires.fromNode.size()) - 1);

  // Points: every place where a node or a pin lies.
  size_t most = size_t(nodes);
  for (int r = 1; r <= rows; ++r) most += lib.of(in.symbol[size_t(r)]).size();
  PointTable pointAt(most);
  auto point = [&](float x, float y) { return pointAt.at(x, y); };
  c.nodePoint.assign(size_t(nodes) + 1, -1);
  for (int n = 1; n <= nodes; ++n) c.nodePoint[size_t(n)] = point(d.nodes.x[size_t(n)], d.nodes.y[size_t(n)]);

  c.firstPin.assign(size_t(rows) + 2, 0);
  for (int r = 1; r <= rows; ++r) {
    c.firstPin[size_t(r)] = int(c.pins.size());
    const auto& words = lib.of(in.symbol[size_t(r)]);
    for (size_t i = 0; i < words.size(); ++i) {
      const Point p = pinPlace(words[i], in.flip[size_t(r)], in.rotation[size_t(r)], in.scale[size_t(r)],
                               in.x[size_t(r)], in.y[size_t(r)]);
      c.pins.push_back({r, int(i), words[i].kind, p.x, p.y, 0});
      c.pinPoint.push_back(point(p.x, p.y));
    }
  }
  c.firstPin[size_t(rows) + 1] = int(c.pins.size());
  c.firstPin[0] = 0;

  const size_t points = size_t(pointAt.size());
  c.pointPins.assign(points, 0);
  c.pointWireEnds.assign(points, 0);
  c.pointFirstPin.assign(points, -1);
  for (size_t i = 0; i < c.pinPoint.size(); ++i) {
    const int p = c.pinPoint[i];
    if (c.pointPins[size_t(p)]++ == 0) c.pointFirstPin[size_t(p)] = int(i);
  }

  UnionFind uf(points);
  std::vector<int> wireFrom(size_t(wires) + 1, -1);  // the point of each wire's first end, -1 unusable
  for (int w = 1; w <= wires; ++w) {
    const int a = d.wires.fromNode[size_t(w)], b = d.wires.toNode[size_t(w)];
    if (a < 1 || a > nodes || b < 1 || b > nodes) continue;
    const int pa = c.nodePoint[size_t(a)], pb = c.nodePoint[size_t(b)];
    ++c.pointWireEnds[size_t(pa)];
    ++c.pointWireEnds[size_t(pb)];
    uf.join(pa, pb);
    wireFrom[size_t(w)] = pa;
  }

  // Nets in number order: first by their first pin, then the pinless ones
  // by their first wire.
  std::vector<int> netOfRoot(points, -1);
  auto netFor = [&](int point) {
    const int root = uf.find(point);
    if (netOfRoot[size_t(root)] < 0) {
      netOfRoot[size_t(root)] = int(c.nets.size());
      c.nets.push_back({int(c.nets.size()) + 1, LineClass::Main, {}, {}});
    }
    return netOfRoot[size_t(root)];
  };
  for (size_t i = 0; i < c.pins.size(); ++i) {
    const int n = netFor(c.pinPoint[i]);
    c.pins[i].net = n;
    c.nets[size_t(n)].pins.push_back(int(i));
  }
  c.wireNet.assign(size_t(wires) + 1, -1);
  for (int w = 1; w <= wires; ++w) {
    if (wireFrom[size_t(w)] < 0) continue;
    const int n = netFor(wireFrom[size_t(w)]);
    c.wireNet[size_t(w)] = n;
    c.nets[size_t(n)].wires.push_back(w);
  }

  // Classes, from the kinds of the pins and wire ends and the dashed wires.
  std::vector<uint8_t> seen(c.nets.size(), 0);  // 1 electrical, 2 step chart, 4 dashed, 8 a non-pilot pin
  auto kindBits = [](float kind) -> uint8_t { return kind <= -75 ? 2 : kind <= -55 ? 1 : 0; };
  for (const Pin& p : c.pins) seen[size_t(p.net)] |= uint8_t(kindBits(float(p.kind)) | (p.kind != -15 ? 8 : 0));
  for (int w = 1; w <= wires; ++w) {
    const int n = c.wireNet[size_t(w)];
    if (n < 0) continue;
    const float ka = d.nodes.kind[size_t(d.wires.fromNode[size_t(w)])], kb = d.nodes.kind[size_t(d.wires.toNode[size_t(w)])];
    seen[size_t(n)] |= uint8_t(kindBits(ka) | kindBits(kb) | (model::dashedKindSum(ka + kb) ? 4 : 0));
  }
  for (size_t n = 0; n < c.nets.size(); ++n) {
    const uint8_t b = seen[n];
    Net& net = c.nets[n];
    if (b & 2) net.lineClass = LineClass::StepChart;
    else if (b & 1) net.lineClass = LineClass::Electrical;
    else if ((b & 4) || (!(b & 8) && !net.pins.empty())) net.lineClass = LineClass::Pilot;
    else net.lineClass = LineClass::Main;
  }
  return c;
}

bool takesReference(int symbol) { return (symbol >= 151 && symbol <= 170) || (symbol >= 175 && symbol <= 199); }

std::string referenceOf(const model::Drawing& d, int row) {
  if (row < 1 || row > d.instanceCount) return {};
  if (!takesReference(d.instances.symbol[size_t(row)])) return {};
  return trimmed(model::recordText(d.textStore, d.instances.number[size_t(row)]));
}

std::string labelOf(const model::Drawing& d, int row) {
  if (row < 1 || row > d.instanceCount) return {};
  using namespace model;
  const int s = d.instances.symbol[size_t(row)];
  struct Group {
    SymbolGroup group;
    const char* prefix;
  };
  static const Group groups[] = {
      {kCylinders, "C"},          {kPowerUnits, "PM"},      {kAirPreparation, "CND"},
      {kPressureValves, "R"},     {kFlowValves, "F"},       {kDirectionalValves, "D"},
      {kIndicators, "I"},         {kFluidLogic, "FL"},      {kElectronicLogic, "EL"},
  };
  for (const Group& g : groups)
    if (inGroup(s, g.group)) return g.prefix + numberText(d.instances.number[size_t(row)]);
  return {};
}

}  // namespace vx::circuit
