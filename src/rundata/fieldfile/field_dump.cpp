// The field-file writer DUMP.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "rundata/fieldfile/field_file_hooks.hpp"
#include "rundata/fieldfile/number_compression.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/version_texts.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// Writes the run's fields to the field file, either as lines of text or as numbered direct-access
// records. DUMP marks the variables to include, lets registered subsystems convert their stores,
// writes header, grid and flags, then calls write_fields, write_made_storage and
// write_moving_objects in that order. They share one FieldFileWriter, whose record number k_ fixes
// where the next PHIDA record lands, so the order of calls is the layout of the file. The new file
// is put in place by finish near the end, and only then do the stores return to the run's own
// frame.
constexpr int32_t KINEV_TEXT = 80;

// One field file being written: PHI through formatted lines, PHIDA through records, with the
// number k of the last record written.
class FieldFileWriter {
 public:
  FieldFileWriter(int32_t unit, bool direct) : unit_(unit), direct_(direct) {}
  bool direct() const { return direct_; }
  int32_t last_record() const { return k_; }
  void set_last_record(int32_t k) { k_ = k; }

  void header_words(const std::array<std::string, HEADER_WORDS>& words) {
    if (direct_) {
      // The 15 words of four characters are joined into one string of 60, so they take a single
      // record.
      std::string record;
      for (const std::string& w : words) record += w;
      put_record({record});
    } else {
      check(recio::write_formatted(unit_, PHI_WORDS, {std::span<const std::string>(words)}));
    }
  }
  template <size_t N>
  void logicals(const std::array<bool, N>& values) {
    logicals(std::span<const bool>(values));
  }
  void logicals(std::span<const bool> values) {
    if (direct_) {
      put_record({values});
    } else {
      check(recio::write_formatted(unit_, PHI_LOGICALS, {values}));
    }
  }
  void integers(std::span<const int32_t> values) {
    if (direct_) {
      put_record({values});
    } else {
      // The format starts a new line after seven values: the 14 header integers take two lines
      // here but one record in PHIDA.
      check(recio::write_formatted(unit_, PHI_INTEGERS, {values}));
    }
  }
  void reals(std::span<const float> values) {
    if (direct_) {
      put_record({values});
    } else {
      check(recio::write_formatted(unit_, PHI_REALS, {values}));
    }
  }
  void names(std::span<const std::string> values) {
    if (direct_) {
      put_record({values});
    } else {
      // Fifty names take three lines of 19, 19 and 12, whereas PHIDA puts them in one record; that
      // is why phida_records_fit looks at NPHI.
      check(recio::write_formatted(unit_, PHI_WORDS, {values}));
    }
  }
  // An array of F: a block of records, or lines of six values. An interrupt between them gives
  // the file up.
  void array(int32_t l0, int32_t n) {
    poll_interrupt();
    if (direct_) {
      // k_ goes in as the last record already used. With k_ = 5 and a block of two records,
      // records 6 and 7 are filled and k_ becomes 7.
      WRTFIX(unit_, k_, l0, n);
      k_ += record_blocks(n);
    } else {
      CMPWRT(unit_, l0, n);
    }
  }
  // A record left unwritten in PHIDA.
  void skip_record() { ++k_; }
  void text(std::string_view format, recio::OutList items, int32_t record_length) {
    if (direct_) {
      std::string record = recio::format_text(format, items);
      // A KINEV text has 8 + 6 = 14 characters and is filled with blanks up to the 80 asked for; a
      // longer text would be cut to the length.
      record.resize(static_cast<size_t>(record_length), ' ');
      put_record({record});
    } else {
      check(recio::write_formatted(unit_, format, items));
    }
  }

 private:
  // k_ is raised before the write, so the first record is number 1 and k_ afterwards names the
  // record just written.
  void put_record(recio::OutList items) { check(recio::write_record(unit_, ++k_, items)); }
  void check(int status) {
    if (status != recio::IO_OK) field_file_write_failed(unit_, status);
  }
  int32_t unit_;
  bool direct_;
  int32_t k_ = 0;
};

