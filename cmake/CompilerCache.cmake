# Compiles through ccache when it is installed (scripts/setup installs it), so a clean clone on a
# machine that built before, and every other checkout of the project there, reuses the objects
# already made. Paths inside the checkout are hashed relative to it (CCACHE_BASEDIR) and the
# build folder's own path is left out of the hash (CCACHE_NOHASHDIR), so two checkouts in
# different places share every object; the line tables then name the folder of the checkout that
# first built the object, which the sanitizers' reports do not use. The precompiled headers are
# cached too (the sloppiness GCC's precompiled headers need), and their users are keyed by a digest
# of what each header is made of rather than its bytes (PrecompiledHeaders.cmake says why). Without ccache nothing changes.
option(QC_CCACHE "Compile through ccache when it is installed" ON)
if(QC_CCACHE)
  find_program(QC_CCACHE_PROGRAM ccache)
  if(QC_CCACHE_PROGRAM)
    set(_qc_ccache env
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_PCH_EXTSUM=1
      CCACHE_MAXSIZE=25G
      ${QC_CCACHE_PROGRAM})
    # A unity build's joined sources include each source by its absolute path, so __FILE__ (which
    # every test's registration records) would name the checkout and no test object of one clone
    # could serve another: it names the source from the checkout's top instead.
    add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
    set(CMAKE_C_COMPILER_LAUNCHER ${_qc_ccache})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_qc_ccache})
  endif()
endif()
