// Radiative walls of the LUXOMERE model: LXMWAL (group 13 at wall patches, in place of the
// built-in wall functions), the wall attributes GETLXW, the wall heat balance LXMWBL and the
// linearised gas enthalpy GASENT.
//
// A wall exchanges radiation with the medium through the conductance
//   C = SIGMA eps / (1 - eps + eps X),  X = 0.5 G (1/W + 0.75 (a + s)),
// (G the width of the wall cell normal to the wall, W the gap width, a and s the absorption and
// scattering coefficients; C = 0 for eps = 0 or a closed gap W = 0): the flux from the medium is
// C (TG^4 - TW^4) = C P (TG - TW), P = (TG + TW)(TG^2 + TW^2). Its wall temperature TW, one per
// cell of the patch (the patch-wise variable IPVTW, relative to TEMP0), can come from the wall's
// heat balance: radiation from the medium, convection from the gas and an external exchange
// CO1 (TE^4 - TW^4) + CO2 |TE - TW|^(n-1) (TE - TW) + QEXT.
//
// Wall attributes are named-data rows whose set name is the attribute's keyword and whose item
// name is the patch (or plate object) name; the value is the row's value text:
//   "EMISSIVITY" eps (default 1.0, within 0..1), "EXTRN_TEMP" TE (300.0, relative to TEMP0),
//   "EXTRN_CO1" CO1 (0.0), "EXTRN_CO2" CO2 (0.0), "EXTRN_PWR" n (1, read as a real and rounded,
//   not negative), "EXTRN_QEXT" QEXT (0.0).
// A later row of the same keyword and name wins. A row whose value is not a number, or out of its
// range, is reported with its name and row number and ends the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/per_run.hpp"

namespace braxo {

// The model's part of group 13 for the current patch IREG (a wall) and variable INDVAR: T3 at
// section 5 the wall coefficients (and, with the value TLPX5 and no energy equation, the wall
// temperatures from the radiative balance), at 17 the wall temperatures as values; H1 at section
// 16 the wall enthalpy of the wall temperature that T3's COVAL gives; TEM1 or H1 at section 17
// the wall temperatures from the full wall balance, as values. Nothing in other cases.
void LXMWAL();

// The attributes of the patch or object `name` (its first len characters, at most 8).
void GETLXW(std::string_view name, int32_t len, float& emsw, float& text, float& co1, float& co2,
            int32_t& ipwr, float& qext);

// The cell values of the wall balance, set by LXMWAL for the cell in hand (absolute temperatures).
struct WallBalanceCell {
  float tg = 0.0f;    // T3 of the cell
  float tgas = 0.0f;  // gas temperature of the cell
  float h = 0.0f;     // the cell's H1 (the energy variable is H1)
  float te = 0.0f;    // external temperature
  float co1 = 0.0f, co2 = 0.0f, qext = 0.0f;
  int32_t npwr = 1;   // exponent of the external heat transfer
  float c = 0.0f;     // radiative wall conductance
  float hconv = 0.0f; // convective coefficient (the COVAL coefficient of the energy variable)
  int32_t isel = 0;   // slab selector of GASENT
};
inline WallBalanceCell wall_balance_cell;
inline const PerRun luxomere_walls_per_run{with_fields, wall_balance_cell};

// The net heat flux into the wall per unit area at the absolute wall temperature tw, and its
// derivative with respect to tw (P1 and P2 held constant); enth: the energy variable is H1.
// Reads wall_balance_cell for cell i.
void LXMWBL(int32_t i, float tw, bool enth, float& func, float& deriv);

// The linearised enthalpy Cp(i) T + H0(i) of cell i of the phase of INDVAR, T on the solver's
// scale; isel < 0 the high slab, 0..5 the current slab, > 5 the low slab. Without a specific-heat
// store the phase's setting CP1 or CP2 serves.
float GASENT(int32_t isel, int32_t i, float t);

}  // namespace braxo
