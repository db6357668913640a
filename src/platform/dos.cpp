// DOS file services (first stand-in).
#include "platform/dos.h"

namespace vx::platform {

bool wildcardMatch(const std::string&, const std::string&) { return false; }
// Both arguments are taken by value and moved into the members, so later changes to the caller's
// strings do not reach this object.
Dos::Dos(std::string w, std::vector<std::string> d) : workDir_(std::move(w)), dataDirs_(std::move(d)) {}
std::string Dos::resolve(const std::string&) const { return {}; }
// The name is appended as given: "." and "LPT1.PRN" give "./LPT1.PRN". The work folder must not be
// empty, or the result would start at the root.
std::string Dos::pathForWrite(const std::string& name) const { return workDir_ + "/" + name; }
std::string Dos::findSupport(const std::string&) const { return {}; }
std::vector<std::string> Dos::search(const std::string&) const { return {}; }
// An empty optional means failure, as distinct from an empty string; Machine::loadScript turns it
// into its "cannot read the script" error.
std::optional<std::string> Dos::readFile(const std::string&) const { return std::nullopt; }
std::optional<std::string> Dos::readSupport(const std::string&) const { return std::nullopt; }
WriteResult Dos::writeFile(const std::string&, const std::string&) const { return {false, "not yet"}; }
bool Dos::remove(const std::string&) const { return false; }
std::optional<std::vector<uint8_t>> Dos::loadMemoryImage(const std::string&, bool) const { return std::nullopt; }
std::vector<uint8_t> makeMemoryImage(const std::vector<uint8_t>& data, uint16_t, uint16_t) { return data; }
std::optional<std::vector<uint8_t>> parseMemoryImage(const std::vector<uint8_t>&) { return std::nullopt; }
// The reader owns its text, so the caller's string need not outlive it.
SequentialReader::SequentialReader(std::string t) : text_(std::move(t)) {}
bool SequentialReader::eof() const { return true; }
std::optional<double> SequentialReader::number() { return std::nullopt; }
std::optional<std::string> SequentialReader::string() { return std::nullopt; }
std::string SequentialReader::line() { return {}; }
std::optional<std::string> SequentialReader::quotedLine() { return std::nullopt; }
void SequentialReader::skipBlanks() {}

}  // namespace vx::platform
