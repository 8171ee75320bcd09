// The transport link file: TRLKVR, TRLKRD, TRPRMS and the state file TRSAVE/TRREST.
#include "chemlib/transport/link_file.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "chemlib/kinetics/link_file_checks.hpp"
#include "chemlib/transport/pair_parameters.hpp"
#include "chemlib/transport/transport_state.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using transport::LayoutNeeds;
using transport::word;

namespace {

// TRLKVR passes the list to check_header. TRLKRD gets the check by calling TRLKVR, so the list is
// consulted once per load.
constexpr std::array<std::string_view, 3> ACCEPTED_VERSIONS = {"1.7", "1.8", "1.9"};
// The leading word of a state file.
constexpr int32_t STATE_FILE_MARK = 41;
// Geometry indices the multicomponent heat capacities know: atom, linear, non-linear.
constexpr int32_t HIGHEST_GEOMETRY = 2;

using link_files::Header;
using link_files::HEADER_WORD;
using link_files::ItemFault;
using link_files::range_text;
using link_files::read_header;
using link_files::stop_listed;

void write_text(int32_t LOUT, std::string_view text) { recio::write_line(LOUT, text); }

// Marked noreturn because callers put the refused item to use right after their test: counts
// become block sizes and species numbers become indices.
[[noreturn]] void refuse(int32_t LOUT, int record, const ItemFault& fault) {
  link_files::refuse_item(LOUT, "Transport linking file", record, fault);
}

// Record 2.
struct Sizes {
  // A Sizes that was never filled cannot pass check_sizes, since its NO of 0 is below the minimum
  // of 1.
  int32_t LENIMC = 0, LENRMC = 0, NO = 0, KK = 0, NLITE = 0;
};

// Reads by position, so the unit must stand just behind the header record. The status goes back to
// the caller because TRLKVR and TRLKRD report a failure with different messages.
int read_sizes(int32_t LINKMC, Sizes& s) {
  return recio::read_unformatted(LINKMC, {s.LENIMC, s.LENRMC, s.NO, s.KK, s.NLITE});
}

// The first count or length of record 2 that the blocks cannot hold. The fitting program states
// the lengths it wants; the loader and the property routines address the blocks that the counts
// lay out, so a stated length below that would let them write past the caller's arrays.
std::optional<ItemFault> sizes_fault(int64_t LENIMC, int64_t LENRMC, int64_t NO, int64_t KK,
                                     int64_t NLITE) {
  // The counts are tested before layout_needs receives them, so the layout is asked for only with
  // KK and NLITE of 0 or more and NO of at least 1. KK = 0 passes.
  if (KK < 0) return ItemFault{"KK", KK, "must not be negative"};
  if (NLITE < 0) return ItemFault{"NLITE", NLITE, "must not be negative"};
  if (NO < 1) return ItemFault{"NO", NO, "must be at least 1"};
  // The parameters are 64-bit although record 2 holds 32-bit integers: with KK = 30000 and NO = 4
  // the diffusion fits alone take NO*KK*KK = 3.6e9 words, more than an int32_t can hold.
  const LayoutNeeds needs = transport::layout_needs(KK, NO, NLITE);
  const auto below = [](int64_t need) {
    return "below the " + std::to_string(need) + " words that KK, NO and NLITE lay out";
  };
  // With KK = 10 and NLITE = 2 the integer blocks take 4*10 + 2 = 42 words, so a stated length of
  // 41 is refused while 42 or more is accepted.
  if (LENIMC < needs.integer)
    return ItemFault{"required integer length", LENIMC, below(needs.integer)};
  if (LENRMC < needs.real) return ItemFault{"required real length", LENRMC, below(needs.real)};
  return std::nullopt;
}

void check_sizes(int32_t LOUT, const Sizes& s) {
  if (const auto fault = sizes_fault(s.LENIMC, s.LENRMC, s.NO, s.KK, s.NLITE))
    refuse(LOUT, 2, *fault);
}

// TRLKRD prints this before it touches the file, so the banner stands above the message of a load
// that fails.
void write_banner(int32_t LOUT) {
  write_text(LOUT, "");
  write_text(LOUT, " MOLTRAN:  Multicomponent transport library,");
  write_text(LOUT, "           KINETRA-II Version 1.7, October 1992");
  write_text(LOUT, "           DOUBLE PRECISION");
}

// The caller's lengths against the required ones: every short array gets its line, then the stop.
void check_caller_lengths(int32_t LOUT, int32_t available_i, int32_t available_r, int32_t LENI,
                          int32_t LENR) {
  bool short_array = false;
  if (available_i < LENI) {
    recio::write_formatted(LOUT, "(10X,A,I5)", {"IMCWRK MUST BE DIMENSIONED AT LEAST ", LENI});
    short_array = true;
  }
  if (available_r < LENR) {
    recio::write_formatted(LOUT, "(10X,A,I5)", {"RMCWRK MUST BE DIMENSIONED AT LEAST ", LENR});
    short_array = true;
  }
  if (short_array) immediate_stop();
}

// Record 3 straight into the blocks; then the indices that later routines use as addresses.
void read_species_data(int32_t LINKMC, int32_t LOUT, TransportPointers& p, int32_t* IMCWRK,
                       double* RMCWRK) {
  // Widened before the products below, so that no * kk * kk is formed in size_t and not in
  // int32_t.
  const auto kk = static_cast<size_t>(p.KK), no = static_cast<size_t>(p.NO);
  // The list collects destinations, and one read at the end fills them all: an unformatted read
  // consumes a whole record, so record 3 cannot be split over several calls. The reserve counts 7
  // items per species, PATMOS and the five array blocks.
  std::vector<recio::InItem> items;
  items.reserve(7 * kk + 6);
  // The file's standard pressure replaces the preset that TRLKRD stored in PATMOS.
  items.emplace_back(p.PATMOS);
  // The file keeps the values of one species together while the work arrays keep one block per
  // property. For the second species (k = 1) the six reals therefore go to p.weights + 1,
  // p.well_depths + 1 and so on, followed by its geometry index.
  for (int32_t k = 0; k < p.KK; ++k) {
    for (int32_t start :
         {p.weights, p.well_depths, p.diameters, p.dipoles, p.polarizabilities, p.rotation_numbers})
      items.emplace_back(*word(RMCWRK, start + k));
    items.emplace_back(*word(IMCWRK, p.geometry + k));
  }
  const auto reals = [RMCWRK](int32_t start, size_t n) {
    return std::span<double>(word(RMCWRK, start), n);
  };
  items.emplace_back(reals(p.conductivity_fits, no * kk));
  items.emplace_back(reals(p.viscosity_fits, no * kk));
  items.emplace_back(reals(p.diffusion_fits, no * kk * kk));
  items.emplace_back(
      std::span<int32_t>(word(IMCWRK, p.light_species), static_cast<size_t>(p.NLITE)));
  // With NLITE = 0 this span and the light-species span are empty and take nothing from the
  // record.
  items.emplace_back(reals(p.thermal_diffusion_fits, no * kk * static_cast<size_t>(p.NLITE)));
  if (recio::read_unformatted(LINKMC, std::span<const recio::InItem>(items)) != recio::IO_OK)
    stop_listed(LOUT, " Error reading Transport linking file...");

  // Any index other than 0 counts as a molecule in the conductivity system, but
  // internal_heat_capacities has branches for 0, 1 and 2 only. An index of 3 would get an equation
  // there without heat capacities to form it from.
  for (int32_t k = 1; k <= p.KK; ++k) {
    const int32_t geometry = *word(IMCWRK, p.geometry + k - 1);
    if (geometry < 0 || geometry > HIGHEST_GEOMETRY)
      refuse(LOUT, 3,
             {"species " + std::to_string(k) + " geometry index", geometry,
              range_text(0, HIGHEST_GEOMETRY)});
  }
  // TRTDRM uses the number less one as an index into TDR and X: 0 would address the element before
  // the arrays, KK + 1 the one behind them.
  for (int32_t l = 1; l <= p.NLITE; ++l) {
    const int32_t species = *word(IMCWRK, p.light_species + l - 1);
    if (species < 1 || species > p.KK)
      refuse(LOUT, 3, {"light species " + std::to_string(l), species, range_text(1, p.KK)});
  }
}

}  // namespace

