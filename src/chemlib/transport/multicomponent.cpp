// TRMDIF, TRMDFW, TRMTHM, TRMCDT.
#include "chemlib/transport/multicomponent.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"
#include "chemlib/numeric/dense_lu.hpp"
#include "chemlib/transport/mixture_averaged.hpp"
#include "chemlib/transport/transport_state.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using transport::word;

namespace {

// Widens a constant that has already been rounded to single precision: 1.2f becomes about
// 1.2000000477. Plain double literals would shift the results around the eighth digit.
constexpr double F(float v) { return static_cast<double>(v); }

// The collision-integral ratios A*, B*, C* as polynomials in ln(T/epsilon_jk), x^0 first.
constexpr std::array<double, 7> A_STAR_FIT = {
    F(1.1069105f),     F(-0.0070655174f), F(-0.016719755f), F(0.011887087f),
    F(0.00075693673f), F(-0.0013139984f), F(0.00017208533f)};
constexpr std::array<double, 7> B_STAR_FIT = {F(1.1996735f),   F(-0.11409288f),  F(-0.0021476366f),
                                              F(0.025129654f), F(-0.003030373f), F(-0.001445009f),
                                              F(0.0002492955f)};
constexpr std::array<double, 7> C_STAR_FIT = {
    F(0.8386994f),     F(0.047483254f),  F(0.032500975f),   F(-0.016258596f),
    F(-0.0022601534f), F(0.0018449228f), F(-0.00021154177f)};

// The gas constant of the heat-capacity terms, and its multiples in the self-diffusion
// coefficient (6 RU) and the thermal-diffusion coefficients (5 RU).
constexpr double RU = 8.314E7;
constexpr double SIX_RU = 498840000.0, FIVE_RU = 415700000.0;
// pi and the factors built on it, from the single-precision pi.
constexpr double PI = F(3.1415927f);
constexpr double FIVE_PI = 5.0 * PI;
constexpr double BETA = 5.0 / (3.0 * PI), GAMMA = 10.0 / (3.0 * PI), DELTA = 16.0 / (3.0 * PI);
constexpr double SIXTEEN_FIFTEENTHS = F(16.0f / 15.0f);
constexpr double ONE_POINT_TWO = F(1.2f);
// The rotational-relaxation temperature function of the collision numbers.
constexpr double PARKER_1 = F(2.7842f), PARKER_2 = F(4.4674f), PARKER_3 = F(5.5683f);
constexpr double PARKER_T = F(298.0f);

// Kronecker delta as a factor, which lets the sums below be written with their index conditions
// inside the terms.
double delta(int32_t a, int32_t b) { return a == b ? 1.0 : 0.0; }

// Horner's scheme from the highest power down. At x = 0, where T equals the pair well depth, only
// the constant is left, for example 1.1069 for A*.
double polynomial(const std::array<double, 7>& c, double x) {
  double value = c[6];
  for (int n = 5; n >= 0; --n) value = value * x + c[static_cast<size_t>(n)];
  return value;
}

// Falls towards 1 as t grows. For epsilon = t, r is 1 and the result is 1 + 2.7842 + 4.4674 +
// 5.5683 = 13.8199.
double parker(double epsilon, double t) {
  const double r = epsilon / t;
  return 1.0 + PARKER_1 * std::sqrt(r) + PARKER_2 * r + PARKER_3 * r * std::sqrt(r);
}

// INFO names the pivot that came out zero; inverting or solving with such factors would divide by
// it. The message goes to unit 6 because neither solver takes an output unit.
[[noreturn]] void stop_singular(int32_t INFO) {
  recio::write_list(6, {" ERROR IN SGEFA, INFO = ", INFO});
  immediate_stop();
}

// A column-major square matrix of leading dimension ld, 0-based indices.
struct Square {
  // A view that does not own its storage: copies address the same elements, and even a const
  // Square allows writing. With ld = 9, element (2,1) is a[2 + 1*9] = a[11].
  double* a;
  int32_t ld;
  double& operator()(int32_t i, int32_t j) const {
    return a[i + static_cast<std::ptrdiff_t>(j) * ld];
  }
};

// The KK-by-KK block shared by both systems (step 2 of TRMDFW): written into L from row and
// column 0.
void fill_diffusion_block(double P, double T, int32_t KK, const double* W, const double* XX,
                          Square D, Square L) {
  const double factor = 16.0 * T / (25.0 * P);
  for (int32_t i = 0; i < KK; ++i) {
    for (int32_t j = 0; j < KK; ++j) {
      double sum = 0.0;
      // The term k = i is zero for every j, so the diagonal of D has no influence; TRMCDT can
      // therefore pass D with self-diffusion coefficients there. For j = i the two products cancel
      // at every k, so the diagonal of this block is zero and the factorisation depends on row
      // exchanges.
      for (int32_t k = 0; k < KK; ++k)
        sum += XX[k] / (W[i] * D(i, k)) *
               (W[j] * XX[j] * (1.0 - delta(i, k)) - W[i] * XX[i] * (delta(i, j) - delta(j, k)));
      L(i, j) = factor * sum;
    }
  }
  // One species: nothing diffuses, and its zero row would make the system singular.
  if (KK == 1) L(0, 0) = 1.0;
}

// The conductivity system of TRMCDT and what its blocks are formed from. The unknowns: a00(i)
// at i, a10(i) at KK+i, a01 of the n-th molecule (geometry index not 0, in species order) at
// 2*KK+n, all 0-based.
struct ConductivitySystem {
  double P, T;
  int32_t KK;
  const double *W, *XX;
  Square A, B, C, D;  // collision-integral ratios; binary diffusion with self-diffusion diagonal
  const double *VIS, *XI, *CROT, *CINT;
  const int32_t* LIN;
  Square L;   // the system matrix, leading dimension 3*KK
  double* R;  // its right-hand side

