# "cpack -G DEB" in the build folder makes a Debian package of the window, tarvo-dump and the
# desktop files (launcher entry, AppStream metadata, icons), installed under /usr.
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR "Tarvo developers")
set(CPACK_PACKAGE_CONTACT "Tarvo developers <tarvo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop JSON viewer")
set(CPACK_PACKAGE_DESCRIPTION "Tarvo shows a JSON document from a file or from the clipboard \
side by side as a tree and as a flat listing. Large documents load in the background. \
tarvo-dump prints the same listing on a terminal.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/tarvo/tarvo")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the packages of the libraries the programs link (the toolkit, and
# zlib, zstd, xz and bzip2 for compressed files), as dpkg-shlibdeps finds them; on Debian
# these also bring the toolkit's display and SVG plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The find's pattern engine, named here too so that the package asks for it whatever
# dpkg-shlibdeps finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpcre2-16-0")

# A Debian package carries its licence as its copyright file.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvo
    RENAME copyright)

include(CPack)
