# Every third-party library the program uses, found once. Targets link the imported names.
find_package(Threads REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets DBus Svg Test)
find_package(nlohmann_json 3.11 REQUIRED)
# Coroutines that suspend on the main thread, for the "asynchronous, main thread" operations.
find_package(QCoro6 REQUIRED COMPONENTS Core)
find_package(PkgConfig REQUIRED)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample libavdevice)
# The GIF export's palette filters.
pkg_check_modules(AVFILTER REQUIRED IMPORTED_TARGET libavfilter)
# The Fourier transforms of the external voice's sync.
pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)
# Face finding in webcam footage.
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc objdetect)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET
  x11 xext xdamage xfixes xi xtst xcomposite xrandr)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(ATSPI REQUIRED IMPORTED_TARGET atspi-2 gobject-2.0)
# Transcription: the system speech recogniser (pocketsphinx with the distribution's English
# model), speech-model downloads (libcurl, SHA-256 from libsodium) and their archives (libarchive).
# Debian's pocketsphinx.pc names an include folder that the package does not install, which an
# imported target refuses; the target is made from the folders that exist.
pkg_check_modules(POCKETSPHINX REQUIRED pocketsphinx sphinxbase)
set(_qc_sphinx_includes "")
foreach(_qc_dir IN LISTS POCKETSPHINX_INCLUDE_DIRS)
  if(IS_DIRECTORY "${_qc_dir}")
    list(APPEND _qc_sphinx_includes "${_qc_dir}")
  endif()
endforeach()
add_library(qc_pocketsphinx INTERFACE IMPORTED GLOBAL)
target_include_directories(qc_pocketsphinx INTERFACE ${_qc_sphinx_includes})
target_link_libraries(qc_pocketsphinx INTERFACE ${POCKETSPHINX_LINK_LIBRARIES})
# The synthetic voice that reads scripts to the teleprompter's tests and benchmarks, with the
# moment each word begins.
if(QC_TESTS OR QC_BENCH)
  pkg_check_modules(ESPEAK REQUIRED IMPORTED_TARGET GLOBAL espeak-ng)
endif()
# Sentence and word boundaries and the word folding of the teleprompter's scripts.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET GLOBAL icu-uc icu-i18n)
# The desktop spell checker that tells English-looking words in French transcripts
pkg_check_modules(ENCHANT REQUIRED IMPORTED_TARGET GLOBAL enchant-2)
pkg_check_modules(ARCHIVE REQUIRED IMPORTED_TARGET GLOBAL libarchive)
# The text language identifier (Compact Language Detector 2) that tells how likely a
# transcript's sentences are English or French; it ships no pkg-config file.
find_path(CLD2_INCLUDE_DIR cld2/public/compact_lang_det.h REQUIRED)
find_library(CLD2_LIBRARY cld2 REQUIRED)
add_library(qc_cld2 INTERFACE IMPORTED GLOBAL)
target_include_directories(qc_cld2 INTERFACE ${CLD2_INCLUDE_DIR})
target_link_libraries(qc_cld2 INTERFACE ${CLD2_LIBRARY})
# The installed font families by name, without a window system.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
if(NOT TARGET PkgConfig::CURL)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET GLOBAL libcurl)
endif()
if(NOT TARGET PkgConfig::SODIUM)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
endif()

# The downloaded speech recognisers (Whisper and Parakeet) run on whisper.cpp, which
# scripts/build-whisper builds once per machine outside the clone, keyed by the version and
# checksum pinned in scripts/whisper.pin. Its shared libraries are linked by their full paths, so
# the executables find them through their run path.
file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/whisper.pin _qc_whisper_pin REGEX "^(version|sha256)=")
string(REGEX REPLACE ".*version=([^;]*).*" "\\1" _qc_whisper_version "${_qc_whisper_pin}")
string(REGEX REPLACE ".*sha256=([^;]*).*" "\\1" _qc_whisper_sha "${_qc_whisper_pin}")
string(SUBSTRING "${_qc_whisper_sha}" 0 16 _qc_whisper_sha)
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_qc_cache "$ENV{XDG_CACHE_HOME}")
else()
  set(_qc_cache "$ENV{HOME}/.cache")
endif()
set(QC_WHISPER_PREFIX "${_qc_cache}/quellcast/whisper-${_qc_whisper_version}-${_qc_whisper_sha}"
    CACHE PATH "Where scripts/build-whisper installed whisper.cpp")
if(NOT EXISTS "${QC_WHISPER_PREFIX}/.complete")
  message(FATAL_ERROR "whisper.cpp is not built on this machine yet (looked in ${QC_WHISPER_PREFIX}). "
    "Run scripts/setup (or `make setup`), which builds it once, then configure again.")
endif()
add_library(qc_whisper INTERFACE IMPORTED GLOBAL)
target_include_directories(qc_whisper INTERFACE "${QC_WHISPER_PREFIX}/include")
target_link_libraries(qc_whisper INTERFACE
  "${QC_WHISPER_PREFIX}/lib/libwhisper.so" "${QC_WHISPER_PREFIX}/lib/libparakeet.so"
  "${QC_WHISPER_PREFIX}/lib/libggml.so" "${QC_WHISPER_PREFIX}/lib/libggml-base.so"
  "${QC_WHISPER_PREFIX}/lib/libggml-cpu.so" Threads::Threads)

# The word-timing aligner's acoustic model runs on libtorch from the distribution (TorchScript
# files, processor only). Its headers are slow to compile: only the model runner includes them.
find_path(QC_TORCH_INCLUDE torch/script.h REQUIRED)
find_path(QC_TORCH_API_INCLUDE torch/all.h PATHS "${QC_TORCH_INCLUDE}/torch/csrc/api/include" NO_DEFAULT_PATH REQUIRED)
find_library(QC_TORCH_LIBRARY torch REQUIRED)
find_library(QC_TORCH_CPU_LIBRARY torch_cpu REQUIRED)
find_library(QC_C10_LIBRARY c10 REQUIRED)
add_library(qc_torch INTERFACE IMPORTED GLOBAL)
target_include_directories(qc_torch SYSTEM INTERFACE "${QC_TORCH_INCLUDE}" "${QC_TORCH_API_INCLUDE}")
target_link_libraries(qc_torch INTERFACE "${QC_TORCH_LIBRARY}" "${QC_TORCH_CPU_LIBRARY}" "${QC_C10_LIBRARY}" Threads::Threads)

if(QC_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(QC_BENCH)
  find_package(benchmark REQUIRED)
endif()

set(CMAKE_AUTOMOC OFF)
