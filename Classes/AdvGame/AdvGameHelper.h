// The cross-promotion full screen: one launch in five shows one of the maker's
// other games over the application scene. This build does not fetch the offer
// yet; the call logs one line and is counted for tests.
#pragma once

namespace eng {
class Node;
}

class AdvGameHelper {
public:
    static AdvGameHelper* getInstance();
    // `parent` must not be null: the promotion layer goes on top of it.
    void loadAdvGame(eng::Node* parent);

    int loadAdvGameCalls() const { return loadCalls_; }
    void resetCalls() { loadCalls_ = 0; }

private:
    AdvGameHelper() = default;
    eng::Node* scene_ = nullptr;  // not owned: the application scene lives for the whole process
    int loadCalls_ = 0;
};
