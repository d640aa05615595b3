// A node that writes down what happens to it (enter, exit, draw, frames,
// percentages) into a shared journal, so tests can check order across nodes.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/actions/Progress.h"
#include "engine/scene/Node.h"

namespace test {

class ProbeNode : public eng::Node, public eng::FrameDisplay, public eng::Progressable {
public:
    static ProbeNode* create(const std::string& name, std::vector<std::string>* journal = nullptr,
                             bool* destroyed = nullptr) {
        auto* n = new ProbeNode();
        n->setName(name);
        n->journal_ = journal;
        n->destroyed_ = destroyed;
        return eng::autoreleased(n);
    }

    void onEnter() override {
        note("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        Node::onExit();
        note("exit " + getName());
    }
    void draw(eng::Renderer&, const eng::Affine&, float opacity) const override {
        lastDrawOpacity = opacity;
        note("draw " + getName());
    }

    void setSpriteFrame(eng::SpriteFrame* frame) override { frames.push_back(frame); }
    void setPercentage(float p) override { percent = p; }
    float getPercentage() const override { return percent; }

    mutable float lastDrawOpacity = -1.f;
    std::vector<eng::SpriteFrame*> frames;  // not owned: the animation holds them
    float percent = 0.f;

protected:
    ProbeNode() = default;
    ~ProbeNode() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    void note(const std::string& line) const {
        if (journal_) journal_->push_back(line);
    }
    std::vector<std::string>* journal_ = nullptr;  // not owned: the test owns the journal
    bool* destroyed_ = nullptr;                    // not owned: a flag of the test
};

}  // namespace test
