// SETPLT and PRFBOX: monitor plots, patch contours and profiles, point-profile histories.
#include "window/printout/patch_plots.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/startup_words.hpp"
#include "control/storage_requests.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/field_print.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/loop_start_words.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"
#include "window/monitor/monitor_settings.hpp"
#include "window/printout/contour_print.hpp"
#include "window/printout/line_printer_graphs.hpp"

namespace braxo {

namespace {

// Handles the plots requested for a run. SETPLT picks a task by |NGO|: 2 and 3 store monitor
// values at KOR1 and KOR2, 4 plots them, 5 draws contour and profile patches, and 6 records point
// histories at KTZPRF. The curves go to PRFTAB, or for profiles with IPROF 0 to PRFBOX, which
// prints them row by row. History places are not stored anywhere: tasks 5 and 6 each find them by
// walking the patches and variables in the same order and adding up lengths, so a change to one
// walk must be made in the other.
constexpr int32_t CONTUR = 25;
constexpr int32_t PROFIL = 24;

std::string fmt(std::string_view format, recio::OutList items) {
  return recio::format_text(format, items);
}

// The integer part of a COVAL word; a word that is no number, or far out, is held.
int32_t whole_part(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f));
}

// A message of our own, left-aligned in the 40 columns of a message line.
std::string padded40(std::string text) {
  // resize also cuts a longer text to 40 characters.
  text.resize(40, ' ');
  return text;
}

// An echo line of a plot request: to the window while the printed output is the screen unit and
// the graphics are open, otherwise to the printed output.
void echo(const std::string& line) { graph_line(LUPRT, line, false); }

struct Patch {
  int32_t number = 0;
  std::string name;
  int32_t type = 0;
  int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
};

Patch read_patch(int32_t ip) {
  Patch p;
  p.number = ip;
  p.name = std::string(NAMPAT[ip].view());
  int32_t w1 = 0;
  float type = 0.0f;
  GETPAT(ip, w1, type, p.ixf, p.ixl, p.iyf, p.iyl, p.izf, p.izl, p.itf, p.itl);
  // The 0.1 keeps a type held as a float just under its whole number from being cut to the one
  // below.
  p.type = whole_part(type + 0.1f);
  return p;
}

void patch_line(const Patch& p, std::string_view label) {
  echo(fmt("(1X,'PATCH(',A8,',',A6,8(',',I4),')')",
           {p.name, label, p.ixf, p.ixl, p.iyf, p.iyl, p.izf, p.izl, p.itf, p.itl}));
}
void plot_line(const Patch& p, int32_t n, float coef, float value) {
  echo(fmt("(1X,'PLOT(',A8,',',A4,',',E10.3,',',E10.3,')')", {p.name, NAME[n].view(), coef, value}));
}

// A two- or three-digit count in the patch name's columns first..first+width-1 (1-based); false
// when they are not all digits.
bool name_count(const std::string& name, std::size_t first, std::size_t width, int32_t& value) {
  // Of "PDAB0512", columns 5-6 give 5 and columns 7-8 give 12. On failure `value` may hold a part
  // of the number, so callers must test the result.
  if (name.size() < first + width - 1) return false;
  value = 0;
  for (std::size_t c = first - 1; c < first - 1 + width; ++c) {
    if (name[c] < '0' || name[c] > '9') return false;
    value = value * 10 + (name[c] - '0');
  }
  return true;
}

// Slab k of stored variable n (the current slab in a parabolic run).
int64_t slab_of(int32_t n, int32_t k) { return PARAB ? L0F(n) : L0WFZ(n, k); }

// The last step a patch's plot reaches: ITL cut to the LSTEP the time-step loop began with, by
// which the layout sized the histories, so that a later change of LSTEP moves none of them.
int32_t held_last_step() { return std::max(lstep_at_loop_start > 0 ? lstep_at_loop_start : LSTEP, 1); }
// The inner max keeps the clamp's upper bound from falling below its lower one.
int32_t first_plot_step(const Patch& p) { return std::clamp(p.itf, 1, std::max(LSTEP, 1)); }
int32_t last_history_step(const Patch& p) { return std::clamp(p.itl, 1, held_last_step()); }

int32_t history_length(const Patch& p) {
  // Held to 1 or more because it is a divisor. Only whole intervals count: steps 1 to 10 at an
  // interval of 3 give a length of 3.
  const int32_t interval = std::max(NTZPRF, 1);
  if (PARAB) return (p.izl - p.izf + 1) / interval;
  return (last_history_step(p) - first_plot_step(p) + 1) / interval;
}

