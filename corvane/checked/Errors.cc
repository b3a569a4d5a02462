/*
 * Builds the layer's base exception from a message, the listing it points to and that listing's
 * subject.
 */
#include "corvane/checked/Errors.h"

#include <utility>

namespace Corvane::Checked {

Error::Error(const std::string& message, Listing listing, std::string subject)
    : std::runtime_error(message), listing_(listing), subject_(std::move(subject)) {}

}  // namespace Corvane::Checked
