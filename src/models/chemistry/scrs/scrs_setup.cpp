// GXSCRS's set-up (ICALL 0): the second block of settings, the stores, the species data from the
// kinetics library or the chemistry data block, the reaction system and its mass ratios, the
// inlet streams (mole fractions converted, enthalpies and densities), the fields found by name and
// the stores of the reaction sources.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/run_state.hpp"
#include "control/storage_requests.hpp"
#include "models/chemistry/scrs/chemistry_block.hpp"
#include "models/chemistry/scrs/kinetics_data.hpp"
#include "models/chemistry/scrs/range_polynomials.hpp"
#include "models/chemistry/scrs/scrs_parts.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "rundata/blocks.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo::scrs_parts {
namespace {

using namespace scrs_words;
// The steps below hand their results on only through S, the segments of RGSC, IGSC and CGSC, and
// Q; hardly any takes arguments, so what a step may read depends on its place in set_up().
ScrsSettings& Q = scrs_settings;
ScrsRun& S = scrs_run;
constexpr std::string_view SET = "SCRS";
constexpr int32_t EQUILIBRIUM_SWITCH = 33;

[[noreturn]] void stop_with(std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) WRTX40(l);
  scrs_stop();
}

void read_reaction_settings() {
  // DENCMP is cleared first, so leaving it out of the set means false in each run; the other items
  // here keep whatever value Q already holds.
  Q.DENCMP = false;
  SPDGTR(SET, "CEBP", Q.CEBP);
  SPDGTR(SET, "CEBS1", Q.CEBS1);
  SPDGTR(SET, "CEBS2", Q.CEBS2);
  SPDGTR(SET, "PREXP", Q.PREXP);
  SPDGTR(SET, "FUEXP", Q.FUEXP);
  SPDGTR(SET, "OXEXP", Q.OXEXP);
  SPDGTR(SET, "EACTP", Q.EACTP);
  SPDGTR(SET, "PREXS1", Q.PREXS1);
  SPDGTR(SET, "FUEXS1", Q.FUEXS1);
  SPDGTR(SET, "OXEXS1", Q.OXEXS1);
  SPDGTR(SET, "EACTS1", Q.EACTS1);
  SPDGTR(SET, "PREXS2", Q.PREXS2);
  SPDGTR(SET, "FUEXS2", Q.FUEXS2);
  SPDGTR(SET, "OXEXS2", Q.OXEXS2);
  SPDGTR(SET, "EACTS2", Q.EACTS2);
  SPDGTI(SET, "IFULIN", Q.IFULIN);
  SPDGTI(SET, "IPDF", Q.IPDF);
  SPDGTI(SET, "IREACT", Q.IREACT);
  SPDGTI(SET, "IPRMOD", Q.IPRMOD);
  SPDGTI(SET, "ISRMOD", Q.ISRMOD);
  SPDGTI(SET, "IPCHEM", Q.IPCHEM);
  SPDGTI(SET, "ISCHEM", Q.ISCHEM);
  SPDGTL(SET, "DENCMP", Q.DENCMP);
  WRBLNK();
  WRSTAR();
  print_formatted("(A)", {"DORE3 file is GXSCRS   of:    080497"});
  print_formatted("(A)", {" VORTANEX EXTENDED SCRS -  Version 1.0"});
  WRSTAR();
}

void make_stores() {
  const int32_t cells = NZ * NXNY;
  if (DEN1 != 0) GXMAKE(S.SDEN, cells, "SDEN");
  GXMAKE(S.SCPM, cells, "SCPM");
}