std::string four(std::string_view text) { return FixedText<4>(text).str(); }

// DUMP writes PHIDA when its reference has a unit, else PHI.
bool writes_phida() { return FREFTB[PHIDA_WRITE_REF].LU != 0; }
int32_t dump_reference() { return writes_phida() ? PHIDA_WRITE_REF : PHI_WRITE_REF; }

std::array<std::string, HEADER_WORDS> header_words() {
  std::array<std::string, HEADER_WORDS> words;
  for (int w = 1; w <= 10; ++w) words[static_cast<size_t>(w - 1)] = NHDAT[w].str();
  const std::string version = version_texts.version.str();
  words[10] = "  * ";
  words[11] = std::string(NEW_FORMAT_MARK);
  words[12] = "ANEX";
  // The version text is split over two words: one that begins 12345 gives " - 1" here and "2345"
  // in the next word.
  words[13] = four(" - " + version.substr(0, 1));
  words[14] = four(version.substr(1, 4));
  return words;
}

// A full dump carries every stored variable; a dump under another name than the standard ones
// carries only the variables whose selective-dumping switch is on.
bool full_dump() {
  const FileReference& da = FREFTB[PHIDA_WRITE_REF];
  // The name of PHI counts only when PHIDA has no unit, because DUMP would otherwise not write
  // PHI.
  return da.name.trimmed() == "phida" ||
         (da.LU == 0 && FREFTB[PHI_WRITE_REF].name.trimmed() == "phi");
}

// PHIDA keeps its header, name and text records whole: the reference's record length (bytes)
// must hold them. Checked before the file is opened, so a file that cannot be written is not
// begun; the open refuses a record length that cannot hold LENREC values.
bool phida_records_fit(bool bodies) {
  const int32_t lrec = FREFTB[PHIDA_WRITE_REF].LREC;
  // Counted in words of four bytes. With NPHI = 12 the 15 header words decide and 60 bytes are
  // needed; moving bodies raise that to 80, and NPHI = 50 needs 200 in either case.
  const int32_t needed = 4 * std::max({HEADER_WORDS, NPHI, bodies ? KINEV_TEXT / 4 : 0});
  if (lrec >= needed) return true;
  WRTX40("PHIDA not written: its records are too");
  WRTX40("short for the header, names or blocks.");
  WRNI2("LREC", lrec, "needed", needed);
  error_stop(1);
}

void write_fields(FieldFileWriter& out) {
  // With several domains the slabs are taken from F whatever INCORM says; only a single domain can
  // be read back from the scratch file, through the work slab KD1.
  const bool out_of_core = !INCORM && NUMDMN <= 1;
  if (out_of_core && KD1 <= 0) {
    WRTX40("DUMP: no work slab KD1 for the slabs");
    WRTX40("that are held out of core.");
    error_stop(1);
  }
  for (int32_t d = 1; d <= std::max(NUMDMN, 1); ++d) {
    // Domain 1 is the run's own grid, whose sizes, grid lines and flags DUMP has already written;
    // each further domain brings its own header below.
    const int32_t nx = d == 1 ? NX : NXDM[d];
    const int32_t ny = d == 1 ? NY : NYDM[d];
    const int32_t nz = d == 1 ? NZ : NZDM[d];
    if (d > 1) {
      const std::array<int32_t, 3> sizes = {nx, ny, nz};
      out.integers(sizes);
      // Takes a record number without writing it. This one and the one after the flags belong to
      // the four records that phida_domain_header_records adds to the grid-line blocks; in PHI
      // they leave no trace.
      out.skip_record();
      const int32_t lengths[DOMAIN_GRID_LINES] = {nx, ny, nz, nx, ny, nz};
      for (int32_t a = 0; a < DOMAIN_GRID_LINES; ++a) out.array(domain_grid_line(d, a + 1), lengths[a]);
      std::array<bool, DOMAIN_GRID_LINES> flags{};
      for (int32_t a = 0; a < DOMAIN_GRID_LINES; ++a) flags[static_cast<size_t>(a)] = domain_flag(d, a + 1);
      out.logicals(flags);
      out.skip_record();
    }
    const int32_t nxny = nx * ny;
    const int32_t slab_records = record_blocks(nxny);
    for (int32_t iz = 1; iz <= nz; ++iz) {
      int32_t stored = 0;  // stored variables before n, written or not
      for (int32_t n = 1; n <= NPHI; ++n) {
        if (!LSTORD(n)) continue;
        // Counted before the DMPFLG test, because the scratch file has a place for each stored
        // variable, dumped or not. Counting only dumped ones would fetch the wrong slab.
        ++stored;
        if (!DMPFLG[n]) continue;
        if (out_of_core) {
          // The second argument is the number of records that lie before the slab. For iz = 2, NM
          // = 6, stored = 3 and two records per slab it is (6 + 2) * 2 = 16.
          REDFIX(IDAT[DEPENDENT_SCRATCH_UNIT_WORD], ((iz - 1) * NM + stored - 1) * slab_records, KD1, nxny);
          out.array(KD1, nxny);
        } else {
          out.array(in_core_slab(d, n, iz), nxny);
        }
      }
    }
  }
}

