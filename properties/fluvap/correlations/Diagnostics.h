// Diagnostic channels, record formatting and the two kinds of stop.
//
// A channel is an append-only text stream named by its number (6, 7, 26, 96).
// When the environment variable FLUVAP_DIAG_DIR names a folder, channel n is
// the file "channel-nn.log" in it; otherwise records go nowhere. Writing never
// interrupts a computation.
#pragma once

#include <string>
#include <string_view>

namespace lnw::fluvap {

inline constexpr const char* kDiagDirVariable = "FLUVAP_DIAG_DIR";

void writeRecord(int channel, std::string_view record);
// Writes several records separated by '\n'.
void writeRecords(int channel, std::string_view records);
// Whether channel is written to (FLUVAP_DIAG_DIR set); where it is not, the
// record is counted as written.
bool channelWritten(int channel);
// The records make() gives written as writeRecords writes them, made only
// where the channel is written (a trace of every pass of a loop, say).
template <class Make> void writeRecordsOf(int channel, const Make& make) {
  if (channelWritten(channel)) writeRecords(channel, make());
}

// Soft stop: an empty record and "**** STOP " + message on channel 96; the
// caller goes on.
void STOP_TEXT(std::string_view message);

// A run stop abandons the current request. It is thrown as this exception and
// caught by the exported entry point, which then returns its failure value.
struct RunStop {
  std::string text;
};
[[noreturn]] void runStop(std::string_view text);

// Record-field formats.
std::string fmtInt(long value, int width);                // integer w
std::string fmtIntMin(long value, int width, int digits); // integer w.m
std::string fmtFixed(double value, int width, int decimals);
std::string fmtExp(double value, int width, int decimals);
std::string fmtGeneral(double value, int width, int digits);
std::string fmtText(std::string_view text, int width);
// Pads or extends a record with blanks so that the next piece starts at
// column c (1 = first).
void toColumn(std::string& record, int column);

} // namespace lnw::fluvap
