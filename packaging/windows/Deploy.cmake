# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT

# Completes a folder made by `cmake --install` of a Windows build (velmora.exe,
# velmora_engine.dll, data/app.so) with what the client loads at run time,
# found rather than listed (cmake -P, on Linux for the cross-build):
#   - the QML modules the application's QML imports (qmlimportscanner), under qml/
#   - the plugins of the Qt modules the binaries link, under their type's folder
#     (only the Windows platform plugin of the platforms; not the debugging,
#     lint and generic input ones, which Qt loads only when asked)
#   - every DLL these binaries import, transitively (their PE import tables),
#     beside velmora.exe; DLLs found in none of the search folders are the
#     system's (KERNEL32.dll, icu.dll, ...) and are listed, not copied
#   - the fonts the application loads itself, under data/fonts/
#   - qt.conf, which tells Qt that plugins and QML modules are in this folder
# Variables: DIST, QT_PREFIX, QML_SOURCE, SEARCH_DIRS and FONTS (lists; "|"
#            separates too, for command lines), OBJDUMP, QMLIMPORTSCANNER.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" SEARCH_DIRS "${SEARCH_DIRS}")
string(REPLACE "|" ";" FONTS "${FONTS}")

foreach(var DIST QT_PREFIX QML_SOURCE OBJDUMP QMLIMPORTSCANNER)
    if(NOT ${var})
        message(FATAL_ERROR "Deploy.cmake: ${var} is not set")
    endif()
endforeach()
if(NOT EXISTS "${DIST}/velmora.exe" OR NOT EXISTS "${DIST}/data/app.so")
    message(FATAL_ERROR "Deploy.cmake: ${DIST} has no velmora.exe and data/app.so (run cmake --install first)")
endif()

# Every DLL the search folders hold, by its name in lower case: Windows finds
# DLLs whatever the case, and import tables often say KERNEL32.dll.
set(known_dlls)
foreach(dir IN ITEMS "${QT_PREFIX}/bin" ${SEARCH_DIRS})
    file(GLOB found "${dir}/*.dll")
    foreach(dll IN LISTS found)
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" key)
        if(NOT DEFINED dll_${key})
            set(dll_${key} "${dll}")
        endif()
    endforeach()
endforeach()

# The DLL names a PE file imports (its import table, as objdump -p shows it).
function(imports_of file out)
    execute_process(COMMAND "${OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Deploy.cmake: ${OBJDUMP} cannot read ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
    list(TRANSFORM lines REPLACE "^DLL Name: " "")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# --- QML modules ------------------------------------------------------------
execute_process(
    COMMAND "${QMLIMPORTSCANNER}" -rootPath "${QML_SOURCE}" -importPath "${QT_PREFIX}/qml"
    OUTPUT_VARIABLE imports RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Deploy.cmake: qmlimportscanner failed (${result})")
endif()
set(qml_plugins)
set(qml_modules)
string(JSON count LENGTH "${imports}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON type ERROR_VARIABLE no_type GET "${imports}" ${i} type)
    string(JSON path ERROR_VARIABLE no_path GET "${imports}" ${i} path)
    if(no_type OR no_path OR NOT type STREQUAL "module")
        continue()
    endif()
    file(RELATIVE_PATH relative "${QT_PREFIX}/qml" "${path}")
    if(relative MATCHES "^\\.\\.")
        continue()
    endif()
    list(APPEND qml_modules "${relative}")
    # The module's own folder; a nested folder is another module, deployed
    # when something imports it.
    file(GLOB files LIST_DIRECTORIES false "${path}/*")
    foreach(file IN LISTS files)
        file(COPY "${file}" DESTINATION "${DIST}/qml/${relative}")
        if(file MATCHES "\\.dll$")
            get_filename_component(name "${file}" NAME)
            list(APPEND qml_plugins "${DIST}/qml/${relative}/${name}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES qml_modules)
list(LENGTH qml_modules module_count)
# A folder without the module's screens yields no imports at all: an installer
# without Qt Quick would start to an empty window, so that is an error here.
if(NOT "QtQuick" IN_LIST qml_modules)
    message(FATAL_ERROR "Deploy.cmake: no QtQuick import found under ${QML_SOURCE}")
endif()
message(STATUS "QML modules (${module_count}): ${qml_modules}")

# --- DLLs and plugins, to a fixed point --------------------------------------
function(plugins_of_module module out)
    set(found)
    file(GLOB target_files "${QT_PREFIX}/lib/cmake/Qt6${module}/Qt6*PluginTargets-release.cmake")
    foreach(target_file IN LISTS target_files)
        file(STRINGS "${target_file}" lines REGEX "IMPORTED_LOCATION_RELEASE")
        foreach(line IN LISTS lines)
            if(line MATCHES "/plugins/([^/]+)/([^/\"]+\\.dll)")
                set(type "${CMAKE_MATCH_1}")
                set(name "${CMAKE_MATCH_2}")
                if(type MATCHES "^(generic|qmltooling|qmllint)$"
                   OR (type STREQUAL "platforms" AND NOT name STREQUAL "qwindows.dll"))
                    continue()
                endif()
                list(APPEND found "${type}/${name}")
            endif()
        endforeach()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Walks the import tables from the programs, the QML plugins and the Qt
# plugins; every Qt module reached adds its plugins, which are walked too.
set(plugins)
set(dlls)
set(system_dlls)
set(pending "${DIST}/velmora.exe" "${DIST}/velmora_engine.dll" "${DIST}/data/app.so" ${qml_plugins})
set(seen)
while(pending)
    list(POP_FRONT pending file)
    imports_of("${file}" names)
    foreach(name IN LISTS names)
        string(TOLOWER "${name}" key)
        if(key IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${key}")
        if(EXISTS "${DIST}/${name}" AND NOT DEFINED dll_${key})
            continue() # one of ours (velmora_engine.dll)
        endif()
        if(NOT DEFINED dll_${key})
            list(APPEND system_dlls "${name}")
            continue()
        endif()
        list(APPEND dlls "${dll_${key}}")
        list(APPEND pending "${dll_${key}}")
        get_filename_component(found_name "${dll_${key}}" NAME)
        if(found_name MATCHES "^Qt6(.+)\\.dll$")
            plugins_of_module("${CMAKE_MATCH_1}" module_plugins)
            foreach(plugin IN LISTS module_plugins)
                if(NOT plugin IN_LIST plugins)
                    list(APPEND plugins "${plugin}")
                    list(APPEND pending "${QT_PREFIX}/plugins/${plugin}")
                endif()
            endforeach()
        endif()
    endforeach()
endwhile()

foreach(dll IN LISTS dlls)
    file(COPY "${dll}" DESTINATION "${DIST}")
endforeach()
foreach(plugin IN LISTS plugins)
    get_filename_component(type "${plugin}" DIRECTORY)
    file(COPY "${QT_PREFIX}/plugins/${plugin}" DESTINATION "${DIST}/${type}")
endforeach()
list(LENGTH dlls dll_count)
list(TRANSFORM dlls REPLACE "^.*/" "")
message(STATUS "DLLs (${dll_count}): ${dlls}")
message(STATUS "plugins: ${plugins}")
message(STATUS "from the system: ${system_dlls}")

# --- fonts and qt.conf ----------------------------------------------------
foreach(font IN LISTS FONTS)
    file(COPY "${font}" DESTINATION "${DIST}/data/fonts")
endforeach()
file(WRITE "${DIST}/qt.conf" "[Paths]\nPrefix = .\nPlugins = .\nQmlImports = qml\n")
