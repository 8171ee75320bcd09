// Case kit: the formula language's worked cases.
#include "support/formula_cases.hpp"

#include <string>
#include <vector>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

BrxdatRun& formula_slab(BrxdatFile& file, int n, double prndtl, bool along_z) {
  BrxdatRun& run = steady_run(file, "1-D conduction, k and q by formulas", along_z ? 1 : n, 1,
                              along_z ? n : 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  // Density and cp 1: H1's exchange coefficient rho ENUL / PRNDTL is the conductivity.
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", along_z ? 4000 : 200);
  temperature(run, prndtl, 110);  // diffusion and the built-in source
  // A conductivity that follows T: the correction of each sweep taken whole (DTFALS -1).
  run.variable("H1").set("DTFALS", -1.0);
  if (along_z) {
    run.patch("HEAT", "VOLUME", {.izl = n});
    run.patch("COLDL", "LWALL", {});
    run.patch("COLDH", "HWALL", {.izf = n, .izl = n});
  } else {
    run.patch("HEAT", "VOLUME", {.ixl = n});
    run.patch("COLDL", "WWALL", {});
    run.patch("COLDH", "EWALL", {.ixf = n, .ixl = n});
  }
  // A SOURCE statement acts at a patch with a COVAL entry of its variable; the entry's own
  // source is nothing.
  run.coval("HEAT", "H1", 0.0f, 0.0f);
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("COLDH", "H1", 1.0f, 0.0f);
  return run;
}

BrxdatFile formula_conduction(int n) {
  BrxdatFile file;
  BrxdatRun& run = formula_slab(file, n);
  // A STORED statement sets its variable only with DTFALS negative: -1 puts the value whole.
  run.variable(16, "KIRC").set("ISLN", 2).set("DTFALS", -1.0).set("IPRN", 14);
  run.named_data("PROPERTY", "ENUL", 'C', "=1+H1");
  run.named_data("SOURCE", "H1!HEAT", 'C', "=10*SIN(3.1415927*XG)");
  run.named_data("STORED", "KIRC", 'C', "=H1+0.5*H1*H1!SWPFIN");
  return file;
}

BrxdatFile box_in_channel(bool moving, bool pinned) {
  constexpr int nx = 64, ny = 16, steps = 8;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, moving ? "Box moving through still fluid"
                                           : "Box fixed in a uniform stream",
                              nx, ny, 1);
  run.set("XULAST", 16.0).set("YVLAST", 4.0).set("ZWLAST", 1.0);
  flow_variables(run, 1.0e9);  // no false time step: the time term relaxes
  run.set("RHO1", 1.0).set("ENUL", 0.2);
  // Time steps of h / U: the moving box crosses one cell a step.
  std::vector<double> ends;
  for (int s = 1; s <= steps; ++s) ends.push_back(0.25 * s);
  run.set("IOPTN", 7).time_step_ends(ends);
  run.set("LSWEEP", 1000).set("ISTPRL", steps).set("RESFAC", 1.0e-4);
  run.variable(9, "R1");
  run.variable("U1").set("FIINIT", moving ? 0.0 : 1.0);
  if (!moving) {
    run.patch("INLET", "WEST", {.iyl = ny, .itl = steps});
    run.coval("INLET", "R1", run.get_real("FIXFLU"), 1.0f);
    run.coval("INLET", "U1", 0.0f, 1.0f);
    run.coval("INLET", "V1", 0.0f, 0.0f);
  }
  run.patch("OUTLET", "EAST", {.ixf = nx, .ixl = nx, .iyl = ny, .itl = steps});
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  run.coval("OUTLET", "U1", 0.0f, 0.0f);
  run.coval("OUTLET", "V1", 0.0f, 0.0f);
  run.patch("BODY", "VOLUME", {.ixl = nx, .iyl = ny, .itl = steps});
  run.coval("BODY", "U1", 0.0f, 0.0f);
  run.coval("BODY", "V1", 0.0f, 0.0f);
  if (moving) {
    run.named_data("KINEV", "LKINEV", 'L', "T");
    run.named_data("ZABOB", "BOX", 'C', "=BOX(7-TIM&1.5&0&1&1&1&0&0&0)!KINEV$");
    run.named_data("ZABOB", "BOX", 'C', "!ZABOB_1");
    const char* u = pinned ? "=KINEV!ZABOB_1!FIXV" : "=1000*(KINEV-U1)!LINE!ZABOB_1";
    const char* v = pinned ? "=KINEV!ZABOB_1!FIXV" : "=1000*(KINEV-V1)!LINE!ZABOB_1";
    run.named_data("SOURCE", "U1!BODY", 'C', u);
    run.named_data("SOURCE", "V1!BODY", 'C', v);
  } else {
    run.named_data("ZABOB", "BOX", 'C', "=BOX(5&1.5&0&1&1&1&0&0&0)!ZABOB_1");
    run.named_data("SOURCE", "U1!BODY", 'C', "=1000*(0-U1)!LINE!ZABOB_1");
    run.named_data("SOURCE", "V1!BODY", 'C', "=1000*(0-V1)!LINE!ZABOB_1");
  }
  return file;
}

}  // namespace braxo::testing_support
