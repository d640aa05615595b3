// The cross-promotion full screen: on some launches the game shows one of the
// maker's other games over the application scene instead of a network ad. It
// asks the promotion service which game to promote, fetches that game's
// picture (ImageAdvLoader), and adds an AdvGameLayer above every screen and
// dialog. When the service cannot be asked, its reply cannot be read or the
// picture cannot be downloaded, a full-screen ad is asked for instead; a
// picture that came but cannot be stored or shown ends the offer with
// nothing shown at all, no ad in its place.
//
// The service's reply is untrusted: it must be a JSON object; "linkmarket"
// and "linkimage" are read only when they are texts, "isforce" only when it is
// an integer (a member of another type reads as absent).
#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace eng {
class Node;
}

class AdvGameHelper {
public:
    static constexpr const char* PLATFORM = "ANDROID";
    static constexpr int GAME_ID = 47;
    static constexpr const char* REQUEST_PATH = "/MiniGame/service/getadfull";

    static AdvGameHelper* getInstance();
    // Starts the whole sequence over `scene` (must not be null).
    void loadAdvGame(eng::Node* scene);
    // The service's reply text (the request succeeded).
    void parseAdvGame(const char* reply);
    // The picture is stored at `imgPath`: shows the layer over the scene once
    // the picture has been decoded; a picture that does not decode is
    // deleted (fetched again next time), and nothing is shown.
    void onReceiverImgAdvGame(const std::string& imgPath, const std::string& linkMarket, int isforce,
                              bool closeAtTop);

    // The request of the promotion service, at its current base address, in
    // the engine's language.
    static std::string requestUrl();

    // Not owned by callers: the scene the offer goes over, while there is one.
    eng::Node* getScene() const { return scene_.get(); }
    int loadAdvGameCalls() const { return loadCalls_; }
    void resetCalls() { loadCalls_ = 0; }

    static AdvGameHelper* mInstance;

private:
    AdvGameHelper() = default;
    // The fallback: a network's full-screen ad.
    static void showFullInstead();

    // Held so that a reply can never reach a scene that is gone.
    eng::RefPtr<eng::Node> scene_;
    int loadCalls_ = 0;
};
