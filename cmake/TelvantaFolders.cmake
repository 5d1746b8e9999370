# telvanta_add_part_folders(): adds every folder below the current source directory that
# has a CMakeLists.txt; tests and benchmarks keep one such folder per part.
function(telvanta_add_part_folders)
    file(GLOB folders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(folder IN LISTS folders)
        if(IS_DIRECTORY ${folder} AND EXISTS ${folder}/CMakeLists.txt)
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()
