/*
 * Answers refrigerant property requests by handing each one to a backend, and shows the
 * programmer's help through a message sink shared by the whole process. Calc asks BackendOfFluid
 * which backend serves the fluid and passes everything on to CalcBy. CalcBy looks that backend up
 * by name and forwards the request along with the caller's output references. If the backend name
 * is unknown, CalcBy sets the outputs to the failure value and code 0, then raises
 * kErrInvalidCall. HelpForProgrammer builds nine messages with lines and hands each one to show,
 * which reads the sink under sinkMutex; SetMessageSink replaces the sink under the same lock.
 * GetDirectoryFromPathFilename stands apart from both of these paths.
 */
#include "propservice/clsRefr.h"

#include "Conversions.h"
#include "propservice/PropertyBackend.h"

#include <iostream>
#include <mutex>

using namespace lnw::propservice;

namespace {

// The message sink: where the programmer's help goes, one message a call.
// It stands for the desktop's message boxes and, like them, is one for the
// whole process, shared by every clsRefr of every thread. Empty (the start):
// standard error. Whoever shows the help sets it, clsRefr::SetMessageSink,
// from any thread at any time; sinkMutex guards it. Each message goes to the
// sink set when that message is shown, called outside the lock on the thread
// that asked for the help: a change while HelpForProgrammer runs takes effect
// from its next message.
std::mutex sinkMutex;
// The sink is a function-local static, so it is built on first use and exists before any caller,
// even one running during static initialisation, can read or set it.
clsRefr::MessageSink& sink() {
  static clsRefr::MessageSink current;
  return current;
}

void show(const std::string& text) {
  // The sink is copied under the lock and called after the lock is released. A sink that calls
  // SetMessageSink itself would otherwise try to lock the non-recursive mutex a second time and
  // deadlock. A slow sink would also hold up every other thread.
  clsRefr::MessageSink target;
  {
    std::lock_guard lock(sinkMutex);
    target = sink();
  }
  // An empty sink falls back to standard error, and a blank line follows each message so that
  // consecutive messages stay apart.
  if (target)
    target(text);
  else
    std::cerr << text << "\n\n";
}

// The text of one message: its lines joined by carriage return and line feed.
std::string lines(std::initializer_list<const char*> rows) {
  // Rows are joined with a separator placed only between them, so {"a", "", "b"} gives
  // "a\r\n\r\nb", one row gives that row unchanged, and no rows give an empty string.
  std::string text;
  bool first = true;
  for (const char* row : rows) {
    if (!first) text += "\r\n";
    text += row;
    first = false;
  }
  return text;
}

} // namespace

clsRefr::clsRefr() = default;
clsRefr::~clsRefr() = default;

// Takes its strings by value and passes them to CalcBy, which takes them by reference; the backend
// is chosen from the fluid name alone.
bool clsRefr::Calc(std::string sRefr, std::string sInProp1, double dblInVal1, std::string sInProp2,
                   double dblInVal2, std::string sOutProp, double& dblOutVal,
                   std::int32_t& lngErrCode) {
  return CalcBy(BackendOfFluid(sRefr), sRefr, sInProp1, dblInVal1, sInProp2, dblInVal2, sOutProp,
                dblOutVal, lngErrCode);
}

bool clsRefr::CalcBy(std::string_view backend, const std::string& sRefr,
                     const std::string& sInProp1, double dblInVal1, const std::string& sInProp2,
                     double dblInVal2, const std::string& sOutProp, double& dblOutVal,
                     std::int32_t& lngErrCode) {
  // BackendByName returns nullptr for a name it does not know.
  PropertyBackend* b = BackendByName(backend);
  if (b == nullptr) {
    // The outputs are written before raising, so a caller that catches the error still sees the
    // failure value and code 0 rather than whatever it passed in.
    dblOutVal = kFailedValue;
    lngErrCode = 0;
    lnw::raise(lnw::kErrInvalidCall, units::kSource);
  }
  // The backend fills dblOutVal and lngErrCode itself, and its boolean becomes Calc's result.
  return b->Calc(sRefr, sInProp1, dblInVal1, sInProp2, dblInVal2, sOutProp, dblOutVal, lngErrCode);
}

std::string clsRefr::GetDirectoryFromPathFilename(const std::string& path) {
  // Only backslashes count as separators; a path that uses forward slashes only has no directory
  // here.
  const auto last = path.rfind('\\');
  // A bare file name such as "refr.dll" and an empty path both give an empty string.
  if (last == std::string::npos) return {};
  // The position is held as a 16-bit number, counted from 1.
  if (last + 1 > 32767) lnw::raise(lnw::kErrOverflow, units::kSource);
  // The result keeps the trailing backslash, so "C:\\a\\b.dll" gives "C:\\a\\" and "\\" gives
  // "\\".
  return path.substr(0, last + 1);
}

void clsRefr::SetMessageSink(MessageSink messageSink) {
  std::lock_guard lock(sinkMutex);
  // Passing nullptr or an empty function restores the standard-error fallback for every later
  // message.
  sink() = std::move(messageSink);
}

