# Packs the sample hot-update logic for both routes of the host:
#   <OUT>/hotfix/hotfix_<version>.zip                      the package, whose one asset is
#                                                          "HotFix_Project_dll_res" (the chunk)
#   <OUT>/hotfix/hotfix_<version>.zip.sig                  its detached signature, when a signing
#                                                          tool and private key are given
#   <OUT>/HotFix_Project/StreamingAssets/HotFix_Project.dll the chunk, for the plain-file route
#   <OUT>/HotFix_Project/StreamingAssets/HotFix_Project.pdb its symbol image (chunk name, source)
#
#   cmake -DOUT=<folder> [-DVERSION=1.0.0] [-DSIGN_TOOL=<sign_package> -DPRIVATE_KEY=<key file>]
#         [-DCHUNK=<Lua file>] -P hotfix/pack.cmake
#
# CHUNK packs another chunk than the sample's Main.lua (tests pack logic that fails to load).
cmake_minimum_required(VERSION 3.25)
if(NOT OUT)
  message(FATAL_ERROR "pack.cmake: set OUT to the output folder")
endif()
set(SRC ${CMAKE_CURRENT_LIST_DIR})
if(NOT CHUNK)
  set(CHUNK ${SRC}/Main.lua)
endif()
if(NOT VERSION)
  file(STRINGS ${SRC}/VERSION VERSION LIMIT_COUNT 1)
endif()

set(stage ${OUT}/hotfix/stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage} ${OUT}/HotFix_Project/StreamingAssets)
file(COPY_FILE ${CHUNK} ${stage}/HotFix_Project_dll_res)
set(zip ${OUT}/hotfix/hotfix_${VERSION}.zip)
# A signature is never left beside a package it was not made for.
file(REMOVE ${zip} ${zip}.sig)
# Info-ZIP writes local and central headers that agree, as the bundle reader checks.
find_program(ZIP_PROGRAM zip REQUIRED)
execute_process(COMMAND ${ZIP_PROGRAM} -q -X -D ${zip} HotFix_Project_dll_res
  WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${stage})
if(SIGN_TOOL)
  execute_process(COMMAND ${SIGN_TOOL} sign ${PRIVATE_KEY} ${zip} ${zip}.sig COMMAND_ERROR_IS_FATAL ANY)
endif()

file(COPY_FILE ${CHUNK} ${OUT}/HotFix_Project/StreamingAssets/HotFix_Project.dll)
set(chunk "@HotFix_Project/Main.lua")
file(WRITE ${OUT}/HotFix_Project/StreamingAssets/HotFix_Project.pdb
  "{\"chunk\": \"${chunk}\", \"sources\": {\"${chunk}\": \"${CHUNK}\"}}\n")
