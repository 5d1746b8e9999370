# Lays the sample disk tree: DISK/disk1/ with tv_install, its settings (the template with
# the [Dateien] list of every file laid), the disk marker, VERSION and the files.
# Called as: cmake -DDISKS=<dir> -DMANIFEST=<file> -DTEMPLATE=<file> -DPROMPTS=<dir>
#                  -DVERSION=<text> -P make_disks.cmake
# The manifest has one line per file: "path|target|description".
set(disk ${DISKS}/disk1)
file(REMOVE_RECURSE ${DISKS})
file(MAKE_DIRECTORY ${disk})
file(TOUCH ${disk}/DISK1)
file(WRITE ${disk}/VERSION "${VERSION}\n")
file(READ ${TEMPLATE} settings)
string(APPEND settings "[Dateien]\nDISK1=\n")

file(STRINGS ${MANIFEST} entries ENCODING UTF-8)
foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 path)
    list(GET fields 1 target)
    list(GET fields 2 description)
    get_filename_component(name ${path} NAME)
    if(name STREQUAL "tv_install")
        file(COPY ${path} DESTINATION ${disk})
        continue()
    endif()
    file(COPY ${path} DESTINATION ${disk})
    string(APPEND settings "${name}=${target},${description},R\n")
endforeach()

# The prompts: start.pcm in the program directory, the others in "intern".
file(GLOB_RECURSE prompts RELATIVE ${PROMPTS} ${PROMPTS}/*.pcm)
list(SORT prompts)
foreach(prompt IN LISTS prompts)
    get_filename_component(name ${prompt} NAME)
    get_filename_component(folder ${prompt} DIRECTORY)
    file(COPY ${PROMPTS}/${prompt} DESTINATION ${disk})
    if(folder STREQUAL "")
        string(APPEND settings "${name}=0,Ansage,N\n")
    else()
        string(APPEND settings "${name}=1,Ansage,N\n")
    endif()
endforeach()
file(WRITE ${disk}/tv_install.ini "${settings}")
