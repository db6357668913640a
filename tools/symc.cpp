// symc: the symbol library compiler and decompiler.
//
//   symc compile OUTDIR FILE.sym...   writes OUTDIR/piecea.hyd, pieceb.hyd,
//                                     the side file OUTDIR/ports.dat and the
//                                     symbols' names OUTDIR/names.dat
//   symc decompile PIECEA PIECEB      writes the library as source to stdout
//
// The source format (docs/symbols.md) holds one block per symbol:
//
//   symbol 3 double-acting cylinder
//     move 0 320
//     line 1920 0
//     pin -5 160 -480 port A
//   end
//
// A pin may carry a port name ("port NAME") and the mark "open" for a port
// that may stay unconnected; a block may say which kind of device it is
// ("device coil"). Neither becomes a program word: they go into ports.dat.
//
// The compiler lays the programs out one after the other in the word array
// and refuses, with file, line and symbol number, anything the interpreter
// would stumble over: a program that does not fit the word array, an empty
// or missing symbol, a pin kind other than the four the wiring rules know,
// an instruction whose operands run past the end of its program, and a
// junction symbol whose last pin is not at its insertion point.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/ports.h"
#include "model/drawing.h"
#include "machine/dos.h"

namespace {

constexpr int kSymbols = 400;
// Five rows more than there are symbols. A program ends where the next one starts, so symbol 400
// needs row 401 to be filled as well.
constexpr int kStartRows = 405;
// Also the largest int16_t, so any start offset that passes the size test in compile fits the
// 16-bit word it is stored in.
constexpr int kWordRows = 32767;
// Dividing a word by 80 gives the op back: "line" is stored as 80, "arc" as 31 * 80 = 2480, and
// pin kind -5 as -400.
constexpr int kOpWord = 80;  // an instruction word is op * 80

bool knownPinKind(int op) { return op == -5 || op == -15 || op == -55 || op == -75; }

struct Symbol {
  int number = 0;
  std::string name;
  std::string file;
  int line = 0;                // line of the "symbol" header
  std::vector<int16_t> words;
  std::vector<int> wordLine;   // source line of each word
  vx::circuit::SymbolPorts ports;  // the device kind and a port a pin
};

struct Error {
  std::string file;
  int line = 0;
  int symbol = 0;
  std::string message;
};

// The symbol number is printed only when it is not 0, so 0 marks an error that belongs to no
// symbol.
void report(const Error& e) {
  std::cerr << e.file << ":" << e.line << ": ";
  if (e.symbol) std::cerr << "symbol " << e.symbol << ": ";
  std::cerr << e.message << "\n";
}

// The whole token must be a number, so "12x" fails. strtol clamps a value too large for long,
// which leaves it outside the range each caller tests afterwards.
bool parseInt(const std::string& t, long& v) {
  if (t.empty()) return false;
  char* end = nullptr;
  v = std::strtol(t.c_str(), &end, 10);
  return *end == 0;
}

// Angles are given in degrees and stored as 80ths of a degree.
bool parseAngle(const std::string& t, long& v) {
  if (t.empty()) return false;
  char* end = nullptr;
  double d = std::strtod(t.c_str(), &end);
  // strtod also accepts "inf" and "nan", which have no 80ths to store.
  if (*end != 0 || !std::isfinite(d)) return false;
  double w = d * kOpWord;
  double r = std::nearbyint(w);
  // Only multiples of 1/80 degree are accepted: 22.5 gives 1800, while 0.01 gives 0.8 and is
  // refused. The tolerance absorbs binary rounding, since a step such as 0.0125 has no exact
  // double.
  if (std::fabs(w - r) > 1e-6) return false;
  v = long(r);
  return true;
}

std::string angleText(int16_t w) {
  if (w % kOpWord == 0) return std::to_string(w / kOpWord);
  // w / 80 has at most four decimals (1/80 = 0.0125).
  char buf[32];
  // Four decimals are exact here, so parseAngle turns the text back into the same word: 1800
  // prints as "22.5000" and is trimmed to "22.5". Whole degrees returned earlier, so a nonzero
  // decimal stops the trimming before it reaches the point.
  std::snprintf(buf, sizeof buf, "%.4f", double(w) / kOpWord);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

// Parses one source file into symbols; false after reporting errors.
bool parseFile(const std::string& path, std::vector<Symbol>& out) {
  std::ifstream in(path);
  if (!in) {
    report({path, 0, 0, "cannot open the file"});
    return false;
  }
  bool ok = true;
  Symbol cur;
  bool open = false;
  std::string text;
  int lineNo = 0;
  auto fail = [&](const std::string& m) {
    report({path, lineNo, open ? cur.number : 0, m});
    ok = false;
  };
  while (std::getline(in, text)) {
    ++lineNo;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    size_t hash = text.find('#');
    std::string body = hash == std::string::npos ? text : text.substr(0, hash);
    std::istringstream ls(body);
    std::vector<std::string> tok;
    for (std::string t; ls >> t;) tok.push_back(t);
    if (tok.empty()) continue;
    const std::string& kw = tok[0];
    if (kw == "symbol") {
      if (open) fail("\"end\" missing before the next symbol");
      long n = 0;
      if (tok.size() < 2 || !parseInt(tok[1], n) || n < 1 || n > kSymbols) {
        open = false;
        fail("\"symbol\" needs a number 1.." + std::to_string(kSymbols));
        continue;
      }
      cur = Symbol{};
      cur.number = int(n);
      cur.file = path;
      cur.line = lineNo;
      size_t p = body.find(tok[1]) + tok[1].size();
      size_t q = body.find_first_not_of(" \t", p);
      if (q != std::string::npos) {
        cur.name = body.substr(q);
        while (!cur.name.empty() && (cur.name.back() == ' ' || cur.name.back() == '\t')) cur.name.pop_back();
      }
      open = true;
      continue;
    }
    if (!open) {
      fail("\"" + kw + "\" outside a symbol block");
      continue;
    }
    if (kw == "end") {
      if (tok.size() != 1) fail("\"end\" takes nothing");
      out.push_back(cur);
      open = false;
      continue;
    }
    if (kw == "device") {
      const auto d = tok.size() == 2 ? vx::circuit::deviceFromWord(tok[1]) : std::nullopt;
      if (!d || *d == vx::circuit::Device::None)
        fail("\"device\" takes one of coil, solenoid, contact-no, contact-nc, contact-co, sensor-no, sensor-nc, "
             "sensor-co, cylinder");
      else if (cur.ports.device != vx::circuit::Device::None)
        fail("\"device\" given twice");
      else
        cur.ports.device = *d;
      continue;
    }
    // A pin's port name and open mark follow its three values.
    vx::circuit::Port port;
    if (kw == "pin") {
      size_t i = 4;
      bool badPort = false;
      while (i < tok.size()) {
        if (tok[i] == "port" && i + 1 < tok.size() && port.name.empty()) {
          if (!vx::circuit::validPortName(tok[i + 1])) {
            fail("port name \"" + tok[i + 1] + "\" is not 1..8 letters, digits or . _ + / -");
            badPort = true;
          }
          port.name = tok[i + 1];
          i += 2;
        } else if (tok[i] == "open" && !port.mayBeOpen) {
          port.mayBeOpen = true;
          i += 1;
        } else {
          fail("a pin takes KIND DX DY, then \"port NAME\" and \"open\", each at most once");
          badPort = true;
          break;
        }
      }
      if (badPort) continue;
      if (tok.size() > 4) tok.resize(4);
    }
    std::vector<long> v;
    bool bad = false;
    for (size_t i = 1; i < tok.size(); ++i) {
      long x = 0;
      bool good = (kw == "arc" && i >= 2) ? parseAngle(tok[i], x) : parseInt(tok[i], x);
      if (!good || x < -32768 || x > 32767) {
        fail("\"" + tok[i] + "\" is not " + ((kw == "arc" && i >= 2) ? "an angle in degrees (steps of 1/80, at most 409.5)" : "a 16-bit whole number"));
        bad = true;
        break;
      }
      v.push_back(x);
    }
    if (bad) continue;
    auto need = [&](size_t n) {
      if (v.size() != n) {
        fail("\"" + kw + "\" takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s"));
        return false;
      }
      return true;
    };
    std::vector<long> w;
    if (kw == "line") {
      if (need(2)) w = {1 * kOpWord, v[0], v[1]};
    } else if (kw == "move") {
      if (need(2)) w = {2 * kOpWord, v[0], v[1]};
    } else if (kw == "pin") {
      if (need(3)) {
        if (v[0] >= 0 || v[0] * kOpWord < -32768) {
          fail("pin kind " + std::to_string(v[0]) + " is not a negative opcode");
          continue;
        }
        w = {v[0] * kOpWord, v[1], v[2]};
        cur.ports.pins.push_back(port);
      }
    } else if (kw == "circle") {
      if (need(1)) w = {3 * kOpWord, v[0]};
    } else if (kw == "fill") {
      if (need(0)) w = {4 * kOpWord};
    } else if (kw == "linetype") {
      if (need(1)) w = {5 * kOpWord, v[0]};
    } else if (kw == "arc") {
      if (need(3)) w = {31 * kOpWord, v[0], v[1], v[2]};
    } else if (kw == "text") {
      if (v.empty()) w = {99 * kOpWord, 0, 0};
      else if (need(2)) w = {99 * kOpWord, v[0], v[1]};
    } else if (kw == "word") {
      if (v.empty()) fail("\"word\" takes at least one value");
      w = v;
    } else {
      fail("unknown operation \"" + kw + "\"");
    }
    for (long x : w) {
      cur.words.push_back(int16_t(x));
      cur.wordLine.push_back(lineNo);
    }
  }
  if (open) {
    lineNo = cur.line;
    fail("\"end\" missing");
  }
  return ok;
}

// Walks a program as the interpreter does and reports what would break it.
bool checkProgram(const Symbol& s) {
  bool ok = true;
  auto fail = [&](int line, const std::string& m) {
    report({s.file, line, s.number, m});
    ok = false;
  };
  if (s.words.empty()) {
    fail(s.line, "empty program (every symbol needs at least one operation)");
    return false;
  }
  bool havePin = false;
  int lastPinX = 0, lastPinY = 0, lastPinLine = s.line;
  size_t n = s.words.size();
  for (size_t p = 0; p < n;) {
    int w = s.words[p];
    int op = w / kOpWord;
    int line = s.wordLine[p];
    size_t k = size_t(vx::model::operandCount(op));
    // The last operand sits at p + k and must be below n. A "line" with two operands at position 4
    // fits a program of 7 words but not one of 6. The walk stops here because no further
    // instruction boundary can be found.
    if (p + k >= n) {
      fail(line, "operands run past the end of the program");
      return false;
    }
    if (op < 0) {
      if (!knownPinKind(op)) fail(line, "pin kind " + std::to_string(op) + " is not one of -5, -15, -55, -75");
      // Each pin overwrites the one before, so after the walk these hold the last pin, the only
      // one the junction rule looks at.
      havePin = true;
      lastPinX = s.words[p + 1];
      lastPinY = s.words[p + 2];
      lastPinLine = line;
    }
    p += 1 + k;
  }
  if (vx::model::isJunction(s.number)) {
    if (!havePin) fail(s.line, "a junction needs a pin at its insertion point");
    else if (lastPinX != 0 || lastPinY != 0)
      fail(lastPinLine, "the last pin of a junction must lie at its insertion point (0 0)");
  }
  return ok;
}

// Low byte first, negative values in two's complement: -400 is 0xFE70 and is written as 70 FE.
void putWord(std::vector<uint8_t>& b, int v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t((v >> 8) & 0xFF));
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing first flushes the buffer, so the test below also catches a write that fails only at
  // that point, as well as a failed open.
  out.close();
  if (!out) {
    std::cerr << path << ": cannot write the file\n";
    return false;
  }
  return true;
}

