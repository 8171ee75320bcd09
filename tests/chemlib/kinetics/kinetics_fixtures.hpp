// Kinetics link files written from a mechanism description, record by record, with 4-byte
// little-endian length markers, and loaded through CKLKVR and CKLKRD into work arrays of exactly
// the required lengths. The test mechanisms: published thermodynamic fits and a hand-worked
// H2-O2 mechanism with every kind of reaction; a fabricated large mechanism for the benchmark.
// No test framework here: the benchmark uses it too.
#pragma once

#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "chemlib/kinetics/link_file.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::kinetics_testing {

constexpr int32_t NAME_LENGTH = 16;
constexpr double RU = 8.314E7;
constexpr double PATM = 1013250.0;

// A NASA 7-coefficient fit pair: the range up to 1000 K and the range above.
struct ThermoFit {
  std::array<double, 7> low, high;
};

struct SpeciesData {
  std::string name;
  std::vector<int32_t> atoms;  // per element of the mechanism
  double weight;
  ThermoFit fit;
  int32_t phase = 0, charge = 0;
};

struct Slot {
  int32_t nu = 0, species = 0;
};

struct ReactionData {
  int32_t participants;             // negative: irreversible
  std::array<double, 3> arrhenius;  // A, b, E/R
  std::array<Slot, 6> slots;        // 1-3 reactants (negative), 4-6 products
  int32_t second = 0;
};

struct ListedRow {
  int32_t reaction;
  std::vector<double> values;
};

struct FallOffData {
  int32_t reaction, form, bath;
  std::vector<double> parameters;  // NFOPAR words
};

struct ThirdBodyData {
  int32_t reaction;
  std::vector<std::pair<int32_t, double>> enhanced;  // (species, efficiency)
  int32_t stated_count = -1;                         // the count written; -1: enhanced.size()
};

struct Mechanism {
  std::string version = "2.0", precision = "DOUBLE";
  bool error_flag = false;
  int32_t MXSPR = 6, MXTBE = 3, MXTMP = 3, NCPCF = 5, NARRP = 3, NLTPAR = 2, NFOPAR = 8;
  std::vector<std::pair<std::string, double>> elements;
  std::vector<SpeciesData> species;
  std::vector<double> fit_temperatures = {300.0, 1000.0, 5000.0};
  std::vector<int32_t> fit_counts;  // NT per species; 3 when not given
  std::vector<ReactionData> reactions;
  std::vector<ListedRow> reverse, landau_teller, reverse_landau_teller;
  std::vector<FallOffData> fall_off;
  std::vector<ThirdBodyData> third_body;
  std::vector<std::pair<int32_t, double>> wavelengths;
  // Record 2 items (0-based) written with another value than the mechanism's own.
  std::map<int, int32_t> stated;
};

// ---- Records -----------------------------------------------------------------------------

class Record {
 public:
  Record& i(int32_t v) { return raw(&v, 4); }
  Record& d(double v) { return raw(&v, 8); }
  Record& logical(bool v) { return i(v ? -1 : 0); }
  Record& text(const std::string& s, size_t length) {
    std::string t = s;
    t.resize(length, ' ');
    return raw(t.data(), length);
  }
  std::vector<uint8_t> bytes;

 private:
  Record& raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
    return *this;
  }
};

inline int32_t count(const auto& v) { return static_cast<int32_t>(v.size()); }

// The lengths that the tables of a mechanism take, added up here from the tables' sizes.
inline std::array<int64_t, 3> required_lengths(const Mechanism& m) {
  const int64_t MM = count(m.elements), KK = count(m.species), II = count(m.reactions);
  const int64_t NREVR = count(m.reverse), NFOFF = count(m.fall_off), NTBR = count(m.third_body);
  const int64_t NLTR = count(m.landau_teller), NRLTR = count(m.reverse_landau_teller);
  const int64_t NWLR = count(m.wavelengths), NFIT = m.NCPCF + 2;
  const int64_t integer = 1 + MM * KK + 3 * KK + 2 * II * m.MXSPR + 2 * II + NLTR + NRLTR +
                          3 * NFOFF + 2 * NTBR + NTBR * m.MXTBE + NREVR + NWLR;
  const int64_t real = MM + KK + KK * m.MXTMP + KK * NFIT * (m.MXTMP - 1) + II * (m.NARRP + 1) +
                       NREVR * (m.NARRP + 1) + (NLTR + NRLTR) * m.NLTPAR + NFOFF * m.NFOPAR +
                       NTBR * m.MXTBE + NWLR + 3 + 6 * II + 4 * KK;
  return {integer, real, MM + KK};
}

