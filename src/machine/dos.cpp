// The DOS file services over a POSIX folder: bare names found without
// regard to case, support files looked up in the working folder and then
// the data folders, DOS wildcard searches, memory images, BASIC-style
// sequential input, and whole-file writes through a temporary file that is
// flushed and renamed over the old one.
#include "machine/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace vx::platform {

namespace {

char upper(char ch) { return char(std::toupper(static_cast<unsigned char>(ch))); }

bool sameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// DOS splits a name at its dot into name and extension; a name with several
// dots (possible here, not under DOS) splits at the last one.
void splitName(const std::string& s, std::string& base, std::string& ext, bool& hasDot) {
  const size_t dot = s.rfind('.');
  hasDot = dot != std::string::npos;
  base = hasDot ? s.substr(0, dot) : s;
  ext = hasDot ? s.substr(dot + 1) : std::string();
}

// One part of a mask against one part of a name: "*" matches the rest of
// the part, "?" one character or nothing at the end of the part.
bool partMatch(const std::string& mask, const std::string& part) {
  size_t i = 0;
  for (; i < mask.size(); ++i) {
    const char m = mask[i];
    if (m == '*') return true;
    if (m == '?') {
      if (i >= part.size()) continue;  // "?" past the end matches nothing
      continue;
    }
    if (i >= part.size() || upper(m) != upper(part[i])) return false;
  }
  return i >= part.size();
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The file of that name in the folder, case ignored: the exact spelling
// when it exists, else the first case-insensitive match in byte order.
std::string findInFolder(const std::string& dir, const std::string& name) {
  if (name.empty()) return {};
  std::string folder = dir, leaf = name;
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    folder = name[0] == '/' ? name.substr(0, slash + 1) : joinPath(dir, name.substr(0, slash + 1));
    leaf = name.substr(slash + 1);
    if (leaf.empty()) return {};
  }
  const std::string exact = joinPath(folder, leaf);
  if (isRegularFile(exact)) return exact;
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (!sameNoCase(n, leaf)) continue;
    if (!isRegularFile(joinPath(folder, n))) continue;
    if (best.empty() || n < best) best = n;
  }
  ::closedir(d);
  return best.empty() ? std::string() : joinPath(folder, best);
}

std::optional<std::string> readWhole(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream ss;
  ss << f.rdbuf();
  if (f.bad()) return std::nullopt;
  return ss.str();
}

std::string leafOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool wildcardMatch(const std::string& mask, const std::string& name) {
  std::string mb, me, nb, ne;
  bool mdot, ndot;
  splitName(mask, mb, me, mdot);
  splitName(name, nb, ne, ndot);
  // A mask without a dot asks for names without an extension.
  return partMatch(mb, nb) && partMatch(me, ne);
}

Dos::Dos(std::string w, std::vector<std::string> d) : workDir_(std::move(w)), dataDirs_(std::move(d)) {
  if (workDir_.empty()) workDir_ = ".";
}

std::string Dos::resolve(const std::string& name) const { return findInFolder(workDir_, name); }

std::string Dos::pathForWrite(const std::string& name) const {
  std::string p = resolve(name);
  if (!p.empty()) return p;
  // A path of its own (a copy in the user's state folder) stays as it is.
  return !name.empty() && name[0] == '/' ? name : joinPath(workDir_, name);
}

std::string Dos::findSupport(const std::string& name) const {
  std::string p = resolve(name);
  if (!p.empty()) return p;
  for (const std::string& d : dataDirs_) {
    if (d.empty()) continue;
    p = findInFolder(d, name);
    if (!p.empty()) return p;
  }
  return {};
}

std::vector<std::string> Dos::search(const std::string& mask) const {
  std::vector<std::string> out;
  DIR* d = ::opendir(workDir_.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    // Names beginning with a dot are hidden here (and hold our temporaries).
    if (n.empty() || n[0] == '.') continue;
    if (!wildcardMatch(mask, n)) continue;
    if (!isRegularFile(joinPath(workDir_, n))) continue;
    out.push_back(n);
  }
  ::closedir(d);
  return out;
}

std::optional<std::string> Dos::readFile(const std::string& name) const { return readWhole(resolve(name)); }