int compile(const std::string& outDir, const std::vector<std::string>& files) {
  std::vector<Symbol> all;
  bool ok = true;
  for (const auto& f : files) ok = parseFile(f, all) && ok;
  std::map<int, const Symbol*> byNumber;
  for (const auto& s : all) {
    auto [it, fresh] = byNumber.emplace(s.number, &s);
    if (!fresh) {
      report({s.file, s.line, s.number, "defined twice (first at " + it->second->file + ":" +
                                            std::to_string(it->second->line) + ")"});
      ok = false;
    }
  }
  for (const auto& s : all) ok = checkProgram(s) && ok;
  for (int n = 1; n <= kSymbols; ++n)
    if (!byNumber.count(n)) {
      report({files.empty() ? "symc" : files.back(), 0, n, "not defined (every number 1..400 needs a program)"});
      ok = false;
    }
  if (!ok) return 1;

  std::vector<int> start(kStartRows + 1, 0);
  std::vector<int16_t> words;
  for (int n = 1; n <= kSymbols; ++n) {
    const Symbol& s = *byNumber[n];
    start[n] = int(words.size());
    if (words.size() + s.words.size() > size_t(kWordRows)) {
      report({s.file, s.line, n, "the library no longer fits the word array: this program ends at word " +
                                     std::to_string(words.size() + s.words.size()) + ", beyond " +
                                     std::to_string(kWordRows)});
      return 1;
    }
    words.insert(words.end(), s.words.begin(), s.words.end());
  }
  for (int r = kSymbols + 1; r <= kStartRows; ++r) start[r] = int(words.size());

  std::vector<uint8_t> a, b;
  for (int r = 1; r <= kStartRows; ++r) putWord(a, start[r]);
  for (int16_t w : words) putWord(b, w);
  if (!writeFile(outDir + "/piecea.hyd", vx::platform::makeMemoryImage(a))) return 1;
  if (!writeFile(outDir + "/pieceb.hyd", vx::platform::makeMemoryImage(b))) return 1;

  // The side file: pins written with the "word" operation carry no name.
  vx::circuit::PortTable ports;
  for (int n = 1; n <= kSymbols; ++n) {
    const Symbol& s = *byNumber[n];
    vx::circuit::SymbolPorts p = s.ports;
    int pins = 0;
    for (size_t i = 0; i < s.words.size(); i += 1 + size_t(vx::model::operandCount(s.words[i] / kOpWord)))
      pins += s.words[i] / kOpWord < 0;
    if (int(p.pins.size()) != pins) p.pins.assign(size_t(pins), vx::circuit::Port{});
    ports.bySymbol[size_t(n)] = std::move(p);
  }
  const std::string text = vx::circuit::portTableText(ports);
  if (!writeFile(outDir + "/" + vx::circuit::kPortFile, std::vector<uint8_t>(text.begin(), text.end()))) return 1;

  // The names, for the pickers' search: "NUMBER NAME" a line.
  std::string names;
  for (int n = 1; n <= kSymbols; ++n)
    if (!byNumber[n]->name.empty()) names += std::to_string(n) + " " + byNumber[n]->name + "\r\n";
  if (!writeFile(outDir + "/names.dat", std::vector<uint8_t>(names.begin(), names.end()))) return 1;
  return 0;
}

