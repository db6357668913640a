// The attribute text store: the records of the instances as one run of
// characters (17, the instance number text, 18, 19, the record text, 20),
// kept exactly as the drawing file holds them, with an index from instance
// number to the first place its key stands, so that a redraw finds each
// record without searching the store.
//
// Every change goes through the store's own operations, which keep the
// index: an append extends it with what was added; any other change drops
// it, and the next look-up builds it again in one pass. A look-up gives the
// same place as searching the characters for the key (the first place the
// key stands, wherever that is, also inside another record's text).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vx::model {

class TextStore {
 public:
  TextStore() = default;
  TextStore(std::string text) : s_(std::move(text)) {}
  TextStore(const char* text) : s_(text) {}
  TextStore& operator=(std::string text) {
    s_ = std::move(text);
    index_.built = false;
    return *this;
  }
  TextStore& operator=(const char* text) { return *this = std::string(text); }

  // The characters, as saved.
  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }
  size_t size() const { return s_.size(); }
  bool empty() const { return s_.empty(); }

  void assign(std::string_view text);
  void clear();
  TextStore& operator+=(std::string_view text);
  TextStore& operator+=(char ch) { return *this += std::string_view(&ch, 1); }
  void insert(size_t at, std::string_view text);
  void erase(size_t at, size_t count = std::string::npos);
  void resize(size_t count);

  // Where the key of that instance number first stands, if anywhere.
  std::optional<size_t> keyPosition(float number) const;

  friend bool operator==(const TextStore& a, const TextStore& b) { return a.s_ == b.s_; }
  friend bool operator==(const TextStore& a, const std::string& b) { return a.s_ == b; }
  friend bool operator==(const TextStore& a, const char* b) { return a.s_ == b; }

 private:
  // The instance numbers the index holds: whole numbers from 0 to 9999999,
  // whose key text is one blank and their digits (other numbers, which no
  // program run gives but a damaged file may hold, are searched for).
  static constexpr uint32_t kIndexed = 10000000;
  static constexpr uint32_t kDense = 1 << 16;
  struct Index {
    bool built = false;
    // Where the scan stopped: a 17 whose key has not ended yet, or the end.
    size_t scannedTo = 0;
    std::vector<uint32_t> dense;  // place + 1 for numbers below kDense, 0: none
    std::unordered_map<uint32_t, size_t> sparse;
  };
  void build() const;
  void scan(size_t from) const;
  void note(uint32_t number, size_t at) const;

  std::string s_;
  mutable Index index_;
};

}  // namespace vx::model