// The patches whose histories the layout keeps: one column of cells (one cell in a transient run).
bool keeps_history(const Patch& p) {
  // A steady run that is not parabolic keeps no histories. The patch type is not looked at here;
  // callers leave out contour patches themselves.
  if (!(!STEADY || PARAB)) return false;
  if (p.ixf != p.ixl || p.iyf != p.iyl) return false;
  return PARAB || p.izf == p.izl;
}

bool plot_entry(int32_t ip, int32_t n, float& coef, float& value) {
  GETCOV(ip, n, coef, value);
  // NO_COVAL marks a variable not asked for at this patch. For a contour patch the pair is passed
  // on as whole numbers, for a profile patch it is the lower and upper limit of the scale.
  return coef != NO_COVAL;
}

// ---- Tasks 2 and 3 -------------------------------------------------------------------------------

void store_monitor_values(int32_t task, int32_t iter, int32_t npts) {
  const int32_t it = std::abs(iter);
  // Values are kept from IPLTF to IPLTL at every NPLT-th iteration: with IPLTF 5 and NPLT 5,
  // iteration 15 goes to slot 3. SETPLT has made sure that NPLT is positive.
  if (it < IPLTF || it > IPLTL || (it - IPLTF) % NPLT != 0) return;
  const int32_t slot = (it - IPLTF) / NPLT + 1;
  plot_state.slots = slot;
  const int32_t store = task == 2 ? KOR1 : KOR2;
  if (store <= 0) return;
  int32_t k = 0;
  for (int32_t s = 1; s <= NSTO; ++s) {
    const int32_t n = NSTVAR(s);
    // IPRN is tested by prime factors: a multiple of 11 asks for the spot value, a multiple of 13
    // for the residual. monitor_curves must choose by the same test, as k decides where a
    // variable's values lie.
    if (IPRN[n] % (task == 2 ? 11 : 13) != 0) continue;
    ++k;
    // Equal limits of 0 leave the scale to the curve's own data.
    curve_ymin[std::min(k, MAX_NPHI)] = curve_ymax[std::min(k, MAX_NPHI)] = 0.0f;
    float value = 0.0f;
    if (task == 2) {
      GETONE(n, value, IYMON, IXMON);
    } else if (ISOLF(n) != 0) {
      value = PARAB ? STRSOF(n) : TTRSOF(n);
    }
    // Each variable has a block of npts words: with the store at 1000 and npts 20, slot 3 of the
    // second variable is word 1023, where PRFTAB looks for its third point.
    const int64_t word = static_cast<int64_t>(store) + static_cast<int64_t>(k - 1) * npts + slot;
    // Words beyond the end of F are dropped.
    if (word <= NFDIM) F[word] = value;
  }
}

// ---- Task 4 --------------------------------------------------------------------------------------

int32_t monitor_curves(int32_t prime, int32_t store, int32_t npts) {
  int32_t k = 0;
  for (int32_t s = 1; s <= NSTO && k < MAX_NPHI; ++s) {
    const int32_t n = NSTVAR(s);
    if (IPRN[n] % prime != 0) continue;
    ++k;
    NAMEPR[k] = NAME[n].view();
    L0PR[k] = store + (k - 1) * npts;
    curve_ymin[k] = curve_ymax[k] = 0.0f;
  }
  return k;
}

