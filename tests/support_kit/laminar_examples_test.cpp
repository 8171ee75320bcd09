// The example cases of the repository (composed in support/laminar_cases and its kin): the
// examples hold the kit's compositions, and each case converges to its physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/application_cases.hpp"
#include "support/body_fitted_cases.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/convection_cases.hpp"
#include "support/cvd_cases.hpp"
#include "support/cylinder_cutcell_case.hpp"
#include "support/duct_cases.hpp"
#include "support/example_files.hpp"
#include "support/test_readers.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/formula_cases.hpp"
#include "support/kinetics_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/multi_fluid_cases.hpp"
#include "support/multiblock_cases.hpp"
#include "support/nox_cases.hpp"
#include "support/particle_cases.hpp"
#include "support/radiation_cases.hpp"
#include "support/scrs_cases.hpp"
#include "support/run_solver.hpp"
#include "support/builtin_cases.hpp"
#include "support/turbulent_cases.hpp"
#include "support/timing.hpp"
#include "support/two_phase_cases.hpp"
#include "support/solid_stress_cases.hpp"

namespace braxo::testing_support {
namespace {

// The cases of examples/, each with the kit's composition of its run data and of the data files
// it reads (the deposition cases' databases).
// Each case carries the checksums of what its run writes: the dumped field file and the printed
// output less its clock lines. A change that must leave the results alone (a faster loop, a
// routine split in two) is checked against them; a change that alters results on purpose
// records the new ones (BRAXO_PRINT_CHECKSUMS=1 prints them) and says why in its history.
struct ExampleCase {
  const char* name;
  BrxdatFile (*compose)();
  uint64_t fields;   // FNV-1a of the dump file
  uint64_t printed;  // FNV-1a of the printed output without its clock lines
  CaseFiles (*files)() = nullptr;
  // The run goes through every sweep to LSWEEP by design (the condenser takes the end of a sweep
  // as converged only when its trigger file asks for it).
  bool every_sweep = false;
  // How each run's sweeps end, a letter a run, as its README says: C converged with every
  // residual ratio below 1 (every run, when null), P converged to the precision of the field
  // store, S stopped on residuals that stopped changing, N not converged, E no variable solved.
  // A transient run's letter is its steps' worst.
  const char* endings = nullptr;
};
const ExampleCase kExamples[] = {
    {"lid_cavity", [] { return lid_cavity(); },
     0x42832b22c9c8a963ull, 0xfb972949a0f86f46ull},
    {"plane_channel", [] { return plane_channel(); },
     0x4466ab42c39f67f6ull, 0xe68493b00d8d3c1cull},
    {"conduction", conduction,
     0xee0da5bd1c1fbb63ull, 0x57ff0e71ef166cb0ull},
    {"formula_conduction", [] { return formula_conduction(); },
     0xbad62cb01d5b9a20ull, 0x730f99a2037006b2ull, nullptr, false, "P"},
    {"moving_box", [] { return box_in_channel(true); },
     0x041f1c0c7f22e45aull, 0xd9a8d5d0eeabefc9ull, nullptr, false, "P"},
    // The run-time monitor is on (TSTSWP 10001, OUTPUT 154): its printed output differs from that
    // of the run without it, its fields do not.
    {"buoyant_cavity", [] { return buoyant_cavity(); },
     0xa7878535c6becc40ull, 0xb49a0e8217f7e253ull},
    {"radiation_enclosure", [] { return radiation_enclosure(); },
     0xf1bc707087fa5e36ull, 0xdf5addeb54fa67ddull},
    {"lid_cavity_amg", [] { return lid_cavity_amg(); },
     0xfe23df631f8b0635ull, 0x717d2ba9d03e80ebull},
    {"lid_cavity_fine", [] { return coupled_smart_cavity(128, 1.0e-2); },
     0x7fe4f742af4c6ef4ull, 0x56451d3709a23f99ull},
    {"radiation_plates", radiation_plates,
     0xee0d373461d5b306ull, 0x07fe6071df171fbfull, nullptr, false, "CCN"},
    {"nox_zeldovich", [] { return nox_box(); },
     0x1e970b60725b8ea7ull, 0xc3b348ea2ba6815cull},
    {"particle_channel", [] { return particle_channel(); },
     0xc33e9eecd429d364ull, 0x3fa2a1b9f46712a7ull},
    {"cvd_film", [] { return cvd_film(); },
     0x2a19887e3d28def1ull, 0x9ec9733fa853d930ull, [] { return cvd_film_files(); }, false, "N"},
    {"cvd_channel", [] { return cvd_channel(); },
     0x34d662f0c8fad6a9ull, 0x4bd1cada15eefa87ull, [] { return cvd_channel_files(); }},
    {"skewed_advection", skewed_advection_example,
     0x55764a1b0c90761cull, 0xe71e6d5cc149bb76ull},
    {"radial_nozzle", [] { return radial_nozzle(); },
     0xe40755f9f7badc71ull, 0xf4784a2ab7c47c2bull},
    {"h2_air_ignition", [] { return h2_air_ignition(); },
     0x0cccc9688e8fae3eull, 0xba45b626e91aa1ceull},
    {"lid_cavity_3d", [] { return lid_cavity_3d(); },
     0x965dacad8c93b8f9ull, 0x174747ae6737c1f9ull, nullptr, false, "P"},
    {"h2_air_duct", [] { return h2_air_duct(); },
     0xfc9a7f687c4dd8baull, 0x93bf6d06a3d44719ull, nullptr, false, "P"},
    {"plate_drop", [] { return plate_drop(); },
     0xc4801f309c75bc6full, 0x7e15dc5c7a8dd9e2ull},
    {"thin_plate", [] { return thin_plate(); },
     0x42102b8cc39fff2cull, 0x23c7b631ffbc28e7ull, thin_plate_files, false, "P"},
    {"turbulent_channel", [] { return turbulent_channel(); },
     0xcd0b3bf343c178b0ull, 0xb0aa99d566dcdaa4ull},
    {"backward_step", backward_step,
     0x4fde006326bee9f9ull, 0x10e8d50e9164e539ull},
    {"solid_bar_clamped", [] { return clamped_bar(); },
     0x7d45cd4607cc321full, 0x19d41550ebd12ddeull},
    {"solid_bar_free", [] { return free_bar(); },
     0xb5a3849576217e30ull, 0xdf0f066a0b2a81cbull},
    {"thick_cylinder", [] { return thick_cylinder(); },
     0xb74d8e944574d57eull, 0x4c7d9991627c0728ull},
    {"developed_duct", [] { return developed_duct(); },
     0x666ee0fe9183d9edull, 0x16e5253e7132bbcbull, nullptr, false, "PC"},
    {"bfc_cavity", [] { return bfc_cavity(); },
     0xebb10265cf4e9f8dull, 0x754c23cc9534b9b6ull, [] { return bfc_cavity_files(); }},
    {"bfc_annulus", [] { return bfc_annulus(); },
     0x4c2245fa6a9892c6ull, 0xdbe22596003fdba9ull, [] { return bfc_annulus_files(); }},
    {"bfc_channel", [] { return bfc_channel(); },
     0xb48c274432d1673full, 0xc5aa77c8625e5f5bull, [] { return bfc_channel_files(); }},
    {"bfc_couette", [] { return bfc_couette(); },
     0x888f2bb727cdc4fdull, 0x6b408ce517d0ba84ull, [] { return bfc_couette_files(); }},
    {"gbfs_lid_cavity", [] { return gbfs_cavity(); },
     0xe10eeee70429eb4eull, 0xf85c29acb64d1b3full, [] { return bfc_cavity_files(64, 0.0); }},
    {"ccv_annulus_bend", [] { return ccv_bend(); },
     0x5915a810efe9dff5ull, 0x56861c88c37ef036ull, [] { return ccv_bend_files(); }},
    {"electrolytic_column", [] { return electrolytic_column(); },
     0x5aa1089f32d9ad35ull, 0x8d66b41f9273e565ull, electrolytic_column_files},
    {"fan_duct", [] { return fan_duct_matching(); },
     0x07473c94f344b837ull, 0x9ec874f48e856168ull, fan_duct_files, false, "P"},
    {"coal_devolatilisation", coal_devolatilisation,
     0x9ee39a71887884eaull, 0xa7df7efe7d4b7398ull},
    {"atmospheric_inlet", atmospheric_inlet, 0x9c7cc28d2db6581eull, 0x9aa32222699fd9c9ull},
    {"furnace_tube_bank", furnace_tube_bank,
     0x1df828483aad4550ull, 0x468e224d67df7eb8ull},
    {"rsm_channel", [] { return rsm_channel(); },
     0xe6721636abd501d0ull, 0x397c7a1eaeb59a73ull},
    {"settling_column", [] { return settling_column(); },
     0xf51dcc4ee21c22efull, 0xcf22bb1c6d0577ebull, nullptr, false, "N"},
    {"two_fluid_column", [] { return two_fluid_column(); },
     0xb35ed3662d75d34cull, 0x596fe24c79c15c3eull},
    {"liquid_height_tank", [] { return liquid_height_tank(); },
     0x8ce619fee9bf0f0eull, 0x56c54a89be2eca21ull, liquid_height_tank_files},
    {"sloshing_tank", [] { return sloshing_tank(); },
     0x74c504c42ca6d412ull, 0x0cf15c6c6c9eab44ull, sloshing_tank_files, true, "N"},
    {"scrs_mixing_layer", [] { return scrs_mixing_layer(); },
     0x5270af40b1e3352dull, 0x4d063ea693ea22cbull,
     [] { return CaseFiles{{"q1", mixing_layer_q1()}}; }, false, "P"},
    // Two of run 2's steps end on residuals that stopped changing, not converged, the second
    // with F2's balance not to be told closed, which the run says (README).
    {"mfm_mixing", mfm_mixing,
     0x3011e6e0206e16a3ull, 0x2678f85832e2bec5ull, nullptr, false, "PN"},
    {"condenser_bundle", condenser_bundle,
     0x3b71337c31f0c61bull, 0xd186c0b71a019a03ull, nullptr, true, "E"},
    {"fgem_conduction", fgem_conduction,
     0xf7626fca0a01e1fdull, 0x5ba6f7fb3d76e25cull, fgem_conduction_files, false, "P"},
    {"multiblock_conduction", [] { return multiblock_conduction(); },
     0xbf7fa4e89a8c189bull, 0x0be1ff5e7246e583ull, [] { return multiblock_conduction_files(); }},
    // The summed residuals of the second-order convection stall above the fixed references, which
    // the linear solves work to: each run makes its LSWEEP sweeps (README).
    {"cylinder_cutcell", [] { return cylinder_cutcell(); },
     0x5a7569f6b45ef8aeull, 0xd21254a5f2028cf8ull, cylinder_cutcell_files, true, "NN"},
    {"sliding_couette", [] { return sliding_couette(); },
     0x0e5a4917432c58d8ull, 0x9a374addd306b4c7ull, [] { return sliding_couette_files(); }},
    {"fgem_cavity", [] { return fgem_cavity(); },
     0x93ccb1331ff88de9ull, 0xa184c61f8a040457ull, [] { return fgem_cavity_files(); }},
    {"annulus_cutcell", [] { return annulus_cutcell(); },
     0x5b8a6d5a3c8fa86eull, 0x2695a680a009b4a7ull, annulus_cutcell_files},
    {"multiblock_channel", [] { return multiblock_channel(2); },
     0xd217f7df39ee05e4ull, 0xa3c43e512e269ddeull, [] { return multiblock_channel_files(2); }}};

uint64_t fnv1a(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The printed output without the lines that carry the date, the time of day or a measured time,
// and the line of the work array's length, which is the build's setting, not the run's.
// A figure as printed: its value, its significant digits and the unit of its last digit.
struct Figure {
  double value = 0.0;
  int digits = 0;
  double last_digit = 1.0;
};

Figure figure_of(const std::string& text) {
  Figure f;
  f.value = std::atof(text.c_str());
  const std::size_t e = text.find_first_of("eE");
  const std::string mantissa = text.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
  f.last_digit = std::pow(10.0, exponent - decimals);
  std::string digits;
  for (char c : mantissa)
    if (c >= '0' && c <= '9') digits += c;
  f.digits = static_cast<int>(digits.size() - std::min(digits.size(), digits.find_first_not_of('0')));
  return f;
}

const std::regex kNumber(R"([-+]?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?)");

std::vector<std::string> numbers_in(const std::string& text) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kNumber); it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  return found;
}

// The figures a summary measured (each line's text before its reference, its "Run n ...:" label
// left out) that its README does not state: a README figure states one when the two agree to
// the coarser one's last digit and it has as many significant digits (up to 3). The README's
// thousands may be set apart by a blank ("37 591").
std::vector<std::string> figures_the_readme_lacks(const std::string& said, const std::string& readme) {
  const std::string joined = std::regex_replace(readme, std::regex(R"((\d) (\d{3})\b)"), "$1$2");
  std::vector<Figure> stated;
  for (const std::string& n : numbers_in(joined)) stated.push_back(figure_of(n));
  std::vector<std::string> lacking;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);) {
    std::smatch cut;
    std::string measured = std::regex_search(line, cut, std::regex("reference|expected"))
                               ? line.substr(0, static_cast<std::size_t>(cut.position(0)))
                               : line;
    measured = std::regex_replace(measured, std::regex(R"(^Run \d+[^:]*:)"), "");
    for (const std::string& n : numbers_in(measured)) {
      const Figure m = figure_of(n);
      if (m.digits < 2) continue;
      const bool found = std::any_of(stated.begin(), stated.end(), [&](const Figure& r) {
        if (r.digits < std::min(3, m.digits)) return false;
        const double unit = std::max(r.last_digit, m.last_digit);
        return std::fabs(r.value) >= unit && std::fabs(m.value - r.value) <= 0.5 * unit * (1.0 + 1.0E-9);
      });
      if (!found) lacking.push_back(n);
    }
  }
  return lacking;
}

