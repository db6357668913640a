// The drawing database: the instance, node and wire tables, the counts,
// the attribute text store and the view, all sized once at start-up.
// Tables are parallel columns indexed from 1; row 0 of the instance table
// is the scratch row of the symbol being placed or previewed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/text_store.h"

namespace vx::model {

// The capacity rule: N = floor((freeBytes - 100000) / 92), at most 1365.
// Returns N, or 0 when N would be below 15 (the program cannot start).
inline constexpr int kMinInstances = 15;
inline constexpr int kMaxInstances = 1365;
int instanceCapacityFor(int64_t freeBytes);

// Symbol numbers the program's rules name: the text symbol, whose record is
// its text, and the two junctions that cut the wire they are placed on
// (27 on fluid lines, 126 on electrical and step-chart lines).
inline constexpr int kTextSymbol = 200;
inline constexpr int kFluidJunction = 27;
inline constexpr int kElectricJunction = 126;
constexpr bool isJunction(int symbol) { return symbol == kFluidJunction || symbol == kElectricJunction; }

// Render modes of the symbol interpreter.
enum class RenderMode : int { Place = 0, Redraw = -1, CollectPins = -2, MovePins = -3 };

// Attribute-text control characters of the text store.
inline constexpr char kRecStart = 17;   // before the instance number text
inline constexpr char kKeyEnd = 18;     // after the instance number text
inline constexpr char kTextStart = 19;  // before the record text
inline constexpr char kRecEnd = 20;     // after the record text
inline constexpr char kSep1 = char(248);  // first sub-field separator
inline constexpr char kSep2 = char(249);  // second sub-field separator

// Zoom and origin: pixels per drawing unit, and the drawing point shown at
// pixel column 0 and at the bottom reference row. Saved with the drawing.
struct ViewState {
  float zoom = 196.0f / 3.0f;
  float originX = 0;
  float originY = 0;
  bool operator==(const ViewState&) const = default;
};

// The view the program starts with: 8/3 x 24.5 pixels per drawing unit
// (worked out in single precision), origin (0, 0).
ViewState startupView();
// The farthest a sound view reaches from (0, 0) in drawing units: every
// point on the screen lies within it, so that nothing the pointer places
// can make a position or a running checksum of a full drawing overflow.
inline constexpr double kFarthest = 1e30;
// True when a view can be drawn and pointed into: the zoom finite and above
// 0, the origin finite, and everything a screen shows within kFarthest.
// A file's view that is not sound is replaced by the start-up view; a view
// command that would make one leaves the view as it was.
bool soundView(const ViewState& v);

// Instance numbers are counted in the single-precision number column, which
// holds every whole number up to 2^24 exactly: a last instance number above
// that (or below 0) cannot be counted on, and no number past it is given.
inline constexpr int kMaxInstanceNumber = 1 << 24;

struct InstanceTable {
  std::vector<int16_t> symbol, flip, rotation, color;
  std::vector<float> x, y, scale, number;
};

struct NodeTable {
  std::vector<float> kind, x, y;
};

struct WireTable {
  std::vector<int16_t> fromNode, toNode, lineClass;
};

struct Drawing {
  int instanceCapacity = 0;  // N; nodes and wires have 4N rows
  InstanceTable instances;
  NodeTable nodes;
  WireTable wires;
  TextStore textStore;
  int instanceCount = 0;
  int nodeCount = 0;
  int wireCount = 0;
  int lastInstanceNumber = 0;
  ViewState view;
  // Scratch list of node rows (" 12 13 17"), filled while collecting pins
  // and consumed while moving them. Never saved.
  std::string pinList;

  // Sizes every table for N instances (rows 0..N, nodes and wires 0..4N)
  // and clears the drawing. Called once at start-up.
  void allocate(int n);
  int nodeCapacity() const { return 4 * instanceCapacity; }

  // New drawing, or a drawing file that failed its checks: all four counts
  // 0 and the text store empty. The view is left alone.
  void clear();

  // Row deletions; rows above move down. Deleting node r also lowers every
  // wire end above r by one (a marked end of -1 is left alone).
  void deleteInstanceRow(int r);
  void deleteNodeRow(int r);
  void deleteWireRow(int r);
  // Removes, in one pass, every wire whose fromNode is below 1.
  void removeMarkedWires();

  // Appends a wire when there is room; the class comes from the node kinds.
  bool appendWire(int fromNode, int toNode, int lineClass);

  // True when every count is within capacity, every wire end names a node
  // row 1..nodeCount and every symbol lies in 1..400.
  bool consistent() const;
};

// The kind sums (s = kindA + kindB) of the wires drawn dashed: -50 <= s <= -20.
inline bool dashedKindSum(float s) { return s >= -50 && s <= -20; }
// The class a new wire between nodes of these kinds gets: 15 for the
// dashed sums, 13 below -50, 11 above -20 (s = kindA + kindB).
int lineClassFor(float kindSum);

// Text store records, keyed by the instance number text. Each look-up
// comes as a plain search of the characters and through the store's index,
// which give the same answers.
std::string recordKey(float number);
// Position of the record of that instance, if any.
std::optional<size_t> findRecord(const std::string& store, float number);
std::optional<size_t> findRecord(const TextStore& store, float number);
// The record text: between the first character 19 and the first character
// 20 after the key. Empty when the instance has no record.
std::string recordText(const std::string& store, float number);
std::string recordText(const TextStore& store, float number);
// The whole record (character 17 through the first character 20 after it),
// empty when none. A record without its character 20 runs to the end.
std::string wholeRecord(const std::string& store, float number);
std::string wholeRecord(const TextStore& store, float number);
// Cuts the record of that instance out of the store; false when absent.
bool removeRecord(std::string& store, float number);
bool removeRecord(TextStore& store, float number);
// Appends key + 19 + text + 20.
void appendRecord(std::string& store, float number, const std::string& text);
void appendRecord(TextStore& store, float number, const std::string& text);
// The node rows a pin list (" 12 13 17") names, ascending and each once,
// only rows 1..nodeCount: the 0 of a pin that found no node names none.
std::vector<int> pinListRows(const std::string& pinList, int nodeCount);

// Splits a record text at the first character 248 (and, with three parts,
// the remainder at the first 249). Missing separators give empty parts.
std::vector<std::string> splitFields(const std::string& text, int parts);

// Operand words after an instruction word of op code `op` (the word / 80):
// 2 for a line, a move or a pin (1, 2, negative), 1 for a circle or a line
// type (3, 5), 3 for an arc (31), 2 for the text anchor (99), none for a
// fill (4) and for any other code.
constexpr int operandCount(int op) {
  if (op == 1 || op == 2 || op < 0) return 2;
  if (op == 3 || op == 5) return 1;
  if (op == 31) return 3;
  if (op == 99) return 2;
  return 0;
}

// The symbol library: symbolStart rows 1..405, shapeWords rows 1..32767.
// The program of symbol s is shapeWords[symbolStart[s]+1 .. symbolStart[s+1]].
struct SymbolLibrary {
  static constexpr int kStartRows = 405;
  static constexpr int kWordRows = 32767;
  std::vector<int16_t> symbolStart = std::vector<int16_t>(kStartRows + 1, 0);
  std::vector<int16_t> shapeWords = std::vector<int16_t>(kWordRows + 1, 0);
  // Copies memory-image data bytes (little-endian words) into the arrays
  // from row 1; bytes beyond the array are ignored.
  void setStarts(const std::vector<uint8_t>& data);
  void setWords(const std::vector<uint8_t>& data);
};

}  // namespace vx::model
