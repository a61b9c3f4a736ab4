// transport-fit: fits the transport rows that the property library holds for
// refrigerants without published transport constants to the reference data,
// and writes the library's header of those rows.
//
//   transport-fit <reference folder> [<header>]
//
// Without a header path the text goes to standard output; one line a row
// (routine, refrigerant, reference column, span, points, largest deviation)
// goes to standard error.
#include <exception>
#include <fstream>
#include <iostream>

#include "Rows.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: transport-fit <reference folder> [<header>]\n";
    return 2;
  }
  try {
    const std::string text = lnw::transportfit::fitRows(argv[1], std::cerr);
    if (argc == 2) {
      std::cout << text;
      return std::cout ? 0 : 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << "transport-fit: cannot write " << argv[2] << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "transport-fit: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
