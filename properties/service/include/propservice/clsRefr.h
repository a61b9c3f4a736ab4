// Refrigerant property service: state-point questions in English units.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#if defined(__GNUC__)
#define VYMREFR_API __attribute__((visibility("default")))
#else
#define VYMREFR_API
#endif

class VYMREFR_API clsRefr {
public:
  clsRefr();
  ~clsRefr();
  clsRefr(const clsRefr&) = delete;
  clsRefr& operator=(const clsRefr&) = delete;

  // Fixes the state of fluid sRefr from two given properties and returns the
  // wanted one in dblOutVal (English units). True when lngErrCode ends 0.
  // On a failed calculation: false, dblOutVal -9999 and a code in lngErrCode.
  // An error raised before the output stage reaches the caller as lnw::Error.
  bool Calc(std::string sRefr, std::string sInProp1, double dblInVal1, std::string sInProp2,
            double dblInVal2, std::string sOutProp, double& dblOutVal, std::int32_t& lngErrCode);

  // Calc through the named backend (see propservice/PropertyBackend.h)
  // whatever the fluid; Calc itself takes the backend of the fluid's name. An
  // unknown backend name raises lnw::Error 5.
  bool CalcBy(std::string_view backend, const std::string& sRefr, const std::string& sInProp1,
              double dblInVal1, const std::string& sInProp2, double dblInVal2,
              const std::string& sOutProp, double& dblOutVal, std::int32_t& lngErrCode);

  // Shows the programmer's help texts one after another through the message
  // sink.
  void HelpForProgrammer();

  // The path up to and including its last backslash, or "" when it has none.
  std::string GetDirectoryFromPathFilename(const std::string& path);

  // Where the programmer's help texts go (one call a message box). One sink
  // for the whole process, as the desktop's message boxes are: any thread may
  // set it at any time, and each message goes to the sink set when it is
  // shown, called on the thread that asked for the help. Empty (the start):
  // standard error.
  using MessageSink = std::function<void(const std::string& text)>;
  static void SetMessageSink(MessageSink sink);
};