void TRLKVR(int32_t LINKMC, int32_t LOUT, int32_t& LENIMC, int32_t& LENRMC) {
  // State and outputs are cleared first; the lengths are filled in only at the end, after the
  // header and record 2 have passed their checks.
  TRPTRS.VERS = std::string(HEADER_WORD, ' ');
  TRPTRS.PREC = std::string(HEADER_WORD, ' ');
  TRPTRS.LENIMC = TRPTRS.LENRMC = 0;
  LENIMC = LENRMC = 0;
  TRPTRS.KERR = false;
  const auto read_failure = [LOUT] {
    write_text(LOUT, " Error reading Multi-component Transport linking file.");
    immediate_stop();
  };
  // The caller may hand over the unit at any position, because reading starts again at record 1.
  recio::rewind_unit(LINKMC);
  Header header;
  if (read_header(LINKMC, header) != recio::IO_OK) read_failure();
  TRPTRS.VERS = header.VERS;
  TRPTRS.PREC = header.PREC;
  TRPTRS.KERR = header.KERR;
  // The header is judged before record 2 is read, so a file of the wrong version or precision is
  // reported as that and not as a fault of its sizes.
  link_files::check_header(
      LOUT, header, ACCEPTED_VERSIONS,
      {" There is an error in the transport linking file...",
       " Check MOLFIT output for error conditions.",
       " Transport Linking File is incompatible with Transport Library Version 1.7",
       " Precision of Transport Linking File does not agree with precision of Transport Library"});
  Sizes sizes;
  if (read_sizes(LINKMC, sizes) != recio::IO_OK) read_failure();
  check_sizes(LOUT, sizes);
  recio::rewind_unit(LINKMC);
  TRPTRS.LENIMC = LENIMC = sizes.LENIMC;
  TRPTRS.LENRMC = LENRMC = sizes.LENRMC;
}

