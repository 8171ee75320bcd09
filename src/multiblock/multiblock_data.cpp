// The common data of the multi-block method, and the start-of-program values that
// clear_multiblock_data puts back.
#include "multiblock/multiblock_data.hpp"

#include "multiblock/assembly_hooks.hpp"
#include "multiblock/link_face_terms.hpp"
#include "multiblock/unstructured_stores.hpp"

#include <algorithm>

namespace braxo {

namespace {
// Puts the method's shared state back to its starting values, one word or table at a time. Arrays
// go through the two zero overloads, which take their sizes from the array type, so a resized
// table needs no change here. Words that start at something other than zero are assigned by hand
// and have to agree with their initialisers in the header.
template <class T, std::size_t N>
void zero(T (&a)[N]) {
  std::fill(std::begin(a), std::end(a), T{});
}
// Chosen for tables as the more specialised overload; it clears row by row through the one above.
template <class T, std::size_t N, std::size_t M>
void zero(T (&a)[N][M]) {
  for (auto& row : a) zero(row);
}
}  // namespace

// A new shared word needs a line here too, or its value survives the reset.
void clear_multiblock_data() {
  link_harmonic = link_source = false;
  mb_offsets = FaceOffsets{};
  clear_top_slab_share();
  mb_first_phase = true;
  NUMDOM = 1;
  NLKFAC = NLKRUN = 0;
  NDIMS = 3;
  IDIR2D = 0;
  zero(DOMBOX_MB);
  // A fresh slot has partner 0, which marks it free.
  for (LinkSlot& s : LNKSLT) s = LinkSlot{};
  zero(slot_patch);
  SLIDE = false;
  zero(SLDPAT);
  zero(RGNBOX);
  SLDSPD = 0.0f;
  sliding_shift = false;
  SLDDIR = 3;
  SLDSGN = 1;
  sliding_edge = 0.0f;
  MBON = LAMIN = ROTON = SCHON = false;
  // CARTSV is a reference to this word and is reset with it.
  ccm_velocity_solved = false;
  zero(LDIR);
  zero(mb_lsg);
  mb_lsg12 = mb_lsg6 = false;
  mb_velocity_relaxation = 0.5f;
  mb_false_step_factor = 0.25f;
  mb_option = 0;
  mb_buoyancy = mb_coriolis = mb_body_forces = mb_pot = false;
  mb_buoyancy_law = 1;
  zero(OMEGA);
  FIRST1 = FIRST2 = mb_convection_a = mb_convection_b = mb_convective_variables = false;
  zero(ISCHM);
  zero(mb_saved_relaxation);
  // Also clears NUC1 to NWC2, which are references into this table.
  zero(ccm_velocity_variables);
  // Zero means not made; the pointers are dropped here without touching the storage they led to.
  KGAMMA = KDEN1 = KDEN2 = KCPWF = KIMBC = KIMBS = KBPRIM = KCTYP = KRUNLN = 0;
  zero(KSUBF);
  zero(KSUFV);
  zero(KDFACE);
  zero(CNO);
  zero(KPH2P);
  zero(KXCYC);
  zero(mb_density_made);
  mb_cp_made = false;
  for (auto& p : mb_flux) zero(p);
  zero(LNKPTR);
  zero(link_face_present);
  zero(LSUBPT);
  zero(LRUNPT);
  zero(link_entries);
  zero(run_pairs);
  zero(LNKA);
  zero(LNKB);
  IPHUN.fill(0);
  mb_prps = mb_epor = mb_npor = mb_hpor = mb_r1 = mb_r2 = 0;
  zero(mb_vel);
  zero(mb_partial_porosity);
  zero(mb_den_variable);
  mb_imb1 = mb_imbc = mb_imbs = 0;
  mb_solid_present = mb_links_done = false;
  mb_volume = mb_xc = mb_yc = mb_zc = 0;
  zero(WIDTH);
  zero(AREA);
  zero(DIST);
  zero(mb_cartesian);
  zero(mb_velocity_vector);
  KSOL = KRES = K3SU = K3AP = K3AN = K3AS = K3AE = K3AW = K3AH = K3AL = 0;
  RESOLD_MB = PDIR = QDIR = ZINC = MQDIR = DIAG = DIFX = DIFY = DIFZ = JWORK = 0;
  zero(LUFAC);
  zero(mb_uniform);
  mb_ke_option = false;
  CARTON = mb_diffusion = mb_convection = mb_harmonic = mb_temperature_variable = mb_enthalpy = false;
  mb_pair = mb_first_flag = false;
  zero(PHCOEF);
  zero(FFLUX);
  zero(LKCOEF);
  zero(LKVEL);
  zero(LKDF);
  zero(LKFLUX);
  mb_ltls_source = 0;
  // The pass counter starts at 1, not 0.
  ONEPAS = 1;
  mb_lumped = LumpedSwitches{};
}

}  // namespace braxo
