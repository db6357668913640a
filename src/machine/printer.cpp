// The first parallel port: a print job is collected byte by byte and handed
// over whole when it ends, appended to a file or fed to a command's standard
// input, so that a half-made job never reaches the printer.
#include "machine/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace vx::platform {

namespace {
constexpr int kColumns = 80;
constexpr int kStatusReady = 0x90;  // not busy, selected
constexpr int kWaitSlice_ms = 20;         // between calls of the wait hook
constexpr int kDestinationWait_ms = 3000;  // how long a destination may take to take a job

bool takesColumn(uint8_t b) { return b >= 32; }
}  // namespace

int PrinterPort::sendByte(uint8_t b) {
  job_.push_back(b);
  return kStatusReady;
}

void PrinterPort::sendString(const std::string& s) {
  for (unsigned char ch : s) sendByte(ch);
}

void PrinterPort::printItems(const std::vector<std::string>& items, bool stay) {
  for (const std::string& item : items) {
    int width = 0;
    for (unsigned char ch : item)
      if (takesColumn(ch)) ++width;
    if (column_ > 0 && column_ + width > kColumns && width <= kColumns) {
      sendString("\r\n");
      column_ = 0;
    }
    for (unsigned char ch : item) {
      if (takesColumn(ch)) {
        // A line never grows past 80 columns: an over-long item goes on
        // at the start of the next line.
        if (column_ >= kColumns) {
          sendString("\r\n");
          column_ = 0;
        }
        ++column_;
      } else if (ch == '\r') {
        column_ = 0;
      }
      sendByte(ch);
    }
  }
  if (!stay) {
    sendString("\r\n");
    column_ = 0;
  }
}

std::string PrinterPort::endJob() {
  if (job_.empty()) return {};
  std::string m = deliver(job_);
  job_.clear();
  column_ = 0;
  return m;
}

std::vector<uint8_t> PrinterPort::takeJob() {
  std::vector<uint8_t> job = std::move(job_);
  job_.clear();
  column_ = 0;
  return job;
}

namespace {

class Recording : public PrinterPort {
  std::string deliver(const std::vector<uint8_t>& job) override {
    jobs_.push_back(job);
    return {};
  }
};

using Clock = std::chrono::steady_clock;

// Waits until fd can take bytes (or the deadline passes), calling the wait
// hook between short polls. True when it can.
bool waitWritable(int fd, Clock::time_point deadline, const std::function<void()>& hook) {
  for (;;) {
    pollfd p{fd, POLLOUT, 0};
    const int r = ::poll(&p, 1, kWaitSlice_ms);
    if (r > 0) return true;  // writable, or an error the write will report
    if (r < 0 && errno != EINTR) return false;
    if (hook) hook();
    if (Clock::now() >= deadline) return false;
  }
}

// Writes the whole job to a non-blocking fd, waiting at most until the
// deadline for the destination to take more. 0, or the error.
int writeAll(int fd, const std::vector<uint8_t>& job, Clock::time_point deadline, const std::function<void()>& hook) {
  size_t done = 0;
  while (done < job.size()) {
    const ssize_t n = ::write(fd, job.data() + done, job.size() - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (!waitWritable(fd, deadline, hook)) return ETIMEDOUT;
  }
  return 0;
}

// Closes a descriptor when the delivery is left, also by a quit.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Appends each job to a file (or writes it to a device such as
// /dev/usb/lp0, or a FIFO). The file is opened without blocking, so that a
// FIFO without a reader or a device that does not answer gives the printer
// message after a few seconds instead of stopping the program.
class FilePort : public PrinterPort {
 public:
  FilePort(std::string path, bool noFollow) : path_(std::move(path)), noFollow_(noFollow) {}

 private:
  std::string deliver(const std::vector<uint8_t>& job) override {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kDestinationWait_ms);
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | (noFollow_ ? O_NOFOLLOW : 0);
    Fd f;
    for (;;) {
      f.fd = ::open(path_.c_str(), flags, 0666);
      if (f.fd >= 0) break;
      // A FIFO that nobody reads yet: it may get a reader in a moment.
      if (errno == EINTR) continue;
      if (errno != ENXIO || Clock::now() >= deadline) return message(errno == ENXIO ? ETIMEDOUT : errno);
      if (hook_) hook_();
      ::poll(nullptr, 0, kWaitSlice_ms);
    }
    if (const int err = writeAll(f.fd, job, deadline, hook_)) return message(err);
    const int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) return message(errno);
    return {};
  }
  std::string message(int err) const {
    if (err == ETIMEDOUT) return "Cannot print to " + path_ + ": it does not take the job";
    if (err == ELOOP && noFollow_) return "Cannot print to " + path_ + ": it is a symbolic link";
    return "Cannot print to " + path_ + ": " + std::strerror(err);
  }
  std::string path_;
  bool noFollow_;
};

