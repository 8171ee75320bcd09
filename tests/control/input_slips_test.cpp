// Slips that a user makes writing a case by hand, each of which ran to a wrong answer without a
// word: every one now stops naming its line, or is named with its line and the run goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/application_cases.hpp"
#include "support/body_fitted_cases.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/convection_cases.hpp"
#include "support/formula_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/turbulent_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kPrps = 17;
constexpr float kSecondMaterial = 150.0f;  // a solid material (above the class key 100)

// Conduction across a slab of two layers of 0.1 m between walls at 400 and 300 (H1 stands for
// the temperature): the left layer of material 0 (k 1), the right, an INIVAL patch of PRPS, of
// material 150 (k 2). Declared, the properties come from `props`.
BrxdatFile two_layer_slab(bool declared) {
  constexpr int nx = 20;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Conduction across two layers", nx, 1, 1);
  run.set("XULAST", 0.2).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0).set("LSWEEP", 1000);
  run.set("NPHI", kPrps).set("PRPS", kPrps);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0).set("IPRN", 14)
      .set("ITERMS", 110);
  run.variable(kPrps, "PRPS").set("ISLN", 2).set("FIINIT", declared ? 0.0 : -1.0);
  run.patch("LAYER2", "INIVAL", {.ixf = nx / 2 + 1, .ixl = nx});
  run.coval("LAYER2", "PRPS", 0.0f, kSecondMaterial);
  run.patch("HOT", "WWALL", {});
  run.patch("COLD", "EWALL", {.ixf = nx, .ixl = nx});
  run.coval("HOT", "H1", 1.0f, 400.0f);
  run.coval("COLD", "H1", 1.0f, 300.0f);
  if (declared) {
    run.named_data("MATERIAL", "0", 'L', "T");
    run.named_data("MATERIAL", "150", 'L', "T");
  }
  return file;
}

const CaseFiles kTwoLayerProps = {
    {"props", "* The two layers: density, viscosity, cp, conductivity, derivatives\n"
              "0 1.0 1.0 1.0 1.0 0.0 0.0\n150 1.0 1.0 1.0 2.0 0.0 0.0\nENDPROP\n"}};

// The file's text with the first `from` replaced by `to`.
std::string edited(const BrxdatFile& file, const std::string& from, const std::string& to) {
  std::string text = file.text();
  const std::size_t at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "no \"" << from << "\" in the run data";
  else text.replace(at, from.size(), to);
  return text;
}