// Step 1.3: the species data of the source TMP1 names.
void species_data() {
  // The layout's counts a.N, a.R and a.E fix the room in the segments, while nspecies and
  // nreactions receive what the source really holds. The two are compared before the run goes on.
  const ScrsLayout& a = S.at;
  int32_t nspecies = a.N, nreactions = Q.NREAC;
  if (ISTLPN(9, TMP1)) {
    int32_t nelements = 0;
    GXCKIN(KineticsDataRoom{a.N, a.R, a.E}, nspecies, nreactions, nelements, &RGSC[a.WMOL],
           &RGSC[a.AWEL], S.gas_constant, &CGSC[a.SPNAME], &IGSC[a.NUSTO], &IGSC[a.NCF],
           LSG[EQUILIBRIUM_SWITCH]);
    S.elements = nelements;
    WRNI3("Elements", nelements, "Species", nspecies, "Reaction", nreactions);
  } else if (ISTLPN(10, TMP1)) {
    // The block is read for up to 3 reactions; only as many as the layout holds are kept.
    std::vector<int32_t> nu(static_cast<size_t>(std::max(a.N, 1)) * SCRS_MAX_REACTIONS, 0);
    // The block is read into local vectors and not straight into the segments, so a species count
    // other than a.N leaves the work arrays untouched. Each vector has at least one entry even
    // when N is 0.
    std::vector<Text4> names(static_cast<size_t>(std::max(a.N, 1)));
    std::vector<float> weights(names.size()), blocks(names.size() * 21);
    std::vector<int32_t> counts(names.size());
    GXCHDA(a.N, SCRS_MAX_REACTIONS, nspecies, nreactions, names.data(), weights.data(),
           blocks.data(), SCRS_RANGE_WORDS, SCRS_RANGES, counts.data(), nu.data(), S.gas_constant,
           PRESS0);
    // The reaction count is judged only when the species agree; a species mismatch falls through
    // to the general stop further down.
    if (nspecies == a.N && nreactions > a.R) {
      WRTX40("GXSCRS: MORE REACTIONS IN THE CHEMISTRY");
      WRTX40("DATA BLOCK THAN NREAC LAYS OUT");
      WRNI2("NREAD", nreactions, "NREAC", a.R);
      scrs_stop();
    }
    // Coefficients lie N per reaction, the stride NUSTO(k, r) uses. With N = 5 and 2 reactions, 10
    // words are copied and NUSTO(1, 2) is the sixth.
    if (nspecies == a.N) {
      std::copy(names.begin(), names.begin() + a.N, &CGSC[a.SPNAME]);
      std::copy(weights.begin(), weights.begin() + a.N, &RGSC[a.WMOL]);
      std::copy(blocks.begin(), blocks.begin() + 21 * a.N, &RGSC[a.CPCOEF]);
      std::copy(counts.begin(), counts.begin() + a.N, &IGSC[a.NPATCH]);
      std::copy(nu.begin(), nu.begin() + int64_t{a.N} * nreactions, &IGSC[a.NUSTO]);
    }
  } else {
    // With neither source the reaction count is the setting itself, and the species count and
    // molecular weights go unchecked. Later code that divides by WMOL cannot rely on the check
    // below in this case.
    S.reactions = Q.NREAC;
    return;
  }
  if (nspecies != a.N) stop_with({"GXSCRS: NO. SPECIES IN .CKM AND Q1 DO", "NOT MATCH"});
  // The source's count is the run's reaction count from now on (the setting keeps it too).
  S.reactions = nreactions;
  Q.NREAC = nreactions;
  // The mass ratios, the stream densities and the elemental composition divide by WMOL, so a
  // weight of zero, below zero or NaN has to stop the run here.
  for (int32_t k = 1; k <= a.N; ++k) {
    if (WMOL(k) > 0.0f) continue;
    WRTX40("GXSCRS: MOLECULAR WEIGHT NOT POSITIVE");
    WRNTX4("SPECIES", SPNAME(k).view());
    scrs_stop();
  }
}

// Step 1.4.
void reaction_system() {
  // NRSYS codes the system by its factors, whatever its sign: 1 is no reaction, 2 primary, 3
  // secondary, 6 both. The value is widened before std::abs because the most negative int32_t has
  // no positive counterpart.
  const int64_t code = std::abs(int64_t{Q.NRSYS});
  S.primary = code % 2 == 0;
  S.secondary = code % 3 == 0;
  if (S.reactions > SCRS_MAX_REACTIONS)
    stop_with({"GXSCRS: NO MORE THAN 3 REACTIONS ARE", "ALLOWED"});
  if (S.reactions == 0 && code != 1)
    stop_with({" NO REACTIONS, BUT REACTION CODING IS", " ACTIVATED (IE. ISYS .NE. 1)"});
  if (S.reactions == 1 && S.primary && S.secondary)
    stop_with({" 1 REACTION, PRIMARY REACTION IS ACTIVE,", " SO NO SECONDARY REACTION IS PERMITTED"});
}

