// One entry of the free-coin app list: an app of the maker's, shown in the
// main menu's strip with its icon and opened through its store link.
#pragma once

#include <string>

#include "engine/core/Ref.h"

class PapModel : public eng::Ref {
public:
    // Autoreleased, with all three texts empty.
    static PapModel* create();

    std::string name;      // shown under the icon
    std::string linkdown;  // store link
    std::string linkpic;   // icon address

protected:
    PapModel() = default;
};