void TRLKRD(int32_t LINKMC, int32_t LOUT, int32_t LENIMC, int32_t LENRMC, int32_t* IMCWRK,
            double* RMCWRK) {
  TRPTRS.RU = TRANSPORT_GAS_CONSTANT;
  TRPTRS.PATMOS = TRANSPORT_PRESET_PRESSURE;
  TRPTRS.SMALL = TRANSPORT_SMALL;
  write_banner(LOUT);

  int32_t LENI = 0, LENR = 0;
  // This call also covers the version, precision and error-flag checks, which is why the header
  // read again below is only copied.
  TRLKVR(LINKMC, LOUT, LENI, LENR);
  check_caller_lengths(LOUT, LENIMC, LENRMC, LENI, LENR);

  // Record 3 can be reached only through records 1 and 2, so both are read again from the start.
  recio::rewind_unit(LINKMC);
  Header header;
  Sizes sizes;
  if (read_header(LINKMC, header) != recio::IO_OK || read_sizes(LINKMC, sizes) != recio::IO_OK)
    stop_listed(LOUT, " Error reading Transport linking file...");
  // A second reading of the same file must not ask for more than the caller was checked for.
  check_sizes(LOUT, sizes);
  check_caller_lengths(LOUT, LENIMC, LENRMC, sizes.LENIMC, sizes.LENRMC);

  // A reference, not a copy: what follows fills the global block directly.
  TransportPointers& p = TRPTRS;
  p.VERS = header.VERS;
  p.PREC = header.PREC;
  p.KERR = header.KERR;
  p.LENIMC = sizes.LENIMC;
  p.LENRMC = sizes.LENRMC;
  // The block starts must exist before record 3 is read, because read_species_data takes its
  // destinations from them.
  transport::lay_out_blocks(sizes.KK, sizes.NO, sizes.NLITE, p);
  read_species_data(LINKMC, LOUT, p, IMCWRK, RMCWRK);
  // Has to follow the load, since it combines the species parameters just read. The pair well
  // depths it fills later scale the temperature in the collision-integral ratios of TRMCDT.
  TRCOMB(p.KK, word(RMCWRK, p.well_depths), word(RMCWRK, p.diameters), word(RMCWRK, p.dipoles),
         word(RMCWRK, p.polarizabilities), word(RMCWRK, p.pair_well_depths),
         word(RMCWRK, p.pair_diameters));
}

// Relies on the block starts and KK in TRPTRS, so a file must have been loaded into these same
// work arrays. Each output array needs room for KK values.
void TRPRMS(const int32_t* IMCWRK, const double* RMCWRK, double* EPS, double* SIG, double* DIP,
            double* POL, double* ZROT, int32_t* NLIN) {
  const TransportPointers& p = TRPTRS;
  const std::pair<int32_t, double*> copies[] = {{p.well_depths, EPS},
                                                {p.diameters, SIG},
                                                {p.dipoles, DIP},
                                                {p.polarizabilities, POL},
                                                {p.rotation_numbers, ZROT}};
  for (const auto& [start, out] : copies) std::copy_n(word(RMCWRK, start), p.KK, out);
  std::copy_n(word(IMCWRK, p.geometry), p.KK, NLIN);
}