// Feeds each job to a command run by /bin/sh (the user named the command).
// The job is written without blocking and the command waited for a few
// seconds at most: a command that takes the whole job but does not end is
// left to finish on its own (it is reaped later); one that does not take
// the job in time is ended and gives the printer message. A quit while the
// job is still being written ends the command (a half-made job must not
// print); once the job is handed over the command is left to finish.
class PipePort : public PrinterPort {
 public:
  explicit PipePort(std::string command) : command_(std::move(command)) {}
  ~PipePort() override { reap(); }

 private:
  std::string deliver(const std::vector<uint8_t>& job) override {
    reap();
    // A command that stops reading must not kill the program.
    struct IgnorePipe {
      struct sigaction old {};
      IgnorePipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &old);
      }
      ~IgnorePipe() { ::sigaction(SIGPIPE, &old, nullptr); }
    } ignorePipe;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "Cannot start print command " + command_ + ": " + std::strerror(errno);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      const int err = errno;
      ::close(fds[0]);
      ::close(fds[1]);
      return "Cannot start print command " + command_ + ": " + std::strerror(err);
    }
    if (pid == 0) {
      // The command gets the job on its standard input and the usual
      // signal dispositions (the program ignores SIGPIPE).
      ::signal(SIGPIPE, SIG_DFL);
      // A group of its own, so that ending it ends what it started.
      ::setpgid(0, 0);
      if (::dup2(fds[0], 0) < 0) ::_exit(127);
      ::execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(pid, pid);  // as the child does, whichever runs first
    ::close(fds[0]);
    Fd w{fds[1]};
    ::fcntl(w.fd, F_SETFL, ::fcntl(w.fd, F_GETFL) | O_NONBLOCK);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kDestinationWait_ms);
    int writeErr = 0;
    try {
      writeErr = writeAll(w.fd, job, deadline, hook_);
    } catch (...) {
      // A quit before the job was handed over: that job must not print.
      ::kill(-pid, SIGTERM);
      running_.push_back(pid);
      throw;
    }
    ::close(w.fd);
    w.fd = -1;
    if (writeErr == ETIMEDOUT) {
      ::kill(-pid, SIGTERM);
      running_.push_back(pid);
      return "Print command " + command_ + " does not take the job";
    }
    // The job is handed over: wait a little for the command's answer.
    int status = 0;
    for (;;) {
      const pid_t r = ::waitpid(pid, &status, WNOHANG);
      if (r == pid) break;
      if (r < 0 && errno != EINTR) return "Print command " + command_ + " failed: " + std::strerror(errno);
      if (Clock::now() >= deadline) {
        running_.push_back(pid);  // left to finish; reaped later
        return {};
      }
      try {
        if (hook_) hook_();
      } catch (...) {
        running_.push_back(pid);
        throw;
      }
      ::poll(nullptr, 0, kWaitSlice_ms);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      return "Print command " + command_ + " failed with exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
      return "Print command " + command_ + " was stopped by signal " + std::to_string(WTERMSIG(status));
    if (writeErr != 0)
      return "Print command " + command_ + " did not take the whole job: " + std::strerror(writeErr);
    return {};
  }
  // Reaps the commands that have ended since.
  void reap() {
    for (auto it = running_.begin(); it != running_.end();) {
      int status;
      if (::waitpid(*it, &status, WNOHANG) != 0) it = running_.erase(it);
      else ++it;
    }
  }
  std::string command_;
  std::vector<pid_t> running_;
};

}  // namespace

std::unique_ptr<PrinterPort> makePrinterPort(const std::string& destination, bool noFollow) {
  if (!destination.empty() && destination[0] == '|') return std::make_unique<PipePort>(destination.substr(1));
  return std::make_unique<FilePort>(destination.empty() ? std::string("LPT1.PRN") : destination, noFollow);
}

std::unique_ptr<PrinterPort> makeRecordingPort() { return std::make_unique<Recording>(); }

}  // namespace vx::platform
