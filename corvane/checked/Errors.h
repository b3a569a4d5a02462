#pragma once

// The refusals of the checked layer. Every function of corvane/checked either does what it was
// asked or throws one of these; none of them stops the process. The message is the one a person
// reads; where a list of the valid names helps, listing() says which list, and each front end
// adds its own pointer to it (the tool "'corvane-qos tables' lists them", the Python module
// "corvane.tables() lists them"):
//
//   try {
//     Corvane::Checked::Entry entry("EgressEditingTabel", chip);
//   } catch (const Corvane::Checked::Error& e) {
//     std::cerr << e.what();   // unknown table 'EgressEditingTabel' (did you mean ...?)
//   }

#include <stdexcept>
#include <string>

#include "corvane/platform/Export.h"
#include "corvane/platform/Types.h"

namespace Corvane::Checked {

// The list of names a refusal points to.
enum class Listing : U8 {
  none,
  chips,       // the supported chips
  tables,      // every table and register
  fields,      // the fields of one table (subject(): the table)
  types,       // every type of the reflection
  attributes,  // the attributes of one type (subject(): the type)
};

class CORVANE_API Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, Listing listing = Listing::none,
                 std::string subject = {});
  Listing listing() const noexcept { return listing_; }
  const std::string& subject() const noexcept { return subject_; }

 private:
  Listing listing_;
  std::string subject_;
};

// A name that is not one of the names asked for: chip, table, field, type or attribute. The
// message carries the closest name as a suggestion where one is close.
class CORVANE_API UnknownName : public Error {
 public:
  using Error::Error;
};

// A value that the name accepts in no form: malformed or too large a number, a value wider than
// its field, a variant the chip lacks, an index out of range, a wrong image length, text that the
// type's decoder rejects, arguments that a computation or callable cannot take.
class CORVANE_API BadInput : public Error {
 public:
  using Error::Error;
};

// An operation the name does not offer: writing an attribute that is not settable, calling an
// attribute that is not callable, or with arguments missing or unknown.
class CORVANE_API BadUse : public Error {
 public:
  using Error::Error;
};

}  // namespace Corvane::Checked
