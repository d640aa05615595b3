/*
 * Holds the captions as two parallel tables of 17 entries, where an index means the same caption
 * in both languages, so any insertion, removal or move must be made in both.
 */
#include "Texts.h"

namespace assetgen {

const std::vector<std::string>& englishTexts() {
    static const std::vector<std::string> texts = {
        "CLASSIC",
        "TIMING",
        "Rank",
        "Exit game",
        "Resume",
        "New Play",
        "Menu",
        "Restart",
        "GAME OVER",
        "Your score: %d",
        "Watch video to get more time",
        "Watch",
        "Close",
        "Mute all sound",
        "Background music:",
        "Sound effect:",
        "Score: %d",
    };
    // The table is built on the first call and lives until exit, so the returned reference stays
    // valid.
    return texts;
}

const std::vector<std::string>& vietnameseTexts() {
    static const std::vector<std::string> texts = {
        "CỔ ĐIỂN",
        "TÍNH GIỜ",
        "Xếp hạng",
        "Thoát game",
        "Chơi tiếp",
        "Chơi mới",
        "Menu",
        "Chơi lại",
        "KẾT THÚC",
        "Điểm của bạn: %d",
        "Xem video để có thêm thời gian",
        "Xem",
        "Đóng",
        "Tắt mọi âm thanh",
        "Nhạc nền:",
        "Hiệu ứng âm thanh:",
        "Điểm: %d",
    };
    return texts;
}

}  // namespace assetgen