std::string without_clock_lines(const std::string& printed) {
  static const std::regex clock(
      R"(\d\d:\d\d:\d\d|CLOCK TIME|Clock time|TIME/\(|F-array locations available)");
  std::string kept;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);)
    if (!std::regex_search(line, clock)) kept += line + "\n";
  return kept;
}

TEST(LaminarExamples, EachCaseIsTheKitsComposition) {
  std::set<std::string> listed, present;
  for (const ExampleCase& c : kExamples) listed.insert(c.name);
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(BRAXO_SOURCE_TREE) + "/examples"))
    if (entry.is_directory()) present.insert(entry.path().filename().string());
  EXPECT_EQ(present, listed) << "every case of examples/ is composed by the kit and run here";
  for (const ExampleCase& c : kExamples) {
    expect_example_file(c.name, "brxdat", c.compose().text());
    if (c.files != nullptr)
      for (const auto& [file, text] : c.files()) expect_example_file(c.name, file, text);
  }
}

// How many times a run says "sweeping terminated before lsweep" when its sweeps end on their own:
// once, with the fields of its last sweep, in a steady run; in a transient run at the end of
// every step whose fields are due (the multiples of NTPRIN, taken within 1..LSTEP, and the last
// step), for each step's sweeps end on their own. The notice comes also in the steps outside
// ISTPRF..ISTPRL, whose field values are left out.
// The field print of a sweep comes once in each pass over the slabs: the solved whole-field
// variables other than the pressure take one pass, and each whole-field velocity one of its own.
// With the object set-up (ASAP) on a one-slab grid every solved variable is made whole-field.
// A run with embedded fine grids makes each of these prints once per domain: the main grid and
// one grid per FINE_GRID_VOL object.
size_t domains(const BrxdatRun& run) {
  size_t n = 1;
  for (const std::string& entry : run.written().named_data)
    if (entry.rfind("IGESTYPE", 0) == 0 && entry.find("FINE_GRID_VOL") != std::string::npos) ++n;
  return n;
}