// Writes F from NFMAK1 to NFMAK2 in consecutive pieces, with the three lengths between the first
// piece and the rest. With NFMAK1 = 1000, NPRPHI = 50, lengths 20, 0 and 30 and NFMAK2 = 1120, the
// pieces start at 1000, 1050, 1070 and 1100; the last holds the 20 values left over. A length of
// zero writes no piece, but its count is still in the file.
void write_made_storage(FieldFileWriter& out) {
  if (NPRPHI > 0) out.array(NFMAK1, NPRPHI);
  const std::array<int32_t, 3> counts = {NFPWVL, NFUSER, NFGMAK};
  out.integers(counts);
  int32_t start = NFMAK1 + NPRPHI;
  for (const int32_t length : counts) {
    if (length <= 0) continue;
    out.array(start, length);
    start += length;
  }
  if (NFMAK2 - start > 0) out.array(start, NFMAK2 - start);
}

void write_moving_objects(FieldFileWriter& out, const std::vector<DumpedBody>& bodies) {
  // Without bodies not even the KINEV line is written, so the file ends with the made storage.
  if (bodies.empty()) return;
  out.text(PHI_KINEV, {"KINEV   ", static_cast<int32_t>(bodies.size())}, KINEV_TEXT);
  for (const DumpedBody& body : bodies) {
    out.text(PHI_OBJECT_NAME, {body.name.view()}, 16);
    out.array(body.values, OBJECT_VALUES);
  }
}

}  // namespace

// Follows DUMP's order: five header records, the x, y and two z arrays, then the flags. If x takes
// two blocks and y and z one each, the flags are in record 5 + 2 + 1 + 2 + 1 = 11. A change to
// what DUMP writes before the flags must be made here too.
int64_t phida_flag_record(int32_t nx, int32_t ny, int32_t nz) {
  return 5 + int64_t{record_blocks(nx)} + record_blocks(ny) + 2 * int64_t{record_blocks(nz)} + 1;
}

// Must agree with the domain header in write_fields: two written and two skipped records, and each
// grid-line length twice. Blocks of 2, 1 and 3 give 4 + 2 * 6 = 16 records.
int64_t phida_domain_header_records(int32_t nx, int32_t ny, int32_t nz) {
  return 4 + 2 * (int64_t{record_blocks(nx)} + record_blocks(ny) + record_blocks(nz));
}

// The result is the location before the slab's first value. A start of 500, NFMDM of 200 and iz =
// 3 give 900, so the values begin at F(901).
int32_t in_core_slab(int32_t d, int32_t n, int32_t iz) {
  return M0FDM[d][n] + (iz - 1) * NFMDM[d];
}

