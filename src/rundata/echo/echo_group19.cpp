// The settings echo of group 19, the data handed to the built-in library and TALPEX: model
// switches, the special settings LSG, ISG, RSG, CSG, the named data and the user's arrays LG, IG,
// RG, CG.
#include <algorithm>
#include <string>

#include "rundata/blocks.hpp"
#include "rundata/echo/echo_writer.hpp"
#include "rundata/echo/settings_echo.hpp"
#include "util/access/named_data.hpp"

namespace braxo {

namespace {

using namespace echo;

// Marker in RG(78) that keeps the reserved ranges of the user arrays out of the echo.
constexpr float RESERVED_RANGES_MARKER = -4321.9f;
// Largest k that numbered() may be given. The array has one slot more, so k indexes it directly
// and slot 0 stays an empty string.
constexpr int NUMBER_TEXTS = 90;
// Width the SPEDAT line is padded to before it is packed. The assembled text has at most 95
// characters (fields of 10, 15, 1 and 54 plus the fixed parts), so the resize adds blanks and cuts
// nothing off.
constexpr int SPEDAT_LINE = 120;

// Two-character number texts: k = 1..9 the digit and a blank, 10..90 the two digits. Built on
// each entry, as the numbered names need them.
std::string number_text[NUMBER_TEXTS + 1];

// Has to run before the first numbered() call of an entry, because until then the texts are empty
// and the names would lose their numbers. For example, k = 7 gives "7 " and k = 12 gives "12".
void build_number_texts() {
  for (int k = 1; k <= NUMBER_TEXTS; ++k) {
    number_text[k] = k < 10 ? std::string(1, static_cast<char>('0' + k)) + " " : std::to_string(k);
  }
}

// LSG7, ISG12, RSG41, ... in the 8-column name field.
std::string numbered(std::string_view block, int k) {
  // k is not checked here, so callers must stay within 1..NUMBER_TEXTS; the largest number used
  // below is 62.
  return name8(std::string(block) + number_text[k]);
}

// Elements 1 to 48 are scanned in full, the later ones only where listed in `words`. LSG[50] is
// not among them; user_arrays() reads it as a switch.
void special_logicals() {
  const int words[] = {51, 52, 53, 54, 57, 58};
  for (int k = 1; k <= 48; ++k) {
    if (LSG[k]) WRNL1(numbered("LSG", k), true);
  }
  for (int k : words) {
    if (LSG[k]) WRNL1(numbered("LSG", k), true);
  }
}

// Turns each stored entry back into the SPEDAT(SET,...) command form. The entry is a fixed-column
// record: columns 0-9, 10-24, 25 and 26-79 are the four arguments. The view must span at least 26
// characters, since substr throws when its start lies beyond the end.
void named_data_entries() {
  // The clamp keeps the loop inside the table even if NSPDAT is negative or larger than NSPM.
  const int32_t count = std::clamp<int32_t>(NSPDAT, 0, NSPM);
  for (int32_t e = 1; e <= count; ++e) {
    const std::string_view entry = SPEDAT[e].view();
    // Six columns are compared, blanks included, so a longer name that merely starts with TALK is
    // still echoed.
    if (entry.substr(0, 6) == "TALK  ") continue;
    std::string text = "SPEDAT(SET," + std::string(entry.substr(0, 10)) + "," +
                       std::string(entry.substr(10, 15)) + "," + std::string(entry.substr(25, 1)) +
                       "," + std::string(entry.substr(26, 54)) + ")";
    text.resize(SPEDAT_LINE, ' ');
    int32_t length = 0;
    // Squeezes the padded text in place and returns the number of characters kept, which cuts the
    // record below to its used length.
    PACKWD(text, SPEDAT_LINE, length);
    echo::record(" " + text.substr(0, static_cast<std::size_t>(length)));
  }
}

// The user's arrays over the index ranges [first, last] of each pair.
struct Ranges {
  // Both ends are inclusive, and a pair whose last index is below its first is empty: {0, -1}
  // matches no k.
  int32_t a1, a2, b1, b2;
  bool contains(int32_t k) const { return (k >= a1 && k <= a2) || (k >= b1 && k <= b2); }
};

void user_arrays() {
  // Either switch alone is enough to hide the reserved ranges. RG[78] is compared exactly, so only
  // the very same float counts as the marker.
  const bool whole = !LSG[50] && RG[78] != RESERVED_RANGES_MARKER;
  // The counts are limited to the array sizes because the loops below index the arrays with them
  // directly.
  const int32_t nlg = std::clamp<int32_t>(NLG1, 0, MAX_NLG);
  const int32_t nig = std::clamp<int32_t>(NIG1, 0, MAX_NIG);
  const int32_t nrg = std::clamp<int32_t>(NRG1, 0, MAX_NRG);
  const int32_t ncg = std::clamp<int32_t>(NCG1, 0, MAX_NCG);
  // With the reserved ranges hidden, LG 18-20, IG 9-20, RG 68-100 and CG 6-10 are left out, and
  // the marker in RG(78) falls in such a gap. A short array needs no special case: with nlg = 10
  // the second pair 21..10 is empty and the loop ends at 10.
  const Ranges lg = whole ? Ranges{1, nlg, 0, -1} : Ranges{1, 17, 21, nlg};
  const Ranges ig = whole ? Ranges{1, nig, 0, -1} : Ranges{1, 8, 21, nig};
  const Ranges rg = whole ? Ranges{1, nrg, 0, -1} : Ranges{1, 67, 101, nrg};
  const Ranges cg = whole ? Ranges{1, ncg, 0, -1} : Ranges{1, 5, 11, ncg};
  for (int32_t k = 1; k <= nlg; ++k) {
    if (lg.contains(k) && LG[k]) line("(1X,'LG(',I3,') =    T ')", {k});
  }
  for (int32_t k = 1; k <= nig; ++k) {
    if (ig.contains(k) && IG[k] != 0) line("(1X,'IG(',I3,') =',I6)", {k, IG[k]});
  }
  for (int32_t k = 1; k <= nrg; ++k) {
    if (rg.contains(k) && RG[k] != 0.0f) {
      WRNR1(name8(recio::format_text("('RG(',I3,')')", {k})), RG[k]);
    }
  }
  for (int32_t k = 1; k <= ncg; ++k) {
    // NHDAT[11] is the text that stands for an unset element here, as it does for CSG1 and CSG2 in
    // group 24.
    if (cg.contains(k) && CG[k] != NHDAT[11]) line("(1X,'CG(',I3,') =',A4)", {k, CG[k].view()});
  }
}

}  // namespace

// Reached through ECHOG2, which has already written the title. Apart from the first line, settings
// appear only when they differ from false, zero, NONE or blank, or when a condition such as W1AD
// == ZMOVE makes them relevant.
void ECHOTH() {
  build_number_texts();
  logical2("USETLX", USETLX, "USEGRX", USEGRX);
  if (NAMQTL != "NONE") text4("NAMQTL", NAMQTL.view());
  if (NAMTLX != "NONE") text4("NAMTLX", NAMTLX.view());
  if (NFUSER != 0) integer("NFUSER", NFUSER);

  // Only the members that are set share the line: with DUDX and DWDX true and DVDX false, one line
  // with two names results, and with none set no line.
  gathered_logical({{"DUDX", DUDX}, {"DVDX", DVDX}, {"DWDX", DWDX}});
  gathered_logical({{"DUDY", DUDY}, {"DVDY", DVDY}, {"DWDY", DWDY}});
  gathered_logical({{"DUDZ", DUDZ}, {"DVDZ", DVDZ}, {"DWDZ", DWDZ}});
  const Named<bool> models[] = {
      {"GENK", GENK},     {"ADJEPR", ADJEPR}, {"READQ1", READQ1}, {"PRTSIZ", PRTSIZ},
      {"RESET", RESET},   {"JMPBCK", JMPBCK}, {"COMPRS", COMPRS}, {"POTCMP", POTCMP},
      {"POTVEL", POTVEL}, {"jacob", JACOB},   {"HOL", HOL},       {"QUIK", QUIK},
      {"RADI", RADI},     {"RSTM", RSTM},     {"FGEM", FGEM},     {"SURF", SURF},
      {"S2SR", S2SR},     {"YPLS", YPLS},     {"PHS2P", PHS2P},   {"STRA", STRA},
      {"FDFSOL", FDFSOL}, {"ASLP", ASLP},     {"ASAP", ASAP},     {"SYMBFC", SYMBFC},
      {"SEGMAL", SEGMAL}, {"CHMKIN", CHMKIN}, {"NOX1", NOX1},     {"NOX2", NOX2},
      {"NUSTRA", NUSTRA}, {"CALSTR", CALSTR}};
  for (const Named<bool>& m : models) {
    if (m.value) logical(m.name, true);
  }
  gathered_logical({{"LASLPA", LASLPA}, {"LASLPB", LASLPB}});
  if (LCOALA) logical("LCOALA", true);
  gathered_logical({{"LCOLOA", LCOLOA}, {"LCOLOB", LCOLOB}});
  special_logicals();

  if (W1AD == ZMOVE) {
    integer("IZW1", IZW1);
    real2("AZW1", AZW1, "BZW1", BZW1);
    real2("CZW1", CZW1, "DZW1", DZW1);
  }

  gathered_integer({{"IASLPA", IASLPA}, {"IASLPB", IASLPB}});
  gathered_integer({{"IBUOYA", IBUOYA}, {"IBUOYB", IBUOYB}, {"IBUOYC", IBUOYC}});
  gathered_integer({{"ICNGRA", ICNGRA}, {"ICNGRB", ICNGRB}, {"ICNGRC", ICNGRC}});
  if (ICOLOA != 0) integer("ICOLOA", ICOLOA);
  // IDISPA is left to group 24, which prints it together with IDISPB and IDISPC when it is
  // nonzero.
  gathered_integer({{"IDISPB", IDISPB}, {"IDISPC", IDISPC}, {"IDISPD", IDISPD}});
  if (IENUTA != 0) integer("IENUTA", IENUTA);
  if (IHOLA != 0) integer("IHOLA", IHOLA);
  if (ILATGA != 0) integer("ILATGA", ILATGA);
  gathered_integer({{"IPORIA", IPORIA}, {"IPORIB", IPORIB}});
  gathered_integer({{"IPRPSA", IPRPSA}, {"IPRPSB", IPRPSB}});
  if (IROTAA != 0) integer("IROTAA", IROTAA);
  gathered_integer({{"IRSMHM", IRSMHM}, {"IRSMSM", IRSMSM}});
  gathered_integer({{"ISKINA", ISKINA}, {"ISKINB", ISKINB}});
  gathered_integer({{"ITIMA", ITIMA}, {"ITIMB", ITIMB}, {"ITIMC", ITIMC}});
  const Named<int32_t> integers[] = {
      {"GEN1", GEN1}, {"GEN2", GEN2}, {"MAXSEC", MAXSEC}, {"IMACHZ", IMACHZ}, {"MNMTRL", MNMTRL}};
  for (const Named<int32_t>& s : integers) {
    if (s.value != 0) integer(s.name, s.value);
  }
  for (int k = 1; k <= 62; ++k) {
    if (ISG[k] != 0) WRNI1(numbered("ISG", k), ISG[k]);
  }

  if (ANGVEL != 0.0f) real("ANGVEL", ANGVEL);
  gathered_real({{"CHSOA", CHSOA}, {"CHSOB", CHSOB}});
  gathered_real({{"CHSOC", CHSOC}, {"CHSOD", CHSOD}, {"CHSOE", CHSOE}});
  if (ELSOA != 0.0f) real("ELSOA", ELSOA);
  gathered_real({{"HGSOA", HGSOA}, {"HGSOB", HGSOB}});
  gathered_real({{"PHS2PA", PHS2PA}, {"PHS2PB", PHS2PB}, {"PHS2PC", PHS2PC}});
  if (POLRA != 0.0f) real("POLRA", POLRA);
  gathered_real({{"PORIA", PORIA}, {"PORIB", PORIB}});
  gathered_real({{"PROFA", PROFA}, {"PROFB", PROFB}});
  gathered_real({{"PROFC", PROFC}, {"PROFD", PROFD}});
  gathered_real({{"ROTAXA", ROTAXA}, {"ROTAYA", ROTAYA}, {"ROTAZA", ROTAZA}});
  gathered_real({{"ROTAXB", ROTAXB}, {"ROTAYB", ROTAYB}, {"ROTAZB", ROTAZB}});
  const Named<float> reals[] = {{"SHSOA", SHSOA},   {"TIMA", TIMA},     {"CVM", CVM},
                                {"CVMA", CVMA},     {"CPIP", CPIP},     {"CPIPA", CPIPA},
                                {"CLIFT", CLIFT},   {"CLIFTA", CLIFTA}, {"CLIFTB", CLIFTB},
                                {"POISSN", POISSN}, {"RMACHZ", RMACHZ}};
  for (const Named<float>& s : reals) {
    if (s.value != 0.0f) real(s.name, s.value);
  }
  gathered_real({{"DRH1A", DRH1A}, {"DRH1B", DRH1B}, {"DRH1C", DRH1C}});
  gathered_real({{"DVO1A", DVO1A}, {"DVO1B", DVO1B}, {"DVO1C", DVO1C}});
  for (int k = 1; k <= 16; ++k) {
    if (RSG[k] != 0.0f) WRNR1(numbered("RSG", k), RSG[k]);
  }
  // Beyond the first 16 elements, 41 is the only RSG element echoed.
  if (RSG[41] != 0.0f) WRNR1(numbered("RSG", 41), RSG[41]);

  // With IDISPA set, group 24 writes CSG1 and CSG2.
  for (int k = IDISPA == 0 ? 1 : 3; k <= 10; ++k) {
    if (!CSG[k].is_blank()) ECHTXT(numbered("CSG", k), CSG[k].view());
  }
  named_data_entries();
  user_arrays();
}

}  // namespace braxo
