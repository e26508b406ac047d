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

# The Qt headers most of our widget code reads. Parsing them took some 4 s of every translation
# unit that uses Qt's widgets, about a fifth of its time in the sanitizer build. They go into a
# second header, made with Qt's widget module's definitions (which every user of that module has),
# for the targets that link the module; the others keep the header without Qt, so that no target
# reads Qt's headers without linking Qt.
set(QC_PCH_QT_HEADERS
  <QAbstractButton> <QAccessible> <QApplication> <QBoxLayout> <QByteArray> <QColor>
  <QCoreApplication> <QDir> <QElapsedTimer> <QEvent> <QFile> <QFont> <QFontMetricsF>
  <QGuiApplication> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QLinearGradient>
  <QMenu> <QMessageBox> <QMouseEvent> <QObject> <QPainter> <QPainterPath> <QPointF> <QPointer>
  <QProcess> <QPushButton> <QRect> <QRectF> <QRegularExpression> <QScreen> <QScrollArea> <QSizeF>
  <QString> <QStringList> <QTemporaryDir> <QThread> <QTimer> <QUrl> <QVBoxLayout>
  <QVariantAnimation> <QWidget> <QWindow>)

# qc_defer_pch(TARGET PLAIN WIDGETS): TARGET's sources start from the precompiled header WIDGETS
# when TARGET links Qt's widget module, directly or through other targets, and from PLAIN
# otherwise. Which it is can be known only once every target is defined: qc_assign_pch(), called
# at the end of the top folder, chooses for every target given here.
function(qc_defer_pch target plain widgets)
  if(QC_PCH_ENABLED)
    set_property(GLOBAL APPEND PROPERTY QC_PCH_USERS "${target}|${plain}|${widgets}")
  endif()
endfunction()

# qc_links_widgets(TARGET VAR): VAR is TRUE when TARGET links Qt6::Widgets through its own
# libraries or theirs.
function(qc_links_widgets target var)
  get_property(known GLOBAL PROPERTY QC_WIDGETS_${target} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY QC_WIDGETS_${target})
    set(${var} ${answer} PARENT_SCOPE)
    return()
  endif()
  set(answer FALSE)
  if(target STREQUAL "Qt6::Widgets")
    set(answer TRUE)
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
    endif()
    # Our own targets are walked; of the imported ones only Qt's name the module.
    foreach(library IN LISTS libraries)
      if(library MATCHES "^\\$<" OR NOT TARGET ${library})
        continue()
      endif()
      if(library MATCHES "^Qt6::" AND NOT library STREQUAL "Qt6::Widgets")
        continue()
      endif()
      qc_links_widgets(${library} linked)
      if(linked)
        set(answer TRUE)
        break()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY QC_WIDGETS_${target} ${answer})
  set(${var} ${answer} PARENT_SCOPE)
endfunction()

function(qc_assign_pch)
  get_property(users GLOBAL PROPERTY QC_PCH_USERS)
  foreach(user IN LISTS users)
    string(REPLACE "|" ";" fields "${user}")
    list(GET fields 0 target)
    list(GET fields 1 plain)
    list(GET fields 2 widgets)
    qc_links_widgets(${target} linked)
    if(linked)
      qc_use_pch(${target} ${widgets})
    else()
      qc_use_pch(${target} ${plain})
    endif()
  endforeach()
endfunction()
