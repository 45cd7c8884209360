# Run by CPack once it has packed (CPACK_POST_BUILD_SCRIPTS): takes out of the Debian package the
# maintainer scripts that only call ldconfig.
#
# CPack writes them for any shared object under usr/lib, here the full program's module. It lies
# in a private folder that ldconfig never reads and no other program links, and Debian's C library
# runs ldconfig by trigger whenever a package brings libraries anyway, so the calls do nothing
# but draw lintian's maintscript-calls-ldconfig. CPack has no setting to leave them out, so the
# package is packed again without them; a script that does anything else stays.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}"
                    COMMAND_ERROR_IS_FATAL ANY)
    set(dropped FALSE)
    foreach(script IN ITEMS postinst postrm)
        set(path "${tree}/DEBIAN/${script}")
        if(EXISTS "${path}")
            file(READ "${path}" text)
            string(REGEX REPLACE
                   "#!/bin/sh|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|ldconfig|fi|[ \t\n]"
                   "" rest "${text}")
            if(rest STREQUAL "")
                file(REMOVE "${path}")
                set(dropped TRUE)
            endif()
        endif()
    endforeach()
    if(dropped)
        execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${package}"
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(REMOVE_RECURSE "${tree}")
endforeach()