inline std::array<int32_t, 20> sizes_items(const Mechanism& m) {
  const auto lengths = required_lengths(m);
  std::array<int32_t, 20> w = {static_cast<int32_t>(lengths[0]),
                               static_cast<int32_t>(lengths[1]),
                               static_cast<int32_t>(lengths[2]),
                               count(m.elements),
                               count(m.species),
                               count(m.reactions),
                               m.MXSPR,
                               m.MXTBE,
                               m.MXTMP,
                               m.NCPCF,
                               m.NARRP,
                               m.NLTPAR,
                               m.NFOPAR,
                               count(m.reverse),
                               count(m.fall_off),
                               count(m.third_body),
                               count(m.landau_teller),
                               count(m.reverse_landau_teller),
                               count(m.wavelengths),
                               0};
  for (const auto& [item, value] : m.stated) w[static_cast<size_t>(item)] = value;
  return w;
}

// The records of the link file, in order: header, sizes, elements, species, then (II > 0) the
// reactions and each optional record whose list is not empty.
inline std::vector<Record> link_records(const Mechanism& m) {
  std::vector<Record> records(4);
  records[0].text(m.version, 16).text(m.precision, 16).logical(m.error_flag);
  for (int32_t v : sizes_items(m)) records[1].i(v);
  for (const auto& [name, weight] : m.elements) records[2].text(name, NAME_LENGTH).d(weight);
  const int32_t nfit = m.NCPCF + 2;
  for (size_t k = 0; k < m.species.size(); ++k) {
    const SpeciesData& s = m.species[k];
    Record& r = records[3];
    r.text(s.name, NAME_LENGTH);
    for (int32_t a : s.atoms) r.i(a);
    r.i(s.phase).i(s.charge).d(s.weight);
    r.i(k < m.fit_counts.size() ? m.fit_counts[k] : 3);
    for (int32_t n = 0; n < m.MXTMP; ++n)
      r.d(n < count(m.fit_temperatures) ? m.fit_temperatures[static_cast<size_t>(n)] : 0.0);
    for (int32_t L = 1; L <= m.MXTMP - 1; ++L) {
      const std::array<double, 7>& a = L == 1 ? s.fit.low : s.fit.high;
      for (int32_t n = 0; n < nfit; ++n) r.d(n < 7 ? a[static_cast<size_t>(n)] : 0.0);
    }
  }
  if (m.reactions.empty()) return records;
  Record& reactions = records.emplace_back();
  for (const ReactionData& r : m.reactions) {
    reactions.i(r.participants).i(r.second);
    for (int32_t n = 0; n < m.NARRP; ++n)
      reactions.d(n < 3 ? r.arrhenius[static_cast<size_t>(n)] : 0.0);
    for (int32_t n = 0; n < m.MXSPR; ++n) {
      const Slot s = n < 6 ? r.slots[static_cast<size_t>(n)] : Slot{};
      reactions.i(s.nu).i(s.species);
    }
  }
  auto listed = [&records](const std::vector<ListedRow>& rows) {
    if (rows.empty()) return;
    Record& r = records.emplace_back();
    for (const ListedRow& row : rows) {
      r.i(row.reaction);
      for (double v : row.values) r.d(v);
    }
  };
  listed(m.reverse);
  if (!m.fall_off.empty()) {
    Record& r = records.emplace_back();
    for (const FallOffData& f : m.fall_off) {
      r.i(f.reaction).i(f.form).i(f.bath);
      for (int32_t n = 0; n < m.NFOPAR; ++n)
        r.d(n < count(f.parameters) ? f.parameters[static_cast<size_t>(n)] : 0.0);
    }
  }
  if (!m.third_body.empty()) {
    Record& r = records.emplace_back();
    for (const ThirdBodyData& t : m.third_body) {
      r.i(t.reaction).i(t.stated_count >= 0 ? t.stated_count : count(t.enhanced));
      for (int32_t j = 0; j < m.MXTBE; ++j) {
        const auto e = j < count(t.enhanced) ? t.enhanced[static_cast<size_t>(j)]
                                             : std::pair<int32_t, double>{0, 0.0};
        r.i(e.first).d(e.second);
      }
    }
  }
  listed(m.landau_teller);
  listed(m.reverse_landau_teller);
  if (!m.wavelengths.empty()) {
    Record& r = records.emplace_back();
    for (const auto& [reaction, wavelength] : m.wavelengths) r.i(reaction).d(wavelength);
  }
  return records;
}

