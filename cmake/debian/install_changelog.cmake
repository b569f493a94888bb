# Run by CPack for each generator (CPACK_INSTALL_SCRIPTS): puts the Debian
# changelog into the .deb, and into no other package. CPack sets DESTDIR to
# the staging tree, and file(INSTALL) puts it before the destination.
if(CPACK_GENERATOR STREQUAL "DEB")
  file(INSTALL ${CPACK_MORVELIS_DEBIAN_CHANGELOG}
    DESTINATION ${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/morvelis
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
