// The exported routines: argument handling, the fluid set up last, and the
// translation of failures into ierr and herr. Nothing leaves as an exception.
#include "refprop/refprop.h"

#include "Fluid.h"
#include "Mixture.h"
#include "Substance.h"
#include "common/Error.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using lnw::refprop::Composition;
using lnw::refprop::Flash;
using lnw::refprop::FlashInputs;
using lnw::refprop::Fluid;
using lnw::refprop::MixingFile;
using lnw::refprop::PhaseFlash;
using lnw::refprop::SatPoint;
using lnw::refprop::Substance;

// The fluid set up by the calling thread: every thread has its own, so that
// threads working on different fluids never see each other's.
struct Session {
  std::unique_ptr<const Substance> substance;
  std::string key;     // fluid files, mixing-parameter file and reference state of the set-up
  std::string warning; // of the set-up (a pair without binary parameters), empty: none
};

Session& session() {
  thread_local Session s;
  return s;
}

// Fluid files and mixing-parameter files read before, by path (and reference
// state), shared by all threads, so that switching between fluids reads no
// file again.
struct Files {
  std::mutex mutex;
  std::map<std::string, Fluid> loaded;
  std::map<std::string, std::shared_ptr<const Fluid>> referenced;
  std::map<std::string, std::shared_ptr<const MixingFile>> mixing;
};

Files& files() {
  static Files f;
  return f;
}

std::shared_ptr<const Fluid> fluidFile(const std::string& path, const std::string& ref) {
  Files& f = files();
  std::lock_guard lock(f.mutex);
  const std::string key = path + '\n' + ref;
  if (auto it = f.referenced.find(key); it != f.referenced.end()) return it->second;
  auto it = f.loaded.find(path);
  if (it == f.loaded.end()) it = f.loaded.emplace(path, Fluid::load(path)).first;
  auto fluid = std::make_shared<Fluid>(it->second);
  fluid->setReference(ref);
  f.referenced.emplace(key, fluid);
  return fluid;
}

std::shared_ptr<const MixingFile> mixingFile(const std::string& path) {
  Files& f = files();
  std::lock_guard lock(f.mutex);
  if (auto it = f.mixing.find(path); it != f.mixing.end()) return it->second;
  auto m = std::make_shared<const MixingFile>(MixingFile::load(path));
  f.mixing.emplace(path, m);
  return m;
}

// A failed set-up leaves no fluid set up: the routines then fail until a
// set-up succeeds, rather than answer for the fluid set up before.
void dropFluid() {
  Session& s = session();
  s.substance.reset();
  s.key.clear();
}

// Text of a fixed-length field: up to len characters, cut at a NUL, trailing
// blanks removed.
std::string field(const char* s, const std::int32_t* len) {
  if (s == nullptr) return {};
  const std::size_t n = len != nullptr && *len > 0 ? static_cast<std::size_t>(*len) : 0;
  std::size_t k = 0;
  while (k < n && s[k] != '\0')
    ++k;
  std::string r(s, k);
  while (!r.empty() && (r.back() == ' ' || r.back() == '\t'))
    r.pop_back();
  const auto b = r.find_first_not_of(" \t");
  return b == std::string::npos ? std::string() : r.substr(b);
}

// Writes text into a fixed-length field, blank-padded.
void setField(char* dst, const std::int32_t* len, const std::string& text) {
  if (dst == nullptr) return;
  const std::int32_t n = len != nullptr ? *len : lnw::refprop::kErrLength;
  if (n <= 0) return;
  const std::size_t m = std::min<std::size_t>(text.size(), static_cast<std::size_t>(n));
  std::memcpy(dst, text.data(), m);
  std::memset(dst + m, ' ', static_cast<std::size_t>(n) - m);
}

void ok(std::int32_t* ierr, char* herr, const std::int32_t* lherr) {
  if (ierr != nullptr) *ierr = 0;
  setField(herr, lherr, "");
}

void report(std::int32_t* ierr, char* herr, const std::int32_t* lherr, int code,
            const std::string& msg) {
  if (ierr != nullptr) *ierr = code;
  setField(herr, lherr, msg);
}

