// Case kit: runs as a user without privileges.
#include "support/unprivileged_runs.hpp"

#include <errno.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace braxo::testing_support {

namespace fs = std::filesystem;

bool running_as_root() { return geteuid() == 0; }

// Without a passwd entry of that name, both ids fall back to 65534.
std::pair<uid_t, gid_t> nobody() {
  const passwd* p = getpwnam("nobody");
  return p != nullptr ? std::pair<uid_t, gid_t>{p->pw_uid, p->pw_gid}
                      : std::pair<uid_t, gid_t>{65534, 65534};
}

void as_unprivileged_user(RunOptions& options) {
  if (running_as_root()) options.user = nobody();
}

bool solver_runs_unprivileged() {
  if (!running_as_root()) return true;
  fs::path p = fs::absolute(solver_binary());
  // Walks from the program itself up to, but not including, the root folder. Each step needs the
  // execute bit for others, which on a folder is the right to pass through it; a failed stat
  // counts as closed.
  for (; !p.empty() && p != p.root_path(); p = p.parent_path()) {
    struct stat info {};
    if (stat(p.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
  }
  return true;
}

void give_to_unprivileged_user(const std::string& path) {
  if (!running_as_root()) return;
  const auto [uid, gid] = nobody();
  if (chown(path.c_str(), uid, gid) != 0) ADD_FAILURE() << path << ": " << std::strerror(errno);
}

void input_readable_by_all(const CaseDirectory& dir) {
  // Replaces the whole mode with 0404, so the group and write bits go too, and throws if one of
  // the five files is missing.
  for (const char* f : {"brxdat", "prefix", "config", "brxcon", "qelm.ini"})
    fs::permissions(dir.path(f), fs::perms::owner_read | fs::perms::others_read);
}

}  // namespace braxo::testing_support