  // Atoms have no internal-energy equation. Three species of which one is an atom give 2*3 + 2 = 8
  // unknowns, within the leading dimension of 9.
  int32_t order() const {
    int32_t N = 2 * KK;
    for (int32_t k = 0; k < KK; ++k)
      if (LIN[k] != 0) ++N;
    return N;
  }
  // Zero for an atom, whose CROT is 0, so the relaxation corrections drop out for it.
  double rho(int32_t k) const { return CROT[k] / XI[k]; }
  double U(int32_t i, int32_t k) const {
    return XX[i] * XX[k] / ((W[i] + W[k]) * (W[i] + W[k]) * D(i, k));
  }
};

// A*, B*, C* of every pair at ln(T / pair well depth).
void collision_ratios(double T, int32_t KK, const double* EOK, Square A, Square B, Square C) {
  // The diagonal is filled as well: A(k,k) goes into the self-diffusion coefficients, so this has
  // to run before they are formed.
  for (int32_t j = 0; j < KK; ++j) {
    for (int32_t k = 0; k < KK; ++k) {
      const double x = std::log(T / EOK[j + static_cast<std::ptrdiff_t>(k) * KK]);
      A(j, k) = polynomial(A_STAR_FIT, x);
      B(j, k) = polynomial(B_STAR_FIT, x);
      C(j, k) = polynomial(C_STAR_FIT, x);
    }
  }
}

// Rotational and internal heat capacities over R by geometry: an atom none, a linear molecule 1
// and cp/R - 2.5, a non-linear one 1.5 and cp/R - 2.5.
void internal_heat_capacities(int32_t KK, const int32_t* LIN, const double* CP, double* CROT,
                              double* CINT) {
  for (int32_t k = 0; k < KK; ++k) {
    // A zero CINT is harmless only because fill_internal_blocks, which divides by it, skips
    // geometry 0.
    if (LIN[k] == 0) {
      CROT[k] = CINT[k] = 0.0;
    } else if (LIN[k] == 1) {
      CROT[k] = 1.0;
      // The 2.5 takes the translational part out of cp/R. A linear molecule with cp/R = 3.5 has
      // CINT = 1, all of it rotational.
      CINT[k] = CP[k] - 2.5;
    } else if (LIN[k] == 2) {
      CROT[k] = 1.5;
      CINT[k] = CP[k] - 2.5;
    }
  }
}

// Blocks 00,10 and its transpose 10,00.
void fill_thermal_diffusion_blocks(const ConductivitySystem& s) {
  const int32_t KK = s.KK;
  const double factor = 8.0 * s.T / (5.0 * s.P);
  for (int32_t i = 0; i < KK; ++i) {
    for (int32_t j = 0; j < KK; ++j) {
      double sum = 0.0;
      // For i different from j only k = i contributes, with a minus sign. For i = j the term k = i
      // cancels, so the self-diffusion diagonal plays no part here either.
      for (int32_t k = 0; k < KK; ++k)
        sum += s.XX[j] * s.XX[k] * (delta(i, j) - delta(i, k)) * s.W[k] *
               (ONE_POINT_TWO * s.C(j, k) - 1.0) / ((s.W[j] + s.W[k]) * s.D(j, k));
      // One value serves both places: row i of the first group against column KK + j, and its
      // mirror image.
      s.L(i, KK + j) = s.L(KK + j, i) = factor * sum;
    }
  }
}

// Block 10,10.
void fill_translational_block(const ConductivitySystem& s) {
  const int32_t KK = s.KK;
  const double* W = s.W;
  const double factor = 16.0 * s.T / (25.0 * s.P);
  for (int32_t i = 0; i < KK; ++i) {
    for (int32_t j = 0; j < KK; ++j) {
      double sum = 0.0;
      // Here delta(i,j) is 0, so k = j is the only term of the sum that survives.
      if (i != j) {
        for (int32_t k = 0; k < KK; ++k)
          sum += s.U(i, k) *
                 ((delta(j, k) - delta(i, j)) *
                      (7.5 * W[j] * W[j] + 6.25 * W[k] * W[k] - 3.0 * W[k] * W[k] * s.B(i, k)) -
                  4.0 * W[j] * W[k] * s.A(i, k) * (delta(j, k) + delta(i, j)) *
                      (1.0 + BETA * (s.rho(k) + s.rho(i))));
        s.L(KK + i, KK + j) = factor * W[i] / W[j] * sum;
      } else {
        // The species itself is left out of the sum; its own collisions enter below through its
        // viscosity VIS(i) instead.
        for (int32_t k = 0; k < KK; ++k)
          if (k != i)
            sum += s.U(i, k) *
                   (7.5 * W[i] * W[i] + 6.25 * W[k] * W[k] - 3.0 * W[k] * W[k] * s.B(i, k) +
                    4.0 * W[i] * W[k] * s.A(i, k) * (1.0 + BETA * (s.rho(i) + s.rho(k))));
        s.L(KK + i, KK + i) = -SIXTEEN_FIFTEENTHS * W[i] * s.XX[i] * s.XX[i] / (RU * s.VIS[i]) *
                                  (1.0 + GAMMA * s.rho(i)) -
                              factor * sum;
      }
    }
  }
}

// Blocks 10,01 and 01,10, the diagonal of 01,01 and the right-hand side of the internal-energy
// group: one row and column per molecule.
void fill_internal_blocks(const ConductivitySystem& s) {
  const int32_t KK = s.KK;
  const double *W = s.W, *XX = s.XX, *CROT = s.CROT, *CINT = s.CINT, *XI = s.XI;
  // The rotational exchange of molecule j with partner k. It is not symmetric: CROT, XI and the
  // leading weight belong to j, so the order of the arguments matters.
  const auto internal_term = [&](int32_t j, int32_t k) {
    return W[j] * s.A(j, k) * XX[j] * XX[k] * CROT[j] / ((W[j] + W[k]) * s.D(j, k) * XI[j]);
  };
  // m is the row of the current molecule and advances only where its right-hand side is set, the
  // last use of m. With KK = 3 and species atom, molecule, molecule, j = 1 gets row 6 and j = 2
  // gets row 7.
  for (int32_t j = 0, m = 2 * KK; j < KK; ++j) {
    // Atoms must be skipped before the factor is formed, because it divides by CINT(j), which is 0
    // for them.
    if (s.LIN[j] == 0) continue;
    const double factor = 32.0 * s.T / (FIVE_PI * s.P * CINT[j]);
    for (int32_t i = 0; i < KK; ++i) {
      double sum = 0.0, value = 0.0;
      if (i != j) {
        // Only k = i survives in this sum, giving the single pair term internal_term(j, i).
        for (int32_t k = 0; k < KK; ++k) sum += (delta(i, j) + delta(i, k)) * internal_term(j, k);
        value = factor * sum;
      } else {
        for (int32_t k = 0; k < KK; ++k)
          if (k != j) sum += internal_term(j, k);
        value = factor * sum +
                DELTA * XX[j] * XX[j] * W[j] * CROT[j] / (RU * s.VIS[j] * CINT[j] * XI[j]);
      }
      s.L(KK + i, m) = s.L(m, KK + i) = value;
    }
    double collisions = 0.0, exchanges = 0.0;
    for (int32_t k = 0; k < KK; ++k) {
      // Unlike the other sums this one includes k = j, so it needs the self-diffusion coefficient
      // on the diagonal of D, not the fitted binary value.
      collisions += XX[j] * XX[k] / s.D(j, k);
      if (k != j)
        exchanges += 12.0 * XX[j] * XX[k] * W[j] * s.A(j, k) * CROT[j] /
                     (FIVE_PI * CINT[j] * W[k] * s.D(j, k) * XI[j]);
    }
    // Molecules couple with each other only through the other groups: the rest of this block keeps
    // the zeros TRMCDT stored before the fill.
    s.L(m, m) =
        -8.0 * XX[j] * XX[j] * W[j] * CROT[j] / (PI * RU * CINT[j] * CINT[j] * s.VIS[j] * XI[j]) -
        4.0 * s.T / (CINT[j] * s.P) * (collisions + exchanges);
    s.R[m++] = XX[j];
  }
}

}  // namespace

