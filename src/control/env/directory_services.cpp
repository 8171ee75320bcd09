// File and directory housekeeping.
#include "control/env/directory_services.hpp"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"
#include "window/console/console_input.hpp"

namespace braxo {

namespace {

// Turns blank-padded names into system paths and copies, compares, deletes and lists files or
// makes, changes and removes directories with them. Names go through path_of, or through
// split_pattern where wildcards count. Error codes that the system calls return go through noted,
// whose last_error is the state that ERRTXT later puts into words. The whole-directory deletion of
// DIRLST is built from DIRENT and DIRDEL, its other modes from FILDEL. TXTCPY and LINRD work on
// recio units instead, and in console mode LINRD consumes the shared console buffer.
constexpr std::size_t NAME_LENGTH = 256;
constexpr int32_t SOURCE_UNIT = 11;
constexpr int32_t TARGET_UNIT = 12;
constexpr int32_t ATTRIBUTE_DIRECTORY = 16;
constexpr int32_t ATTRIBUTE_FILE = 32;

// The last failure of these routines, for ERRTXT.
int last_error = 0;

// A name as the system takes it: trimmed, at most 256 characters, "\" as "/".
std::string path_of(std::string_view name) {
  // The cut comes before the trim, so blanks that the cut leaves at the end go too.
  std::string path(trim_right(name.substr(0, std::min(name.size(), NAME_LENGTH))));
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Hands the code back so that a call can be wrapped in a test. A zero does not clear an earlier
// failure: ERRTXT may describe one older than the last call.
int noted(int error) {
  if (error != 0) last_error = error;
  return error;
}

// The directory part (with its separator) and the name pattern of a pattern.
struct Pattern {
  std::string directory_part;  // "" for the current directory
  std::string names;
  // A listing needs a directory to search, hence "."; directory_part itself stays empty so that
  // names joined to it gain no prefix.
  std::string directory() const { return directory_part.empty() ? "." : directory_part; }
};
// Splits after the last separator: "a\b\*.txt" gives "a/b/" and "*.txt", while "*.txt" gives ""
// and "*.txt".
Pattern split_pattern(std::string_view text) {
  const std::string path = path_of(text);
  const std::size_t slash = path.rfind('/');
  Pattern p;
  if (slash != std::string::npos) p.directory_part = path.substr(0, slash + 1);
  p.names = slash == std::string::npos ? path : path.substr(slash + 1);
  if (p.names == "*.*") p.names = "*";
  return p;
}

}  // namespace

int FCOPY(std::string_view src, std::string_view dst, int32_t mode) {
  const std::string from = path_of(src);
  const std::string to = path_of(dst);
  // These two refusals are returned without passing through noted, so ERRTXT does not report them.
  if (mode == 1 && !sys::file_exists(from)) return ENOENT;
  if (mode == 2 && sys::file_exists(to)) return EEXIST;
  return noted(sys::copy_file(from, to));
}

bool FILNEW(std::string_view a, std::string_view b) {
  const int64_t ta = sys::file_exists(path_of(a)) ? sys::file_modified_time(path_of(a)) : -2;
  const int64_t tb = sys::file_exists(path_of(b)) ? sys::file_modified_time(path_of(b)) : -1;
  return ta > tb;
}

void TXTCPY(std::string_view src, std::string_view dst, int32_t& status) {
  // The source is opened as an existing file: a missing one is a failed open, not an empty file.
  recio::OpenOptions in;
  in.file = path_of(src);
  in.status = recio::FileStatus::Old;
  in.action = recio::FileAction::Read;
  recio::OpenOptions out;
  out.file = path_of(dst);
  out.status = recio::FileStatus::Unknown;
  if (recio::open_unit(SOURCE_UNIT, in) != recio::IO_OK) {
    status = 1;
    return;
  }
  if (recio::open_unit(TARGET_UNIT, out) != recio::IO_OK) {
    // Unit 11 is already connected here and must be released before the early return.
    recio::close_unit(SOURCE_UNIT);
    status = 1;
    return;
  }
  std::string line(NAME_LENGTH, ' ');
  while (recio::read_formatted(SOURCE_UNIT, "(A256)", {line}) == recio::IO_OK) {
    recio::write_line(TARGET_UNIT, trim_right(line));
  }
  recio::close_unit(SOURCE_UNIT);
  recio::close_unit(TARGET_UNIT);
  status = 0;
}

void FILDEL(std::string_view name, bool& fail) {
  const Pattern p = split_pattern(name);
  int32_t deleted = 0;
  // Stays ENOENT when the pattern matches no file, so that case too has a text for ERRTXT.
  int error = ENOENT;
  if (!p.names.empty()) {
    for (const sys::DirectoryEntry& e : sys::list_directory(p.directory(), p.names)) {
      if (e.is_directory) continue;
      error = sys::delete_file(p.directory_part + e.name);
      if (error == 0) ++deleted;
    }
  }
  fail = deleted == 0;
  // A failure is recorded when no file at all went: of three matches with one deleted, fail is
  // false and the other errors are dropped.
  if (fail) noted(error);
}

void DIRDEL(std::string_view name, bool& fail) {
  const std::string path = path_of(name);
  // A blank name fails without a system call and leaves last_error alone.
  fail = path.empty() || noted(sys::remove_directory(path)) != 0;
}

void DIRMAK(std::string_view name) {
  if (noted(sys::make_directory(path_of(name))) == 0) directory_status = 0;
}

void DIRCHG(std::string_view name) {
  if (noted(sys::change_directory(path_of(name))) == 0) directory_status = 0;
}

void CURDIR(FixedText<256>& text) { text = sys::current_directory(); }

bool DIRLST(std::string_view dir, int32_t mode) {
  bool fail = false;
  if (mode != 2) {
    FILDEL(dir, fail);
    return fail;
  }
  // A blank directory would name the root: nothing is deleted.
  const std::string directory = path_of(dir);
  if (directory.empty()) return true;
  std::vector<FixedText<48>> names(MAX_LISTED);
  int32_t count = MAX_LISTED;
  // split_pattern turns the "*.*" into "*", and false asks for files, so subdirectories are not in
  // the list.
  DIRENT(directory + "/*.*", false, names, count);
  for (int32_t k = 0; k < count; ++k) {
    // A file that cannot be deleted does not stop the loop. Whatever remains makes the removal of
    // the directory fail, and that is what the caller is told.
    noted(sys::delete_file(directory + "/" + std::string(names[static_cast<std::size_t>(k)].trimmed())));
  }
  DIRDEL(directory, fail);
  return fail;
}

void DIRENT(std::string_view pattern, bool want_directory, std::span<FixedText<48>> names,
            int32_t& nmax) {
  const Pattern p = split_pattern(pattern);
  // A negative nmax becomes 0, and the size of names bounds the search as well as the keeping.
  const std::size_t searched =
      std::min<std::size_t>(static_cast<std::size_t>(std::clamp(nmax, 0, MAX_LISTED)), names.size());
  int32_t kept = 0;
  std::size_t seen = 0;
  for (const sys::DirectoryEntry& e : sys::list_directory(p.directory(), p.names)) {
    // Counts entries looked at, not entries kept: with nmax 10 and ten directories first in order,
    // a search for files returns 0.
    if (seen++ == searched) break;
    if (e.name.back() == '.' || e.is_directory != want_directory) continue;
    // kept cannot pass seen, which is held to the size of names, so the index stays inside.
    names[static_cast<std::size_t>(kept++)] = e.name;
  }
  nmax = kept;
}

bool DIREXS(std::string_view name) {
  const std::string path = path_of(name);
  if (!path.empty() && path.front() == '/') return true;
  return sys::is_directory(path);
}

void FILSRC(std::string_view pattern, int32_t& count, int32_t max, std::span<FoundEntry> found,
            FixedText<80>& errtxt) {
  const std::string path = path_of(pattern);
  const std::string directory_part = path.substr(0, path.find('*'));
  const Pattern p = split_pattern(pattern);
  if (!sys::directory_listable(p.directory())) {
    // A directory that is not there is "no such file": the text stays as it was.
    if (sys::file_exists(p.directory())) errtxt = "Invalid file or path name";
    return;
  }
  // count is not reset, so calls with several patterns can fill one table; room holds the total to
  // the smaller limit.
  const int32_t room = std::min(max, static_cast<int32_t>(found.size()));
  for (const sys::DirectoryEntry& e : sys::list_directory(p.directory(), p.names)) {
    if (count >= room) continue;
    FoundEntry& f = found[static_cast<std::size_t>(count++)];
    f.name = directory_part + e.name;
    f.attribute = e.is_directory ? ATTRIBUTE_DIRECTORY : ATTRIBUTE_FILE;
    f.zero = 0;
    f.time = e.modified_time;
    f.size = e.size;
  }
}

void ERRTXT(int32_t n, FixedText<80>& text) {
  // The value of n is tested for zero and nothing more; the text comes from last_error.
  text = n == 0 ? std::string() : sys::error_text(last_error);
}

void LINRD(int32_t unit, FixedText<68>& line, int32_t& end_of_file) {
  end_of_file = 0;
  if (console_mode) {
    const std::size_t blank = console_buffer.find(' ');
    const std::string taken = console_buffer.substr(0, blank);
    line = taken.substr(0, std::min<std::size_t>(taken.size(), 68));
    // Removes the word together with its one blank: "RUN 5" gives "RUN" and leaves "5". Without a
    // blank the whole buffer is taken and emptied.
    console_buffer.erase(0, blank == std::string::npos ? std::string::npos : blank + 1);
    return;
  }
  std::string text(68, ' ');
  const int status = recio::read_formatted(unit, "(A68)", {text});
  if (status == recio::IO_OK) {
    line = text;
  } else if (status == recio::IO_END_OF_FILE) {
    // After the rewind the next read starts again at the first line.
    recio::rewind_unit(unit);
    line = "";
    end_of_file = 1;
  } else {
    // Here line keeps what the caller had in it, unlike at the end of the file.
    end_of_file = 1;
  }
}

}  // namespace braxo
