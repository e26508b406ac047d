# Precompiled headers: the standard library and JSON headers that most of our sources read, and
# for the tests the test framework, are parsed once per build instead of once per source file.
# Every library reuses the header of qc_pch (qc_library), every test binary that of qc_test_pch
# (qc_test). Only GCC takes one header for targets whose macros differ in ways the header never
# looks at (QT_CORE_LIB and the like); clang refuses such a header, so other compilers build
# without them.
#
# GCC takes a precompiled header only where it was made with the same code-generation settings
# and the same definitions of the macros it reads. So every user compiles with -fPIC (what Qt asks
# of code that links it anyway) and -pthread (which defines _REENTRANT; some of our libraries'
# packages ask for it, the others do not care), and the test header is made with the test
# framework's own definitions. A user whose settings differ still builds correctly: GCC warns
# (-Winvalid-pch) and reads the headers themselves.
#
# They are on by default in the sanitizer build, the one `make test` and CI build from scratch;
# the other builds compile as before unless QC_PCH is set.
option(QC_PCH "Parse the common headers once per build (GCC)" ${QC_SANITIZE})
set(QC_PCH_ENABLED OFF)
if(QC_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QC_PCH_ENABLED ON)
endif()

set(QC_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <filesystem> <fstream>
  <functional> <limits> <map> <memory> <mutex> <optional> <set> <span> <sstream> <string>
  <string_view> <thread> <utility> <variant> <vector>
  <nlohmann/json.hpp>)

# qc_pch_host(NAME [DEPS ...] [HEADERS ...]): an object library made of one empty source whose
# precompiled header holds QC_PCH_HEADERS and HEADERS, compiled with what DEPS bring.
function(qc_pch_host name)
  if(NOT QC_PCH_ENABLED)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;HEADERS" ${ARGN})
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Compiles the precompiled header ${name}.\n")
  add_library(${name} OBJECT ${anchor})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fPIC -pthread)
  target_precompile_headers(${name} PRIVATE ${QC_PCH_HEADERS} ${ARG_HEADERS})
endfunction()

# qc_use_pch(TARGET HOST): TARGET's sources start from HOST's precompiled header.
function(qc_use_pch target host)
  if(QC_PCH_ENABLED)
    target_compile_options(${target} PRIVATE -fPIC -pthread)
    target_precompile_headers(${target} REUSE_FROM ${host})
  endif()
endfunction()
