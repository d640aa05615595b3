// The device bridge: the Java side's device id.
#pragma once

#include <string>

class DeviceHelper {
public:
    // The Java side's device id as UTF-8; empty when it gives none (or has no
    // such method). Asked once at launch; MyApp keeps it.
    static std::string getDeviceId();
};
