#pragma once

// Checks shared by the tests of text forms.

#include <gtest/gtest.h>

#include <string>

#include "corvane/platform/RangeException.h"
#include "corvane/reflection/AttrText.h"

namespace Corvane::Testing {

// The text of the range error that f raises, or "no error".
template <class F>
std::string rangeErrorOf(F f) {
  try {
    f();
  } catch (const Pelago::RangeException& e) {
    return e.what();
  }
  return "no error";
}

// value encodes to text, and text decodes to value; a type with its own strepToValue and isEq
// must agree with them too.
template <class T>
void expectRoundTrip(const T& value, const std::string& text) {
  EXPECT_EQ(Quor::valueToStrep(value), text);
  EXPECT_EQ(Quor::strepToValue<T>(text), value) << text;
  if constexpr (requires { T::strepToValue(text); }) {
    EXPECT_EQ(T::strepToValue(text), value) << text;
  }
  if constexpr (requires { T::isEq(&value, &value); }) {
    EXPECT_TRUE(T::isEq(&value, &value));
  }
}

}  // namespace Corvane::Testing