std::optional<std::string> Dos::readFile(const std::string& name, size_t maxBytes) const {
  const std::string path = resolve(name);
  if (path.empty()) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  // One byte past the limit tells a file that is too large.
  const size_t want = maxBytes + 1;
  char buf[65536];
  while (out.size() < want) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, want - out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return out;
}

std::optional<FileStamp> Dos::stamp(const std::string& name) const {
  const std::string p = resolve(name);
  struct stat st;
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec)};
}

std::optional<std::string> Dos::readSupport(const std::string& name) const { return readWhole(findSupport(name)); }

namespace {

// The process's file creation mask, read once: umask can only be read by
// setting it, which must not happen while other threads create files.
mode_t creationMask() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return mask;
}

}  // namespace

int writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += size_t(n);
  }
  return 0;
}

namespace {

// The folder part of a path ("." for a bare name).
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Writes `content` to a new hidden temporary in the folder, with `mode`,
// flushed to the disk and closed: its path, or nullopt with the error in
// `err`.
std::optional<std::string> writeTemporary(const std::string& folder, const std::string& content, mode_t mode,
                                          int& err) {
  std::string tmpl = folder == "." ? std::string(".vx-write-XXXXXX") : joinPath(folder, ".vx-write-XXXXXX");
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    err = errno;
    return std::nullopt;
  }
  ::fchmod(fd, mode);
  err = writeAll(fd, content);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(tmpl.c_str());
    return std::nullopt;
  }
  return tmpl;
}

// Makes a rename or link in the folder durable.
void syncFolder(const std::string& folder) {
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

WriteResult writeFileAtomically(const std::string& target, const std::string& content) {
  const std::string folder = folderOf(target);
  auto failed = [&](const char* what, int err) {
    return WriteResult{false, "Cannot " + std::string(what) + " " + leafOf(target) + ": " + std::strerror(err)};
  };
  // Keep the permissions of the file being replaced; a new file gets the
  // usual ones (the temporary is created private).
  struct stat st;
  const mode_t mode = ::stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~creationMask();
  int err = 0;
  const std::optional<std::string> tmp = writeTemporary(folder, content, mode, err);
  if (!tmp) return failed("write", err);
  if (::rename(tmp->c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(tmp->c_str());
    return failed("replace", err);
  }
  syncFolder(folder);
  return {};
}

WriteResult writeNewFile(const std::string& folder, const std::string& stem, const std::string& ext,
                         const std::string& content, std::string& path) {
  auto failed = [&](int err) {
    return WriteResult{false, "Cannot write " + stem + ext + ": " + std::strerror(err)};
  };
  int err = 0;
  const std::optional<std::string> tmp = writeTemporary(folder, content, 0666 & ~creationMask(), err);
  if (!tmp) return failed(err);
  bool links = true;  // false on a file system without hard links
  for (int n = 1; n <= kNewFileTries; ++n) {
    const std::string name = n == 1 ? stem + ext : stem + "-" + std::to_string(n) + ext;
    const std::string target = joinPath(folder, name);
    if (links) {
      // A hard link takes the name only when it is free, and only once
      // the whole file is on the disk.
      if (::link(tmp->c_str(), target.c_str()) == 0) {
        ::unlink(tmp->c_str());
        syncFolder(folder);
        path = target;
        return {};
      }
      if (errno == EEXIST) continue;
      if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EXDEV) {
        err = errno;
        break;
      }
      links = false;
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      err = errno;
      break;
    }
    err = writeAll(fd, content);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
      ::unlink(target.c_str());
      break;
    }
    ::unlink(tmp->c_str());
    syncFolder(folder);
    path = target;
    return {};
  }
  ::unlink(tmp->c_str());
  return failed(err != 0 ? err : EEXIST);
}

WriteResult Dos::writeFile(const std::string& name, const std::string& content) const {
  return writeFileAtomically(pathForWrite(name), content);
}

