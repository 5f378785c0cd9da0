# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
#
# Makes the Windows installer from a deployed tree:
#   cmake -DSOURCE=<deployed dir> -DOUTPUT=<velmora-setup.exe> [-DVERSION=1.0.3]
#         [-DMAKENSIS=makensis] -P packaging/windows/MakeInstaller.cmake
# The deployed dir is what a Windows build installs and windeployqt fills:
# velmora.exe, velmora_engine.dll, the Qt DLLs and plugin folders, data\.
# Runs the same on Windows and on Linux (Debian's nsis package).
cmake_minimum_required(VERSION 3.25)
foreach(required SOURCE OUTPUT)
    if(NOT ${required})
        message(FATAL_ERROR "MakeInstaller.cmake needs -D${required}=...")
    endif()
endforeach()
if(NOT VERSION)
    set(VERSION 1.0.3)
endif()
if(NOT MAKENSIS)
    find_program(MAKENSIS makensis REQUIRED)
endif()
get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
get_filename_component(OUTPUT "${OUTPUT}" ABSOLUTE)
if(NOT EXISTS "${SOURCE}/velmora.exe")
    message(FATAL_ERROR "${SOURCE} holds no velmora.exe")
endif()

get_filename_component(lists "${OUTPUT}" DIRECTORY)
set(lists "${lists}/installer-lists")
file(MAKE_DIRECTORY "${lists}")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE}" "${SOURCE}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${SOURCE}" "${SOURCE}/*")
list(SORT files)
set(directories)
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${SOURCE}/${entry}")
        list(APPEND directories "${entry}")
    endif()
endforeach()

set(install "")
set(remove "")
foreach(directory IN LISTS directories)
    string(REPLACE "/" "\\" windows "${directory}")
    string(APPEND install "CreateDirectory \"$INSTDIR\\${windows}\"\n")
endforeach()
foreach(file IN LISTS files)
    string(REPLACE "/" "\\" windows "${file}")
    get_filename_component(folder "${file}" DIRECTORY)
    string(REPLACE "/" "\\" folder "${folder}")
    if(folder)
        string(APPEND install "SetOutPath \"$INSTDIR\\${folder}\"\n")
    else()
        string(APPEND install "SetOutPath \"$INSTDIR\"\n")
    endif()
    file(TO_NATIVE_PATH "${SOURCE}/${file}" native)
    string(APPEND install "File \"${native}\"\n")
    string(APPEND remove "Delete \"$INSTDIR\\${windows}\"\n")
endforeach()
string(APPEND install "SetOutPath \"$INSTDIR\"\n")
# The deepest folders first, so that each is empty when its turn comes.
list(SORT directories ORDER DESCENDING)
foreach(directory IN LISTS directories)
    string(REPLACE "/" "\\" windows "${directory}")
    string(APPEND remove "RMDir \"$INSTDIR\\${windows}\"\n")
endforeach()
file(WRITE "${lists}/files.nsh" "${install}")
file(WRITE "${lists}/remove.nsh" "${remove}")

execute_process(
    COMMAND "${MAKENSIS}" -V2 -NOCD "-DVERSION=${VERSION}" "-DLISTS=${lists}" "-DOUTPUT=${OUTPUT}"
        "${CMAKE_CURRENT_LIST_DIR}/velmora.nsi"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "makensis failed (${result})")
endif()
message(STATUS "Made ${OUTPUT}")
