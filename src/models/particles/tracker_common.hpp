// The particle tracker's common data TRKCOM: the settings taken from the user arrays, the grid
// flags, the state of the tracking passes, the message units, the bookkeeping of the start
// records and the state of the one particle being tracked.
//
// Particles are tracked one after the other; the only particle store is the start records in the
// work array above everything the storage layout handed out. Record k occupies
// F(ILOC+1)..F(ILOC+NWREC) with ILOC = (k-1)*NWREC + FRSTF, words as REC_* below; LASTF is the
// last word in use and never passes NFMAX. The current particle's state is a set of scalar words
// named by one scheme: quantity (X Y Z position, U V W velocity), C Cartesian or P polar, PAR,
// O old (start of the step) or N new.
//
// TRKCOM lives for the run: every run starts it as the program began, and its set-up (group 1
// section 1) sets the settings and the pass state. The user hook TRKIUS may read and change any
// word.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Words of a start record, relative to its location ILOC.
inline constexpr int32_t REC_LABEL = 1;       // -(n + 0.1) until written to the track files
inline constexpr int32_t IXYZP = 1;           // position x, y, z at IXYZP+1..IXYZP+3
inline constexpr int32_t INLVEL = 4;          // velocity u, v, w at INLVEL+1..INLVEL+3
inline constexpr int32_t INLDIA = 8;          // diameter
inline constexpr int32_t INLIQD = 9;          // liquid density
inline constexpr int32_t INLNUM = 10;         // number flow: per second (steady), per step
inline constexpr int32_t INLTEM = 11;         // temperature
inline constexpr int32_t REC_SOLID_DENSITY = 12;
inline constexpr int32_t INLSOF = 13;         // solid fraction (phase-change model only)

// A range of values seen, for the track files.
struct ValueRange {
  float lo = 1.0e30f;
  float hi = -1.0e30f;
};

// Properties 1..21 of GPROPS.
inline constexpr int32_t TRACKER_PROPERTIES = 21;

struct TrackerCommon {
  // ---- Settings (GSETIN) ----------------------------------------------------------------------
  int32_t GPTYPE = 0;   // 10 lazy, 20 stubborn, 21/22 stubborn with heat/evaporation, 30 drag,
                        // 40 drag and heat, 50 with melting, 60 drag and evaporation
  int32_t GWALLC = 0;   // wall condition 1..4
  float WALRST = 0;     // effective restitution: 1 -> -2, 2 -> 0, 3 -> GWREST, 4 -> -1
  int32_t GSWP1 = 1;    // first tracking sweep
  int32_t GSWPFR = 1;   // tracking every GSWPFR sweeps
  int32_t NSTPCL = 1;   // integration steps per cell transit
  int32_t GMXSTP = 0;   // step limit: > 0 of the track, < 0 in one cell, 0 none
  int32_t GOUTFR = 1;   // a track point every GOUTFR steps
  int32_t GRESTI = 0;   // residence time: 0 off, -1 all particles, -2 volume fraction
  int32_t ITRKF = 1, ITRKL = 9999, ITRKE = 1;  // tracks with per-track files
  int32_t GMSGFR = 1;   // per-particle messages every GMSGFR sweeps
  float GMKSPC = 0;     // marker spacing factor
  float GINJT1 = 0, GINJT2 = 1.0e10f;  // injection window of transient runs
  float DIAMIN = 0;     // smallest diameter
  float VSTFRC = 1;     // velocity-relaxation step fraction
  float GDTMAX = 0;     // largest integration step
  float GPOROS = 0;     // porosity threshold: at or below it a cell is solid
  float GMXTIM = 0;     // time limit: > 0 of the track, < 0 in one cell, 0 none
  float GWREST = 0;     // restitution coefficient
  float GDBUG1 = 0;     // debug control
  int32_t INTLEV = 0, DBGPAR = 0, DBGSWP = 0;
  bool DBGON = false;   // the tracker's debug output is on
  float WMVAP = 0, WMGAS = 0;        // molecular weights of vapour and carrier gas
  float GRAVX = 0, GRAVY = 0, GRAVZ = 0;
  float GPRSET[TRACKER_PROPERTIES + 1] = {};     // setting S of property K (0: no setting word)
  bool PGFORC = false;  // pressure-gradient force
  bool GTURBM = false;  // stochastic turbulence model
  bool GBUOYA = false;  // buoyancy
  FixedText<48> GLSTFN, GCONFN, GINLFN, GTLSW, GTRFSW;  // file names and switches
  bool TSOLVE = false;  // particle temperature solved
  bool VSOLVE = false;  // evaporation solved
  bool GPHASE = false;  // phase-change model: 13-word records
  bool ROTCOO = false;  // rotating frame

  // ---- Variable numbers (0: not stored) --------------------------------------------------------
  int32_t NMOMX = 0, NMOMY = 0, NMOMZ = 0, NHEAT = 0, NMASS = 0, NREST = 0;
  int32_t NVAPO = 0, NTEMP = 0, NPRPS = 0;
  int32_t JUCRT = 0, JVCRT = 0, JWCRT = 0;
  int32_t NC1 = 0;      // the volume fraction C1 of the marker-line case