inline void put_marker(std::vector<uint8_t>& out, uint32_t n) {
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(n >> (8 * b)));
}

// The records framed as a sequential unformatted file.
inline std::vector<uint8_t> framed(const std::vector<Record>& records) {
  std::vector<uint8_t> out;
  for (const Record& r : records) {
    put_marker(out, static_cast<uint32_t>(r.bytes.size()));
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    put_marker(out, static_cast<uint32_t>(r.bytes.size()));
  }
  return out;
}

// A file of the temporary area connected to a unit for unformatted sequential reading; closed
// and removed with the object.
class UnitFile {
 public:
  UnitFile(int32_t unit, const std::vector<uint8_t>& bytes) : unit_(unit) {
    static std::atomic<int> serial{0};
    path_ = (std::filesystem::temp_directory_path() /
             ("braxo-kinetics-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)))
                .string();
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    recio::OpenOptions options;
    options.file = path_;
    options.status = recio::FileStatus::Old;
    options.form = recio::FileForm::Unformatted;
    open_status = recio::open_unit(unit_, options);
  }
  UnitFile(const UnitFile&) = delete;
  UnitFile& operator=(const UnitFile&) = delete;
  ~UnitFile() {
    recio::close_unit(unit_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  int32_t unit() const { return unit_; }
  const std::string& path() const { return path_; }
  int open_status = 0;

 private:
  int32_t unit_;
  std::string path_;
};

// Work arrays of exactly the lengths the link file demands (a write past them shows in the
// sanitizer build), loaded by CKLKRD.
struct Loaded {
  std::vector<int32_t> I;
  std::vector<double> R;
  std::vector<std::string> C;
  const int32_t* ick() const { return I.data(); }
  double* rck() { return R.data(); }
};

constexpr int32_t LINK_UNIT = 41;
constexpr int32_t OUTPUT_UNIT = 42;

inline Loaded load(const Mechanism& m, int32_t output_unit = OUTPUT_UNIT) {
  UnitFile file(LINK_UNIT, framed(link_records(m)));
  int32_t leni = 0, lenr = 0, lenc = 0;
  CKLKVR(LINK_UNIT, output_unit, leni, lenr, lenc);
  Loaded w;
  w.I.assign(static_cast<size_t>(leni), -7);
  w.R.assign(static_cast<size_t>(lenr), -7.0);
  w.C.assign(static_cast<size_t>(lenc), std::string(NAME_LENGTH, '?'));
  CKLKRD(leni, lenr, lenc, LINK_UNIT, output_unit, w.I.data(), w.R.data(), w.C);
  return w;
}

// ---- Published fits (NASA 7-coefficient polynomials, a1..a7 below and above 1000 K) -------

inline const ThermoFit N2_FIT = {
    {3.298677, 1.408240e-3, -3.963222e-6, 5.641515e-9, -2.444855e-12, -1.020900e3, 3.950372},
    {2.926640, 1.487977e-3, -5.684761e-7, 1.009704e-10, -6.753351e-15, -9.227977e2, 5.980528}};
inline const ThermoFit O2_FIT = {{3.78245636, -2.99673416e-3, 9.84730201e-6, -9.68129509e-9,
                                  3.24372837e-12, -1.06394356e3, 3.65767573},
                                 {3.28253784, 1.48308754e-3, -7.57966669e-7, 2.09470555e-10,
                                  -2.16717794e-14, -1.08845772e3, 5.45323129}};
inline const ThermoFit H2O_FIT = {{4.19864056, -2.03643410e-3, 6.52040211e-6, -5.48797062e-9,
                                   1.77197817e-12, -3.02937267e4, -8.49032208e-1},
                                  {3.03399249, 2.17691804e-3, -1.64072518e-7, -9.70419870e-11,
                                   1.68200992e-14, -3.00042971e4, 4.96677010}};
inline const ThermoFit CO2_FIT = {{2.35677352, 8.98459677e-3, -7.12356269e-6, 2.45919022e-9,
                                   -1.43699548e-13, -4.83719697e4, 9.90105222},
                                  {3.85746029, 4.41437026e-3, -2.21481404e-6, 5.23490188e-10,
                                   -4.72084164e-14, -4.87591660e4, 2.27163806}};
inline const ThermoFit H2_FIT = {{2.34433112, 7.98052075e-3, -1.94781510e-5, 2.01572094e-8,
                                  -7.37611761e-12, -9.17935173e2, 6.83010238e-1},
                                 {3.33727920, -4.94024731e-5, 4.99456778e-7, -1.79566394e-10,
                                  2.00255376e-14, -9.50158922e2, -3.20502331}};
inline const ThermoFit H_FIT = {{2.5, 0.0, 0.0, 0.0, 0.0, 2.54736599e4, -4.46682914e-1},
                                {2.5, 0.0, 0.0, 0.0, 0.0, 2.54736599e4, -4.46682853e-1}};
inline const ThermoFit O_FIT = {{3.16826710, -3.27931884e-3, 6.64306396e-6, -6.12806624e-9,
                                 2.11265971e-12, 2.91222592e4, 2.05193346},
                                {2.56942078, -8.59741137e-5, 4.19484589e-8, -1.00177799e-11,
                                 1.22833691e-15, 2.92175791e4, 4.78433864}};
inline const ThermoFit OH_FIT = {{3.99201543, -2.40131752e-3, 4.61793841e-6, -3.88113333e-9,
                                  1.36411470e-12, 3.61508056e3, -1.03925458e-1},
                                 {3.09288767, 5.48429716e-4, 1.26505228e-7, -8.79461556e-11,
                                  1.17412376e-14, 3.85865700e3, 4.47669610}};
inline const ThermoFit HO2_FIT = {{4.30179801, -4.74912051e-3, 2.11582891e-5, -2.42763894e-8,
                                   9.29225124e-12, 2.94808040e2, 3.71666245},
                                  {4.01721090, 2.23982013e-3, -6.33658150e-7, 1.14246370e-10,
                                   -1.07908535e-14, 1.11856713e2, 3.78510215}};
inline const ThermoFit H2O2_FIT = {{4.27611269, -5.42822417e-4, 1.67335701e-5, -2.15770813e-8,
                                    8.62454363e-12, -1.77025821e4, 3.43505074},
                                   {4.16500285, 4.90831694e-3, -1.90139225e-6, 3.71185986e-10,
                                    -2.87908305e-14, -1.78617877e4, 2.91615662}};
inline const ThermoFit AR_FIT = {{2.5, 0.0, 0.0, 0.0, 0.0, -7.453750e2, 4.366000},
                                 {2.5, 0.0, 0.0, 0.0, 0.0, -7.453750e2, 4.366000}};

// Elements H, O, N, C, AR with the weights of the mechanism interpreter's table.
inline std::vector<std::pair<std::string, double>> five_elements() {
  return {{"H", 1.00797}, {"O", 15.9994}, {"N", 14.0067}, {"C", 12.01115}, {"AR", 39.948}};
}

// Species 1..11: H2, O2, H2O, H, O, OH, HO2, H2O2, N2, AR, CO2 (atoms in H, O, N, C, AR order).
inline std::vector<SpeciesData> eleven_species() {
  return {
      {"H2", {2, 0, 0, 0, 0}, 2.01594, H2_FIT},    {"O2", {0, 2, 0, 0, 0}, 31.9988, O2_FIT},
      {"H2O", {2, 1, 0, 0, 0}, 18.01534, H2O_FIT}, {"H", {1, 0, 0, 0, 0}, 1.00797, H_FIT},
      {"O", {0, 1, 0, 0, 0}, 15.9994, O_FIT},      {"OH", {1, 1, 0, 0, 0}, 17.00737, OH_FIT},
      {"HO2", {1, 2, 0, 0, 0}, 33.00677, HO2_FIT}, {"H2O2", {2, 2, 0, 0, 0}, 34.01474, H2O2_FIT},
      {"N2", {0, 0, 2, 0, 0}, 28.0134, N2_FIT},    {"AR", {0, 0, 0, 0, 1}, 39.948, AR_FIT},
      {"CO2", {0, 2, 0, 1, 0}, 44.00995, CO2_FIT}};
}

enum SpeciesIndex : int32_t { H2 = 1, O2, H2O, H, O, OH, HO2, H2O2, N2, AR, CO2 };

inline ReactionData reaction(int32_t participants, std::array<double, 3> arrhenius,
                             std::vector<Slot> reactants, std::vector<Slot> products) {
  ReactionData r{participants, arrhenius, {}, 0};
  for (size_t n = 0; n < reactants.size(); ++n) r.slots[n] = reactants[n];
  for (size_t n = 0; n < products.size(); ++n) r.slots[3 + n] = products[n];
  return r;
}

// The hand-worked H2-O2 mechanism of the rate tests: plain Arrhenius (1-3), Troe with the
// mixture as bath and a third body (4), Lindemann with bath N2 (5), SRI with bath AR (6), a
// third body with efficiencies (7), irreversible (8), explicit reverse with a reverse
// Landau-Teller factor (9), Landau-Teller (10), a species on both sides with coefficient 2 (11).
inline Mechanism h2_o2_mechanism() {
  Mechanism m;
  m.elements = five_elements();
  m.species = eleven_species();
  m.reactions = {reaction(4, {3.547e15, -0.406, 8353.0}, {{-1, H}, {-1, O2}}, {{1, O}, {1, OH}}),
                 reaction(4, {5.08e4, 2.67, 3166.0}, {{-1, O}, {-1, H2}}, {{1, H}, {1, OH}}),
                 reaction(4, {2.16e8, 1.51, 1726.0}, {{-1, H2}, {-1, OH}}, {{1, H2O}, {1, H}}),
                 reaction(3, {4.65e12, 0.44, 0.0}, {{-1, H}, {-1, O2}}, {{1, HO2}}),
                 reaction(3, {2.0e12, 0.9, 24500.0}, {{-1, H2O2}}, {{2, OH}}),
                 reaction(3, {2.51e13, 0.234, -57.0}, {{-1, H}, {-1, OH}}, {{1, H2O}}),
                 reaction(3, {4.577e19, -1.4, 52530.0}, {{-1, H2}}, {{2, H}}),
                 reaction(-4, {1.66e13, 0.0, 414.0}, {{-1, HO2}, {-1, H}}, {{1, H2}, {1, O2}}),
                 reaction(4, {2.89e13, 0.0, -250.0}, {{-1, HO2}, {-1, OH}}, {{1, H2O}, {1, O2}}),
                 reaction(4, {4.82e13, 0.0, 4000.0}, {{-1, H2O2}, {-1, H}}, {{1, HO2}, {1, H2}}),
                 reaction(4, {6.0e19, -1.25, 0.0}, {{-2, H}, {-1, H2O}}, {{1, H2}, {1, H2O}})};
  m.fall_off = {{4, 4, 0, {6.366e20, -1.72, 264.0, 0.6, 100.0, 90000.0, 10000.0, 0.0}},
                {5, 1, N2, {2.49e24, -2.3, 24500.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
                {6, 2, AR, {4.53e21, -1.81, 250.0, 0.7, 100.0, 2000.0, 1.1, 0.2}}};
  m.third_body = {{4, {{H2O, 12.0}, {H2, 2.0}}}, {7, {{H2, 2.5}, {H2O, 12.0}, {AR, 0.0}}}};
  m.reverse = {{9, {6.0e13, 0.2, 36000.0}}};
  m.reverse_landau_teller = {{9, {-5.0, 30.0}}};
  m.landau_teller = {{10, {-10.0, 50.0}}};
  return m;
}

// A fabricated mechanism of `species` species and `reactions` reactions of every kind, for the
// benchmark: fits and weights taken in turn from the published ones, reactions drawn with a fixed
// seed; about one in ten reactions a third-body, one in thirty a fall-off reaction.
inline Mechanism fabricated_mechanism(int32_t species, int32_t reactions) {
  Mechanism m;
  m.elements = five_elements();
  const std::vector<SpeciesData> known = eleven_species();
  for (int32_t k = 0; k < species; ++k) {
    SpeciesData s = known[static_cast<size_t>(k) % known.size()];
    s.name = "S" + std::to_string(k + 1);
    m.species.push_back(s);
  }
  std::mt19937 draw(20240611);
  std::uniform_int_distribution<int32_t> pick(1, species);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int32_t i = 1; i <= reactions; ++i) {
    const std::array<double, 3> arrhenius = {std::pow(10.0, 8.0 + 6.0 * unit(draw)),
                                             -1.0 + 2.5 * unit(draw), 20000.0 * unit(draw)};
    const bool two_reactants = unit(draw) < 0.8, two_products = unit(draw) < 0.8;
    std::vector<Slot> left = {{-1, pick(draw)}}, right = {{1, pick(draw)}};
    if (two_reactants) left.push_back({-1, pick(draw)});
    if (two_products) right.push_back({1, pick(draw)});
    const int32_t participants = static_cast<int32_t>(left.size() + right.size());
    m.reactions.push_back(
        reaction(unit(draw) < 0.9 ? participants : -participants, arrhenius, left, right));
    if (i % 10 == 0) m.third_body.push_back({i, {{pick(draw), 2.0}, {pick(draw), 5.0}}});
    if (i % 30 == 0)
      m.fall_off.push_back({i, 3, 0, {1.0e20, -1.5, 300.0, 0.5, 100.0, 2000.0, 0.0, 0.0}});
  }
  return m;
}

}  // namespace braxo::kinetics_testing