namespace {

// A folder that is really a folder (not a link to one) and can be written
// in; in a shared place it must also be this user's and no one else's.
bool usableFolder(const std::string& dir, bool own) {
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (own && (st.st_uid != ::getuid() || (st.st_mode & 077) != 0)) return false;
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

bool isFolder(const std::string& dir) {
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folders of `path` below `base`, each private (0700), where
// `base` must already exist: nothing above it is ever made.
bool makeBelow(const std::string& base, const std::string& rest) {
  if (!isFolder(base)) return false;
  std::string dir = base;
  size_t from = 0;
  while (from < rest.size()) {
    size_t slash = rest.find('/', from);
    if (slash == std::string::npos) slash = rest.size();
    dir = joinPath(dir, rest.substr(from, slash - from));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    from = slash + 1;
  }
  return true;
}

// The private folder of this user in the temporary folder:
// "vellumax-<uid>" when that is a real folder owned by the user with no
// access for others, else one made by mkdtemp beside it
// ("vellumax-<uid>-XXXXXX"; one found from an earlier run is taken again),
// so a name taken first by someone else never stops the copies.
std::string privateTemporaryFolder(bool create) {
  std::error_code ec;
  std::string tmp = std::filesystem::temp_directory_path(ec).string();
  if (ec || tmp.empty()) tmp = "/tmp";
  const std::string prefix = "vellumax-" + std::to_string(::getuid());
  const std::string plain = joinPath(tmp, prefix);
  if (create) ::mkdir(plain.c_str(), 0700);
  if (usableFolder(plain, true)) return plain;
  if (DIR* d = ::opendir(tmp.c_str())) {
    std::vector<std::string> found;
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() == prefix.size() + 7 && n.rfind(prefix + "-", 0) == 0 && usableFolder(joinPath(tmp, n), true))
        found.push_back(n);
    }
    ::closedir(d);
    if (!found.empty()) return joinPath(tmp, *std::min_element(found.begin(), found.end()));
  }
  if (!create) return {};
  std::string tmpl = joinPath(tmp, prefix + "-XXXXXX");
  if (!::mkdtemp(tmpl.data())) return {};
  return usableFolder(tmpl, true) ? tmpl : std::string();
}

// The state folder choices, best first, each made (0700) when missing and
// `create`: $XDG_STATE_HOME/vellumax (only where $XDG_STATE_HOME's own
// folder exists), ~/.local/state/vellumax (only below a home folder that
// exists), the private folder in the temporary folder.
std::string stateFolderChoice(int k, bool create) {
  if (k == 0) {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (!state || state[0] != '/') return {};
    const std::string dir = joinPath(state, "vellumax");
    if (create && !isFolder(dir)) {
      const std::string base = state;
      const size_t slash = base.find_last_of('/', base.find_last_not_of('/'));
      makeBelow(slash == 0 ? "/" : base.substr(0, slash), base.substr(slash + 1) + "/vellumax");
    }
    return usableFolder(dir, false) ? dir : std::string();
  }
  if (k == 1) {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    const std::string dir = joinPath(home, ".local/state/vellumax");
    if (create && !isFolder(dir)) makeBelow(home, ".local/state/vellumax");
    return usableFolder(dir, false) ? dir : std::string();
  }
  if (k == 2) return privateTemporaryFolder(create);
  return {};
}

constexpr int kStateFolderChoices = 3;

}  // namespace

std::string userStateFolder(bool create) {
  for (int k = 0; k < kStateFolderChoices; ++k) {
    const std::string dir = stateFolderChoice(k, create);
    if (!dir.empty()) return dir;
  }
  return {};
}

std::vector<std::string> userStateFolders() {
  std::vector<std::string> out;
  for (int k = 0; k < kStateFolderChoices; ++k) {
    const std::string dir = stateFolderChoice(k, false);
    if (!dir.empty() && std::find(out.begin(), out.end(), dir) == out.end()) out.push_back(dir);
  }
  return out;
}

bool inUserStateFolders(const std::function<bool(const std::string& folder)>& tryHere) {
  std::vector<std::string> tried;
  for (int k = 0; k < kStateFolderChoices; ++k) {
    const std::string dir = stateFolderChoice(k, true);
    if (dir.empty() || std::find(tried.begin(), tried.end(), dir) != tried.end()) continue;
    tried.push_back(dir);
    if (tryHere(dir)) return true;
  }
  return false;
}

std::string timeStampedName(const std::string& prefix, const std::string& ext) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return prefix + "-" + stamp + ext;
}

