// The game's captions, in the order of the text table, in English (language 0)
// and Vietnamese (language 1).
#pragma once

#include <string>
#include <vector>

namespace assetgen {

const std::vector<std::string>& englishTexts();
const std::vector<std::string>& vietnameseTexts();

}  // namespace assetgen
