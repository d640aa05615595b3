# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# Audio and HTTP of the engine, and the stand-in promotion service; the HTTP
# tests talk to a cpp-httplib server on the loopback interface.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
zafirel_test(engine_io_tests LABEL engine
  SOURCES
    engine/io/AudioTest.cpp
    engine/io/HttpClientTest.cpp
    engine/io/PromoServiceTest.cpp
  LIBS PkgConfig::HTTPLIB SDL2_mixer::SDL2_mixer promo_service)