void monitor_plots(int32_t ngo, int32_t iter, int32_t npts) {
  // NOPRIN silences the call with a positive NGO only; with NGO = -4 the plots still come.
  if (NOPRIN && ngo == 4) return;
  plot_state.slots = (std::min(std::abs(iter), IPLTL) - IPLTF) / NPLT + 1;
  // The second test is needed because integer division cuts towards zero: with IPLTF 10, NPLT 5
  // and iteration 7, -3 / 5 is 0 and one slot would be counted.
  if (plot_state.slots <= 0 || std::abs(iter) < IPLTF) {
    plot_state.slots = 0;
    return;
  }
  const bool screen = LUPRT == screen_unit();
  const char* xname = PARAB ? "ITHY" : "ISWP";
  if (KOR1 > 0) {
    if (!screen) {
      WRBLNK();
      WRSTAR();
    }
    // The title goes by the run's own copy of the screen unit.
    if (LUPRT != LUSCRN) WRTX40("spot values vs sweep or iteration number");
    WRNI4("   IXMON", IXMON, "   IYMON", IYMON, "   IZMON", PARAB ? IZSTEP : IZMON, "TIMESTEP",
          ISTEP);
    if (!screen) WRBLNK();
    const int32_t count = monitor_curves(11, KOR1, npts);
    float step = 1.0f;
    // PRFTAB takes the slot count by reference and may lower it, so the residual plot starts from
    // the count left here.
    PRFTAB(plot_state.slots, 1, count, KABS, step, xname, ABSIZ, ORSIZ, ITABL, LUPRT);
  }
  if (KOR2 > 0 && ngo > 0) {
    WRBLNK();
    WRSTAR();
    WRTX40("residuals vs sweep or iteration number");
    WRBLNK();
    const int32_t count = monitor_curves(13, KOR2, npts);
    // A negative first entry asks PRFTAB for logarithmic ordinates; the other entries keep their
    // sign.
    if (count > 0) L0PR[1] = -L0PR[1];
    float step = 1.0f;
    PRFTAB(plot_state.slots, 1, count, KABS, step, xname, ABSIZ, ORSIZ, ITABL, LUPRT);
  }
  plot_state.slots = 0;
}

// ---- Task 5 --------------------------------------------------------------------------------------

void contour_patch(const Patch& p, int32_t ngo) {
  int32_t icontr = 0, index = 0, hf = 0, hl = 0, vf = 0, vl = 0;
  // The PD test comes first, as such a patch takes its two ranges from its name, not from its
  // cells.
  if (p.name.starts_with("PD")) {
    int32_t nn = 0, mm = 0;
    if (!name_count(p.name, 5, 2, nn) || !name_count(p.name, 7, 2, mm)) {
      WRTX40(padded40("Contour patch " + p.name + ": no table size"));
      return;
    }
    icontr = 4;
    index = p.izf;
    hf = 1;
    hl = nn;
    vf = 1;
    vl = mm;
  } else if (p.ixf == p.ixl) {
    icontr = 1;
    index = p.ixf;
    hf = p.iyf; hl = p.iyl; vf = p.izf; vl = p.izl;
  } else if (p.iyf == p.iyl) {
    icontr = 2;
    index = p.iyf;
    hf = p.izf; hl = p.izl; vf = p.ixf; vl = p.ixl;
  } else if (p.izf == p.izl || (PARAB && p.izf <= IZSTEP && IZSTEP <= p.izl)) {
    icontr = 3;
    // In a parabolic run a patch over several slabs is drawn at the current slab, provided it lies
    // within the patch.
    index = p.izf == p.izl ? p.izf : IZSTEP;
    hf = p.ixf; hl = p.ixl; vf = p.iyf; vl = p.iyl;
  } else {
    WRTX40("Contour plot impossible for 1d patch     ");
    WRBLNK();
    return;
  }
  for (int32_t s = 1; s <= NSTO; ++s) {
    const int32_t n = NSTVAR(s);
    float coef = 0.0f, value = 0.0f;
    if (!plot_entry(p.number, n, coef, value)) continue;
    patch_line(p, "CONTUR");
    plot_line(p, n, coef, value);
    CONPLN(n, icontr, index, whole_part(coef), whole_part(value), hf, hl, vf, vl,
           std::string_view(p.name).substr(0, 3));
    if (ngo > 0) WRSTAR();
  }
}