size_t slab_passes(const BrxdatRun& run) {
  const bool objects_one_slab = run.get_logical("ASAP") && run.get_integer("NZ") == 1;
  bool others = false;
  size_t velocities = 0;
  for (const VariableData& v : run.written().variables) {
    if (v.number <= 1 || v.ISLN <= 0) continue;
    const bool solved = v.ISLN % 3 == 0;
    if (!(v.ISLN % 15 == 0 || (objects_one_slab && solved))) continue;
    if (v.number >= 3 && v.number <= 8) ++velocities;
    else others = true;
  }
  return (1 + velocities + (others ? 1 : 0)) * domains(run);
}

// The fields of a run across several slabs are printed as plane tables, which carry no notice,
// when the run asks for them (YZPR, XZPR) or its grid is one cell wide across the slabs (one
// column: y-z planes; one row: x-z planes); the examples' fields are held in memory.
bool plane_print(const BrxdatRun& run) {
  const int nx = run.get_integer("NX"), ny = run.get_integer("NY"), nz = run.get_integer("NZ");
  if (nz <= 1 || run.get_logical("PARAB")) return false;
  return run.get_logical("YZPR") || nx == 1 || ((run.get_logical("XZPR") || ny == 1) && nx > 1);
}

size_t convergence_prints(const BrxdatRun& run) {
  if (plane_print(run)) return 0;
  if (run.get_logical("STEADY")) return slab_passes(run);
  const int first = run.get_integer("FSTEP"), last = run.get_integer("LSTEP");
  const int every = std::max(1, std::min(run.get_integer("NTPRIN"), last));
  size_t printed = 0;
  for (int step = first; step <= last; ++step)
    if (step == last || step % every == 0) ++printed;
  return printed * slab_passes(run);
}

// The letter of each run's ending (ExampleCase::endings), from the lines that close the run's
// printed output before its "QNTREL RUN NUMBER" line: the worst of C (converged, every ratio
// below 1), P (the precision of the field store), S (stopped on residuals that stopped changing)
// and N (not converged), or E (no variable solved); - when the run has no ending line.
std::string run_endings(const std::string& printed) {
  static constexpr std::string_view kRunEnd = "QNTREL RUN NUMBER";
  std::string letters;
  size_t from = 0;
  for (size_t end = printed.find(kRunEnd); end != std::string::npos;
       from = end, end = printed.find(kRunEnd, end + kRunEnd.size())) {
    char worst = '-';
    bool said = false;
    for (const std::string& line : ending_lines(printed.substr(from, end - from))) {
      char c = 0;
      if (line.starts_with("Not converged") || line.find("not converged") != std::string::npos ||
          line.find("before converging") != std::string::npos) c = 'N';
      else if (line.find("stopped changing") != std::string::npos) c = 'S';
      else if (line.find("precision of the field store") != std::string::npos) c = 'P';
      else if (line.find("every residual ratio below 1") != std::string::npos) c = 'C';
      else if (line.find("no variable solved") != std::string::npos) c = 'E';
      if (c == 0) continue;
      const std::string_view rank = "CPSNE";
      worst = said && rank.find(worst) > rank.find(c) ? worst : c;
      said = true;
    }
    letters += worst;
  }
  return letters;
}

// Every example as it stands, run from its own run-data file: it ends normally, and each of its
// runs stops before its LSWEEP (the kit's composition gives it; in a transient run, every time
// step does) with "sweeping terminated before lsweep" in its printed output (above its slab
// tables: a run printing plane tables has none), and ends as its
// README says (ExampleCase::endings): converged, or stopped on residuals that stopped changing. A
// case that goes through every sweep by design reaches LSWEEP without the notice.
// One test per example, so that the examples run side by side.
class EveryExample : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(EveryExample, ConvergesAsItStands) {
  const auto& [name, compose, expected_fields, expected_printed, files, every_sweep, endings] =
      GetParam();
  // The case's own data files come along (a radiation case's RADI.DAT); its README and
  // summary script are not read by the solver.
  CaseDirectory dir;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::string(BRAXO_SOURCE_TREE) + "/examples/" + name)) {
    const std::string file = entry.path().filename().string();
    if (file != "README.md" && file != "summary")
      dir.write_file(file, read_text_file(entry.path().string()));
  }
  // The limit catches a hung run; the 3-D cavity alone takes about a minute under the sanitizers.
  const SolverRun run = run_solver(dir, 300);
  EXPECT_EQ(run.exit_status, 0) << name << "\n" << run.err;
  BrxdatFile file = compose();
  const std::string printed = dir.read_file("result");
  size_t expected = 0;
  for (int r = 1; r <= file.run_count(); ++r) expected += convergence_prints(file.run(r));
  EXPECT_EQ(convergence_notices(printed), every_sweep ? 0 : expected) << name;
  EXPECT_EQ(run_endings(printed),
            endings != nullptr ? std::string(endings) : std::string(file.run_count(), 'C'))
      << name;
  const uint64_t fields = fnv1a(dir.read_file(dir.settings().dump_file()));
  const uint64_t printed_sum = fnv1a(without_clock_lines(printed));
  if (std::getenv("BRAXO_PRINT_CHECKSUMS") != nullptr)
    std::printf("    {\"%s\", ..., 0x%016llxull, 0x%016llxull},\n", name,
                static_cast<unsigned long long>(fields),
                static_cast<unsigned long long>(printed_sum));
  EXPECT_EQ(fields, expected_fields) << name << ": the dumped fields changed";
  EXPECT_EQ(printed_sum, expected_printed) << name << ": the printed output changed";
  // The case's summary script, where it has one, prints its key figure against its reference
  // from the files of this run, as `make run` shows it.
  const std::string summary = std::string(BRAXO_SOURCE_TREE) + "/examples/" + name + "/summary";
  if (std::filesystem::exists(summary)) {
    const SolverRun said = run_program("/bin/sh", {summary}, dir.path(), 30);
    EXPECT_EQ(said.exit_status, 0) << name << " summary\n" << said.err;
    EXPECT_EQ(said.err, "") << name << " summary";
    EXPECT_TRUE(std::regex_search(said.out, std::regex(R"(\d\.\d)")) &&
                std::regex_search(said.out, std::regex("reference|expected")))
        << name << " summary prints no figure against a reference:\n" << said.out;
    // What the summary measures, the README states.
    const std::string readme =
        read_text_file(std::string(BRAXO_SOURCE_TREE) + "/examples/" + name + "/README.md");
    for (const std::string& lacking : figures_the_readme_lacks(said.out, readme))
      ADD_FAILURE() << name << ": the summary's " << lacking << " is no figure of its README:\n"
                    << said.out;
  }
  for (int r = 1; r <= file.run_count(); ++r) {
    char key[40];
    std::snprintf(key, sizeof key, "RUN NO.%4d  ENDED AT ISWEEP=", r);
    const size_t at = run.out.find(key);
    ASSERT_NE(at, std::string::npos) << name << " run " << r << "\n" << run.out;
    const int last = std::atoi(run.out.c_str() + at + std::strlen(key));
    EXPECT_GT(last, 1) << name << " run " << r;
    if (every_sweep) EXPECT_EQ(last, file.run(r).get_integer("LSWEEP")) << name << " run " << r;
    else EXPECT_LT(last, file.run(r).get_integer("LSWEEP")) << name << " run " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(LaminarExamples, EveryExample, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<ExampleCase>& info) {
                           return std::string(info.param.name);
                         });


