// The condenser's reports: the input data at the first sweep, the progress lines every 20
// sweeps, the global values at the last sweep; and the trigger file STOPJOB that ends a run
// early.
#include <cmath>
#include <cstdint>

#include "assembly/sweep_verdicts.hpp"
#include "apps/condenser.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"

namespace braxo::condenser {

namespace {

// Prints the condenser's figures and checks for a stop request. Other code must have filled
// CondenserWords first, because the reports compute nothing beyond rounding the tube counts and
// dropping two signs. A value is tied to its label only by its position, so the order of each
// value list and of the edits in its format string must change together. The printing functions do
// not test the sweep number themselves, so the timing is left to the caller.
constexpr int32_t RESULT_UNIT = 14;  // the progress lines
// Only the presence of this file counts here; its contents are not read.
constexpr std::string_view STOP_FILE = "STOPJOB";

// Halves round away from zero, so 2.5 gives 3. The result must fit in 32 bits.
int32_t nearest(float v) { return static_cast<int32_t>(std::lround(v)); }

// The blocks of the input data, each written by one statement (block D by two).
constexpr std::string_view TITLE = "(//9X,'INPUT DATA TO CONDENSER MODEL'/9X,31('=')///)";
// The five E edits take the five values in order. The 1P scale puts one digit before the point, so
// 0.0254 prints as 2.54000E-02.
constexpr std::string_view BLOCK_A =
    "(1X,'   A.   SHELL-SIDE PROPERTIES'/9X,21('-')//"
    "9X,'COOLING-TUBE OUTER DIAMETER             =',1PE12.5/"
    "9X,'COOLING-TUBE THICKNESS                  =',1PE12.5/"
    "9X,'COOLING-TUBE LENGTH                     =',1PE12.5/"
    "9X,'COOLING-TUBE WALL THERMAL CONDUCTIVITY  =',1PE12.5/"
    "9X,'COOLING-TUBE FOULING RESISTANCE         =',1PE12.5//)";
constexpr std::string_view BLOCK_B =
    "(1X,'   B.   COOLANT-SIDE CONDITIONS'/9X,23('-')//"
    "9X,'COOLANT VELOCITY THROUGH TUBES          =',1PE12.5/"
    "9X,'COOLANT INLET TEMPERATURE               =',1PE12.5/"
    "9X,'MASS FLOW RATE THROUGH A SINGLE TUBE    =',1PE12.5/"
    "9X,'TOTAL MASS FLOW RATE THROUGH TUBES      =',1PE12.5//)";
constexpr std::string_view BLOCK_C =
    "(1X,'   C.   STEAM-SIDE CONDITIONS'/9X,21('-')//"
    "9X,'OPERATING PRESSURE                      =',1PE12.5/"
    "9X,'STEAM INFLOW RATE                       =',1PE12.5/"
    "9X,'CARRIER GAS INFLOW RATE                 =',1PE12.5/"
    "9X,'INLET AREA (ACTUAL)                     =',1PE12.5/"
    "9X,'INLET AREA (MODELLED)                   =',1PE12.5//)";
// The three I6 edits need integers, while the modelled counts use real edits because they may be
// fractional. There are no closing slashes, so the areas of the second statement follow directly
// below.
constexpr std::string_view BLOCK_D_COUNTS =
    "(1X,'   D.   ACTUAL AND MODELLED NUMBER OF TUBES'/9X,35('-')//"
    "9X,'ACTUAL NUMBER OF TUBES                         =',I6/"
    "9X,'ACTUAL NUMBER OF IN-LINE TUBES                 =',I6/"
    "9X,'ACTUAL NUMBER OF STAGGERED TUBES               =',I6//"
    "9X,'MODELLED NUMBER OF IN-LINE TUBES               =',1PE12.5/"
    "9X,'MODELLED NUMBER OF STAGGERED TUBES             =',1PE12.5)";
constexpr std::string_view BLOCK_D_AREAS =
    "(9X,'MODELLED  TUBE SURFACE AREA                    =',1PE12.5/"
    "9X,'ACTUAL TUBE SURFACE AREA                       =',1PE12.5/"
    "9X,'IN-LINE TUBE MODIFICATION FACTOR               =',1PE12.5/"
    "9X,'STAGGERED TUBE MODIFICATION FACTOR             =',1PE12.5//)";
constexpr std::string_view BLOCK_E_MEANS =
    "(//13X,' E.   GLOBAL VALUES'/19X,13('-')//"
    "9X,'A. MASS AVERAGED CONDENSER INLET PRESSURE     =',1PE12.5/"
    "9X,'B. OUTLET PRESSURE                            =',1PE12.5/"
    "9X,'C. MEAN COOLING WATER TEMPERATURE RISE        =',1PE12.5/"
    "9X,'D. OVERALL MEAN HEAT TRANSFER COEFFICIENT     =',1PE12.5/"
    "9X,'E. MEAN LOG MEAN TEMPERATURE DIFFERENCE       =',1PE12.5/"
    "9X,'F. TOTAL TUBE SURFACE AREA                    =',1PE12.5)";
// Carries on the lettering from F without leading slashes, which keeps G directly under the lines
// of the first statement.
constexpr std::string_view BLOCK_E_FLOWS =
    "(9X,'G. TOTAL HEAT TRANSFERRED TO COOLANT          =',1PE12.5/"
    "9X,'H. PERCENT OVERALL HEAT BALANCE               =',1PE12.5/"
    "9X,'I. MASS FLOW OF STEAM AT INLET                =',1PE12.5/"
    "9X,'J. MASS FLOW OF STEAM AT OUTLET               =',1PE12.5/"
    "9X,'K. TOTAL MASS FLOW OF CONDENSATE              =',1PE12.5/"
    "9X,'L. PERCENT STEAM CONDENSED                    =',1PE12.5/"
    "9X,'M. PERCENT CARRIER GAS CONTIUITY ERROR        =',1PE12.5//)";

}  // namespace

void input_data_report(const CondenserWords& w) {
  const CondenserSettings& s = w.settings;
  WRBLNK();
  WRSTAR();
  print_formatted(TITLE, {});
  print_formatted(BLOCK_A, {w.tube.d, w.tube.thickness, w.tube_length, w.tube.wall_conductivity,
                            w.tube.fouling});
  print_formatted(BLOCK_B, {s.GWAVEL, s.GTCIN, w.m1, w.coolant_flow});
  print_formatted(BLOCK_C,
                  {w.pref, w.steam_in, w.gas_in, w.inlet_area, w.modelled_inlet_area});
  // The total is rounded after adding, not built from the rounded parts. With 10.5 tubes of each
  // kind it prints 21, while the two parts print 11 each.
  print_formatted(BLOCK_D_COUNTS, {nearest(s.GNTBST + s.GNTBIL), nearest(s.GNTBIL),
                                   nearest(s.GNTBST), w.n_il, w.n_st});
  print_formatted(BLOCK_D_AREAS, {w.a_mod, w.a_act, w.f_il, w.f_st});
  WRSTAR();
  WRBLNK();
}

void global_values_report(const CondenserWords& w) {
  // The outlet pressure is the same word, pref, that block C prints as the operating pressure, and
  // the area is the actual one, not the modelled a_mod.
  print_formatted(BLOCK_E_MEANS, {w.mean_inlet_pressure, w.pref, w.mean_rise,
                                  w.mean_coefficient, w.mean_lmtd, w.a_act});
  // Vented steam and condensation are signed sums, printed here as magnitudes. The heat and the
  // percentages keep their sign.
  print_formatted(BLOCK_E_FLOWS, {w.sums.heat, w.heat_balance, w.steam_in_flow,
                                  std::abs(w.steam_vented), std::abs(w.sums.condensation),
                                  w.percent_condensed, w.percent_gas_error});
}

void progress_lines(const CondenserWords& w) {
  WRSTAR();
  recio::write_list(RESULT_UNIT, {"Isweep = ", ISWEEP});
  // Both percentages are printed as they stand in w, so they must be brought up to date before the
  // call.
  recio::write_list(RESULT_UNIT, {"Percent Carrier Gas Continuity Error   :", w.percent_gas_error});
  recio::write_list(RESULT_UNIT, {"Percent Steam Condensed                :", w.percent_condensed});
}

void stop_job_trigger() {
  // The sweep ends the run while the file is there, and no other: the file is used up.
  if (sys::file_exists(STOP_FILE)) {
    end_step_with_sweep();
  } else {
    hold_sweep_back();
  }
  // Must come after the test, since deleting first would hide the request. A file left behind
  // would trigger the stop again at a later check. This line also runs when no file was found.
  sys::delete_file(STOP_FILE);
}

}  // namespace braxo::condenser
