/*
 * Fetches the device id through JavaCall; a failed call yields an empty string.
 */
#include "Platform/DeviceHelper.h"

#include "Platform/JavaMethods.h"

std::string DeviceHelper::getDeviceId() {
    std::string id;
    JavaCall::callString(JavaMethods::GET_DEVICE_ID, {}, id);
    return id;
}
