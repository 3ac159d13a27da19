# The Debian package (cpack -G DEB, see scripts/package.sh). The library
# dependencies come from dpkg-shlibdeps; what the programs load at run time
# without linking to it is named here.

include(GzipFile)

# The package's own documents, as Debian wants them in /usr/share/doc/orvanel.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
orvanel_gzip_file(${PROJECT_BINARY_DIR}/packaging/changelog changelog)
add_custom_target(orvanel_package_documents ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanel)

# What the package holds and nothing else: scripts/package.sh builds this
# target, and installing (which cpack does) does not build the rest first, so
# the tests are not built for a package.
add_custom_target(package_contents)
add_dependencies(package_contents orvanel orvanel-scan orvanel_manual_pages orvanel_package_documents)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanel)
set(CPACK_PACKAGE_VENDOR "The Orvanel authors")
set(CPACK_PACKAGE_CONTACT "The Orvanel authors <support@orvanel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find pictures that look alike in folder trees")
# Lines of the description stay within 80 columns (dpkg shows them as given).
set(CPACK_PACKAGE_DESCRIPTION
    "Orvanel lists folder trees, reduces every picture to a small signature and\n"
    "shows the pairs that look alike side by side, with move, delete and reveal\n"
    "for either file. JPEG, BMP, GIF and PNG pictures are searched. orvanel-scan\n"
    "runs the same search on the command line.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.orvanel.example/photo.html")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Wayland sessions want Qt's Wayland plugin; the fonts give the window its
# intended look (a sans-serif stands in without them).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-wine")

include(CPack)
