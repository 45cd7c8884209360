# Installs Duskwell where a Linux desktop looks for it and packs it as a Debian package (CPack).
include(GNUInstallDirs)

# The AppStream component id; the desktop entry, icon and window class are all plain "duskwell".
set(DUSKWELL_APP_ID "com.example.duskwell")
set(duskwell_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(duskwell_icon_sizes 16 22 24 32 48 64 128 256)

# The window icon is compiled into the program, so every window shows it wherever it runs from.
set_property(TARGET ${DUSKWELL_FULL_TARGET} PROPERTY AUTORCC ON)
target_sources(${DUSKWELL_FULL_TARGET} PRIVATE ${duskwell_packaging_dir}/duskwell.qrc)

configure_file(${duskwell_packaging_dir}/${DUSKWELL_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${DUSKWELL_APP_ID}.metainfo.xml @ONLY)

# The manual page, installed compressed as Debian expects: gzip -9 without the name and time
# stamp, so the same page always packs to the same bytes.
set(DUSKWELL_MANPAGE ${PROJECT_BINARY_DIR}/packaging/duskwell.1)
configure_file(${duskwell_packaging_dir}/duskwell.1.in ${DUSKWELL_MANPAGE} @ONLY)
find_program(DUSKWELL_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${DUSKWELL_MANPAGE}.gz
                   COMMAND ${DUSKWELL_GZIP} -9nf -k ${DUSKWELL_MANPAGE}
                   DEPENDS ${DUSKWELL_MANPAGE}
                   COMMENT "Compressing the manual page")
add_custom_target(duskwell_manpage ALL DEPENDS ${DUSKWELL_MANPAGE}.gz)

install(TARGETS duskwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET duskwell_app)
    install(TARGETS duskwell_app LIBRARY DESTINATION ${duskwell_app_dir})
endif()
install(FILES ${duskwell_packaging_dir}/duskwell.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${DUSKWELL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DUSKWELL_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${duskwell_packaging_dir}/duskwell.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS duskwell_icon_sizes)
    install(FILES ${duskwell_packaging_dir}/icons/${size}x${size}/duskwell.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME duskwell)
set(CPACK_PACKAGE_VENDOR "Duskwell")
set(CPACK_PACKAGE_CONTACT "${DUSKWELL_AUTHOR_MAIL}")
string(REGEX REPLACE "^mailto:" "" duskwell_maintainer "${DUSKWELL_AUTHOR_MAIL}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Duskwell <${duskwell_maintainer}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dim and tint the whole screen to rest your eyes")
set(CPACK_PACKAGE_DESCRIPTION
    "Duskwell lays one click-through, translucent layer over the desktop and tints it at the
darkness you choose; a small control panel switches it on and off, picks the tint and sets
the darkness. On X11 a compositing manager blends the layer; without one, Duskwell tints
through the display's gamma.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${DUSKWELL_SITE_URL}/duskwell/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the program links (Qt, xcb); the platform plug-ins Qt loads
# at run time are no linked library, so the package that holds them is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "picom | xcompmgr")
include(CPack)
