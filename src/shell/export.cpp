// The subcommands' command line at work: the outputs' names, the inputs
// converted by the workers, the one PDF of several inputs, and the
// failures told one line each, in the order given, with a summary at the
// end.
#include "shell/export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "files/cairo_pages.h"
#include "machine/dos.h"
#include "machine/names.h"
#include "host/options.h"
#include "print/pdf_page.h"
#include "shell/export_formats.h"
#include "shell/export_pool.h"
#include "shell/export_worker.h"

namespace vx {

namespace {

std::string outputPathFor(const ExportRequest& r, const std::string& input) {
  if (!r.output.empty()) return r.output;
  const std::string name = defaultOutputName(input, r.format);
  if (!r.outputDir.empty()) return r.outputDir + (r.outputDir.back() == '/' ? "" : "/") + name;
  const size_t slash = input.rfind('/');
  return slash == std::string::npos ? name : input.substr(0, slash + 1) + name;
}

// The standard stream an output names: "-", and the names of the
// process's own standard output and error.
FILE* standardStream(const std::string& path) {
  for (const char* name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"})
    if (path == name) return stdout;
  for (const char* name : {"/dev/stderr", "/dev/fd/2", "/proc/self/fd/2"})
    if (path == name) return stderr;
  return nullptr;
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// Writes an output. A regular file (or a new one) goes through a temporary
// file renamed over it; a character device or a FIFO that the user named
// with -o is written in place (never replaced), anything else that is not
// a regular file is refused.
bool writeOutput(const std::string& path, const std::string& bytes, bool named, std::string& reason) {
  if (FILE* stream = standardStream(path)) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() || std::fflush(stream) != 0) {
      reason = std::string("cannot write to standard ") + (stream == stdout ? "output" : "error");
      return false;
    }
    return true;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (!named || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
      reason = "it is " + std::string(kindOf(st.st_mode)) + ", not a regular file: nothing written";
      return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    int err = fd < 0 ? errno : platform::writeAll(fd, bytes);
    if (fd >= 0 && ::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) reason = "cannot write: " + std::string(std::strerror(err));
    return err == 0;
  }
  const platform::WriteResult w = platform::writeFileAtomically(path, bytes);
  if (!w.ok) reason = w.message;
  return w.ok;
}

// A file as the same file whatever its name: its device and inode.
using FileId = std::pair<dev_t, ino_t>;
std::optional<FileId> fileId(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// A name as a path to compare: absolute, without "." and "..".
std::string comparableName(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path a = std::filesystem::absolute(path, ec);
  return (ec ? std::filesystem::path(path) : a).lexically_normal().string();
}

// The first output that is one of the inputs, by name or as the same file
// (so that writing it would replace the drawing): "" when none is.
std::string outputOntoInput(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                            std::string& input) {
  std::map<std::string, size_t> names;
  std::map<FileId, size_t> files;
  for (size_t i = 0; i < inputs.size(); ++i) {
    names.emplace(comparableName(inputs[i]), i);
    if (const std::optional<FileId> id = fileId(inputs[i])) files.emplace(*id, i);
  }
  for (const std::string& out : outputs) {
    if (standardStream(out)) continue;
    auto byName = names.find(comparableName(out));
    if (byName != names.end()) {
      input = inputs[byName->second];
      return out;
    }
    if (const std::optional<FileId> id = fileId(out)) {
      auto byFile = files.find(*id);
      if (byFile != files.end()) {
        input = inputs[byFile->second];
        return out;
      }
    }
  }
  return {};
}

// One line on the standard error, its names shown as they may be.
void say(const std::string& line) { std::fprintf(stderr, "vellumax: %s\n", platform::shownText(line).c_str()); }

// The outputs' names (none for check and info), the folder of -O made;
// 0, or the exit status with the message told.
int prepareOutputs(const ExportRequest& r, std::vector<std::string>& outputs) {
  const size_t n = r.inputs.size();
  outputs.assign(n, std::string());
  if (r.command == "export") {
    std::set<std::string> seen;
    for (size_t i = 0; i < n; ++i) {
      outputs[i] = outputPathFor(r, r.inputs[i]);
      if (r.output.empty() && !seen.insert(outputs[i]).second) {
        say("two inputs would both be written to " + outputs[i]);
        return 1;
      }
    }
    // Nothing is written when an output would replace an input.
    std::string input;
    const std::string onto = outputOntoInput(r.inputs, r.output.empty() ? outputs : std::vector{r.output}, input);
    if (!onto.empty()) {
      say(onto == input ? "the output " + onto + " would replace its input: nothing written"
                        : "the output " + onto + " would replace the input " + input + ": nothing written");
      return 1;
    }
  }
  if (!r.outputDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(r.outputDir, ec);
    if (ec) {
      say("cannot make the folder " + r.outputDir + ": " + ec.message());
      return 4;
    }
  }
  return 0;
}

// Several drawings on one PDF: their pages in the order given, written to
// -o; the reason when the file could not be made or written.
std::string writeOnePdf(const ExportRequest& r, const std::vector<ExportOutcome>& outcomes) {
  std::vector<files::Page> pages;
  for (const ExportOutcome& o : outcomes)
    if (o.pages) pages.insert(pages.end(), o.pages->pages.begin(), o.pages->pages.end());
  std::string failure;
  if (pages.empty()) return failure;
  files::PageStyle st;
  st.screenColors = r.screenColors;
  const std::optional<std::string> file = files::pdfFile(pages, st, failure);
  if (file) writeOutput(r.output, *file, true, failure);
  return failure;
}

// How the inputs went, counted.
struct Tally {
  size_t bad = 0, unwritten = 0, ended = 0;
  size_t violating = 0;  // check --rules: the inputs with violations
  size_t faulty = 0;     // export: inputs written with faults told
};

// Each input's text (check, info) on the standard output, each failure on
// the standard error, in the order given.
Tally tell(const ExportRequest& r, const std::vector<ExportOutcome>& outcomes, const std::vector<std::string>& outputs) {
  const size_t n = outcomes.size();
  Tally t;
  if (r.command == "info" && r.json && n > 1) std::fputs("[", stdout);
  for (size_t i = 0; i < n; ++i) {
    const ExportOutcome& o = outcomes[i];
    if (r.command == "info") {
      if (r.json && n > 1 && i > 0) std::fputs(",\n", stdout);
      std::fputs(o.text.c_str(), stdout);
    } else if (r.command == "check") {
      if (r.rules && r.json) {
        // One array of every input's objects; a damaged input on the standard error.
        if (!o.text.empty()) std::fputs(((t.violating++ ? ",\n" : "[\n") + o.text).c_str(), stdout);
        if (!o.failure.empty()) std::fprintf(stderr, "%s\n", platform::shownText(r.inputs[i] + ": " + o.failure).c_str());
      } else {
        std::fputs(o.text.c_str(), stdout);
        if (r.rules && o.failure.empty() && !o.text.empty()) ++t.violating;
      }
    } else if (!o.failure.empty()) {
      say(r.inputs[i] + ": " + o.failure);
    } else if (!o.writeFailure.empty()) {
      say(outputs[i] + ": " + o.writeFailure);
    }
    // What an export wrote all the same but could not read soundly (the
    // step diagram's faults): one line each, and status 3.
    if (r.command == "export" && o.failure.empty() && !o.text.empty()) {
      size_t pos = 0;
      while (pos < o.text.size()) {
        const size_t end = o.text.find('\n', pos);
        say(r.inputs[i] + ": " + o.text.substr(pos, end - pos));
        pos = end == std::string::npos ? o.text.size() : end + 1;
      }
      ++t.faulty;
    }
    if (o.ended) ++t.ended;
    else if (!o.failure.empty()) ++t.bad;
    if (!o.writeFailure.empty()) ++t.unwritten;
  }
  if (r.command == "info" && r.json) std::fputs(n > 1 ? "]\n" : "\n", stdout);
  if (r.command == "check" && r.rules && r.json) std::fputs(t.violating ? "\n]\n" : "[]\n", stdout);
  std::fflush(stdout);
  return t;
}

// The summary line on the standard error, and the exit status.
int summary(const ExportRequest& r, const Tally& t) {
  const size_t n = r.inputs.size();
  if (r.command == "export") {
    std::fprintf(stderr, "vellumax: %zu of %zu converted", n - t.bad - t.ended - t.unwritten, n);
    if (t.bad) std::fprintf(stderr, ", %zu unreadable", t.bad);
    if (t.ended) std::fprintf(stderr, ", %zu ended unexpectedly", t.ended);
    if (t.unwritten) std::fprintf(stderr, ", %zu not written", t.unwritten);
    if (t.faulty) std::fprintf(stderr, ", %zu with faults told", t.faulty);
    std::fputs("\n", stderr);
  } else if (r.command == "check") {
    std::fprintf(stderr, "vellumax: %zu of %zu good", n - t.bad - t.ended - t.violating, n);
    if (t.violating) std::fprintf(stderr, ", %zu breaking the circuit's rules", t.violating);
    if (t.ended) std::fprintf(stderr, ", %zu ended unexpectedly", t.ended);
    std::fputs("\n", stderr);
  }
  if (t.unwritten) return 4;
  if (t.bad || t.ended || t.violating || t.faulty) return 3;
  return 0;
}

}  // namespace

int runSubcommand(const std::vector<std::string>& args, const std::string& exePath) {
  const std::string usage = exportUsage();
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  ExportRequest r;
  std::string error;
  if (!parseExportRequest(args, r, error)) {
    std::fprintf(stderr, "vellumax: %s\n%s", platform::shownText(error).c_str(), usage.c_str());
    return 1;
  }
  std::vector<std::string> outputs;
  if (const int status = prepareOutputs(r, outputs)) return status;
  const std::vector<std::string> dataDirs = platform::defaultDataDirs(exePath);

  const size_t n = r.inputs.size();
  unsigned jobs = r.jobs > 0 ? unsigned(r.jobs) : std::max(1u, std::thread::hardware_concurrency());
  jobs = std::min<unsigned>(jobs, unsigned(n));
  std::vector<ExportOutcome> outcomes(n);
  const bool onePdf = r.command == "export" && exportFormat(r.format).severalOnOneOutput && n > 1 && !r.output.empty();
  auto convert = [&](ExportWorker& w, size_t i) {
    std::string bytes;
    ExportOutcome o = convertInput(w, r, r.inputs[i], bytes);
    if (r.command == "export" && o.failure.empty() && !onePdf) {
      std::string reason;
      if (!writeOutput(outputs[i], bytes, !r.output.empty(), reason)) o.writeFailure = reason;
    }
    return o;
  };
  // Several workers in processes of their own, but for one PDF of several
  // inputs, whose pages stay in memory until all are drawn: threads.
  convertAll(jobs, onePdf, convert, dataDirs, r.inputs, outcomes);
  // What check and info tell of an input whose worker ended.
  for (size_t i = 0; i < n; ++i) {
    ExportOutcome& o = outcomes[i];
    if (!o.ended) continue;
    if (r.command == "check") o.text = platform::shownText(r.inputs[i] + ": " + o.failure) + "\n";
    else if (r.command == "info") o.text = infoText(r.inputs[i], model::Drawing{}, false, o.failure, r.json);
  }

  const std::string onePdfFailure = onePdf ? writeOnePdf(r, outcomes) : std::string();
  Tally t = tell(r, outcomes, outputs);
  if (!onePdfFailure.empty()) {
    say(r.output + ": " + onePdfFailure);
    t.unwritten = n - t.bad - t.ended;
  }
  return summary(r, t);
}

}  // namespace vx