void require_field_file_writable() {
  // The reference comes from the same choice that DUMP makes, so the file tested is the one
  // written later. Without SAVE nothing is tested.
  if (SAVE) require_whole_writable(dump_reference(), "field file");
}

void DUMP() {
  if (FLAG || DBINDX) BANNER(1, "dump", 0);
  const std::array<std::string, HEADER_WORDS> words = header_words();

  const bool full = full_dump();
  // These flags are used twice, for the flag record and for choosing slabs in write_fields, and
  // must not change in between, or the file would announce slabs it does not hold.
  for (int32_t n = 1; n <= NPHI; ++n) DMPFLG[n] = LSTORD(n) && ISLN[n] > 0 && (full || LODUMP(n));
  // Set before the header integers are collected, since NUMBLK is one of them.
  if (NUMDMN > 1) NUMBLK = NUMDMN;
  take_hook(field_file_hooks.fields_to_file_frame);
  const std::vector<DumpedBody> bodies = dumped_moving_bodies();

  const bool direct = writes_phida();
  const int32_t ref = dump_reference();
  if (direct && !phida_records_fit(!bodies.empty())) return;
  // The old file stays until the new one is complete.
  WholeFileWriting file(ref);
  FieldFileWriter out(file.unit(), direct);

  out.header_words(words);
  // The last logical tells that the arrays are packed. It is false for PHIDA even with CMPPHI on,
  // as only the text form goes through the packer.
  out.logicals(std::array<bool, HEADER_LOGICALS>{CARTES, ONEPHS, BFC || LSG[58], XCYCLE,
                                                 CCM || CCV, !direct && CMPPHI});
  const std::array<int32_t, HEADER_INTEGERS> integers = {
      NX, NY, NZ, NPHI, DEN1, DEN2, EPOR, NPOR, HPOR, VPOR, LENREC, NUMBLK, NMATST, NFMAK1};
  out.integers(integers);
  const std::array<float, HEADER_REALS> reals = {RINNER, static_cast<float>(NPRPHI),
                                                 -static_cast<float>(NFPWVL),
                                                 static_cast<float>(NFMAK2), 0.0f, 0.0f};
  out.reals(reals);
  std::vector<std::string> names;
  for (int32_t n = 1; n <= NPHI; ++n) names.push_back(NAME[n].str());
  out.names(names);

  out.array(KXXU, NX);
  out.array(KYYV, NY);
  out.array(KZZW, NZ);
  // Without a KZP store the KZZW array is written a second time, so the number of blocks before
  // the flags stays the one phida_flag_record counts.
  out.array(KZP != 0 ? KZP : KZZW, NZ);
  std::array<bool, MAX_NPHI> flags{};
  for (int32_t n = 1; n <= NPHI; ++n) flags[static_cast<size_t>(n - 1)] = DMPFLG[n];
  out.logicals(std::span<const bool>(flags.data(), static_cast<size_t>(std::max(NPHI, 0))));

  write_fields(out);
  // The masks stay dump codes until both the made storage and the moving bodies are out; the step
  // back below must follow on the same condition.
  if (!direct) take_hook(field_file_hooks.masks_to_dump_codes);
  write_made_storage(out);
  write_moving_objects(out, bodies);
  if (!direct) take_hook(field_file_hooks.masks_from_dump_codes);

  // Last chance for an interrupt to give the file up before finish puts it in place of the old
  // one.
  poll_interrupt();
  if (const int status = file.finish(); status != recio::IO_OK) {
    field_file_not_written(file.file(), status);
  }
  if (TSTSWP < 10000) FILREP("Field variables saved on disk file", ref);
  // Undoes the frame change made before writing. It has to come after the last array is written,
  // since the arrays are taken straight from F.
  take_hook(field_file_hooks.fields_from_file_frame);
}

}  // namespace braxo
