// The machine: mouse driver, keyboard, polls, script (first stand-in).
#include "platform/machine.h"

namespace vx::platform {

struct Machine::Step {};

std::unique_ptr<Backend> makeHeadlessBackend() { return nullptr; }
std::unique_ptr<Backend> makeSdlBackend(int, bool, std::string& error) {
  error = "no window yet";
  return nullptr;
}

Machine::Machine(const MachineOptions& o, std::unique_ptr<Backend> b)
    : options_(o), backend_(std::move(b)), screen_(o.adapter), dos_(o.workDir, o.dataDirs),
      printer_(makeRecordingPort()) {}
Machine::~Machine() = default;
bool Machine::loadScript(const std::string&, std::string&) { return false; }
bool Machine::loadScriptText(const std::string&, std::string&) { return false; }
void Machine::installSignalHandlers() {}
void Machine::mouseCall(MouseRegs&) {}
std::string Machine::readKey() { throw QuitRequest{}; }
bool Machine::keyWaiting() { return false; }
void Machine::discardKey() {}
std::string Machine::waitKey() { return readKey(); }
void Machine::beep() {}
void Machine::present(bool) {}

}  // namespace vx::platform
