// The furnace application (NAMTLX "FURN"): FURNGR, which DORE3 calls at every call point, and the
// annular-burner module COALIN, which FURNGR hands every call to first. COALIN reads the
// furnace's settings of set "FURN", lays out up to six round burners in the x-y plane (a central
// jet inside two annuli, the primary carrying the coal) and two round over-fire-air ports,
// turns them into per-cell area fractions once per run, and writes the burner patches' inflow
// coefficients and values with their swirl; at the initial fields it sets the porosities and
// the material index from a blockage shape in the y-z plane. The burners' mass fluxes per unit
// area go to the spare x-y stores KXYGR(5) to KXYGR(7) (KXYGR5..KXYGR7), the summed secondary
// circles to KXYGR(10) (XYGR10).
#pragma once

#include <array>
#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The module's arrays are of fixed size: the grid may have at most this many cells.
inline constexpr int32_t FURNACE_MX = 18, FURNACE_MY = 37, FURNACE_MZ = 9;
inline constexpr int32_t FURNACE_BURNERS = 6;

// Items of set "FURN". An absent item keeps its word (zero at the start of the process).
struct FurnaceSettings {
  Logical ANNINL;
  int32_t JBCOPT = 0;
  // The burner centres, items XCB1..XCB6 and YCB1..YCB6.
  std::array<float, FURNACE_BURNERS> XCB{}, YCB{};
  float DIAT = 0.0f, DIAP = 0.0f, DIAS = 0.0f;
  float GTHETA = 0.0f, POINTY = 0.0f, POINTZ = 0.0f;
  float FGIN1 = 0.0f, FGIN2 = 0.0f, FGIN3 = 0.0f, FCOAL = 0.0f;
  float WGIN1 = 0.0f, WGIN2 = 0.0f, WGIN3 = 0.0f, WCOAL = 0.0f;
  float HGIN1 = 0.0f, HGIN2 = 0.0f, HGIN3 = 0.0f, HCOAL = 0.0f;
  float KEIN1 = 0.0f, KEIN2 = 0.0f, KEIN3 = 0.0f;
  float EPIN1 = 0.0f, EPIN2 = 0.0f, EPIN3 = 0.0f;
  float OMEGT = 0.0f, OMEGP = 0.0f, OMEGS = 0.0f, OMEGC = 0.0f, OMGOFA = 0.0f;
  float XCOFA1 = 0.0f, YCOFA1 = 0.0f, XCOFA2 = 0.0f, YCOFA2 = 0.0f, GROFA = 0.0f;
  float DTUBE = 0.0f, KWALL = 0.0f, PRWALL = 0.0f, MUWALL = 0.0f;
  float G71 = 0.0f;
  // Read and without effect here.
  float BX1 = 0.0f, BX2 = 0.0f, BY1 = 0.0f, BY1A = 0.0f, BY1B = 0.0f, TWALL = 0.0f,
        OUTCOL = 0.0f, GWOFA = 0.0f, GKEOFA = 0.0f, GEPOFA = 0.0f, GHOFA = 0.0f;
};

// An x-y array of the module, element (IY, IX) at (IX-1)*NY + IY-1; a y-z array likewise with
// (IY, IZ).
using FurnacePlane = std::array<float, FURNACE_MX * FURNACE_MY>;
using FurnaceSection = std::array<float, FURNACE_MY * FURNACE_MZ>;

struct FurnaceWords {
  FurnaceSettings settings;
  // Grid copies: cell centres and east faces in x, centres and north faces in y, high faces in z.
  std::array<float, FURNACE_MX> xg{}, xu{};
  std::array<float, FURNACE_MY> yg{}, yv{};
  std::array<float, FURNACE_MZ> zw{};
  FurnacePlane ah{};  // high-face areas
  // The area fractions of each burner: central jet, primary and secondary annulus.
  std::array<FurnacePlane, FURNACE_BURNERS> jet{}, primary{}, secondary{};
  std::array<FurnacePlane, 2> ofa{};  // inside the over-fire-air ports
  FurnaceSection a1{}, a2{}, a3{};    // open fractions of the y-z area, north and high faces
  float xc = 0.0f, yc = 0.0f;         // the over-fire-air port met last
};
inline FurnaceWords furnace_words;
inline const PerRun furnace_words_per_run{keeping(furnace_words, &FurnaceWords::settings)};

void FURNGR();
void COALIN();

// The tube-bank exchange coefficient 4 Nu KWALL/(DTUBE CP1), Nu = 0.26 Re^0.6 Pr^0.333 with
// Re = DTUBE rho s/MUWALL; pr_power is PRWALL^0.333.
float tube_bank_coefficient(const FurnaceSettings& s, float pr_power, float rho, float speed,
                            float cp1);

}  // namespace braxo