// The system-matrix block is used here with leading dimension KK and by TRMTHM with 3*KK, so
// neither finds the other's contents usable.
void TRMDIF(double P, double T, const double* X, int32_t LDIM, int32_t* IMCWRK, double* RMCWRK,
            double* D) {
  const TransportPointers& p = TRPTRS;
  TRMDFW(P, T, X, p.KK, LDIM, p.SMALL, word(RMCWRK, p.weights), RMCWRK,
         word(RMCWRK, p.perturbed_fractions), word(RMCWRK, p.diffusion_matrix),
         word(RMCWRK, p.system_matrix), word(RMCWRK, p.solution_work), word(IMCWRK, p.pivots), D);
}

void TRMDFW(double P, double T, const double* X, int32_t KK, int32_t LDIM, double SMALL,
            const double* WT, const double* RMCWRK, double* XX, double* DJK, double* XL,
            double* WORK, int32_t* IPVT, double* D) {
  // Every entry in column j of the system carries XX(j) as a factor. A fraction of exactly zero
  // would give a zero column and a singular matrix.
  for (int32_t k = 0; k < KK; ++k) XX[k] = X[k] + SMALL;
  // TRBDIF takes its species count from TRPTRS, so KK has to be the count of the loaded file.
  TRBDIF(P, T, KK, RMCWRK, DJK);
  const Square L{XL, KK};
  fill_diffusion_block(P, T, KK, WT, XX, Square{DJK, KK}, L);
  int32_t INFO = 0;
  SGEFA(XL, KK, KK, IPVT, INFO);
  if (INFO != 0) stop_singular(INFO);
  double det[2] = {0.0, 0.0};
  // Replaces the factors in XL by the inverse, which is read through L below; det is not used
  // afterwards.
  DLUINV(XL, KK, KK, IPVT, det, WORK, 1);
  double Wm = 0.0;
  // The mean weight uses the fractions as given, while the rows of the result are scaled with the
  // perturbed ones.
  for (int32_t k = 0; k < KK; ++k) Wm += WT[k] * X[k];
  const Square result{D, LDIM};
  for (int32_t j = 0; j < KK; ++j) {
    const double factor = 16.0 * T * Wm / (25.0 * P * WT[j]);
    // Subtracting L(i,i) makes the diagonal of the result exactly zero. With a single species the
    // whole result is therefore 0.
    for (int32_t i = 0; i < KK; ++i) result(i, j) = XX[i] * factor * (L(i, j) - L(i, i));
  }
}

