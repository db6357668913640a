// The drawing tables and the row and record rules that keep them whole.
#include "model/drawing.h"

#include <algorithm>
#include <cmath>

#include "model/numtext.h"

namespace vx::model {

// Reserves 100000 bytes, then allows one instance per 92 bytes: 192000 free bytes give 92000 / 92
// = 1000. Too little memory gives 0, not the minimum, while the upper end is clamped to
// kMaxInstances.
int instanceCapacityFor(int64_t freeBytes) {
  int64_t n = freeBytes - 100000;
  // Integer division truncates towards zero, so negatives are rounded by hand: -1 gives -1 and -93
  // gives -2.
  n = n < 0 ? -((-n + 91) / 92) : n / 92;  // floor
  if (n < kMinInstances) return 0;
  return int(std::min<int64_t>(n, kMaxInstances));
}

ViewState startupView() {
  ViewState v;
  v.zoom = 8.0f / 3.0f * 24.5f;
  v.originX = v.originY = 0;
  return v;
}

// The zoom is tested first because reach divides by it; written as !(zoom > 0), the test refuses
// zero and negatives. At the start-up zoom of about 65.3 the reach is about 19.9 units, which must
// still fit between the origin and kFarthest.
bool soundView(const ViewState& v) {
  if (!std::isfinite(v.zoom) || !(v.zoom > 0)) return false;
  if (!std::isfinite(v.originX) || !std::isfinite(v.originY)) return false;
  // A screen's width or height of drawing on either side, with room for
  // the smallest aspect of a screen mode and the margins of the grid and
  // the culling window.
  const double reach = 1300.0 / double(v.zoom);
  return std::fabs(double(v.originX)) + reach <= kFarthest && std::fabs(double(v.originY)) + reach <= kFarthest;
}

// Rows count from 1, hence the extra slot in each column. Nodes and wires get four rows per
// instance. Everything held before is wiped.
void Drawing::allocate(int n) {
  instanceCapacity = n;
  const size_t ir = size_t(n) + 1, nr = size_t(4 * n) + 1;
  for (auto* c : {&instances.symbol, &instances.flip, &instances.rotation, &instances.color}) c->assign(ir, 0);
  for (auto* c : {&instances.x, &instances.y, &instances.scale, &instances.number}) c->assign(ir, 0);
  instances.scale[0] = 1;
  for (auto* c : {&nodes.kind, &nodes.x, &nodes.y}) c->assign(nr, 0);
  for (auto* c : {&wires.fromNode, &wires.toNode, &wires.lineClass}) c->assign(nr, 0);
  clear();
}

// Only the counts and the text go; the columns keep stale values above the counts, so whoever adds
// a row must set all its fields.
void Drawing::clear() {
  instanceCount = nodeCount = wireCount = lastInstanceNumber = 0;
  textStore.clear();
}

template <typename Col>
static void shiftDown(Col& c, int r, int count) {
  // The ranges overlap, which std::copy permits because the destination starts before the source.
  // With r = 2 and count = 4, rows 3 and 4 move to 2 and 3; row 4 keeps its old value until the
  // caller lowers the count.
  std::copy(c.begin() + r + 1, c.begin() + count + 1, c.begin() + r);
}

// Every column must shift by the same old count before it drops, or the fields of a row come
// apart. The instance's text record is left in textStore.
void Drawing::deleteInstanceRow(int r) {
  if (r < 1 || r > instanceCount) return;
  auto& t = instances;
  shiftDown(t.symbol, r, instanceCount);
  shiftDown(t.flip, r, instanceCount);
  shiftDown(t.rotation, r, instanceCount);
  shiftDown(t.color, r, instanceCount);
  shiftDown(t.x, r, instanceCount);
  shiftDown(t.y, r, instanceCount);
  shiftDown(t.scale, r, instanceCount);
  shiftDown(t.number, r, instanceCount);
  --instanceCount;
}

void Drawing::deleteNodeRow(int r) {
  if (r < 1 || r > nodeCount) return;
  shiftDown(nodes.kind, r, nodeCount);
  shiftDown(nodes.x, r, nodeCount);
  shiftDown(nodes.y, r, nodeCount);
  // Wires store node rows, so those above r follow the shift: deleting node 3 turns a wire 5-2
  // into 4-2. A wire ending on r itself is not changed, so the caller has to deal with such wires.
  for (int w = 1; w <= wireCount; ++w) {
    if (wires.fromNode[w] > r) --wires.fromNode[w];
    if (wires.toNode[w] > r) --wires.toNode[w];
  }
  --nodeCount;
}

void Drawing::deleteWireRow(int r) {
  if (r < 1 || r > wireCount) return;
  shiftDown(wires.fromNode, r, wireCount);
  shiftDown(wires.toNode, r, wireCount);
  shiftDown(wires.lineClass, r, wireCount);
  --wireCount;
}

void Drawing::removeMarkedWires() {
  for (int w = 1; w <= wireCount;) {
    // A fromNode below 1 is the mark. After a deletion w stays put, since the next wire has moved
    // into that row.
    if (wires.fromNode[w] < 1) deleteWireRow(w);
    else ++w;
  }
}

// A full table returns false and changes nothing. The end points are not checked here;
// consistent() does that.
bool Drawing::appendWire(int fromNode, int toNode, int lineClass) {
  if (wireCount >= nodeCapacity()) return false;
  ++wireCount;
  wires.fromNode[wireCount] = int16_t(fromNode);
  wires.toNode[wireCount] = int16_t(toNode);
  wires.lineClass[wireCount] = int16_t(lineClass);
  return true;
}

// The counts are checked against the capacities first, so the loops below index only existing
// rows. A wire still marked for removal fails the test.
bool Drawing::consistent() const {
  if (instanceCount < 0 || instanceCount > instanceCapacity) return false;
  if (nodeCount < 0 || nodeCount > nodeCapacity()) return false;
  if (wireCount < 0 || wireCount > nodeCapacity()) return false;
  for (int i = 1; i <= instanceCount; ++i)
    if (instances.symbol[i] < 1 || instances.symbol[i] > 400) return false;
  for (int w = 1; w <= wireCount; ++w) {
    if (wires.fromNode[w] < 1 || wires.fromNode[w] > nodeCount) return false;
    if (wires.toNode[w] < 1 || wires.toNode[w] > nodeCount) return false;
  }
  return true;
}

int lineClassFor(float s) {
  if (dashedKindSum(s)) return 15;
  if (s < -50) return 13;
  return 11;
}

// The closing kKeyEnd keeps the key of 1 from matching the start of the key of 12.
std::string recordKey(float number) {
  return std::string(1, kRecStart) + numberText(number) + kKeyEnd;
}

std::optional<size_t> findRecord(const std::string& store, float number) {
  size_t p = store.find(recordKey(number));
  if (p == std::string::npos) return std::nullopt;
  return p;
}

std::optional<size_t> findRecord(const TextStore& store, float number) { return store.keyPosition(number); }

namespace {

std::string textAt(const std::string& store, std::optional<size_t> p) {
  if (!p) return {};
  size_t q = store.find(kTextStart, *p);
  size_t e = store.find(kRecEnd, *p);
  // An end mark before the text mark means that the text mark belongs to a later record; the
  // result is then empty, as for a record that is not found.
  if (q == std::string::npos || e == std::string::npos || e < q) return {};
  return store.substr(q + 1, e - q - 1);
}

std::string wholeAt(const std::string& store, std::optional<size_t> p) {
  if (!p) return {};
  size_t e = store.find(kRecEnd, *p);
  return e == std::string::npos ? store.substr(*p) : store.substr(*p, e - *p + 1);
}

// The length of the whole record at p.
size_t wholeLength(const std::string& store, size_t p) {
  size_t e = store.find(kRecEnd, p);
  // For std::string::erase, npos means everything to the end, so an unterminated record is removed
  // to the same extent as wholeAt returns it.
  return e == std::string::npos ? std::string::npos : e - p + 1;
}

}  // namespace

std::string recordText(const std::string& store, float number) { return textAt(store, findRecord(store, number)); }
std::string recordText(const TextStore& store, float number) { return textAt(store.str(), store.keyPosition(number)); }

std::string wholeRecord(const std::string& store, float number) { return wholeAt(store, findRecord(store, number)); }
std::string wholeRecord(const TextStore& store, float number) { return wholeAt(store.str(), store.keyPosition(number)); }

// Takes out the first match only; a second record with the same number would then be the one
// found.
bool removeRecord(std::string& store, float number) {
  auto p = findRecord(store, number);
  if (!p) return false;
  store.erase(*p, wholeLength(store, *p));
  return true;
}

bool removeRecord(TextStore& store, float number) {
  auto p = store.keyPosition(number);
  if (!p) return false;
  store.erase(*p, wholeLength(store.str(), *p));
  return true;
}

// No search for an existing record is made, and lookups return the first match, so replacing a
// text needs removeRecord first.
void appendRecord(std::string& store, float number, const std::string& text) {
  store += recordKey(number) + kTextStart + text + kRecEnd;
}

void appendRecord(TextStore& store, float number, const std::string& text) {
  store += recordKey(number) + kTextStart + text + kRecEnd;
}

std::vector<int> pinListRows(const std::string& pinList, int nodeCount) {
  std::vector<int> rows;
  size_t i = 0;
  while (i < pinList.size()) {
    while (i < pinList.size() && pinList[i] == ' ') ++i;
    size_t j = i;
    while (j < pinList.size() && pinList[j] != ' ') ++j;
    if (j > i) {
      const double v = numericValue(pinList.substr(i, j - i));
      // The range is tested on the double, before the cast, so a huge value is never converted.
      // With nodeCount 5, a value of 5.7 passes and becomes row 5.
      if (v >= 1 && v < nodeCount + 1) rows.push_back(int(v));  // int(v) in 1..nodeCount
    }
    i = j;
  }
  std::sort(rows.begin(), rows.end());
  // std::unique drops only neighbouring duplicates, hence the sort before it: rows 3, 1, 3 become
  // 1, 3.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// The result has max(parts, 1) entries whatever the text holds, with missing fields empty. kSep2
// is looked for only after the first kSep1, and further separators stay in the last field.
std::vector<std::string> splitFields(const std::string& text, int parts) {
  std::vector<std::string> out(size_t(std::max(parts, 1)));
  const size_t a = text.find(kSep1);
  if (parts <= 1 || a == std::string::npos) {
    out[0] = text;
    return out;
  }
  out[0] = text.substr(0, a);
  std::string rest = text.substr(a + 1);
  if (parts == 2) {
    out[1] = rest;
    return out;
  }
  size_t b = rest.find(kSep2);
  if (b == std::string::npos) {
    out[1] = rest;
  } else {
    out[1] = rest.substr(0, b);
    out[2] = rest.substr(b + 1);
  }
  return out;
}

// Words are read low byte first into slots from 1 up: bytes 0x34, 0x12 put 0x1234 in dst[1].
// Surplus data is ignored, and short data leaves the later slots as they were.
static void copyWords(std::vector<int16_t>& dst, const std::vector<uint8_t>& data) {
  for (size_t i = 0; 2 * i < data.size() && i + 1 < dst.size(); ++i) {
    uint16_t lo = data[2 * i];
    // With an odd byte count the last word gets only a new low byte and keeps its old high byte.
    uint16_t hi = 2 * i + 1 < data.size() ? data[2 * i + 1] : (uint16_t(dst[i + 1]) >> 8) & 0xFF;
    dst[i + 1] = int16_t(lo | hi << 8);
  }
}

void SymbolLibrary::setStarts(const std::vector<uint8_t>& data) { copyWords(symbolStart, data); }
void SymbolLibrary::setWords(const std::vector<uint8_t>& data) { copyWords(shapeWords, data); }

}  // namespace vx::model
