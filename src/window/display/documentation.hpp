// Documentation display and the family's helpers for a menu or a button of the window: the
// on-line documentation and the service page in the browser, a page that shows the current Q1,
// the programs associated with pages and texts, the configured texts and copies of the settings
// files. Nothing in a run calls them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

inline constexpr std::string_view Q1_PAGE = "display.htm";
inline constexpr int32_t Q1_FILE_REFERENCE = 58;

// The console's display switch: the Q1 page is opened in the browser even without links.
inline bool q1_display_switch = false;

// Runs the browser on a target: "www..." as http://, "http:..." as it is, anything else as a
// file:// of an existing file. 1 when the browser was started, else 0 after an error box.
int OpenInBrowser(std::string_view target);
// Opens the documentation's start page karvo.htm of the documentation directory.
int ShowDocumentation();
// Opens the configured service address.
int OpenServicePage();
// The command associated with text files, cut before its first " %1"; 1, or 0 when a key is
// missing.
int TextEditorCommand(std::string& command);
// The external grid generator's program from its installation entry; 1, or 0 after an error box.
int FindExternalProgram(std::string& path);
// Writes display.htm from the Q1 file; opens it in the browser when it holds a link or the
// display switch is set. 1 when the page was written.
int WriteQ1Display();
// One configured text by code: 201 pre-processor, 202 solver, 203 post-processor and 205 FESKO
// prefix, 204 utilities directory, 206 common prefix, 207 documentation directory, 208 browser,
// 209 service address. text ends after its last non-blank character; length its length.
int ConfiguredText(int32_t code, std::string& text, int32_t& length);
// A copy of a settings file ("prefix", "config", "qelm.ini") of the installation under that name.
int CopySettingsFile(std::string_view name);
// Directory texts: kinds 1..4 the pre-processor, solver, post-processor and FESKO executables
// (variant 1 the name, 2 the full name), 5 the shape maker, 6 the plant-menu tool, 7 the AC3D
// modeller.
int DirectoryText(int32_t kind, int32_t variant, std::string& text);
// [Q1] Test_battery of qelm.ini; false when missing.
int TestBatteryFlag(bool& flag);

// Installation entry of the external grid generator and its program's name.
inline constexpr std::string_view GRID_GENERATOR_KEY = "SOFTWARE\\VORTANEX\\GridGenerator";
inline constexpr std::string_view GRID_GENERATOR_VALUE = "InstallDir";
inline constexpr std::string_view GRID_GENERATOR_PROGRAM = "gridgen";

}  // namespace braxo
