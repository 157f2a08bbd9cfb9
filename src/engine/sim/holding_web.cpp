// Valuing a web of cross-holdings once per group of mutual holders instead of once per chain.
#include "sim/holding_web.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

namespace mg {

// The shape of a group: per member (ascending node ids) its number of holdings, and its
// holdings inside the group as (member position, weight) in the order added. Everything the
// chain weights and the choice between walking and weighting depend on.
struct GroupShape {
    std::vector<std::uint32_t> degree;  // all holdings of the member, inside the group or not
    std::vector<std::uint32_t> first;   // members + 1 offsets into `to` and `weight`
    std::vector<std::uint32_t> to;
    std::vector<double> weight;
    std::uint64_t hash = 0;

    std::size_t size() const { return degree.size(); }
    bool same_holdings(const GroupShape& o) const { return degree == o.degree && first == o.first && to == o.to; }
    bool operator==(const GroupShape& o) const {
        return hash == o.hash && degree == o.degree && first == o.first && to == o.to && weight.size() == o.weight.size() &&
               std::memcmp(weight.data(), o.weight.data(), weight.size() * sizeof(double)) == 0;
    }
};

// Per member, the summed weights towards the members it reaches, members in ascending order;
// a member it reaches with no weight has no entry.
struct SparseRows {
    std::vector<std::uint32_t> first{0};  // members + 1 offsets into `to` and `weight`
    std::vector<std::uint32_t> to;
    std::vector<double> weight;

    void clear() {
        first.assign(1, 0);
        to.clear();
        weight.clear();
    }
    std::size_t bytes() const { return first.size() * sizeof(std::uint32_t) + to.size() * sizeof(std::uint32_t) + weight.size() * sizeof(double); }
};

struct ChainWeights {
    bool walked = false;        // small enough to walk chain by chain at every question
    std::size_t size = 0;       // members
    SparseRows m;               // summed weight of the simple chains from r to j
    SparseRows e;               // summed weight of the branches left out, by end
    bool exact = true;          // nothing left out
    double threshold = 0;       // the chain threshold used (0 when summed over every chain)
    double rounding = 0;        // relative bound of the rounding in each entry of m

    std::size_t bytes() const { return sizeof(ChainWeights) + m.bytes() + e.bytes(); }
};

namespace {

constexpr double kUnitRounding = 0x1p-53;

// One member's row of chain weights being summed: sums compensated (Neumaier) so that their
// rounding stays a few units whatever their number, and the weight left out per end member.
// Scratch of the group's size, reused row after row; only the members touched are cleared.
class RowSums {
public:
    explicit RowSums(std::size_t n) : sum_(n, 0.0), carry_(n, 0.0), left_out_(n, 0.0), touched_(n, 0) {}

    void add(std::uint32_t j, double x) {
        touch(j);
        const double t = sum_[j] + x;
        carry_[j] += std::fabs(sum_[j]) >= std::fabs(x) ? (sum_[j] - t) + x : (x - t) + sum_[j];
        sum_[j] = t;
    }
    void leave_out(std::uint32_t j, double x) {
        touch(j);
        left_out_[j] += x;
    }

