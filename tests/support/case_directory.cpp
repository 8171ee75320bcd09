// Case kit: case directories and the installation's settings files.
#include "support/case_directory.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "control/env/file_references.hpp"
#include "platform/recio/recio.hpp"
#include "support/brxdat_writer.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// Throws KitError with one common prefix, so a message shows that the case kit and not the solver
// gave up. Being noreturn, it lets callers go on without an else branch, as write_brxdat does when
// it dereferences the reference after its null check.
[[noreturn]] void fail(const std::string& message) { throw KitError("case directory: " + message); }

// Every file reference the solver uses, with the unit as the reference number where that is
// free: unit 7 belongs to the settings files, and the scratch stores of references 7 and 8 take
// units 60 and 64, so that the per-track units of the particle tracker (the largest unit of the
// table plus 1..40) keep clear of the trace unit 61 and the cycles file's unit 63.
const ReferenceLine kReferences[] = {
    {2, "scratch2", "previous-time stores", 2, 13, 2, "LENREC*NBYT"},
    {4, "scratch4", "variable slab stores", 4, 13, 2, "LENREC*NBYT"},
    {6, "/dev/stdout", "window output", 6, 9, 1, "0"},
    {7, "scratch7", "whole-field coefficient stores", 60, 13, 2, "LENREC*NBYT"},
    {8, "scratch8", "velocity-correction coefficient stores", 64, 13, 2, "LENREC*NBYT"},
    {9, "vfdata", "VF-DATA initial fields", 9, 2, 1, "0"},
    {10, "brxdat", "run data", 10, 2, 1, "0"},
    {12, "xyz", "grid file of the pre-processor", 12, 2, 1, "0"},
    {13, "xyzda", "grid file of the pre-processor, direct access", 13, 7, 1, "LENREC*NBYT"},
    {14, "result", "printed results", 14, 3, 1, "0"},
    {15, "gridda", "grid file saved, direct access", 15, 6, 1, "LENREC*NBYT"},
    {16, "bfcaxx", "body-fitted geometry store", 16, 6, 2, "LENREC*NBYT"},
    {17, "gridck", "grid file of the run, direct access", 17, 6, 2, "LENREC*NBYT"},
    {18, "bfcgeo", "body-fitted geometry restart", 18, 2, 1, "0"},
    {19, "bfcgeo", "body-fitted geometry save", 19, 3, 1, "0"},
    {20, "phi", "restart fields", 20, 2, 1, "0"},
    {21, "phida", "restart fields, direct access", 21, 7, 1, "LENREC*NBYT"},
    {22, "phi", "field dump", 22, 3, 1, "0"},
    {23, "phida", "field dump, direct access", 23, 6, 1, "LENREC*NBYT"},
    {24, "grid", "grid file saved", 24, 3, 1, "0"},
    {26, "stopjob", "stop file", 26, 2, 2, "0"},
    {28, "props", "materials properties", 28, 2, 1, "0"},
    {29, "ch4dat", "NOx data", 29, 2, 1, "0"},
    {30, "distil", "distillation", 30, 3, 1, "0"},
    {31, "parphi", "parabolic field file", 31, 3, 1, "0"},
    {32, "pargrd", "parabolic grid file", 32, 3, 1, "0"},
    {33, "parout", "parabolic scratch planes", 39, 13, 2, "LENREC*NBYT"},
    {35, "parphida", "parabolic field file, direct access", 35, 6, 1, "LENREC*NBYT"},
    {36, "pargrdda", "parabolic grid file, direct access", 36, 6, 1, "LENREC*NBYT"},
    {37, "trkinl", "particle inlet data", 37, 2, 1, "0"},
    {38, "trkcon", "particle continuation", 38, 3, 1, "0"},
    {40, "trklst", "particle track listing", 40, 3, 1, "0"},
    {42, "trkfil", "particle track file", 42, 3, 1, "0"},
    {43, "check43", "self-check output", 43, 3, 1, "0"},
    {44, "check44", "self-check output", 44, 3, 1, "0"},
    {47, "trkgeo", "per-track geometry", 47, 3, 1, "0"},
    {48, "trkone", "per-track listing", 48, 3, 1, "0"},
    {51, "plotfile", "plot and replay file", 51, 3, 1, "0"},
    {52, "patout", "patch outlines", 52, 3, 1, "0"},
    {53, "fansys", "fan system curve", 53, 3, 1, "0"},
    {54, "*fandata", "fan data", 54, 2, 1, "0"},
    {55, "cklink", "kinetics link", 55, 14, 1, "0"},
    {56, "tplink", "transport link", 56, 14, 1, "0"},
    {57, "maskdef", "mask definitions", 57, 2, 1, "0"},
    {58, "q1", "input file", 58, 2, 1, "0"},
};