int removeStaleTemporaries(const std::string& folder, int age_s) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return 0;
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.rfind(".vx-write-", 0) != 0) continue;
    const std::string path = joinPath(folder, n);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime < age_s) continue;  // perhaps a save running now
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
  // A hard link fails when the name is taken; then the old name goes.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // A file system without hard links: a checked rename, as near as it gets.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool Dos::remove(const std::string& name) const {
  const std::string p = resolve(name);
  return !p.empty() && ::unlink(p.c_str()) == 0;
}

std::optional<std::vector<uint8_t>> Dos::loadMemoryImage(const std::string& name, bool support) const {
  const auto text = support ? readSupport(name) : readFile(name);
  if (!text) return std::nullopt;
  return parseMemoryImage(std::vector<uint8_t>(text->begin(), text->end()));
}

std::vector<uint8_t> makeMemoryImage(const std::vector<uint8_t>& data, uint16_t segment, uint16_t offset) {
  const size_t n = std::min<size_t>(data.size(), 0xFFFF);
  std::vector<uint8_t> out(7 + n);
  out[0] = 0xFD;
  out[1] = uint8_t(segment & 0xFF);
  out[2] = uint8_t(segment >> 8);
  out[3] = uint8_t(offset & 0xFF);
  out[4] = uint8_t(offset >> 8);
  out[5] = uint8_t(n & 0xFF);
  out[6] = uint8_t(n >> 8);
  for (size_t i = 0; i < n; ++i) out[7 + i] = data[i];
  return out;
}

std::optional<std::vector<uint8_t>> parseMemoryImage(const std::vector<uint8_t>& file) {
  if (file.size() < 7 || file[0] != 0xFD) return std::nullopt;
  const size_t length = size_t(file[5]) | size_t(file[6]) << 8;
  const size_t n = std::min(length, file.size() - 7);
  return std::vector<uint8_t>(file.begin() + 7, file.begin() + 7 + long(n));
}

// --- sequential input ------------------------------------------------------

namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool isLineEnd(char ch) { return ch == '\r' || ch == '\n'; }
constexpr char kEndOfFile = 0x1A;  // DOS end-of-file mark

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Most values of a file have at most 15 digits and no exponent: read from
// p here, when such a value ends at e or at a blank, comma or line end.
// Their digits as an integer, and the power of ten of their decimals, are
// exact doubles, so one division (or none) gives the correctly rounded
// value that the general conversion would. Returns where the value ends,
// or null (v untouched) for any other form.
const char* quickNumber(const char* p, const char* e, double& v) {
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = p < e && *p == '-';
  if (p < e && (*p == '+' || *p == '-')) ++p;
  uint64_t whole = 0;
  int count = 0, decimals = 0;
  for (; p < e && isDigit(*p) && count < 19; ++p, ++count) whole = whole * 10 + uint64_t(*p - '0');
  if (p < e && *p == '.') {
    for (++p; p < e && isDigit(*p) && count < 19; ++p, ++count, ++decimals) whole = whole * 10 + uint64_t(*p - '0');
  }
  if (count == 0 || (p < e && *p != ',' && !isLineEnd(*p) && !isBlank(*p))) return nullptr;
  if (decimals == 0) {
    v = negative ? -double(whole) : double(whole);
  } else if (whole < (uint64_t(1) << 53) && decimals <= 22) {
    const double q = double(whole) / kTens[decimals];
    v = negative ? -q : q;
  } else {
    return nullptr;
  }
  return p;
}

