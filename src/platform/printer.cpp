// The first parallel port: a print job is collected byte by byte and handed
// over whole when it ends, appended to a file or fed to a command's standard
// input, so that a half-made job never reaches the printer.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vx::platform {

namespace {
constexpr int kColumns = 80;
constexpr int kStatusReady = 0x90;  // not busy, selected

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

// Appends each job to a file (or writes it to a device such as /dev/usb/lp0).
class FilePort : public PrinterPort {
 public:
  explicit FilePort(std::string path) : path_(std::move(path)) {}

 private:
  std::string deliver(const std::vector<uint8_t>& job) override {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return message(errno);
    size_t done = 0;
    while (done < job.size()) {
      const ssize_t n = ::write(fd, job.data() + done, job.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        return message(err);
      }
      done += size_t(n);
    }
    if (::close(fd) != 0) return message(errno);
    return {};
  }
  std::string message(int err) const { return "Cannot print to " + path_ + ": " + std::strerror(err); }
  std::string path_;
};

// Feeds each job to a command run by /bin/sh (the user named the command).
class PipePort : public PrinterPort {
 public:
  explicit PipePort(std::string command) : command_(std::move(command)) {}

 private:
  std::string deliver(const std::vector<uint8_t>& job) override {
    // A command that stops reading must not kill the program.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old);
    std::string result;
    std::fflush(nullptr);
    FILE* p = ::popen(command_.c_str(), "w");
    if (!p) {
      result = "Cannot start print command " + command_ + ": " + std::strerror(errno);
    } else {
      const size_t n = std::fwrite(job.data(), 1, job.size(), p);
      const int writeErr = (n != job.size() || std::fflush(p) != 0) ? errno : 0;
      const int status = ::pclose(p);
      if (status == -1) {
        result = "Print command " + command_ + " failed: " + std::strerror(errno);
      } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        result = "Print command " + command_ + " failed with exit status " + std::to_string(WEXITSTATUS(status));
      } else if (WIFSIGNALED(status)) {
        result = "Print command " + command_ + " was stopped by signal " + std::to_string(WTERMSIG(status));
      } else if (writeErr != 0) {
        result = "Print command " + command_ + " did not take the whole job: " + std::strerror(writeErr);
      }
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    return result;
  }
  std::string command_;
};

}  // namespace

std::unique_ptr<PrinterPort> makePrinterPort(const std::string& destination) {
  if (!destination.empty() && destination[0] == '|') return std::make_unique<PipePort>(destination.substr(1));
  return std::make_unique<FilePort>(destination.empty() ? std::string("LPT1.PRN") : destination);
}

std::unique_ptr<PrinterPort> makeRecordingPort() { return std::make_unique<Recording>(); }

}  // namespace vx::platform
