// Messages of the sizing engine's numbered errors (32753 to 32767), each with
// a help topic; a smaller number gets a box of the standard kind.
#pragma once

#include "common/Error.h"
#include "shell/Session.h"

#include <QString>

#include <array>
#include <cstdint>

namespace lnw::shell {

inline constexpr std::int32_t QUEN_ERR_THRESHOLD = 32752;

// Fills the session's sQuenErrMsgs from the resource texts 450 to 464.
void LoadErrorMessages(Session& s);

// The resource text of an engine message index (32767 - number): 453 for
// the last index, the others in order.
std::int32_t QuenMessageResource(int index);

// Help context of an engine message index (6000 for the indexes without a
// topic of their own).
std::int32_t QuenHelpContext(int index);

// Text of the standard-kind box that numbers below the engine range get.
QString QuenStandardErrorText(const lnw::Error& error, const QString& moduleName,
                              const QString& methodName);

// Shows the box for the error being handled: engine numbers an information
// box with its message (followed by note, where the caller gives one), the
// title and a Help button; other numbers the standard-kind box titled
// "LNW50".
void ShowQuenErrorMessage(const Session& s, const lnw::Error& error, const QString& moduleName,
                          const QString& methodName, const QString& title,
                          const QString& note = QString());

} // namespace lnw::shell