// The printed output of run `run` (1-based) of a file: from the end of the run before it to its
// "QNTREL RUN NUMBER" line.
std::string run_print(const std::string& printed, int run) {
  static constexpr std::string_view kRunEnd = "QNTREL RUN NUMBER";
  size_t from = 0, end = printed.find(kRunEnd);
  for (int r = 1; r < run && end != std::string::npos; ++r) {
    from = end;
    end = printed.find(kRunEnd, end + kRunEnd.size());
  }
  return printed.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The sweeps of a run's last "... in N sweeps" ending line (-1 when it has none).
int ending_sweeps(const std::string& run_printed) {
  int n = -1;
  for (const std::string& line : ending_lines(run_printed)) {
    const size_t at = line.find(" in ");
    if (at != std::string::npos && line.find(" sweeps") != std::string::npos)
      std::sscanf(line.c_str() + at + 4, "%d", &n);
  }
  return n;
}

// The components of the vectors the examples store: a component is measured against its
// vector's magnitude (a cross-current that is round-off of the current is no field of its own).
const std::vector<std::vector<std::string>> kVectors = {
    {"U1", "V1", "W1"}, {"U2", "V2", "W2"}, {"JX", "JY", "JZ"}, {"BX", "BY", "BZ"},
    {"FX", "FY", "FZ"}};

// The largest magnitude of a field's values (marks left out), at least 1.
double field_scale(const std::vector<float>& x) {
  double scale = 1.0;
  for (const float v : x)
    if (std::isfinite(v) && std::fabs(v) <= 1.0e15f) scale = std::max(scale, double(std::fabs(v)));
  return scale;
}

// The largest difference of each field two runs dumped, over the field's largest magnitude
// (absolute where the field is below 1; a vector's component over its vector's).
std::map<std::string, double> field_differences(const CaseResult& a, const CaseResult& b) {
  std::map<std::string, double> d;
  for (const auto& [name, x] : a.fields) {
    const auto found = b.fields.find(name);
    if (found == b.fields.end() || found->second.size() != x.size()) {
      d[name] = 1.0e30;
      continue;
    }
    double scale = field_scale(x);
    for (const std::vector<std::string>& vector : kVectors)
      if (std::find(vector.begin(), vector.end(), name) != vector.end())
        for (const std::string& component : vector)
          if (a.fields.contains(component))
            scale = std::max(scale, field_scale(a.fields.at(component)));
    double worst = 0.0;
    for (size_t k = 0; k < x.size(); ++k) {
      if (!std::isfinite(x[k]) || std::fabs(x[k]) > 1.0e15f) continue;  // marks, not values
      worst = std::max(worst, std::fabs(double(x[k]) - double(found->second[k])));
    }
    d[name] = worst / scale;
  }
  return d;
}

// The stored variables of a run, by number and name (names beginning "#" are the system's).
std::vector<std::pair<int, std::string>> stored_variables(const BrxdatRun& run) {
  std::vector<std::pair<int, std::string>> stored;
  for (const VariableData& v : run.written().variables) {
    const std::string name(v.NAME.trimmed());
    if (v.ISLN > 0 && v.ISLN % 2 == 0 && !name.empty() && name[0] != '#')
      stored.emplace_back(v.number, name);
  }
  return stored;
}

// A case directory holding the example's own data files.
void write_example_files(const CaseDirectory& dir, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(
           std::string(BRAXO_SOURCE_TREE) + "/examples/" + name)) {
    const std::string file = entry.path().filename().string();
    if (file != "README.md" && file != "summary")
      dir.write_file(file, read_text_file(entry.path().string()));
  }
}

// The examples whose runs are cheap enough for the sanitizer build (a few seconds there).
bool cheap_example(const std::string& name) {
  static const std::set<std::string> kCheap = {
      "conduction", "formula_conduction", "fgem_conduction", "multiblock_conduction",
      "liquid_height_tank", "solid_bar_clamped", "solid_bar_free", "sliding_couette",
      "bfc_couette", "annulus_cutcell"};
  return kCheap.count(name) != 0;
}

// How an example is continued: as a later run of its file that picks up the fields, or as a run
// of its own that reads them from the field file.
enum class Continued { pickup, restart };

// Continuations that do not yet go on from where the first run stood, each with what it does.
struct NotYetContinued {
  const char* example;
  Continued how;
  const char* what;
};
// (None at present: every example continues.)
const std::vector<NotYetContinued> kNotYetContinued;

const char* not_yet_continued(const std::string& example, Continued how) {
  for (const NotYetContinued& n : kNotYetContinued)
    if (example == n.example && how == n.how) return n.what;
  return nullptr;
}

// Every example continued from where its run left it, in two ways: as a later run of its file
// that picks up the fields (PICKUP), and as a run of its own that reads them from the field file
// (READFI for each stored variable). Each continued run ends as the run before it did, or
// better. A steady run continued from its fields takes a few sweeps, or a few per cent of the
// sweeps the whole run took (an ending on stalled residuals waits for a record of the
// residuals); one that ended at the field store's precision and is picked up takes three. Its
// fields are those of the run before it to the convergence tolerance; a transient run split at
// its middle step ends with the fields of the whole run. A
// run that goes through every sweep by design continues through them again: its sweeps are not
// bounded, and its fields are those of the run that makes both parts' sweeps at once.
class ContinuedExample : public ::testing::TestWithParam<ExampleCase> {};

void PrintTo(const ExampleCase& c, std::ostream* out) { *out << c.name; }

