// The quit copy, the safety copy and the leftovers of crashed runs.
//
// Every fallback is said twice: at text row 1 for the user at the screen,
// and on the standard error for a run whose screen nobody sees (a signal,
// a lost display, a headless run). The file is written before anything is
// told, so a closed standard error cannot cost the copy.
#include "shell/recovery.h"

#include <cstdio>
#include <string>
#include <vector>

#include "files/drawing_file.h"
#include "machine/dos.h"
#include "machine/names.h"
#include "machine/run_lock.h"
#include "edit/history.h"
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
  std::fprintf(stderr, "vellumax: %s\n", platform::shownText(text).c_str());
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

// A file of one run at a time ("@@@@@@@@.@@@", "AUTOSAVE.###") found in
// `folder` where no live run owns it is a crashed run's drawing: kept
// under the first free "RECOVER.#NN" of `into`, never over a file. The
// notice for the user goes to `notices`. True when none is left under
// the name.
bool keepLeftover(Session& c, const std::string& folder, const std::string& file, const std::string& into,
                  const char* what, std::vector<std::string>& notices) {
  const platform::Dos there(folder, {}), target(into, {});
  const std::string copy = there.resolve(file);
  if (copy.empty()) return true;
  for (int n = 0; n <= 99; ++n) {
    const std::string name = std::string("RECOVER.#") + char('0' + n / 10) + char('0' + n % 10);
    if (!target.resolve(name).empty()) continue;
    if (!platform::renameNoReplace(copy, target.pathForWrite(name))) continue;
    notices.push_back(std::string(what) + " OF A CRASHED RUN KEPT AS " +
                      (into == c.machine.dos().workDir() ? name : target.pathForWrite(name)));
    return true;
  }
  notices.push_back(std::string(what) + " LEFT AS " + copy);
  return false;
}

// The notices on the standard error one a line, and at row 1 together.
void tellAll(Session& c, const std::vector<std::string>& notices) {
  if (notices.empty()) return;
  std::string row;
  for (const std::string& n : notices) {
    std::fprintf(stderr, "vellumax: %s\n", platform::shownText(n).c_str());
    row += (row.empty() ? "" : "; ") + n;
  }
  c.screen.setTextColor(11);
  c.screen.printAt(1, 1, (" " + row + " ").substr(0, 80));
  c.screen.setTextColor(15);
}

}  // namespace

bool writeSafetyCopy(Session& c) {
  platform::RunFiles& run = c.machine.runFiles();
  platform::WriteResult here{false, "CANNOT WRITE " + std::string(kBackupFile)};
  // Only the run that owns the working folder writes its safety copy
  // there; a copy found under the name is never written over.
  if (run.ownsWorkFolder()) {
    std::vector<std::string> notices;
    const std::string work = c.machine.dos().workDir();
    if (keepLeftover(c, work, kBackupFile, work, "SAFETY COPY", notices)) {
      here = files::writeDrawing(c, kBackupFile);
      if (here.ok) {
        c.state.backupName = kBackupFile;
        return true;
      }
    } else {
      run.keepOutOfWorkFolder(kBackupFile);
    }
    tellAll(c, notices);
  } else if (!run.otherRun().empty()) {
    here.message = "FOLDER IN USE BY RUN " + run.otherRun() + ", NO PLACE FOR " + kBackupFile;
  }
  // Else in this run's own folder in the user's state folder.
  const std::string folder = run.privateFolder();
  if (!folder.empty()) {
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
  platform::RunFiles& run = c.machine.runFiles();
  std::vector<std::string> notices;
  platform::removeStaleTemporaries(dos.workDir(), kStaleTemporary_s);
  // The working folder's safety copy and autosave are a crashed run's
  // only when no live run owns the folder.
  if (run.ownsWorkFolder()) {
    if (!keepLeftover(c, dos.workDir(), kBackupFile, dos.workDir(), "SAFETY COPY", notices))
      run.keepOutOfWorkFolder(kBackupFile);
    if (!keepLeftover(c, dos.workDir(), edit::kAutosaveFile, dos.workDir(), "AUTOSAVE", notices))
      run.keepOutOfWorkFolder(edit::kAutosaveFile);
  } else if (!run.otherRun().empty()) {
    notices.push_back("FOLDER IN USE BY RUN " + run.otherRun() + ": ITS SAFETY COPY AND AUTOSAVE LEFT ALONE");
  }
  // Only state folders that exist can hold leftovers: none is made here.
  for (const std::string& state : platform::userStateFolders()) {
    platform::removeStaleTemporaries(state, kStaleTemporary_s);
    keepLeftover(c, state, kBackupFile, state, "SAFETY COPY", notices);
    // The folders of runs that are not alive any more.
    for (platform::CrashedRunFolder& f : platform::takeCrashedRunFolders(state)) {
      keepLeftover(c, f.path, kBackupFile, state, "SAFETY COPY", notices);
      keepLeftover(c, f.path, edit::kAutosaveFile, state, "AUTOSAVE", notices);
      platform::removeRunFolder(f);
    }
  }
  tellAll(c, notices);
}

}  // namespace vx