// Step 1.5.
void print_coefficients() {
  if (S.reactions < 1) return;
  WRSTAR();
  print_formatted("(A)", {" REACTION STOICHOMETRIC COEFFICIENTS"});
  for (int32_t r = 1; r <= S.reactions; ++r) {
    WRBLNK();
    WRNI1("Reaction", r);
    for (int32_t k = 1; k <= S.at.N; ++k)
      print_formatted("(A4,10X,I3)", {SPNAME(k).view(), NUSTO(k, r)});
  }
}

[[noreturn]] void blank_name(std::string_view item) {
  WRTX40("GXSCRS: SETTING " + std::string(item) + " OF SCRS IS BLANK");
  scrs_stop();
}

bool named(int32_t k, const Text4& name) { return SPNAME(k) == name.view(); }

// Step 1.6.
void primary_reaction() {
  // Fuel and oxidant are looked for among the reactants, the species with a negative coefficient,
  // and the search ends once both are found. IRPRIM, KFUEL and KOXID must be 0 on entry, which the
  // per-run reset of scrs_run provides.
  if (Q.CFUEL.is_blank()) blank_name("CFUEL");
  const int32_t N = S.at.N;
  float nu_fuel = 0.0f, nu_oxid = 0.0f;
  bool failed = false, done = false;
  for (int32_t r = 1; r <= S.reactions && !done && !failed; ++r) {
    for (int32_t k = 1; k <= N && !done; ++k) {
      if (NUSTO(k, r) >= 0) continue;
      if (named(k, Q.CFUEL)) {
        S.KFUEL = k;
        nu_fuel = static_cast<float>(NUSTO(k, r));
        if (S.IRPRIM == 0) {
          S.IRPRIM = r;
        } else if (S.IRPRIM != r) {
          // The fuel has turned up as a reactant outside the reaction IRPRIM already names, so the
          // primary reaction is ambiguous and the search ends as failed.
          failed = true;
          break;
        }
      } else if (named(k, Q.COXID)) {
        S.KOXID = k;
        nu_oxid = static_cast<float>(NUSTO(k, r));
        S.IRPRIM = r;
      }
      done = S.KFUEL > 0 && S.KOXID > 0;
    }
  }
  if (failed || !done) stop_with({" PRIMARY REACTION SPECIFIED, BUT FUEL", " WAS NOT IDENTIFIED"});
  float nu_fp1 = 0.0f, nu_fp2 = 0.0f;
  // Products are the positive coefficients of the primary reaction alone. A blank CFP1 or CFP2 is
  // never compared, so it cannot match a species whose name is blank too.
  for (int32_t k = 1; k <= N; ++k) {
    if (NUSTO(k, S.IRPRIM) <= 0) continue;
    if (!Q.CFP1.is_blank() && named(k, Q.CFP1)) {
      S.KFP1 = k;
      nu_fp1 = static_cast<float>(NUSTO(k, S.IRPRIM));
    } else if (!Q.CFP2.is_blank() && named(k, Q.CFP2)) {
      S.KFP2 = k;
      nu_fp2 = static_cast<float>(NUSTO(k, S.IRPRIM));
    }
  }
  // The fast chemistry and the rate models put the burnt fuel into the first fuel product.
  if (S.KFP1 == 0) {
    WRTX40("GXSCRS: CFP1 IS NO PRODUCT OF THE");
    WRTX40("PRIMARY REACTION");
    WRNTX4("CFP1", Q.CFP1.view());
    scrs_stop();
  }
  const float wf = WMOL(S.KFUEL);
  // Masses per unit mass of fuel. Reactant coefficients are negative, so the signs cancel in OM1
  // and the product ratios need the minus. For CH4 + 2 O2 -> CO2 + 2 H2O with weights 16, 32, 44
  // and 18: OM1 = (-2 * 32) / (-1 * 16) = 4, FPM1 = 44 / 16 = 2.75 and FPM2 = 36 / 16 = 2.25. Mass
  // balances, as 1 + 4 = 2.75 + 2.25.
  S.OM1 = nu_oxid * WMOL(S.KOXID) / (nu_fuel * wf);
  S.FPM1 = nu_fp1 * WMOL(S.KFP1) / (-nu_fuel * wf);
  S.FPM2 = S.KFP2 > 0 ? nu_fp2 * WMOL(S.KFP2) / (-nu_fuel * wf) : 0.0f;
  S.KPROD1 = S.KPROD2 = 0;
}

