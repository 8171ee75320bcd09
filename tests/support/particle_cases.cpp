// The particle example as the case kit composes it.
#include "support/particle_cases.hpp"

#include <cmath>
#include <string>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

// Variables of the particles beside the flow's 15: the source fields, the gas temperature and
// the vapour, stored and not solved.
constexpr int kMomx = 16, kMomy = 17, kMass = 18, kTem1 = 19, kVapo = 20;

// What both runs carry: the tracker, sticking walls, an exit over the outlet, the sources of
// the particles into U1, V1 and the continuity equation as per-cell amounts.
void tracked(BrxdatRun& run, const char* title, const char* inlet, const char* listing,
             bool mirrored = false) {
  const int nx = run.get_integer("NX"), ny = run.get_integer("NY");
  run.title(title);
  run.set("NPHI", 20);
  for (const auto& [number, name] : {std::pair{kMomx, "MOMX"}, {kMomy, "MOMY"}, {kMass, "MASS"}}) {
    run.variable(number, name).set("ISLN", 2).set("DTFALS", -1.0);
  }
  run.set_word("LSG", 50, true);
  run.set_word("IG", 19, 2);       // GWALLC: particles stick to walls
  run.set_word("IG", 18, 2);       // first tracking sweep
  run.set_word("IG", 17, 100000);  // then only the final pass
  run.set_word("RG", 84, 0.5);     // restitution (not used by sticking walls)
  run.set_word("RG", 97, static_cast<double>(run.get_real("TLPX1")));  // the drag law
  // The gas temperature at a drop comes from H1 with the gas's specific heat (CP1 = 1).
  run.set_word("RG", 89, 1.0);
  run.set_word("CG", 6, listing);
  run.set_word("CG", 8, inlet);
  run.set_word("CG", 9, "NONE");
  run.set_word("CG", 10, "NONE");
  const int out = mirrored ? 1 : nx;
  run.patch("GXOUT", mirrored ? "WEST" : "EAST", {.ixf = out, .ixl = out, .iyl = ny});
  run.patch("TRKPAT", "CELL", {.ixl = nx, .iyl = ny});
  run.patch("TRKMAS", "CELL", {.ixl = nx, .iyl = ny});
  const float fixflu = run.get_real("FIXFLU"), tlpx = run.get_real("TLPX");
  run.coval("TRKPAT", "U1", fixflu, tlpx);
  run.coval("TRKPAT", "V1", fixflu, tlpx);
  run.coval("TRKMAS", "R1", fixflu, tlpx);
}

}  // namespace

BrxdatFile particle_channel(double settling_step) {
  BrxdatFile channel = plane_channel();
  BrxdatFile file;
  // (a) Settling drops: particles with drag, gravity with buoyancy, every 1000th step listed.
  BrxdatRun& a = file.add_run(channel.run(1));
  tracked(a, "Plane channel, settling drops of 30 um", "inla", "lsta");
  a.set_word("IG", 20, 30);
  a.set_word("IG", 14, 1000);
  a.set_word("RG", 80, settling_step);
  a.set_word("RG", 99, -9.81);
  a.set_word("LG", 20, true);
  // (b) Evaporating drops: particles with drag and evaporation in dry gas at 300 K and 1 atm,
  // Sh 2, k 0.025, cp_v 1900, p_s 3169 Pa; every step listed.
  BrxdatRun& b = file.add_run(channel.run(1));
  tracked(b, "Plane channel, evaporating drops", "inlb", "lstb");
  b.variable(kTem1, "TEM1").set("ISLN", 2).set("FIINIT", 300.0);
  b.variable(kVapo, "VAPO").set("ISLN", 2).set("FIINIT", 0.0);
  b.set("PRESS0", 101325.0);
  // A later run keeps the user-array words of the one before unless it sets them: no gravity.
  b.set_word("RG", 99, 0.0);
  b.set_word("LG", 20, false);
  b.set_word("IG", 20, 60);
  b.set_word("IG", 14, 1);
  b.set_word("RG", 80, 0.01);
  b.set_word("RG", 95, 2.0);      // Sherwood and Nusselt number
  b.set_word("RG", 90, 0.025);    // conductivity of the vapour
  b.set_word("RG", 96, 0.025);    // conductivity of the gas
  b.set_word("RG", 88, 1900.0);   // specific heat of the vapour
  b.set_word("RG", 71, 3169.0);   // saturation pressure
  b.set_word("RG", 74, 2.4e6);    // latent heat of evaporation
  b.set_word("RG", 82, 4180.0);   // specific heat of the drop
  b.set_word("RG", 76, 1.0e5);    // enthalpy of the liquid
  b.set_word("RG", 86, 18.015);   // molecular weight of the vapour
  b.set_word("RG", 87, 28.97);    // and of the gas
  return file;
}

BrxdatFile particle_transit(double step, bool mirrored) {
  constexpr int kLast = 400;
  BrxdatFile channel = plane_channel(100, 20, mirrored);
  BrxdatFile file;
  BrxdatRun& run = file.add_run(channel.run(1));
  tracked(run, "Plane channel, a drop carried along", "inla", "lsta", mirrored);
  run.set("LSWEEP", kLast);
  run.set_word("IG", 18, kLast);   // one pass, at the last sweep
  run.set_word("IG", 20, 30);
  run.set_word("IG", 14, static_cast<int>(std::lround(1.0e-3 / step)));
  run.set_word("RG", 80, step);
  run.set_word("RG", 99, 0.0);
  run.set_word("LG", 20, false);
  return file;
}

std::string particle_transit_inlet(double x0) {
  return "  " + std::to_string(x0) + " 0.05 0 0 3E-5 1000 1E-6\n";
}

std::string particle_channel_inlet(char run) {
  // x y u v DIA LDEN MDOT [TEM]: at rest on the centreline, 0.1 m from the inlet, 1E-6 kg/s.
  if (run == 'a') return "  0.1 0.05 0 0 3E-5 1000 1E-6\n";
  return "  0.1 0.05 0 0 1E-4 1000 1E-6 300\n";
}

}  // namespace braxo::testing_support