int line_count(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The run data of file with one setting of its (first) run changed.
template <typename T>
std::string with(BrxdatFile file, const char* name, T value) {
  file.run(1).set(name, value);
  return file.text();
}

// `text` with the field at `column` (1-based) of line `line` replaced by `field`: NXFR1 (IDAT
// 41) stands in line 8, columns 51-60.
std::string with_field(std::string text, int line, int column, const std::string& field) {
  std::size_t at = 0;
  for (int n = 1; n < line; ++n) at = text.find('\n', at) + 1;
  text.replace(at + column - 1, field.size(), field);
  return text;
}

// The plane channel with the first COVAL pointer of `variable` set to `pointer`.
std::string coval_pointer(const char* variable, int pointer) {
  BrxdatFile file = plane_channel();
  BrxdatRun& run = file.run(1);
  for (const VariableData& v : run.written().variables) {
    if (v.NAME.trimmed() == variable) {
      run.variable(variable).set("I0PHCV", pointer).set("I0PHCL", v.I0PHCL);
    }
  }
  return file.text();
}

// The annulus of the body-fitted example with its one slab's x-cyclic offset.
std::string xcyclic_annulus(float offset) {
  BrxdatFile file = bfc_annulus();
  file.run(1).xcyclic_offsets({offset});
  return file.text();
}

// A transient run of the conduction slab over 0.02 s in the time steps of `fractions` (either
// form), as many steps as they give.
BrxdatFile transient_steps(const std::vector<float>& fractions) {
  BrxdatFile file = conduction_transient(false, {0.01, 0.02});
  BrxdatRun& run = file.run(1);
  int steps = static_cast<int>(fractions.size());
  if (fractions[0] < 0.0f) {
    steps = 0;
    for (std::size_t k = 0; k + 1 < fractions.size(); k += 2)
      steps += static_cast<int>(std::lround(std::fabs(fractions[k])));
  }
  run.set("LSTEP", steps).set("ISTPRL", steps).fractions('T', fractions);
  return file;
}

// The same slab with TLAST TLPX over 12 steps and a TGRID statement of `dt` (none when empty).
std::string tgrid_steps(const char* dt) {
  BrxdatFile file = transient_steps({0.5f, 1.0f});
  BrxdatRun& run = file.run(1);
  run.set("LSTEP", 12).set("ISTPRL", 12).set("TLAST", static_cast<double>(run.get_real("TLPX")));
  run.fractions('T', std::vector<float>(12, 0.0f));
  if (*dt != '\0') run.named_data("TGRID", "DT", 'C', dt);
  return file.text();
}

struct Slip {
  const char* what;
  std::function<std::string()> brxdat;  // the run data as the user wrote them
  int exit_status;                       // 1: the run stops; 0: it runs, and names the slip
  std::function<std::vector<std::string>(const std::string&)> lines;  // of the run data's text
  CaseFiles files = {};
  std::function<void(const CaseDirectory&)> before = nullptr;  // a run that leaves files
};

// The fields of the 4 x 4 cavity after two sweeps, in the case directory's field file.
void small_cavity_fields(const CaseDirectory& dir) {
  BrxdatFile small = lid_cavity(4);
  small.run(1).set("LSWEEP", 2);
  dir.write_brxdat(small);
  ASSERT_EQ(run_solver(dir, 60).exit_status, 0);
}

// The 8 x 8 cavity restarted from its field file.
std::string restarted_cavity() {
  BrxdatFile file = lid_cavity(8);
  BrxdatRun& run = file.run(1);
  const double readfi = run.get_real("READFI");
  for (const char* v : {"P1", "U1", "V1"}) run.variable(v).set("FIINIT", readfi);
  return file.text();
}

TEST(InputSlips, EachStopsOrIsNamedWithItsLine) {
  const BrxdatFile formulas = formula_conduction(20);
  const BrxdatFile box = box_in_channel(true);
  const std::string property = "PROPERTY  ENUL           C=1+H1";
  const auto entry = [](const char* set, const char* item, int line) {
    return "Named-data entry at brxdat line " + std::to_string(line) + ": set " + set + ", item " +
           item + ".";
  };
  const Slip slips[] = {
      // Named data: a PROPERTY target that is no property, shifted by a column, or in lower
      // case stops; a set that nothing reads is named and the run goes on.
      {"item ENLU", [&] { return edited(formulas, "PROPERTY  ENUL ", "PROPERTY  ENLU "); }, 1,
       [&](const std::string& t) {
         return std::vector<std::string>{"\"ENLU\" is no property that a PROPERTY statement sets",
                                         entry("PROPERTY", "ENLU", line_of(t, "ENLU"))};
       }},
      {"item one column right",
       [&] { return edited(formulas, "PROPERTY  ENUL      ", "PROPERTY   ENUL     "); }, 1,
       [&](const std::string& t) {
         return std::vector<std::string>{"\" ENUL\" is no property that a PROPERTY statement sets",
                                         entry("PROPERTY", " ENUL", line_of(t, " ENUL "))};
       }},
      {"line in lower case",
       [&] { return edited(formulas, property, "property  enul           c=1+h1"); }, 1,
       [&](const std::string& t) {
         return std::vector<std::string>{
             "Set property: the formula language's names are upper case (PROPERTY)",
             entry("property", "enul", line_of(t, "property"))};
       }},
      {"set PROPRETY", [&] { return edited(formulas, "PROPERTY", "PROPRETY"); }, 0,
       [&](const std::string& t) {
         return std::vector<std::string>{
             "Named-data entries that nothing in this run read:",
             "brxdat line " + std::to_string(line_of(t, "PROPRETY")) +
                 ": set \"PROPRETY\", item \"ENUL\"."};
       }},
      // Objects: a source on an object that no statement places stops; a moving object whose
      // moving objects are off is named.
      {"source on object 2",
       [&] { return edited(box, "C=1000*(KINEV-U1)!LINE!ZABOB_1", "C=1000*(KINEV-U1)!LINE!ZABOB_2"); },
       1,
       [&](const std::string& t) {
         return std::vector<std::string>{"No ZABOB statement places object 2 (!ZABOB_2)",
                                         entry("SOURCE", "U1!BODY", line_of(t, "U1!BODY"))};
       }},
      {"object set ZABBOB",
       [&] {
         std::string text = box.text();
         for (std::size_t at; (at = text.find("ZABOB     BOX")) != std::string::npos;)
           text.replace(at, 6, "ZABBOB");
         return text;
       },
       1,
       [&](const std::string& t) {
         return std::vector<std::string>{"No ZABOB statement places object 1 (!ZABOB_1)",
                                         entry("SOURCE", "U1!BODY", line_of(t, "U1!BODY"))};
       }},
      {"item LKINEVV", [&] { return edited(box, "LKINEV         LT", "LKINEVV        LT"); }, 1,
       [&](const std::string& t) {
         return std::vector<std::string>{
             "\"LKINEVV\" is no item of the set KINEV (LKINEV, MOVPOR, BVHFILE, VELCON)",
             entry("KINEV", "LKINEVV", line_of(t, "LKINEVV"))};
       }},
      {"LKINEV t", [&] { return edited(box, "LKINEV         LT", "LKINEV         Lt"); }, 1,
       [&](const std::string& t) {
         return std::vector<std::string>{"KINEV LKINEV is a logical, T or F, not \"t\"",
                                         entry("KINEV", "LKINEV", line_of(t, "LKINEV"))};
       }},
      {"no KINEV entry",
       [&] {
         const std::string text = box.text();
         const std::string kinev = text.substr(text.find("KINEV     LKINEV"), 81);
         return edited(box, "\n     5\n" + kinev, "\n     4\n");
       },
       0,
       [&](const std::string& t) {
         return std::vector<std::string>{
             "Object 1 (brxdat line " + std::to_string(line_of(t, "!KINEV$")) +
             ") is a moving object (!KINEV), but moving objects",
             "are off (named data KINEV LKINEV T): it is not moved as one, and"};
       }},
      // Materials: cells of a material that the named data do not declare stop.
      {"undeclared material", [] { return two_layer_slab(false).text(); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "Cell (11, 1, 1) is of material 150 (PRPS), which the run data do",
             "not declare: the named data have no MATERIAL 150 entry (type L, T)."};
       },
       kTwoLayerProps},
      // COVAL pointers: one past the patch block (plane_channel, NPATCV 88) drops the variable's
      // entries, as one past its entries does; the offsets that would do are listed, the empty
      // form among them.
      {"R1's I0PHCV past the patch block", [] { return coval_pointer("R1", 200); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "COVAL pointers outside the PATCH area:",
             "File brxdat, line 40, columns 61-70 (I0PHCV(9) R1): 200, not an entry's offset.",
             "Entries at 40, 44, ... 84; none: I0PHCV 88, I0PHCL 84."};
       }},
      {"U1's I0PHCV past the patch block", [] { return coval_pointer("U1", 200); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "COVAL pointers outside the PATCH area:",
             "File brxdat, line 40, columns 41-50 (I0PHCV(3) U1): 200, not an entry's offset.",
             "Entries at 40, 44, ... 84; none: I0PHCV 88, I0PHCL 84."};
       }},
      // Named data: a scheme number that no scheme has; a number that does not read, typed R or
      // I (refused as the file is read) or read as a number by the model that takes it.
      {"SCHEME 66", [] { return edited(advection_row(8, 11, false), "I11 ", "I66 "); }, 1,
       [](const std::string& t) {
         return std::vector<std::string>{
             "SCHEME INLCS014 is 66, no scheme's number (0 upwind, 1-5 kappa, 6-17 limited).",
             "File brxdat, line " + std::to_string(line_of(t, "INLCS014")) +
                 ", columns 27-66 (SCHEME INLCS014): 66, no scheme."};
       }},
      {"SCHEME -1", [] { return edited(advection_row(8, 11, false), "I11 ", "I-1 "); }, 1,
       [](const std::string& t) {
         return std::vector<std::string>{
             "SCHEME INLCS014 is -1, no scheme's number (0 upwind, 1-5 kappa, 6-17 limited).",
             "File brxdat, line " + std::to_string(line_of(t, "INLCS014")) +
                 ", columns 27-66 (SCHEME INLCS014): -1, no scheme."};
       }},
      {"SCHEME typed C, 1l", [] { return edited(advection_row(8, 11, false), "I11 ", "C1l "); }, 1,
       [](const std::string& t) {
         return std::vector<std::string>{
             "Named-data value refused:",
             "File brxdat, line " + std::to_string(line_of(t, "INLCS014")) +
                 ", columns 27-66 (SCHEME INLCS014): \"1l\" is no integer."};
       }},
      {"FANFNC I1.5", [] { return edited(fan_duct(), "FANFNC         I1 ", "FANFNC         I1.5"); },
       1,
       [](const std::string& t) {
         return std::vector<std::string>{
             "RDDF10: Named-data value refused",
             "File brxdat, line " + std::to_string(line_of(t, "FANFNC")) +
                 ", columns 27-66 (FAN1 FANFNC): \"1.5\" is no integer."};
       }},
      // A decimal comma, a letter after the number, no number, no value at all.
      {"PDROP_COE R1080,0", [] { return edited(fan_duct(), "R1080.0", "R1080,0"); }, 1,
       [](const std::string& t) {
         return std::vector<std::string>{
             "RDDF10: Named-data value refused",
             "File brxdat, line " + std::to_string(line_of(t, "PDROP_COE")) +
                 ", columns 27-66 (PDROP_COE PLT*A): \"1080,0\" is no real."};
       }},
      {"PDROP_COE R1080.0x", [] { return edited(fan_duct(), "R1080.0 ", "R1080.0x"); }, 1,
       [](const std::string& t) {
         return std::vector<std::string>{
             "File brxdat, line " + std::to_string(line_of(t, "PDROP_COE")) +
             ", columns 27-66 (PDROP_COE PLT*A): \"1080.0x\" is no real."};
       }},
      {"PDROP_COE Rabc", [] { return edited(fan_duct(), "R1080.0", "Rabc   "); }, 1,
       [](const std::string& t) {
         return std::vector<std::string>{
             "File brxdat, line " + std::to_string(line_of(t, "PDROP_COE")) +
             ", columns 27-66 (PDROP_COE PLT*A): \"abc\" is no real."};
       }},
      {"PDROP_COE R", [] { return edited(fan_duct(), "R1080.0", "R      "); }, 1,
       [](const std::string& t) {
         return std::vector<std::string>{"File brxdat, line " +
                                         std::to_string(line_of(t, "PDROP_COE")) +
                                         ", columns 27-66 (PDROP_COE PLT*A): no value."};
       }},
      // A SOURCE statement without its formula, or without the "=" that makes it one.
      {"SOURCE without text",
       [&] { return edited(formulas, "C=10*SIN(3.1415927*XG)", "C                     "); }, 1,
       [&](const std::string& t) {
         return std::vector<std::string>{
             "SOURCE H1!HEAT: a statement's text begins with \"=\"",
             "File brxdat, line " + std::to_string(line_of(t, "H1!HEAT")) +
                 ", columns 27-66 (SOURCE H1!HEAT): no text.",
             entry("SOURCE", "H1!HEAT", line_of(t, "H1!HEAT"))};
       }},
      {"SOURCE without =",
       [&] { return edited(formulas, "C=10*SIN(3.1415927*XG)", "C10*SIN(3.1415927*XG) "); }, 1,
       [&](const std::string& t) {
         return std::vector<std::string>{
             "SOURCE H1!HEAT: a statement's text begins with \"=\"",
             "File brxdat, line " + std::to_string(line_of(t, "H1!HEAT")) +
                 ", columns 27-66 (SOURCE H1!HEAT): \"10*SIN(3.1415927*XG)\".",
             entry("SOURCE", "H1!HEAT", line_of(t, "H1!HEAT"))};
       }},
      // X-cyclic offsets (record 35, the file's last line here) that mean nothing.
      {"x-cyclic offset 0", [] { return xcyclic_annulus(0.0f); }, 1,
       [](const std::string& t) {
         return std::vector<std::string>{
             "X-cyclic offsets (record 35) refused:",
             "File brxdat, line " + std::to_string(line_count(t)) +
                 ", columns 1-13: every offset 0, so no slab is x-cyclic."};
       },
       bfc_annulus_files()},
      {"x-cyclic offset -1", [] { return xcyclic_annulus(-1.0f); }, 1,
       [](const std::string& t) {
         return std::vector<std::string>{
             "X-cyclic offsets (record 35) refused:",
             "File brxdat, line " + std::to_string(line_count(t)) +
                 ", columns 1-13 (slab 1): -1.000000E+00 is negative."};
       },
       bfc_annulus_files()},
      // Set-up: a grid without cells, a negative viscosity or conductivity, a fraction count
      // that disagrees with its record.
      {"NX 0", [] { return with(lid_cavity(4), "NX", 0); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "nx*ny*nz LE 0. Please check data",
             "File brxdat, line 3, columns 1-10 (IDAT(1) NX): 0 cells, not at least 1."};
       }},
      {"negative viscosity", [] { return with(lid_cavity(4), "ENUL", -0.01); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "The laminar viscosity ENUL is negative:",
             "File brxdat, line 26, columns 1-13 (RDAT(19) ENUL): -1.000000E-02."};
       }},
      {"negative conductivity", [] { return with(conduction(), "ENUL", -1.0); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "The laminar viscosity ENUL is negative:",
             "File brxdat, line 26, columns 1-13 (RDAT(19) ENUL): -1.000000E+00."};
       }},
      // Settings that no run carries out as written: a negative end time, a negative inner
      // radius of a polar grid, more steps than the time fractions give, no sweeps, no density.
      {"TLAST -0.02", [] { return with(conduction_transient(false, {0.01, 0.02}), "TLAST", -0.02); },
       1,
       [](const std::string&) {
         return std::vector<std::string>{
             "The end time TLAST is negative:",
             "File brxdat, line 25, columns 14-26 (RDAT(14) TLAST): -2.000000E-02."};
       }},
      {"RINNER -0.4945", [] { return with(radial_nozzle(10), "RINNER", -0.4945); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "The inner radius RINNER is negative:",
             "File brxdat, line 25, columns 66-78 (RDAT(18) RINNER): -4.945000E-01."};
       }},
      {"LSTEP 3 for 2 time fractions",
       [] { return with(conduction_transient(false, {0.01, 0.02}), "LSTEP", 3); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "LSTEP goes past the time-fraction table:",
             "File brxdat, line 6, columns 31-40 (IDAT(25) LSTEP): 3 steps, 2 fractions."};
       }},
      // Time steps that no run takes as written: the pairs form past its steps, a pair whose
      // step is 0, TFIRST at TLAST, TLAST TLPX with no TGRID statement, a TGRID statement that
      // comes to a step of 0 (at the step: nothing ahead of it knows).
      {"LSTEP 5 for 4 steps of pairs",
       [] { return with(transient_steps({-4.0f, 0.25f}), "LSTEP", 5); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "LSTEP goes past the time-fraction table:",
             "File brxdat, line 6, columns 31-40 (IDAT(25) LSTEP): 5 steps, pairs give 4."};
       }},
      {"a pair's step of 0", [] { return transient_steps({-2.0f, 0.5f, 2.0f, 0.0f}).text(); }, 1,
       [](const std::string& t) {
         const int line = line_of(t, "-2.000000E+00 5.000000E-01 2.000000E+00 0.000000E+00");
         return std::vector<std::string>{
             "A time step of 0 or less:",
             "File brxdat, line " + std::to_string(line) +
                 ", columns 40-52 (TFRAC(4)): not above 0."};
       }},
      {"TFIRST at TLAST", [] { return with(transient_steps({0.5f, 1.0f}), "TFIRST", 0.02); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "TFIRST is not before TLAST:",
             "File brxdat, line 25, columns 27-39 (RDAT(15) TFIRST): not below TLAST."};
       }},
      {"TLAST TLPX without TGRID", [] { return tgrid_steps(""); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "TLAST is TLPX, but no TGRID statement:",
             "File brxdat, line 25, columns 14-26 (RDAT(14) TLAST): TLPX, and no TGRID."};
       }},
      {"TGRID DT 0 at step 10", [] { return tgrid_steps("=0.01-0.001*ISTEP"); }, 1,
       [&](const std::string& t) {
         return std::vector<std::string>{"A time step of 0 or less:", "at time step     10.",
                                         "DT is the TGRID statement's:",
                                         entry("TGRID", "DT", line_of(t, "TGRID"))};
       }},
      // Layouts and models a run cannot take, named with the setting that chose them.
      {"collocated method in y-z",
       [] {
         BrxdatFile file;
         file.add_run(gbfs_cavity(8, 0.0).run(1).laid_along("YZX"));
         return file.text();
       },
       1,
       [](const std::string&) {
         return std::vector<std::string>{
             "The collocated body-fitted method (GCV, LSG 64) solves a grid of one slab, its",
             "cells in the x-y plane; this grid is NX x NY x NZ = 1 x 8 x 8 (a y-z plane).",
             "File brxdat, line 3, columns 21-30 (IDAT(3) NZ): 8, not 1."};
       },
       bfc_cavity_files(8, 0.0, "YZX")},
      {"swirl on a planar y-z grid",
       [] {
         BrxdatFile file;
         BrxdatRun& run = file.add_run(bfc_cavity(8, 0.0).run(1).laid_along("YZX"));
         run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.02);
         return file.text();
       },
       1,
       [](const std::string&) {
         return std::vector<std::string>{
             "U1 is solved on a body-fitted grid of one cell in x, which the swirl terms",
             "planar case in y-z. Solve V1 and W1 alone there, or give the grid a wedge's",
             "(ISLN(3) U1): 6, U1 solved."};
       },
       bfc_cavity_files(8, 0.0, "YZX")},
      {"KESO patch with ENUT 0", [] { return with(turbulent_channel(20, 10), "ENUT", 0.0); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "KESO patch KESOURCE: the k-e sources read the turbulent viscosity of the k-e",
             "Set ENUT to the k-e model's TLPX5, or remove the patch."};
       }},
      {"BUOY patch without USEGRX", [] { return with(buoyant_cavity(8), "USEGRX", false); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "Sources that nothing makes:",
             "PATCH BUOY has COVAL(V1, ..., TLPX3): its",
             "sources are the built-in library's, which is not in use. Set USEGRX T:",
             "File brxdat, line 1, columns 69-69 (LDAT(69) USEGRX): F."};
       }},
      {"LSWEEP 0", [] { return with(lid_cavity(4), "LSWEEP", 0); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "LSWEEP gives no sweep:",
             "File brxdat, line 6, columns 51-60 (IDAT(27) LSWEEP): 0, not at least 1."};
       }},
      {"RHO1 0", [] { return with(lid_cavity(4), "RHO1", 0.0); }, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             "The density RHO1 is 0, where a flow or a store of heat needs one:",
             "File brxdat, line 26, columns 27-39 (RDAT(21) RHO1): 0."};
       }},
      {"NXFR1 7 for 8 fractions",
       [] { return with_field(lid_cavity(8).text(), 8, 51, "         7"); }, 1,
       [](const std::string& t) {
         // 1/8, 2/8, ...: the x fractions come first, on two lines.
         const int first = line_of(t, " 1.250000E-01 2.500000E-01");
         return std::vector<std::string>{
             "RDDF10: Error reading COVAL data (3)",
             "x fractions (record 30): NXFR1 is 7, the record holds 8 values (lines " +
                 std::to_string(first) + "-" + std::to_string(first + 1) + ")."};
       }},
      {"NYFR1 11 for 12 fractions after 12 x fractions",
       [] { return with_field(lid_cavity(12).text(), 8, 61, "        11"); }, 1,
       [](const std::string& t) {
         // Two full lines of x fractions, then two of y fractions: the x count is right.
         const int first = line_of(t, " 8.333334E-02 1.666667E-01") + 2;
         return std::vector<std::string>{
             "RDDF10: Error reading COVAL data (3)",
             "y fractions (record 31): NYFR1 is 11, the record holds 12 values (lines " +
                 std::to_string(first) + "-" + std::to_string(first + 1) + ")."};
       }},
      {"restart from another grid's fields", restarted_cavity, 1,
       [](const std::string&) {
         return std::vector<std::string>{
             " grid sizes in Q1 and PHI(DA) differ:",
             "File " + CaseDirectory().settings().restart_file() +
                 " holds the fields of a 4 x 4 x 1 grid, the run data give 8 x 8 x 1."};
       },
       {}, small_cavity_fields},
  };
  for (const Slip& slip : slips) {
    SCOPED_TRACE(slip.what);
    CaseDirectory dir;
    write_case_files(dir, slip.files);
    if (slip.before) slip.before(dir);
    const std::string brxdat = slip.brxdat();
    dir.write_file(dir.settings().reference(10)->name, brxdat);
    const SolverRun run = run_solver(dir, 60);
    EXPECT_EQ(run.exit_status, slip.exit_status) << run.out << run.err;
    const std::vector<std::string> lines = slip.lines(brxdat);
    for (const std::string& printed : {dir.read_file("result"), run.out})
      expect_lines_in_order(printed, lines);
    // A stop comes before any field is saved.
    if (slip.exit_status != 0 && !slip.before) {
      EXPECT_FALSE(dir.has_file(dir.settings().dump_file()));
    }
  }
}

