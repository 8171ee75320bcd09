// Case kit: the solver run as a user without privileges, where a test must see what such a user
// meets (files and folders the user may not write, a folder another user's run holds). As root
// the tests give up root for the run (the owner's rights would be ignored); otherwise they
// already lack it.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

#include "support/case_directory.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {

bool running_as_root();
// The unprivileged user the tests run the solver as when they run as root (nobody).
std::pair<uid_t, gid_t> nobody();
// The run of `options` is made as that user when the tests run as root.
void as_unprivileged_user(RunOptions& options);
// That user can reach and run the solver: every folder on its path and the program are open
// to others.
bool solver_runs_unprivileged();
// The folder or file becomes that user's own (when the tests run as root); a failure fails the
// running test.
void give_to_unprivileged_user(const std::string& path);
// The case's run data and settings files readable by all and writable by none but their owner,
// for a run as that user (as root: root's files the user may read).
void input_readable_by_all(const CaseDirectory& dir);

}  // namespace braxo::testing_support

#define SKIP_UNLESS_SOLVER_RUNS_UNPRIVILEGED()                                             \
  if (!::braxo::testing_support::solver_runs_unprivileged())                               \
  GTEST_SKIP() << "user nobody cannot run " << ::braxo::testing_support::solver_binary()   \
               << " (a folder on its path is closed to others), so the run as a user who " \
                  "does not own the files cannot be made"
