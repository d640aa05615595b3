// The id -> path tables of every sound and picture, and the text tables the
// loader fills. The asset tool links the same tables (through the game_res
// library), so what it writes is exactly what the game asks for.
#pragma once

#include <string>

#include "App/ResIds.h"

namespace ResDefault {
// As many entries as there are ids, counted where the ids are named.
using ResId::IMG_COUNT;
using ResId::SOUND_COUNT;
constexpr int STRING_COUNT = 17;
extern const char* const R_Sound[SOUND_COUNT];
extern const char* const R_Img[IMG_COUNT];
extern std::string R_String[STRING_COUNT];
}  // namespace ResDefault

namespace Res_vn {
extern std::string R_String[ResDefault::STRING_COUNT];
}