TEST_P(ContinuedExample, PicksUpAndRestartsFromItsFieldFile) {
  const ExampleCase& c = GetParam();
  if (kSanitizedBuild && !cheap_example(c.name)) GTEST_SKIP() << "run in the plain build";
  const BrxdatFile base = c.compose();
  const int last = base.run_count();
  BrxdatRun run = const_cast<BrxdatFile&>(base).run(last);
  const bool steady = run.get_logical("STEADY");
  const int fstep = std::max(run.get_integer("FSTEP"), 1), lstep = run.get_integer("LSTEP");
  const int middle = (fstep + lstep) / 2;
  const std::vector<float> times = run.written().fractions[3];

  // A steady run's first part is the whole run: its field file is the one the restart reads.
  CaseDirectory whole_dir, restart_dir;
  write_example_files(whole_dir, c.name);
  write_example_files(restart_dir, c.name);
  const CaseResult whole = run_case(steady ? restart_dir : whole_dir, base, 300);
  const std::string whole_ending = run_endings(whole.print_out).substr(last - 1, 1);
  const int whole_sweeps = ending_sweeps(run_print(whole.print_out, last));
  const int sweep_bound = std::max(whole_ending == "C" ? 5 : 40, whole_sweeps / 20);
  // A steady run that goes through every sweep by design need not have settled by its end: its
  // continuation is held to the run that makes the sweeps of both parts at once.
  std::optional<CaseResult> run_on;
  if (steady && c.every_sweep) {
    BrxdatFile file = base;
    file.run(last).set("LSWEEP", 2 * run.get_integer("LSWEEP"));
    CaseDirectory dir;
    write_example_files(dir, c.name);
    run_on = run_case(dir, file, 300);
  }
  const CaseResult& reference = run_on ? *run_on : whole;

  // The first part: the whole file, its last run ending at the middle step when transient; the
  // continuation: the last run again, from the step after it.
  auto first_part = [&] {
    BrxdatFile file = base;
    if (!steady) file.run(last).set("LSTEP", middle).fractions('T', times);
    return file;
  };
  auto continuation = [&] {
    BrxdatRun r = run;
    if (!steady) r.set("FSTEP", middle + 1).fractions('T', times);
    return r;
  };
  auto expect_continues = [&](const std::string& how, const std::string& ending,
                              const std::string& printed, const CaseResult& continued) {
    // As the run before it ended, or better. Both converged endings rank alike: a residual at
    // its round-off floor lies below or above its own reference as the rounding of the fields it
    // is taken from falls, so that the same fields may end with every ratio below 1 or at the
    // store's precision (the conduction slab's H1: 4.0E-6 and 1.0E-5 about a reference between,
    // its floor 1.6E-5).
    auto rank = [](const std::string& e) {
      return std::string_view("CSN").find(e == "P" ? "C" : e);
    };
    if (whole_ending == "E" || rank(whole_ending) == std::string_view::npos) {
      EXPECT_EQ(ending, whole_ending) << c.name << " " << how;
    } else {
      EXPECT_LE(rank(ending), rank(whole_ending)) << c.name << " " << how << ": " << ending;
    }
    if (steady && !c.every_sweep) {
      EXPECT_LE(ending_sweeps(printed), sweep_bound) << c.name << " " << how;
      // Picked up in the work array, fields that ended at the store's precision do not move: the
      // first two sweeps show it, and the one after them is the last. (The field file holds
      // seven digits, which may lie some spacings off: a run from it moves back.)
      if (how == "PICKUP" && whole_ending == "P") {
        EXPECT_LE(ending_sweeps(printed), 3) << c.name << " " << how;
      }
    }
    for (const auto& [field, worst] : field_differences(reference, continued))
      EXPECT_LE(worst, steady ? 3.0e-3 : 1.0e-4) << c.name << " " << how << ": field " << field;
  };

  if (not_yet_continued(c.name, Continued::pickup) == nullptr) {
    BrxdatFile file = first_part();
    file.add_run(continuation()).set("PICKUP", true);
    CaseDirectory dir;
    write_example_files(dir, c.name);
    const CaseResult r = run_case(dir, file, 300);
    expect_continues("PICKUP", run_endings(r.print_out).substr(last, 1),
                     run_print(r.print_out, last + 1), r);
  }
  if (not_yet_continued(c.name, Continued::restart) == nullptr) {
    const CaseDirectory& dir = restart_dir;
    if (!steady) run_case(dir, first_part(), 300);
    BrxdatFile file;
    BrxdatRun& restart = file.add_run(continuation());
    const double readfi = restart.get_real("READFI");
    for (const auto& [number, name] : stored_variables(restart))
      restart.variable(number, name).set("FIINIT", readfi);
    const CaseResult r = run_case(dir, file, 300);
    expect_continues("READFI", run_endings(r.print_out), r.print_out, r);
  }
}

INSTANTIATE_TEST_SUITE_P(LaminarExamples, ContinuedExample, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<ExampleCase>& info) {
                           return std::string(info.param.name);
                         });

// A steady example that ends at the field store's precision stops within a tenth of its sweeps
// after its fields last moved by more than 1E-6 of their ranges: the same run stopped at nine
// tenths of its sweeps leaves some field further than that from where it ends. (A run of fewer
// than 20 sweeps is left out: its last sweep, the one after the test held, is a tenth already.)
class PrecisionEndingExample : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(PrecisionEndingExample, StopsWithinATenthOfItsSweepsOfItsFieldsLastMoving) {
  const ExampleCase& c = GetParam();
  if (kSanitizedBuild && !cheap_example(c.name)) GTEST_SKIP() << "run in the plain build";
  BrxdatFile file = c.compose();
  const int last = file.run_count();
  if (!file.run(last).get_logical("STEADY")) GTEST_SKIP() << "transient";
  CaseDirectory whole_dir;
  write_example_files(whole_dir, c.name);
  const CaseResult whole = run_case(whole_dir, file, 300);
  ASSERT_EQ(run_endings(whole.print_out).substr(last - 1, 1), "P") << c.name;
  const int sweeps = ending_sweeps(run_print(whole.print_out, last));
  if (sweeps < 20) GTEST_SKIP() << sweeps << " sweeps";

  file.run(last).set("LSWEEP", sweeps * 9 / 10);
  CaseDirectory cut_dir;
  write_example_files(cut_dir, c.name);
  const CaseResult cut = run_case(cut_dir, file, 300);
  double farthest = 0.0;
  std::string which;
  for (const auto& [name, ended] : whole.fields) {
    const auto found = cut.fields.find(name);
    if (found == cut.fields.end() || found->second.size() != ended.size()) continue;
    float low = HUGE_VALF, high = -HUGE_VALF;
    for (const float v : ended) {
      if (!std::isfinite(v) || std::fabs(v) > 1.0e15f) continue;  // marks, not values
      low = std::min(low, v);
      high = std::max(high, v);
    }
    if (!(high > low)) continue;
    for (size_t k = 0; k < ended.size(); ++k) {
      if (!std::isfinite(ended[k]) || std::fabs(ended[k]) > 1.0e15f) continue;
      const double apart = std::fabs(double(ended[k]) - double(found->second[k])) / (high - low);
      if (apart > farthest) farthest = apart, which = name;
    }
  }
  EXPECT_GT(farthest, 1.0e-6) << c.name << " ends at sweep " << sweeps << ": at sweep "
                              << sweeps * 9 / 10 << " " << which << " lay " << farthest
                              << " of its range from its end";
}

// The examples whose last run ends at the field store's precision by their READMEs.
std::vector<ExampleCase> precision_examples() {
  std::vector<ExampleCase> chosen;
  for (const ExampleCase& c : kExamples)
    if (c.endings != nullptr && std::string_view(c.endings).ends_with('P') && !c.every_sweep)
      chosen.push_back(c);
  return chosen;
}

INSTANTIATE_TEST_SUITE_P(LaminarExamples, PrecisionEndingExample,
                         ::testing::ValuesIn(precision_examples()),
                         [](const ::testing::TestParamInfo<ExampleCase>& info) {
                           return std::string(info.param.name);
                         });

// A run's density follows its pressure where a run's RHO1 or RHO2 is a law in p: TLPX3 (A p^B +
// C), the ideal gases TLPX5 and TLPX6, the mixtures TLPX7, the deposition model's TLPX8 and the
// chemistry's TLPX9.
bool density_follows_pressure(BrxdatFile& file) {
  for (int k = 1; k <= file.run_count(); ++k) {
    const BrxdatRun& run = file.run(k);
    for (const char* density : {"RHO1", "RHO2"})
      for (const char* law : {"TLPX3", "TLPX5", "TLPX6", "TLPX7", "TLPX8", "TLPX9"})
        if (run.get_real(density) == run.get_real(law)) return true;
  }
  return false;
}

constexpr double kPressureLevel = 1.0e5;
constexpr int kP1 = 1, kR1 = 9;

// 1E5 Pa added to P1's initial value and to every fixed pressure (a P1 COVAL's value; an R1
// COVAL's value where its coefficient makes the flow follow the pressure difference).
bool has_pressure(const BrxdatRun& run) {
  for (const VariableData& v : run.written().variables)
    if (v.number == kP1) return true;
  return false;
}

