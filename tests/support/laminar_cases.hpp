// The steady laminar example cases of the repository, composed by the case kit:
// examples/<case>/brxdat holds what these functions write (the example test checks it, and
// BRAXO_UPDATE_EXAMPLES=1 rewrites them). Each case's README states its physics and every setting
// made here. The tests run them, at their own size or another, and the benchmarks time them.
#pragma once

#include <vector>

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

// A one-phase run (IOPTN 6) of nx x ny x nz cells, residual references chosen by the solver
// (RESFAC 1E-5), the fields saved at the end, the field print of the last sweep over the whole
// grid, the monitor point at the centre; the enthalpies of the two phases are variables 14, 15.
BrxdatRun& printed_run(BrxdatFile& file, const char* title, int nx, int ny, int nz);
// What every steady case carries: the printed run with one pass over the scalars per slab visit
// and the high and low links entering the centre coefficient (ZDIFAC 1).
BrxdatRun& steady_run(BrxdatFile& file, const char* title, int nx, int ny, int nz);
// Pressure and the two in-plane velocities solved, each with print code iprn; the velocities
// relaxed by a false time step. The run carries 15 variables, so that the enthalpy words name
// variables 14 and 15.
void flow_variables(BrxdatRun& run, double dtfals, int iprn = 14);
// U1 and V1 (and W1 when nz > 1) convected by the second-order upwind scheme (kappa -1,
// deferred correction) over the whole nx x ny x nz grid: the patch HOCS with COVAL(FIXFLU,
// TLPX1) and the named data SCHEME INLCS003 = INLCS005 (= INLCS007) = 1.
void second_order_velocities(BrxdatRun& run, int nx, int ny, int nz = 1);
// U1 and V1 (and W1 when nz > 1) convected by the limited scheme `scheme` (6: SMART) over the
// whole nx x ny x nz grid through a deferred correction: the patch HOCS with COVAL(FIXFLU,
// TLPX), the named data SCHEME INLCS003, INLCS005 (INLCS007), upwinding as the base of the
// assembly (DIFCUT 0), and the built-in library that makes the correction (USEGRX).
void limited_scheme_velocities(BrxdatRun& run, int nx, int ny, int nz, int scheme);
// Enthalpy H1 with cp = 1, so that it stands for the temperature; Prandtl number pr, terms
// ITERMS iterms.
void temperature(BrxdatRun& run, double pr, int iterms);

// How the square cavity's equations are solved: the false time step of the velocities (s) and
// the iterations of the pressure correction per sweep. The example keeps the defaults; the
// fastest that still meets its centre-line reference is kFastestCavity
// (examples/lid_cavity/README.md has the trials).
struct CavitySolution {
  double dtfals = 0.02;
  int pressure_liter = 50;
};
inline constexpr CavitySolution kFastestCavity{0.3, 10};

// The lid-driven square cavity at Reynolds number re on n x n cells (the example: Re 100 on
// 64 x 64).
BrxdatFile lid_cavity(int n = 64, double re = 100.0, CavitySolution solution = {});

// The same cavity held to `sweeps` sweeps on n x n cells: the references are fixed (no SELREF)
// and far below what single precision reaches, so the sweep test never passes, not even as a
// residual settled at the precision of the field store. A run that lasts until it is stopped, or
// for a known time, beside another run.
BrxdatFile fixed_sweeps_cavity(int n, int sweeps);

// The walls of the square cavity of n x n cells: the lid LID (north) moving at U1 = 1, the walls
// BOTTOM, LEFT and RIGHT holding the velocity along them at 0.
void square_cavity_walls(BrxdatRun& run, int n);

// Not an example: the square cavity at Re 100 as the run-time monitor's test and benchmark run
// it, on n x n cells for `sweeps` sweeps: the printed run without the scalar pass and ZDIFAC, the
// flow variables relaxed by 0.02 s with print code iprn, TSTSWP tstswp (10001 switches the
// monitor on), the graphics on and no TALPEX file.
BrxdatFile monitored_cavity(int n, int sweeps, const char* title, int tstswp, int iprn);

// The same cavity with momentum and continuity solved together by the coupled multigrid solver
// (RARUR: SOLVED1 = HYDRO) (the example: Re 100 on 64 x 64).
BrxdatFile lid_cavity_amg(int n = 64, double re = 100.0);

