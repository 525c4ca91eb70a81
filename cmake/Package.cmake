# The Debian package of `make deb`: the install rules under /usr, the library
# packages found by dpkg-shlibdeps from what the program links (Boost.Context, the
# C++ run-time), tmux recommended for the pop-up script.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallypop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pop-up calculator for the terminal")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "TALLYPOP is a rebuild of a DOS-era pop-up calculator that runs on a small PC emulated\n"
    "inside the process and is drawn in the terminal: floating and fixed display,\n"
    "hexadecimal, octal and binary, scientific functions, complex numbers, statistics,\n"
    "date and time arithmetic, a tape and logging. The Paste key writes the value to\n"
    "standard output; tallypop-tmux opens it in a tmux popup and types the value into\n"
    "the pane.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TALLYPOP developers <tallypop@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tmux (>= 3.2)")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
