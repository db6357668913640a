// Lock files held with flock for the life of a run, this run's claim on
// its working folder, and its private folder in the user's state folder.
#include "machine/run_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "machine/dos.h"

namespace vx::platform {

namespace {

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The id a holder wrote: its first line, digits only.
std::string readHolder(int fd) {
  char buf[64];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  std::string id;
  for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) id += buf[i];
  return id;
}

// Takes the lock of the open file without waiting: 0, or the error
// (EWOULDBLOCK while another holds it).
int lockWithoutWaiting(int fd) {
#if defined(__EMSCRIPTEN__)
  (void)fd;  // the page runs one program: nobody else to lock out
  return 0;
#else
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
#endif
}

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

FolderLock::Outcome FolderLock::take(const std::string& path, std::string* holder) {
  release();
  // A few rounds: each one that finds the name moved on to another file
  // (its holder removed it meanwhile) opens the name again.
  for (int round = 0; round < 8; ++round) {
    bool writable = true;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
      // A folder that cannot be written can still be locked through a
      // lock file that is there.
      writable = false;
      fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) return Outcome::Unavailable;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      return Outcome::Unavailable;
    }
    if (const int err = lockWithoutWaiting(fd)) {
      if (err == EWOULDBLOCK && holder) *holder = readHolder(fd);
      ::close(fd);
      return err == EWOULDBLOCK ? Outcome::HeldByAnother : Outcome::Unavailable;
    }
    struct stat named;
    if (::lstat(path.c_str(), &named) != 0 || !sameFile(opened, named)) {
      ::close(fd);
      continue;
    }
    if (writable) {
      const std::string id = std::to_string(::getpid()) + "\n";
      if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, id.data(), id.size(), 0);
      }
    }
    fd_ = fd;
    path_ = path;
    return Outcome::Taken;
  }
  return Outcome::Unavailable;
}

void FolderLock::release() {
  if (fd_ < 0) return;
  struct stat held, named;
  if (::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && sameFile(held, named))
    ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

bool RunFiles::ownsWorkFolder() {
#if defined(__EMSCRIPTEN__)
  // The page runs one program over its folder, and its list shows every
  // file there: no lock file.
  return true;
#endif
  if (!asked_) {
    asked_ = true;
    otherRun_.clear();
    std::string holder;
    if (workLock_.take(inFolder(workDir_, kLockFile), &holder) == FolderLock::Outcome::HeldByAnother)
      otherRun_ = holder.empty() ? std::string("?") : holder;
  }
  return workLock_.held();
}

std::string RunFiles::privateFolder() {
  if (!private_.empty()) return private_;
  inUserStateFolders([this](const std::string& state) {
    for (int round = 0; round < 4; ++round) {
      std::string tmpl = inFolder(state, "run-XXXXXX");
      if (!::mkdtemp(tmpl.data())) return false;
      // Another run's start-up may look at the new folder before it is
      // locked here; then this one takes another.
      if (privateLock_.take(inFolder(tmpl, kLockFile)) == FolderLock::Outcome::Taken) {
        private_ = tmpl;
        return true;
      }
      ::rmdir(tmpl.c_str());
    }
    return false;
  });
  return private_;
}

std::string RunFiles::placeFor(const std::string& name) {
  const bool keptOut = std::find(keptOut_.begin(), keptOut_.end(), name) != keptOut_.end();
  ownsWorkFolder();
  // A folder that nobody could lock (read-only) keeps its names: a write
  // there fails as it would have anyway.
  if (!keptOut && otherRun_.empty()) return name;
  const std::string folder = privateFolder();
  return folder.empty() ? std::string() : inFolder(folder, name);
}

void RunFiles::release() {
  workLock_.release();
  asked_ = false;
  otherRun_.clear();
  keptOut_.clear();
  if (!private_.empty()) {
    privateLock_.release();
    ::rmdir(private_.c_str());  // only when nothing is left in it
    private_.clear();
  }
}

std::vector<CrashedRunFolder> takeCrashedRunFolders(const std::string& stateFolder) {
  std::vector<CrashedRunFolder> out;
  DIR* d = ::opendir(stateFolder.c_str());
  if (!d) return out;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() == 10 && n.rfind("run-", 0) == 0) names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    const std::string path = inFolder(stateFolder, n);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    CrashedRunFolder f{path, {}};
    if (f.lock.take(inFolder(path, kLockFile)) == FolderLock::Outcome::Taken) out.push_back(std::move(f));
  }
  return out;
}

void removeRunFolder(CrashedRunFolder& folder) {
  removeStaleTemporaries(folder.path, 0);  // its run is over: none is being written
  folder.lock.release();
  ::rmdir(folder.path.c_str());
}

}  // namespace vx::platform