// The two layers with their materials declared conduct as their properties say: the series
// resistance of the wall half-cells, the layers' faces and the face between them (the mean of 1
// and 2) is 0.1491667 m2K/W, so 100 K drive 670.39 W through the slab.
TEST(InputSlips, DeclaredMaterialsTakeTheirProperties) {
  const CaseResult r = run_case(two_layer_slab(true), kTwoLayerProps);
  EXPECT_NEAR(nett_source(r.print_out, "H1", "HOT"), 100.0 / 0.1491667, 0.01);
  EXPECT_NEAR(nett_source(r.print_out, "H1", "COLD"), -100.0 / 0.1491667, 0.01);
}

// A HOCS patch's value, TLPX or TLPX1, does not pick the scheme: the scheme named in SCHEME acts
// as named with either, the kappa scheme QUICK (4) and van Leer's limiter (11) alike. Each field
// is that of its scheme with the other value, bit for bit, and not upwind's.
TEST(InputSlips, SchemeActsAsNamedWhicheverHocsValue) {
  const CaseResult upwind = run_case(advection_row(20, 0, false));
  for (const int scheme : {4, 11}) {
    SCOPED_TRACE(scheme);
    BrxdatFile as_written = advection_row(20, scheme, false);
    BrxdatFile swapped = as_written;
    BrxdatRun& run = swapped.run(1);
    run.remove_covals("HOCS", "H1");
    run.coval("HOCS", "H1", run.get_real("FIXFLU"), run.get_real(scheme <= 5 ? "TLPX" : "TLPX1"));
    const CaseResult a = run_case(as_written), b = run_case(swapped);
    const std::vector<float>&x = a.fields.at("H1"), &y = b.fields.at("H1"), &u = upwind.fields.at("H1");
    ASSERT_EQ(x.size(), y.size());
    double apart = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
      EXPECT_EQ(x[k], y[k]) << k;
      apart = std::max(apart, static_cast<double>(std::fabs(x[k] - u[k])));
    }
    EXPECT_GT(apart, 1.0E-3) << "the field is upwind's";
  }
}

}  // namespace
}  // namespace braxo::testing_support