// BASIC's VAL over the characters from b to e: the longest prefix that
// reads as a number ([sign] digits [. digits] [E or D [sign] digits], at
// least one digit), else 0. Read with the correctly rounded conversion of
// the C++ library (the same value the C library's would give).
double valueOf(const char* b, const char* e) {
  const char* p = b;
  while (p < e && isBlank(*p)) ++p;
  const char* const start = p;
  if (p < e && (*p == '+' || *p == '-')) ++p;
  const char* const mantissa = p;
  size_t digits = 0;
  while (p < e && isDigit(*p)) ++p, ++digits;
  if (p < e && *p == '.') {
    ++p;
    while (p < e && isDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return 0;
  const char* const mantissaEnd = p;
  const char* exponent = nullptr;  // the exponent's sign or first digit, when there is one
  const char* end = p;
  if (p < e && (upper(*p) == 'E' || upper(*p) == 'D')) {
    const char* q = p + 1;
    if (q < e && (*q == '+' || *q == '-')) ++q;
    if (q < e && isDigit(*q)) {
      exponent = p + 1;
      while (q < e && isDigit(*q)) ++q;
      end = q;
    }
  }
  double v = 0;
  std::from_chars_result r{};
  if (*start != '+' && (!exponent || upper(*p) == 'E')) {
    r = std::from_chars(start, end, v);
  } else {
    // A plus sign or a D exponent, which the conversion does not take:
    // the same number in its plain form.
    char buf[128];
    std::string long_;
    char* o = buf;
    const size_t need = size_t(end - start) + 2;
    if (need > sizeof buf) {
      long_.resize(need);
      o = long_.data();
    }
    char* const first = o;
    if (*start == '-') *o++ = '-';
    o = std::copy(mantissa, mantissaEnd, o);
    if (exponent) {
      *o++ = 'e';
      o = std::copy(exponent, end, o);
    }
    r = std::from_chars(first, o, v);
  }
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the range of a double (or below its smallest): as the C
    // library reads it in the "C" locale, whatever the program's.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string text(start, end);
    return c ? ::strtod_l(text.c_str(), nullptr, c) : std::strtod(text.c_str(), nullptr);
  }
  return v;
}

double valueOf(const std::string& s) { return valueOf(s.data(), s.data() + s.size()); }

}  // namespace

SequentialReader::SequentialReader(std::string t) : text_(std::move(t)) {
  // Nothing after a DOS end-of-file mark is part of the file.
  const size_t z = text_.find(kEndOfFile);
  if (z != std::string::npos) text_.resize(z);
}

bool SequentialReader::eof() const {
  for (size_t i = pos_; i < text_.size(); ++i)
    if (!isBlank(text_[i]) && !isLineEnd(text_[i])) return false;
  return true;
}

void SequentialReader::skipBlanks() {
  while (pos_ < text_.size() && (isBlank(text_[pos_]) || isLineEnd(text_[pos_]))) ++pos_;
}

void SequentialReader::skipSeparator() {
  if (pos_ < text_.size()) {
    if (text_[pos_] == ',') {
      ++pos_;
    } else if (text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else if (text_[pos_] == '\n') {
      ++pos_;
    }
  }
}

std::optional<std::string> SequentialReader::string() {
  skipBlanks();
  if (pos_ >= text_.size()) return std::nullopt;
  std::string value;
  if (text_[pos_] == '"') {
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"' && !isLineEnd(text_[pos_])) value += text_[pos_++];
    if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
    // Anything between the closing quote and the separator is dropped.
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
  } else {
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) value += text_[pos_++];
    while (!value.empty() && isBlank(value.back())) value.pop_back();
  }
  skipSeparator();
  return value;
}

std::optional<double> SequentialReader::number() {
  // (Walked with pointers of its own: a drawing file is mostly numbers.)
  const char* const data = text_.data();
  const char* const end = data + text_.size();
  const char* from = data + pos_;
  while (from < end && (isBlank(*from) || isLineEnd(*from))) ++from;
  pos_ = size_t(from - data);
  if (from == end) return std::nullopt;
  if (*from == '"') return valueOf(*string());
  // A number ends at a blank, a comma or a line end; blanks after it are
  // skipped up to its separator.
  double v = 0;
  const char* p = quickNumber(from, end, v);
  if (!p) {
    p = from;
    while (p < end && *p != ',' && !isLineEnd(*p) && !isBlank(*p)) ++p;
    v = valueOf(from, p);
  }
  while (p < end && isBlank(*p)) ++p;
  // The separator: one comma, or one line end.
  if (p < end) {
    if (*p == ',' || *p == '\n') {
      ++p;
    } else if (*p == '\r') {
      ++p;
      if (p < end && *p == '\n') ++p;
    }
  }
  pos_ = size_t(p - data);
  return v;
}

std::string SequentialReader::line() {
  std::string out;
  while (pos_ < text_.size() && !isLineEnd(text_[pos_])) out += text_[pos_++];
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return out;
}

std::optional<std::string> SequentialReader::quotedLine() {
  if (pos_ >= text_.size()) return std::nullopt;
  std::string l = line();
  const size_t first = l.find('"');
  const size_t last = l.rfind('"');
  if (first == std::string::npos || first == last) return l;
  return l.substr(first + 1, last - first - 1);
}

}  // namespace vx::platform