// Step 1.7.
void secondary_fuels() {
  if (S.reactions == 2 && Q.CFP1.is_blank()) blank_name("CFP1");
  if (S.reactions == 2 && Q.CFP2.is_blank()) blank_name("CFP2");
  // The fuel products are now sought again as reactants, so KFP1 from the primary step is dropped
  // and must be found anew. KFP2 is kept when one primary and one secondary reaction are present,
  // since CFP2 then need not burn. FPM1 and FPM2 keep their values.
  S.KFP1 = 0;
  if (!(S.reactions == 2 && S.primary)) S.KFP2 = 0;
  bool one_reaction_both = false;
  for (int32_t r = 1; r <= S.reactions && !one_reaction_both; ++r) {
    // IRPRIM is set only by primary_reaction(), which therefore has to run first; it is 0 without
    // a primary reaction, and then no reaction is passed over.
    if (r == S.IRPRIM) continue;
    bool fp1_here = false, fp2_here = false;
    bool fp1_seen = false;
    for (int32_t k = 1; k <= S.at.N; ++k) {
      if (NUSTO(k, r) >= 0) continue;
      if (named(k, Q.CFP1)) {
        if (fp1_seen) break;
        fp1_seen = true;
        S.KFP1 = k;
        S.IRSEC1 = r;
        fp1_here = true;
      } else if (!Q.CFP2.is_blank() && named(k, Q.CFP2)) {
        S.KFP2 = k;
        S.IRSEC2 = r;
        fp2_here = true;
      }
    }
    if (fp1_here && fp2_here) one_reaction_both = true;
    // Two different reactions, one for each fuel product, complete the search. Any other outcome
    // has to pass the test for a single secondary reaction after the loop.
    if (S.IRSEC1 > 0 && S.IRSEC2 > 0 && S.IRSEC1 != S.IRSEC2) return;
  }
  const bool accepted = S.IRSEC1 > 0 && ((S.primary && S.reactions == 2) ||
                                         (!S.primary && S.reactions == 1));
  if (!accepted)
    stop_with({" SECONDARY REACTION SPECIFIED, BUT", " FUELS WERE NOT CORRECTLY IDENTIFIED"});
}

// Step 1.8: one secondary reaction's product and oxidant; false when it brings a second product.
bool secondary_reaction(int32_t r, int32_t fuel_product, int32_t& product, float& nu_oxid,
                        float& nu_fp, float& nu_prod) {
  // Each reactant other than fuel_product counts as the oxidant. The caller must pass product as
  // 0, because a value above 0 is read as a product already found. For 2 CO + O2 -> 2 CO2 the
  // results are nu_fp = -2, nu_oxid = -1 and nu_prod = 2.
  for (int32_t k = 1; k <= S.at.N; ++k) {
    const int32_t nu = NUSTO(k, r);
    if (nu > 0) {
      if (product > 0) return false;
      product = k;
      nu_prod = static_cast<float>(nu);
    } else if (nu < 0 && k == fuel_product) {
      nu_fp = static_cast<float>(nu);
    } else if (nu < 0) {
      // One oxidant index serves all reactions. It comes from the primary reaction or, without
      // one, from the first oxidant met here; a different species later on stops the run.
      if (S.KOXID == 0) S.KOXID = k;
      if (k != S.KOXID) {
        WRTX40(" INCONSISTENT SPECIFICATION OF OXIDANT");
        WRTX40(" SPECIES: CHECK THE REACTIONS");
        WRNI2("KOXID1", S.KOXID, "KOXID2", k);
        scrs_stop();
      }
      nu_oxid = static_cast<float>(nu);
    }
  }
  return true;
}

