// The circuit a drawing shows: which pins its wires join into nets, worked
// out from the tables whenever asked and never stored with the drawing.
//
// A pin is a pin word of an instance's shape program at the place the
// interpreter puts it. Pins, nodes and wire ends that lie at exactly one
// place are one point, so pins that touch are joined, and a junction (27,
// 126) joins the wires that end on it; a net is a set of points joined by
// wires. Crossing wires are never joined (the hop drawn where they cross
// is no connection), nor is a wire that only runs past a pin.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "circuit/ports.h"
#include "model/drawing.h"

namespace vx::circuit {

// The library's pin data: each symbol's pin words in program order, read
// out of the shape programs once. Offsets are in shape units.
struct PinWord {
  int kind;   // the pin's op code (-5 main, -15 pilot, -55 electrical, -75 step chart)
  int dx, dy;
};
struct LibraryPins {
  std::vector<std::vector<PinWord>> bySymbol;  // 0..404
  const std::vector<PinWord>& of(int symbol) const;
};
// Walks the programs as the interpreter does (the same steps, the same stop
// at the end of a program or where operands would run past the word array).
LibraryPins libraryPins(const model::SymbolLibrary& lib);

// Where the interpreter puts pin word w of an instance (the same single-
// precision steps, so that the node it made there compares equal).
struct Point {
  float x, y;
};
Point pinPlace(const PinWord& w, int flip, int rotation, float scale, float x, float y);

enum class LineClass : uint8_t { Main, Pilot, Electrical, StepChart };
// "main", "pilot", "electrical", "step-chart".
std::string_view lineClassWord(LineClass c);

struct Pin {
  int row;    // instance row
  int index;  // 0-based, in program order
  int kind;
  float x, y;
  int net = 0;  // index into Circuit::nets
};

struct Net {
  int number;             // 1.. in the order below
  LineClass lineClass;
  std::vector<int> pins;  // indices into Circuit::pins, in instance and pin order
  std::vector<int> wires; // wire rows, ascending
};

struct Circuit {
  std::vector<Pin> pins;        // every pin, in instance row and pin order
  std::vector<int> firstPin;    // per instance row 0..instanceCount+1: its first pin's index
  std::vector<Net> nets;        // in net number order
  std::vector<int> wireNet;     // per wire row 1..wireCount: index of its net
  std::vector<int> nodePoint;   // per node row: the index of its point
  std::vector<int> pointPins;   // per point: how many pins lie there
  std::vector<int> pointWireEnds;  // per point: how many wire ends lie there
  std::vector<int> pinPoint;    // per pin: its point
  std::vector<int> pointFirstPin;  // per point: the first pin there (instance and pin order), -1 none

  int pinCount(int row) const { return firstPin[size_t(row) + 1] - firstPin[size_t(row)]; }
};

// Nets are numbered by their first pin (lowest instance row, then pin
// order); nets without a pin (wires between nodes no pin holds) follow,
// by their lowest wire row. A pin with no wire and no pin beside it is a
// net of its own. The class of a net: step chart or electrical when a pin
// or node of it is of that kind, else pilot when a wire of it is dashed or
// every pin is a pilot port, else main.
//
// Rows outside the tables' counts and wire ends outside 1..nodeCount are
// left out, so a damaged drawing gives a circuit, never a fault.
Circuit buildCircuit(const model::Drawing& d, const LibraryPins& pins);

// The texts that name an instance: its reference (the record text of the
// symbols EDIT gives the reference form, trimmed) and its label (the
// prefix and number the program writes beside it, "C 1"; empty for a
// symbol without one).
std::string referenceOf(const model::Drawing& d, int row);
std::string labelOf(const model::Drawing& d, int row);
// Symbols EDIT gives the reference form (151..170, 175..199).
bool takesReference(int symbol);

}  // namespace vx::circuit
