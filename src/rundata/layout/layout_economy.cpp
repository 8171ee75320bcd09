// The economy loop of the layout (the cuts, in their fixed order, and the failure) and its
// completion: body-fitted storage start, scratch files, first-store marks, plot abscissae.
#include <algorithm>
#include <string>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/layout/work_array_limits.hpp"
#include "rundata/run_state.hpp"
#include "rundata/setup_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/files/file_opening.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/messages/trace.hpp"

namespace braxo::layout {
namespace {

constexpr int32_t RUN_SKIPPED = -999;
constexpr int32_t PREVIOUS_TIME_REF = 2;
constexpr int32_t DEPENDENT_VARIABLES_REF = 4;
constexpr int32_t VELOCITY_COEFFICIENTS_REF = 8;

// Where a pass of the loop begins.
enum class From { LoopStart, QGroup, JGroup, MGroup };

void lay_out_from(From from) {
  switch (from) {
    case From::LoopStart:
      lay_out_geometry_and_solver_stores();
      [[fallthrough]];
    case From::QGroup:
      lay_out_velocity_coefficient_stores();
      [[fallthrough]];
    case From::JGroup:
      // The enthalpy and radiation stores follow NFTOTQ: a pass that starts again there lays
      // them out again, so that the previous-time stores do not take their words.
      lay_out_property_slab_stores();
      lay_out_previous_time_stores();
      [[fallthrough]];
    case From::MGroup:
      lay_out_dependent_variable_stores();
      lay_out_coefficient_and_plot_stores();
      break;
  }
}

// ---- Notices ------------------------------------------------------------------------------------
void therefore(const char* text) {
  if (NULLPR) return;
  WRBLNK();
  WRTXU6("* therefore:");
  WRTXU6(text);
  WRTX40(text);
}

// The lines that name the variables a cut solves slab by slab, closed by the line that
// introduces the words of the pass that did not fit: with those a build keeps them whole-field.
std::vector<std::string> slab_wise_lines(std::vector<std::string> named) {
  if (!named.empty()) named.emplace_back("* kept whole-field by a larger F:");
  return named;
}

// The words a layout needs and the build that holds them, on the screen unit and the print unit.
void need_line(int64_t words) {
  const std::string need = work_array_need_line(words);
  list_line_to_screen_unit({std::string_view(need).substr(1)});
  WRLINE(need);
}

// A framed notice: blank, asterisks, the screen lines closed by "*" (before or after the same
// lines on the print unit), asterisks, blank. The words of the pass that did not fit follow the
// lines on both units when given (not 0).
void framed_notice(const std::vector<std::string>& lines, bool close_after_print = false,
                   int64_t need = 0) {
  if (NULLPR) return;
  WRBLNK();
  WRSTAR();
  WRTXU6("* therefore:");
  for (const std::string& line : lines) WRTXU6(line);
  if (!close_after_print) WRTXU6("*");
  for (const std::string& line : lines) WRTX40(line);
  if (need > 0) need_line(need);
  if (close_after_print) WRTXU6("*");
  WRSTAR();
  WRBLNK();
}

// Every solved whole-field variable among `first`..`last` becomes slab-wise. Returns the lines
// that name them, so that a cut never changes how a variable is solved without saying so.
std::vector<std::string> solve_slab_wise(int32_t first, int32_t last) {
  std::vector<std::string> named;
  for (int32_t n = first; n <= last && n <= NPHI; ++n) {
    if (!LSOLVD(n) || !LSWHF(n)) continue;
    ISLN[n] /= 5;
    named.push_back("* " + std::string(trim_right(NAME[n].view())) + " now solved slab by slab");
  }
  return named;
}

// Some velocity is solved whole-field.
bool velocities_whole_field() {
  for (int32_t n = stdvar::U1; n <= stdvar::W2 && n <= NPHI; ++n)
    if (LSOLVD(n) && LSWHF(n)) return true;
  return false;
}

// The variable named BLOK stops being stored: the stored list and the stored index stay
// consistent (later variables move down one place). Nothing to remove when there is none.
void unstore_block_field() {
  const int32_t v = IVARNM("BLOK");
  if (v < 1) return;
  const int32_t k = ISTOF(v);
  ISLN[v] /= 2;
  for (int32_t j = k; j < NSTO; ++j) {
    F[static_cast<int64_t>(L0ST) + j] = F[static_cast<int64_t>(L0ST) + j + 1];
  }
  --NSTO;
  F[static_cast<int64_t>(L0ST) + NSTO + 1] = 0.0f;
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (ISTOF(n) > k) F[static_cast<int64_t>(L0IST) + n] -= 1.0f;
  }
  F[static_cast<int64_t>(L0IST) + v] = 0.0f;
  if (LOFLD(v)) IPRN[v] /= 2;
}

}  // namespace

