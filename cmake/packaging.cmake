# Install rules and packages. On POSIX hosts: the two programs in bin/, their
# manual pages in share/man/man1/, the package's page in share/man/man7/, the
# copyright in share/doc/morvelis/; CPack
# makes a Debian package (DEB) and a .tar.gz (TGZ). On Windows: a .zip with
# both programs, README.TXT for Windows users and the copyright at its top.
# On MS-DOS: a .zip with the two .COM programs, README.TXT for DOS users
# and the copyright, 8.3 names at its top. The texts of both .zip files are in DOS's text form.
include(GNUInstallDirs)

set(morvelis_programs morvelis-us morvelis-eu)
set(morvelis_debian_dir ${PROJECT_SOURCE_DIR}/cmake/debian)

# Debian wants 0755 directories whatever the umask of the machine that builds.
set(morvelis_dir_permissions
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${morvelis_dir_permissions})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${morvelis_dir_permissions})

set(CPACK_PACKAGE_NAME morvelis)
set(CPACK_PACKAGE_VENDOR "the morvelis developers")
set(CPACK_PACKAGE_CONTACT "morvelis developers <morvelis@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list the files under a directory written since a given date")
set(CPACK_PACKAGE_DESCRIPTION [=[
morvelis walks a directory tree depth first and prints a fixed-column
report of the files written at or after a given date and time: each
file's full path, date, time and size, then the number of files and the
sum of their sizes. Paths, dates and the 78-column layout follow the
program's MS-DOS design.

Two programs read and show dates in the two usual orders: morvelis-us
month/day/year and morvelis-eu day/month/year.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

# Writes each source text, given as SOURCE NAME pairs, into packaging/NAME
# in DOS's text form (CR LF, printable ASCII), as target TARGET builds.
function(morvelis_dos_texts target)
  set(outputs)
  while(ARGN)
    list(POP_FRONT ARGN source name)
    set(output ${PROJECT_BINARY_DIR}/packaging/${name})
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output}
              -P ${PROJECT_SOURCE_DIR}/cmake/dos_text.cmake
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/dos_text.cmake
      COMMENT "Writing ${name}"
      VERBATIM)
    list(APPEND outputs ${output})
  endwhile()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

if(MORVELIS_DOS)
  # A DOS user gets notes of their own; docs/dos.md is for building and
  # testing.
  morvelis_dos_texts(morvelis_dos_texts
    ${PROJECT_SOURCE_DIR}/docs/dos-readme.txt README.TXT
    ${morvelis_debian_dir}/copyright COPYRIGHT.TXT)
  install(FILES ${PROJECT_BINARY_DIR}/MORV-US.COM ${PROJECT_BINARY_DIR}/MORV-EU.COM
    ${PROJECT_BINARY_DIR}/packaging/README.TXT ${PROJECT_BINARY_DIR}/packaging/COPYRIGHT.TXT
    DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME morvelis-${PROJECT_VERSION}-dos)
  # The files at the top: a DOS unzip makes no long directory name.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  # A .COM file is no ELF file that strip could read.
  set(CPACK_STRIP_FILES OFF)
elseif(WIN32)
  # Unpacked and run where it lands: no bin/ or share/ to dig through.
  # README.md is for building on Debian; a Windows user gets notes of
  # their own, as Notepad and type show them.
  install(TARGETS ${morvelis_programs} RUNTIME DESTINATION .)
  morvelis_dos_texts(morvelis_windows_texts
    ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt README.TXT
    ${morvelis_debian_dir}/copyright COPYRIGHT.TXT)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/README.TXT
    ${PROJECT_BINARY_DIR}/packaging/COPYRIGHT.TXT DESTINATION .)

  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(morvelis_windows_arch win64)
  else()
    set(morvelis_windows_arch win32)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME morvelis-${PROJECT_VERSION}-${morvelis_windows_arch})
else()
  install(TARGETS ${morvelis_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Pages and changelog are compressed when built, as Debian policy asks;
  # -n keeps name and time out of the .gz, so that a rebuild is identical.
  find_program(MORVELIS_GZIP gzip REQUIRED)
  set(morvelis_compressed)
  foreach(source IN ITEMS
      ${PROJECT_SOURCE_DIR}/docs/man/morvelis-us.1
      ${PROJECT_SOURCE_DIR}/docs/man/morvelis-eu.1
      ${PROJECT_SOURCE_DIR}/docs/man/morvelis.7
      ${morvelis_debian_dir}/changelog)
    get_filename_component(name ${source} NAME)
    if(name STREQUAL "changelog")
      set(name changelog.Debian)
    endif()
    set(copy ${PROJECT_BINARY_DIR}/packaging/${name})
    add_custom_command(
      OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      COMMAND ${MORVELIS_GZIP} -9nf ${copy}
      DEPENDS ${source}
      COMMENT "Compressing ${name}"
      VERBATIM)
    list(APPEND morvelis_compressed ${copy}.gz)
  endforeach()
  add_custom_target(morvelis_compressed_docs ALL DEPENDS ${morvelis_compressed})

  install(FILES
      ${PROJECT_BINARY_DIR}/packaging/morvelis-us.1.gz
      ${PROJECT_BINARY_DIR}/packaging/morvelis-eu.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The package's own page: no program is called morvelis, and a page in
  # section 1 names a program.
  install(FILES ${PROJECT_BINARY_DIR}/packaging/morvelis.7.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man7)
  install(FILES ${morvelis_debian_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # The Debian changelog belongs in the .deb only; CPack runs this script
  # for every generator, and it acts for DEB alone.
  set(CPACK_MORVELIS_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
  set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/install_changelog.cmake)

  # The changelog's newest entry must name the version being packaged.
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  file(STRINGS ${morvelis_debian_dir}/changelog morvelis_changelog_top LIMIT_COUNT 1)
  set(morvelis_deb_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
  if(NOT morvelis_changelog_top MATCHES "^morvelis \\(${morvelis_deb_version}\\) ")
    message(WARNING "cmake/debian/changelog does not start with version "
      "${morvelis_deb_version}; add an entry for it before packaging.")
  endif()

  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_PACKAGE_FILE_NAME
    morvelis-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  find_program(MORVELIS_DPKG dpkg)
  if(MORVELIS_DPKG)
    execute_process(COMMAND ${MORVELIS_DPKG} --print-architecture
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
      OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()

include(CPack)
