// Mass-flow COVAL check: CHKFLO over the mass-flow settings of a phase, CHKCOV per patch.
#include "util/patch/mass_flow_check.hpp"

#include <algorithm>
#include <string>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

// ISLN carries its flags as prime factors, and divisibility by 3 is the one read here: 6 passes,
// 10 does not, and 0 passes too.
bool solved(int32_t v) { return ISLN[v] % 3 == 0; }
bool convected(int32_t v) { return ITERMS[v] % 3 == 0; }

// The variable belongs to the first phase.
bool first_phase(int32_t v) {
  // Factor 11 marks the first phase. With ONEPHS set, EP and all variables numbered above H2 count
  // as first phase even without that factor.
  return ITERMS[v] % 11 == 0 || (ONEPHS && (v == stdvar::EP || v > stdvar::H2));
}

// Some entry of variable v carries patch ipat with a non-negative patch number.
bool has_entry(int32_t ipat, int32_t v) {
  // Index 0 means that no entry was found, so it has to be ruled out before F is read.
  const int64_t q = coval_entry(ipat, v);
  return q != 0 && F[q + 1] >= 0.0f;
}

// Both variable lines are built to fit the 40-character field: the longer one takes 27 + 4 + 1 + 4
// = 36 characters.
[[gnu::cold]] void report_missing(int32_t ipat, int32_t v) {
  WRSTAR();
  WRTX40(" Error message:");
  WRTX40(FixedText<40>(" Mass flow for patch " + NAMPAT[ipat].str()).view());
  WRTX40(FixedText<40>(recio::format_text("(A,I4,1X,A4)", {" but no coval for variable ", v,
                                                           NAME[v].view()}))
             .view());
  WRTX40(" Please add COVAL and rerun");
  WRSTAR();
  WRBLNK();
}

}  // namespace

void CHKCOV(int32_t ipat, int32_t iphase, int32_t v1, int32_t v2, bool& /*flag*/) {
  if (STRA) return;
  if (ipat < 1 || ipat > NUMPAT || ipat > MAX_NPNAM) return;
  // Callers may pass a v2 beyond the variables in use, so it is cut to NPHI and to the table size
  // before NAME, ISLN and ITERMS are indexed.
  const int32_t last = std::min({v2, NPHI, MAX_NPHI});
  for (int32_t v = std::max(v1, 1); v <= last; ++v) {
    // VFOL is checked even when its convection factor is absent, but it must still be solved.
    if (!solved(v) || !(convected(v) || NAME[v] == "VFOL")) continue;
    // Compares two truth values: iphase 1 keeps the first-phase variables, and another iphase
    // keeps the remaining ones.
    if ((iphase == 1) != first_phase(v)) continue;
    if (has_entry(ipat, v) || name_begins(NAMPAT[ipat], "+")) continue;
    report_missing(ipat, v);
  }
}

void CHKFLO(int32_t iphase) {
  if (NUMPAT == 0 || NPHI < 1 || !solved(stdvar::P1)) return;
  // Mass-flow entries are held under variable 9 for phase 1 and 10 for phase 2, the same shift by
  // 8 that the COVAL look-up applies.
  const int32_t mphi = iphase + 8;
  if (mphi > NPHI || mphi > MAX_NPHI) return;
  if (DBINDX) {
    WRTX40(" DEBUG re mass-flow patches from CHKFLO");
    WRNI3("PHASE", iphase, "MPHI", mphi, "I0PHCV", I0PHCV[mphi]);
    WRNI2("NPHCV", I0PHCL[mphi], "I0PATL", I0PAT);
  }
  // A start equal to I0PAT + NPATCV marks a variable that has no entries; coval_entry makes the
  // same test.
  if (I0PHCV[mphi] == I0PAT + NPATCV) return;
  const int64_t end = static_cast<int64_t>(I0PHCV[mphi]) + I0PHCL[mphi];
  // Words are read at q + 1 and up, so the whole entry must end at or before NFDIM.
  for (int64_t q = I0PHCV[mphi]; q < end && q >= 0 && q + COVENT_WORDS <= NFDIM;
       q += COVENT_WORDS) {
    const int32_t ipat = truncated_patch_number(F[q + 1]);
    if (ipat < 1 || ipat > NUMPAT || ipat > MAX_NPNAM) continue;
    const int32_t t = patch_type(ipat);
    const Text8& name = NAMPAT[ipat];
    if (DBINDX) {
      WRLINE(recio::format_text("(1X,A8,'=',A8)", {"NAMPAT", name.view()}));
      WRNI3("I0CVM", static_cast<int32_t>(q), "IPAT", ipat, "ITYPE", t);
    }
    if (t >= TYPE_PROFIL || name_begins(name, "SKIP") || name_begins(name, "NCV") ||
        name_begins(name, "GP12")) {
      continue;
    }
    bool flag = false;
    // For phase 1 the two calls cover variables 3..7 and 11..NPHI, for phase 2 they cover 4..8 and
    // 12..NPHI. CCM drops the first range.
    if (!CCM) CHKCOV(ipat, iphase, iphase + 2, iphase + 6, flag);
    CHKCOV(ipat, iphase, iphase + 10, NPHI, flag);
  }
}

}  // namespace braxo