bool report_too_small(int64_t need) {
  end_count_past_work_array();
  if (!NULLPR) {
    try {
      FTOOSM(need, NFMAX);
    } catch (const RunStop&) {
      LSWEEP = RUN_SKIPPED;
      layout::take(layout_hooks.premature_end, "PREMTX");
      throw;
    }
  }
  LSWEEP = RUN_SKIPPED;
  layout::take(layout_hooks.premature_end, "PREMTX");
  return false;
}

namespace {

// Failure after the cuts: the words of the first pass, which took none, are those of a build in
// which the run needs no cut at all.
bool fail() { return report_too_small(marks.first_pass); }

// The solver cuts, when nothing else is left to cut; the loop starts again from its beginning.
bool cut_solver() {
  if (CGSOLV && !JACOB) {
    framed_notice({"* LU conjugate gradient solver cut out"});
    JACOB = true;
  } else if (CGSOLV) {
    framed_notice({"* conjugate gradient solver cut out"});
    CGSOLV = false;
    for (int32_t n = 1; n <= NPHI; ++n) {
      if (LSOLVD(n) && ENDIT[n] < 0.0f) ENDIT[n] = 0.001f;
    }
  } else if (WHOLEF && !whole_field_solution_kept) {
    WHOLEP = false;
    WHOLEF = false;
    std::vector<std::string> lines = {"*** whf solver cut out to reduce storage",
                                      "dependent & old variables again in core"};
    const std::vector<std::string> named = slab_wise_lines(solve_slab_wise(1, NPHI));
    lines.insert(lines.end(), named.begin(), named.end());
    framed_notice(lines, true, named.empty() ? 0 : words_taken());
    INCORM = true;
    INCORJ = true;
    NHOLEF = 1;
    SLAB = true;
    CGSOLV = false;
    for (int32_t* w : {&IVOL, &IAEX, &IANY, &IAHZ, &KXYAW, &KXYAS, &KXYAH, &KARL, &KXYAL}) *w = 0;
  } else {
    return false;
  }
  set_nftot(marks.loop_start);
  return true;
}

void open_scratch_file(int32_t ref, const char* text) {
  OPENRQ(ref);
  if (!NULLPR) list_line_to_screen_unit({FixedText<50>(text).view()});
}

void write_number_line(const char* text, int64_t value) {
  const FixedText<44> padded(text);
  list_line_to_print_unit({padded.view(), word_count(value)});
  list_line_to_screen_unit({padded.view(), word_count(value)});
}

// The first positive entry of a section of domain d's M0F copy; 0 when there is none.
int32_t first_store(int32_t d, int32_t section) {
  for (int32_t n = 1; n <= NPHI; ++n) {
    const int32_t p = M0FDM[d][section + n];
    if (p >= 1) return p;
  }
  return 0;
}

}  // namespace