// Alternative names: the private link files, and the installation's mask definitions.
const AlternativeLine kAlternatives[] = {
    {55, 1, "PRIVATE/cklink"},
    {56, 1, "PRIVATE/tplink"},
    {57, 1, "*maskdef"},
};

// A linear search that returns a copy of the first match. A missing key and a key with an empty
// value both give an empty string, and the callers treat the two alike.
std::string value_of(const std::vector<std::pair<std::string, std::string>>& keys,
                     std::string_view key) {
  for (const auto& [k, v] : keys)
    if (k == key) return v;
  return {};
}

// Replaces a value where it stands and appends only new keys, so the lines keep their order in the
// file. The key is checked before anything changes, so a refused call leaves the settings as they
// were.
void set_key(std::vector<std::pair<std::string, std::string>>& keys, std::string_view key,
             std::string_view value) {
  // A settings line is written as KEY=value, so an '=' inside the key would move the point where
  // the line divides.
  if (key.empty() || key.find_first_of(" =") != std::string_view::npos)
    fail("a settings key without blanks or '=' is wanted, not \"" + std::string(key) + "\"");
  for (auto& [k, v] : keys) {
    if (k == key) {
      v = value;
      return;
    }
  }
  keys.emplace_back(key, value);
}

std::string key_lines(const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string text;
  // The pair {"NBYT", "4"} becomes the line NBYT=4, without blanks around the '='; qelm_text()
  // writes its own form with blanks.
  for (const auto& [k, v] : keys) text += k + "=" + v + "\n";
  return text;
}

// The directory's name: the running test's, so that a kept case is easy to find.
std::string directory_template() {
  std::string label = "case";
  // The test info is null when no test is running, for example in a static object; the label then
  // stays "case".
  if (const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info())
    label = std::string(t->test_suite_name()) + "." + t->name();
  // Parameterised tests have '/' in their names, which would turn the single directory into a
  // nested path. The cast matters because isalnum is undefined for negative char values.
  for (char& c : label)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
  // mkdtemp needs the six X as the very last characters, so nothing may be appended after them.
  return (std::filesystem::temp_directory_path() / ("braxo-" + label + "-XXXXXX")).string();
}

// An unset variable, an empty one and exactly "0" all mean that the directory is removed; any
// other text, "no" included, keeps it.
bool keep_cases() {
  const char* keep = std::getenv("BRAXO_KEEP_CASES");
  return keep != nullptr && *keep != '\0' && std::string_view(keep) != "0";
}

}  // namespace

std::string AlternativeLine::text() const {
  // Alternative 1 of reference 55 gives "55.1;PRIVATE/cklink;", with a closing delimiter that the
  // reference lines do not have.
  return std::to_string(iref) + "." + std::to_string(number) + ";" + name + ";";
}

// The default line of reference 14 comes out as "14;result;printed results;14;3;1;0". The ';' is
// fixed here and has to agree with DELIM in CONFIG.
std::string ReferenceLine::text() const {
  return std::to_string(iref) + ";" + name + ";" + comment + ";" + std::to_string(lu) + ";" +
         std::to_string(iopen) + ";" + std::to_string(iclose) + ";" + lrec;
}

