# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Fuzz targets (see fuzz/FuzzTarget.h). Each one is named in
# ZAFIREL_FUZZ_TARGETS by its corpus folder's name, with its sources and the
# library it exercises; adding one is a file, a corpus folder and three lines
# here.
set(ZAFIREL_FUZZ_TARGETS settings texts image_index ad_steps particles saved_board promo_replies
  http_replies)
set(ZAFIREL_FUZZ_SOURCES_settings fuzz/SettingsFuzz.cpp)
set(ZAFIREL_FUZZ_LIBS_settings engine)
set(ZAFIREL_FUZZ_SOURCES_texts fuzz/TextFileFuzz.cpp fuzz/FuzzScratch.cpp)
set(ZAFIREL_FUZZ_LIBS_texts game)
set(ZAFIREL_FUZZ_SOURCES_image_index fuzz/ImageIndexFuzz.cpp fuzz/FuzzScratch.cpp)
set(ZAFIREL_FUZZ_LIBS_image_index game)
set(ZAFIREL_FUZZ_SOURCES_ad_steps fuzz/AdStepsFuzz.cpp fuzz/FuzzScratch.cpp)
set(ZAFIREL_FUZZ_LIBS_ad_steps game)
set(ZAFIREL_FUZZ_SOURCES_particles fuzz/ParticleFuzz.cpp fuzz/FuzzScratch.cpp)
set(ZAFIREL_FUZZ_LIBS_particles engine)
set(ZAFIREL_FUZZ_SOURCES_saved_board fuzz/SavedBoardFuzz.cpp fuzz/FuzzScratch.cpp)
set(ZAFIREL_FUZZ_LIBS_saved_board game)
set(ZAFIREL_FUZZ_SOURCES_promo_replies fuzz/PromoRepliesFuzz.cpp fuzz/FuzzScratch.cpp)
set(ZAFIREL_FUZZ_LIBS_promo_replies game)
set(ZAFIREL_FUZZ_SOURCES_http_replies fuzz/HttpReplyFuzz.cpp)
set(ZAFIREL_FUZZ_LIBS_http_replies engine)

if(ZAFIREL_FUZZ)
  # The libFuzzer tree (run-fuzzers.sh): one fuzzer per target.
  add_custom_target(fuzzers)
  foreach(target ${ZAFIREL_FUZZ_TARGETS})
    add_executable(fuzz_${target} fuzz/FuzzTarget.cpp ${ZAFIREL_FUZZ_SOURCES_${target}})
    target_compile_definitions(fuzz_${target} PRIVATE ZAFIREL_LIBFUZZER=1)
    target_include_directories(fuzz_${target} PRIVATE ${RAPIDJSON_INCLUDE_DIRS} ${ENGINE_INCLUDE_ROOT}
                                                      ${ZAFIREL_INCLUDE_ROOT})
    target_link_libraries(fuzz_${target} PRIVATE ${ZAFIREL_FUZZ_LIBS_${target}})
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers fuzz_${target})
  endforeach()
endif()

# The normal build: every target over its committed corpus.
set(replay_sources fuzz/FuzzReplayTest.cpp fuzz/FuzzTarget.cpp)
foreach(target ${ZAFIREL_FUZZ_TARGETS})
  list(APPEND replay_sources ${ZAFIREL_FUZZ_SOURCES_${target}})
endforeach()
# Helpers shared by several targets are compiled once.
list(REMOVE_DUPLICATES replay_sources)
zafirel_test(fuzz_replay_tests LABEL fuzz SOURCES ${replay_sources})
target_include_directories(fuzz_replay_tests PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
target_compile_definitions(fuzz_replay_tests PRIVATE
  ZAFIREL_FUZZ_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus")

# ./test.sh --long (ZAFIREL_LONG=1): builds the libFuzzer tree with clang
# and runs each target for ZAFIREL_FUZZ_SECONDS (default 60); skipped else.
add_test(NAME fuzz_long_runs
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run-fuzzers.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/fuzz-tree ${ZAFIREL_FUZZ_TARGETS})
set_tests_properties(fuzz_long_runs PROPERTIES LABELS fuzz SKIP_RETURN_CODE 77 TIMEOUT 3600)