void profile_patch(const Patch& p, int32_t ngo, int32_t& history) {
  int32_t direction = 0;
  int32_t points = 0;
  // The first coordinate with more than one cell gives the direction, with time after the three of
  // space. A PD patch is reached only when it is a single cell at a single step.
  if (p.ixf < p.ixl) {
    direction = 1;
  } else if (p.iyf < p.iyl) {
    direction = 2;
  } else if (p.izf < p.izl) {
    direction = 3;
  } else if (p.itf < p.itl) {
    direction = 4;
  } else if (p.name.starts_with("PD")) {
    direction = 5;
    // Columns 6-8 hold the number of points: "PDABC040" asks for 40.
    if (!name_count(p.name, 6, 3, points)) {
      WRTX40(padded40("Profile patch " + p.name + ": no point count"));
      return;
    }
  } else if (PARAB && p.izf <= IZSTEP && IZSTEP <= p.izl) {
    direction = 3;
  }
  if (!ALLSLB) {
    WRBLNK();
    WRTX40("profile plot inactive for disc storage. ");
    WRBLNK();
    return;
  }
  if (direction == 0) {
    WRTX40("Profile plot impossible for 1D patch     ");
    WRBLNK();
    return;
  }
  // These profiles are read from the values kept by record_histories, the others straight from the
  // current field.
  const bool over_history = (direction == 4 && !STEADY) || (direction == 3 && PARAB);
  // Has to equal the length record_histories adds for this patch, or later patches would read the
  // wrong words.
  const int32_t count = keeps_history(p) ? history_length(p) : 0;
  int32_t k = 0;
  for (int32_t s = 1; s <= NSTO && k < MAX_NPHI; ++s) {
    const int32_t n = NSTVAR(s);
    float coef = 0.0f, value = 0.0f;
    if (!plot_entry(p.number, n, coef, value)) continue;
    ++k;
    curve_ymin[k] = coef;
    curve_ymax[k] = value;
    NAMEPR[k] = NAME[n].view();
    if (!over_history) {
      if (ngo > 0) {
        if (k == 1) patch_line(p, "PROFIL");
        plot_line(p, n, coef, value);
      }
      // PRFTAB reads its first point at L0PR + 1, hence the -1. With NY 10, iyf 3 and ixf 2 the
      // offset is slab + 12, and the first point is cell slab + 13.
      L0PR[k] = static_cast<int32_t>(slab_of(n, p.izf) + p.iyf + static_cast<int64_t>(p.ixf - 1) * NY - 1);
      // With IPROF set the loop only gathers the curves; PRFTAB draws them together at the end.
      if (IPROF != 0) continue;
      int32_t ixl = p.ixl, iyl = p.iyl, izl = p.izl;
      // Each velocity's range stops one cell short of the domain's end in its own direction,
      // except U in a domain with XCYCLE. The max keeps one cell when the domain has just one.
      if ((n == stdvar::U1 || n == stdvar::U2) && !XCYCLE) ixl = std::max(std::min(ixl, NX - 1), 1);
      if (n == stdvar::V1 || n == stdvar::V2) iyl = std::max(std::min(iyl, NY - 1), 1);
      if ((n == stdvar::W1 || n == stdvar::W2) && !PARAB) {
        if ((direction == 1 || direction == 2) && p.izl == NZ) continue;
        izl = std::max(std::min(izl, NZ - 1), 1);
      }
      PRFBOX(n, 0, p.ixf, ixl, p.iyf, iyl, p.izf, izl, curve_ymin[k], curve_ymax[k]);
      continue;
    }
    // The place is taken and `history` moved on before the test of `due`, so that an entry not yet
    // due still leaves the next ones at their right places.
    const int32_t position = history;
    history += count;
    // A history is drawn only once its last slab or step is reached.
    const bool due = PARAB ? IZSTEP >= p.izl : ISTEP >= p.itl;
    if (!due || KTZPRF <= 0) continue;
    if (k == 1 || IPROF <= 0) {
      patch_line(p, "PROFIL");
    } else {
      plot_line(p, n, coef, value);
    }
    L0PR[k] = KTZPRF + position;
    // With a non-zero second argument PRFBOX reads the seventh as the first index and the last
    // range argument as the number of values.
    if (IPROF == 0) PRFBOX(n, KTZPRF + position, PARAB ? p.izf : p.itf, 0, 0, 0, 0, count,
                           curve_ymin[k], curve_ymax[k]);
  }
  if (IPROF == 0 || k == 0) return;
  int32_t npts = 0, stride = 1, absc = 0;
  float step = 1.0f;
  const char* xname = " X  ";
  // The stride is the distance in F between neighbouring points: NY in x, 1 in y, NFM from slab to
  // slab. Each absc is one less than the place of the first coordinate, as PRFTAB adds i from 1.
  switch (direction) {
    case 1: npts = p.ixl - p.ixf + 1; stride = NY; absc = KXXG + p.ixf - 1; step = static_cast<float>(NXPRIN); break;
    case 2: npts = p.iyl - p.iyf + 1; stride = 1; absc = KYYG + p.iyf - 1; step = static_cast<float>(NYPRIN); xname = " Y  "; break;
    case 3:
      if (PARAB) {
        // A value of absc not above 0 makes PRFTAB count by itself from |absc|: with izf 5 and
        // NTZPRF 1 the first point lies at 4 + 1 = 5.
        npts = count; absc = 1 - p.izf; step = static_cast<float>(NTZPRF); xname = " IZ ";
      } else {
        npts = p.izl - p.izf + 1; stride = NFM; absc = KZZG + p.izf - 1; step = static_cast<float>(NZPRIN); xname = " Z  ";
      }
      break;
    case 4: npts = count; absc = 1 - p.itf; step = static_cast<float>(NTZPRF); xname = "ISTP"; break;
    default: npts = points; stride = NXNYNZ; absc = 0; step = 1.0f; xname = "IETH"; break;
  }
  // Curves not yet due were skipped in the loop without an L0PR entry, so nothing may be drawn
  // from them.
  if (over_history && !(PARAB ? IZSTEP >= p.izl : ISTEP >= p.itl)) return;
  // NGO not above 0 asks for the graph alone, without the table.
  PRFTAB(npts, stride, k, absc, step, xname, ABSIZ, ORSIZ, ngo <= 0 ? 1 : IPROF, LUPRT);
}

