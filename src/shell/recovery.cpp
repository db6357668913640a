// The quit copy, the safety copy and the leftovers of crashed runs.
//
// Every fallback is said twice: at text row 1 for the user at the screen,
// and on the standard error for a run whose screen nobody sees (a signal,
// a lost display, a headless run). The file is written before anything is
// told, so a closed standard error cannot cost the copy.
#include "shell/recovery.h"

#include <cstdio>

#include "files/drawing_file.h"
#include "machine/dos.h"
#include "edit/session.h"
#include "shell/load_commands.h"

namespace vx {

namespace {

constexpr const char* kQuitFile = "QUIT.###";

// Text row 1, column 1 in colour 11, without a key wait (the run may be
// ending), and the same on the standard error.
void tell(Session& c, const std::string& text) {
  c.screen.setTextColor(11);
  c.screen.printAt(1, 1, (" " + text + " ").substr(0, 80));
  c.screen.setTextColor(15);
  std::fprintf(stderr, "vellumax: %s\n", text.c_str());
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool writeQuitCopy(Session& c) {
  const platform::WriteResult here = files::writeDrawing(c, kQuitFile);
  if (here.ok) return true;
  // Each copy under a name of its own: runs ending in the same second
  // never write over each other's. The first state folder that takes it.
  std::string path;
  const bool kept = files::writable(c.drawing) && platform::inUserStateFolders([&](const std::string& folder) {
    const std::string stem = platform::timeStampedName("QUIT", "");
    return platform::writeNewFile(folder, stem, ".###", files::drawingText(c.drawing), path).ok;
  });
  if (kept) {
    tell(c, "QUIT.### SAVED AS " + path);
    return true;
  }
  c.state.quitCopyLost = true;
  tell(c, "QUIT.### NOT SAVED: " + here.message);
  return false;
}

namespace {

// A safety copy that this run did not write (it deletes its own) is a
// crashed run's drawing: kept under the first free "RECOVER.#NN" of its
// folder, and told. True when none is left under the safety copy's name.
bool keepLeftover(Session& c, const std::string& folder) {
  const platform::Dos there(folder, {});
  const std::string copy = there.resolve(kBackupFile);
  if (copy.empty()) return true;
  for (int n = 0; n <= 99; ++n) {
    const std::string name = std::string("RECOVER.#") + char('0' + n / 10) + char('0' + n % 10);
    if (!there.resolve(name).empty()) continue;
    if (!platform::renameNoReplace(copy, there.pathForWrite(name))) continue;
    tell(c, "SAFETY COPY OF A CRASHED RUN KEPT AS " +
                (folder == c.machine.dos().workDir() ? name : there.pathForWrite(name)));
    return true;
  }
  tell(c, "SAFETY COPY LEFT AS " + copy);
  return false;
}

}  // namespace

bool writeSafetyCopy(Session& c) {
  // A copy found under the name is never written over.
  platform::WriteResult here{false, "CANNOT WRITE " + std::string(kBackupFile)};
  if (keepLeftover(c, c.machine.dos().workDir())) {
    here = files::writeDrawing(c, kBackupFile);
    if (here.ok) {
      c.state.backupName = kBackupFile;
      return true;
    }
  }
  const std::string folder = platform::userStateFolder();
  if (!folder.empty() && keepLeftover(c, folder)) {
    const std::string path = inFolder(folder, kBackupFile);
    if (files::writeDrawing(c, path).ok) {
      c.state.backupName = path;
      return true;
    }
  }
  files::showFileMessage(c, " " + here.message + " ");
  return false;
}

void recoverLeftovers(Session& c) {
  const platform::Dos& dos = c.machine.dos();
  // Only a state folder that exists can hold leftovers: none is made here.
  const std::string state = platform::userStateFolder(false);
  platform::removeStaleTemporaries(dos.workDir(), kStaleTemporary_s);
  if (!state.empty()) platform::removeStaleTemporaries(state, kStaleTemporary_s);
  keepLeftover(c, dos.workDir());
  if (!state.empty()) keepLeftover(c, state);
}

}  // namespace vx
