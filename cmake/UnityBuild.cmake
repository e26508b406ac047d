# Unity builds: the sanitizer build compiles each folder's sources in batches of eight, joined in
# one translation unit, so the headers they share (the editor's, Qt's, the test framework's) are
# parsed and their templates instantiated once per batch instead of once per source: measured,
# four editor panel tests took 23 s of processor time joined against 81 s apart. Sources keep to
# names of their own (no two files of a folder define the same internal name). The release and
# benchmark builds still compile every source alone, which keeps each header self-contained.
option(QC_UNITY "Compile each target's sources in batches (the sanitizer build)" ${QC_SANITIZE})
if(QC_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