void patch_plots(int32_t ngo) {
  // A negative NGO plots only the patch named in NAMPLT, so a blank name leaves nothing to do.
  if (ngo < 0 && NAMPLT.is_blank()) return;
  if (ngo > 0) WRSTAR();
  int32_t history = 0;
  bool found = false;
  for (int32_t ip = IR2 + 1; ip <= NUMPAT; ++ip) {
    Patch p = read_patch(ip);
    const bool kept = keeps_history(p) && p.type != CONTUR;
    if (ngo < 0 && !(NAMPAT[ip] == NAMPLT)) {
      // The histories of the patches passed over keep their places.
      if (kept) {
        for (int32_t s = 1; s <= NSTO; ++s) {
          float coef = 0.0f, value = 0.0f;
          if (plot_entry(ip, NSTVAR(s), coef, value)) history += history_length(p);
        }
      }
      continue;
    }
    found = true;
    // Without the cut to the run's steps the test for the last step would not come true: a patch
    // asking for steps 1 to 1000 in a run of 20 ends at 20.
    p.itl = std::min(std::clamp(p.itl, 1, std::max(LSTEP, 1)), last_history_step(p));
    p.itf = first_plot_step(p);
    if (!(STEADY || (p.itf <= ISTEP && ISTEP <= p.itl))) {
      // A patch outside its steps is not drawn, but its histories still take up their places.
      if (kept) {
        for (int32_t s = 1; s <= NSTO; ++s) {
          float coef = 0.0f, value = 0.0f;
          if (plot_entry(ip, NSTVAR(s), coef, value)) history += history_length(p);
        }
      }
      continue;
    }
    if (p.type == CONTUR) {
      contour_patch(p, ngo);
    } else {
      profile_patch(p, ngo, history);
    }
  }
  // In the first sweep a name that is not found goes unreported.
  if (ngo < 0 && !found && ISWEEP > FSWEEP) {
    for (int i = 0; i < 20; ++i)
      recio::write_list(screen_unit(), {"patch name", NAMPLT.view(), "not found"});
  }
  // Leaves the shared cell range at the whole plane, whatever patch came last.
  IXF = 1;
  IXL = NX;
  IYF = 1;
  IYL = NY;
}

// ---- Task 6 --------------------------------------------------------------------------------------

void record_histories() {
  int32_t history = 0;
  const int32_t interval = std::max(NTZPRF, 1);
  for (int32_t ip = IR2 + 1; ip <= NUMPAT; ++ip) {
    const Patch p = read_patch(ip);
    if (!keeps_history(p) || p.type == CONTUR) continue;
    const int32_t length = history_length(p);
    const int32_t itf = first_plot_step(p), itl = last_history_step(p);
    // A patch that is not active, or not of type PROFIL, stores nothing, yet its length is still
    // added below.
    bool active = false;
    if (p.type == PROFIL) {
      active = !STEADY ? (itf <= ISTEP && ISTEP <= itl)
                       : PARAB && p.izf <= IZSTEP && IZSTEP <= p.izl;
    }
    // With an interval of 3 from step 1, steps 1 and 2 give slot 0 and are not stored, while steps
    // 3 to 5 share slot 1, where a later value replaces an earlier one.
    const int32_t slot = PARAB ? (IZSTEP - p.izf + 1) / interval : (ISTEP - itf + 1) / interval;
    for (int32_t s = 1; s <= NSTO; ++s) {
      const int32_t n = NSTVAR(s);
      float coef = 0.0f, value = 0.0f;
      if (!plot_entry(ip, n, coef, value)) continue;
      if (active && KTZPRF > 0 && slot >= 1 && slot <= length) {
        // One cell is enough, as keeps_history admits only patches of a single column. In a
        // parabolic run slab_of returns the current slab whatever izf is.
        const int64_t cell = slab_of(n, p.izf) + p.iyf + static_cast<int64_t>(p.ixf - 1) * NY;
        F[static_cast<int64_t>(KTZPRF) + history + slot] = F[cell];
      }
      history += length;
    }
  }
  IXF = 1;
  IXL = NX;
  IYF = 1;
  IYL = NY;
  if (FLAG) BANNER(2, "SETPLT", 0);
}

}  // namespace

