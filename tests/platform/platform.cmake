# Suites of this area: zafirel_test(name LABEL area SOURCES ...), paths relative to tests/.
# The bridges to the app's Java side and the ad scheduler, headless, against a
# recording Java side; the desktop stand-ins (device id, links, share, local
# leaderboard, one row per game, simulated ads) and the rewarded video as a
# player meets it.
zafirel_test(platform_tests LABEL platform
  SOURCES
    platform/AdvHelperTest.cpp
    platform/JavaCallTest.cpp
    platform/DesktopStandInsTest.cpp
    platform/RewardedVideoTest.cpp
    platform/LeaderboardGameTest.cpp
    platform/StoredFilesTest.cpp
    platform/SaveNoticeTest.cpp
  LIBS play_harness autoplay desktop_platform desktop_controls SDL2::SDL2)
