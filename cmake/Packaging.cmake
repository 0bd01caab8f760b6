# The Debian package of the suite (scripts/package): everything the install rules lay down,
# with the package dependencies computed from the programs' shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tandrel developers")
set(CPACK_PACKAGE_CONTACT "Tandrel developers <tandrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo browser and editor")
set(CPACK_PACKAGE_DESCRIPTION
    "Tandrel shows folders of photos as sheets of cached thumbnails, copies, moves, turns and\n resizes them, reads the messages hidden in JPEG files and enhances whole folders at once.\n Morvik, its editor, adjusts one photo at a time: colour, contrast, levels, tone presets,\n red eye, crop, print and save. tandrel-cli does the same work from a shell.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries opened on first use (not seen by dpkg-shlibdeps).
list(REMOVE_DUPLICATES TANDREL_LAZY_PACKAGES)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${TANDREL_LAZY_PACKAGES}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
