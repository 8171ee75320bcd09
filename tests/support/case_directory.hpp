// Case kit: a fresh directory per test with the settings files a run reads.
//
//   CaseDirectory dir;                      // settings files written, named after the test
//   dir.set_prefix("PHIDA", "T");
//   dir.set_reference({.iref = 14, .name = "myresult", .lu = 14, .iopen = 3, .iclose = 1});
//   dir.write_brxdat(file);                 // under the name of file reference 10
//   SolverRun r = run_solver(dir);          // run_solver.hpp
//
// The directory is removed when the object goes, unless the environment variable
// BRAXO_KEEP_CASES is set (to anything but 0), which keeps it and names it on standard error.
//
// CaseDirectory dir(CaseDirectory::installation_settings) writes no settings files: the run
// falls back on the installation's (share/braxo), and the kit's settings() describe those.
//
// The settings are those of the installation (share/braxo/ holds the same texts): PREFIX names
// CONFIG and the colour-data file; CONFIG gives the program prefix "./" so that "*" names are
// files of the working directory; brxcon maps the file references a run uses to files of the
// working directory, with the window output (reference 6) on standard output; qelm.ini keeps
// the end-of-run prompt from waiting. Every change rewrites the file it belongs to.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace braxo::testing_support {

class BrxdatFile;

// One line of the reference file: IREF;name;comment;LU;IOPEN;ICLOSE;LREC. `lrec` is a number
// (bytes, or characters of a formatted file) or LENREC*NBYT (CONFIG's values a record times the
// bytes of a value), as the line stands.
struct ReferenceLine {
  int iref = 0;
  std::string name{};
  std::string comment{};
  int lu = 0;
  int iopen = 0;
  int iclose = 1;
  std::string lrec = "0";
  std::string text() const;
};

// An alternative name of a reference: N.M;name; (alternative M of reference N).
struct AlternativeLine {
  int iref = 0;
  int number = 0;
  std::string name{};
  std::string text() const;
};

struct QelmSetting {
  std::string section;  // with its brackets: "[Monitor]"
  std::string key;
  std::string value;
};

// The texts of the four settings files.
struct SettingsFiles {
  std::vector<std::pair<std::string, std::string>> prefix;  // KEY, value, in file order
  std::vector<std::pair<std::string, std::string>> config;
  std::vector<ReferenceLine> references;  // in increasing IREF
  std::vector<AlternativeLine> alternatives;  // after the references, in order of M
  std::vector<QelmSetting> qelm;

  std::string prefix_text() const;
  std::string config_text() const;
  std::string brxcon_text() const;
  std::string qelm_text() const;
  // Names of the CONFIG and reference files relative to the working directory, as the run
  // finds them from PREFIX and CONFIG.
  std::string config_name() const;
  std::string brxcon_name() const;
  const ReferenceLine* reference(int iref) const;
  // The files of the field files that a run uses, by the solver's own rule: PHIDA chooses the
  // direct-access pair (references 21 and 23) over the text pair (20 and 22). Empty when the
  // reference is not configured.
  std::string restart_file() const;
  std::string dump_file() const;
  bool phida() const;
};

// The installation's settings: what share/braxo/ holds and what every case starts from.
SettingsFiles default_settings();
// File names of the settings files of the installation, with their texts.
std::vector<std::pair<std::string, std::string>> installation_files(const SettingsFiles& s);

class CaseDirectory {
 public:
  enum SettingsPlace { case_settings, installation_settings };
  explicit CaseDirectory(SettingsPlace place = case_settings);
  ~CaseDirectory();
  CaseDirectory(const CaseDirectory&) = delete;
  CaseDirectory& operator=(const CaseDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string path(std::string_view file) const;  // a file of the case

  void write_file(std::string_view name, std::string_view text) const;
  // BRXDAT under the name of file reference 10.
  void write_brxdat(const BrxdatFile& file) const;
  bool has_file(std::string_view name) const;
  std::string read_file(std::string_view name) const;
  std::vector<std::string> read_lines(std::string_view name) const;

  // Settings: a key line of PREFIX or CONFIG (replaced when the key is there, else added), a
  // reference line (replaced by IREF, else added), a qelm.ini key. A case on the installation's
  // settings gets its own settings files with the first change.
  void set_prefix(std::string_view key, std::string_view value);
  void set_config(std::string_view key, std::string_view value);
  void set_reference(const ReferenceLine& line);
  void remove_reference(int iref);
  void set_qelm(std::string_view section, std::string_view key, std::string_view value);
  const SettingsFiles& settings() const { return settings_; }

 private:
  void write_settings();
  std::string path_;
  SettingsFiles settings_;
  bool own_settings_ = true;
};

// The temporaries of the file `name` in `folder` that files written whole leave while they are
// written, or that a killed run left (name.XXXXXX.partial, or name.partial of earlier versions).
std::vector<std::string> whole_file_temporaries(const std::string& folder,
                                                const std::string& name);

// A data file of a case (a grid file, facetdat, props, databases): its name and its text.
using CaseFile = std::pair<std::string, std::string>;
using CaseFiles = std::vector<CaseFile>;
void write_case_files(const CaseDirectory& dir, const CaseFiles& files);

}  // namespace braxo::testing_support