void SETPLT(int32_t NGO, int32_t ITER) {
  const TablePrintout table;
  if (NULLPR) return;
  const int32_t task = std::abs(NGO);
  if (FLAG) {
    BANNER(1, "SETPLT", 0);
    WRNI1("ngo", task);
  }
  // While INIFLD or AUTOPS is set only the patch plots are drawn.
  if ((INIFLD || AUTOPS) && task != 5) return;
  const bool plots = NPLT > 0;
  // Slots per monitor variable: IPLTF 1, IPLTL 100 and NPLT 5 give 99 / 5 + 1 = 20. The test of
  // `plots` avoids a division by zero.
  const int32_t npts = plots ? (IPLTL - IPLTF) / NPLT + 1 : 0;
  // The first call in a new slab or time step empties the monitor series; the remembered number
  // keeps later calls there from doing it again.
  if (PARAB && IZSTEP != plot_state.reset_slab) {
    plot_state.slots = 0;
    plot_state.reset_slab = IZSTEP;
  } else if (!STEADY && ISTEP != plot_state.reset_step) {
    plot_state.slots = 0;
    plot_state.reset_step = ISTEP;
  }
  switch (task) {
    case 2:
    case 3:
      if (plots) store_monitor_values(task, ITER, npts);
      break;
    case 4:
      if (!plots) {
        WRNI1("NPLT", NPLT);
        WRTX40("NPLT is not positive: no monitor plots  ");
      } else {
        monitor_plots(NGO, ITER, npts);
      }
      break;
    case 5: patch_plots(NGO); break;
    case 6: record_histories(); break;
    default: break;
  }
}

void PRFBOX(int32_t N, int32_t L, int32_t IXF_, int32_t IXL_, int32_t IYF_, int32_t IYL_,
            int32_t IZF_, int32_t IZL_, float YMIN, float& YMAX) {
  const TablePrintout table;
  const std::string name(NAME[N].view());
  print_formatted("(1X,'PROFILE PLOT OF ',A4,' MIN=',E10.3,' MAX=',E10.3)", {name, YMIN, YMAX});
  WRBLNK();
  WRTX40("index:   value-------------- :-         ");
  const std::string_view mark = std::string_view(name).substr(0, 1);
  // L = 0 prints cells of the field over the given ranges; any other L is the offset in F of a
  // history.
  if (L == 0) {
    // Steps of at least 1, or the loops would not end.
    const int32_t sx = std::max(NXPRIN, 1), sy = std::max(NYPRIN, 1), sz = std::max(NZPRIN, 1);
    for (int32_t iz = IZF_; iz <= IZL_; iz += sz) {
      const int64_t slab = slab_of(N, iz);
      for (int32_t ix = IXF_; ix <= IXL_; ix += sx) {
        for (int32_t iy = IYF_; iy <= IYL_; iy += sy) {
          // Rows are numbered by y if that range has more than one cell, else by x, else by z.
          const int32_t index = IYF_ < IYL_ ? iy : IXF_ < IXL_ ? ix : iz;
          // YMAX goes on by reference, so a range that PRFPLT resets holds for the remaining rows
          // and reaches the caller.
          PRFPLT(index, F[slab + iy + static_cast<int64_t>(ix - 1) * NY], YMIN, YMAX, NCOLPF,
                 mark, LUPRT);
        }
      }
    }
    return;
  }
  const int32_t interval = std::max(NTZPRF, 1);
  // Set one interval back because the loop adds it first: with IZF_ 5 and an interval of 2 the
  // rows are numbered 5, 7, 9.
  int32_t index = IZF_ - interval + 1;
  for (int32_t i = 1; i <= IZL_; ++i) {
    index += interval;
    PRFPLT(index, F[static_cast<int64_t>(L) + i], YMIN, YMAX, NCOLPF, mark, LUPRT);
  }
}

}  // namespace braxo