void setComposition(double* xliq, double* xvap, const Composition& l, const Composition& v) {
  if (xliq != nullptr) std::copy(l.begin(), l.end(), xliq);
  if (xvap != nullptr) std::copy(v.begin(), v.end(), xvap);
}

// The composition argument of a call (all zeros when none is passed).
Composition composition(const double* x) {
  Composition c{};
  if (x != nullptr) std::copy(x, x + lnw::refprop::kMaxComponents, c.begin());
  return c;
}

// Runs f with the set-up fluid; a failure becomes ierr and herr.
template <class F>
void guarded(const char* routine, std::int32_t* ierr, char* herr, const std::int32_t* lherr,
             F&& f) {
  try {
    const Substance* fluid = session().substance.get();
    if (fluid == nullptr) {
      report(ierr, herr, lherr, lnw::refprop::kErrNotSetUp,
             std::string("[") + routine + " error 7] no fluid set up; call SETUPdll first");
      return;
    }
    f(*fluid);
    ok(ierr, herr, lherr);
  } catch (const lnw::Error& e) {
    std::string msg = e.description();
    // Messages raised by shared helpers name the routine of the caller.
    if (e.source() != routine && msg.rfind("[", 0) == 0) {
      const auto sp = msg.find(' ');
      if (sp != std::string::npos) msg = std::string("[") + routine + msg.substr(sp);
    }
    report(ierr, herr, lherr, e.number() > 0 ? e.number() : 1, msg);
  } catch (const std::exception& e) {
    report(ierr, herr, lherr, 99, std::string("[") + routine + " error 99] " + e.what());
  }
}

std::string upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Folder of this library, where the fluid files are installed.
std::filesystem::path libraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) != 0 && info.dli_fname != nullptr)
    return std::filesystem::path(info.dli_fname).parent_path();
  return {};
}

// The regular file `name` in `folder`, spelt as given or else in any letter
// case; empty when there is none.
std::filesystem::path matchFile(const std::filesystem::path& folder, const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (name.empty()) return {};
  if (fs::is_regular_file(folder / name, ec)) return folder / name;
  const std::string wanted = lower(name);
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
  for (; !ec && it != end; it.increment(ec))
    if (lower(it->path().filename().string()) == wanted && fs::is_regular_file(it->path(), ec))
      return folder / it->path().filename();
  return {};
}

// The fluid file named by an entry of hfld: the path as given, else the name
// (with ".fld" added when it has no extension) in this library's folder; file
// names match whatever their letter case.
std::string resolveFluidFile(const std::string& entry) {
  namespace fs = std::filesystem;
  const fs::path given(entry);
  if (fs::path found = matchFile(given.parent_path(), given.filename().string()); !found.empty())
    return found.string();
  fs::path name = given.filename();
  if (name.extension().empty()) name += ".fld";
  if (fs::path found = matchFile(libraryFolder(), name.string()); !found.empty())
    return found.string();
  return entry;
}

// The last guard of every routine with an error argument: a result that is
// not a number, or a negative temperature, pressure or density, is reported
// as a failure rather than returned.
void checkResult(const char* routine, std::initializer_list<double> finite,
                 std::initializer_list<double> nonNegative) {
  bool good = true;
  for (double v : finite)
    good = good && std::isfinite(v);
  for (double v : nonNegative)
    good = good && std::isfinite(v) && v >= 0;
  if (!good)
    lnw::raise(lnw::refprop::kErrFlash, routine,
               std::string("[") + routine + " error 248] no valid result for these inputs");
}

void checkComposition(const char* routine, const Composition& x) {
  for (double v : x)
    checkResult(routine, {}, {v});
}

