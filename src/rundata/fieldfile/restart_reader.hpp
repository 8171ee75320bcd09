// The restart reader: READFL reads a field file written by DUMP (PHI as reference 20, PHIDA as
// reference 21) in the file's own order: its header, then slab by slab the written variables,
// domain by domain (RDDOMH between domains), then the tail of made storage. RSTXPT re-reads the
// file written by the same run for the convergence controller.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- What the header of the restart file tells ---------------------------------------------------
inline Text4 NAMIN[MAX_NPHI + 1];  // the file's variable names
inline Logical DMPIN[MAX_NPHI + 1];  // the file's written flags
inline int32_t NDMPD = 0;            // number of variables written in the file
// PHIDA: the flag record of the file, and the records passed over for earlier domains; the
// domain being read starts after record RECBAS + RECDOM.
inline int32_t RECBAS = 0;
inline int32_t RECDOM = 0;

struct RestartFileHeader {
  Text4 words[HEADER_WORDS + 1];          // title words 1-10 and words 11-15
  int32_t integers[HEADER_INTEGERS + 1] = {};  // NX .. LENREC of the writing run, NUMBLK, ...
  int32_t nprphi = 0;   // length of the file's property tables
  int32_t nfprps = 0;   // the file's start of made storage
  int32_t nfmak2 = 0;   // the file's end of made storage
  bool compressed = false;
  int32_t marker = 0;   // stage reached, printed when a read fails
  // PHIDA: size of the domain now being read, for the records of its fields.
  int32_t domain_nx = 0, domain_ny = 0, domain_nz = 0;
};
inline RestartFileHeader restart_header;
inline const PerRun restart_reader_per_run{NAMIN, DMPIN, NDMPD, RECBAS, RECDOM, restart_header};

// MPHI = -1: reads the header and checks it against the run. MPHI > 0: reads slab IZ of file
// variable MPHI into F(L0+1 .. L0+NXNY). MPHI = 0: reads the tail of made storage (L0 = NFMAK1).
// UNIT: minus the unit of the formatted file, or the unit of the direct-access file.
int READFL(int32_t l0, int32_t mphi, int32_t iz, int32_t unit);

// At the start of each further domain IDMN, once CELLRG has made it current: FLAG true reads its
// sizes, grid lines and flags into the run's domain tables, false passes over them. PHIDA: the
// domain base moves to this domain.
void RDDOMH(int32_t unit, bool flag);

// Re-reads the field file that this run wrote into the stores of every stored variable.
void RSTXPT();

// The restart of the run's fields at the start of the solution: the header has been read by the
// layout; reads, domain by domain and slab by slab, every written variable of the file into the
// run variable of the same name whose initial value is READFI (FLDRED marks it), sets the others
// of READFI to TINY with a warning, then reads the tail and closes the file.
void read_restart_fields();

}  // namespace braxo