void add_pressure_level(BrxdatFile& file) {
  for (int k = 1; k <= file.run_count(); ++k) {
    BrxdatRun& run = file.run(k);
    if (!has_pressure(run)) continue;
    VariableSettings& p1 = run.variable("P1");
    p1.set("FIINIT", p1.data().FIINIT + kPressureLevel);
    const float fixflu = run.get_real("FIXFLU");
    for (CovalEntry& c : run.covals()) {
      const bool pressure = (c.variable == kP1 || c.variable == kR1) && c.coefficient != fixflu;
      if (pressure) c.value = static_cast<float>(c.value + kPressureLevel);
    }
  }
}

// The largest difference of the velocities over their range.
double velocities_off(const CaseResult& a, const CaseResult& b) {
  double most = 0.0;
  for (const char* name : {"U1", "V1", "W1", "U2", "V2", "W2"}) {
    if (!a.fields.contains(name) || !b.fields.contains(name)) continue;
    const std::vector<float>& x = a.fields.at(name);
    const std::vector<float>& y = b.fields.at(name);
    const auto [low, high] = std::minmax_element(y.begin(), y.end());
    const double range = std::max(1.0e-30, static_cast<double>(*high - *low));
    for (size_t i = 0; i < std::min(x.size(), y.size()); ++i)
      most = std::max(most, std::fabs(x[i] - y[i]) / range);
  }
  return most;
}

// The kind of each run's ending: converged (to every ratio below 1 or to the store's precision),
// stopped on stalled residuals, not converged, or no variable solved.
std::string ending_kinds(const std::string& printed) {
  std::string kinds = run_endings(printed);
  std::replace(kinds.begin(), kinds.end(), 'P', 'C');
  return kinds;
}

// Every example whose density does not follow its pressure, run again with 1E5 Pa added to its
// pressures: it ends as the example does (the same kind of ending, its velocities within 1E-3 of
// their range), or says that the store cannot resolve the level (naming PRESS0) and still ends
// truthfully: a claim of convergence only with its velocities within a few of the store's
// spacings at that level (2^-7 Pa) over the pressure differences that drive them.
class PressureLevelExample : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(PressureLevelExample, EndsAsItDoesOrWarnsAndEndsTruthfully) {
  const ExampleCase& c = GetParam();
  if (kSanitizedBuild && !cheap_example(c.name) && std::string_view(c.name) != "lid_cavity")
    GTEST_SKIP() << "run in the plain build";
  BrxdatFile raised = c.compose();
  if (density_follows_pressure(raised)) GTEST_SKIP() << "its density follows its pressure";
  if (!has_pressure(raised.run(raised.run_count()))) GTEST_SKIP() << "it solves no pressure";
  add_pressure_level(raised);
  CaseDirectory base_dir, raised_dir;
  write_example_files(base_dir, c.name);
  write_example_files(raised_dir, c.name);
  const CaseResult base = run_case(base_dir, c.compose(), 300);
  const CaseResult r = run_case(raised_dir, raised, 300);
  ASSERT_EQ(r.exit_status, base.exit_status);
  const bool warned = r.print_out.find("give the level as PRESS0") != std::string::npos;
  const std::string was = ending_kinds(base.print_out), is = ending_kinds(r.print_out);
  if (!warned) {
    EXPECT_EQ(is, was);
  }
  const bool claims = !is.empty() && is.find_first_not_of('C') == std::string::npos;
  if (!claims || c.every_sweep || !base.fields.contains("P1")) return;
  const std::vector<float>& p = base.fields.at("P1");
  const auto [low, high] = std::minmax_element(p.begin(), p.end());
  const double spacing = 1.0 / 128.0;
  const double within =
      warned ? std::max(1.0e-3, 4.0 * spacing / std::max(1.0e-30, double{*high - *low})) : 1.0e-3;
  EXPECT_LT(velocities_off(r, base), within) << was << " -> " << is << ", P1 differences "
                                             << *high - *low;
}

INSTANTIATE_TEST_SUITE_P(PressureLevels, PressureLevelExample, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<ExampleCase>& info) {
                           return std::string(info.param.name);
                         });

// The radiating enclosure picked up by a second run continues from its zone temperatures: set
// back to their initial values, the second run took 10 sweeps of the 11 of the first.
TEST(LaminarExamples, PickedUpEnclosureKeepsItsZoneTemperatures) {
  BrxdatFile file = radiation_enclosure();
  BrxdatRun second = file.run(1);
  file.add_run(second).set("PICKUP", true);
  CaseDirectory dir;
  write_example_files(dir, "radiation_enclosure");
  const CaseResult r = run_case(dir, file, 60);
  EXPECT_EQ(run_endings(r.print_out), "CC");
  EXPECT_LE(ending_sweeps(run_print(r.print_out, 2)), 5);
}

// The 1-D conduction runs against the finite-volume closed form (the README derives it): the
// discrete equations are solved to the residual test, so the only error is that of the solution
// tolerance and single precision. RESFAC 1E-5 of the summed source leaves a few 1E-6 of the
// 0.125 maximum; 1E-5 absolute (8E-5 relative) is that with margin.
TEST(LaminarExamples, ConductionMatchesTheFiniteVolumeClosedForm) {
  for (const bool along_z : {false, true}) {
    BrxdatFile file;
    conduction_run(file, along_z);
    const CaseResult r = run_case(file);
    const int lsweep = along_z ? 2000 : 20;
    EXPECT_GT(r.last_sweep, 0);
    EXPECT_LT(r.last_sweep, lsweep) << "not converged, along_z " << along_z;
    const std::vector<float>& h = r.fields.at("H1");
    ASSERT_EQ(h.size(), 20u);
    const double d = 0.05;
    for (int i = 1; i <= 20; ++i) {
      const double x = (i - 0.5) * d;
      const double exact = 0.5 * (x * (1.0 - x) + d * d / 4.0);
      EXPECT_NEAR(h[static_cast<size_t>(i - 1)], exact, 1.0e-5) << "cell " << i << " z " << along_z;
    }
    EXPECT_NE(r.print_out.find("Nett source of H1   at patch named: HEAT     = 1.000000E+00"),
              std::string::npos);
  }
}

// Linear interpolation in a table of increasing positions.
double interpolate(const std::vector<double>& at, const std::vector<double>& value, double x) {
  for (size_t k = 0; k + 1 < at.size(); ++k)
    if (at[k] <= x && x <= at[k + 1])
      return value[k] + (x - at[k]) / (at[k + 1] - at[k]) * (value[k + 1] - value[k]);
  return value.back();
}

