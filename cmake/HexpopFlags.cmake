# Warnings and floating-point settings for every target of the project.
#
# The board rules must reproduce single-precision results bit for bit on every
# machine, so: no fast-math, no contraction of a*b+c into one fused operation,
# and no excess precision (x87): on 32-bit x86 the SSE unit is forced, and the
# board library checks FLT_EVAL_METHOD == 0 when it compiles.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)
add_compile_options(-ffp-contract=off -fno-fast-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$" AND NOT EMSCRIPTEN)  # emscripten says x86 for wasm, whose floats are single already
  add_compile_options(-msse2 -mfpmath=sse)
endif()
option(HEXPOP_WERROR "Treat warnings as errors" OFF)
if(HEXPOP_WERROR)
  add_compile_options(-Werror)
endif()

# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer for the whole
# build, in its own build tree (build-asan); cmake/HexpopSanitize.cmake gives
# the programs it runs their options.
option(HEXPOP_SANITIZE "Build with ASan, UBSan and LSan" OFF)
if(HEXPOP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # gcc's instrumented code makes it see uninitialised reads inside
    # libstdc++ (std::regex's states) that are not there; the normal build
    # keeps the warning.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/HexpopSanitize.cmake)
endif()

# The fuzz configuration (fuzz/, clang only): every library is compiled with
# libFuzzer's coverage and the sanitizers, so the fuzz targets see and check
# the parsers' own code, not only the targets' files.
if(HEXPOP_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HEXPOP_BUILD_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
