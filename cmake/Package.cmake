# What the Debian package holds (scripts/package builds it with CPack): the program and its tools
# under /usr/bin; the receipt templates, the calendar page and the icons as data under
# /usr/share/kavelo, copied into the user's data folder at first start (core/AppFolder); a
# desktop entry with its icon, and AppStream metadata.
include(GNUInstallDirs)
# Packaging installs only what is listed here: it builds the program and its tools, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS kavelo kavelo-initdb kavelo-migrate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB kavelo_templates ${CMAKE_SOURCE_DIR}/resources/receipts/*.rmf)
install(FILES ${kavelo_templates} DESTINATION ${CMAKE_INSTALL_DATADIR}/kavelo/receipts)
install(FILES ${CMAKE_SOURCE_DIR}/resources/calendar.htm DESTINATION ${CMAKE_INSTALL_DATADIR}/kavelo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons DESTINATION ${CMAKE_INSTALL_DATADIR}/kavelo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/kavelo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/kavelo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/members.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME kavelo.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavelo)
set(CPACK_PACKAGE_VENDOR Kavelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "membership-card manager for small shops (Chinese)")
set(CPACK_PACKAGE_DESCRIPTION
    "Kavelo会员管理系统: members with stored balance, prepaid uses and points, sales at the counter, goods and stock, records, statistics and receipts, in an encrypted database.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build folder.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kavelo developers <kavelo@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries linked are found by dpkg-shlibdeps; the plugins and fonts Qt loads at run time are
# named here (SVG icons, the screens, Chinese text).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-qpa-plugins, fonts-noto-cjk")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
