// The set-up of a fluid or mixture by its fluid files, and the flashes of the
// exported routines as one call: a pair of givens and the state answered, for
// the tests that ask a state by every pair (and the bench of random requests).
#pragma once

#include "refprop/refprop.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lnw::refprop::test {

// A file beside the running program (the build copies the fluid files there).
inline std::string bin(const std::string& file) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / file).string();
}

// Sets up the fluid files of `files` (joined by "|"), reference state ASH.
inline std::int32_t setup(const std::vector<std::string>& files) {
  std::string hfld, hfmix = bin("hmx.bnc"), hrf = "ASH", herr(lnw::refprop::kErrLength, ' ');
  for (const std::string& f : files) {
    if (!hfld.empty()) hfld.push_back('|');
    hfld.append(bin(f + ".fld"));
  }
  hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
  hfmix.resize(lnw::refprop::kMixFieldLength, ' ');
  hrf.resize(lnw::refprop::kRefFieldLength, ' ');
  std::int32_t nc = static_cast<std::int32_t>(files.size()), ierr = -1,
               l1 = lnw::refprop::kFluidFieldLength, l2 = lnw::refprop::kMixFieldLength,
               l3 = lnw::refprop::kRefFieldLength, l4 = lnw::refprop::kErrLength;
  SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr.data(), &l1, &l2, &l3, &l4);
  return ierr;
}

// The state a flash answers: its givens and its outputs together.
struct Answer {
  double T = 0, p = 0, D = 0, h = 0, s = 0, q = 0;
  std::int32_t ierr = -1;
};
enum class Givens { TP, PH, PS, PD, TD, DH, DS };

inline Answer flashOf(Givens g, double a, double b, std::array<double, 20> z) {
  Answer r;
  double Dl, Dv, e, cv, cp, w;
  std::array<double, 20> xl{}, xv{};
  std::int32_t l = lnw::refprop::kErrLength;
  char herr[lnw::refprop::kErrLength];
  switch (g) {
  case Givens::TP:
    r.T = a, r.p = b;
    TPFLSHdll(&r.T, &r.p, z.data(), &r.D, &Dl, &Dv, xl.data(), xv.data(), &r.q, &e, &r.h, &r.s, &cv,
              &cp, &w, &r.ierr, herr, &l);
    break;
  case Givens::PH:
    r.p = a, r.h = b;
    PHFLSHdll(&r.p, &r.h, z.data(), &r.T, &r.D, &Dl, &Dv, xl.data(), xv.data(), &r.q, &e, &r.s, &cv,
              &cp, &w, &r.ierr, herr, &l);
    break;
  case Givens::PS:
    r.p = a, r.s = b;
    PSFLSHdll(&r.p, &r.s, z.data(), &r.T, &r.D, &Dl, &Dv, xl.data(), xv.data(), &r.q, &e, &r.h, &cv,
              &cp, &w, &r.ierr, herr, &l);
    break;
  case Givens::PD:
    r.p = a, r.D = b;
    PDFLSHdll(&r.p, &r.D, z.data(), &r.T, &Dl, &Dv, xl.data(), xv.data(), &r.q, &e, &r.h, &r.s, &cv,
              &cp, &w, &r.ierr, herr, &l);
    break;
  case Givens::TD:
    r.T = a, r.D = b;
    TDFLSHdll(&r.T, &r.D, z.data(), &r.p, &Dl, &Dv, xl.data(), xv.data(), &r.q, &e, &r.h, &r.s, &cv,
              &cp, &w, &r.ierr, herr, &l);
    break;
  case Givens::DH:
    r.D = a, r.h = b;
    DHFLSHdll(&r.D, &r.h, z.data(), &r.T, &r.p, &Dl, &Dv, xl.data(), xv.data(), &r.q, &e, &r.s, &cv,
              &cp, &w, &r.ierr, herr, &l);
    break;
  case Givens::DS:
    r.D = a, r.s = b;
    DSFLSHdll(&r.D, &r.s, z.data(), &r.T, &r.p, &Dl, &Dv, xl.data(), xv.data(), &r.q, &e, &r.h, &cv,
              &cp, &w, &r.ierr, herr, &l);
    break;
  }
  return r;
}

} // namespace lnw::refprop::test