    /// Appends the row (sum plus carry, in member order) to m and e, and clears the scratch.
    void finish(SparseRows& m, SparseRows& e) {
        // In member order: sorted when few were touched, else read off the flags in one pass.
        if (list_.size() * 16 < touched_.size()) {
            std::sort(list_.begin(), list_.end());
        } else {
            list_.clear();
            for (std::uint32_t j = 0; j < touched_.size(); ++j)
                if (touched_[j]) list_.push_back(j);
        }
        for (std::uint32_t j : list_) {
            const double w = sum_[j] + carry_[j];
            if (w != 0) {
                m.to.push_back(j);
                m.weight.push_back(w);
            }
            if (left_out_[j] != 0) {
                e.to.push_back(j);
                e.weight.push_back(left_out_[j]);
            }
            sum_[j] = carry_[j] = left_out_[j] = 0;
            touched_[j] = 0;
        }
        list_.clear();
        m.first.push_back(static_cast<std::uint32_t>(m.to.size()));
        e.first.push_back(static_cast<std::uint32_t>(e.to.size()));
    }

private:
    void touch(std::uint32_t j) {
        if (touched_[j]) return;
        touched_[j] = 1;
        list_.push_back(j);
    }
    std::vector<double> sum_, carry_, left_out_;
    std::vector<char> touched_;
    std::vector<std::uint32_t> list_;
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// A bound, per member, of what the chains from it can gather inside the group, each member
// contributing at most `start` of its own: g_0 = start, g_s = start + Σ |w| g_{s-1} over the
// member's row of holdings inside the group, in the order added. A chain visits at most
// size − 1 further members and g grows with s, so g_{size-1} bounds them all. A large group not
// settled after 64 steps takes the coarser max(start) × (1 + r + … + r^(size-1)) for every
// member, r being the largest row sum.
std::vector<double> chain_bound(const GroupShape& s, std::vector<double> start) {
    constexpr std::size_t kBoundSteps = 64;
    const std::size_t n = s.size();
    double largest_start = 0, largest_row = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double row = 0;
        for (std::uint32_t k = s.first[i]; k < s.first[i + 1]; ++k) row += std::fabs(s.weight[k]);
        largest_start = std::max(largest_start, start[i]);
        largest_row = std::max(largest_row, row);
    }
    std::vector<double> g = start, next(n);
    bool settled = false;
    for (std::size_t step = 1; step < n && step <= kBoundSteps; ++step) {
        for (std::size_t i = 0; i < n; ++i) {
            double a = start[i];
            for (std::uint32_t k = s.first[i]; k < s.first[i + 1]; ++k) a += std::fabs(s.weight[k]) * g[s.to[k]];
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
        g.assign(n, largest_start * series);
    }
    for (double& b : g) b *= 1 + 1e-9;  // room for the rounding of the sums above
    return g;
}

// The summed |weight| of the chains from each member, each member worth 1.
std::vector<double> chain_gain(const GroupShape& s) { return chain_bound(s, std::vector<double>(s.size(), 1.0)); }

// The holdings the literal walk from `root` looks at when it follows every chain (it counts a
// member's holdings plus one whenever it steps onto the member), stopping past `cap`.
std::uint64_t exhaustive_work(const GroupShape& s, std::uint32_t root, std::uint64_t cap) {
    struct Frame {
        std::uint32_t node;
        std::uint32_t next;
    };
    std::vector<char> on_path(s.size(), 0);
    std::vector<Frame> frames{{root, s.first[root]}};
    on_path[root] = 1;
    std::uint64_t work = 0;
    while (!frames.empty()) {
        Frame& f = frames.back();
        if (f.next < s.first[f.node + 1]) {
            const std::uint32_t t = s.to[f.next++];
            if (on_path[t]) continue;
            work += s.degree[t] + 1;
            if (work > cap) return work;
            on_path[t] = 1;
            frames.push_back({t, s.first[t]});
            continue;
        }
        on_path[f.node] = 0;
        frames.pop_back();
    }
    return work;
}

// Chain weights by depth-first search from every member, pruning by `threshold`; the holdings
// looked at, or nothing when they ran past `budget`.
std::optional<std::uint64_t> chains_by_search(const GroupShape& s, const std::vector<double>& gain, double threshold,
                                              std::uint64_t budget, ChainWeights& out) {
    const std::size_t n = s.size();
    out.m.clear();
    out.e.clear();
    out.exact = true;
    RowSums row(n);
    struct Frame {
        std::uint32_t node;
        std::uint32_t next;
        double weight;
    };
    std::vector<char> on_path(n, 0);
    std::vector<Frame> frames;
    frames.reserve(n);
    std::uint64_t work = 0;
    for (std::uint32_t r = 0; r < n; ++r) {
        row.add(r, 1.0);
        on_path[r] = 1;
        frames.push_back({r, s.first[r], 1.0});
        while (!frames.empty()) {
            Frame& f = frames.back();
            if (f.next < s.first[f.node + 1]) {
                const std::uint32_t k = f.next++;
                const std::uint32_t t = s.to[k];
                if (on_path[t]) continue;
                const double weight = f.weight * s.weight[k];
                // A member's direct holdings are always followed, as in the walk.
                if (frames.size() > 1 && !(std::fabs(weight) * gain[t] > threshold)) {
                    if (weight != 0) {
                        row.leave_out(t, std::fabs(weight));
                        out.exact = false;
                    }
                    continue;
                }
                work += (s.first[t + 1] - s.first[t]) + 1;
                if (work > budget) return std::nullopt;
                row.add(t, weight);
                on_path[t] = 1;
                frames.push_back({t, s.first[t], weight});
                continue;
            }
            on_path[f.node] = 0;
            frames.pop_back();
        }
        row.finish(out.m, out.e);
    }
    out.rounding = static_cast<double>(n + 4) * 2 * kUnitRounding;  // products of up to n weights, then the sum
    return work;
}

// Chain weights summed over every simple chain by the set of members visited: dp[set][end] is
// the weight of the chains from the root through exactly `set`, ending at `end`.
void chains_by_subsets(const GroupShape& s, ChainWeights& out) {
    const std::size_t n = s.size();
    out.m.clear();
    out.e.clear();
    out.exact = true;
    const std::size_t sets = std::size_t{1} << n;
    std::vector<double> dp(sets * n);
    RowSums row(n);
    for (std::uint32_t r = 0; r < n; ++r) {
        std::fill(dp.begin(), dp.end(), 0.0);
        const std::size_t root_bit = std::size_t{1} << r;
        dp[root_bit * n + r] = 1.0;
        for (std::size_t set = root_bit; set < sets; ++set) {
            if (!(set & root_bit)) continue;
            const double* dp_row = &dp[set * n];
            for (std::uint32_t v = 0; v < n; ++v) {
                const double w = dp_row[v];
                if (w == 0) continue;
                row.add(v, w);
                for (std::uint32_t k = s.first[v]; k < s.first[v + 1]; ++k) {
                    const std::uint32_t t = s.to[k];
                    const std::size_t bit = std::size_t{1} << t;
                    if (set & bit) continue;
                    dp[(set | bit) * n + t] += w * s.weight[k];
                }
            }
        }
        row.finish(out.m, out.e);
    }
    // Each entry of dp sums at most n products over at most n steps; then the compensated sum.
    out.rounding = static_cast<double>(n * n + n + 4) * 2 * kUnitRounding;
}

// The chain weights of a group too large to walk at every question. The threshold starts
// coarse and is made kChainTightening times finer while the next search is expected to fit the
// budget (its work growing as it did from the last threshold to this one); a search that still
// runs out leaves the last one standing. A search that follows every chain is exact; a small
// group that cannot be searched to the finest threshold is summed over subsets instead.
// Whether a group is walked depends on its holdings alone, not on their weights: `walked`, when
// known from a group of the same holdings, spares the count.
ChainWeights compute_chain_weights(const GroupShape& s, std::optional<bool> walked) {
    ChainWeights out;
    const std::size_t n = s.size();
    out.size = n;
    if (walked) {
        out.walked = *walked;
    } else {
        out.walked = true;
        for (std::uint32_t r = 0; r < n && out.walked; ++r)
            if (exhaustive_work(s, r, HoldingWeb::kWorkBudget) > HoldingWeb::kWorkBudget) out.walked = false;
    }
    if (out.walked) return out;

    const std::vector<double> gain = chain_gain(s);
    constexpr double kCoarsest = 1e-2;
    double threshold = kCoarsest;
    std::optional<std::uint64_t> work = chains_by_search(s, gain, threshold, HoldingWeb::kChainWorkBudget, out);
    if (!work) {
        // Too many holdings even for that: every member's direct holdings, their chains cut short.
        chains_by_search(s, gain, HoldingWeb::kDirectOnly, UINT64_MAX, out);
        out.threshold = HoldingWeb::kDirectOnly;
        return out;
    }
    out.threshold = threshold;
    double growth = HoldingWeb::kChainTightening;
    while (work && !out.exact && threshold > HoldingWeb::kChainTolerance) {
        const double expected = static_cast<double>(*work) * growth;
        if (expected > static_cast<double>(HoldingWeb::kChainWorkBudget)) break;
        ChainWeights finer = out;
        const double next = std::max(HoldingWeb::kChainTolerance, threshold / HoldingWeb::kChainTightening);
        const std::optional<std::uint64_t> more = chains_by_search(s, gain, next, HoldingWeb::kChainWorkBudget, finer);
        if (!more) break;
        growth = std::max(1.0, static_cast<double>(*more) / static_cast<double>(std::max<std::uint64_t>(*work, 1)));
        work = more;
        threshold = next;
        out = std::move(finer);
        out.threshold = threshold;
    }
    if (out.exact) {
        out.threshold = 0;
        return out;
    }
    if (n <= HoldingWeb::kSubsetMembers && threshold > HoldingWeb::kChainTolerance) {
        const std::uint64_t steps = (std::uint64_t{1} << (n - 1)) * (n + s.to.size()) * n;
        if (steps <= HoldingWeb::kSubsetWorkBudget) {
            chains_by_subsets(s, out);
            out.threshold = 0;
        }
    }
    return out;
}

// Chain weights of recent shapes: a web is rebuilt whenever a question is asked on a changed
// state, while its groups rarely change shape.
class ChainWeightsCache {
public:
    /// Bytes the weights kept may take together; the newest are always kept.
    static constexpr std::size_t kCapacityBytes = std::size_t{64} << 20;

