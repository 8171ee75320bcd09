#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/cavity_tables.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

BrxdatFile compose(bool amg, int n, int re) {
  BrxdatFile f = amg ? lid_cavity_amg(n, re) : lid_cavity(n, re);
  BrxdatRun& run = f.run(1);
  if (std::getenv("XNZ")) {
    const int nz = std::atoi(std::getenv("XNZ"));
    BrxdatFile g;
    BrxdatRun& q = g.add_run();
    q.title("3d cavity");
    q.set("IOPTN", 6).set("NX", n).set("NY", n).set("NZ", nz);
    q.set("SELREF", true).set("RESFAC", 1.0e-2).set("SAVE", true);
    q.set("LITC", 1).set("ITHC1", 1).set("ISWC1", 1).set("ZDIFAC", 1.0);
    q.set("IXPRF", 1).set("IXPRL", n).set("IYPRF", 1).set("IYPRL", n).set("IZPRF", 1);
    q.set("IZPRL", nz).set("NXPRIN", 4).set("NYPRIN", 4).set("NZPRIN", 1).set("NUMCLS", 8);
    q.set("NPRINT", 100000).set("ISWPRF", 1).set("ISWPRL", 100000).set("ISTPRF", 1).set("ISTPRL", 1);
    q.set("NTPRIN", 1).set("NPRMON", 100000).set("NPRMNT", 1).set("TSTSWP", 100);
    q.set("IXMON", n / 2).set("IYMON", n / 2).set("IZMON", nz / 2);
    q.set_word("IDAT", 45, 14).set_word("IDAT", 46, 15);
    q.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 0.5);
    q.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 1.0 / re);
    q.set("NPHI", 15);
    const double dt = amg ? 1e4 : 0.02;
    q.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
    q.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dt).set("IPRN", 14);
    q.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dt).set("IPRN", 14);
    q.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dt).set("IPRN", 14);
    q.patch("LID", "NWALL", {.ixl = n, .iyf = n, .iyl = n, .izl = nz});
    q.patch("BOTTOM", "SWALL", {.ixl = n, .izl = nz});
    q.patch("LEFT", "WWALL", {.iyl = n, .izl = nz});
    q.patch("RIGHT", "EWALL", {.ixf = n, .ixl = n, .iyl = n, .izl = nz});
    q.coval("LID", "U1", 1.0f, 1.0f);
    q.coval("BOTTOM", "U1", 1.0f, 0.0f);
    q.coval("LEFT", "V1", 1.0f, 0.0f);
    q.coval("RIGHT", "V1", 1.0f, 0.0f);
    if (amg) q.named_data("RARUR", "SOLVED1", 'C', "HYDRO");
    if (amg) q.named_data("RARUR", "LINRLX1", 'R', "1.0");
    return g;
  }
  if (!amg) return f;
  if (std::getenv("XLIN")) run.named_data("RARUR", "LINRLX1", 'R', std::getenv("XLIN"));
  if (std::getenv("XDT")) {
    run.variable("U1").set("DTFALS", std::atof(std::getenv("XDT")));
    run.variable("V1").set("DTFALS", std::atof(std::getenv("XDT")));
    if (std::getenv("XNZ")) run.variable("W1").set("DTFALS", std::atof(std::getenv("XDT")));
  }
  if (std::getenv("XRESFAC")) run.set("RESFAC", std::atof(std::getenv("XRESFAC")));
  if (std::getenv("XLSWEEP")) run.set("LSWEEP", std::atoi(std::getenv("XLSWEEP")));
  if (std::getenv("XLITER")) run.named_data("RARUR", "LITER1", 'I', std::getenv("XLITER"));
  if (std::getenv("XRF")) run.named_data("RARUR", "RESFAC1", 'R', std::getenv("XRF"));
  if (std::getenv("XGM")) run.named_data("RARUR", "IGMRES1", 'I', std::getenv("XGM"));
  if (std::getenv("XALGO")) run.named_data("RARUR", "DBGALGO", 'L', "T");
  return f;
}

TEST(CoupledCavity, Experiment) {
  const int n = std::atoi(std::getenv("XN") ? std::getenv("XN") : "32");
  const int re = std::atoi(std::getenv("XRE") ? std::getenv("XRE") : "100");
  const bool amg = std::getenv("XSEG") == nullptr;
  const auto t0 = std::chrono::steady_clock::now();
  const CaseResult r = run_case(compose(amg, n, re), 900);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  CentreLines c(r.fields, n);
  std::printf("n %d re %d amg %d: last sweep %d, %.1f s, deviation %.4f\n", n, re, amg,
              r.last_sweep, secs, c.deviation(ghia_table(re)));
  if (r.nz > 1) {
    const auto& w = r.fields.at("W1");
    const auto& u = r.fields.at("U1");
    double wmax = 0, uz = 0;
    const size_t slab = static_cast<size_t>(r.nx * r.ny);
    for (size_t k = 0; k < w.size(); ++k) wmax = std::max<double>(wmax, std::fabs(w[k]));
    for (size_t k = slab; k < u.size(); ++k) uz = std::max<double>(uz, std::fabs(u[k] - u[k % slab]));
    std::printf("nz %d: largest W1 %.5f, largest change of U1 along z %.5f\n", r.nz, wmax, uz);
    for (int iz = 0; iz < r.nz; ++iz) std::printf(" U1(8,14,%d) = %.5f", iz + 1, u[iz * slab + 7 * r.ny + 13]);
    std::printf("\n");
  }
  if (std::getenv("XBOTH")) {
    const CaseResult s = run_case(compose(false, n, re), 900);
    double d = 0;
    for (const char* name : {"U1", "V1", "W1", "P1"}) {
      if (!s.fields.count(name)) continue;
      double local = 0;
      for (size_t k = 0; k < s.fields.at(name).size(); ++k)
        local = std::max<double>(local, std::fabs(s.fields.at(name)[k] - r.fields.at(name)[k]));
      std::printf("%s: largest difference %.5f\n", name, local);
      if (name[0] != 'P') d = std::max(d, local);
    }
    std::printf("segregated %d sweeps, largest difference %.5f\n", s.last_sweep, d);
  }
}

}  // namespace
}  // namespace braxo::testing_support