// The cavity at Re 100 on 32 x 32 against the centreline tables of Ghia, Ghia and Shin (1982):
// U1 on x = 0.5 (the east faces of column NX/2), V1 on y = 0.5 (the north faces of row NY/2),
// read at their staggered positions, the walls added as end points.
// Tolerance: the largest deviation from the tables is 0.0108 on 64 x 64 and 0.0221 on 32 x 32:
// it halves with the cell size, as first-order upwinding should, so the 32 x 32 error is that
// pair's estimate, 2 x 0.011 = 0.022; with the tables' own error of a few 1E-3, 0.03.
TEST(LaminarExamples, LidCavityMatchesTheRe100CentrelineTables) {
  const CaseResult r = run_case(lid_cavity(32));
  EXPECT_GT(r.last_sweep, 0);
  EXPECT_LT(r.last_sweep, 3000) << "not converged";
  const int n = 32;
  ASSERT_EQ(r.fields.at("U1").size(), static_cast<size_t>(n * n));
  ASSERT_EQ(r.fields.at("V1").size(), static_cast<size_t>(n * n));
  std::vector<double> pos{0.0}, u{0.0}, v{0.0};
  for (int j = 1; j <= n; ++j) {
    pos.push_back((j - 0.5) / n);
    u.push_back(r.fields.at("U1")[static_cast<size_t>((n / 2 - 1) * n + j - 1)]);
    v.push_back(r.fields.at("V1")[static_cast<size_t>((j - 1) * n + n / 2 - 1)]);
  }
  pos.push_back(1.0);
  u.push_back(1.0);
  v.push_back(0.0);
  const std::pair<double, double> u_table[] = {
      {0.9766, 0.84123}, {0.9688, 0.78871}, {0.9609, 0.73722}, {0.9531, 0.68717},
      {0.8516, 0.23151}, {0.7344, 0.00332}, {0.6172, -0.13641}, {0.5000, -0.20581},
      {0.4531, -0.21090}, {0.2813, -0.15662}, {0.1719, -0.10150}, {0.1016, -0.06434},
      {0.0703, -0.04775}, {0.0625, -0.04192}, {0.0547, -0.03717}};
  const std::pair<double, double> v_table[] = {
      {0.9688, -0.05906}, {0.9609, -0.07391}, {0.9531, -0.08864}, {0.9453, -0.10313},
      {0.9063, -0.16914}, {0.8594, -0.22445}, {0.8047, -0.24533}, {0.5000, 0.05454},
      {0.2344, 0.17527}, {0.2266, 0.17507}, {0.1563, 0.16077}, {0.0938, 0.12317},
      {0.0781, 0.10890}, {0.0703, 0.10091}, {0.0625, 0.09233}};
  for (const auto& [y, expected] : u_table)
    EXPECT_NEAR(interpolate(pos, u, y), expected, 0.03) << "U1 at y " << y;
  for (const auto& [x, expected] : v_table)
    EXPECT_NEAR(interpolate(pos, v, x), expected, 0.03) << "V1 at x " << x;
}

// The fully developed profile of the plane channel on n cells across, as the finite-volume
// equations give it: -mu (u[j+1] - 2 u[j] + u[j-1]) / dy^2 = G, the wall cells linked to the wall
// over half a cell (u[0] and u[n+1] replaced by a link of twice the weight to u = 0). Returned
// scaled to G dy^2 / mu = 1.
std::vector<double> developed_channel_profile(int n) {
  std::vector<double> diag(static_cast<size_t>(n), 2.0), rhs(static_cast<size_t>(n), 1.0), u(rhs);
  diag.front() = diag.back() = 3.0;
  for (size_t j = 1; j < diag.size(); ++j) {  // elimination with the off-diagonal -1
    diag[j] -= 1.0 / diag[j - 1];
    rhs[j] += rhs[j - 1] / diag[j - 1];
  }
  u.back() = rhs.back() / diag.back();
  for (size_t j = u.size() - 1; j-- > 0;) u[j] = (rhs[j] + u[j + 1]) / diag[j];
  return u;
}

// The plane channel (100 x 20, the example) in its developed part, x = 1.6 m, against the plane
// Poiseuille flow and the constant-wall-temperature Nusselt number.
// - The velocity profile and dp/dx against the finite-volume closed form above: on 10, 20 and 40
//   cells across, u_max/u_mean is 1.4706, 1.4925, 1.4981 in the runs and 1.4706, 1.4925, 1.4981
//   in the closed form; what is left is the development still under way (u_max/u_mean changes
//   by 1E-4 between x = 1.2 and 1.6 m) and the residual references, so 5E-4 of u_max per cell
//   and 0.5 % on dp/dx. Against the exact 1.5 and -12 mu u / H^2 the closed form itself is off by
//   0.0075 and 0.5 % on 20 cells (second order: 0.029 and 2 % on 10), the bounds 0.01 and 1 %.
// - Nu on the hydraulic diameter 2H from the wall-cell link (the solver's own wall flux) and the
//   bulk temperature: 7.5418, 7.5415, 7.5415 on the 10-, 20- and 40-cell grids against 7.541;
//   the 10/20 pair differs by 3E-4, the bound is 0.005.
// - The mass and energy balances from the printed nett sources: each within the residual
//   reference of its equation, 1E-4 of the inflow.
TEST(LaminarExamples, PlaneChannelDevelopsIntoPoiseuilleFlow) {
  const CaseResult r = run_case(plane_channel());
  EXPECT_GT(r.last_sweep, 0);
  EXPECT_LT(r.last_sweep, 3000) << "not converged";
  constexpr double kLength = 2.0, kHeight = 0.1, kNu = 1.0e-4, kPr = 0.7;
  const int nx = 100, ny = 20;
  const double dx = kLength / nx, dy = kHeight / ny;
  const std::vector<float>& u = r.fields.at("U1");
  const std::vector<float>& p = r.fields.at("P1");
  const std::vector<float>& t = r.fields.at("H1");
  ASSERT_EQ(u.size(), static_cast<size_t>(nx * ny));
  auto at = [ny](const std::vector<float>& f, int ix, int iy) {
    return static_cast<double>(f[static_cast<size_t>((ix - 1) * ny + iy - 1)]);
  };
  const int ix = 80;  // U1 of column 80 lies on x = 1.6 m

  double mean = 0.0, umax = 0.0;
  for (int iy = 1; iy <= ny; ++iy) {
    mean += at(u, ix, iy) / ny;
    umax = std::max(umax, at(u, ix, iy));
  }
  EXPECT_NEAR(mean, 0.1, 1.0e-4) << "the mean velocity is the inflow's";
  const std::vector<double> shape = developed_channel_profile(ny);
  double shape_mean = 0.0;
  for (const double v : shape) shape_mean += v / ny;
  for (int iy = 1; iy <= ny; ++iy)
    EXPECT_NEAR(at(u, ix, iy), mean * shape[static_cast<size_t>(iy - 1)] / shape_mean, 5.0e-4 * umax)
        << "U1 at IY " << iy;
  EXPECT_NEAR(umax / mean, 1.5, 0.01) << "u_max / u_mean";

  double dpdx = 0.0;
  for (int iy = 1; iy <= ny; ++iy) dpdx += (at(p, ix + 1, iy) - at(p, ix, iy)) / dx / ny;
  const double dpdx_closed = -kNu * mean / (dy * dy * shape_mean);
  EXPECT_NEAR(dpdx, dpdx_closed, 0.005 * std::fabs(dpdx_closed)) << "dp/dx, finite-volume form";
  const double dpdx_exact = -12.0 * kNu * mean / (kHeight * kHeight);
  EXPECT_NEAR(dpdx, dpdx_exact, 0.01 * std::fabs(dpdx_exact)) << "dp/dx";

  // Bulk temperature of the cell column whose east face is x = 1.6 m (velocities at the centres).
  double flow = 0.0, carried = 0.0;
  for (int iy = 1; iy <= ny; ++iy) {
    const double uc = 0.5 * (at(u, ix - 1, iy) + at(u, ix, iy));
    flow += uc;
    carried += uc * at(t, ix, iy);
  }
  const double bulk = carried / flow;
  const double conductivity = kNu / kPr;  // rho = cp = 1
  const double wall_flux = conductivity * (at(t, ix, 1) + at(t, ix, ny)) / (dy / 2.0) / 2.0;
  const double nusselt = wall_flux / bulk * 2.0 * kHeight / conductivity;
  EXPECT_NEAR(nusselt, 7.541, 0.005) << "Nu on 2H";

  auto nett = [&r](const std::string& variable, const std::string& patch) {
    return nett_source(r.print_out, variable, patch);
  };
  const double inflow = nett("R1", "INLET");
  EXPECT_NEAR(inflow, 0.01, 1.0e-6) << "mass inflow";
  EXPECT_NEAR(inflow + nett("R1", "OUTLET"), 0.0, 1.0e-6) << "mass balance";
  const double heat = nett("H1", "INLET") + nett("H1", "OUTLET") + nett("H1", "LOWER") +
                      nett("H1", "UPPER");
  EXPECT_NEAR(heat, 0.0, 1.0e-6) << "energy balance";
}

