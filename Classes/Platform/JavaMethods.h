// Every static method of the app's Java side that the game calls, declared
// once: the helpers call them, the desktop registers its stand-ins under
// them, and the tests look for them. The log name is what the line for a
// missing method says: the method's own name, except "share" for shareApp
// and "submitScoreGG" for submitScore.
#pragma once

#include "Platform/JavaCall.h"

namespace JavaMethods {

constexpr const char* ADS_CLASS = "com/games/helper/ads/AdsHelper";
constexpr const char* ACTIVITY_CLASS = "com/games/activities/GameActivity";
constexpr const char* FIR_CLASS = "com/games/helper/fir/FIRDatabaseHelper";
constexpr const char* GAME_CLASS = "com/games/helper/game/GameHelper";
constexpr const char* GG_CLASS = "com/games/helper/game/GGHelper";

// Advertisements: network (and, for a full-screen ad, the retry flag).
constexpr JavaCall::Method SHOW_AD_FULL{ADS_CLASS, "showAdFull", "(IZ)V", "showAdFull"};
constexpr JavaCall::Method SHOW_GIFT{ADS_CLASS, "showGift", "(I)V", "showGift"};
constexpr JavaCall::Method LOAD_FULL_IF_NEED{ADS_CLASS, "loadFullIfNeed", "(I)V", "loadFullIfNeed"};
constexpr JavaCall::Method LOAD_GIFT_IF_NEED{ADS_CLASS, "loadGiftIfNeed", "(I)V", "loadGiftIfNeed"};
constexpr JavaCall::Method SHOW_BANNER{ADS_CLASS, "showBanner", "(I)V", "showBanner"};
constexpr JavaCall::Method SHOW_NATIVE{ADS_CLASS, "showNative", "(II)V", "showNative"};
constexpr JavaCall::Method HIDE_BANNER{ADS_CLASS, "hideBanner", "()V", "hideBanner"};

constexpr JavaCall::Method GET_DEVICE_ID{ACTIVITY_CLASS, "getDeviceId", "()Ljava/lang/String;",
                                         "getDeviceId"};
constexpr JavaCall::Method GET_IDX_SHOW_ADS{FIR_CLASS, "getIdxShowAds", "()V", "getIdxShowAds"};
constexpr JavaCall::Method OPEN_WEB{GAME_CLASS, "openWeb", "(Ljava/lang/String;)V", "openWeb"};
constexpr JavaCall::Method SHARE_APP{GAME_CLASS, "shareApp", "(Ljava/lang/String;)V", "share"};
constexpr JavaCall::Method SUBMIT_SCORE{GG_CLASS, "submitScore", "(ILjava/lang/String;)V", "submitScoreGG"};
constexpr JavaCall::Method SHOW_LEADER_BOARD{GG_CLASS, "showLeaderBoard", "(Ljava/lang/String;)V",
                                             "showLeaderBoard"};

constexpr JavaCall::Method ALL[] = {
    SHOW_AD_FULL, SHOW_GIFT,    LOAD_FULL_IF_NEED, LOAD_GIFT_IF_NEED, SHOW_BANNER,
    SHOW_NATIVE,  HIDE_BANNER,  GET_DEVICE_ID,     GET_IDX_SHOW_ADS,  OPEN_WEB,
    SHARE_APP,    SUBMIT_SCORE, SHOW_LEADER_BOARD,
};

}  // namespace JavaMethods
