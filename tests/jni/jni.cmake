# The JNI bridge on the JDK's real VM (see tests/jni/java/.../JniBridgeTest.java).
# A Java driver loads a native library made of the game, its JNI back end and
# callbacks (java/CMakeLists.txt) and a few test entry points; each group of
# checks is one run of the JVM, which fails the test on any failed check, on
# a library that does not load, and on JNI misuse that -Xcheck:jni reports.

# java/CMakeLists.txt found the JDK; its Java tools are cached, the module's
# settings are per directory.
include(UseJava)

add_library(zafirel_jni_tests SHARED jni/NativeHarness.cpp)
target_link_libraries(zafirel_jni_tests PRIVATE game_jni game)
set_target_properties(zafirel_jni_tests PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/java)
zafirel_warnings(zafirel_jni_tests)
add_dependencies(tests zafirel_jni_tests)

set(CMAKE_JAVA_COMPILE_FLAGS -Xlint:all -Werror --release 17)
add_jar(zafirel_jni_test_jar
  SOURCES
    jni/java/com/games/test/FakeApp.java
    jni/java/com/games/test/FakeLeaderboards.java
    jni/java/com/games/test/JniBridgeTest.java
    jni/java/com/games/test/NativeGame.java
  INCLUDE_JARS zafirel_java
  OUTPUT_DIR ${CMAKE_BINARY_DIR}/java)

# The Java side without its leaderboard class, as an app that lacks a method.
add_jar(zafirel_java_without_gg
  SOURCES
    ${PROJECT_SOURCE_DIR}/java/com/games/activities/GameActivity.java
    ${PROJECT_SOURCE_DIR}/java/com/games/helper/ads/AdsHelper.java
    ${PROJECT_SOURCE_DIR}/java/com/games/helper/fir/FIRDatabaseHelper.java
    ${PROJECT_SOURCE_DIR}/java/com/games/helper/game/GameHelper.java
  OUTPUT_DIR ${CMAKE_BINARY_DIR}/java/without-gg)
add_dependencies(tests zafirel_jni_test_jar zafirel_java_without_gg)

get_target_property(ZAFIREL_JAVA_JAR zafirel_java JAR_FILE)
get_target_property(ZAFIREL_JNI_TEST_JAR zafirel_jni_test_jar JAR_FILE)
get_target_property(ZAFIREL_JAVA_WITHOUT_GG_JAR zafirel_java_without_gg JAR_FILE)

# In the sanitizer tree the game's library needs the sanitizers' runtimes,
# which must come first in the JVM: it is not built with them. The JVM's own
# doings are no business of the leak checker.
set(ZAFIREL_JNI_ENV "")
if(ZAFIREL_SANITIZE)
  set(preload "")
  foreach(runtime libasan.so libubsan.so)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "JNI tests under the sanitizers: ${CMAKE_CXX_COMPILER} names no ${runtime}")
    endif()
    list(APPEND preload "${path}")
  endforeach()
  list(JOIN preload ":" preload)
  set(ZAFIREL_JNI_ENV
    "LD_PRELOAD=${preload}"
    "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0")
endif()

foreach(group calls rotation threads missing)
  if(group STREQUAL "missing")
    set(classpath "${ZAFIREL_JAVA_WITHOUT_GG_JAR}:${ZAFIREL_JNI_TEST_JAR}")
  else()
    set(classpath "${ZAFIREL_JAVA_JAR}:${ZAFIREL_JNI_TEST_JAR}")
  endif()
  add_test(NAME JniBridge.${group}
    COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -Djava.library.path=$<TARGET_FILE_DIR:zafirel_jni_tests>
            -cp ${classpath} com.games.test.JniBridgeTest ${group})
  set_tests_properties(JniBridge.${group} PROPERTIES
    LABELS jni TIMEOUT 120
    # -Xcheck:jni only warns; a warning is a fault of the bridge.
    FAIL_REGULAR_EXPRESSION "WARNING in native method|FATAL ERROR in native method")
  if(ZAFIREL_JNI_ENV)
    set_tests_properties(JniBridge.${group} PROPERTIES ENVIRONMENT "${ZAFIREL_JNI_ENV}")
  endif()
endforeach()
