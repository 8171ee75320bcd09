// GXSCRI, the entry of the simple chemically reacting system: its size settings, the layout of
// the work arrays, the inlet values of the fuel and oxidant streams; GXSCRS's dispatch by ICALL.
#include <cmath>
#include <string>

#include "bfc/library_entry.hpp"
#include "control/geometry_requests.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/chemistry/scrs/kinetics_data.hpp"
#include "models/chemistry/scrs/scrs_model.hpp"
#include "models/chemistry/scrs/scrs_parts.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "objects/object_classes.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

// Connects the reacting-system model to the solver's call points. GXSCRI reads the group and
// section the solver is in and either sets up the run, handles a source patch or passes a code to
// GXSCRS, which calls the matching routine in scrs_parts. Set-up must come first: it lays out the
// work arrays and stores the stream compositions that the inlet code later reads. For an inlet,
// patch_call records the chosen stream in scrs_run, and inlet_values then computes density, mass
// flux or enthalpy from it.
void scrs_stop() {
  error_stop(1);
}

namespace {

ScrsSettings& Q = scrs_settings;
ScrsRun& S = scrs_run;
constexpr std::string_view SET = "SCRS";

constexpr int32_t CELL = 1, EAST = 2, WEST = 3, NORTH = 4, SOUTH = 5, HIGH = 6, LOW = 7;

void read_size_settings() {
  SPDGTI(SET, "NSPEC", Q.NSPEC);
  SPDGTI(SET, "NREAC", Q.NREAC);
  SPDGTI(SET, "NRSYS", Q.NRSYS);
  SPDGTI(SET, "NELEM", Q.NELEM);
  WRNI4("nspec", Q.NSPEC, "nreac", Q.NREAC, "nrsys", Q.NRSYS, "nelem", Q.NELEM);
  WRTXU6("special data read by GXSCRI");
}

// Counts that cannot lay out a segment (negative, or beyond any array) stop the run before
// anything is laid out; the storage check then holds the sizes to the arrays.
void check_counts() {
  struct Count {
    const char* name;
    int32_t value, most;
  };
  // Zero passes here. The upper limits are the lengths of the arrays the counts are laid out in.
  for (const Count& c : {Count{"NSPEC", Q.NSPEC, NCGSC}, Count{"NREAC", Q.NREAC, NIGSC},
                         Count{"NELEM", Q.NELEM, NCGSC}}) {
    if (c.value >= 0 && c.value <= c.most) continue;
    WRTX40(" GXSCRI: SETTING OUT OF RANGE IN SCRS:");
    WRNI2(c.name, c.value, "MOST", c.most);
    scrs_stop();
  }
}

// Start positions are 1-based and each segment begins where the previous one ends, so a change of
// one length shifts all starts after it and must be matched in scrs_storage_needs. With N = 5, R =
// 1, E = 4: YOX = 6, CPCOEF = 31, AWEL = 136 and ELOX = 144 among the reals; NUSTO = 6, NPATCH =
// 11 and NCF = 21 among the integers.
void lay_out_segments() {
  ScrsLayout& a = S.at;
  const int32_t N = Q.NSPEC, R = Q.NREAC, E = Q.NELEM;
  a = ScrsLayout{};
  a.N = N;
  a.R = R;
  a.E = E;
  a.YFU = 1;
  a.YOX = N + 1;
  a.YMIX = 2 * N + 1;
  a.WMOL = 3 * N + 1;
  a.YHI = 4 * N + 1;
  a.YLO = 5 * N + 1;
  a.CPCOEF = 6 * N + 1;
  // CPCOEF takes 21 words per species, 7 words for each of 3 ranges, hence the step from 6 N to 27
  // N.
  a.AWEL = 27 * N + 1;
  a.ELFU = 27 * N + E + 1;
  a.ELOX = 27 * N + 2 * E + 1;
  a.LSPEC = 1;
  a.NUSTO = N + 1;
  a.NPATCH = N + R * N + 1;
  a.IVSPEC = 2 * N + R * N + 1;
  a.NCF = 3 * N + R * N + 1;
  a.SPNAME = 1;
  a.ELNAME = N + 1;
}

void storage_message(std::string_view array, int32_t current, int32_t required) {
  WRTX40(" NOT ENOUGH " + std::string(array) + " STORAGE IN GXSCRS:");
  WRTX40(" INCREASE " + std::string(array));
  WRNI2(" CURRENT", current, "REQUIRED", required);
  scrs_stop();
}

void check_storage() {
  // The need also depends on whether TMP1 selects the chemistry data block.
  const ScrsStorageNeeds n = scrs_storage_needs(Q.NSPEC, Q.NELEM, Q.NREAC, ISTLPN(10, TMP1));
  if (n.real > NRGSC) storage_message("RGSC", NRGSC, n.real);
  if (n.integer > NIGSC) storage_message("IGSC", NIGSC, n.integer);
  if (n.text > NCGSC) storage_message("CGSC", NCGSC, n.text);
}

void set_up() {
  if (!BFC) {
    for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
      const std::string_view name = NAMPAT[ip].view();
      // The sixth character is tested, so SCRSPRSO, with its P in fifth place, does not match. One
      // matching patch is enough to request the geometry fields.
      if (name.substr(0, 4) == "SCRS" && name[5] == 'P') {
        MAKE(XG);
        MAKE(XU);
        MAKE(YG);
        MAKE(YV);
        break;
      }
    }
  }
  read_size_settings();
  check_counts();
  // The run state is reset before the layout because the layout is kept in it; Q is not reset,
  // which is how left-out settings keep their values.
  S = ScrsRun{};
  lay_out_segments();
  check_storage();
  // Clearing waits for the storage check and must precede the stream compositions stored below,
  // which it would otherwise wipe out.
  std::fill(std::begin(RGSC), std::end(RGSC), 0.0f);
  std::fill(std::begin(IGSC), std::end(IGSC), 0);
  std::fill(CGSC.begin(), CGSC.end(), Text4());
  S.mixf = IVARNM("F");
  S.mmwt = IVARNM("MMWT");
  SPDGTC(SET, "CFUEL", Q.CFUEL);
  SPDGTC(SET, "COXID", Q.COXID);
  SPDGTC(SET, "CFP1", Q.CFP1);
  SPDGTC(SET, "CFP2", Q.CFP2);
  SPDGTR(SET, "TEMPFU", Q.TEMPFU);
  SPDGTR(SET, "TEMPOX", Q.TEMPOX);
  // Item names carry the species number as one digit: species 1 to 9. An item left out keeps
  // the previous run's value, as every setting of the set does.
  for (int32_t i = 1; i <= std::min(Q.NSPEC, 9); ++i) {
    SPDGTR(SET, "YFU" + std::to_string(i), Q.YFU[i]);
    SPDGTR(SET, "YOX" + std::to_string(i), Q.YOX[i]);
    scrs_words::YFU(i) = Q.YFU[i];
    scrs_words::YOX(i) = Q.YOX[i];
  }
  // Runs last, when the layout, the species names and the stream compositions are in place.
  GXSCRS(0);
}

