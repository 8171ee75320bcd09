// Opening and closing files by reference number, the units' open flags, alternative names, and
// naming a reference's file in messages.
//
// The reference's configured name is expanded into a path (FNDFIL), its unit is opened with the
// open kind IOPEN of the table and flagged open. Open kinds:
//   1        old, formatted; a failure stops the program (the settings files)
//   2 10 11  old, formatted                 3 4  unknown, formatted
//   5        old, formatted, direct, LREC
//   6        unknown, unformatted, direct, LREC; closed with delete, opened again as new
//   7        the unit closed first; old, unformatted, direct, LREC
//   8        the file name only             9    the file name only; a failure stops
//   12       as 6, formatted                13   scratch, unformatted, direct, LREC
//   14       old, unformatted, sequential   15 19  nothing opened; the unit counts as open
//   16       scratch, formatted, direct     17   new, formatted, sequential
//   18       old, unformatted, direct, read-only
//   20       old, formatted; failing that the installation's copy; a failure stops (PREFIX)
// Any other kind opens nothing and gives -999. The kinds that open an existing file (1, 2, 5, 7,
// 10, 11, 14, 18, 20) open it for reading only: the run's input may belong to another user or
// lie on a read-only file system. A failed open is reported with the file and the system's
// reason.
//
// LREC is the record length in characters for the formatted kinds and in bytes for the
// unformatted ones (6, 7, 13, 18). The unformatted direct-access files of the solver (field,
// grid and geometry files, the scratch files of the slab stores) are made of blocks of LENREC
// single-precision values a record: a record length that is not a whole number of 4-byte values,
// or holds fewer than LENREC of them, is refused before anything is opened (-998), with lines
// naming the reference (the configuration gives LENREC*NBYT with NBYT=4).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rundata/file_references.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t STATUS_NO_ALTERNATIVE = -1;
inline constexpr int32_t STATUS_NOT_CONFIGURED = -999;
inline constexpr int32_t STATUS_BAD_RECORD_LENGTH = -998;

// The path of a configured name: "*" becomes the program prefix and CPOST follows; "PRIVATE/"
// becomes LPRE and LPOST follows; any other name stands as it is. A relative program prefix of
// the installation's settings is taken in the installation folder. Cut to `pathlen` characters
// (the open uses 128), without trailing blanks.
std::string FNDFIL(std::string_view name, std::size_t pathlen = 128);

// Opens reference REF (1..100, or alternative REF div 100 of reference REF mod 100), closing
// what the reference had open first. STATUS: negative on entry asks for a quiet open; on return
// 0 when opened, the record layer's status of a failed open, -1 for a missing alternative,
// -999 for an unconfigured reference, -998 for a record length refused. Result 0.
int OPENF(int32_t REF, int32_t& STATUS);
// The latest open of a reference that failed (also a quiet one): the file's path and the
// system's reason.
struct FailedOpen {
  std::string path;
  std::string reason;
};
const FailedOpen& last_failed_open();
// RESULT's unit while it is open and is neither the printed output nor the screen unit (the run
// data are read before the printed output moves to RESULT): a stop's lines must reach it too.
// 0 otherwise.
int32_t result_unit_apart();
// As OPENF, but a failure ends the program: "Unable to open the called-for file", the file and
// the system's reason (or the lines of the refused record length), and WAYOUT 1.
int OPENRQ(int32_t REF);

// The writing of a file that is written whole (the field, grid and geometry files). Opening
// the reference is as OPENRQ (a failure ends the program), but the writing goes to a temporary
// file beside the reference's file, and the old file stays as it was until finish() puts the new
// one in its place. Leaving the writer without finish() (a stop unwinding through it, an
// interrupt, a failed write) gives the new file up: the temporary goes, the old file stays.
class WholeFileWriting {
 public:
  explicit WholeFileWriting(int32_t REF);
  ~WholeFileWriting();
  WholeFileWriting(const WholeFileWriting&) = delete;
  WholeFileWriting& operator=(const WholeFileWriting&) = delete;

  int32_t unit() const { return unit_; }
  // The file's name as opened, for messages.
  const std::string& file() const { return file_; }
  // Flushed, synced and checked, the file takes its name and the reference is closed. The record
  // layer's status: 0 when the file is in place; otherwise the old file was left and the reason
  // is recio::failure_reason(status).
  int finish();

 private:
  int32_t ref_;
  int32_t unit_;
  std::string file_;
  bool finished_ = false;
};

// Before the run's first sweep, for a file written whole at its end (the field file): the
// reference is set up in the reference file, its file (or the one its link leads to) is a file,
// not a folder, a pipe, a socket or a device, and the folder takes the file's temporary (its
// folder is writable and has room for a new file). Otherwise lines saying what is wrong with it,
// naming the file, the folder and the system's reason (a reference not set up also on standard
// error, as a settings file's fault), and the run's error stop; `what` names the file's kind in
// them ("field file").
void require_whole_writable(int32_t REF, std::string_view what);

// The expanded path of REFNAM(REF) fitted into maxlen characters ("..." and its end when
// longer).
std::string REFSHO(int32_t REF, std::size_t maxlen);
// A report line: the text (40 characters for FILREP, 24 for FILRPS) and the file's path in 24
// characters, to the window output; nothing when the print-out is off (NULLPR).
void FILREP(std::string_view TEXT, int32_t REF);
void FILRPS(std::string_view TEXT, int32_t REF);

// A text fitted into `width` columns: blank-padded, or "..." and its last width-3 characters.
std::string fit_path(std::string_view path, std::size_t width);

// ---- Unit open flags ---------------------------------------------------------------------------
// Units outside 1..100 carry no flag: they never count as open.
bool unit_flagged_open(int32_t unit);
void flag_unit_open(int32_t unit, bool open);

// ---- Alternative names -------------------------------------------------------------------------
// The slot of the M-th alternative of reference N: 0 for M = 0 (the reference itself), -1 when
// there is none. With `enter` a missing M-th alternative takes the first free slot, provided
// alternatives 1..M-1 are there. The first free slot ends every search.
int32_t UNITSL(int32_t n, int32_t m, bool enter);
// The name of a reference or alternative; "NO FILE FOUND" for an alternative that does not
// exist; blank for an unconfigured reference.
FixedText<48> REFNAM(int32_t ref);

// ---- Closing -----------------------------------------------------------------------------------
// Closes the reference's unit by its disposal and clears the unit's open flag. Result 0.
int CLOSEF(int32_t ref);
// REF taken modulo 100: closes the reference only when its unit is above 0 and flagged open.
int CLOSIF(int32_t ref);

}  // namespace braxo