std::optional<std::vector<int16_t>> readWords(const std::string& path, size_t rows) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot open the file\n";
    return std::nullopt;
  }
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto data = vx::platform::parseMemoryImage(file);
  if (!data) {
    std::cerr << path << ": not a memory image (first byte must be 0xFD)\n";
    return std::nullopt;
  }
  std::vector<int16_t> w(rows + 1, 0);  // row 0 unused
  // Bytes 0 and 1 become row 1, bytes 4 and 5 row 3. A short file leaves the remaining rows zero,
  // and data beyond the last row or an odd final byte is ignored.
  for (size_t i = 0; i + 1 < data->size() && i / 2 < rows; i += 2)
    w[i / 2 + 1] = int16_t(uint16_t((*data)[i] | ((*data)[i + 1] << 8)));
  return w;
}

int decompile(const std::string& pa, const std::string& pb) {
  auto start = readWords(pa, kStartRows);
  auto words = readWords(pb, kWordRows);
  // Tested only after both reads, so problems in both files are reported in one run.
  if (!start || !words) return 1;
  std::ostream& o = std::cout;
  o << "# Symbol library decompiled from " << pa << " and " << pb << "\n";
  for (int s = 1; s <= kSymbols; ++s) {
    int a = (*start)[size_t(s)], b = (*start)[size_t(s) + 1];
    o << "\nsymbol " << s << "\n";
    // Keeps the row indexes below within the word array. The block is still written, but empty,
    // and compile refuses it until it is given an operation.
    if (a < 0 || b > kWordRows || b <= a) {
      o << "  # no program: start " << a << ", next start " << b << "\n";
      o << "end\n";
      continue;
    }
    // Rows count from 1, so the program fills rows a + 1 to b: with starts 7 and 10 it is rows 8,
    // 9 and 10.
    for (int p = a + 1; p <= b;) {
      int w = (*words)[size_t(p)];
      int op = w / kOpWord;
      int k = vx::model::operandCount(op);
      // Call this only after the bounds test below has passed, and with i no greater than k.
      auto arg = [&](int i) { return (*words)[size_t(p + i)]; };
      // A named form stores exactly op * 80, so a word such as 85 would come back as 80. Writing
      // it raw keeps its value, and so does an instruction cut off by the program's end.
      if (w % kOpWord != 0 || p + k > b) {
        // Not one of the named forms: keep the words as they are.
        o << "  word";
        int last = std::min(b, p + k);
        for (int q = p; q <= last; ++q) o << " " << (*words)[size_t(q)];
        o << "\n";
        p = last + 1;
        continue;
      }
      if (op == 1) o << "  line " << arg(1) << " " << arg(2);
      else if (op == 2) o << "  move " << arg(1) << " " << arg(2);
      else if (op < 0) o << "  pin " << op << " " << arg(1) << " " << arg(2);
      else if (op == 3) o << "  circle " << arg(1);
      else if (op == 4) o << "  fill";
      else if (op == 5) o << "  linetype " << arg(1);
      else if (op == 31) o << "  arc " << arg(1) << " " << angleText(arg(2)) << " " << angleText(arg(3));
      else if (op == 99) {
        o << "  text";
        if (arg(1) || arg(2)) o << " " << arg(1) << " " << arg(2);
      } else o << "  word " << w;
      o << "\n";
      p += 1 + k;
    }
    o << "end\n";
  }
  return 0;
}

int usage() {
  std::cerr << "usage: symc compile OUTDIR FILE.sym...\n"
               "       symc decompile PIECEA.HYD PIECEB.HYD\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // An output directory without source files gets through here; compile then reports all 400
  // symbols as not defined and returns 1.
  if (args.size() >= 2 && args[0] == "compile")
    return compile(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  if (args.size() == 3 && args[0] == "decompile") return decompile(args[1], args[2]);
  return usage();
}
