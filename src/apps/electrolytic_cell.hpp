// The electrolytic-cell module TRMOGR: a reduction cell with liquid metal under a bath layer,
// carbon anodes dipping into the bath and the electric current passing from the anodes down to
// the cathode. The module solves the electric potential EPOT with the solver's own machinery
// (conductivities of the materials as exchange coefficients, harmonic at the faces, a voltage
// drop at bath/anode junctions), derives the current densities, forms the Lorentz forces with the
// magnetic field, supplies the sources of its named patches, and moves the bath/metal interface
// and the free surface, stretching the cells of each column between them.
//
// Materials (stored PRPS, compared rounded): 51 metal, 52 bath, 100 anode, 198 frozen bath,
// 199 air. The settings are the run's user arrays RG, IG, CG and LG. Grids are limited to
// 35 x 35 x 20 cells, the size of the module's own arrays.
//
// DORE3 enters TRMOGR at the end of each of its calls when NAMTLX is "TRMO".
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

void TRMOGR();

// Conductivity of the materials of the slab whose material field is at L0M into the slab at
// L0C (cell I at F(L0C+I)); a bath cell next to an anode (in the field L0M2, or a lateral
// neighbour in L0M) has RG(29) times the bath's. Materials not in the table leave the value.
void CONDCT(int32_t L0C, int32_t L0M, int32_t L0M2);
// ARR(IY, IX) := RG(22) where DEN1 equals RG(3) (an anode cell), else 0; ARR holds LDIM values
// per column (IY runs fastest: ARR[(IX-1)*LDIM + IY-1]). LDIM2 is not used.
void POTENT(float* ARR, int32_t LDIM, int32_t LDIM2);
// RES := C0 + C1*A + C2*A(neighbour) over the current patch range, the neighbour north
// (LNORTH) or east, the cell itself in the last row or column. IRES and IA are storage numbers.
// Nothing when IXL is negative.
void FNAVXY(int32_t IRES, int32_t IA, float C0, float C1, float C2, bool LNORTH);
// S += the sum of field N (FNSUM1), or of the products of N1 and N2 (FNSUM2), over the current
// patch range of the slab.
void FNSUM1(float& S, int32_t N);
void FNSUM2(float& S, int32_t N1, int32_t N2);
// MODE 12: opens unit IUNIT on the existing file NAME(1:LEN) and rewinds it; a failure writes
// "Error number", the status, " in opening file :" and the name on LUPRT, then a line with the
// file and the system's reason, and stops the run.
// MODE 14 closes the unit, keeping the file. Other modes do nothing.
void OPNCLF(int32_t IUNIT, std::string_view NAME, int32_t LEN, int32_t MODE, int32_t IDUMMY);

// The module's limits and data.
inline constexpr int32_t NXM = 35, NYM = 35, NZM = 20;

struct ElectrolyticCell {
  // Variable numbers.
  int32_t epot = 0, cpor = 0, hi = 0, jx = 0, jy = 0, jz = 0, jix = 0, jiy = 0, jiz = 0;
  int32_t bx = 0, by = 0, bz = 0, fx = 0, fy = 0, fz = 0;
  // Work arrays: locations before their first word.
  int32_t pdif = 0, fzdif = 0, cond = 0, cndh = 0, conde = 0, condn = 0, condh = 0;
  // Arrays (IY, IX), 1-based.
  float jzc[NYM + 1][NXM + 1] = {};  // cathode current density
  float bfx[NYM + 1][NXM + 1] = {}, bfy[NYM + 1][NXM + 1] = {}, bfz[NYM + 1][NXM + 1] = {};
  float hano[NYM + 1][NXM + 1] = {};  // anode heights of the file
  float anode_potential[NXM * NYM] = {};  // (IY, IX) with IY fastest, POTENT's array
  int32_t iano[NYM + 1][NXM + 1] = {}, ifrz[NYM + 1][NXM + 1] = {};
  float zw[NZM + 1] = {};  // heights of the slab tops
  bool debug_window = false;
  bool faces_computed[NZM + 1] = {};  // the face conductivities of the slab are in place
  // Kept for the process: the alternation counter of the currents and the interface
  // adjustments' reference cells, volumes, areas and limits.
  int32_t alternation = 0;
  int32_t ref_cell = 0, surface_ref_cell = 0;
  float vol = 0.0f, area = 0.0f, gdrho = 0.0f, dhlim = 0.0f, hmin = 0.0f, length = 0.0f;
  float surface_vol = 0.0f, surface_area = 0.0f, gdrho1 = 0.0f, surface_dhlim = 0.0f;
  float surface_hmin = 0.0f, surface_pressure = 0.0f;
};
ElectrolyticCell& electrolytic_cell();
// A new program: the process-lifetime words back at their start.
void reset_electrolytic_cell();

// ---- The module's parts, called by TRMOGR -------------------------------------------------------
namespace electrolytic {

// Group 1 section 1 (settings, storage, cathode current), group 1 section 2 (storage checks),
// any other group-1 section (harmonic phase fractions), group 9 sections 1, 6 and 14.
void start_up();
void storage_checks();
void harmonic_phase_fractions();
void properties();
// The data files (read by start_up and group 11) and the initial fields of group 11.
void read_cathode_currents();
void initial_fields();
// Group 9 section 7, group 8 section 9, group 13 patches of EPOT, group 19 section 4.
void exchange_coefficient();
void face_coefficients();
void potential_patches();
void current_densities();
// Group 13 patches of the flow: LORENTZ, GRAVW2, GRAVU2, GRAVV2, GAS, SURFACE, RISE, INTFACE.
void flow_patches();
// Group 19 section 3, group 5, group 8 sections 5 and 6.
void start_of_slab();
void slab_spacing();
void interface_velocity_store();

// Whether material code m (rounded) of a field word is material k.
inline bool is_material(float word, int32_t k) {
  return static_cast<int32_t>(word < 0.0f ? word - 0.5f : word + 0.5f) == k;
}

// A stop of the module naming the setting and what to set.
[[noreturn]] void cell_stop(std::string_view problem, std::string_view remedy);

}  // namespace electrolytic

}  // namespace braxo
