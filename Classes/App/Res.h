// Every picture and sound of the game is named by a small integer id; Res maps
// ids to paths and, at start, reads the text table and the packed-image index.
#pragma once

#include <string>
#include <vector>

#include "App/ResTables.h"
#include "engine/core/Ref.h"

// One packed-image record: where the bytes of one picture lie.
class DataResZip : public eng::Ref {
public:
    static DataResZip* create();
    std::string path;   // container file (resource-relative)
    std::string name;   // not used by the game
    std::string extra;  // stays empty
    int offset = 0;
    int size = 0;  // 0: the picture is loaded from its own path
    int type = 0;  // ResFormat::TYPE_PNG, TYPE_JPEG, other: used as stored
    // Set once the picture could not be made (missing container, bytes past
    // its end, undecodable): the failure is logged once, not on every request.
    bool failed = false;

protected:
    DataResZip() = default;
};

class Res {
public:
    static Res* getInstance();

    void initRes(int language);
    std::string getSound(int id) const;
    std::string getImg(int id) const;
    std::string getString(int id) const;
    void loadString();
    void loadZip();
    void loadZipFromBinary();

    // The record for an image id, or null when the index has none (or its
    // record was broken; the loader has logged it).
    DataResZip* getRecord(int id) const;
    const std::vector<eng::RefPtr<DataResZip>>& records() const { return zipRecords_; }
    int getLanguage() const { return language_; }

private:
    Res() = default;
    // Not owned: the tables in use point at the static tables above.
    const char* const* soundTable_ = ResDefault::R_Sound;
    const char* const* imgTable_ = ResDefault::R_Img;
    std::string* stringTable_ = ResDefault::R_String;
    // In file order; a broken record keeps its place as a null, so that the
    // records after it still line up with their ids.
    std::vector<eng::RefPtr<DataResZip>> zipRecords_;
    int language_ = 0;
};
