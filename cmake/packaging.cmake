# Installs Duskwell where a Linux desktop looks for it and packs it as a Debian package (CPack).
include(GNUInstallDirs)

# The AppStream component id; the desktop entry, icon and window class are all plain "duskwell".
set(DUSKWELL_APP_ID "com.example.duskwell")

# Who answers for a package and where its home page is. A package built without saying so names
# the one who built it, the Debian way (DEBFULLNAME and DEBEMAIL), or else an address that
# plainly reaches no one, and carries no home page rather than an invented one.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(duskwell_default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
    set(duskwell_default_maintainer "Duskwell local build <nobody@duskwell.invalid>")
endif()
set(DUSKWELL_PACKAGE_MAINTAINER "${duskwell_default_maintainer}" CACHE STRING
    "The Debian package's maintainer, as \"Name <address>\"")
set(DUSKWELL_HOMEPAGE "" CACHE STRING
    "Duskwell's home page for the package and the software centre; empty: none is named")
set(duskwell_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(duskwell_icon_sizes 16 22 24 32 48 64 128 256)

# The window icon is compiled into the program, so every window shows it wherever it runs from.
set_property(TARGET ${DUSKWELL_FULL_TARGET} PROPERTY AUTORCC ON)
target_sources(${DUSKWELL_FULL_TARGET} PRIVATE ${duskwell_packaging_dir}/duskwell.qrc)

# A software centre shows the home page as the program's link, and AppStream's checker wants one:
# without a home page of its own, the metadata names the maker's web site, which the about box
# opens too.
if(DUSKWELL_HOMEPAGE)
    set(DUSKWELL_METAINFO_HOMEPAGE "${DUSKWELL_HOMEPAGE}")
else()
    set(DUSKWELL_METAINFO_HOMEPAGE "${DUSKWELL_SITE_URL}")
endif()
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

# The package's changelog and copyright file, where Debian looks for them. The changelog is
# compressed like the manual page.
set(duskwell_doc_dir ${PROJECT_BINARY_DIR}/packaging/doc)
configure_file(${duskwell_packaging_dir}/debian/changelog.in ${duskwell_doc_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${duskwell_doc_dir}/changelog.gz
                   COMMAND ${DUSKWELL_GZIP} -9nf -k ${duskwell_doc_dir}/changelog
                   DEPENDS ${duskwell_doc_dir}/changelog
                   COMMENT "Compressing the package changelog")
add_custom_target(duskwell_changelog ALL DEPENDS ${duskwell_doc_dir}/changelog.gz)

install(TARGETS duskwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET duskwell_app)
    install(TARGETS duskwell_app LIBRARY DESTINATION ${duskwell_app_dir})
endif()
install(FILES ${duskwell_packaging_dir}/duskwell.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${DUSKWELL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DUSKWELL_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${duskwell_doc_dir}/changelog.gz ${duskwell_packaging_dir}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/duskwell)
install(FILES ${duskwell_packaging_dir}/duskwell.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS duskwell_icon_sizes)
    install(FILES ${duskwell_packaging_dir}/icons/${size}x${size}/duskwell.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The GNOME Shell extension. GNOME 43 and 44 load an extension as an imports.* script with an
# init() function; GNOME 45 and later load it as an ES module exporting an Extension class, and
# neither loads the other's. Both are made from one body (tintLayer.js), so they never drift
# apart; the one installed serves the GNOME Shell this package is built for.
set(duskwell_gnome_dir ${PROJECT_BINARY_DIR}/packaging/gnome-shell)
configure_file(${duskwell_packaging_dir}/gnome-shell/tintLayer.js
               ${duskwell_gnome_dir}/tintLayer.js @ONLY)
file(READ ${duskwell_gnome_dir}/tintLayer.js DUSKWELL_TINT_LAYER)
# GNOME Shell loads an extension only on a version its metadata names, and refuses it as out of
# date on any later one: each version is named once the extension has run there, or once what it
# calls has been read unchanged in that version's Mutter and GNOME Shell (README, "GNOME").
foreach(api IN ITEMS legacy module)
    if(api STREQUAL "legacy")
        set(DUSKWELL_GNOME_SHELL_VERSIONS "\"43\", \"44\"")
    else()
        set(DUSKWELL_GNOME_SHELL_VERSIONS
            "\"45\", \"46\", \"47\", \"48\", \"49\", \"50\", \"51\"")
    endif()
    configure_file(${duskwell_packaging_dir}/gnome-shell/extension-${api}.js.in
                   ${duskwell_gnome_dir}/${api}/${DUSKWELL_GNOME_EXTENSION_UUID}/extension.js @ONLY)
    configure_file(${duskwell_packaging_dir}/gnome-shell/metadata.json.in
                   ${duskwell_gnome_dir}/${api}/${DUSKWELL_GNOME_EXTENSION_UUID}/metadata.json
                   @ONLY)
endforeach()
# Which one to install: the GNOME Shell on the build machine decides unless told.
find_program(DUSKWELL_GNOME_SHELL gnome-shell)
set(duskwell_gnome_api legacy)
if(DUSKWELL_GNOME_SHELL)
    execute_process(COMMAND ${DUSKWELL_GNOME_SHELL} --version OUTPUT_VARIABLE duskwell_gnome_version
                    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX MATCH "[0-9]+" duskwell_gnome_major "${duskwell_gnome_version}")
    if(duskwell_gnome_major GREATER_EQUAL 45)
        set(duskwell_gnome_api module)
    endif()
endif()
set(DUSKWELL_GNOME_SHELL_API ${duskwell_gnome_api} CACHE STRING
    "The GNOME Shell extension to install: legacy (GNOME 43, 44) or module (GNOME 45 and later)")
set_property(CACHE DUSKWELL_GNOME_SHELL_API PROPERTY STRINGS legacy module)
install(DIRECTORY ${duskwell_gnome_dir}/${DUSKWELL_GNOME_SHELL_API}/${DUSKWELL_GNOME_EXTENSION_UUID}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions)

# Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME duskwell)
set(CPACK_PACKAGE_VENDOR "Duskwell")
set(CPACK_PACKAGE_CONTACT "${DUSKWELL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DUSKWELL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dim and tint the whole screen to rest your eyes")
# Debian shows each line as it is: within 80 columns with the leading blank CPack adds.
set(CPACK_PACKAGE_DESCRIPTION
    "Duskwell lays one click-through, translucent layer over the desktop and
tints it at the darkness you choose. A small control panel and a tray icon
switch it on and off, pause it for an hour, pick the tint and set the
darkness; a schedule can switch it at fixed times or at sunset and sunrise.
On X11 a compositing manager blends the layer; without one, Duskwell tints
through the display's gamma.")
if(DUSKWELL_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DUSKWELL_HOMEPAGE}")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the program links (Qt, xcb, wayland-client); the platform
# plug-ins Qt loads at run time are no linked library, so the packages that hold them are named
# here: X11's, and Wayland's, which a Wayland session without XWayland needs for the panel.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "picom | xcompmgr")
# The full program's module in usr/lib/duskwell makes CPack add maintainer scripts that only call
# ldconfig, which a private module does not need: they are taken out once the package is packed.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debWithoutLdconfig.cmake)
include(CPack)
