// What tells the files of a live run from those a crashed run left: a lock
// file beside them (".vx-lock"), held with flock for as long as the run
// lives and holding its process id. The kernel lets go of the lock when
// the process ends, however it ends, so a lock that can be taken belongs
// to no live run. Called by the shell's recovery at start-up, LOAD's
// safety copy, the autosave and QUIT.
#pragma once

#include <string>
#include <vector>

namespace vx::platform {

// The lock file's name in a folder whose own files it guards.
inline constexpr const char* kLockFile = ".vx-lock";

// One lock file held by this process.
class FolderLock {
 public:
  enum class Outcome {
    Taken,          // this object holds it now, this process's id in it
    HeldByAnother,  // a live run holds it
    Unavailable,    // it cannot be made or opened (a read-only folder)
  };
  FolderLock() = default;
  ~FolderLock() { release(); }
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock file at `path` (made when missing) without waiting.
  // With HeldByAnother, `holder` (when given) gets the id written in it.
  // A lock file that its holder removed while this one was opening it is
  // never taken: the name is opened again.
  Outcome take(const std::string& path, std::string* holder = nullptr);
  bool held() const { return fd_ >= 0; }
  // Removes the lock file, while it is still held so that nobody can take
  // the removed one, and lets go. Nothing when not held.
  void release();

 private:
  int fd_ = -1;
  std::string path_;
};

// This run's claim on the files of its working folder that belong to one
// run at a time ("@@@@@@@@.@@@", "AUTOSAVE.###"), and its private folder
// in the user's state folder for the copies the working folder cannot
// take or that another live run's files stand in the way of. Nothing is
// made or locked before the first call that needs it.
class RunFiles {
 public:
  explicit RunFiles(std::string workDir) : workDir_(std::move(workDir)) {}
  ~RunFiles() { release(); }
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;
  // True when this run holds the working folder's lock (taken at the first
  // call). False when another live run holds it (otherRun() says which)
  // or when it cannot be made there.
  bool ownsWorkFolder();
  // The process id of the live run that holds the working folder; empty
  // when none does.
  const std::string& otherRun() const { return otherRun_; }
  // This run's own folder ("run-XXXXXX", made private by mkdtemp and
  // locked) in the first state folder that takes it; empty when none can.
  std::string privateFolder();
  // Where this run keeps its own file of that bare name: the name itself
  // (in the working folder) unless another live run owns the working
  // folder or the name is kept out of it; else its path in the private
  // folder (empty when there is none).
  std::string placeFor(const std::string& name);
  // The name stays out of the working folder for the rest of the run (a
  // crashed run's file of that name could not be moved aside).
  void keepOutOfWorkFolder(const std::string& name) { keptOut_.push_back(name); }
  // Lets go of both locks; the private folder goes with its lock when
  // nothing of this run's is left in it. Called when the run ends.
  void release();

 private:
  std::string workDir_;
  bool asked_ = false;
  FolderLock workLock_;
  std::string otherRun_;
  FolderLock privateLock_;
  std::string private_;
  std::vector<std::string> keptOut_;
};

// A run folder ("run-XXXXXX") of a state folder whose run is not alive:
// its lock is held here while its files are dealt with.
struct CrashedRunFolder {
  std::string path;
  FolderLock lock;
};
// The run folders of the state folder that no live run holds, each with
// its lock taken.
std::vector<CrashedRunFolder> takeCrashedRunFolders(const std::string& stateFolder);
// Removes a crashed run's folder once its copies have been moved out: its
// hidden temporaries, the lock, the folder. A folder that still holds
// other files is left (without its lock) for a later run.
void removeRunFolder(CrashedRunFolder& folder);

}  // namespace vx::platform
