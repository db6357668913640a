// The printer port (first stand-in).
#include "platform/printer.h"

namespace vx::platform {

int PrinterPort::sendByte(uint8_t b) {
  job_.push_back(b);
  return 0x90;
}
void PrinterPort::sendString(const std::string& s) {
  for (unsigned char ch : s) sendByte(ch);
}
void PrinterPort::printItems(const std::vector<std::string>& items, bool) {
  for (auto& i : items) sendString(i);
}
std::string PrinterPort::endJob() {
  std::string m = deliver(job_);
  job_.clear();
  return m;
}

namespace {
class Recording : public PrinterPort {
  std::string deliver(const std::vector<uint8_t>& job) override {
    jobs_.push_back(job);
    return {};
  }
};
}  // namespace

std::unique_ptr<PrinterPort> makePrinterPort(const std::string&) { return makeRecordingPort(); }
std::unique_ptr<PrinterPort> makeRecordingPort() { return std::make_unique<Recording>(); }

}  // namespace vx::platform
