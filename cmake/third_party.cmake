# The header-only libraries trackscope and the track text model build on, from Debian's packages
# (libtomlplusplus-dev, nlohmann-json3-dev, libstb-dev). Only each library's own folder is copied
# into the build tree and put on the include path, so a cross build for another platform can use
# the same headers without seeing the rest of the host's /usr/include.

# add_header_library(target folder probe): an INTERFACE target for /usr/include/<folder>, found
# by the file <folder>/<probe>.
function(add_header_library target folder probe)
  find_path(${target}_ROOT ${folder}/${probe} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT ${target}_ROOT)
    message(FATAL_ERROR "${folder}/${probe} not found under /usr/include: run scripts/setup.sh")
  endif()
  set(copy ${PROJECT_BINARY_DIR}/third_party/${target})
  file(COPY ${${target}_ROOT}/${folder} DESTINATION ${copy})
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${copy})
endfunction()

add_header_library(tomlplusplus toml++ toml.h)
# Parse errors come back as results (with their source position), not as exceptions; floats are
# read with from_chars (fast and correctly rounded; toml++ leaves it off for GCC by default).
target_compile_definitions(tomlplusplus INTERFACE TOML_EXCEPTIONS=0 TOML_HEADER_ONLY=1 TOML_FLOAT_CHARCONV=1)
add_header_library(nlohmann_json nlohmann json.hpp)
add_header_library(stb stb stb_image_write.h)