void fillFlash(const PhaseFlash& r, double* t, double* p, double* D, double* Dl, double* Dv,
               double* xliq, double* xvap, double* q, double* e, double* h, double* s, double* cv,
               double* cp, double* w) {
  const Flash& f = r.f;
  checkResult("FLASH", {f.q, f.e, f.h, f.s, f.cv, f.cp, f.w}, {f.T, f.p, f.D, f.Dl, f.Dv});
  checkComposition("FLASH", r.xl);
  checkComposition("FLASH", r.xv);
  if (t) *t = f.T;
  if (p) *p = f.p;
  if (D) *D = f.D;
  if (Dl) *Dl = f.Dl;
  if (Dv) *Dv = f.Dv;
  setComposition(xliq, xvap, r.xl, r.xv);
  if (q) *q = f.q;
  if (e) *e = f.e;
  if (h) *h = f.h;
  if (s) *s = f.s;
  if (cv) *cv = f.cv;
  if (cp) *cp = f.cp;
  if (w) *w = f.w;
}

// The outputs of a saturation routine (t or p, the one not given), checked.
void fillSat(const char* routine, const SatPoint& s, double* t, double* p, double* Dl, double* Dv,
             double* xliq, double* xvap) {
  checkResult(routine, {}, {s.T, s.p, s.Dl, s.Dv});
  checkComposition(routine, s.xl);
  checkComposition(routine, s.xv);
  if (t) *t = s.T;
  if (p) *p = s.p;
  *Dl = s.Dl;
  *Dv = s.Dv;
  setComposition(xliq, xvap, s.xl, s.xv);
}

int phase(const std::int32_t* kph) { return kph != nullptr && *kph == 2 ? 2 : 1; }

// The property routines without an error argument give 0 for an argument
// that is not a number, a temperature that is not positive or a negative
// density, and never a value that is not a number.
bool usable(const double* t, const double* D) {
  return t != nullptr && D != nullptr && std::isfinite(*t) && *t > 0 && std::isfinite(*D) &&
         *D >= 0;
}

double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

// The fluid files of hfld: one or more entries separated by "|".
std::vector<std::string> fluidEntries(const std::string& list) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= list.size() && entries.size() <= lnw::refprop::kMaxComponents) {
    const std::size_t bar = list.find('|', start);
    std::string part =
        list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    while (!part.empty() && part.back() == ' ')
      part.pop_back();
    const auto b = part.find_first_not_of(' ');
    if (b != std::string::npos) entries.push_back(part.substr(b));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return entries;
}

// A mixture file: two lines of text, the number of components, one fluid file
// a line (looked for beside the mixture file, then as any fluid file), one
// mole fraction a line. Raises 111 when it cannot be opened and 112 when it is
// malformed.
struct MixtureFile {
  std::vector<std::string> files;
  Composition x{};
};

MixtureFile readMixtureFile(const std::string& entry) {
  namespace fs = std::filesystem;
  const fs::path given(entry);
  fs::path path = matchFile(given.parent_path(), given.filename().string());
  if (path.empty()) path = matchFile(libraryFolder(), given.filename().string());
  auto bad = [&](int code, const std::string& what) {
    lnw::raise(code, "SETUP",
               "[SETUP error " + std::to_string(code) + "] mixture file " + entry + ": " + what);
  };
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) bad(111, "cannot be opened");
  std::ifstream in(path);
  if (!in) bad(111, "cannot be opened");
  std::string line;
  auto next = [&]() {
    if (!std::getline(in, line)) bad(112, "ends early");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto b = line.find_first_not_of(" \t"), e = line.find_last_not_of(" \t");
    line = b == std::string::npos ? std::string() : line.substr(b, e - b + 1);
    return line;
  };
  auto number = [&]() {
    const std::string text = next();
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || (*end != '\0' && *end != ',' && *end != ' ') || !std::isfinite(v))
      bad(112, "'" + text + "' is not a number");
    return v;
  };
  next();
  next();
  const double count = number();
  if (!(count >= 1 && count <= lnw::refprop::kMaxComponents) || count != std::floor(count))
    bad(112,
        "the number of components must be 1 to " + std::to_string(lnw::refprop::kMaxComponents));
  MixtureFile m;
  for (int i = 0; i < static_cast<int>(count); ++i) {
    const std::string name = next();
    const fs::path beside = matchFile(path.parent_path(), name);
    m.files.push_back(beside.empty() ? resolveFluidFile(name) : beside.string());
  }
  double sum = 0;
  for (int i = 0; i < static_cast<int>(count); ++i) {
    const double v = number();
    if (v < 0) bad(112, "a mole fraction is negative");
    sum += m.x[static_cast<std::size_t>(i)] = v;
  }
  if (!(sum > 0)) bad(112, "the mole fractions sum to 0");
  return m;
}

