// The tracker's output files: the track listing (reference 40), the track file (42) with the
// per-track geometry files it announces (47, units NUMAX+20+k), the per-track listings (48, units
// NUMAX+k), the continuation file of a transient run (38), and the debug print-outs.
//
// Listing line: (I4,A,11(1P,E13.3)): label (negative at the first point of a track), a blank,
// time, position, Cartesian velocity, diameter, particle and gas temperature, solid fraction.
// Track file: per geometry file the lines "GEOMETRY READ" and its six-character name (T00001 ..
// T00020 by default). Geometry file: "PLINE " records (1X,A6,1X,6G11.3,1X,I1,1X,I2) that begin
// a polyline at a point (given twice) with its style and colour, then "+ " records
// (A,3(1P,E13.4)) for the following points. Per-track file k serves track m = ITRKF +
// k*ITRKE - 1; a file whose unit would reach 100 is not written, and a unit that some other file
// holds is never written to.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace braxo {

inline constexpr int32_t LISTING_REFERENCE = 40;
inline constexpr int32_t TRACK_FILE_REFERENCE = 42;
inline constexpr int32_t GEOMETRY_REFERENCE = 47;
inline constexpr int32_t PER_TRACK_LISTING_REFERENCE = 48;
inline constexpr int32_t PER_TRACK_FILES = 20;

// The heading line of the listings (142 characters).
std::string_view listing_heading();

// Point N of the current particle at particle time T; LABEL negative begins a polyline.
void WRPLOT(int32_t N, float T, int32_t LABEL);
// The track listing created with its heading, when GLSTFN is not "NONE".
void GLSTHD();
// Reference REF made a new, empty formatted file: NAME (when not blank) becomes its file name,
// UNIT (when above 0) its unit. Returns the open status (0: open).
int32_t GOPNEW(int32_t REF, std::string_view NAME, int32_t UNIT);
// The continuation file of a transient run: every start still in the domain as an inlet line.
void GWRCON();

// The six-character name of per-track file k for the switch word (its first letter).
std::string per_track_file_name(std::string_view switch_word, int32_t k);
// Forgets the per-track files (a new run writes its own).
void forget_per_track_files();

// Debug print-outs to the printed output: an integer or real array slice i1..i2 (values[i1..i2],
// 1-based), and a text, each under a "(DBG)" header.
void debug_print_integers(std::string_view name, std::span<const int32_t> values, int32_t i1,
                          int32_t i2);
void debug_print_reals(std::string_view name, std::span<const float> values, int32_t i1,
                       int32_t i2);
void debug_print_text(std::string_view text);

}  // namespace braxo
