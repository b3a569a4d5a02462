#pragma once

// Whether this test program runs with the MPLS normalisation toggle on. The same tests are built
// twice: once as they are, once with CORVANE_TOGGLE_OFF and a toggle file that turns it off.

namespace CorvaneTest {

#ifdef CORVANE_TOGGLE_OFF
inline constexpr bool kToggleOn = false;
#else
inline constexpr bool kToggleOn = true;
#endif

}  // namespace CorvaneTest
