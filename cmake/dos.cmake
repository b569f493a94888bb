# Builds the MS-DOS programs MORV-US.COM and MORV-EU.COM with the host's own
# g++, which emits real-mode code for a 386 or later with -m16:
#   cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/dos.cmake
# Nothing of the host's C or C++ library is used: platform/dos brings the
# headers and the few functions the program needs.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(MORVELIS_DOS ON)

find_program(MORVELIS_DOS_CXX NAMES g++ REQUIRED)
set(CMAKE_CXX_COMPILER ${MORVELIS_DOS_CXX})
# No program can be linked before the start-up code exists.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

get_filename_component(morvelis_dos_headers ${CMAKE_CURRENT_LIST_DIR}/../platform/dos/include ABSOLUTE)
set(CMAKE_CXX_FLAGS_INIT
  "-m16 -march=i386 -ffreestanding -nostdinc -isystem ${morvelis_dos_headers} -fno-exceptions -fno-rtti \
-fno-asynchronous-unwind-tables -fno-pic -fno-pie -fno-stack-protector -fno-threadsafe-statics \
-ffunction-sections -fdata-sections -mno-sse -mno-mmx -mno-80387 \
-fno-tree-loop-distribute-patterns")
# Small before fast: the whole program shares 64 KiB with its data.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "Flags of the DOS Release build")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -Wl,--gc-sections -Wl,--build-id=none -Wl,--no-warn-rwx-segments")
# The program and its C library need each other, as on any host.
set(CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> -Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
