/*
 * Sets up the refrigerant a request works on: after refflag sees the name, a pure refrigerant is
 * looked up by number and given both coefficient sets, while a blend's tables are loaded for the
 * window twmin to twmax and kept in the context. Any failure is written on channel 7.
 */
#include "Loader.h"

#include "BlendTables.h"
#include "Catalogue.h"
#include "Context.h"
#include "Diagnostics.h"

namespace lnw::fluvap {

void mixtables(std::string& name, std::string& reftype, float twmin, float twmax) {
  Context& c = ctx();
  // Padding to 80 characters keeps substr(1, 4) below in range for a short name.
  name.resize(80, ' ');
  refflag(reftype, name);
  if (reftype == "PURE") {
    c.mxReftype = "PURE";
    c.mxRefcode = name.substr(1, 4);
    int error = 0;
    REFNAME(c.mxRefcode, c.mxNref, 0, error);
    if (error == 1) {
      writeRecord(7, fmtText("REFNAME IS WRONG", 80));
      STOP_TEXT(std::string(80, ' '));
      return;
    }
    int n = c.mxNref;
    SETREFX(n, 0);
    DSETREFX(n, 0);
    return;
  }
  c.mxReftype = "MIX ";
  std::string stem = name;
  // Drops the blank or NUL padding so that only the stem is validated and opened.
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '\0'))
    stem.pop_back();
  BlendLoad load;
  if (validBlendStem(stem)) {
    load = loadBlendTables(stem, twmin, twmax);
  } else {
    // A name that is not a plain file stem opens nothing.
    load.openFailure = true;
    load.failedPath = stem;
  }
  if (load.tables == nullptr) {
    if (load.openFailure) {
      writeRecord(7, "ERROR OPENING REFRIGERANT MIXTURE DATA FILES");
      writeRecord(7, "CAN NOT OPEN FILE " + fmtText(load.failedPath, 80));
    } else {
      writeRecord(7, "ERROR READING REFRIGERANT MIXTURE DATA FILES");
      writeRecord(7, "BAD OR SHORT FILE " + fmtText(load.failedPath, 80));
    }
    // On failure the previous c.mxBlend stays in place; only reftype reports the failure.
    reftype = "NONE";
    return;
  }
  c.mxBlend = std::move(load.tables);
}

} // namespace lnw::fluvap
