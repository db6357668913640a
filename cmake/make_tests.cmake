# Checks of the build itself: the Makefile's rules (job count, a failed
# configure) and the include order of the layers.
add_test(NAME MakefileJobsAndFailedConfigure
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/tools/make_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(MakefileJobsAndFailedConfigure PROPERTIES TIMEOUT 300)

# The include graph of src/ follows the layers.
add_test(NAME LayersIncludeOnlyDownward
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/tools/layers_test.py ${CMAKE_SOURCE_DIR})
# No source file over 800 lines and no function over 120 in src/.
add_test(NAME SourceSizesWithinLimits
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/tools/sizes_test.py ${CMAKE_SOURCE_DIR})

# The symbol sources are what their generator writes: run it into a
# folder of its own and compare (the port names and device kinds included).
add_test(NAME SymbolSourcesMatchTheirGenerator
  COMMAND bash -c "out=$(mktemp -d) && mkdir $out/symbols && python3 ${CMAKE_SOURCE_DIR}/tools/gensymbols.py $out/symbols >/dev/null && diff -r $out/symbols ${CMAKE_SOURCE_DIR}/data/symbols && diff $out/part.dat ${CMAKE_SOURCE_DIR}/data/part.dat; s=$?; rm -rf $out; exit $s")
