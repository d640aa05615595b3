#include "Platform/DeviceHelper.h"

#include "engine/core/Log.h"

namespace {
int deviceIdCalls = 0;
}  // namespace

std::string DeviceHelper::getDeviceId() {
    ++deviceIdCalls;
    eng::logInfo("DeviceHelper::getDeviceId: no device id on this build");
    return std::string();
}

int DeviceHelper::getDeviceIdCalls() { return deviceIdCalls; }