void clsRefr::HelpForProgrammer() {
  // Each show call is one message, and it reads the sink afresh. With a sink set, it receives nine
  // separate calls, and its rows can be recovered by splitting each text at carriage return and
  // line feed.
  show(lines({"Halvern VYM refrigerant properties, version 3.1", "",
              "This DLL calculates refrigerant properties for a variety",
              "of refrigerants at a variety of conditions.  The user",
              "must instantiate the clsRefr class, then pass a valid",
              "state point and refrigerant to the 'Calc' method.",
              "The 'Calc' method will return the value of the calculated",
              "property or an error code in the argument list.  The value",
              "of the 'Calc' method itself will be either true (if the",
              "calculation was successful), or false (if the calculation failed).", "",
              "These calculations are based on the REFPROP refrigerant",
              "properties maintained by NIST."}));
  show(lines({"The following is a list of valid pure refrigerants.",
              "",
              "R11",
              "R115",
              "R116",
              "R12",
              "R123",
              "R124",
              "R125",
              "R13",
              "R134a",
              "R141b",
              "R142b",
              "R143a",
              "R152a",
              "R21",
              "R218",
              "R22",
              "R227ea",
              "R23",
              "R236fa",
              "R245ca",
              "R245fa",
              "R32",
              "R41"}));
  show(lines({"The following is a list of valid mixtures.",
              "",
              "R401a",
              "R401b",
              "R401c",
              "R402a",
              "R402b",
              "R403a",
              "R403b",
              "R404a",
              "R405a",
              "R406a",
              "R407a",
              "R407b",
              "R407c",
              "R407d",
              "R407e",
              "R408a",
              "R409a",
              "R409b",
              "R410a",
              "R410b",
              "R411a",
              "R411b",
              "R412a",
              "R413a",
              "R414b",
              "R500",
              "R501",
              "R502",
              "R503",
              "R504",
              "R507a",
              "R508a",
              "R508b",
              "R509a"}));
  show(lines({"The following is a list of valid input refrigerant properties,",
              "along with their abbreviations and units of measure.", "", "Temperature (T), deg F",
              "Saturation temperature (TS), deg F", "Pressure (P), psia", "Enthalpy (H), btu / lb",
              "Quality (X), lb vapor / lb mix", "Specific volume (V), cu ft / lb",
              "Superheat (SPH), deg F", "Subcooling (SUB), deg F", "Entropy (S), btu / lb-R"}));
  show(lines({"Along with the preceding list of input properties, the",
              "following is a list of valid output refrigerant properties.",
              "Their abbreviations and units of measure are as shown.", "",
              "Thermal conductivity of liquid (KL), btu / hr-ft-F",
              "Thermal conductivity of vapor (KV), btu / hr-ft-F",
              "Absolute viscosity of liquid (VCL), lbm / ft-hr",
              "Absolute viscosity of vapor (VCV), lbm / ft-hr",
              "Specific heat of liquid (CPL), btu / lb-F",
              "Specific heat of vapor (CPV), btu / lb-F",
              "Isentropic sonic velocity of vapor (SND), ft / s",
              "Ratio of specific heats (cp/cv) of vapor (CPCV)",
              "True isentropic exponent of vapor (KS)", "Surface tension (ST), lbf / ft"}));
  // The listed codes are help text only; nothing here checks them against the codes the backends
  // return.
  show(lines({"The following is description of the error codes.",
              "",
              "0 = No error.",
              "2002 = Invalid input property #1.",
              "2003 = Invalid input property #2.",
              "2009 = Input saturation temperature too low.",
              "2011 = Input refrigerant quality too low.",
              "2012 = Input refrigerant quality too high.",
              "2016 = Output property returned as -1.#INF",
              "2017 = Output property returned as +1.#INF",
              "2018 = Output property returned as -1.#IND",
              "2019 = Output property returned as +1.#IND",
              "2020 = Output property returned as +1.#QNAN",
              "2021 = Calculated temperature too low.",
              "2022 = Calculated saturation temperature too low.",
              "2023 = Calculated pressure too low.",
              "2026 = Calculated specific volume too low.",
              "2027 = Calculated superheat too low.",
              "2029 = Calculated thermal conductivity of liquid too low.",
              "2030 = Calculated thermal conductivity of vapor too low.",
              "2031 = Calculated viscosity of liquid too low.",
              "2032 = Calculated viscosity of vapor too low.",
              "2033 = Calculated specific heat of liquid too low.",
              "2034 = Calculated specific heat of vapor too low.",
              "2035 = Calculated sonic velocity of vapor too low.",
              "2038 = General error issued by Fluvap.DLL.",
              "2039 = Unknown output property.",
              "2040 = Fluvap.DLL crashed.",
              "2044 = Input property combination is not valid.",
              "2045 = Refrigerant is not in vapor state.",
              "2050 = Refrigerant molecular weight is zero.",
              "2051 = Unable to locate file."}));
  // Continues the error list in a separate message, which keeps the earlier message shorter.
  show(lines({"Error codes, continued:", "", "101 = error in opening file.",
              "102 = error in file or premature end of file.",
              "103 = unknown model encountered in file.", "104 = error in setup of model.",
              "105 = specified model not found.", "111 = error in opening mixture file.",
              "112 = mixture file of wrong type."}));
  show(lines({"The following problems are known about this refrigerant DLL.", "", "<none>"}));
  show(lines({"This DLL has the following dependencies.", "", "stdole2.tlb (OLE Automation)",
              "refprop.dll (C-style DLL, must go in OS path, best in system directory)",
              "msvcrt.dll (C-style DLL, must go in OS path, best in system directory)",
              "Fluvap.dll (C-style DLL, must go in OS path, best in system directory)"}));
}
