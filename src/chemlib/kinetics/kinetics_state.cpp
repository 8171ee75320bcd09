// The layout of the kinetics tables in the caller's work arrays, from the counts alone.
#include "chemlib/kinetics/kinetics_state.hpp"

namespace braxo::kinetics {

namespace {

// Hands out consecutive tables of one work array from a first word on.
class TableRun {
 public:
  explicit TableRun(int64_t first) : next_(first) {}
  // Starts a table of `length` words at the next free word.
  void place(int32_t& start, int64_t length) {
    start = static_cast<int32_t>(next_);
    next_ += length;
  }
  // Words used: the last word of the last table.
  int64_t used() const { return next_ - 1; }

 private:
  int64_t next_;
};

}  // namespace

LayoutNeeds lay_out_tables(const MechanismCounts& c, KineticsPointers& p) {
  p.MM = c.MM;
  p.KK = c.KK;
  p.II = c.II;
  p.MXSPR = c.MXSPR;
  p.MXTBE = c.MXTBE;
  p.MXTMP = c.MXTMP;
  p.NCPCF = c.NCPCF;
  p.NARRP = c.NARRP;
  p.NLTPAR = c.NLTPAR;
  p.NFOPAR = c.NFOPAR;
  p.NREVR = c.NREVR;
  p.NFOFF = c.NFOFF;
  p.NTBR = c.NTBR;
  p.NLTR = c.NLTR;
  p.NRLTR = c.NRLTR;
  p.NWLR = c.NWLR;
  p.NCPH = c.NCPCF + 1;
  p.NFIT = c.NCPCF + 2;
  const int64_t nfitsp = static_cast<int64_t>(p.NFIT) * (c.MXTMP - 1);
  p.NFITSP = static_cast<int32_t>(nfitsp);

  const int64_t MM = c.MM, KK = c.KK, II = c.II;
  const int64_t arrhenius_row = static_cast<int64_t>(c.NARRP) + 1;

  TableRun character(1);
  character.place(p.JCELEM, MM);
  character.place(p.JCSPEC, KK);

  // Word 1 of ICKWRK is set to 1 and holds no table.
  TableRun integer(2);
  integer.place(p.JINCF, MM * KK);
  integer.place(p.JIPHAS, KK);
  integer.place(p.JICHRG, KK);
  integer.place(p.JINTMP, KK);
  integer.place(p.JINU, II * c.MXSPR);
  integer.place(p.JIKSP, II * c.MXSPR);
  integer.place(p.JINSPR, II);
  integer.place(p.JINREA, II);
  integer.place(p.JILTR, c.NLTR);
  integer.place(p.JIRLTR, c.NRLTR);
  integer.place(p.JIFOR, c.NFOFF);
  integer.place(p.JIFOTY, c.NFOFF);
  integer.place(p.JIFOSP, c.NFOFF);
  integer.place(p.JITBR, c.NTBR);
  integer.place(p.JITBN, c.NTBR);
  integer.place(p.JITBK, static_cast<int64_t>(c.NTBR) * c.MXTBE);
  integer.place(p.JIREVR, c.NREVR);
  integer.place(p.JIWLR, c.NWLR);

  TableRun real(1);
  real.place(p.JRAWT, MM);
  real.place(p.JRMWT, KK);
  real.place(p.JRTFIT, KK * c.MXTMP);
  real.place(p.JRCFIT, KK * nfitsp);
  real.place(p.JRARR, II * arrhenius_row);
  real.place(p.JRREV, c.NREVR * arrhenius_row);
  real.place(p.JRLT, static_cast<int64_t>(c.NLTR) * c.NLTPAR);
  real.place(p.JRRLT, static_cast<int64_t>(c.NRLTR) * c.NLTPAR);
  real.place(p.JRFO, static_cast<int64_t>(c.NFOFF) * c.NFOPAR);
  real.place(p.JRTBE, static_cast<int64_t>(c.NTBR) * c.MXTBE);
  real.place(p.JRWL, c.NWLR);
  real.place(p.JRRU, 1);
  real.place(p.JRRUC, 1);
  real.place(p.JRPATM, 1);
  real.place(p.JRWKR1, II);
  real.place(p.JRWKR2, II);
  real.place(p.JRWKS1, KK);
  real.place(p.JRWKS2, KK);
  real.place(p.JRWKS3, KK);
  real.place(p.JRWKS4, KK);
  real.place(p.JRWKR3, II);
  real.place(p.JRWKR4, II);
  real.place(p.JRWKR5, II);
  real.place(p.JRWKR6, II);

  return LayoutNeeds{integer.used(), real.used(), character.used()};
}

}  // namespace braxo::kinetics
