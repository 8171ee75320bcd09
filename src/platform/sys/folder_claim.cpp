// One run per folder: a marker file that the running process holds locked.
//
// The lock is the claim, not the file: the system drops a lock when its process ends, however it
// ends, so a marker that a killed run left behind claims nothing and the next run takes it over.
// A lock needs only a descriptor that reads, so a marker that another user made is locked as
// well. The marker's text only names the holder for the message of a run that finds the folder
// busy.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sys/native_text.hpp"
#include "platform/sys/sys.hpp"

namespace braxo::sys {
namespace {

// Per process: the held marker, open for the process's life.
struct HeldMarker {
  int descriptor = -1;
  std::string path;
} held;

// A holder that has just taken the lock may not have written its text yet.
constexpr int HOLDER_TEXT_TRIES = 20;
constexpr int HOLDER_TEXT_WAIT_MS = 10;
// Holders that end while we take their marker over each make us open it afresh; so many in a row
// means the marker is being removed under us (EAGAIN).
constexpr int MARKER_TRIES = 100;

// The marker opened so that any user can lock it: read-write where it may be written (made when
// it is missing, readable by all whatever the umask), else read-only (a marker another user
// made), which locks as well. Neither open follows a symbolic link or waits (a pipe planted as
// the marker). -1 with errno of the first open when neither works.
int open_marker(const std::string& native, bool& writable) {
  constexpr int NO_DETOUR = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  writable = true;
  int descriptor = ::open(native.c_str(), O_RDWR | O_CREAT | NO_DETOUR, 0644);
  if (descriptor >= 0) return descriptor;
  const int error = errno;
  if (error != EACCES && error != EPERM && error != EROFS) return -1;
  writable = false;
  descriptor = ::open(native.c_str(), O_RDONLY | NO_DETOUR);
  if (descriptor < 0) errno = error;
  return descriptor;
}

// The marker names a process that is still there: a marker that a killed run left (and that the
// present holder could not write over) must not name a process that has ended.
bool alive(long pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::string read_text(int descriptor) {
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  off_t at = 0;
  while ((got = ::pread(descriptor, buffer, sizeof buffer, at)) > 0 && text.size() < 4096) {
    text.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  return text;
}

// The marker's text: "pid <n>" and "started <date time>" lines.
FolderHolder holder_of(const std::string& text) {
  FolderHolder h;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.rfind("pid ", 0) == 0) {
      h.pid = std::strtol(line.c_str() + 4, nullptr, 10);
    } else if (line.rfind("started ", 0) == 0) {
      h.started = line.substr(8);
    }
    start = end + 1;
  }
  return h;
}

std::string marker_text() {
  const DateTime t = now();
  char text[96];
  std::snprintf(text, sizeof text, "pid %ld\nstarted %04d-%02d-%02d %02d:%02d:%02d\n",
                static_cast<long>(::getpid()), t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// The descriptor still names the file at `native`: a holder that ended between our open and our
// lock removed the file we opened, and a lock on a removed file claims nothing.
bool still_named(int descriptor, const std::string& native) {
  struct stat open_file {}, named {};
  return ::fstat(descriptor, &open_file) == 0 && ::stat(native.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

}  // namespace

FolderClaim claim_folder(std::string_view marker) {
  FolderClaim claim;
  std::string native;
  if (!detail::to_native(marker, native)) {
    claim.result = FolderClaim::NotPossible;
    claim.error = EINVAL;
    return claim;
  }
  for (int attempt = 0; attempt < MARKER_TRIES; ++attempt) {
    bool writable = true;
    const int descriptor = open_marker(native, writable);
    const int open_error = errno;
    struct stat opened {};
    const bool regular =
        descriptor >= 0 && ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode);
    if (!regular) {
      if (descriptor >= 0) ::close(descriptor);
      claim.what = not_a_regular_file(native, false);
      if (!claim.what.empty()) {
        claim.result = FolderClaim::NotAFile;
        return claim;
      }
      claim.result = FolderClaim::NotPossible;
      claim.error = descriptor >= 0 ? EINVAL : open_error;
      return claim;
    }
    // A file that has another name as well (a hard link to a file elsewhere) is no marker of
    // this folder's: truncating and writing it would overwrite that file.
    if (opened.st_nlink > 1) {
      ::close(descriptor);
      claim.result = FolderClaim::NotAFile;
      claim.what = "a file with " + std::to_string(opened.st_nlink) + " names (a hard link)";
      return claim;
    }
    if (writable) {
      // Others must be able to open it too; only its owner can say so (a failure is harmless).
      [[maybe_unused]] const int changed = ::fchmod(descriptor, 0644);
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EWOULDBLOCK) {
        claim.result = FolderClaim::Busy;
        for (int k = 0; k < HOLDER_TEXT_TRIES && claim.holder.pid == 0; ++k) {
          if (k > 0) sleep_milliseconds(HOLDER_TEXT_WAIT_MS);
          claim.holder = holder_of(read_text(descriptor));
        }
        if (!alive(claim.holder.pid)) claim.holder = {};
      } else {
        claim.result = FolderClaim::NotPossible;
        claim.error = error;
      }
      ::close(descriptor);
      return claim;
    }
    if (!still_named(descriptor, native)) {
      ::close(descriptor);
      continue;
    }
    // The claim holds by its lock: a text that could not be written (a marker of another user)
    // only leaves the holder unnamed for others.
    const std::string text = marker_text();
    if (writable && ::ftruncate(descriptor, 0) == 0) {
      [[maybe_unused]] const ssize_t written = ::pwrite(descriptor, text.data(), text.size(), 0);
    }
    release_folder();
    held = {descriptor, native};
    claim.result = FolderClaim::Claimed;
    return claim;
  }
  claim.result = FolderClaim::NotPossible;
  claim.error = EAGAIN;
  return claim;
}

void release_folder() {
  if (held.descriptor < 0) return;
  // Removed while still locked: a run that opened it meanwhile finds it gone and makes its own.
  ::unlink(held.path.c_str());
  ::close(held.descriptor);
  held = {};
}

}  // namespace braxo::sys
