// The desktop's device id: 32 random hexadecimal digits, made the first time
// it is asked for and kept in the writable folder ("device-id"), so that the
// same installation always gives the same id.
#pragma once

#include <string>

class DeviceId {
public:
    static constexpr const char* FILE_NAME = "device-id";
    static constexpr size_t LENGTH = 32;

    // The id kept in `folder` (ending in '/'); a missing or damaged file gets
    // a new id (the damaged one kept aside). When the file cannot be read or
    // the id cannot be stored, the new id holds for this run only.
    static std::string get(const std::string& folder);
    static bool isWellFormed(const std::string& id);
};
