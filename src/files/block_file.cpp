// The block file: writer and reader of version-151 files.
#include "files/block_file.h"

#include <cmath>
#include <set>

#include "files/drawing_file.h"
#include "model/drawing.h"
#include "model/numtext.h"
#include "machine/dos.h"

namespace vx::files {

namespace {

// The sum is rounded to single precision after each instance, so it depends on the order of the
// instances; writer and reader both go through this function to round alike. `scale` and `number`
// do not enter it. From sum 0, symbol 5, flip 1, rotation 1, color 15, dx 2, dy 0.5 gives 5 - 1 +
// 1 - 15 + 2 - 0.5 = -8.5.
float instanceSum(float sum, const BlockInstance& i) {
  return float(double(i.symbol) + sum - i.flip + i.rotation - i.color + double(i.dx) - double(i.dy));
}
float nodeSum(float sum, const BlockNode& n) {
  return float(n.number + sum - double(n.kind) + double(n.dx) - double(n.dy));
}
// `lineClass` is left out, so a changed class does not show in the sum.
float wireSum(float sum, const BlockWire& wr) { return float(wr.fromNode + sum - wr.toNode); }

}  // namespace

std::string blockText(Block& b) {
  RowWriter out(64 + b.instances.size() * 200 + b.nodes.size() * 120 + b.wires.size() * 80 + b.texts.size());
  out.line("151");
  float c1 = 0, c2 = 0, c3 = 0;
  for (const auto& i : b.instances) {
    out.row(i.symbol, i.flip, i.rotation, i.color, i.dx, i.dy);
    out.row(i.scale, i.number);
    c1 = instanceSum(c1, i);
  }
  // The marker stands where the next symbol would, which the reader can tell apart because a
  // symbol is above 0.
  out.row(-1, c1);
  out.line("\"" + b.texts + "\"");
  for (const auto& n : b.nodes) {
    out.row(n.number, n.kind, n.dx, n.dy);
    c2 = nodeSum(c2, n);
  }
  out.row(-2, c2);
  for (const auto& wr : b.wires) {
    out.row(wr.fromNode, wr.toNode);
    out.row(wr.lineClass);
    c3 = wireSum(c3, wr);
  }
  out.row(-3, c3);
  // Only `computed` is set here; `stored` keeps what it held.
  b.computed[0] = c1;
  b.computed[1] = c2;
  b.computed[2] = c3;
  return out.take();
}

BlockOutcome parseBlock(const std::string& text, Block& b) {
  b = Block{};
  ValueReader r(text);
  std::optional<double> version = r.first();
  if (!version || *version != 151) return BlockOutcome::NotBlock;

  bool broken = false;  // a value that would break the tables
  float c1 = 0;
  for (;;) {
    const double v = r.number();
    if (r.failed()) return BlockOutcome::Damaged;
    if (v == -1) break;
    // Written as a negation so that a NaN is skipped too.
    if (!(v > 0)) continue;  // 0 and other negative values are skipped singly
    BlockInstance i;
    const double sym = std::nearbyint(v);
    // The bound is tested before the conversion, since a huge double does not fit an int. 400.4
    // rounds to 400 and passes; 401 becomes 0 and marks the block broken, while reading goes on.
    i.symbol = sym <= 400 ? int(sym) : 0;
    if (i.symbol < 1) broken = true;
    i.flip = r.integer16();
    i.rotation = r.integer16();
    i.color = r.integer16();
    i.dx = r.single();
    i.dy = r.single();
    i.scale = r.single();
    i.number = r.single();
    if (r.failed()) return BlockOutcome::Damaged;
    c1 = instanceSum(c1, i);
    b.instances.push_back(i);
  }
  b.stored[0] = r.single();
  b.computed[0] = c1;
  if (r.failed() || !checksumsAgree(b.stored[0], c1)) return BlockOutcome::Damaged;

  b.texts = r.quoted();

  float c2 = 0;
  std::set<double> known;
  for (;;) {
    const double v = r.number();
    if (r.failed()) return BlockOutcome::Damaged;
    if (v == -2) break;
    if (!(v > 0)) continue;
    BlockNode n;
    n.number = v;
    n.kind = r.single();
    n.dx = r.single();
    n.dy = r.single();
    if (r.failed()) return BlockOutcome::Damaged;
    c2 = nodeSum(c2, n);
    // Both this set and the wire check round, so node 7 matches a wire end of 7.2. A repeated
    // number is one entry here but stays twice in `nodes`.
    known.insert(std::nearbyint(v));
    b.nodes.push_back(n);
  }
  b.stored[1] = r.single();
  b.computed[1] = c2;

  float c3 = 0;
  for (;;) {
    const double v = r.number();
    if (r.failed()) return BlockOutcome::Damaged;
    if (v == -3) break;
    if (!(v > 0)) continue;
    BlockWire wr;
    wr.fromNode = v;
    wr.toNode = r.number();
    wr.lineClass = r.integer16();
    if (r.failed()) return BlockOutcome::Damaged;
    // This needs the complete node section, which is why nodes precede wires.
    if (!known.count(std::nearbyint(wr.fromNode)) || !known.count(std::nearbyint(wr.toNode))) broken = true;
    c3 = wireSum(c3, wr);
    b.wires.push_back(wr);
  }
  b.stored[2] = r.single();
  b.computed[2] = c3;
  if (r.failed()) return BlockOutcome::Damaged;

  // The instance section's sum was checked before the texts were read.
  if (!checksumsAgree(b.stored[2], c3) || !checksumsAgree(b.stored[1], c2)) return BlockOutcome::Damaged;
  if (broken) return BlockOutcome::Damaged;
  return BlockOutcome::Read;
}

std::vector<BlockRecord> parseBlockTexts(const std::string& texts) {
  std::vector<BlockRecord> out;
  size_t pos = 0;
  for (;;) {
    const size_t a = texts.find(model::kRecStart, pos);
    if (a == std::string::npos) break;
    const size_t k = texts.find(model::kKeyEnd, a + 1);
    if (k == std::string::npos) break;
    const size_t t = texts.find(model::kTextStart, k + 1);
    if (t == std::string::npos) break;
    const size_t e = texts.find(model::kRecEnd, t + 1);
    if (e == std::string::npos) break;
    const std::string key = texts.substr(a + 1, k - a - 1);
    // With marks at 0, 3, 4 and 9, the key is characters 1 to 2, the body 4 to 9 with both its
    // marks, and the search resumes at 10.
    out.push_back({model::numericValue(key), texts.substr(t, e - t + 1), key});
    pos = e + 1;
  }
  return out;
}

}  // namespace vx::files
