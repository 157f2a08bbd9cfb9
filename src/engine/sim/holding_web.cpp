// Valuing a web of cross-holdings once per group of mutual holders instead of once per chain.
#include "sim/holding_web.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mg {

HoldingWeb::HoldingWeb(std::vector<double> base)
    : base_(std::move(base)),
      edges_(base_.size()),
      index_(base_.size(), kUnvisited),
      low_(base_.size(), 0),
      component_(base_.size(), kUnvisited),
      position_(base_.size(), 0),
      on_stack_(base_.size(), 0),
      worth_(base_.size(), 0.0),
      known_(base_.size(), 0),
      on_path_(base_.size(), 0) {
    double scale = 0;
    for (double b : base_) scale += std::fabs(b);
    tolerance_ = kRelativeTolerance * scale;
}

void HoldingWeb::add_edge(std::size_t from, std::size_t to, double weight) {
    if (from == to) return;
    edges_[from].push_back({static_cast<std::uint32_t>(to), weight});
}

double HoldingWeb::value(std::size_t node) {
    const auto n = static_cast<std::uint32_t>(node);
    discover(n);
    ensure(n);
    return worth_[n];
}

// Tarjan's algorithm without recursion. Components come out sinks first, so every node a
// component holds outside itself belongs to a component found earlier.
void HoldingWeb::discover(std::uint32_t start) {
    if (index_[start] != kUnvisited) return;
    struct Frame {
        std::uint32_t node;
        std::uint32_t next;
    };
    std::vector<Frame> frames;
    std::vector<std::uint32_t> stack;
    auto open = [&](std::uint32_t v) {
        index_[v] = low_[v] = next_index_++;
        stack.push_back(v);
        on_stack_[v] = 1;
        frames.push_back({v, 0});
    };
    open(start);
    while (!frames.empty()) {
        const std::uint32_t v = frames.back().node;
        if (frames.back().next < edges_[v].size()) {
            const std::uint32_t w = edges_[v][frames.back().next++].to;
            if (index_[w] == kUnvisited)
                open(w);
            else if (on_stack_[w])
                low_[v] = std::min(low_[v], index_[w]);
            continue;
        }
        frames.pop_back();
        if (!frames.empty()) low_[frames.back().node] = std::min(low_[frames.back().node], low_[v]);
        if (low_[v] != index_[v]) continue;

        const auto id = static_cast<std::uint32_t>(components_.size());
        Component comp;
        std::uint32_t w;
        do {
            w = stack.back();
            stack.pop_back();
            on_stack_[w] = 0;
            component_[w] = id;
            position_[w] = static_cast<std::uint32_t>(comp.members.size());
            comp.members.push_back(w);
        } while (w != v);
        if (comp.members.size() > 1) {
            for (std::uint32_t m : comp.members)
                for (const Edge& e : edges_[m])
                    if (component_[e.to] != id) comp.outside.push_back(e.to);
        }
        components_.push_back(std::move(comp));
    }
}

// Values a node after everything it depends on, without recursion: a lone node needs the
// nodes it holds, a member of a group of mutual holders every node the group holds outside.
void HoldingWeb::ensure(std::uint32_t node) {
    std::vector<std::uint32_t> todo{node};
    while (!todo.empty()) {
        const std::uint32_t u = todo.back();
        if (known_[u]) {
            todo.pop_back();
            continue;
        }
        Component& comp = components_[component_[u]];
        const bool alone = comp.members.size() == 1;
        bool ready = true;
        if (alone) {
            for (const Edge& e : edges_[u])
                if (!known_[e.to]) {
                    todo.push_back(e.to);
                    ready = false;
                }
        } else {
            for (std::uint32_t t : comp.outside)
                if (!known_[t]) {
                    todo.push_back(t);
                    ready = false;
                }
        }
        if (!ready) continue;
        if (alone) {
            double held = 0;
            for (const Edge& e : edges_[u]) held += e.weight * worth_[e.to];
            worth_[u] = base_[u] + held;
        } else {
            if (!comp.prepared) prepare(comp);
            worth_[u] = value_in_component(u);
        }
        known_[u] = 1;
        todo.pop_back();
    }
}