    std::shared_ptr<const ChainWeights> get(const GroupShape& shape) {
        std::optional<bool> walked;  // known from a shape with the same holdings but other weights
        {
            std::lock_guard lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (!(it->first == shape)) {
                    if (!walked && it->first.same_holdings(shape)) walked = it->second->walked;
                    continue;
                }
                entries_.splice(entries_.begin(), entries_, it);
                return entries_.front().second;
            }
        }
        auto made = std::make_shared<const ChainWeights>(compute_chain_weights(shape, walked));
        std::lock_guard lock(mutex_);
        entries_.emplace_front(shape, made);
        bytes_ += entry_bytes(entries_.front());
        while (entries_.size() > 1 && (entries_.size() > kCapacity || bytes_ > kCapacityBytes)) {
            bytes_ -= entry_bytes(entries_.back());
            entries_.pop_back();
        }
        return made;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        bytes_ = 0;
    }

private:
    static constexpr std::size_t kCapacity = 32;
    using Entry = std::pair<GroupShape, std::shared_ptr<const ChainWeights>>;
    static std::size_t entry_bytes(const Entry& entry) {
        const GroupShape& s = entry.first;
        return entry.second->bytes() + (s.degree.size() + s.first.size() + s.to.size()) * sizeof(std::uint32_t) +
               s.weight.size() * sizeof(double);
    }
    std::size_t bytes_ = 0;
    std::mutex mutex_;
    std::list<std::pair<GroupShape, std::shared_ptr<const ChainWeights>>> entries_;
};

ChainWeightsCache& chain_weights_cache() {
    static ChainWeightsCache cache;
    return cache;
}

}  // namespace

HoldingWeb::HoldingWeb(std::vector<double> base)
    : base_(std::move(base)),
      edges_(base_.size()),
      index_(base_.size(), kUnvisited),
      low_(base_.size(), 0),
      component_(base_.size(), kUnvisited),
      position_(base_.size(), 0),
      on_stack_(base_.size(), 0),
      worth_(base_.size(), 0.0),
      error_(base_.size(), 0.0),
      known_(base_.size(), 0),
      on_path_(base_.size(), 0),
      walk_lo_(base_.size(), 0.0),
      walk_hi_(base_.size(), 0.0) {
    recompute_scale();
}

HoldingWeb::HoldingWeb(std::vector<double> base, double scale) : HoldingWeb(std::move(base)) {
    tolerance_ = kRelativeTolerance * scale;
}

HoldingWeb::~HoldingWeb() = default;

void HoldingWeb::forget_chain_weights() { chain_weights_cache().clear(); }

void HoldingWeb::add_edge(std::size_t from, std::size_t to, double weight) {
    if (from == to) return;
    edges_[from].push_back({static_cast<std::uint32_t>(to), weight});
}

void HoldingWeb::set_base(std::vector<double> base) {
    if (base.size() == base_.size() && std::memcmp(base.data(), base_.data(), base.size() * sizeof(double)) == 0) return;
    base_ = std::move(base);
    base_changed();
}

void HoldingWeb::set_base(std::size_t node, double base) {
    if (std::memcmp(&base, &base_[node], sizeof base) == 0) return;
    const long double before = std::fabs(base_[node]), after = std::fabs(base);
    approx_scale_ += after - before;
    approx_error_ += 2 * 0x1p-63L * (std::fabs(approx_scale_) + before + after);
    base_[node] = base;
    scale_changed_ = tolerance_stale_ = true;
    forget_holders_of(static_cast<std::uint32_t>(node));
}

void HoldingWeb::base_changed() {
    recompute_scale();
    std::fill(known_.begin(), known_.end(), 0);
    for (Component& comp : components_) comp.prepared = comp.own_known = false;
    walked_.clear();
    lo_max_ = -HUGE_VAL;
    hi_min_ = HUGE_VAL;
}

// The sum of every |base| in node order, as the walk's tolerance has always been taken.
void HoldingWeb::recompute_scale() {
    double scale = 0;
    long double exact = 0;
    for (double b : base_) {
        scale += std::fabs(b);
        exact += std::fabs(b);
    }
    tolerance_ = kRelativeTolerance * scale;
    approx_scale_ = exact;
    approx_error_ = static_cast<long double>(base_.size() + 1) * 0x1p-63L * exact;
    tolerance_stale_ = scale_changed_ = false;
}

double HoldingWeb::current_tolerance() {
    if (tolerance_stale_) recompute_scale();
    return tolerance_;
}

// Forgets the worth of the node and of every node holding it along holdings: a lone node known
// only when all it holds is, a node's holders are forgotten already when it was not known. A
// group is forgotten whole, with its own values and bounds.
void HoldingWeb::forget_holders_of(std::uint32_t node) {
    if (next_index_ == 0) return;  // nothing valued yet
    if (holders_.empty()) {
        holders_.resize(base_.size());
        for (std::uint32_t from = 0; from < edges_.size(); ++from)
            for (const Edge& e : edges_[from]) holders_[e.to].push_back(from);
    }
    ++invalidation_;
    // (node, the node it holds that changed; kUnvisited for the node whose own base changed)
    std::vector<std::pair<std::uint32_t, std::uint32_t>> todo{{node, kUnvisited}};
    auto push_holders = [&](std::uint32_t v) {
        for (std::uint32_t h : holders_[v]) todo.emplace_back(h, v);
    };
    while (!todo.empty()) {
        const auto [v, changed] = todo.back();
        todo.pop_back();
        if (component_[v] == kUnvisited) continue;
        Component& comp = components_[component_[v]];
        if (comp.members.size() > 1) {
            // Only a member whose base or holding outside the group changed has a new own value.
            if (comp.chains && comp.own_known && (changed == kUnvisited || component_[changed] != component_[v]))
                comp.own_stale.push_back(position_[v]);
            if (comp.mark == invalidation_) continue;
            comp.mark = invalidation_;
            comp.prepared = false;
            // A holder is known only while all it holds is: when no member was known, no holder is.
            bool any_known = false;
            for (std::uint32_t m : comp.members) {
                any_known = any_known || known_[m];
                known_[m] = 0;
            }
            if (any_known)
                for (std::uint32_t m : comp.members) push_holders(m);
        } else if (known_[v]) {
            known_[v] = 0;
            push_holders(v);
        }
    }
}

// After bases changed, the walks kept must prune as a walk with the new tolerance would: when
// the tolerance may have left the range in which every kept walk prunes alike, it is worked out
// exactly and the walks it changes are forgotten with their holders.
void HoldingWeb::settle_tolerance() {
    if (!scale_changed_) return;
    scale_changed_ = false;
    if (walked_.empty()) return;
    const long double slack = static_cast<long double>(base_.size() + 2) * 0x1p-52L;
    const long double lo = (approx_scale_ - 2 * approx_error_) * (1 - slack);
    const long double hi = (approx_scale_ + 2 * approx_error_) * (1 + slack);
    constexpr long double kMargin = 1 + 0x1p-40L;
    if (lo > 0 && static_cast<long double>(lo_max_) * kMargin <= static_cast<long double>(kRelativeTolerance) * lo &&
        static_cast<long double>(kRelativeTolerance) * hi * kMargin < static_cast<long double>(hi_min_))
        return;
    recompute_scale();
    std::vector<std::uint32_t> kept;
    lo_max_ = -HUGE_VAL;
    hi_min_ = HUGE_VAL;
    std::vector<std::uint32_t> stale;
    for (std::uint32_t v : walked_) {
        if (!known_[v]) continue;
        if (walk_lo_[v] <= tolerance_ && tolerance_ < walk_hi_[v]) {
            kept.push_back(v);
            lo_max_ = std::max(lo_max_, walk_lo_[v]);
            hi_min_ = std::min(hi_min_, walk_hi_[v]);
        } else {
            stale.push_back(v);
        }
    }
    walked_ = std::move(kept);
    for (std::uint32_t v : stale) forget_holders_of(v);
}

double HoldingWeb::value(std::size_t node) {
    const auto n = static_cast<std::uint32_t>(node);
    settle_tolerance();
    discover(n);
    ensure(n);
    return worth_[n];
}

WebValue HoldingWeb::value_with_bound(std::size_t node) {
    if (!track_bounds_) {
        track_bounds_ = true;
        std::fill(known_.begin(), known_.end(), 0);
        for (Component& comp : components_) comp.own_known = false;  // the errors carried in grow
    }
    const double worth = value(node);
    return {worth, error_[node]};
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
            comp.members.push_back(w);
        } while (w != v);
        // Members in node order, so that a group's shape does not depend on where the search began.
        std::sort(comp.members.begin(), comp.members.end());
        for (std::size_t i = 0; i < comp.members.size(); ++i) position_[comp.members[i]] = static_cast<std::uint32_t>(i);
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
            double held = 0, error = 0, size = std::fabs(base_[u]);
            for (const Edge& e : edges_[u]) {
                const double term = e.weight * worth_[e.to];
                held += term;
                size += std::fabs(term);
                error += std::fabs(e.weight) * error_[e.to];
            }
            worth_[u] = base_[u] + held;
            error_[u] = error + static_cast<double>(edges_[u].size() + 1) * kUnitRounding * size;
            known_[u] = 1;
        } else {
            classify(comp);
            if (comp.chains) {
                value_by_chain_weights(comp, u);
            } else {
                if (!comp.prepared) prepare(comp);
                double left_out = 0;
                worth_[u] = value_in_component(u, left_out);
                error_[u] = left_out + 8 * static_cast<double>(comp.members.size() + 1) * kUnitRounding * comp.bound[position_[u]];
                known_[u] = 1;
            }
        }
        todo.pop_back();
    }
}

