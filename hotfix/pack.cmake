# Packs the sample hot-update logic for both routes of the host:
#   <OUT>/hotfix/hotfix_<version>.zip                      the package, whose one asset is
#                                                          "HotFix_Project_dll_res" (the chunk)
#   <OUT>/HotFix_Project/StreamingAssets/HotFix_Project.dll the chunk, for the plain-file route
#   <OUT>/HotFix_Project/StreamingAssets/HotFix_Project.pdb its symbol image (chunk name, source)
#
#   cmake -DOUT=<folder> [-DVERSION=1.0.0] -P hotfix/pack.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT OUT)
  message(FATAL_ERROR "pack.cmake: set OUT to the output folder")
endif()
set(SRC ${CMAKE_CURRENT_LIST_DIR})
if(NOT VERSION)
  file(STRINGS ${SRC}/VERSION VERSION LIMIT_COUNT 1)
endif()

set(stage ${OUT}/hotfix/stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage} ${OUT}/HotFix_Project/StreamingAssets)
file(COPY_FILE ${SRC}/Main.lua ${stage}/HotFix_Project_dll_res)
set(zip ${OUT}/hotfix/hotfix_${VERSION}.zip)
file(REMOVE ${zip})
# Info-ZIP writes local and central headers that agree, as the bundle reader checks.
find_program(ZIP_PROGRAM zip REQUIRED)
execute_process(COMMAND ${ZIP_PROGRAM} -q -X -D ${zip} HotFix_Project_dll_res
  WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${stage})

file(COPY_FILE ${SRC}/Main.lua ${OUT}/HotFix_Project/StreamingAssets/HotFix_Project.dll)
set(chunk "@HotFix_Project/Main.lua")
file(WRITE ${OUT}/HotFix_Project/StreamingAssets/HotFix_Project.pdb
  "{\"chunk\": \"${chunk}\", \"sources\": {\"${chunk}\": \"${SRC}/Main.lua\"}}\n")