void TRSAVE(int32_t LOUT, int32_t LSAVE, const int32_t* IMCWRK, const double* RMCWRK) {
  const TransportPointers& p = TRPTRS;
  std::array<int32_t, TRPTRS_STARTS.size()> starts{};
  // The starts are written in the order of TRPTRS_STARTS, and TRREST assigns them back through the
  // same table. Reordering the table would change the meaning of state files already written.
  for (size_t n = 0; n < starts.size(); ++n) starts[n] = p.*TRPTRS_STARTS[n];
  // A negative length becomes 0 here; converted straight to size_t it would turn into a huge
  // count.
  const auto length = [](int32_t n) { return static_cast<size_t>(std::max(n, 0)); };
  int status = recio::write_unformatted(
      LSAVE,
      {STATE_FILE_MARK, std::string_view(p.VERS), std::string_view(p.PREC), p.LENIMC, p.LENRMC,
       p.RU, p.PATMOS, p.SMALL, p.KK, p.NO, p.NLITE, std::span<const int32_t>(starts)});
  // Each later record is written only if the one before it succeeded, and the first failing status
  // is the one tested below.
  if (status == recio::IO_OK)
    status = recio::write_unformatted(LSAVE, {std::span<const int32_t>(IMCWRK, length(p.LENIMC))});
  if (status == recio::IO_OK)
    status = recio::write_unformatted(LSAVE, {std::span<const double>(RMCWRK, length(p.LENRMC))});
  if (status != recio::IO_OK) {
    write_text(LOUT, " Error writing Transport linking file information...");
    TRPTRS.KERR = true;
  }
}

void TRREST(int32_t LSAVE, int32_t LOUT, int32_t& NPOINT, std::string& VERS, std::string& PREC,
            int32_t& LENIMC, int32_t& LENRMC, bool& KERR) {
  int32_t count = 0;
  // The record is read into a copy, so a failed read or a rejected layout cannot leave TRPTRS half
  // changed. Members that the record does not carry keep their present values.
  TransportPointers stored = TRPTRS;
  stored.VERS = stored.PREC = std::string(HEADER_WORD, ' ');
  std::array<int32_t, TRPTRS_STARTS.size()> starts{};
  int status =
      recio::read_unformatted(LSAVE, {count, stored.VERS, stored.PREC, stored.LENIMC, stored.LENRMC,
                                      stored.RU, stored.PATMOS, stored.SMALL, stored.KK, stored.NO,
                                      stored.NLITE, std::span<int32_t>(starts)});
  if (status == recio::IO_OK) {
    for (size_t n = 0; n < starts.size(); ++n) stored.*TRPTRS_STARTS[n] = starts[n];
    // The stored block starts must be the layout of the stored counts, or the property routines
    // would address the caller's arrays outside their blocks.
    bool same = !sizes_fault(stored.LENIMC, stored.LENRMC, stored.NO, stored.KK, stored.NLITE);
    TransportPointers layout;
    // The layout is computed only for counts that passed sizes_fault. Each stored start is then
    // compared with the computed one, and a single difference rejects the record.
    if (same) transport::lay_out_blocks(stored.KK, stored.NO, stored.NLITE, layout);
    for (size_t n = 0; same && n < starts.size(); ++n)
      same = layout.*TRPTRS_STARTS[n] == stored.*TRPTRS_STARTS[n];
    if (!same) status = recio::IO_BAD_INPUT;
  }
  // Read errors and rejected layouts share this exit. The caller's LENIMC and LENRMC are not
  // assigned here.
  if (status != recio::IO_OK) {
    recio::write_list(LOUT, {" Error reading Transport linking file data..."});
    TRPTRS.KERR = KERR = true;
    NPOINT = 0;
    TRPTRS.VERS = TRPTRS.PREC = VERS = PREC = std::string(HEADER_WORD, ' ');
    return;
  }
  stored.KERR = false;
  // The whole block is replaced in one step, once everything in the record has been accepted.
  TRPTRS = stored;
  NPOINT = count;
  VERS = stored.VERS;
  PREC = stored.PREC;
  LENIMC = stored.LENIMC;
  LENRMC = stored.LENRMC;
  KERR = false;
}

void TRPGET(int32_t KIND, int32_t, int32_t, std::string_view, int32_t& NUMBER, int32_t& POINTER) {
  if (KIND != 2) return;
  NUMBER = TRPTRS.NLITE;
  // Less one so that a count from 1 can be added: for a block starting at word 41 POINTER is 40,
  // and the first light species is at 40 + 1.
  POINTER = TRPTRS.light_species - 1;
}

}  // namespace braxo