// Decides, once per group, between walking it and weighting it: the group's shape is looked up
// among the shapes seen lately, and its chain weights are computed when it is new.
void HoldingWeb::classify(Component& comp) {
    if (comp.classified) return;
    comp.classified = true;
    const std::uint32_t id = component_[comp.members.front()];
    comp.shape = std::make_unique<GroupShape>();
    GroupShape& shape = *comp.shape;
    const std::size_t n = comp.members.size();
    shape.degree.reserve(n);
    shape.first.reserve(n + 1);
    std::uint64_t hash = n;
    for (std::uint32_t m : comp.members) {
        shape.degree.push_back(static_cast<std::uint32_t>(edges_[m].size()));
        shape.first.push_back(static_cast<std::uint32_t>(shape.to.size()));
        hash = mix(hash, edges_[m].size());
        for (const Edge& e : edges_[m]) {
            if (component_[e.to] != id) continue;
            shape.to.push_back(position_[e.to]);
            shape.weight.push_back(e.weight);
            hash = mix(mix(hash, position_[e.to]), std::bit_cast<std::uint64_t>(e.weight));
        }
    }
    shape.first.push_back(static_cast<std::uint32_t>(shape.to.size()));
    shape.hash = hash;
    // Most groups are two or three companies with a few chains: walked without a look-up. The
    // others are looked up by shape, whose entry says whether they are walked.
    constexpr std::size_t kFewMembers = 4;
    constexpr std::uint64_t kSmallWork = 4096;
    if (n <= kFewMembers) {
        bool small = true;
        for (std::uint32_t r = 0; r < n && small; ++r) small = exhaustive_work(shape, r, kSmallWork) <= kSmallWork;
        if (small) return;
    }
    std::shared_ptr<const ChainWeights> chains = chain_weights_cache().get(shape);
    if (chains->walked) return;
    if (chains->threshold > coarsest_threshold_) {
        coarsest_threshold_ = chains->threshold;
        coarsened_group_size_ = n;
    }
    comp.chains = std::move(chains);
}

