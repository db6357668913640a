// The subcommands' workers side by side: in processes of their own that
// tell the parent each input's outcome through a pipe, or in threads.
#include "shell/export_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "machine/dos.h"
#include "machine/names.h"

namespace vx {

namespace {

// The progress line on standard error, only when it is a terminal.
class Progress {
 public:
  explicit Progress(size_t total) : total_(total), on_(::isatty(2) && total > 1) {}
  void step(const std::string& name) {
    if (!on_) return;
    std::lock_guard<std::mutex> lock(m_);
    ++done_;
    std::string leaf = platform::shownText(name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1));
    // At most 40 bytes, whole characters.
    size_t cut = 0;
    while (cut < leaf.size() && cut + std::max<size_t>(1, platform::utf8SequenceAt(leaf, cut)) <= 40)
      cut += std::max<size_t>(1, platform::utf8SequenceAt(leaf, cut));
    leaf.resize(cut);
    std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", done_, total_, leaf.c_str());
    std::fflush(stderr);
  }
  void end() {
    if (!on_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }

 private:
  std::mutex m_;
  size_t total_, done_ = 0;
  bool on_;
};

// A worker's report of one input to the parent: its index, then the
// outcome's three texts, each after its length.
std::string reportOf(size_t index, const ExportOutcome& o) {
  std::string out;
  auto put = [&](const void* v, size_t size) { out.append(static_cast<const char*>(v), size); };
  const uint64_t i = index;
  put(&i, sizeof i);
  for (const std::string* t : {&o.failure, &o.writeFailure, &o.text}) {
    const uint32_t size = uint32_t(t->size());
    put(&size, sizeof size);
    put(t->data(), t->size());
  }
  return out;
}

// Takes the first whole report off the front of `in` into index and o;
// false (in unchanged) while it has not all come.
bool takeReport(std::string& in, uint64_t& index, ExportOutcome& o) {
  size_t at = 0;
  auto take = [&](void* v, size_t size) {
    if (in.size() - at < size) return false;
    std::memcpy(v, in.data() + at, size);
    at += size;
    return true;
  };
  std::string texts[3];
  if (!take(&index, sizeof index)) return false;
  for (std::string& t : texts) {
    uint32_t size = 0;
    if (!take(&size, sizeof size) || in.size() - at < size) return false;
    t.assign(in, at, size);
    at += size;
  }
  in.erase(0, at);
  o.failure = std::move(texts[0]);
  o.writeFailure = std::move(texts[1]);
  o.text = std::move(texts[2]);
  return true;
}

// Converts inputs [0, n) with `jobs` workers in processes of their own:
// cairo keeps pools of its small objects for the whole process, and
// threads writing files side by side take them from one another (8 such
// threads took half as much CPU again for the same work). Each child takes
// the next input from a counter the children share, converts it (output
// written) and tells the parent how it went through a pipe. An input whose
// child ended before telling fails with a reason. False when not even one
// child could be started (nothing converted yet).
bool convertInProcesses(unsigned jobs, size_t n, const std::function<ExportOutcome(ExportWorker&, size_t)>& convert,
                        const std::vector<std::string>& dataDirs, const std::vector<std::string>& inputs,
                        std::vector<ExportOutcome>& outcomes, Progress& progress) {
  void* shared = ::mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return false;
  auto* next = new (shared) std::atomic<size_t>(0);
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<pid_t> children;
  std::vector<int> pipes;
  // The first child waits until the parent has started the others (a byte
  // on this pipe, or its end should the parent end first). A new process
  // goes to its parent's processor while that one looks idle; there the
  // first child took turns with the parent, which then started the others
  // a whole time slice (4 ms) late in half the batches of short inputs.
  int started[2] = {-1, -1};
  if (::pipe2(started, O_CLOEXEC) != 0) started[0] = started[1] = -1;
  for (unsigned k = 0; k < jobs; ++k) {
    int fds[2];
    if (::pipe(fds) != 0) break;
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      break;
    }
    if (pid == 0) {
      ::close(fds[0]);
      for (int fd : pipes) ::close(fd);
      if (started[0] >= 0) {
        ::close(started[1]);
        char byte;
        while (k == 0 && ::read(started[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(started[0]);
      }
      ExportWorker w(dataDirs);
      for (size_t i = next->fetch_add(1); i < n; i = next->fetch_add(1)) {
        if (platform::writeAll(fds[1], reportOf(i, convert(w, i))) != 0) break;
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    children.push_back(pid);
    pipes.push_back(fds[0]);
  }
  if (started[0] >= 0) {
    const char go = 1;
    while (::write(started[1], &go, 1) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
    ::close(started[1]);
  }
  if (children.empty()) {
    ::munmap(shared, sizeof(std::atomic<size_t>));
    return false;
  }
  // The children's reports, as they come.
  std::vector<bool> told(n, false);
  std::vector<std::string> pending(pipes.size());
  std::vector<pollfd> open;
  for (int fd : pipes) open.push_back({fd, POLLIN, 0});
  size_t live = open.size();
  while (live > 0) {
    if (::poll(open.data(), open.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t k = 0; k < open.size(); ++k) {
      if (open[k].fd < 0 || open[k].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(open[k].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ::close(open[k].fd);
        open[k].fd = -1;
        --live;
        continue;
      }
      std::string& in = pending[k];
      in.append(buffer, size_t(got));
      uint64_t index = 0;
      ExportOutcome o;
      while (takeReport(in, index, o)) {
        if (index >= n || told[index]) continue;
        told[index] = true;
        outcomes[index] = std::move(o);
        progress.step(inputs[index]);
      }
    }
  }
  for (const pollfd& p : open)
    if (p.fd >= 0) ::close(p.fd);
  for (pid_t pid : children)
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  ::munmap(shared, sizeof(std::atomic<size_t>));
  for (size_t i = 0; i < n; ++i)
    if (!told[i]) {
      outcomes[i].failure = "its conversion ended unexpectedly";
      outcomes[i].ended = true;
    }
  return true;
}

}  // namespace

void convertAll(unsigned jobs, bool threads, const std::function<ExportOutcome(ExportWorker&, size_t)>& convert,
                const std::vector<std::string>& dataDirs, const std::vector<std::string>& inputs,
                std::vector<ExportOutcome>& outcomes) {
  const size_t n = inputs.size();
  std::atomic<size_t> next{0};
  Progress progress(n);
  auto work = [&]() {
    ExportWorker w(dataDirs);
    for (size_t i = next++; i < n; i = next++) {
      outcomes[i] = convert(w, i);
      progress.step(inputs[i]);
    }
  };
  if (jobs <= 1) {
    work();
  } else if (threads || !convertInProcesses(jobs, n, convert, dataDirs, inputs, outcomes, progress)) {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < jobs; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
  }
  progress.end();
}

}  // namespace vx