// Which stream the inlet patch selects: 'F', 'O' or 0 for none.
char selected_stream() {
  const std::string_view name = CURPAT.view();
  std::string_view type;
  FixedText<14> object_type;
  // A name starting with '^' takes its stream from the object's type, and only INLET and BURNER
  // types count.
  if (name[0] == '^') {
    object_type = COBJTP(IREG);
    const std::string_view t = object_type.view();
    if (t.substr(0, 5) == "INLET" || t.substr(0, 6) == "BURNER") type = t;
  }
  auto object_marks = [&](char c) {
    // The two tests fit the two type lengths: INLET_F has its underscore at index 5 and the letter
    // at 6, BURNER_F at 6 and 7.
    return !type.empty() && ((type[5] == '_' && type[6] == c) || (type[6] == '_' && type[7] == c));
  };
  if (name[4] == 'F' || object_marks('F')) return 'F';
  if (name[4] == 'O' || object_marks('O')) return 'O';
  return 0;
}

// A constant RHO1 is used as it stands; otherwise the ideal-gas law gives p / (R T sum(Y/W)) with
// T = TEMP0 + the stream temperature. In SI units, p = 101325, R = 8314, T = 300 and a single
// species of W = 29 give about 1.18. Relies on the stream that patch_call selected.
float stream_density() {
  if (!ISTLPX(RHO1)) return RHO1;
  double sum = 0.0;
  for (int32_t k = 1; k <= S.at.N; ++k)
    sum += static_cast<double>(RGSC[S.stream_offset + k]) / scrs_words::WMOL(k);
  return static_cast<float>(PRESS0 / (S.gas_constant * (TEMP0 + S.stream_temperature) * sum));
}

// Looks up what the current patch sets for variable n; the coefficient is fetched too but not
// used.
float coval_value(int32_t n) {
  float coefficient = 0.0f, value = 0.0f;
  GETCVN(CURPAT.view(), n, coefficient, value);
  return value;
}