// One member of a weighted group: the members' own worth (base plus holdings outside the
// group, in the order added; worked out once per base for the whole group) times the member's
// row of chain weights. The bound adds what the chains left out (E times the bound of each end
// member's worth), the error carried in from outside, and the rounding of the sums.
void HoldingWeb::value_by_chain_weights(Component& comp, std::uint32_t member) {
    const ChainWeights& c = *comp.chains;
    const std::size_t n = comp.members.size();
    if (!comp.own_known || !comp.own_stale.empty()) {
        const std::uint32_t id = component_[comp.members.front()];
        if (!comp.own_known) {
            comp.own.resize(n);
            comp.own_error.resize(n);
            comp.own_stale.clear();
            for (std::size_t j = 0; j < n; ++j) comp.own_stale.push_back(static_cast<std::uint32_t>(j));
        }
        for (const std::uint32_t j : comp.own_stale) {
            const std::uint32_t m = comp.members[j];
            double held = 0, error = 0;
            for (const Edge& e : edges_[m]) {
                if (component_[e.to] == id) continue;
                held += e.weight * worth_[e.to];
                error += std::fabs(e.weight) * error_[e.to];
            }
            comp.own[j] = base_[m] + held;
            comp.own_error[j] = error + static_cast<double>(edges_[m].size() + 1) * kUnitRounding * std::fabs(comp.own[j]);
        }
        comp.own_known = true;
        comp.own_stale.clear();
    }
    const bool left_out = !c.exact && track_bounds_;
    if (left_out && !comp.prepared) prepare(comp);
    const double rounding = static_cast<double>(2 * n + 8) * kUnitRounding + c.rounding;
    const std::size_t r = position_[member];
    double worth = 0, size = 0, error = 0;
    for (std::uint32_t k = c.m.first[r]; k < c.m.first[r + 1]; ++k) {
        const std::uint32_t j = c.m.to[k];
        const double term = c.m.weight[k] * comp.own[j];
        worth += term;
        size += std::fabs(term);
        error += std::fabs(c.m.weight[k]) * comp.own_error[j];
    }
    if (left_out) {
        for (std::uint32_t k = c.e.first[r]; k < c.e.first[r + 1]; ++k) error += c.e.weight[k] * comp.bound[c.e.to[k]];
    }
    worth_[member] = worth;
    error_[member] = error + rounding * size;
    known_[member] = 1;
}

