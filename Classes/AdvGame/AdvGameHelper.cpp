/*
 * Runs one promotion offer as a chain of callbacks: the request's reply is parsed, the picture it
 * names is fetched and then decoded, and the finished layer is added to the scene. The
 * process-wide instance keeps only the target scene and a call counter; the links and flags of an
 * offer travel inside the callbacks. Failures up to the picture's download fall back to a
 * full-screen ad, while later ones end the offer quietly.
 */
#include "AdvGame/AdvGameHelper.h"

#include <rapidjson/document.h>

#include "AdvGame/AdvGameLayer.h"
#include "AdvGame/AdvHelper.h"
#include "AdvGame/ImageAdvLoader.h"
#include "AdvGame/PromoUrls.h"
#include "Util/DataLoader.h"
#include "Util/ImageLoader.h"
#include "Util/JsonReply.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/Node.h"

AdvGameHelper* AdvGameHelper::mInstance = nullptr;

AdvGameHelper* AdvGameHelper::getInstance() {
    // Lives for the whole process, like the scene it decorates.
    if (!mInstance) mInstance = new AdvGameHelper();
    return mInstance;
}

std::string AdvGameHelper::requestUrl() {
    return PromoUrls::promoBase() + REQUEST_PATH + "?platform=" + PromoUrls::encode(PLATFORM) +
           "&gameId=" + std::to_string(GAME_ID) + "&lang=" + PromoUrls::encode(eng::deviceLanguageCode()) +
           "&orient=0";
}

void AdvGameHelper::loadAdvGame(eng::Node* scene) {
    ENG_ASSERT(scene, "loadAdvGame needs the scene to show the offer over");
    ++loadCalls_;
    // The scene is read again only once the picture is decoded, so a second call made meanwhile
    // moves a pending offer to the new scene.
    scene_ = scene;
    const std::string url = requestUrl();
    eng::logInfo("AdvGameHelper: asking %s for a game to promote", url.c_str());
    // The callbacks bind nothing counted: the loader may end on another
    // thread when the process shuts down.
    DataLoader::loadData(
        url, nullptr,
        [] {
            eng::logInfo("AdvGameHelper: no promotion to be had");
            showFullInstead();
        },
        [](const char* reply) { getInstance()->parseAdvGame(reply); });
}

void AdvGameHelper::parseAdvGame(const char* reply) {
    rapidjson::Document doc;
    if (!JsonReply::parseObject(reply, doc)) {
        eng::logError("AdvGameHelper: the promotion reply is not a JSON object; ignored");
        showFullInstead();
        return;
    }
    const std::string linkMarket = JsonReply::text(doc, "linkmarket");
    const std::string linkImage = JsonReply::text(doc, "linkimage");
    const int isforce = JsonReply::integer(doc, "isforce");
    eng::logDebug("AdvGameHelper: the offer's picture %s, store page %s, isforce %d", linkImage.c_str(),
                  linkMarket.c_str(), isforce);
    // The store link and the flag are captured by value, because the parsed document and these
    // locals end with this call.
    ImageAdvLoader::loadImage(
        linkImage, [] { showFullInstead(); },
        [linkMarket, isforce](const char* path) {
            getInstance()->onReceiverImgAdvGame(path, linkMarket, isforce, true);
        });
}

void AdvGameHelper::onReceiverImgAdvGame(const std::string& imgPath, const std::string& linkMarket,
                                         int isforce, bool closeAtTop) {
    // Decoded off the frame thread first; the layer then finds it in the cache.
    eng::TextureCache::instance().addImageAsync(
        imgPath, [imgPath, linkMarket, isforce, closeAtTop](eng::Texture* texture) {
            AdvGameHelper* self = getInstance();
            // A null layer covers two cases, a picture that did not decode and one that gave no
            // usable sprite, so both get the same cleanup below.
            AdvGameLayer* layer =
                texture ? AdvGameLayer::create(imgPath, linkMarket, isforce, closeAtTop) : nullptr;
            if (!layer) {
                // A cached file that is not a picture would stand in for the
                // promotion for ever: it goes, and the next launch fetches again.
                ImageLoader::discardCacheFile(imgPath);
                eng::TextureCache::instance().removeTextureForKey(imgPath);
                eng::logInfo("AdvGameHelper: the promotion's picture cannot be shown; nothing shown");
                return;
            }
            // The layer is already autoreleased, so returning without adding it needs no delete.
            if (!self->scene_) {
                eng::logInfo("AdvGameHelper: no scene to show the promotion over");
                return;
            }
            layer->setPosition(eng::Vec2(0.f, 0.f));
            self->scene_->addChild(layer, AdvGameLayer::Z_ORDER);
            eng::logInfo("AdvGameHelper: promotion shown");
        });
}

// With no delegate nobody hears the result, yet failed networks are still retried down the list.
// When ads are switched off, the call shows nothing.
void AdvGameHelper::showFullInstead() { AdvHelper::showFull(nullptr, false); }
