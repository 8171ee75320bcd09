// Locations of the family's programs and tools.
#include "control/env/tool_locations.hpp"

#include <cctype>
#include <string>

#include "control/env/directory_services.hpp"
#include "util/files/file_opening.hpp"
#include "control/env/settings_files.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/file_references.hpp"

namespace braxo {

namespace {

constexpr int32_t SETTINGS_REF = 1;
constexpr int32_t SETTINGS_UNIT = 7;
// The widest keys fill this width exactly: "BROSKELDER=" is 11 characters and takes 67, "AC3D=" is
// 5 and takes 73, both 78. It must agree with the "(A78)" of the read.
constexpr std::size_t CONFIG_LINE = 78;
constexpr std::size_t SOURCE_FILE_NAME = 12;

// Gives the text without its padding, so that prefix, name and suffix join with no blanks between
// them.
template <std::size_t N>
std::string t(const FixedText<N>& text) {
  return std::string(text.trimmed());
}

// One key of the CONFIG file and the field it fills: the value is the text after the key (which
// ends in "="), as much of it as the field takes, at most `taken` characters.
struct Key {
  std::string_view key;
  std::size_t taken;
  // A plain function pointer is enough: the lambdas capture nothing, since tool_locations is not a
  // local variable.
  void (*store)(std::string_view value);
};

#define BRAXO_FIELD(field) [](std::string_view v) { tool_locations.field = v; }
const Key KEYS[] = {
    {"QTLPRE=", 48, BRAXO_FIELD(preprocessor_prefix)},
    {"BRXPRE=", 48, BRAXO_FIELD(solver_prefix)},
    {"LBXPRE=", 48, BRAXO_FIELD(postprocessor_prefix)},
    {"FSKPRE=", 48, BRAXO_FIELD(fesko_prefix)},
    {"FTNSUF=", 48, BRAXO_FIELD(source_suffix)},
    {"ALLPRE=", 48, BRAXO_FIELD(common_prefix)},
    {"KRVPRE=", 48, BRAXO_FIELD(documentation_prefix)},
    {"ENVPRE=", 71, BRAXO_FIELD(environment_prefix)},
    {"EXESUF=", 48, BRAXO_FIELD(executable_suffix)},
    {"WILDCA=", 3, BRAXO_FIELD(wildcard)},
    {"FILSEP=", 1, BRAXO_FIELD(file_separator)},
    {"BROSKELDER=", 67, BRAXO_FIELD(shape_maker_directory)},
    {"DUMREKSAL=", 68, BRAXO_FIELD(plant_menu_directory)},
    {"AC3D=", 73, BRAXO_FIELD(ac3d_directory)},
};
#undef BRAXO_FIELD

void read_config_lines() {
  std::string line(CONFIG_LINE, ' ');
  // Any status other than IO_OK ends the reading, the end of the file included.
  while (recio::read_formatted(SETTINGS_UNIT, "(A78)", {line}) == recio::IO_OK) {
    for (const Key& k : KEYS) {
      // The key must stand in column 1 in this letter case. A key given twice keeps its last
      // value, as each match stores again.
      if (line.compare(0, k.key.size(), k.key) != 0) continue;
      k.store(std::string_view(line).substr(k.key.size(), k.taken));
    }
  }
}

// Joins the values into full names. The parts are simply put side by side, so a prefix must bring
// its own closing separator.
void derive_names() {
  ToolLocations& l = tool_locations;
  const std::string suffix = t(l.executable_suffix);
  // Entry 0 is a filler, so that k runs from 1 to 4 in both arrays and in the executable table.
  const std::string_view names[5] = {"", "qtlexe", "brxexe", "lbxexe", "fskexe"};
  const FixedText<48>* prefixes[5] = {nullptr, &l.preprocessor_prefix, &l.solver_prefix,
                                      &l.postprocessor_prefix, &l.fesko_prefix};
  for (int k = 1; k <= 4; ++k) {
    const std::string executable = std::string(names[k]) + suffix;
    l.executable[k][0] = executable;
    // With BRXPRE=/b/ and EXESUF=.exe, row 2 holds "brxexe.exe" and "/b/d_windf/brxexe.exe".
    l.executable[k][1] = t(*prefixes[k]) + t(l.window_subdirectory) + executable;
  }
  l.tool[5] = t(l.shape_maker_directory) + "broskeld" + suffix;
  l.tool[6] = t(l.plant_menu_directory) + "dumreksl" + suffix;
  l.tool[7] = t(l.ac3d_directory) + "ac3d" + suffix;
  std::string documentation = t(l.documentation_prefix);
  // A leading drive is dropped: "C:/doc/" gives "/doc/karvo.htm".
  if (documentation.size() >= 2 && documentation[1] == ':') documentation.erase(0, 2);
  l.documentation_page = documentation + "karvo.htm";
  l.prefix_file = t(l.common_prefix) + "prefix";
  l.family_settings_file = t(l.common_prefix) + "vortanex.cfg";
  l.saved_settings_file = "vqxesav.cfg";
  l.config_file = t(l.common_prefix) + "config";
  l.model_input = t(l.preprocessor_prefix) + "model.q1";
  l.library_directory = t(l.preprocessor_prefix) + "d_spp/d_libs";
  l.settings_ini_file = t(l.common_prefix) + "qelm.ini";
  l.utilities_directory = l.window_subdirectory.is_blank() ? "../d_utils" : "../d_utils/";
  l.listing_pattern = t(l.file_separator) + t(l.wildcard);
  FixedText<256> directory;
  CURDIR(directory);
  l.working_directory = directory.trimmed();
  // The cast to unsigned char is needed because toupper is undefined for negative values.
  l.current_drive = static_cast<char>(std::toupper(static_cast<unsigned char>(directory[0])));
}

}  // namespace

void WINSUB() { tool_locations.window_subdirectory = "d_windf/"; }

// Needs prefix_settings.CONFIG filled beforehand. The reset comes first because it would wipe what
// WINSUB sets, and the names are derived last, from the complete set of values.
int RDPREF() {
  tool_locations = ToolLocations{};
  WINSUB();
  // Whatever entry 1 of the file-reference table held before is lost here.
  FREFTB[SETTINGS_REF] = FileReference{};
  FREFTB[SETTINGS_REF].name = prefix_settings.CONFIG.view();
  FREFTB[SETTINGS_REF].LU = SETTINGS_UNIT;
  FREFTB[SETTINGS_REF].IOPEN = 1;
  FREFTB[SETTINGS_REF].ICLOSE = 1;
  OPENRQ(SETTINGS_REF);
  read_config_lines();
  CLOSIF(SETTINGS_REF);
  // Done after the whole file is read, since the keys may come in any order, and before
  // derive_names, which builds tool 6 from this directory.
  if (tool_locations.plant_menu_directory.is_blank()) {
    tool_locations.plant_menu_directory = tool_locations.preprocessor_prefix.view();
  }
  derive_names();
  return 0;
}

// The extension is passed without its dot; a blank one adds no dot. With separator "/", "a", "b"
// and "c" give "a/b.c".
void MKPATH(std::string_view dir, std::string_view name, std::string_view ext,
            std::string& result) {
  result = std::string(trim_right(dir)) + std::string(tool_locations.file_separator.view()) +
           std::string(trim_right(name));
  if (!trim_right(ext).empty()) result += "." + std::string(trim_right(ext));
}

// Only the first character of the separator counts. A path without it comes back whole, and one
// that ends in it gives an empty result.
void BASNAM(std::string_view path, std::string& result) {
  const std::string_view p = trim_right(path);
  const std::size_t last = p.rfind(tool_locations.file_separator[0]);
  result = std::string(last == std::string_view::npos ? p : p.substr(last + 1));
}

// NAME is input and output: it comes in as a program name or a source path and leaves as the bare
// file name, at most 12 characters.
void DIRNMS(std::string& name) {
  // The comparison is made on an upper-case copy: the name itself may be the source path, whose
  // letter case counts.
  std::string key = FixedText<8>(name).str();
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const ToolLocations& l = tool_locations;
  const std::string suffix = t(l.source_suffix);
  std::string file;
  std::string source_directory;
  // Only the beginning is compared, so "Main2" also selects "main". With FTNSUF=.f and BRXPRE=/b/
  // the source becomes "/b/main.f".
  if (key.starts_with("TALPEX")) {
    file = "talpex" + suffix;
    source_directory = t(l.solver_prefix);
  } else if (key.starts_with("MAIN")) {
    file = "main" + suffix;
    source_directory = t(l.solver_prefix);
  } else if (key.starts_with("QNTREL")) {
    file = "qntrel" + suffix;
    source_directory = t(l.preprocessor_prefix);
  } else if (key.starts_with("LUMBIX")) {
    file = "lumbix" + suffix;
    source_directory = t(l.postprocessor_prefix);
  } else if (key.starts_with("FESK")) {
    file = "fesko" + suffix;
    source_directory = t(l.fesko_prefix) + "d_fesko" + std::string(l.file_separator.view());
  }
  std::string source;
  // No known name matched: the text itself is the source path, and its last part names the file.
  if (file.empty()) {
    BASNAM(name, file);
    source = std::string(trim_right(name));
  }
  // The cut comes before the source is composed, so it also shortens the source of a known name. A
  // source given as a path stays whole: "src/longfilename.f" keeps its path while the file becomes
  // "longfilename".
  file = std::string(trim_right(FixedText<SOURCE_FILE_NAME>(file).view()));
  if (source.empty()) source = source_directory + file;
  FCOPY(source, file, 2);
  name = file;
}

}  // namespace braxo