// Not an example: the Re 100 square cavity of lid_cavity_amg on n x n cells with SMART
// velocities, ending by the sweep test at `resfac` (the second-order case on fine grids).
BrxdatFile coupled_smart_cavity(int n, double resfac);

// Not an example: the Re 100 cubic cavity of lid_cavity_3d on n x n x n cells with SMART
// velocities, solved coupled (RARUR HYDRO, as coupled_smart_cavity) or, when not `coupled`,
// segregated with U1, V1 and W1 solved over the whole field.
BrxdatFile smart_cube(int n, bool coupled);

// The lid-driven cubic cavity at Reynolds number re on n x n x n cells (the example: Re 100 on
// 32 x 32 x 32).
BrxdatFile lid_cavity_3d(int n = 32, double re = 100.0);

// The developing plane channel with heat transfer on nx x ny cells (the example: 100 x 20);
// mirrored, the flow enters at x = 2 m and leaves at 0.
BrxdatFile plane_channel(int nx = 100, int ny = 20, bool mirrored = false);
// Its flow: a steady run on nx x ny cells of the channel 2.0 x 0.1 m, P1, U1 (initial `mean`) and
// V1 solved, R1 named for the mass COVALs; the inlet INLET (west, the mass flux `mass_flux` at
// the velocity `mean`), the pressure outlet OUTLET (east, conductance 1000, 0 Pa) and the no-slip
// walls LOWER and UPPER. The properties are the caller's. With nz > 1 the channel, 1 m deep,
// has nz slabs along z, its patches through all of them, and W1 is solved. Mirrored, the inlet
// is the east plane and the outlet the west one: the flow runs towards -x.
BrxdatRun& channel_flow(BrxdatFile& file, const char* title, int nx, int ny, float mass_flux,
                        float mean, int nz = 1, bool mirrored = false);

// Not an example: the plane channel of plane_channel (0.1 m between the walls, density 1, ENUL
// 1E-4, inflow 0.1 m/s) marched along z (PARAB, IOPTN 9): one column of ny cells across, `steps`
// marching steps of 0.01 m, `lithyd` iterations a step and the march's option `iparab`. P1, V1
// and W1 are solved; the inflow INLET is a LOW patch, the walls LOWER and UPPER run over every
// step. With `heated`, H1 enters at 1 and the walls hold 0, as in plane_channel.
BrxdatFile parabolic_channel(int steps, int lithyd, int iparab = 0, int ny = 20,
                             bool heated = false);

// Not an example: the laminar boundary layer of a flat plate marched along z (PARAB, IOPTN 9):
// free stream 1 m/s, ENUL 1E-5, the plate PLATE (SWALL) over all `steps` steps of 0.01 m, ny
// cells across a height of 0.05 m, the free stream entering by the LOW patch INLET, the top
// TOP a NORTH patch at the free stream's pressure (0) and velocity; the march's option `iparab`
// and `lithyd` iterations a step.
BrxdatFile parabolic_boundary_layer(int steps, int ny, int iparab, int lithyd);

// One run of 1-D conduction with a uniform source on 20 cells, along x or along z (the slab
// march); the example holds both runs, along x first.
void conduction_run(BrxdatFile& file, bool along_z);
BrxdatFile conduction();
// The second run of conduction() alone, marched over `cells` slabs, LSWEEP 40 cells^2.
BrxdatFile conduction_along_z(int cells);
// The same slab from H1 = 0, transient: time steps that end at the times `ends` (s), each step's
// sweeps ending on their own, the fields printed at the end of every step.
BrxdatFile conduction_transient(bool along_z, const std::vector<double>& ends);
// Runs whose sweeps the sweep test cannot judge: the 8 x 8 lid cavity in one sweep, that slab
// in four time steps of one sweep each, and the cavity's autopsy of saved fields.
struct UnjudgedRuns {
  BrxdatFile one_sweep, steps_of_one_sweep, autopsy;
};
UnjudgedRuns unjudged_runs();

// The buoyant square cavity at Ra 1E4, Pr 0.71 on n x n cells (the example: 40 x 40), with the
// run-time monitor on: its picture gxmoni.gif shows P1, U1, V1 and H1 at the centre cell and their
// residuals, sweep by sweep.
BrxdatFile buoyant_cavity(int n = 40);

}  // namespace braxo::testing_support