// ---- The field file of every example, read back as documented ----------------------------------

// The example's file with its runs cut short: three sweeps, two time steps (as their own
// continuation cuts them), enough for a field file of every block the example writes.
BrxdatFile cut_short(const ExampleCase& c) {
  BrxdatFile file = c.compose();
  for (int r = 1; r <= file.run_count(); ++r) {
    BrxdatRun& run = file.run(r);
    run.set("LSWEEP", std::min(run.get_integer("LSWEEP"), 3));
    const int fstep = std::max(run.get_integer("FSTEP"), 1), lstep = run.get_integer("LSTEP");
    if (!run.get_logical("STEADY") && lstep > fstep + 1) {
      const std::vector<float> times = run.written().fractions[3];
      run.set("LSTEP", fstep + 1).fractions('T', times);
    }
  }
  return file;
}

// The text field file of every example, plain and packed, read by tests/tools/field_file_reader.py,
// which follows docs/field-files.md alone: every block reads and nothing is left after the last;
// the packed file unpacks, line for line, to the plain file of the same run; the reader's fields
// are the kit's. tools/field-values reads the packed file as the plain one.
class FieldFileOfEveryExample : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(FieldFileOfEveryExample, ReadsBackAsDocumented) {
  BRAXO_NEEDS_PYTHON();
  const ExampleCase& c = GetParam();
  if (kSanitizedBuild && !cheap_example(c.name)) GTEST_SKIP() << "run in the plain build";
  BrxdatFile file = cut_short(c);
  BrxdatRun& last = file.run(file.run_count());
  const std::string grid = "grid " + std::to_string(last.get_integer("NX")) + " " +
                           std::to_string(last.get_integer("NY")) + " " +
                           std::to_string(last.get_integer("NZ"));
  const std::string reader = std::string(BRAXO_SOURCE_TREE) + "/tests/tools/field_file_reader.py";
  const std::string field_values = std::string(BRAXO_SOURCE_TREE) + "/tools/field-values";
  std::vector<std::string> plain_lines;
  std::map<bool, std::string> blocks, tool_values;
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "plain");
    CaseDirectory dir;
    write_example_files(dir, c.name);
    dir.set_qelm("[Compression]", "Compress", packed ? "ON" : "OFF");
    dir.write_brxdat(file);
    const SolverRun run = run_solver(dir, 300);
    const std::string phi = dir.settings().dump_file();
    ASSERT_TRUE(dir.has_file(phi)) << run.out << run.err;
    const SolverRun read = run_program(
        "/usr/bin/python3", {reader, dir.path(phi), "--plain-lines", dir.path("plain")},
        dir.path(), 60);
    ASSERT_EQ(read.exit_status, 0) << read.err;
    const std::vector<std::string> said = text_lines(read.out);
    ASSERT_GE(said.size(), 2u) << read.out;
    EXPECT_EQ(said[0], grid + (packed ? " packed" : " plain"));
    blocks[packed] = read.out.substr(read.out.find('\n'));
    // Line 2, the header's logicals, differs in its packed flag alone.
    std::vector<std::string> lines = dir.read_lines("plain");
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 5) + (packed ? "T" : "F"), lines[1]);
    lines.erase(lines.begin() + 1);
    if (packed) {
      EXPECT_TRUE(lines == plain_lines) << "the packed file does not unpack to the plain one";
    } else {
      EXPECT_TRUE(lines == [&] {
        std::vector<std::string> file_lines = dir.read_lines(phi);
        file_lines.erase(file_lines.begin() + 1);
        return file_lines;
      }()) << "the reader's plain lines are not the file's";
      plain_lines = lines;
    }
    // The first field held, through the tool: the sizes, then one line a cell of the main grid.
    std::istringstream held(said[1]);
    std::string word, first;
    held >> word >> first;
    ASSERT_EQ(word, "held");
    if (first.empty()) continue;
    const SolverRun tool = run_program(field_values, {dir.path(phi), first}, dir.path(), 60);
    ASSERT_EQ(tool.exit_status, 0) << tool.err;
    const std::vector<std::string> cells = text_lines(tool.out);
    ASSERT_FALSE(cells.empty());
    std::istringstream sizes(cells[0]);
    int nx = 0, ny = 0, nz = 0;
    sizes >> nx >> ny >> nz;
    EXPECT_EQ(cells.size(), static_cast<size_t>(nx) * ny * nz + 1);
    tool_values[packed] = tool.out;
  }
  EXPECT_EQ(blocks[true], blocks[false]) << "the packed file holds other blocks";
  EXPECT_EQ(tool_values[true], tool_values[false]);
}

INSTANTIATE_TEST_SUITE_P(LaminarExamples, FieldFileOfEveryExample, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<ExampleCase>& info) {
                           return std::string(info.param.name);
                         });

// The buoyant cavity at Ra 1E4 on 20 x 20 against de Vahl Davis (1983): the mean Nusselt number
// from the printed nett H1 source of the hot wall (the wall is 1 m high and 1 m deep, dT = 1,
// k = rho cp nu / Pr), equal and opposite at the cold wall; the largest U1 on x = 0.5 and V1 on
// y = 0.5 in units of alpha / L.
// Tolerance, from the 20 x 20 / 40 x 40 pair (first-order upwinding: the error of the coarse grid
// is about twice the difference of the two): Nu 2.3295 / 2.2705, estimated 20 x 20 error 0.12,
// bound 0.15; u_max 16.094 / 16.073, estimate 0.04, bound 0.5 as the maximum is sampled at cell
// centres 1/20 apart; v_max 19.014 / 19.292, estimate 0.56, bound 1.0 for the same sampling.
TEST(LaminarExamples, BuoyantCavityMatchesTheRa1E4Benchmark) {
  const int n = 20;
  const CaseResult r = run_case(buoyant_cavity(n));
  EXPECT_GT(r.last_sweep, 0);
  EXPECT_LT(r.last_sweep, 3000) << "not converged";
  auto nett = [&r](const std::string& patch) { return nett_source(r.print_out, "H1", patch); };
  constexpr double kNu = 8.426150e-3, kPr = 0.71, kAlpha = kNu / kPr;
  const double hot = nett("HOT"), cold = nett("COLD");
  EXPECT_NEAR(hot + cold, 0.0, 1.0e-4 * hot) << "energy balance";
  const double nusselt = hot / kAlpha;  // q L / (k dT) with rho = cp = L = dT = 1
  EXPECT_NEAR(nusselt, 2.243, 0.15) << "Nu";
  double u_max = 0.0, v_max = 0.0;
  for (int j = 1; j <= n; ++j) {
    u_max = std::max<double>(u_max, r.fields.at("U1")[static_cast<size_t>((n / 2 - 1) * n + j - 1)]);
    v_max = std::max<double>(v_max, r.fields.at("V1")[static_cast<size_t>((j - 1) * n + n / 2 - 1)]);
  }
  EXPECT_NEAR(u_max / kAlpha, 16.178, 0.5) << "u_max";
  EXPECT_NEAR(v_max / kAlpha, 19.617, 1.0) << "v_max";
}

}  // namespace
}  // namespace braxo::testing_support
