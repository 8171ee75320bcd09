// What stands in the place of a file a run writes, beyond the connections of recio.hpp.
//
// A connection that writes in place (not whole, not a scratch file, not only reading) never
// writes through a symbolic link: a link in the file's place is neither followed nor removed,
// and open_unit gives IO_SYMBOLIC_LINK. A file written whole takes, at commit_unit, the
// permissions of the file it replaces (a new file keeps those the process's mask leaves); its
// temporary takes the name within the folder's own descriptor, so that no length of the folder's
// path stands in the way. A temporary that is complete and synced but cannot take its name (the
// folder changed meanwhile) is kept whole, not removed: commit_unit gives the failure's status and
// kept_temporary names the temporary.
#pragma once

#include <string>

namespace braxo::recio {

inline constexpr int IO_SYMBOLIC_LINK = 15;  // a file to be written in place is a symbolic link

// The temporary that the latest commit_unit kept whole because it could not take its file's name
// (absolute); empty after any other commit.
std::string kept_temporary();

// check_whole_writable, which also asks whether the file there may be replaced: it is not
// read-only for this process (the system would let it write the file) and no sticky folder keeps
// it for another user. A refusal of the file, not of its folder, sets `refused`, with EACCES
// (read-only) or EPERM (another user's) as the system's reason in last_system_error. The stale
// temporaries of the file are removed, nothing else is left.
int check_whole_writable(const std::string& file, bool& refused);

}  // namespace braxo::recio
