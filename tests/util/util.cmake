# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Content loading: the text utilities, the service's replies, the text and
# picture loaders against a cpp-httplib server on the loopback interface, and
# the stand-in promotion service with its pictures.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
zafirel_test(util_tests LABEL content
  SOURCES
    util/StringUtilTest.cpp
    util/JsonReplyTest.cpp
    util/DataLoaderTest.cpp
    util/ImageLoaderTest.cpp
  LIBS PkgConfig::HTTPLIB assetgen_tool)
