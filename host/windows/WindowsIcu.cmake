# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT

# ICU for a Windows build, under the target name the rest of the tree links:
# PkgConfig::ICU. Two ways (VELMORA_WINDOWS_ICU):
#   system  - Windows 10 (1903 and later) ships ICU as icu.dll with its data;
#             the Windows SDK has its import library icu.lib and the one header
#             <icu.h>. Nothing is deployed; data/icudtl.dat is not used.
#   shipped - an ICU that CMake's FindICU finds (vcpkg's icu, MSYS2's
#             mingw-w64-x86_64-icu); its DLLs go beside velmora.exe and its
#             common data file, if the build has one, as data/icudtl.dat.
set(VELMORA_WINDOWS_ICU "system" CACHE STRING "ICU on Windows: system (icu.dll) or shipped")
set_property(CACHE VELMORA_WINDOWS_ICU PROPERTY STRINGS system shipped)

add_library(PkgConfig::ICU INTERFACE IMPORTED)
if(VELMORA_WINDOWS_ICU STREQUAL "system")
    target_compile_definitions(PkgConfig::ICU INTERFACE VELMORA_SYSTEM_ICU)
    find_path(VELMORA_ICU_H icu.h)
    if(VELMORA_ICU_H)
        target_link_libraries(PkgConfig::ICU INTERFACE icu)
        # <unicode/...> headers that include <icu.h>, so that code written for
        # ICU's own headers builds unchanged.
        target_include_directories(PkgConfig::ICU INTERFACE ${CMAKE_CURRENT_LIST_DIR}/icu-system)
    else()
        # No Windows SDK (mingw-w64 has no <icu.h>): ICU's own headers with
        # the plain names icu.dll exports, as scripts/windows-sdk installs them.
        find_path(VELMORA_ICU_INCLUDE unicode/unum.h REQUIRED)
        find_library(VELMORA_ICU_LIBRARY icu REQUIRED)
        target_link_libraries(PkgConfig::ICU INTERFACE ${VELMORA_ICU_LIBRARY})
        target_include_directories(PkgConfig::ICU INTERFACE ${VELMORA_ICU_INCLUDE})
        target_compile_definitions(PkgConfig::ICU INTERFACE U_DISABLE_RENAMING=1)
    endif()
else()
    find_package(ICU 68 REQUIRED COMPONENTS uc i18n)
    target_link_libraries(PkgConfig::ICU INTERFACE ICU::uc ICU::i18n)
endif()
