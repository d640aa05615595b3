# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The packed data files through the game's loaders, the generated assets in
# the build's Resources/, the sound functions, and the asset tool's output.
zafirel_test(assets_tests LABEL assets
  SOURCES
    assets/ResLoaderTest.cpp
    assets/MySpriteTest.cpp
    assets/SoundTest.cpp
    assets/GeneratedAssetsTest.cpp
    assets/AssetgenTest.cpp
    assets/PicturesTest.cpp
  LIBS assetgen_tool assetgen_pictures SDL2::SDL2 SDL2_mixer::SDL2_mixer)
target_compile_definitions(assets_tests PRIVATE ASSETGEN_PATH="$<TARGET_FILE:assetgen>")
add_dependencies(assets_tests assetgen)

# Hostile resource folders: FIFOs, devices, paths out of the folder, absurd
# pictures, a dialog whose button pictures are damaged.
zafirel_test(assets_hostile_tests LABEL assets
  SOURCES
    assets/HostileResourcesTest.cpp
  LIBS assetgen_tool assetgen_pictures)