  // ---- Grid flags (FNDAXI) --------------------------------------------------------------------
  bool CARGRD = false, GPOLAR = false, AXISYM = false;
  int32_t IAXIS[3] = {1, 1, 1};  // body-fitted axis index of x, y, z
  bool AXXS = false, AXXL = false;  // x test: south, low face collapsed
  bool AXYW = false, AXYL = false;  // y test: west, low
  bool AXZW = false, AXZS = false;  // z test: west, south
  float XEXT = 0, YEXT = 0, ZEXT = 0;
  float CELMIN = 0;     // smallest cell size (time step 1), then transit time of the cell
  float PI = 3.1415927f;
  float GDTMIN = 1.0e-7f;
  float GSTAGR = 0.01f;
  int32_t PRPSLD = 0;   // material marker at which a cell is solid
  bool SWIRL = false;
  bool XCYCON = false, CYCRNG = false;

  // ---- Pass state -----------------------------------------------------------------------------
  bool GTRKSW = false;  // a pass runs in this sweep
  bool GLASTS = false;  // final tracking sweep
  bool GCONV = false;   // all residual ratios below 1 at the end of the last sweep
  bool GDONE = false;   // the final pass of this step is done
  int32_t GLSWP = 0;    // sweep of the last pass
  int32_t GSWP0 = -9999;
  bool GSHOW = true;    // tracker messages go to the screen
  bool GKILL = false;   // the user asks to end the current track
  int32_t LUTRK1 = 6, LUTRK2 = 6, LUTRK3 = 6;  // progress, warnings, fatal errors
  float GCHK[9] = {};   // self-check sums 1..8
  float TRKVAL = 0;     // hook result of point 9

  // ---- Files ----------------------------------------------------------------------------------
  int32_t LUTRK = 0;    // unit of the track listing
  int32_t NUMAX = 0;    // largest unit of file references 1..60
  int32_t PLSTYL = 0, PLCOLR = 7;
  ValueRange RNGDIA, RNGVEL, RNGTPA, RNGTGA, RNGVAP;

  // ---- Start records --------------------------------------------------------------------------
  int32_t FRSTF = 0, LASTF = 0;  // location before record 1; last word in use
  int32_t NWREC = 12;
  int32_t NTRACK = 0;   // records in use
  int32_t NITEMS = 0;   // items of a full inlet line
  int32_t LSTLAB = 0;   // starts ever created: the number of the next label
  int32_t ILOC0 = 0;    // location of the current particle's record
  int32_t IP = 0;       // index of the current start in the pass

  // ---- Tracking loop --------------------------------------------------------------------------
  int32_t IFATE = -1;   // fate: negative while tracked
  int32_t MVSTAT = 12345;
  int32_t JTSCOU = 0;
  // Track time and time in the current cell, summed in double: in single precision a track of a
  // million short steps would lose percents of its time to rounding.
  double TPART = 0, TCELL = 0;
  int32_t NPTOUT = 0;
  int32_t IEVENT = 0;
  bool PDEBUG = false;  // particle debugging of the current particle
  bool NEARWL = false;  // the particle is next to a body-fitted wall (no eddy applied)

  // ---- Current particle -----------------------------------------------------------------------
  // The state that a track carries from step to step is held in double: a step changes it by a
  // small part of its value (a position by u dt), which single precision would round to a
  // whole number of its spacings, so that the track would run fast or slow by the rounding.
  double XCPARO = 0, YCPARO = 0, ZCPARO = 0, XCPARN = 0, YCPARN = 0, ZCPARN = 0;
  double UCPARO = 0, VCPARO = 0, WCPARO = 0, UCPARN = 0, VCPARN = 0, WCPARN = 0;
  double XPPARO = 0, YPPARO = 0, ZPPARO = 0, XPPARN = 0, YPPARN = 0, ZPPARN = 0;
  double UPPARO = 0, VPPARO = 0, WPPARO = 0, UPPARN = 0, VPPARN = 0, WPPARN = 0;
  int32_t IXPARO = 1, IYPARO = 1, IZPARO = 1, IXPARN = 1, IYPARN = 1, IZPARN = 1;
  int32_t IXINT = 1, IYINT = 1, IZINT = 1, IXINTO = 1, IYINTO = 1, IZINTO = 1;
  double DIPARO = 0, DIPARN = 0, TPARTO = 0, TPARTN = 0, PMASSO = 0, PMASSN = 0;
  double ROPARO = 0, ROPARN = 0, SOLFRO = 0, SOLFRN = 0;
  float PARNUM = 0;
  float liquid_density = 0, solid_density = 0;  // of the particle's two phases
  int32_t IPLAB = 0;    // label, signed as in the record
  float GDT = 0;        // current step
  float GVPART = 0, GVFLOW = 0, VELMAX = 1.0e-7f, RELVEC = 1.0e-8f;

