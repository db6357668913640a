// The first parallel port. Bytes of a print job are collected and carried
// whole to the destination when the job ends: a file (appended to) or a
// command (`|lp -d QUEUE -o raw`) fed on its standard input. A recording
// port keeps every job in memory for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::platform {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // BIOS function 0: one byte; returns the status byte (never examined).
  int sendByte(uint8_t b);
  void sendString(const std::string& s);
  // BIOS function 1: initialise the port.
  void init() { initialised_ = true; }
  // Text output with the 80-column rule: an item that does not fit on the
  // rest of the line, and is itself at most 80 characters, starts a new line;
  // control characters take no column; CR LF at the end unless `stay`.
  void printItems(const std::vector<std::string>& items, bool stay = false);
  // Ends the job and delivers it; returns an empty string, or a one-line
  // message when the destination cannot be opened or written.
  std::string endJob();
  const std::vector<uint8_t>& pendingJob() const { return job_; }
  // Ends the job without delivering it and hands its bytes over (the
  // command-line export writes them to a file of its own choosing).
  std::vector<uint8_t> takeJob();
  // Called about every 20 ms while a job waits for its destination (a FIFO
  // without a reader, a busy device, a print command), so that the window
  // stays alive; it may throw (a quit) to give the job up. Destinations
  // that cannot take a job within a few seconds give the printer message.
  void setWaitHook(std::function<void()> hook) { hook_ = std::move(hook); }
  // Every job delivered so far (recording port only; others keep none).
  const std::vector<std::vector<uint8_t>>& jobs() const { return jobs_; }

 protected:
  virtual std::string deliver(const std::vector<uint8_t>& job) = 0;
  std::vector<std::vector<uint8_t>> jobs_;
  std::function<void()> hook_;

 private:
  std::vector<uint8_t> job_;
  int column_ = 0;
  bool initialised_ = false;
};

// "path" appends to a file; "|command" pipes to a command (through /bin/sh).
// With noFollow the file is not opened through a symbolic link (the
// default "LPT1.PRN" of the working folder; a path the user named is the
// user's choice).
std::unique_ptr<PrinterPort> makePrinterPort(const std::string& destination, bool noFollow = false);
std::unique_ptr<PrinterPort> makeRecordingPort();

}  // namespace vx::platform