SettingsFiles default_settings() {
  SettingsFiles s;
  // VDUNAM: the screen device of the run-time monitor, so that its start asks nobody.
  s.prefix = {{"CONFIG", "config"}, {"BRXCON", "*brxcon"}, {"COLDAT", "coldat"},
              {"VDUNAM", "SVGA-MSE"}};
  // BRXPRE replaces the '*' of a name such as "*brxcon", so "./" puts those files in the working
  // directory; brxcon_name() follows the same substitution.
  s.config = {{"BRXPRE", "./"}, {"DELIM", ";"}, {"LENREC", "100"}, {"NBYT", "4"}};
  // The table is in increasing IREF, and set_reference() relies on that order to find the place of
  // a new line.
  s.references.assign(std::begin(kReferences), std::end(kReferences));
  s.alternatives.assign(std::begin(kAlternatives), std::end(kAlternatives));
  // Pause OFF: a batch run never waits at the end-of-run prompt.
  s.qelm = {{"[Monitor]", "Pause", "OFF"},
            {"[Compression]", "Compress", "OFF"},
            {"[WINDOWS]", "InitWinSizeX", "800"},
            {"[WINDOWS]", "InitWinSizeY", "600"}};
  return s;
}

std::string SettingsFiles::prefix_text() const {
  return "* PREFIX of BRAXO: the CONFIG file, the reference file and the colour-data file\n" +
         key_lines(prefix);
}

std::string SettingsFiles::config_text() const {
  return "* CONFIG of BRAXO: program prefix for \"*\" names, delimiter of the reference lines,\n"
         "* direct-access record length in values and the bytes of a value (LENREC*NBYT);\n"
         "* a line NFDIM=<words> lowers the work array's ceiling (README, \"The work array\")\n" +
         key_lines(config);
}

std::string SettingsFiles::brxcon_text() const {
  std::string text =
      "* File references of BRAXO, one line each: IREF;name;comment;LU;IOPEN;ICLOSE;LREC\n"
      "BRXREF\n";
  // All references come before the alternatives, and both stand between the BRXREF and END lines.
  for (const ReferenceLine& r : references) text += r.text() + "\n";
  for (const AlternativeLine& a : alternatives) text += a.text() + "\n";
  return text + "END\n";
}

// Sections appear in the order of their first setting, each header once, with all its keys
// gathered below it. A key that set_qelm() appended at the end of the list therefore still lands
// under its existing header.
std::string SettingsFiles::qelm_text() const {
  std::string text = "* qelm.ini of BRAXO: window, run-time monitor and field-file settings\n";
  std::vector<std::string> sections;
  for (const QelmSetting& q : qelm)
    if (std::find(sections.begin(), sections.end(), q.section) == sections.end())
      sections.push_back(q.section);
  for (const std::string& section : sections) {
    text += section + "\n";
    for (const QelmSetting& q : qelm)
      if (q.section == section) text += q.key + " = " + q.value + "\n";
  }
  return text;
}

std::string SettingsFiles::config_name() const { return value_of(prefix, "CONFIG"); }

// With the defaults, "*brxcon" becomes "./" + "brxcon" + "" = "./brxcon" and is returned as
// "brxcon". CPOST is not among the default keys, so it adds nothing until a case sets it.
std::string SettingsFiles::brxcon_name() const {
  std::string name = value_of(prefix, "BRXCON");
  // A PREFIX without BRXCON falls back to the same name that the default settings give.
  if (name.empty()) name = "*brxcon";
  if (name[0] == '*')
    name = value_of(config, "BRXPRE") + name.substr(1) + value_of(config, "CPOST");
  if (name.starts_with("./")) name = name.substr(2);
  return name;
}

// The pointer refers into the references vector, so it is good only until that vector is next
// changed. Null means that the reference is not configured.
const ReferenceLine* SettingsFiles::reference(int iref) const {
  for (const ReferenceLine& r : references)
    if (r.iref == iref) return &r;
  return nullptr;
}

