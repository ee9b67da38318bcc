#include "suite_expansion.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <map>
#include <sstream>
#include <vector>

namespace vaultcheck {

namespace {

struct PastTheBounds {
    SuiteError error;
};

class Weigher : public YAML::EventHandler {
public:
    void OnDocumentStart(const YAML::Mark&) override { }
    void OnDocumentEnd() override { }

    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { leaf(mark, anchor, kSuiteNodeWeight, {}); }

    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, const std::string& value) override
    {
        leaf(mark, anchor, kSuiteNodeWeight + value.size(), value);
    }

    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override
    {
        const auto found = weights_.find(anchor);
        // An alias inside its own anchor's value would expand for ever.
        const std::uint64_t weight = found != weights_.end() ? found->second : kMostSuiteExpansion + 1;
        child(mark, {});
        add(mark, weight);
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override
    {
        open(mark, anchor, false);
    }
    void OnSequenceEnd() override { close(); }

    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override
    {
        open(mark, anchor, true);
    }
    void OnMapEnd() override { close(); }

private:
    struct Open {
        YAML::anchor_t anchor;
        bool map;
        bool steps;          // the root's steps list
        bool key = true;     // a map's next child is a key
        std::string lastKey; // a map's key whose value comes next
        std::uint64_t weight = kSuiteNodeWeight;
    };

    [[noreturn]] static void refuse(SuiteProblem problem, std::uint64_t bound, const YAML::Mark& mark)
    {
        throw PastTheBounds{SuiteError{problem, std::to_string(bound), mark.line + 1, mark.column + 1}};
    }

    // A node begins inside the innermost open one: a map's key or value, a
    // list's item; a step when the list is the root's steps.
    void child(const YAML::Mark& mark, const std::string& scalar)
    {
        if (open_.empty()) {
            return;
        }
        Open& parent = open_.back();
        if (parent.map) {
            if (parent.key) {
                parent.lastKey = scalar;
            }
            parent.key = !parent.key;
        } else if (parent.steps) {
            if (++steps_ > kMaxSuiteSteps) {
                refuse(SuiteProblem::TooManySteps, kMaxSuiteSteps, mark);
            }
        }
    }

    // The whole document's weight, refused at mark once past the bound.
    void count(const YAML::Mark& mark, std::uint64_t weight)
    {
        total_ += weight;
        if (total_ > kMostSuiteExpansion) {
            refuse(SuiteProblem::ExpandsTooFar, kMostSuiteExpansion, mark);
        }
    }

    void add(const YAML::Mark& mark, std::uint64_t weight)
    {
        count(mark, weight);
        if (!open_.empty()) {
            open_.back().weight += weight;
        }
    }

    void leaf(const YAML::Mark& mark, YAML::anchor_t anchor, std::uint64_t weight, const std::string& scalar)
    {
        child(mark, scalar);
        if (anchor != YAML::NullAnchor) {
            weights_[anchor] = weight;
        }
        add(mark, weight);
    }

    void open(const YAML::Mark& mark, YAML::anchor_t anchor, bool map)
    {
        // The root's steps: the value of its key steps.
        const bool steps =
            !map && open_.size() == 1 && open_.back().map && !open_.back().key && open_.back().lastKey == "steps";
        child(mark, {});
        // The node's own weight; its parent gets all of it when it closes.
        count(mark, kSuiteNodeWeight);
        open_.push_back(Open{anchor, map, steps});
    }

    void close()
    {
        const Open done = open_.back();
        open_.pop_back();
        if (done.anchor != YAML::NullAnchor) {
            weights_[done.anchor] = done.weight;
        }
        if (!open_.empty()) {
            open_.back().weight += done.weight;
        }
    }

    std::vector<Open> open_;
    std::map<YAML::anchor_t, std::uint64_t> weights_;
    std::uint64_t total_ = 0;
    std::size_t steps_ = 0;
};

} // namespace

std::optional<SuiteError> CheckSuiteExpansion(const std::string& text)
{
    std::istringstream in(text);
    YAML::Parser parser(in);
    Weigher weigher;
    try {
        parser.HandleNextDocument(weigher);
    } catch (const PastTheBounds& past) {
        return past.error;
    }
    return std::nullopt;
}

} // namespace vaultcheck
