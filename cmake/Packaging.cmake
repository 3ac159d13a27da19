# The Debian package (cpack -G DEB, see scripts/package.sh). The library
# dependencies come from dpkg-shlibdeps; what the programs load at run time
# without linking to it is named here.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanel)
set(CPACK_PACKAGE_VENDOR "The Orvanel authors")
set(CPACK_PACKAGE_CONTACT "The Orvanel authors <support@orvanel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find pictures that look alike in folder trees")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvanel lists folder trees, reduces every picture to a small signature and shows the pairs\n"
    "that look alike side by side, with move, delete and reveal for either file. JPEG, BMP, GIF\n"
    "and PNG pictures are searched. orvanel-scan runs the same search on the command line.")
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
