# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Text utilities shared by the content loaders and the ad scheduler.
zafirel_test(util_tests LABEL content
  SOURCES
    util/StringUtilTest.cpp)
