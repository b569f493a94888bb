# Cross-builds the Windows (x86-64) programs with Debian's mingw-w64:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
# The posix threading flavour: GoogleTest needs std::mutex, which the win32
# flavour of Debian's mingw-w64 lacks. -static links its winpthreads in.
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Look for libraries and headers in the target's tree only, programs on the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static throughout, so that no mingw DLL has to travel with the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Lets CTest run the tests through wine where it is installed, by a script
# that starts a program again only where wine failed to start it at all.
find_program(MORVELIS_WINE wine)
find_program(MORVELIS_BASH bash)
if(MORVELIS_WINE AND MORVELIS_BASH)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${MORVELIS_BASH} ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine_run.sh ${MORVELIS_WINE})
endif()
