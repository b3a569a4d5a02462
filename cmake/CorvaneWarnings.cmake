# Warning and sanitizer flags shared by every target of the tree.
add_library(corvane_warnings INTERFACE)
target_compile_options(corvane_warnings INTERFACE -Wall -Wextra -Wpedantic
  $<$<BOOL:${CORVANE_WERROR}>:-Werror>)
# GCC 12 at -O2 and above reports -Wrestrict inside libstdc++'s std::string concatenation
# (GCC bug 105329, fixed in GCC 13): a false positive on correct code, so it is off for GCC 12.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(corvane_warnings INTERFACE -Wno-restrict)
endif()

if(CORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer cannot share a process with AddressSanitizer.
if(CORVANE_TSAN)
  if(CORVANE_SANITIZE)
    message(FATAL_ERROR "CORVANE_TSAN and CORVANE_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
endif()
