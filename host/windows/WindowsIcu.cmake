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
    target_link_libraries(PkgConfig::ICU INTERFACE icu)
    # <unicode/...> headers that include <icu.h>, so that code written for
    # ICU's own headers builds unchanged.
    target_include_directories(PkgConfig::ICU INTERFACE ${CMAKE_CURRENT_LIST_DIR}/icu-system)
    target_compile_definitions(PkgConfig::ICU INTERFACE VELMORA_SYSTEM_ICU)
else()
    find_package(ICU 68 REQUIRED COMPONENTS uc i18n)
    target_link_libraries(PkgConfig::ICU INTERFACE ICU::uc ICU::i18n)
endif()
