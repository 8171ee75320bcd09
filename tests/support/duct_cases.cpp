// The fully developed duct as the case kit composes it.
#include "support/duct_cases.hpp"

#include <string_view>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

void developed_duct_run(BrxdatFile& file, bool pipe, int n) {
  using D = DuctCase;
  BrxdatRun& run = steady_run(file, pipe ? "Fully developed pipe flow" : "Fully developed channel flow",
                              1, n, 1);
  // The cross-section: a plate gap of H (1 m deep), or a sector of angle 0.1 rad out to R.
  if (pipe) {
    run.set("CARTES", false).set("RINNER", 0.0);
    run.set("XULAST", D::kSector).set("YVLAST", D::kRadius);
  } else {
    run.set("XULAST", 1.0).set("YVLAST", D::kHeight);
  }
  run.set("ZWLAST", 1.0).set("LSWEEP", 1000);
  run.set("RHO1", D::kDensity).set("ENUL", D::kViscosity).set("CP1", 1.0);
  run.set("NPHI", 16);
  // The axial velocity and the two scalars: diffusion and the patch sources only (2 * 5 * 11); a
  // developed duct convects nothing along its axis.
  // W1 relaxed linearly (DTFALS -0.02): the flow correction estimates the response of each cell
  // alone, far below the response of the whole cross-section that a full solution of W1 gives;
  // unrelaxed, every correction overshoots and the run diverges.
  run.variable(7, "W1").set("ISLN", 6).set("LITER", 20).set("ITERMS", 110).set("IPRN", 14)
      .set("DTFALS", -0.02);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("ITERMS", 110).set("PRNDTL", 1.0)
      .set("IPRN", 14);
  run.variable(16, "C1").set("ISLN", 6).set("LITER", 20).set("ITERMS", 110).set("PRNDTL", 1.0)
      .set("IPRN", 14);
  // The library's duct routine; USOURC lets it copy W1's central coefficient at group 8
  // section 12 for its flow correction.
  run.set("SELREF", false);
  for (const char* v : {"W1", "H1", "C1"}) run.variable(v).set("RESREF", 1.0e-12);
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("FDFSOL", true).set("USOURC", true);
  const double area = pipe ? D::kSector * D::kRadius * D::kRadius / 2.0 : D::kHeight;
  const float target = static_cast<float>(D::kDensity * D::kMean * area);
  const float tlpx1 = run.get_real("TLPX1");
  run.patch("FDFW1DP", "VOLUME", {.iyl = n});
  run.patch("FDFCHF", "VOLUME", {.iyl = n});
  run.patch("FDFCWT", "VOLUME", {.iyl = n});
  run.coval("FDFW1DP", "W1", target, tlpx1);
  run.coval("FDFCHF", "H1", static_cast<float>(D::kGradient), tlpx1);
  run.coval("FDFCWT", "C1", static_cast<float>(D::kGradient), 0.0f);  // the wall value 0
  // Every sweep runs: the sweeps end at LSWEEP.
  // No-slip walls at the wall value 0: the upper plate (and the lower one), or the pipe wall.
  run.patch("UPPER", "NWALL", {.iyf = n, .iyl = n});
  if (!pipe) run.patch("LOWER", "SWALL", {});
  for (const char* wall : {"UPPER", "LOWER"}) {
    if (pipe && std::string_view(wall) == "LOWER") continue;
    for (const char* v : {"W1", "H1", "C1"}) run.coval(wall, v, 1.0f, 0.0f);
  }
}

BrxdatFile developed_duct(int n) {
  BrxdatFile file;
  developed_duct_run(file, false, n);
  developed_duct_run(file, true, n);
  return file;
}

}  // namespace braxo::testing_support
