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

TEST(CoupledCavity, Experiment) {
  const int n = std::atoi(std::getenv("XN") ? std::getenv("XN") : "32");
  const int re = std::atoi(std::getenv("XRE") ? std::getenv("XRE") : "100");
  const bool amg = std::getenv("XSEG") == nullptr;
  BrxdatFile f = amg ? lid_cavity_amg(n, re) : lid_cavity(n, re);
  BrxdatRun& run = f.run(1);
  if (std::getenv("XLIN")) run.named_data("RARUR", "LINRLX1", 'R', std::getenv("XLIN"));
  if (std::getenv("XDT")) {
    run.variable("U1").set("DTFALS", std::atof(std::getenv("XDT")));
    run.variable("V1").set("DTFALS", std::atof(std::getenv("XDT")));
  }
  if (std::getenv("XRESFAC")) run.set("RESFAC", std::atof(std::getenv("XRESFAC")));
  if (std::getenv("XLSWEEP")) run.set("LSWEEP", std::atoi(std::getenv("XLSWEEP")));
  if (std::getenv("XLITER")) run.named_data("RARUR", "LITER1", 'I', std::getenv("XLITER"));
  if (std::getenv("XRF")) run.named_data("RARUR", "RESFAC1", 'R', std::getenv("XRF"));
  if (std::getenv("XGM")) run.named_data("RARUR", "IGMRES1", 'I', std::getenv("XGM"));
  const auto t0 = std::chrono::steady_clock::now();
  const CaseResult r = run_case(f, 900);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  CentreLines c(r.fields, n);
  std::printf("n %d re %d amg %d: last sweep %d, %.1f s, deviation %.4f\n", n, re, amg,
              r.last_sweep, secs, c.deviation(ghia_table(re)));
  if (std::getenv("XBOTH")) {
    const CaseResult s = run_case(lid_cavity(n, re), 900);
    double d = 0;
    for (const char* name : {"U1", "V1"})
      for (size_t k = 0; k < s.fields.at(name).size(); ++k)
        d = std::max<double>(d, std::fabs(s.fields.at(name)[k] - r.fields.at(name)[k]));
    std::printf("segregated %d sweeps, largest difference %.5f\n", s.last_sweep, d);
  }
}

}  // namespace
}  // namespace braxo::testing_support
