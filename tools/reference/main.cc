// corvane-reference: writes the HTML layout reference of every table and register class into a
// folder (the build runs it into <build>/reference).
//
//   corvane-reference OUTPUT_DIR
//
// Exit status: 0 on success, 2 for a wrong command line, 1 when the files cannot be written.

#include <exception>
#include <iostream>

#include "Pages.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: corvane-reference OUTPUT_DIR\n";
    return 2;
  }
  try {
    Corvane::Reference::writeReference(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "corvane-reference: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
