#include "engine/platform/AppName.h"

#include <mutex>

namespace eng {

namespace {
// Read by the HTTP worker as well as the main thread.
std::mutex g_mutex;
std::string g_title;
std::string g_folder;
}  // namespace

void setAppName(const std::string& title, const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_title = title;
    g_folder = folder;
}

std::string appTitle() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_title;
}

std::string appFolder() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_folder;
}

}  // namespace eng
