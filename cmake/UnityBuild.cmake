# Unity builds: the sanitizer build compiles each target's sources joined in one translation unit,
# so the headers they share (the editor's, Qt's, the test framework's) are parsed, and the inline
# functions and templates they use instantiated and instrumented, once per target instead of once
# per source. Measured against batches of eight on one core: the editor's model 82 s apart in
# three batches against 51 s joined, the media tests 47 s in four against 24 s. Sources keep to
# names of their own (no two files of a target define the same name in one namespace, even inside
# an unnamed namespace), and a source whose headers define macros that would change the sources
# after it (Xlib's) is compiled alone (SOURCES_APART in qc_test). The release and benchmark builds
# still compile every source alone, which keeps each header self-contained.
option(QC_UNITY "Compile each target's sources joined (the sanitizer build)" ${QC_SANITIZE})
if(QC_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  # 0: every source of a target in one batch.
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 0)
endif()
