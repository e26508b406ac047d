# Links with lld when the machine has it (scripts/setup installs it): the test build links about a
# hundred sanitizer-instrumented binaries, and lld does each in a fraction of the time of the
# default linker. Without lld the default linker is used and nothing else changes.
include(CheckLinkerFlag)
option(QC_USE_LLD "Link with lld when it is installed" ON)
if(QC_USE_LLD)
  check_linker_flag(CXX "-fuse-ld=lld" QC_HAVE_LLD)
  if(QC_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