void secondary_products() {
  S.KPROD1 = S.KPROD2 = 0;
  // Without a primary reaction the oxidant is left open for the first secondary reaction to fix;
  // with one, KOXID stays and the secondary reactions are held to it.
  if (!S.primary) S.KOXID = 0;
  float ox1 = 0.0f, fp1 = 0.0f, p1 = 0.0f, ox2 = 0.0f, fp2 = 0.0f, p2 = 0.0f;
  // One or two reactions give 1 and three give 2, so IRSEC2 is looked into only when there are
  // three.
  const int32_t examined = S.reactions == 1 ? 1 : S.reactions - 1;
  bool single = true;
  if (S.IRSEC1 > 0) single = secondary_reaction(S.IRSEC1, S.KFP1, S.KPROD1, ox1, fp1, p1);
  if (single && examined >= 2 && S.IRSEC2 > 0)
    single = secondary_reaction(S.IRSEC2, S.KFP2, S.KPROD2, ox2, fp2, p2);
  const bool both = ox1 != 0.0f && S.KPROD1 > 0 && S.KPROD2 > 0 &&
                    !(ox2 == 0.0f && !Q.CFP2.is_blank());
  const bool first_only = S.KPROD1 > 0 && ox1 != 0.0f &&
                          ((S.primary && S.reactions == 2) || (!S.primary && S.reactions == 1));
  if (!single || !(both || first_only))
    stop_with({" TOO MANY PRODUCTS SPECIFIED FOR", " SECONDARY REACTIONS"});
  const float wo = WMOL(S.KOXID);
  if (fp1 != 0.0f && S.KFP1 > 0) {
    // Masses per unit mass of the fuel product burnt. For 2 CO + O2 -> 2 CO2 with weights 28, 32
    // and 44: OM12 = -1 * 32 / -2 / 28 = 0.571 and PM1 = 2 * 44 / 2 / 28 = 1.571, which is 1 +
    // OM12. The guard keeps a zero coefficient out of the divisor and leaves the ratios at 0.
    S.OM12 = ox1 * wo / fp1 / WMOL(S.KFP1);
    S.PM1 = S.KPROD1 > 0 ? p1 * WMOL(S.KPROD1) / (-fp1) / WMOL(S.KFP1) : 0.0f;
  }
  if (fp2 != 0.0f && S.KFP2 > 0) {
    S.OM22 = ox2 * wo / fp2 / WMOL(S.KFP2);
    S.PM2 = S.KPROD2 > 0 ? p2 * WMOL(S.KPROD2) / (-fp2) / WMOL(S.KFP2) : 0.0f;
  }
}

// Step 1.9.
void print_indices() {
  WRSTAR();
  print_formatted("(A)", {"SPECIES INDICES"});
  WRNI2("KFUEL", S.KFUEL, "KOXID", S.KOXID);
  WRNI2("KFP1", S.KFP1, "KFP2", S.KFP2);
  WRNI2("KPROD1", S.KPROD1, "KPROD2", S.KPROD2);
  print_formatted("(A)", {"STOICHOMETRIC MASS COEFFICIENTS"});
  WRNR2("OM1", S.OM1, "FPM1", S.FPM1);
  WRNR2("FPM2", S.FPM2, "OM12", S.OM12);
  WRNR1("OM22", S.OM22);
  WRNR2("PM1", S.PM1, "PM2", S.PM2);
}

[[noreturn]] void mole_fraction_stop() { stop_with({"MOLE-FRAC INPUT, BUT SOME FRAC.S ARE < 0"}); }

// Step 1.10: a negative entry of the fuel stream marks mole fractions; each stream's first
// negative entry is its marked one, any other negative entry is a fault.
void mole_fractions() {
  const int32_t N = S.at.N;
  // Gives an index into RGSC. As the segments are 1-based, 0 is free to mean that no entry is
  // negative. A zero entry cannot carry the mark, since -0.0 is not below 0.
  auto first_negative = [N](int32_t start) {
    for (int32_t k = 0; k < N; ++k)
      if (RGSC[start + k] < 0.0f) return start + k;
    return 0;
  };
  const int32_t fuel_mark = first_negative(S.at.YFU);
  const int32_t oxid_mark = first_negative(S.at.YOX);
  // Without a mark in the fuel stream both compositions are taken as mass fractions and stay as
  // they are; a negative oxidant entry then has no meaning and stops the run.
  if (fuel_mark == 0) {
    if (oxid_mark != 0) mole_fraction_stop();
    return;
  }
  RGSC[fuel_mark] = -RGSC[fuel_mark];
  if (oxid_mark != 0) RGSC[oxid_mark] = -RGSC[oxid_mark];
  if (first_negative(S.at.YFU) != 0 || first_negative(S.at.YOX) != 0) mole_fraction_stop();
  // This call has to come before the conversion, while YFU and YOX still hold mole fractions.
  GXINLP(-1, N, &SPNAME(1), &YFU(1), &YOX(1), 0, 0, 0, 0, 0, 0);
  for (const int32_t start : {S.at.YFU, S.at.YOX}) {
    // Mass fraction = X W / sum(X W). Half CH4 and half N2 (16 and 28) give a sum of 22 and
    // fractions 8/22 = 0.364 and 14/22 = 0.636. The result adds up to 1 even if the input did not.
    // The sum must be complete before the first entry is overwritten.
    double sum = 0.0;
    for (int32_t k = 1; k <= N; ++k) sum += static_cast<double>(RGSC[start + k - 1]) * WMOL(k);
    if (!(sum > 0.0)) continue;  // the stream check below reports it
    for (int32_t k = 1; k <= N; ++k)
      RGSC[start + k - 1] = static_cast<float>(RGSC[start + k - 1] * WMOL(k) / sum);
  }
}

