// Hooks with which the tests run the service against stand-in libraries and
// data folders. Not part of the service's interface: the shared library does
// not export them; the tests link the service's objects.
#pragma once

#include <string>

namespace lnw::propservice::testing {

// Looks for the REFPROP routines and for Rprop in these library files from
// the next call on (empty: the standard names); forgets every binding.
void useLibraries(const std::string& refpropFile, const std::string& fluvapFile);

// Looks for the data files in `folder` (empty: the fluid folder) from every
// thread's next set-up of a new name on: one folder for the whole process.
// A thread keeps the fluid it set up last until resetSession().
void useDataFolder(const std::string& folder);

// Puts the calling thread's service state back to its first use.
void resetSession();

// The calling thread's last REFPROP or set-up message, without its padding.
std::string lastMessage();

} // namespace lnw::propservice::testing
