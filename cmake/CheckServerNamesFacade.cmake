# Checks that the server reaches the names library only through names/names_facade.h; the
# program's windows (server/program/) may also show the library's desktop dialogs
# (names/desktop/), as the other desktop programs do.
# Called as: cmake -DSERVER_DIR=<server folder> -P this file.
set(violations "")
file(GLOB_RECURSE sources ${SERVER_DIR}/*.h ${SERVER_DIR}/*.cpp)
foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"names/")
    foreach(line IN LISTS includes)
        if(source MATCHES "/program/[^/]+$" AND line MATCHES "^#include \"names/desktop/")
            continue()
        endif()
        if(NOT line STREQUAL "#include \"names/names_facade.h\"")
            list(APPEND violations "${source}: ${line} bypasses names/names_facade.h")
        endif()
    endforeach()
endforeach()
if(violations)
    list(JOIN violations "\n" text)
    message(FATAL_ERROR "${text}")
endif()