void inlet_values() {
  const bool bfc_inlet = BFC && ISC == source_value_section(3);
  if (INDVAR == stdvar::P1) {
    const float rho = stream_density();
    // VAL first gets the bare density. It stays so for a body-fitted inlet, where GXBFC is called
    // next, and for patch types the switch does not list.
    FN1(VAL, rho);
    if (!bfc_inlet) {
      switch (PATINF(2, IREG)) {
        case CELL: {
          double sum = 0.0;
          for (const int32_t n : {stdvar::U1, stdvar::V1, stdvar::W1}) {
            const float v = coval_value(n);
            if (v != 0.0f) sum += static_cast<double>(v) * v;
          }
          // A cell patch has no face direction, so the full speed counts: U1 = 3, V1 = 4 and rho =
          // 1.2 give a flux of 6.
          FN1(VAL, static_cast<float>(rho * std::sqrt(sum)));
          break;
        }
        case EAST:
        // Face patches use only the velocity normal to the face, and its size rather than its
        // sign, so the inflow is positive on either side: rho = 1.2 with U1 = -10 gives 12.
        case WEST: FN1(VAL, rho * std::fabs(coval_value(stdvar::U1))); break;
        case NORTH:
        case SOUTH: FN1(VAL, rho * std::fabs(coval_value(stdvar::V1))); break;
        case HIGH:
        case LOW: FN1(VAL, rho * std::fabs(coval_value(stdvar::W1))); break;
        default: break;
      }
    }
  }
  if (bfc_inlet && (INDVAR == stdvar::P1 || INDVAR == stdvar::U1 || INDVAR == stdvar::V1 ||
                    INDVAR == stdvar::W1)) {
    GXBFC();
  }
  if (INDVAR == stdvar::H1) {
    if (!ISTLPN(9, TMP1)) {
      WRTX40(" GXSCRI: INLET ENTHALPY OF AN SCRS PATCH");
      WRTX40(" NEEDS TMP1 = TLPX9 (KINETICS LIBRARY)");
      scrs_stop();
    }
    float h = 0.0f, cp = 0.0f, t = S.stream_temperature;
    // n = -1 asks GXTHKL for the enthalpy at the given temperature, without Newton passes. It
    // takes n and t by reference, hence the local copies.
    int32_t n = -1, fail = 0;
    GXTHKL(&RGSC[S.stream_offset + 1], t, TEMP0, h, n, cp, fail);
    // From erg/g to J/kg: 3.0E9 becomes 3.0E5.
    FN1(VAL, h * 1.0E-4f);
  }
}

void patch_call() {
  // Reaction patches (SCRSPRSO, SCRSSRSO) are recognised before any stream is looked for, as they
  // have no inlet values.
  if (CURPAT.view().substr(5, 3) == "RSO") {
    GXSCRS(3);
    return;
  }
  switch (selected_stream()) {
    case 'F':
      S.stream_offset = 0;
      S.stream_temperature = Q.TEMPFU;
      break;
    case 'O':
      // The oxidant's mass fractions follow the N fuel ones, so RGSC[stream_offset + k] is species
      // k of either stream; with N = 5 the oxidant starts at word 6.
      S.stream_offset = S.at.N;
      S.stream_temperature = Q.TEMPOX;
      break;
    default: break;
  }
  inlet_values();
}

}  // namespace

void GXSCRI() {
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    set_up();
  } else if (IGR == GROUP_PROPERTIES && ISC == PROPERTY_DENSITY_1) {
    GXSCRS(-1);
  } else if (IGR == GROUP_PROPERTIES && ISC == PROPERTY_TEMPERATURE_1) {
    GXSCRS(1);
  } else if (IGR == GROUP_PROPERTIES && ISC == PROPERTY_SPECIFIC_HEAT_1) {
    // The source group is taken at any section; the routines behind patch_call test ISC and INDVAR
    // themselves.
    GXSCRS(-2);
  } else if (IGR == GROUP_SOURCES) {
    patch_call();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_ITERATION_END) {
    GXSCRS(4);
  }
}

// A code outside the list, such as 2, does nothing. Code 3 also has no effect until the run state
// marks the sources as set up.
void GXSCRS(int32_t ICALL) {
  switch (ICALL) {
    case 0: scrs_parts::set_up(); break;
    case 1: scrs_parts::cell_properties(); break;
    case -1: scrs_parts::copy_density(); break;
    case -2: scrs_parts::copy_heat_capacity(); break;
    case 3: scrs_parts::reaction_sources(); break;
    case 4: scrs_parts::output_fields(); break;
    default: break;
  }
}

}  // namespace braxo
