# The Windows build: kurvex and the console tests. The editors need Qt and are left out. Every
# .exe is linked statically, so that it runs on a machine with nothing installed.
set(BUILD_EDITORS OFF)
set(BUILD_BENCH OFF)
add_link_options(-static)
# The C99 printf and scanf family of MinGW-w64 instead of the system C runtime's: they know
# %zu, %lld and %ju, and format and read numbers the way the Linux build's C library does.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)

# GoogleTest built from its sources with the same compiler (Debian package googletest).
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main gmock gmock_main)
  target_compile_options(${target} PRIVATE -w)  # not our code: its warnings are not ours to fix
endforeach()
