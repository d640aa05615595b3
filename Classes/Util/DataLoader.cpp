#include "Util/DataLoader.h"

#include <atomic>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"

namespace {
std::atomic<int> g_live{0};
}  // namespace

DataLoader::DataLoader() { ++g_live; }

DataLoader::~DataLoader() { --g_live; }

int DataLoader::liveCount() { return g_live.load(); }

void DataLoader::loadData(const std::string& url, Callback onStart, Callback onFailure,
                          TextCallback onSuccess) {
    std::shared_ptr<DataLoader> loader(new DataLoader());
    loader->onStart_ = std::move(onStart);
    loader->onFailure_ = std::move(onFailure);
    loader->onSuccess_ = std::move(onSuccess);
    loader->startDownload(url);
}

void DataLoader::startDownload(const std::string& url) {
    url_ = url;
    if (onStart_) onStart_();
    // The request's completion holds the only reference: the loader lives
    // until it has run, and goes with it even if the reply is never delivered
    // (the process shutting down).
    std::shared_ptr<DataLoader> self = shared_from_this();
    eng::HttpClient::instance().get(
        url, [self](const eng::HttpResponse& response) { self->onHttpRequestCompleted(&response); });
}

void DataLoader::onHttpRequestCompleted(const eng::HttpResponse* response) {
    // Taken out first, so that what they bind is let go here, on the frame
    // thread, whichever path runs.
    Callback onFailure = std::move(onFailure_);
    TextCallback onSuccess = std::move(onSuccess_);
    onStart_ = nullptr;

    bool failed = !response || !response->succeeded || response->status != 200;
    if (!failed && response->body.empty()) {
        eng::logInfo("DataLoader: %s answered with an empty body", url_.c_str());
        failed = true;
    }
    if (!failed && response->body.size() > MAX_TEXT_BYTES) {
        eng::logError("DataLoader: the reply of %s is %zu bytes, more than a reply can be; ignored",
                      url_.c_str(), response->body.size());
        failed = true;
    }
    if (failed) {
        if (onFailure) onFailure();
        return;
    }
    const std::string text(response->body.begin(), response->body.end());
    if (onSuccess) onSuccess(text.c_str());
}
