# Where `cmake --install` and the Debian package put the system:
#
#   /usr/lib/telvanta/    the programs and their shared libraries side by side (RUNPATH $ORIGIN)
#   /usr/bin, /usr/sbin   links to the programs a user or administrator starts by name
#   /usr/share/telvanta/  the prompt set and the help pages the package seeds the program
#                         directory with
#   /var/lib/telvanta/    the program directory of the installed system: settings, prompts,
#                         menus, job lists; the programs find it through the layout below
#
# The prefix defaults to /usr, the prefix of the package.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Installation prefix" FORCE)
endif()
include(GNUInstallDirs)
# Installing and packaging take what is built; `make package` builds everything first, and the
# package's test runs after the build, so neither walks the whole tree again.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TELVANTA_INSTALL_PROGRAMS_DIR lib/telvanta)
set(TELVANTA_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/telvanta)
set(TELVANTA_INSTALLED_PROGRAMS ${CMAKE_INSTALL_PREFIX}/${TELVANTA_INSTALL_PROGRAMS_DIR})
set(TELVANTA_INSTALLED_DATA /var/lib/telvanta CACHE PATH
    "Program directory of the installed system (settings, prompts, job lists)")

# telvanta_install_programs(LINK_DIR <bin|sbin|NONE> TARGETS a b ...)
# Installs programs into the programs directory with a link in /usr/LINK_DIR, and records
# them in the global property TELVANTA_INSTALLED_PROGRAMS for the package's checks.
function(telvanta_install_programs)
    cmake_parse_arguments(ARG "" "LINK_DIR" "TARGETS" ${ARGN})
    install(TARGETS ${ARG_TARGETS} RUNTIME DESTINATION ${TELVANTA_INSTALL_PROGRAMS_DIR})
    foreach(target IN LISTS ARG_TARGETS)
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
        get_target_property(name ${target} OUTPUT_NAME)
        if(NOT name)
            set(name ${target})
        endif()
        set_property(GLOBAL APPEND PROPERTY TELVANTA_INSTALLED_PROGRAMS ${name})
        set_property(GLOBAL APPEND PROPERTY TELVANTA_INSTALLED_TARGETS ${target})
        if(NOT ARG_LINK_DIR STREQUAL "NONE")
            install(CODE "
                set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ARG_LINK_DIR}/${name}\")
                file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ARG_LINK_DIR}\")
                file(CREATE_LINK ../${TELVANTA_INSTALL_PROGRAMS_DIR}/${name} \"\${link}\" SYMBOLIC)
                message(STATUS \"Installing: \${link}\")")
        endif()
    endforeach()
endfunction()

# telvanta_install_libraries(a b ...): shared libraries beside the programs that link them.
function(telvanta_install_libraries)
    install(TARGETS ${ARGN} LIBRARY DESTINATION ${TELVANTA_INSTALL_PROGRAMS_DIR})
    foreach(target IN LISTS ARGN)
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endforeach()
endfunction()