bool economy_loop() {
  marks.loop_start = words_taken();
  marks.first_pass = -1;
  From from = From::LoopStart;
  for (;;) {
    lay_out_from(from);
    if (marks.first_pass < 0) marks.first_pass = words_taken();
    // A layout counted past its end is skipped whatever it takes: no cut is tried.
    if (NFTOT <= NFMAX || counting_past_work_array()) return true;
    if (!BFC && (NOZDIR || PARAB)) return fail();

    // The d(vel)/dp stores go out of core first, unless that makes whole-field velocities
    // slab-wise: such a run keeps its method while the stores of the other cuts can go.
    const bool q_cut = INCORQ && WHOLEP && !whole_field_solution_kept;
    const bool m_cut = INCORM && NZ > slab_window() && !whole_field_solution_kept;
    if (q_cut && (!velocities_whole_field() || (!(INCORJ && !STEADY) && !m_cut))) {
      INCORQ = false;
      therefore("* 3D velocity coeffs stored out of core");
      const std::vector<std::string> slab_wise = solve_slab_wise(stdvar::U1, stdvar::W2);
      // Each velocity made slab-wise is a whole-field pass fewer in every sweep.
      NHOLEF = std::max(NHOLEF - static_cast<int32_t>(slab_wise.size()), 1);
      if (!slab_wise.empty()) SLAB = true;
      const std::vector<std::string> named = slab_wise_lines(slab_wise);
      if (!NULLPR) {
        for (const std::string& line : named) {
          WRTXU6(line);
          WRTX40(line);
        }
        if (!named.empty()) need_line(words_taken());
        WRTXU6("*");
      }
      // A velocity made slab-wise needs the slab stores of its d(vel)/dp in the K group, which a
      // whole-field one did without: the layout starts again from its beginning.
      set_nftot(named.empty() ? marks.nftoti : marks.loop_start);
      from = named.empty() ? From::QGroup : From::LoopStart;
    } else if (INCORJ && !STEADY) {
      INCORJ = false;
      M0F[NPHI + 1] = M0F[NPHI3 + 1];
      therefore("* last-time variables stored out of core");
      set_nftot(marks.nftotq);
      from = From::JGroup;
    } else if (!m_cut) {
      if (marks.blk_end == marks.blk_start) {
        if (!cut_solver()) return fail();
        from = From::LoopStart;
        continue;
      }
      MAXBLK = 0;
      ISOLBK = 0;
      framed_notice({"* BLOCK correction cut to save storage"});
      unstore_block_field();
      set_nftot(marks.nftotq);
      from = From::JGroup;
    } else {
      INCORM = false;
      therefore("* Dependent variables stored out of core");
      if (!NULLPR) WRTXU6("*");
      set_nftot(marks.m_start);
      from = From::MGroup;
    }
  }
}

void complete_layout() {
  if (BFC) {
    NFBFCS = NFTOT;
    layout::take(layout_hooks.body_fitted_start, "BSTART");
  }
  if (!NULLPR) write_number_line("Number used after BFC allowance is", words_taken());

  if (!INCORJ) open_scratch_file(PREVIOUS_TIME_REF, "file for previous-time values opened: BRXCON ref 2");
  if (!INCORM) open_scratch_file(DEPENDENT_VARIABLES_REF, "file for dependent variables opened:  BRXCON ref 4");
  if (!INCORQ) {
    open_scratch_file(VELOCITY_COEFFICIENTS_REF, "file for d(vel)/dp storage opened:    BRXCON ref 8");
    // Only the whole-field pressure correction reads the file.
    if (WHOLEP) start_velocity_correction_file(IDAT[17]);
  }
  blok_field_in_core = INCORM;

  for (int32_t d = 1; d <= NUMDMN; ++d) {
    M0FRDM[d] = first_store(d, 0);
    if (!STEADY && !INCORJ) JOFRDM[d] = first_store(d, NPHI3);
  }
  M0FRST = M0FRDM[1];
  JOFRST = JOFRDM[1];

  if (KABS != 0) {
    const int32_t interval = NPLT >= 1 ? NPLT : 1;
    const int64_t points =
        std::max<int64_t>(0, (static_cast<int64_t>(IPLTL) - IPLTF) / interval + 1);
    for (int64_t i = 1; i <= points && KABS + i <= NFMAX; ++i) {
      F[KABS + i] = static_cast<float>(IPLTF + (i - 1) * interval);
    }
  }

  NXNY = NXNYNZ;
  ALLOC2(I3D2R, I3D2RV, !CARTES && BFC && RINNER < 0.0f && NZ > 1);
  NXNY = NXNYST;
  IGSH = 0;
  INIPRP(2);

  if (DBINDX) {
    WRTX40("3D convection stores now follow");
    WRNI3("i1e", I1E, "i2e", I2E, "i1n", I1N);
    WRNI3("i2n", I2N, "i1h", I1H, "i2h", I2H);
    WRTX40("debug from subroutine chkind");
    PRINDX(0);
    if (BFC) layout::take(layout_hooks.body_fitted_names, "BFCNMS");
  }
  trace_nftot("end of index settings");
  if (FLAG || DBINDX) BANNER(2, "INDX  ", 0);
}

}  // namespace braxo::layout
