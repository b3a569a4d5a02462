#pragma once

// Fixed-width integer aliases, fixed bit strings and the string type of the host framework.

#include <array>
#include <cstdint>
#include <string>

using U8 = std::uint8_t;
using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;
using S32 = std::int32_t;

// Fixed bit strings: bit i is bit (i % 32) of words[i / 32], which on a little-endian host is
// also bit (i % 8) of byte (i / 8), the numbering of entry buffers. Value-initialised to zero.
#define CORVANE_DEFINE_RAW(Name, Bits)                                      \
  struct Name {                                                             \
    static constexpr std::size_t kBits = Bits;                              \
    static constexpr std::size_t kWords = Bits / 32;                        \
    std::array<U32, kWords> words{};                                        \
    friend bool operator==(const Name&, const Name&) = default;             \
  }
CORVANE_DEFINE_RAW(Raw128, 128);
CORVANE_DEFINE_RAW(Raw256, 256);
CORVANE_DEFINE_RAW(Raw8192, 8192);
#undef CORVANE_DEFINE_RAW

static_assert(sizeof(Raw128) == 16 && sizeof(Raw256) == 32 && sizeof(Raw8192) == 1024);

namespace Pelago {
using String = std::string;
}
namespace Quor {
using String = std::string;
}
using String = std::string;