// A bound of |worth| for each member whatever chain leads to it: each member starts from its
// own value plus its holdings outside the group, and its holdings inside the group add the
// bound of the member held.
void HoldingWeb::prepare(Component& comp) {
    const std::size_t n = comp.members.size();
    const std::uint32_t id = component_[comp.members.front()];
    std::vector<double> own(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t m = comp.members[i];
        double a = std::fabs(base_[m]);
        for (const Edge& e : edges_[m])
            if (component_[e.to] != id) a += std::fabs(e.weight) * std::fabs(worth_[e.to]);
        own[i] = a;
    }
    comp.bound = chain_bound(*comp.shape, std::move(own));
    comp.prepared = true;
}

// Values a member of a small group of mutual holders by following its simple chains inside
// the group. A walk that looks at more than kWorkBudget holdings is abandoned and started again
// with a threshold kTightening times coarser, and the last attempt only values the member's
// direct holdings (their own chains cut short); a group is only walked when every member's
// chains fit the budget, so the first attempt always stands. Each accepted walk has one
// threshold throughout, so no branch is favoured over its siblings.
double HoldingWeb::value_in_component(std::uint32_t root, double& left_out) {
    double tolerance = current_tolerance();
    double worth = 0;
    walk_lo_[root] = -HUGE_VAL;
    walk_hi_[root] = HUGE_VAL;
    for (int attempt = 1;; ++attempt, tolerance *= kTightening) {
        left_out = 0;
        if (walk(root, tolerance, attempt == kMaxAttempts, worth, left_out)) break;
        // A walk that ran out of budget depends on the tolerance in ways not tracked.
        walk_lo_[root] = HUGE_VAL;
        walk_hi_[root] = -HUGE_VAL;
    }
    walked_.push_back(root);
    lo_max_ = std::max(lo_max_, walk_lo_[root]);
    hi_min_ = std::min(hi_min_, walk_hi_[root]);
    return worth;
}

// One walk from root: a branch whose weight times the bound of its worth is at most the
// tolerance is left out (its weight times that bound added to left_out), except the root's
// direct holdings, which are always followed. Returns false when the budget ran out (unless
// direct_only, which needs none).
bool HoldingWeb::walk(std::uint32_t root, double tolerance, bool direct_only, double& worth, double& left_out) {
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
                left_out += std::fabs(f.weight * e.weight) * error_[e.to];
                continue;
            }
            if (on_path_[e.to]) continue;
            const double weight = f.weight * e.weight;
            if (frames.size() > 1) {
                const double reach = std::fabs(weight) * comp.bound[position_[e.to]];
                if (!direct_only && reach == reach) {  // the range of tolerances that prune alike
                    if (reach > tolerance) walk_hi_[root] = std::min(walk_hi_[root], reach);
                    else walk_lo_[root] = std::max(walk_lo_[root], reach);
                }
                if (direct_only || !(reach > tolerance)) {
                    left_out += reach;
                    continue;
                }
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