bool SettingsFiles::phida() const {
  // As the PREFIX reader takes a logical key: T or t in the two characters after "=".
  return value_of(prefix, "PHIDA").substr(0, 2).find_first_of("Tt") != std::string::npos;
}

namespace {
// The reference's file name when the reference reader keeps its line, else empty.
std::string kept_name(const SettingsFiles& s, int iref) {
  // Empty stands for two cases: no such line, or a line of the field-file pair that the PHIDA
  // setting leaves unused.
  const ReferenceLine* r = s.reference(iref);
  if (r == nullptr || field_reference_unused(iref, s.phida())) return {};
  return r->name;
}
// The restart unit word as the run set-up forms it.
int restart_unit_word(const SettingsFiles& s) {
  // The sign carries the kind of file: minus the unit for the text restart, plus the unit for the
  // direct-access one, 0 for neither. The text file is tried first, so with the default table the
  // word is -20 while PHIDA is off and 21 when it is on.
  const ReferenceLine* text = s.reference(TEXT_RESTART_REF);
  if (text != nullptr && !kept_name(s, TEXT_RESTART_REF).empty() && text->lu != 0) return -text->lu;
  const ReferenceLine* direct = s.reference(DIRECT_RESTART_REF);
  return direct != nullptr && !kept_name(s, DIRECT_RESTART_REF).empty() ? direct->lu : 0;
}
}  // namespace

std::string SettingsFiles::restart_file() const {
  // The word picks the reference number, and kept_name() then turns it into a file name or into
  // empty when that line does not count.
  return kept_name(*this, restart_file_reference(restart_unit_word(*this)));
}

std::string SettingsFiles::dump_file() const {
  // The dump follows from the restart word too, so both files come from one decision and a change
  // to the restart references can also change the dump name.
  return kept_name(*this, dump_file_reference(restart_unit_word(*this)));
}

// "prefix" and "qelm.ini" are fixed names, while the other two are worked out from the PREFIX and
// CONFIG values in s. The names thus match what the texts themselves say.
std::vector<std::pair<std::string, std::string>> installation_files(const SettingsFiles& s) {
  return {{"prefix", s.prefix_text()},
          {s.config_name(), s.config_text()},
          {s.brxcon_name(), s.brxcon_text()},
          {"qelm.ini", s.qelm_text()}};
}

// ---- A case directory -------------------------------------------------------------------------
CaseDirectory::CaseDirectory(SettingsPlace place)
    : settings_(default_settings()), own_settings_(place == case_settings) {
  std::string name = directory_template();
  // mkdtemp writes the unique ending into the buffer it is given, so name holds the real directory
  // only after this call.
  if (mkdtemp(name.data()) == nullptr) fail("cannot make a directory like " + name);
  path_ = name;
  // Without own files the directory starts empty, yet settings_ is filled with the defaults in
  // both cases, so the name lookups work either way.
  if (own_settings_) write_settings();
}

CaseDirectory::~CaseDirectory() {
  // The variable is read when the object goes, not when it is made.
  if (keep_cases()) {
    std::fprintf(stderr, "case directory kept: %s\n", path_.c_str());
    return;
  }
  // The error_code overload reports a failed removal without throwing; an exception leaving a
  // destructor would end the whole test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string CaseDirectory::path(std::string_view file) const {
  // Absolute names pass unchanged, so a reference such as /dev/stdout is not looked for inside the
  // case.
  if (file.starts_with('/')) return std::string(file);
  return path_ + "/" + std::string(file);
}

void CaseDirectory::write_file(std::string_view name, std::string_view text) const {
  // Binary mode keeps the text byte for byte, and an existing file is replaced, not extended.
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out << text;
  // A stream that could not be opened fails this test as well, for example when the name has a
  // folder that does not exist.
  if (!out.good()) fail("cannot write " + path(name));
}

