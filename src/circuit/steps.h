// The texts of the step chart's steps, read as the step diagram and the
// rules check read them: the step field holds the step's number, the
// action names cylinders by their label (with or without its blank)
// followed by + (extends) or - (retracts), the condition names sensors by
// their reference or label, joined by &, + or blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/drawing.h"

namespace vx::circuit {

// Symbols with a step, condition and action record (127, 128, 133, 137, 138).
bool isStepSymbol(int symbol);

struct StepTexts {
  std::string step, condition, action;
};
// The three fields of a step instance's record (all empty without one).
StepTexts stepTexts(const model::Drawing& d, int row);

struct Move {
  std::string name;  // as written, blanks inside taken out ("C1")
  bool extends;
};
// The moves of an action: "C1+ C2-", "C 1+, C 2-" and "C1+C2-" each give
// C1 out and C2 in. Words that are no move ("SET Y1") are passed over.
std::vector<Move> parseAction(std::string_view action);
// The names of a condition: "S1&S2", "1S1 + 1S2", "a1 b0".
std::vector<std::string> parseCondition(std::string_view condition);

// The form names are compared in: blanks taken out, letters in upper case
// ("c 1" and "C1" are one name).
std::string nameKey(std::string_view name);

}  // namespace vx::circuit
