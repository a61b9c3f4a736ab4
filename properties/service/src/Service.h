// The parts of clsRefr::Calc: fluid set-up, the output stage through REFPROP
// and the R-410a adapter of the property library.
#pragma once

#include "propservice/PropertyBackend.h"

#include <cstdint>
#include <string>

namespace lnw::propservice {

// Sets REFPROP up for the fluid `name` unless it is the fluid set up last.
// Reports through the session's ierr (0 when all went well) and herr.
void setupFluid(const std::string& name);

// True when a directory entry (file or folder) exists at `path`; its last
// part matches an entry whatever the letter case, as file names match on the
// platforms the callers come from.
bool findFileExists(const std::string& path);

// The path of the entry that findFileExists finds (the last part spelt as on
// disk), or empty text when there is none.
std::string findFile(const std::string& path);

// The number a text starts with: blanks ignored, "." as the decimal point,
// 0 when the text does not start with a number.
double leadingNumber(const std::string& text);

// The two known properties after the input stage, in REFPROP units.
struct KnownValues {
  std::string code1;
  double value1;
  std::string code2;
  double value2;
};

// The output stage for the wanted code `want` (upper case). Writes the result
// into dblOutVal and a failure code into lngErrCode; a run-time error raised
// here leaves both as they stand.
void outputStage(const std::string& want, const KnownValues& known, bool r407c, double& dblOutVal,
                 std::int32_t& lngErrCode);

// Asks the property library's Rprop; codes upper case, values in English
// units. True on success.
bool callRprop(const std::string& sRefr, const std::string& sInProp1, double dblInVal1,
               const std::string& sInProp2, double dblInVal2, const std::string& sOutProp,
               double& dblOutVal, std::int32_t& lngErrCode);

} // namespace lnw::propservice
