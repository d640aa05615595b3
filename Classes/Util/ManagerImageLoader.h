// The single download queue behind the image loader. This build does not
// download icons yet: the manager exists so that the screen manager can stop
// it at shutdown, and both calls log one line.
#pragma once

#include "engine/core/Ref.h"

class ManagerImageLoader : public eng::Ref {
public:
    // Created on first use, never deleted.
    static ManagerImageLoader* getInstance();
    // Stops the queue when a manager exists; nothing otherwise.
    static void destroy();

    bool isRunning() const { return running_; }
    static int destroyCalls();

private:
    ManagerImageLoader() = default;
    bool running_ = false;
};