void check_streams() {
  struct Stream {
    const char* name;
    int32_t start;
    float temperature;
  };
  for (const Stream& s : {Stream{"FUEL", S.at.YFU, Q.TEMPFU}, Stream{"OXIDANT", S.at.YOX, Q.TEMPOX}}) {
    double sum = 0.0;
    for (int32_t k = 0; k < S.at.N; ++k) sum += RGSC[s.start + k];
    // Only a positive sum is asked for, not a sum of 1. The negated comparison also catches NaN.
    if (S.at.N > 0 && !(sum > 0.0)) {
      WRTX40("GXSCRS: THE " + std::string(s.name) + " STREAM'S FRACTIONS");
      WRTX40("(YFU/YOX OF SCRS) SUM TO 0");
      scrs_stop();
    }
    // Stream temperatures are offsets from TEMP0. Their absolute value divides in the density, so
    // it must be above 0.
    if (!(TEMP0 + s.temperature > 0.0f)) {
      WRTX40("GXSCRS: TEMP0 + " + std::string(s.name[0] == 'F' ? "TEMPFU" : "TEMPOX") +
             " IS NOT ABOVE 0 K");
      WRNR2("TEMP0", TEMP0, s.name[0] == 'F' ? "TEMPFU" : "TEMPOX", s.temperature);
      scrs_stop();
    }
  }
}

// Steps 1.11 to 1.13.
void stream_properties() {
  const int32_t N = S.at.N;
  // TMP1 selects the same source as in species_data(). Only the kinetics library's enthalpy is
  // scaled by 1.0E-4; with neither source the enthalpy is 0.
  auto enthalpy = [](float* Y, float t) {
    float h = 0.0f, cp = 0.0f;
    int32_t n = -1, fail = 0;
    if (ISTLPN(9, TMP1)) {
      GXTHKL(Y, t, TEMP0, h, n, cp, fail);
      return h * 1.0E-4f;
    }
    if (ISTLPN(10, TMP1)) {
      GXTHPO(Y, t, TEMP0, &RGSC[S.at.CPCOEF], &NPATCH(1), h, n, cp, fail);
      return h;
    }
    return 0.0f;
  };
  S.ENTHFU = enthalpy(&YFU(1), Q.TEMPFU);
  S.ENTHOX = enthalpy(&YOX(1), Q.TEMPOX);
  // Ideal gas at the reference pressure: PRESS0 / (R T sum(Y/W)). With R = 8314, T = 300, W = 28
  // and PRESS0 = 1.0E5 this is 1.0E5 / 89079 = 1.12. A divisor of 0, as with no gas constant,
  // gives a density of 0 instead of a division by zero.
  auto density = [N](int32_t start, float t) {
    double sum = 0.0;
    for (int32_t k = 1; k <= N; ++k)
      if (WMOL(k) > 0.0f) sum += static_cast<double>(RGSC[start + k - 1]) / WMOL(k);
    const double d = (TEMP0 + t) * static_cast<double>(S.gas_constant) * sum;
    return d > 0.0 ? static_cast<float>(PRESS0 / d) : 0.0f;
  };
  S.density_fuel = density(S.at.YFU, Q.TEMPFU);
  S.density_oxidant = density(S.at.YOX, Q.TEMPOX);
  GXINLP(1, N, &SPNAME(1), &YFU(1), &YOX(1), Q.TEMPFU, Q.TEMPOX, S.ENTHFU, S.ENTHOX,
         S.density_fuel, S.density_oxidant);
}

