#pragma once

// Symbols of libcorvane.so are hidden unless marked with CORVANE_API.
#define CORVANE_API __attribute__((visibility("default")))
// For an extern declaration of a variable that only the library's own code reads: declarations
// take no visibility from -fvisibility=hidden, and one without it is reached through the GOT.
#define CORVANE_HIDDEN __attribute__((visibility("hidden")))
// A function kept out of line with its parameters as declared, so that a caller with the same
// parameters reaches it by a jump that moves nothing. GCC's noipa also stops the interprocedural
// passes that would rewrite the parameters of a hidden function (IPA-SRA passes the fields of a
// reference instead); Clang has no such attribute, and noinline is enough there.
#if defined(__clang__)
#define CORVANE_OUT_OF_LINE [[gnu::noinline]]
#else
#define CORVANE_OUT_OF_LINE [[gnu::noipa]]
#endif
