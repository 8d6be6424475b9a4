# The browser build (emcmake cmake ... -DHEXPOP_WEB_PREFIX=...): the C
# libraries come from the prefix that tools/web/build-libs.sh made from
# Debian's sources, under the target names the layers link natively, so the
# layers' own lists stay as they are. What the native build makes with its
# own tools comes from a native build tree (HEXPOP_WEB_NATIVE_BUILD): the
# resources, packed into the site by apps/hexpop, and the GBK table.
set(HEXPOP_WEB_PREFIX "" CACHE PATH "The web libraries' prefix (tools/web/build-libs.sh prints it)")
set(HEXPOP_WEB_NATIVE_BUILD "" CACHE PATH "A native build tree of the same sources, built")
set(HEXPOP_WEB_RES "${HEXPOP_WEB_NATIVE_BUILD}/res")
set(HEXPOP_CP936_TABLE "${HEXPOP_WEB_NATIVE_BUILD}/src/framework/core/generated/cp936_table.inc")
if(NOT EXISTS "${HEXPOP_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "HEXPOP_WEB_PREFIX (${HEXPOP_WEB_PREFIX}) is not a complete prefix of tools/web/build-libs.sh")
endif()
if(NOT EXISTS "${HEXPOP_WEB_RES}/qvfiles.dat" OR NOT EXISTS "${HEXPOP_CP936_TABLE}")
  message(FATAL_ERROR "HEXPOP_WEB_NATIVE_BUILD (${HEXPOP_WEB_NATIVE_BUILD}) is not a built native tree")
endif()
# A new prefix (new library versions): what was found in the old one is forgotten.
if(HEXPOP_WEB_PREFIX_FOUND AND NOT HEXPOP_WEB_PREFIX STREQUAL HEXPOP_WEB_PREFIX_FOUND)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(var IN LISTS cached)
    get_property(value CACHE ${var} PROPERTY VALUE)
    string(FIND "${value}" "${HEXPOP_WEB_PREFIX_FOUND}" at)
    if(at GREATER_EQUAL 0)
      unset(${var} CACHE)
    endif()
  endforeach()
endif()
set(HEXPOP_WEB_PREFIX_FOUND "${HEXPOP_WEB_PREFIX}" CACHE INTERNAL "")
list(APPEND CMAKE_FIND_ROOT_PATH "${HEXPOP_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${HEXPOP_WEB_PREFIX}")

# The packages of the prefix, never the emscripten port's SDL2 of its sysroot.
foreach(package SDL2 SDL2_image SDL2_mixer SDL2_ttf freetype box2d pugixml)
  set(${package}_DIR "${HEXPOP_WEB_PREFIX}/lib/cmake/${package}" CACHE PATH "" FORCE)
endforeach()
find_package(SDL2 CONFIG REQUIRED)
# SDL_image reads PNG with its bundled stb_image, yet its package file asks
# for libpng whenever PNG is on: an empty stand-in answers that.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(freetype CONFIG REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2_image::SDL2_image-static SDL2_mixer::SDL2_mixer-static
                                                SDL2_ttf::SDL2_ttf-static freetype SDL2::SDL2-static)
# SDL's own headers are included as <SDL.h>, as pkg-config gives them natively.
target_include_directories(PkgConfig::SDL2 INTERFACE "${HEXPOP_WEB_PREFIX}/include/SDL2")

# The JSON library is headers only: Debian's copy, without the rest of /usr/include.
find_path(HEXPOP_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY "${HEXPOP_NLOHMANN_DIR}/nlohmann" DESTINATION "${CMAKE_BINARY_DIR}/web-include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${CMAKE_BINARY_DIR}/web-include")