// Step 1.14.
void find_fields() {
  S.ysum = IVARNM("YSUM");
  if (Q.IPDF >= 1) S.fsq = IVARNM("FSQ");
  // Species fields lie on consecutive variables from CHSOB on: with CHSOB = 20, species 3 is
  // variable 22. CHSOB at 0 or below means no species fields.
  const int32_t first = CHSOB > 0.0f ? static_cast<int32_t>(std::lround(CHSOB)) : 0;
  for (int32_t k = 1; k <= S.at.N; ++k) {
    const int32_t n = first + k - 1;
    // The bound NPHI is tested before LSTORD is asked about n. A species without a stored variable
    // gets 0, which role() passes on.
    IVSPEC(k) = first > 0 && n <= NPHI && LSTORD(n) ? n : 0;
    if (IVSPEC(k) > 0) S.species_fields = true;
  }
}

int32_t role(int32_t k) { return k > 0 ? IVSPEC(k) : 0; }

// Step 1.15.
void source_stores() {
  // The stores are needed only if the fuel or a fuel product is solved for, or if IREACT is 2.
  // Otherwise sources_set_up stays false and the role variables stay 0.
  const bool solved = (S.KFUEL > 0 && LSOLVD(role(S.KFUEL))) || (S.KFP1 > 0 && LSOLVD(role(S.KFP1))) ||
                      (S.KFP2 > 0 && LSOLVD(role(S.KFP2)));
  if (!solved && Q.IREACT != 2) return;
  S.vfuel = role(S.KFUEL);
  S.voxid = role(S.KOXID);
  S.vfp1 = role(S.KFP1);
  S.vfp2 = role(S.KFP2);
  S.vprod1 = role(S.KPROD1);
  S.vprod2 = role(S.KPROD2);
  S.P1RS = IVARNM("P1RS");
  S.S1RS = IVARNM("S1RS");
  S.S2RS = IVARNM("S2RS");
  // A rate goes into the user's stored variable when there is one, and a slab store is made only
  // when there is none; exactly one of the two is then non-zero.
  if (S.P1RS == 0) GXMAKE(S.p1rs_store, NXNY, "P1RS");
  if (S.S1RS == 0) GXMAKE(S.s1rs_store, NXNY, "S1RS");
  if (S.S2RS == 0) GXMAKE(S.s2rs_store, NXNY, "S2RS");
  GXMAKE(S.PVAL, NXNY, "PVAL");
  GXMAKE(S.SVAL, NXNY, "SVAL");
  S.sources_set_up = true;
  const ScrsLayout& a = S.at;
  for (int32_t e = 1; e <= a.E; ++e) {
    double fuel = 0.0, oxidant = 0.0;
    for (int32_t k = 1; k <= a.N; ++k) {
      // Element mass fraction of a stream: sum of A n Y / W. Pure CH4 gives 12 * 1 / 16 = 0.75 for
      // C and 1 * 4 / 16 = 0.25 for H. YFU and YOX must be mass fractions by now.
      fuel += static_cast<double>(AWEL(e)) * NCF(e, k) * YFU(k) / WMOL(k);
      oxidant += static_cast<double>(AWEL(e)) * NCF(e, k) * YOX(k) / WMOL(k);
    }
    rgsc(a.ELFU, e) = static_cast<float>(fuel);
    rgsc(a.ELOX, e) = static_cast<float>(oxidant);
  }
  print_formatted("(A)", {" INLET ELEMENTAL COMPOSITION BY MASS IS:"});
  print_formatted("(A)", {"  ELEMENT          FUEL     OXIDANT"});
  print_formatted("(A)", {"MIXF                 1         0"});
  // Rows are printed for the elements the kinetics library brought; with the chemistry data block
  // the count is 0 and only the MIXF row appears.
  for (int32_t e = 1; e <= S.elements; ++e)
    print_formatted("(A4,12X,1P2E10.3)", {ELNAME(e).view(), rgsc(a.ELFU, e), rgsc(a.ELOX, e)});
  WRSTAR();
}

}  // namespace

// The order matters: weights and coefficients come before the ratios, the primary reaction before
// the secondary ones that reuse its indices, the conversion to mass fractions before the checks
// and densities, and IVSPEC before the roles that read it.
void set_up() {
  read_reaction_settings();
  make_stores();
  species_data();
  reaction_system();
  print_coefficients();
  if (S.primary) primary_reaction();
  if (S.secondary) {
    secondary_fuels();
    secondary_products();
  }
  print_indices();
  mole_fractions();
  check_streams();
  stream_properties();
  find_fields();
  source_stores();
}

}  // namespace braxo::scrs_parts