// The mixing-parameter file: the path given, else hmx.bnc beside the library.
std::string mixingPath(const std::string& given) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!given.empty() && fs::is_regular_file(given, ec)) return given;
  const fs::path beside = libraryFolder() / "hmx.bnc";
  if (fs::is_regular_file(beside, ec)) return beside.string();
  return given.empty() ? beside.string() : given;
}

// Runs f with the composition and the set-up substance; 0 when there is no
// usable state.
template <class F> double property(const double* t, const double* D, const double* x, F&& f) {
  const Substance* s = session().substance.get();
  if (s == nullptr || !usable(t, D)) return 0.0;
  try {
    if (!s->inRange(*t, *D, composition(x))) return 0.0;
    return finiteOr0(f(*s, composition(x)));
  } catch (const std::exception&) {
    return 0.0;
  }
}

} // namespace

extern "C" {

void SETUPdll(std::int32_t* nc, char* hfld, char* hfmix, char* hrf, std::int32_t* ierr, char* herr,
              std::int32_t* lhfld, std::int32_t* lhfmix, std::int32_t* lhrf, std::int32_t* lherr) {
  try {
    const std::vector<std::string> entries = fluidEntries(field(hfld, lhfld));
    const int n = nc != nullptr ? *nc : 0;
    if (n < 1 || entries.empty()) {
      dropFluid();
      report(ierr, herr, lherr, lnw::refprop::kErrSetupModel,
             "[SETUP error 104] no fluid given (nc = " + std::to_string(n) + ")");
      return;
    }
    // A mixture file names the components and gives the composition used by
    // the calls that pass none (all zeros).
    const bool mixFile = entries.size() == 1 && upper(entries[0]).ends_with(".MIX");
    MixtureFile mixture;
    if (mixFile) mixture = readMixtureFile(entries[0]);
    const std::vector<std::string>& files = mixFile ? mixture.files : entries;
    if (!mixFile &&
        (n > lnw::refprop::kMaxComponents || static_cast<std::size_t>(n) != entries.size())) {
      dropFluid();
      report(ierr, herr, lherr, lnw::refprop::kErrSetupModel,
             "[SETUP error 104] nc = " + std::to_string(n) + " but " +
                 std::to_string(entries.size()) + " fluid files given (at most " +
                 std::to_string(lnw::refprop::kMaxComponents) + ")");
      return;
    }
    std::string ref = upper(field(hrf, lhrf));
    if (ref.empty()) ref = "DEF";
    std::vector<std::string> paths;
    std::string key = ref;
    for (const std::string& entry : files) {
      paths.push_back(mixFile ? entry : resolveFluidFile(entry));
      key += '|' + paths.back();
    }
    const bool several = paths.size() > 1;
    const std::string mixPath = several ? mixingPath(field(hfmix, lhfmix)) : std::string();
    key += '|' + mixPath;
    if (mixFile)
      for (double v : mixture.x)
        key += ',' + std::to_string(v);
    Session& s = session();
    // A set-up with a warning warns each time it is made.
    auto done = [&]() {
      if (s.warning.empty())
        ok(ierr, herr, lherr);
      else
        report(ierr, herr, lherr, lnw::refprop::kWarnNoBinaryParameters, s.warning);
    };
    if (s.substance && s.key == key) {
      done();
      return;
    }
    std::unique_ptr<const Substance> substance;
    std::string warning;
    if (!several) {
      substance = lnw::refprop::makePure(fluidFile(paths[0], ref));
    } else {
      // The components keep the equation's own reference state; the mixture
      // applies its own.
      std::vector<std::shared_ptr<const Fluid>> components;
      for (const std::string& path : paths)
        components.push_back(fluidFile(path, "DEF"));
      auto m =
          std::make_unique<lnw::refprop::Mixture>(std::move(components), *mixingFile(mixPath), ref);
      if (mixFile) m->setDefaultComposition(mixture.x);
      const std::string missing = m->pairsWithoutParameters();
      if (!missing.empty())
        warning = "[SETUP warning " + std::to_string(lnw::refprop::kWarnNoBinaryParameters) +
                  "] no binary parameters for " + missing +
                  " in the mixing-parameter file: mixed by linear reducing functions";
      substance = std::move(m);
    }
    s.substance = std::move(substance);
    s.key = key;
    s.warning = warning;
    done();
  } catch (const lnw::Error& e) {
    dropFluid();
    report(ierr, herr, lherr, e.number() > 0 ? e.number() : 1, e.description());
  } catch (const std::exception& e) {
    dropFluid();
    report(ierr, herr, lherr, lnw::refprop::kErrSetupModel,
           std::string("[SETUP error 104] ") + e.what());
  }
}

void WMOLdll(double* x, double* wm) {
  if (wm == nullptr) return;
  const Substance* s = session().substance.get();
  *wm = s != nullptr ? s->molarMass(composition(x)) : 0.0;
}

void SATTdll(double* t, double* x, std::int32_t* kph, double* p, double* Dl, double* Dv,
             double* xliq, double* xvap, std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("SATT", ierr, herr, lherr, [&](const Substance& f) {
    fillSat("SATT", f.satT(*t, phase(kph), composition(x)), nullptr, p, Dl, Dv, xliq, xvap);
  });
}

void SATPdll(double* p, double* x, std::int32_t* kph, double* t, double* Dl, double* Dv,
             double* xliq, double* xvap, std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("SATP", ierr, herr, lherr, [&](const Substance& f) {
    fillSat("SATP", f.satP(*p, phase(kph), composition(x)), t, nullptr, Dl, Dv, xliq, xvap);
  });
}

void TPFLSHdll(double* t, double* p, double* x, double* D, double* Dl, double* Dv, double* xliq,
               double* xvap, double* q, double* e, double* h, double* s, double* cv, double* cp,
               double* w, std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("TPFLSH", ierr, herr, lherr, [&](const Substance& f) {
    fillFlash(f.flash(FlashInputs::TP, *t, *p, composition(x)), nullptr, nullptr, D, Dl, Dv, xliq,
              xvap, q, e, h, s, cv, cp, w);
  });
}

void PHFLSHdll(double* p, double* h, double* x, double* t, double* D, double* Dl, double* Dv,
               double* xliq, double* xvap, double* q, double* e, double* s, double* cv, double* cp,
               double* w, std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("PHFLSH", ierr, herr, lherr, [&](const Substance& f) {
    fillFlash(f.flash(FlashInputs::PH, *p, *h, composition(x)), t, nullptr, D, Dl, Dv, xliq, xvap,
              q, e, nullptr, s, cv, cp, w);
  });
}

void PSFLSHdll(double* p, double* s, double* x, double* t, double* D, double* Dl, double* Dv,
               double* xliq, double* xvap, double* q, double* e, double* h, double* cv, double* cp,
               double* w, std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("PSFLSH", ierr, herr, lherr, [&](const Substance& f) {
    fillFlash(f.flash(FlashInputs::PS, *p, *s, composition(x)), t, nullptr, D, Dl, Dv, xliq, xvap,
              q, e, h, nullptr, cv, cp, w);
  });
}

void PDFLSHdll(double* p, double* D, double* x, double* t, double* Dl, double* Dv, double* xliq,
               double* xvap, double* q, double* e, double* h, double* s, double* cv, double* cp,
               double* w, std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("PDFLSH", ierr, herr, lherr, [&](const Substance& f) {
    fillFlash(f.flash(FlashInputs::PD, *p, *D, composition(x)), t, nullptr, nullptr, Dl, Dv, xliq,
              xvap, q, e, h, s, cv, cp, w);
  });
}

void TDFLSHdll(double* t, double* D, double* x, double* p, double* Dl, double* Dv, double* xliq,
               double* xvap, double* q, double* e, double* h, double* s, double* cv, double* cp,
               double* w, std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("TDFLSH", ierr, herr, lherr, [&](const Substance& f) {
    fillFlash(f.flash(FlashInputs::TD, *t, *D, composition(x)), nullptr, p, nullptr, Dl, Dv, xliq,
              xvap, q, e, h, s, cv, cp, w);
  });
}

void DHFLSHdll(double* D, double* h, double* x, double* t, double* p, double* Dl, double* Dv,
               double* xliq, double* xvap, double* q, double* e, double* s, double* cv, double* cp,
               double* w, std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("DHFLSH", ierr, herr, lherr, [&](const Substance& f) {
    fillFlash(f.flash(FlashInputs::DH, *D, *h, composition(x)), t, p, nullptr, Dl, Dv, xliq, xvap,
              q, e, nullptr, s, cv, cp, w);
  });
}

void DSFLSHdll(double* D, double* s, double* x, double* t, double* p, double* Dl, double* Dv,
               double* xliq, double* xvap, double* q, double* e, double* h, double* cv, double* cp,
               double* w, std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("DSFLSH", ierr, herr, lherr, [&](const Substance& f) {
    fillFlash(f.flash(FlashInputs::DS, *D, *s, composition(x)), t, p, nullptr, Dl, Dv, xliq, xvap,
              q, e, h, nullptr, cv, cp, w);
  });
}

void PHFL1dll(double* p, double* h, double* x, std::int32_t* kph, double* t, double* D,
              std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("PHFL1", ierr, herr, lherr, [&](const Substance& f) {
    const Flash r = f.phFlash1(*p, *h, kph != nullptr ? *kph : 0, composition(x));
    checkResult("PHFL1", {}, {r.T, r.D});
    *t = r.T;
    *D = r.D;
  });
}

void TPRHOdll(double* t, double* p, double* x, std::int32_t* kph, std::int32_t* kguess, double* D,
              std::int32_t* ierr, char* herr, std::int32_t* lherr) {
  guarded("TPRHO", ierr, herr, lherr, [&](const Substance& f) {
    // kguess 1: D holds a first guess of the density.
    const double guess = (kguess != nullptr && *kguess == 1) ? *D : 0.0;
    const double d = f.density(*t, *p, kph != nullptr ? *kph : 0, guess, composition(x));
    checkResult("TPRHO", {}, {d});
    *D = d;
  });
}

void ENTHALdll(double* t, double* D, double* x, double* h) {
  *h = property(t, D, x,
                [&](const Substance& f, const Composition& c) { return f.state(*t, *D, c).h; });
}

void ENTROdll(double* t, double* D, double* x, double* s) {
  *s = property(t, D, x,
                [&](const Substance& f, const Composition& c) { return f.state(*t, *D, c).s; });
}

void PRESSdll(double* t, double* D, double* x, double* p) {
  // A state of the equation's loops inside the two-phase region may have a
  // negative pressure: no pressure of the fluid, so 0.
  *p = std::max(
      property(t, D, x,
               [&](const Substance& f, const Composition& c) { return f.state(*t, *D, c).p; }),
      0.0);
}

void CVCPdll(double* t, double* D, double* x, double* cv, double* cp) {
  double cpv = 0;
  *cv = property(t, D, x, [&](const Substance& f, const Composition& c) {
    const lnw::refprop::State s = f.state(*t, *D, c);
    cpv = finiteOr0(s.cp);
    return s.cv;
  });
  *cp = *cv != 0.0 ? cpv : 0.0;
}

void TRNPRPdll(double* t, double* D, double* x, double* eta, double* tcx, std::int32_t* ierr,
               char* herr, std::int32_t* lherr) {
  if (eta != nullptr) *eta = 0.0;
  if (tcx != nullptr) *tcx = 0.0;
  guarded("TRNPRP", ierr, herr, lherr, [&](const Substance& f) {
    double e = 0, k = 0;
    f.transport(*t, *D, composition(x), e, k);
    *eta = e;
    *tcx = k;
  });
}

void SURFTdll(double* t, double* D, double* x, double* sigma, std::int32_t* ierr, char* herr,
              std::int32_t* lherr) {
  (void)D;
  if (sigma != nullptr) *sigma = 0.0;
  guarded("SURFT", ierr, herr, lherr,
          [&](const Substance& f) { *sigma = f.surfaceTension(*t, composition(x)); });
}

} // extern "C"