// A bound of |worth| for each member whatever chain leads to it: g_0 is the member's own value
// plus its holdings outside the group, g_j adds the holdings inside the group valued at
// g_{j-1}. A chain inside a group of n visits at most n - 1 further members, and g grows with
// j, so g_{n-1} bounds every chain. On a large group that has not settled after kBoundSteps
// steps, the coarser max(g_0) × (1 + r + … + r^(n-1)) bounds every member instead, r being the
// largest sum of one member's holdings inside the group.
void HoldingWeb::prepare(Component& comp) {
    constexpr std::size_t kBoundSteps = 64;
    const std::size_t n = comp.members.size();
    const std::uint32_t id = component_[comp.members.front()];
    std::vector<double> own(n);
    double largest_own = 0, largest_row = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t m = comp.members[i];
        double a = std::fabs(base_[m]);
        double row = 0;
        for (const Edge& e : edges_[m]) {
            if (component_[e.to] != id)
                a += std::fabs(e.weight) * std::fabs(worth_[e.to]);
            else
                row += std::fabs(e.weight);
        }
        own[i] = a;
        largest_own = std::max(largest_own, a);
        largest_row = std::max(largest_row, row);
    }
    std::vector<double> g = own, next(n);
    bool settled = false;
    for (std::size_t step = 1; step < n && step <= kBoundSteps; ++step) {
        for (std::size_t i = 0; i < n; ++i) {
            double a = own[i];
            for (const Edge& e : edges_[comp.members[i]])
                if (component_[e.to] == id) a += std::fabs(e.weight) * g[position_[e.to]];
            next[i] = a;
        }
        if (next == g) {
            settled = true;
            break;
        }
        g.swap(next);
    }
    if (!settled && n - 1 > kBoundSteps) {
        double series = 0, power = 1;
        for (std::size_t k = 0; k < n && power > 0 && std::isfinite(series); ++k, power *= largest_row) series += power;
        g.assign(n, largest_own * series);
    }
    for (double& b : g) b *= 1 + 1e-9;  // room for the rounding of the sums above
    comp.bound = std::move(g);
    comp.prepared = true;
}

// Values a member of a group of mutual holders by following its simple chains inside the
// group. In a dense group the chains grow factorially, so that a valuation never stalls the
// game a walk that looks at more than kWorkBudget holdings is abandoned and started again with
// a threshold kTightening times coarser, and the last attempt only values the member's direct
// holdings (their own chains cut short). Each accepted walk has one threshold throughout, so no
// branch is favoured over its siblings.
double HoldingWeb::value_in_component(std::uint32_t root) {
    double tolerance = tolerance_;
    double worth = 0;
    for (int attempt = 1;; ++attempt, tolerance *= kTightening)
        if (walk(root, tolerance, attempt == kMaxAttempts, worth)) return worth;
}

// One walk from root: a branch whose weight times the bound of its worth is at most the
// tolerance is left out, except the root's direct holdings, which are always followed. Returns
// false when the budget ran out (unless direct_only, which needs none).
bool HoldingWeb::walk(std::uint32_t root, double tolerance, bool direct_only, double& worth) {
    const std::uint32_t id = component_[root];
    const Component& comp = components_[id];
    struct Frame {
        std::uint32_t node;
        std::uint32_t next;
        double weight;
        double held;
    };
    std::vector<Frame> frames;
    frames.reserve(comp.members.size());
    std::uint64_t work = 0;

    on_path_[root] = 1;
    frames.push_back({root, 0, 1.0, 0.0});
    for (;;) {
        Frame& f = frames.back();
        if (f.next < edges_[f.node].size()) {
            const Edge& e = edges_[f.node][f.next++];
            if (component_[e.to] != id) {
                f.held += e.weight * worth_[e.to];
                continue;
            }
            if (on_path_[e.to]) continue;
            const double weight = f.weight * e.weight;
            if (frames.size() > 1) {
                if (direct_only || !(std::fabs(weight) * comp.bound[position_[e.to]] > tolerance)) continue;
                work += edges_[e.to].size() + 1;
                if (work > kWorkBudget) {
                    for (const Frame& open : frames) on_path_[open.node] = 0;
                    return false;
                }
            }
            on_path_[e.to] = 1;
            frames.push_back({e.to, 0, weight, 0.0});
            continue;
        }
        const double value = base_[f.node] + f.held;
        on_path_[f.node] = 0;
        frames.pop_back();
        if (frames.empty()) {
            worth = value;
            return true;
        }
        Frame& parent = frames.back();
        parent.held += edges_[parent.node][parent.next - 1].weight * value;
    }
}

}  // namespace mg
