# The browser build's libraries, built by web/build-deps.sh into a prefix
# given as ZAFIREL_WEB_DEPS: SDL2 and its three companions (static, with the
# codecs the game's assets need), tinyxml2 and RapidJSON's headers.
set(ZAFIREL_WEB_DEPS "" CACHE PATH "The prefix web/build-deps.sh built")
set(ZAFIREL_WEB_RESOURCES "" CACHE PATH "The assets of a desktop build (build/Resources)")
if(NOT ZAFIREL_WEB_DEPS OR NOT EXISTS "${ZAFIREL_WEB_DEPS}/.complete")
  message(FATAL_ERROR "ZAFIREL_WEB_DEPS must name the prefix web/build-deps.sh built")
endif()
# Ahead of emscripten's own folder, whose SDL2 would download a "port".
list(PREPEND CMAKE_FIND_ROOT_PATH "${ZAFIREL_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${ZAFIREL_WEB_DEPS}")
set(SDL2_DIR "${ZAFIREL_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "" FORCE)

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(tinyxml2 REQUIRED CONFIG)
find_package(RapidJSON REQUIRED CONFIG)
# The static builds name their targets -static; the game links the names the
# desktop's shared ones have.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()
if(NOT TARGET tinyxml2::tinyxml2 AND TARGET tinyxml2::tinyxml2-static)
  add_library(tinyxml2::tinyxml2 INTERFACE IMPORTED)
  set_target_properties(tinyxml2::tinyxml2 PROPERTIES INTERFACE_LINK_LIBRARIES tinyxml2::tinyxml2-static)
endif()
# The libraries' headers are system headers, as the desktop's are in
# /usr/include: their warnings are not ours. (RapidJSON's config names its
# folder by the path of the machine that built it: it is this one.)
include_directories(SYSTEM "${ZAFIREL_WEB_DEPS}/include")
set(RAPIDJSON_INCLUDE_DIRS "")
