# Precompiled headers: the standard library and JSON headers that most of our sources read, and
# for the tests the test framework, are parsed once per build instead of once per source file.
# Every library reuses the header of qc_pch (qc_library), every test binary that of qc_test_pch
# (qc_test), or the one of their variants that holds the Qt headers of the Qt modules it links
# (below). Only GCC takes one header for targets whose macros differ in ways the header never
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
# GCC never writes the same bytes twice for one header, and the compile cache would key every user
# by them, so a fresh clone could only reuse objects built against the very header the cache holds.
# With the cache on, each header gets a ".sum" beside it (scripts/pch-sum: a digest of its
# preprocessed text and flags) that the cache hashes instead, and its users compile after it.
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
  if(QC_CCACHE_PROGRAM)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir)
    add_custom_command(OUTPUT ${dir}/cmake_pch.hxx.gch.sum
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/pch-sum ${PROJECT_BINARY_DIR}/compile_commands.json
        ${dir}/cmake_pch.hxx.cxx ${dir}/cmake_pch.hxx.gch.sum
      DEPENDS ${dir}/cmake_pch.hxx.gch ${PROJECT_SOURCE_DIR}/scripts/pch-sum
      COMMENT "Writing the checksum of the precompiled header ${name}")
    add_custom_target(${name}_sum DEPENDS ${dir}/cmake_pch.hxx.gch.sum)
    add_dependencies(${name}_sum ${name})
  endif()
endfunction()

# qc_use_pch(TARGET HOST): TARGET's sources start from HOST's precompiled header.
function(qc_use_pch target host)
  if(QC_PCH_ENABLED)
    target_compile_options(${target} PRIVATE -fPIC -pthread)
    target_precompile_headers(${target} REUSE_FROM ${host})
    if(TARGET ${host}_sum)
      add_dependencies(${target} ${host}_sum)
    endif()
  endif()
endfunction()

# The Qt headers most of our code reads. Parsing them took some 4 s of every translation unit that
# uses Qt's widgets, about a fifth of its time in the sanitizer build, and 1 to 2 s of one that
# uses Qt's pictures and painting. They go into two more headers, one for each of those Qt
# modules a target may link at most (Gui, Widgets), each made with its module's definitions (which
# every user of that module has): a target reads only the Qt headers of the modules it links. For
# the targets that link no more than Qt's core the same measure gained nothing (most of their
# sources read little of Qt), so they keep the header without Qt. Every header a target starts
# from is read before its sources, so no source may use Qt's keywords (emit, signals, slots) as
# names of its own.
set(QC_PCH_QT_CORE_HEADERS
  <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QEvent> <QFile> <QObject> <QPointF>
  <QPointer> <QProcess> <QRect> <QRectF> <QRegularExpression> <QSizeF> <QString> <QStringList>
  <QTemporaryDir> <QThread> <QTimer> <QUrl> <QVariantAnimation>)
set(QC_PCH_QT_GUI_HEADERS ${QC_PCH_QT_CORE_HEADERS}
  <QAccessible> <QColor> <QFont> <QFontMetricsF> <QGuiApplication> <QImage> <QKeyEvent>
  <QLinearGradient> <QMouseEvent> <QPainter> <QPainterPath> <QScreen> <QWindow>)
set(QC_PCH_QT_WIDGETS_HEADERS ${QC_PCH_QT_GUI_HEADERS}
  <QAbstractButton> <QApplication> <QBoxLayout> <QHBoxLayout> <QLabel> <QLineEdit> <QMenu>
  <QMessageBox> <QPushButton> <QScrollArea> <QVBoxLayout> <QWidget>)
set(QC_PCH_QT_MODULES Widgets Gui)

# qc_qt_pch_hosts(PREFIX [DEPS ...] [HEADERS ...]): the hosts PREFIX_gui and PREFIX_widgets, each
# holding HEADERS and the Qt headers of its module, compiled with what DEPS and the module bring.
function(qc_qt_pch_hosts prefix)
  cmake_parse_arguments(ARG "" "" "DEPS;HEADERS" ${ARGN})
  foreach(module IN LISTS QC_PCH_QT_MODULES)
    string(TOLOWER ${module} lower)
    string(TOUPPER ${module} upper)
    qc_pch_host(${prefix}_${lower} DEPS ${ARG_DEPS} Qt6::${module}
      HEADERS ${ARG_HEADERS} ${QC_PCH_QT_${upper}_HEADERS})
  endforeach()
endfunction()

# qc_defer_pch(TARGET HOST): TARGET's sources start from HOST's precompiled header when TARGET
# links neither module, and from HOST_gui or HOST_widgets when the most it links, directly or
# through other targets, is that module. Which it is can be known only once every target is
# defined: qc_assign_pch(), called at the end of the top folder, chooses for every target given
# here.
function(qc_defer_pch target host)
  if(QC_PCH_ENABLED)
    set_property(GLOBAL APPEND PROPERTY QC_PCH_USERS "${target}|${host}")
  endif()
endfunction()

# qc_qt_modules_linked(TARGET VAR): VAR lists the Qt modules TARGET links through its own
# libraries or theirs (Qt6::Widgets, Qt6::Gui, Qt6::Core, each as named), and qc_torch when it
# links libtorch.
function(qc_qt_modules_linked target var)
  get_property(known GLOBAL PROPERTY QC_QT_OF_${target} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY QC_QT_OF_${target})
    set(${var} "${answer}" PARENT_SCOPE)
    return()
  endif()
  set(answer "")
  if(target MATCHES "^Qt6::" OR target STREQUAL "qc_torch")
    set(answer ${target})
  elseif(TARGET ${target})
    get_target_property(type ${target} TYPE)
    get_target_property(aliased ${target} ALIASED_TARGET)
    set(libraries "")
    if(aliased)
      set(libraries ${aliased})
    else()
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND libraries ${interface})
      endif()
      get_target_property(imported ${target} IMPORTED)
      if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
        get_target_property(own ${target} LINK_LIBRARIES)
        if(own)
          list(APPEND libraries ${own})
        endif()
      endif()
      # Only our own targets are walked: an imported one names Qt only as itself.
      if(imported)
        set(libraries "")
      endif()
    endif()
    foreach(library IN LISTS libraries)
      if(library MATCHES "^\\$<" OR NOT TARGET ${library})
        continue()
      endif()
      qc_qt_modules_linked(${library} linked)
      list(APPEND answer ${linked})
    endforeach()
    list(REMOVE_DUPLICATES answer)
  endif()
  set_property(GLOBAL PROPERTY QC_QT_OF_${target} "${answer}")
  set(${var} "${answer}" PARENT_SCOPE)
endfunction()

function(qc_assign_pch)
  get_property(users GLOBAL PROPERTY QC_PCH_USERS)
  foreach(user IN LISTS users)
    string(REPLACE "|" ";" fields "${user}")
    list(GET fields 0 target)
    list(GET fields 1 host)
    qc_qt_modules_linked(${target} linked)
    set(chosen ${host})
    # libtorch's headers name things "slots", which Qt's keyword would replace.
    if("qc_torch" IN_LIST linked)
      set(linked "")
    endif()
    foreach(module IN LISTS QC_PCH_QT_MODULES)
      if("Qt6::${module}" IN_LIST linked)
        string(TOLOWER ${module} lower)
        set(chosen ${host}_${lower})
        break()
      endif()
    endforeach()
    qc_use_pch(${target} ${chosen})
  endforeach()
endfunction()
