// The DOS file services as the program expects them, over the working
// folder: bare names matched without regard to case, CR LF text lines,
// sequential input of comma- or line-separated values, DOS wildcard
// directory search, memory-image loads, and whole-file writes that never
// destroy the file they replace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx::platform {

// DOS wildcard match of a file name against a mask ("*.#*", "*.cir",
// "c1-a.mnu"): name and extension matched separately, "*" runs to the end
// of its part, "?" matches one character or none at the end, case ignored.
bool wildcardMatch(const std::string& mask, const std::string& name);

struct WriteResult {
  bool ok = true;
  std::string message;  // one line for the user when !ok
};

// What tells one version of a file from another for a reader that keeps
// what it parsed: the size in bytes and the time of the last change.
struct FileStamp {
  int64_t size = 0;
  int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

class Dos {
 public:
  Dos(std::string workDir, std::vector<std::string> dataDirs);

  const std::string& workDir() const { return workDir_; }
  // Full path of the file of that bare name in the working folder (case
  // ignored), or empty when none.
  std::string resolve(const std::string& name) const;
  // Path for writing that name: the existing file's spelling, else the name as given.
  std::string pathForWrite(const std::string& name) const;
  // A support file: the working folder first, then the data folders.
  std::string findSupport(const std::string& name) const;
  bool exists(const std::string& name) const { return !resolve(name).empty(); }

  // Names of the ordinary files of the working folder matching the mask, in
  // directory order (sorted by the file system's order of creation is not
  // available, so in the order the directory yields them).
  std::vector<std::string> search(const std::string& mask) const;

  std::optional<std::string> readFile(const std::string& name) const;
  // The same, reading at most maxBytes + 1 bytes: a result longer than
  // maxBytes says the file is larger (and no more of it was read).
  std::optional<std::string> readFile(const std::string& name, size_t maxBytes) const;
  // The stamp of the file of that bare name in the working folder; nullopt
  // when there is none (or it cannot be examined).
  std::optional<FileStamp> stamp(const std::string& name) const;
  std::optional<std::string> readSupport(const std::string& name) const;
  // Writes the whole file through a temporary in the same folder, flushed
  // and renamed over the old one.
  WriteResult writeFile(const std::string& name, const std::string& content) const;
  bool remove(const std::string& name) const;

  // The data bytes of a memory image (after the 7-byte header, length from
  // the header, at most what the file holds); nullopt when the file is
  // missing, shorter than the header or its first byte is not 0xFD.
  std::optional<std::vector<uint8_t>> loadMemoryImage(const std::string& name, bool support = true) const;

 private:
  std::string workDir_;
  std::vector<std::string> dataDirs_;
};

// Writes the whole file at that path (relative to the process's current
// folder) through a temporary in the same folder, flushed and renamed over
// the old one, so that a reader sees the old file or the new one, never a
// part. Keeps the permissions of a file it replaces. Safe to call from
// several threads at once. On failure the old file is untouched.
WriteResult writeFileAtomically(const std::string& path, const std::string& content);
// Writes all of `bytes` to the descriptor, again after an interruption:
// 0, or the error that stopped it (EIO when a write took nothing).
int writeAll(int fd, const std::string& bytes);

// Writes the whole file under a name not taken yet in `folder`:
// stem + ext, else stem + "-2" + ext, "-3", ... up to kNewFileTries. The
// name is taken only when it is free, also against other processes
// choosing at the same moment, and only once the whole file is on the
// disk (a hard link of a flushed temporary; an exclusive create where the
// file system has no hard links). Sets `path` to the file written.
WriteResult writeNewFile(const std::string& folder, const std::string& stem, const std::string& ext,
                         const std::string& content, std::string& path);
inline constexpr int kNewFileTries = 999;

// The user's state folder for copies the working folder cannot take:
// $XDG_STATE_HOME/vellumax, else ~/.local/state/vellumax, else a folder of
// this user's own in the temporary folder ("vellumax-<uid>" when that is a
// real folder of the user's, private; else a private one made beside it,
// "vellumax-<uid>-XXXXXX", so that a name someone else took first changes
// nothing). Made when missing (unless `create` is false: then only one that
// exists counts), private, and never above a folder that exists: a home
// folder or $XDG_STATE_HOME's parent that is missing is not made. Empty
// when none can be used.
std::string userStateFolder(bool create = true);
// Every state folder choice that exists now and can be used, best first
// (where a crashed run may have left copies).
std::vector<std::string> userStateFolders();
// Calls `tryHere` with each usable state folder choice in turn, best
// first, each made when missing, until it returns true; false when none
// did (no folder, or every write failed).
bool inUserStateFolders(const std::function<bool(const std::string& folder)>& tryHere);
// "PREFIX-YYYYMMDD-HHMMSS" + ext, in local time (a name for a copy kept in
// the state folder, such as "QUIT-20261225-230512.###").
std::string timeStampedName(const std::string& prefix, const std::string& ext);
// Removes the hidden temporaries of whole-file writes (".vx-write-*") in
// the folder that are older than `age_s` seconds: what a save that was
// killed left behind. Returns how many were removed.
int removeStaleTemporaries(const std::string& folder, int age_s);
// Renames `from` to `to` (both paths) only when `to` does not exist; never
// replaces a file. False when `to` exists or the rename fails.
bool renameNoReplace(const std::string& from, const std::string& to);

// Builds a memory image: 0xFD, segment, offset, length, then the data.
std::vector<uint8_t> makeMemoryImage(const std::vector<uint8_t>& data, uint16_t segment = 0, uint16_t offset = 0);
std::optional<std::vector<uint8_t>> parseMemoryImage(const std::vector<uint8_t>& file);

// Sequential input over a file's text, as BASIC's INPUT# reads it: values
// separated by commas or line ends, blanks around them skipped; a string
// is what lies between its double quotes.
class SequentialReader {
 public:
  explicit SequentialReader(std::string text);
  bool eof() const;
  // The next value as a number (0 for a text that is not one); nullopt at the end.
  std::optional<double> number();
  // The next value as a string (quoted or not); nullopt at the end.
  std::optional<std::string> string();
  // The rest of the current line, up to CR LF or LF.
  std::string line();
  // The next line taken whole; its text between the first and the last
  // double quote (the whole line when it has fewer than two).
  std::optional<std::string> quotedLine();

 private:
  void skipBlanks();
  // Passes over the separator after a value: one comma, or one line end.
  void skipSeparator();
  std::string text_;
  size_t pos_ = 0;
};

// CR LF text writer for the program's text files.
class TextWriter {
 public:
  void write(const std::string& s) { out_ += s; }
  void line(const std::string& s) { out_ += s + "\r\n"; }
  const std::string& text() const { return out_; }

 private:
  std::string out_;
};

}  // namespace vx::platform