void CaseDirectory::write_brxdat(const BrxdatFile& file) const {
  // The name is looked up at the time of the call, so a set_reference() that renames reference 10
  // has to come before the run data are written.
  const ReferenceLine* r = settings_.reference(10);
  if (r == nullptr) fail("file reference 10 (BRXDAT) is not configured");
  write_file(r->name, file.text());
}

bool CaseDirectory::has_file(std::string_view name) const {
  return std::filesystem::exists(path(name));
}

std::string CaseDirectory::read_file(std::string_view name) const {
  return read_text_file(path(name));
}

std::vector<std::string> CaseDirectory::read_lines(std::string_view name) const {
  return read_text_lines(path(name));
}

void CaseDirectory::set_prefix(std::string_view key, std::string_view value) {
  set_key(settings_.prefix, key, value);
  write_settings();
}

void CaseDirectory::set_config(std::string_view key, std::string_view value) {
  set_key(settings_.config, key, value);
  write_settings();
}

void CaseDirectory::set_reference(const ReferenceLine& line) {
  // All checks come before the table is touched, so a refused line changes neither the settings
  // nor the files.
  if (line.iref < 1 || line.iref > 60)
    fail("file reference " + std::to_string(line.iref) + " is outside 1..60");
  // A ';' in the name would shift every later field of the delimited line.
  if (line.name.empty() || line.name.size() > 48 ||
      line.name.find_first_of("; ") != std::string::npos)
    fail("file reference " + std::to_string(line.iref) +
         ": a name of 1..48 characters without blanks or ';' is wanted, not \"" + line.name + "\"");
  if (line.comment.find(';') != std::string::npos || line.lrec.find(';') != std::string::npos)
    fail("file reference " + std::to_string(line.iref) + ": ';' delimits the fields");
  auto& refs = settings_.references;
  // Finds the first line whose IREF is not smaller, which is either the line to replace or the
  // place to insert. A new reference 25 goes in before 26, and one above the last goes to the end,
  // so the order holds.
  auto it = std::find_if(refs.begin(), refs.end(),
                         [&](const ReferenceLine& r) { return r.iref >= line.iref; });
  if (it != refs.end() && it->iref == line.iref)
    *it = line;
  else
    refs.insert(it, line);
  write_settings();
}

void CaseDirectory::remove_reference(int iref) {
  // Removing a reference that is not there is no error. Alternatives of the same number stay in
  // their own list.
  std::erase_if(settings_.references, [iref](const ReferenceLine& r) { return r.iref == iref; });
  write_settings();
}

void CaseDirectory::set_qelm(std::string_view section, std::string_view key,
                             std::string_view value) {
  for (QelmSetting& q : settings_.qelm) {
    // Section and key must both match, since the same key may stand in two sections.
    if (q.section == section && q.key == key) {
      q.value = value;
      write_settings();
      return;
    }
  }
  settings_.qelm.push_back({std::string(section), std::string(key), std::string(value)});
  write_settings();
}

// Writes all four files after any change, because a case begun on the installation's settings has
// none of its own yet. The names are formed afresh each time, so after a change of CONFIG or
// BRXCON the text goes to the new name.
void CaseDirectory::write_settings() {
  own_settings_ = true;
  for (const auto& [name, text] : installation_files(settings_)) write_file(name, text);
}

void write_case_files(const CaseDirectory& dir, const CaseFiles& files) {
  // Files are written in list order, so of two entries with one name the later stays.
  for (const auto& [name, text] : files) dir.write_file(name, text);
}

std::vector<std::string> whole_file_temporaries(const std::string& folder,
                                                const std::string& name) {
  std::vector<std::string> found;
  // The iterator gives entries in no fixed order and throws when the folder cannot be opened, so
  // callers should not depend on the order of the result.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    // The dot after the name keeps files of a longer name out: for "phi", a temporary of "phida"
    // does not match. The two tests may overlap, which lets the short form name.partial through as
    // well.
    if (file.starts_with(name + ".") && file.ends_with(recio::WHOLE_FILE_SUFFIX))
      found.push_back(file);
  }
  return found;
}

}  // namespace braxo::testing_support