// Needs both a loaded transport file and a loaded kinetics mechanism, whose work arrays ICKWRK and
// RCKWRK are handed on for the heat capacities.
void TRMTHM(double P, double T, const double* X, int32_t* IMCWRK, double* RMCWRK,
            const int32_t* ICKWRK, const double* RCKWRK, double* DT, double& COND) {
  const TransportPointers& p = TRPTRS;
  const auto block = [RMCWRK](int32_t start) { return word(RMCWRK, start); };
  TRMCDT(P, T, X, p.KK, p.three_kk, p.SMALL, block(p.weights), block(p.pair_well_depths),
         block(p.pair_diameters), block(p.rotation_numbers), word(IMCWRK, p.geometry),
         block(p.well_depths), ICKWRK, RCKWRK, RMCWRK, block(p.perturbed_fractions),
         block(p.species_viscosities), block(p.a_star), block(p.b_star), block(p.c_star),
         block(p.relaxation_corrections), block(p.heat_capacities),
         block(p.rotational_heat_capacities), block(p.internal_heat_capacities),
         block(p.diffusion_matrix), block(p.system_matrix), block(p.right_hand_side),
         word(IMCWRK, p.pivots), DT, COND);
}

void TRMCDT(double P, double T, const double* X, int32_t KK, int32_t K3, double SMALL,
            const double* WT, const double* EOK, const double*, const double* ZROT,
            const int32_t* LIN, const double* EPS, const int32_t* ICKWRK, const double* RCKWRK,
            const double* RMCWRK, double* XX, double* VIS, double* ASTAR, double* BSTAR,
            double* CSTAR, double* XI, double* CP, double* CROT, double* CINT, double* DJK,
            double* XL, double* R, int32_t* IPVT, double* DT, double& COND) {
  // The heat capacities come from the kinetics mechanism, species for species.
  if (CKPTRS.KK != KK) {
    recio::write_line(6, " Error in TRMTHM...kinetics and transport species counts differ: " +
                             std::to_string(CKPTRS.KK) + ", " + std::to_string(KK));
    immediate_stop();
  }
  // Keeps the columns of absent species from vanishing, as in TRMDFW. The perturbed fractions are
  // used throughout, in the matrix, the right-hand side and the results.
  for (int32_t k = 0; k < KK; ++k) XX[k] = X[k] + SMALL;
  const ConductivitySystem s{P,
                             T,
                             KK,
                             WT,
                             XX,
                             Square{ASTAR, KK},
                             Square{BSTAR, KK},
                             Square{CSTAR, KK},
                             Square{DJK, KK},
                             VIS,
                             XI,
                             CROT,
                             CINT,
                             LIN,
                             Square{XL, K3},
                             R};
  collision_ratios(T, KK, EOK, s.A, s.B, s.C);
  TRBDIF(P, T, KK, RMCWRK, DJK);
  TRVISS(T, RMCWRK, VIS);
  // Overwrites the fitted diagonal, so it must follow TRBDIF; it also needs A* and the viscosities
  // computed just above.
  for (int32_t k = 0; k < KK; ++k) s.D(k, k) = SIX_RU * T * s.A(k, k) * VIS[k] / (5.0 * P * WT[k]);
  // The collision number is raised to at least 1, so XI stays positive and can divide in rho and
  // internal_term. At T = 298 the two parker values are equal and XI is just max(ZROT, 1); above
  // 298 it grows.
  for (int32_t k = 0; k < KK; ++k)
    XI[k] = std::max(ZROT[k], 1.0) * parker(EPS[k], PARKER_T) / parker(EPS[k], T);
  CKCPSR(T, ICKWRK, RCKWRK, CP);
  internal_heat_capacities(KK, LIN, CP, CROT, CINT);

  const int32_t N = s.order();
  // The coupling of the first group with the internal-energy group and the off-diagonal part of
  // block 01,01 are written by none of the fill routines, so leftovers from an earlier use of the
  // block would enter the solution. Clearing N by N is enough, as the solver gets order N.
  for (int32_t j = 0; j < N; ++j)
    for (int32_t i = 0; i < N; ++i) s.L(i, j) = 0.0;
  fill_diffusion_block(P, T, KK, WT, XX, s.D, s.L);
  fill_thermal_diffusion_blocks(s);
  fill_translational_block(s);
  fill_internal_blocks(s);
  // Completes the first 2*KK entries of R; those of the molecules were set by
  // fill_internal_blocks.
  for (int32_t k = 0; k < KK; ++k) {
    R[k] = 0.0;
    R[KK + k] = XX[k];
  }

  int32_t INFO = 0;
  SGEFA(XL, K3, N, IPVT, INFO);
  if (INFO != 0) stop_singular(INFO);
  // R goes in as the right-hand side and comes back as the solution, in the order of the unknowns.
  DLUSLV(XL, K3, N, IPVT, R, 0);

  double sum = 0.0;
  for (int32_t k = 0; k < KK; ++k) {
    // The thermal-diffusion coefficients need only the first group of unknowns; the conductivity
    // sum takes the other two.
    DT[k] = 8.0 * WT[k] * XX[k] * R[k] / FIVE_RU;
    sum += XX[k] * R[KK + k];
  }
  // Steps through the molecules with the same geometry test and order that fill_internal_blocks
  // used to assign the rows. The two loops must stay in step, or a species would be paired with
  // another one's unknown.
  for (int32_t k = 0, m = 2 * KK; k < KK; ++k)
    if (LIN[k] != 0) sum += XX[k] * R[m++];
  COND = -4.0 * sum;
}

}  // namespace braxo
