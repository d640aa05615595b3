// The device bridge. The desktop has no advertising id to give.
#pragma once

#include <string>

class DeviceHelper {
public:
    // The device identifier; empty on this build.
    static std::string getDeviceId();
    static int getDeviceIdCalls();
};