  // ---- Momentum: du/dt = GVCSBB u_gas - GVCSAA u + C, C = (GVCSCX, GVCSCY, GVCSCZ) -------------
  float REYNOL = 1.0e-8f, CDRG = 0;   // particle Reynolds number and drag coefficient
  float GVCSAA = 0, GVCSBB = 0, GVCSCX = 0, GVCSCY = 0, GVCSCZ = 0;
  double DRAGVL[3] = {};              // the new velocity under drag alone
  bool velocity_advanced = false;     // PARVEL integrated the velocity in this step
  float drag_transfer_number = 0;     // B of the drag correction; cleared at every pass

  // ---- Heat and mass: d(D^2)/dt = -GMCSAA D^2 + GMCSCC; dT/dt = -GHCSAA T + GHCSBB Tg + GHCSCC
  float GMCSAA = 0, GMCSBB = 0, GMCSCC = 0, GBM = 0;
  float GHCSAA = 0, GHCSBB = 0, GHCSCC = 0;
  float vapour_cp = 0;                // cp of the vapour at the last mass-transfer evaluation

  // ---- Face crossing of the step --------------------------------------------------------------
  float TRAVT = 0, MARGIN = 0;        // time to the nearest face, gap to the face before it
  int32_t IHIT = 0;                   // that face
  bool SCRAMB = false;                // sliding along the outer wall of a polar grid

  // ---- Amounts given to the gas in the step ---------------------------------------------------
  double DELMAS = 0, DELHEA = 0, DELMOX = 0, DELMOY = 0, DELMOZ = 0;
  float RLXFCT = 1;

  // ---- Gas at the particle --------------------------------------------------------------------
  float UCGASN = 0, VCGASN = 0, WCGASN = 0, UPGASN = 0, VPGASN = 0, WPGASN = 0;
  float TEMGAS = 0, DENGAS = 0, GSENUL = 0, GCONGS = 0, GASPRE = 0;
  float GKINET = 0, EPSILO = 0, GASCPM = 0;
  float GRADP[3] = {};
  float GPRYVS = 1;     // vapour fraction at the particle surface

  // ---- Turbulence -----------------------------------------------------------------------------
  float UCDASH = 0, VCDASH = 0, WCDASH = 0, GEDLIF = 0, GEDTIM = 0, EDLEN = 0;
  double GTIMED = 0;    // time spent in the current eddy
  bool SUBEDY = false, FVISIT = false;

  // ---- Geometry of the particle's cell --------------------------------------------------------
  float CORNER[8][3] = {};   // corners A..H
  float FACNRM[6][3] = {};   // outward unit normals of faces 1..6 (east, west, north, south,
  float FACCEN[6][3] = {};   // high, low) and their centres
  float CELCEN[3] = {};
  float cell_width = 0;      // the cell's least distance between opposite faces (a length)
  int32_t NFACE[6] = {};
  int32_t IBODRY = 0, IBONCF = 0;

  // ---- Phase change, as last evaluated by the heat transfer -----------------------------------
  float phase_change_exponent = 0;  // property 11
  float phase_change_lower = 0;     // property 17
  float phase_change_upper = 0;     // property 18
  float last_prandtl = 0;           // Prandtl number of the last Nusselt evaluation

  // ---- The stores a pass reads, found once per pass ------------------------------------------
  // Location of slab 1 of the whole-field store of variable n: 0 not looked up yet, -1 none.
  int64_t field_store[MAX_NPHI + 1] = {};
  int32_t blocking_fields = -1;  // porosities or materials stored: -1 not looked up yet
};

inline TrackerCommon TRKCOM;
inline const PerRun tracker_common_per_run{TRKCOM};

// UPDATE: at the start of every integration step the new state becomes the old.
void UPDATE();

// Slab iz of a stored variable's whole-field store (cell (IX, IY) at [(IX-1)*NY + IY]); nullptr
// when n is not stored, iz is not a slab of the grid or the slab is not held in F.
float* whole_field_slab(int32_t n, int32_t iz);
// The same for the steps of a tracking pass, the stores looked up once per pass: the layout does
// not change within a pass. forget_pass_fields() at the start of every time step and pass.
inline float* pass_field_slab(int32_t n, int32_t iz);
void forget_pass_fields();
// The first look-up of a store in a pass.
int64_t look_up_pass_field(int32_t n);

// The current slab of the phase-1 density (DEN1: a stored variable, or the density store);
// nullptr when it has none.
float* phase1_density_slab();

// The range grown to hold v.
void widen_range(ValueRange& range, float v);

// max(a*b/c, 1.0E-8): a ratio that never falls to zero.
float guarded_ratio(float a, float b, float c);

inline float* pass_field_slab(int32_t n, int32_t iz) {
  if (n <= 0 || n > MAX_NPHI || iz < 1 || iz > NZ) return nullptr;
  int64_t store = TRKCOM.field_store[n];
  if (store == 0) store = look_up_pass_field(n);
  return store > 0 ? F + store + int64_t{iz - 1} * NFM : nullptr;
}

}  // namespace braxo
