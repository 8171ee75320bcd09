// Words that the solution start-up (START1) derives for the rest of the run, beside the grid
// switches of setup_switches.hpp. CONV, which the start-up sets when the run convects
// something, is the assembly's word (assembly_words.hpp): the coefficient assembly sets it
// afresh for each variable.
#pragma once

#include <cstdint>

#include "assembly/assembly_words.hpp"
#include "rundata/fieldfile/number_compression.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/per_run.hpp"
#include "window/monitor/monitor_settings.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The field file is written with number compression (qelm.ini [Compression] Compress, PHI only):
// the number compression's own switch under the start-up's name.
inline bool& PHICMP = CMPPHI;
// The porosity fields must be worked into the cell flag words (cleared by SETFAC).
inline Logical PORUPD;
// Any of the velocities U1 .. W2 is stored.
inline Logical VELSTO;
// Largest extent of the domain.
inline float DOMEXT = 0.0f;
// All slabs of the stored variables are in F, NFM words apart: the layout's in-core switch of the
// dependent variables under its own name.
inline Logical& ALLSLB = INCORM;
// Some stored variable's initial value is READFI: the layout has opened the restart file.
inline Logical& RSTON = RSTFLD;

// Raised by the body-fitted routines for the flux routines; cleared at each start-up.
inline Logical bfc_flux_flag;
// The copy of LSG(19) that the coefficient assembly reads.
inline Logical comp_lsg19;
// IZMON was given negative (it is made positive).
inline Logical izmon_given_negative;
// Stored-list position of the first stored variable numbered above 15 (NPHI+1 when none): the
// name scan of the auxiliary indices starts there.
inline int32_t K16 = 0;
// Number of the stored variable named BLOK (0: none), noted by the second pass.
inline int32_t blok_variable = 0;
// Number of the stored variable named ASAP (0: none), skipped by the initial fields.
inline int32_t asap_variable = 0;
// Viscous heating in the enthalpy sources of the coefficient assembly: off at every run's start;
// a model or the user's routine asks for it at the start-up call points.
inline Logical VISHTG;
// The slab-debug switch of the bounds pass.
inline Logical slab_debug;
// The pressure-correction reference word that COMPPP reads.
inline float pressure_correction_reference = 1.0e-6f;
// The reciprocal of NZ for the solve call.
inline float RNZ = 1.0f;

// The real offset that the slab print-outs add to printed coordinates (the library may set it).
inline float print_coordinate_offset = 0.0f;
// The first word of the real table that the continuity stage fills.
inline float flux_table_first_word = 0.0f;
// The first-slab flag and the further slab flag of a parabolic run, cleared by the start-up.
inline bool first_slab_flag = false;
inline bool parabolic_slab_flag = false;
// Four words of the automatic convergence controller, zeroed at start-up with EXPERT.
inline float convergence_controller_words[4];
// The coefficient pointer words that the assembly reads, entries 1..14 from KSU, KAP, KM1, KMIN1,
// KAE, KAW, KCE, KCW, KAN, KAS, KCN, KCS, KCH, KCL; 15 and 16 from KD5 and KD6.
inline int32_t coefficient_pointer_words[17];
// The flag word copied for the term print-outs.
inline Logical term_print_flag;
inline const PerRun startup_words_per_run{
    PORUPD, VELSTO, DOMEXT, bfc_flux_flag, comp_lsg19, izmon_given_negative, K16, blok_variable,
    VISHTG, RNZ, print_coordinate_offset, flux_table_first_word, first_slab_flag,
    parabolic_slab_flag, convergence_controller_words, coefficient_pointer_words, term_print_flag};
// Set with the initial fields, which a run that picks up the previous run's fields keeps.
inline const PerRun startup_field_words_per_run{
    with_fields, asap_variable, slab_debug, pressure_correction_reference};

}  // namespace braxo
