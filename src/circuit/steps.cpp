// Step, condition and action texts.
#include "circuit/steps.h"

namespace vx::circuit {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool nameChar(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '.'; }

}  // namespace

bool isStepSymbol(int s) { return s == 127 || s == 128 || s == 133 || s == 137 || s == 138; }

StepTexts stepTexts(const model::Drawing& d, int row) {
  if (row < 1 || row > d.instanceCount) return {};
  const auto f = model::splitFields(model::recordText(d.textStore, d.instances.number[size_t(row)]), 3);
  auto trim = [](const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
  };
  return {trim(f[0]), trim(f[1]), trim(f[2])};
}

std::string nameKey(std::string_view name) {
  std::string k;
  for (char c : name) {
    if (c == ' ' || c == '\t') continue;
    k += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return k;
}

std::vector<Move> parseAction(std::string_view a) {
  // A move is a name (a letter first, then letters, digits, _ or .) and a
  // sign; a blank may stand between the name's letters and its digits
  // ("C 1+") and before the sign.
  std::vector<Move> out;
  size_t i = 0;
  while (i < a.size()) {
    if (!isLetter(a[i])) {
      // (A word that starts with a digit names nothing.)
      if (isDigit(a[i]))
        while (i < a.size() && nameChar(a[i])) ++i;
      else
        ++i;
      continue;
    }
    size_t j = i;
    std::string name;
    while (j < a.size() && isLetter(a[j])) name += a[j++];
    size_t k = j;
    while (k < a.size() && a[k] == ' ') ++k;
    if (k < a.size() && isDigit(a[k]) && k > j) j = k;  // "C 1"
    while (j < a.size() && nameChar(a[j])) name += a[j++];
    k = j;
    while (k < a.size() && a[k] == ' ') ++k;
    if (k < a.size() && (a[k] == '+' || a[k] == '-')) {
      out.push_back({name, a[k] == '+'});
      j = k + 1;
    }
    i = j;
  }
  return out;
}

std::vector<std::string> parseCondition(std::string_view c) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (char ch : c) {
    if (ch == '&' || ch == '+' || ch == ' ' || ch == ',' || ch == '\t') flush();
    else cur += ch;
  }
  flush();
  return out;
}

}  // namespace vx::circuit
