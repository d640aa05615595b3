// A group of cells whose clear finishes together: handed to the delayed
// callback that turns them into empty cells waiting for the refill.
#pragma once

#include <vector>

#include "Util/Vec2I.h"
#include "engine/core/Ref.h"

class EatOB : public eng::Ref {
public:
    // An empty group carrying the match number `group`.
    static EatOB* create(int group);
    void add(const std::vector<Vec2I>& cells);

    const std::vector<Vec2I>& getCells() const { return cells_; }
    int getGroup() const { return group_; }

protected:
    explicit EatOB(int group) : group_(group) {}
    ~EatOB() override = default;

private:
    std::vector<Vec2I> cells_;
    int group_ = 0;
};
