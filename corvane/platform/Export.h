#pragma once

// Symbols of libcorvane.so are hidden unless marked with CORVANE_API.
#define CORVANE_API __attribute__((visibility("default")))
