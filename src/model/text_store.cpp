// The text store's index from instance number to record.
#include "model/text_store.h"

#include <cmath>

#include "model/drawing.h"

namespace vx::model {

void TextStore::assign(std::string_view text) {
  s_.assign(text);
  index_.built = false;
}

void TextStore::clear() {
  s_.clear();
  index_.built = false;
}

TextStore& TextStore::operator+=(std::string_view text) {
  s_ += text;
  // Nothing before the point the last scan stopped at can change.
  if (index_.built) scan(index_.scannedTo);
  return *this;
}

void TextStore::insert(size_t at, std::string_view text) {
  s_.insert(std::min(at, s_.size()), text);
  index_.built = false;
}

void TextStore::erase(size_t at, size_t count) {
  if (at > s_.size()) return;
  s_.erase(at, count);
  index_.built = false;
}

void TextStore::resize(size_t count) {
  s_.resize(count);
  index_.built = false;
}

void TextStore::note(uint32_t number, size_t at) const {
  if (number < kDense) {
    auto& d = index_.dense;
    if (d.size() <= number) d.resize(std::max<size_t>(number + 1, 2 * d.size()), 0);
    if (d[number] == 0) d[number] = uint32_t(at + 1);
  } else {
    index_.sparse.try_emplace(number, at);
  }
}

// Every 17 from `from` on whose next control character (17 or 18) is an
// 18: what stands between is a key text, noted when it is one blank and
// the digits of a whole number without leading zeros, and not seen before.
void TextStore::scan(size_t from) const {
  const std::string& s = s_;
  size_t p = s.find(kRecStart, from);
  while (p != std::string::npos) {
    const size_t q = s.find_first_of("\x11\x12", p + 1);
    if (q == std::string::npos) {
      index_.scannedTo = p;
      return;
    }
    if (s[q] == kKeyEnd) {
      const size_t n = q - p - 1;
      if (n >= 2 && n <= 8 && s[p + 1] == ' ' && (n == 2 || s[p + 2] != '0')) {
        uint32_t v = 0;
        bool digits = true;
        for (size_t i = p + 2; i < q && digits; ++i) {
          digits = s[i] >= '0' && s[i] <= '9';
          v = v * 10 + uint32_t(s[i] - '0');
        }
        if (digits) note(v, p);
      }
      p = s.find(kRecStart, q + 1);
    } else {
      p = q;
    }
  }
  index_.scannedTo = s.size();
}

void TextStore::build() const {
  index_.dense.assign(index_.dense.size(), 0);
  index_.sparse.clear();
  scan(0);
  index_.built = true;
}

std::optional<size_t> TextStore::keyPosition(float number) const {
  // numberText of a whole number from 0 up to 7 digits: a blank and its
  // digits (-0 included, which reads as 0).
  if (number >= 0 && number < float(kIndexed) && number == std::floor(number)) {
    if (!index_.built) build();
    const uint32_t k = uint32_t(number);
    if (k < kDense) {
      if (k < index_.dense.size() && index_.dense[k]) return size_t(index_.dense[k] - 1);
      return std::nullopt;
    }
    auto it = index_.sparse.find(k);
    if (it == index_.sparse.end()) return std::nullopt;
    return it->second;
  }
  return findRecord(s_, number);
}

}  // namespace vx::model
