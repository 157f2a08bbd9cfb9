// A weighted web of cross-holdings, valued along chains that never return to a company.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mg {

/// A node's worth and a bound on how far it may lie from the sum over every chain (what
/// pruning left out, plus rounding); the bound is 0 wherever every chain was followed.
struct WebValue {
    double worth = 0;
    double bound = 0;
};

/// Chain weights of one group of mutual holders, shared by every web of the same shape.
struct ChainWeights;
/// The holdings among the members of one group of mutual holders, packed member by member.
struct GroupShape;

/// Nodes worth `base` on their own plus, per holding in the order added, weight × the held
/// node's worth, where a node already on the chain from the outermost question counts 0.
/// Both total assets (holder → held) and look-through ownership (held → holder) are this sum.
///
/// The groups of mutual holders (strongly connected components) are found once. A node in
/// another group than the chain's last node cannot reach back into the chain, so its worth is
/// the same on every chain and is computed once, groups in reverse topological order; a lone
/// node is its base plus its holdings in the order added.
///
/// Inside a group the worth of member r is linear in the members' own worth (base plus the
/// holdings outside the group): worth(r) = Σ_j M[r][j] · own(j), M[r][j] being the summed
/// weight of the simple chains from r to j. Two ways to value a group, chosen by its shape (the
/// members, their numbers of holdings and the weights of the holdings among them):
///
/// - A small group, every member's chains fully walked within kWorkBudget, is walked chain by
///   chain at every question exactly as the game always has: same terms, same order, same bits
///   (the walk's own pruning stays, and its first attempt always fits the budget).
/// - A larger group gets its chain weights M once per shape, cached by that shape (not by a
///   count of changes: a shape seen again finds its weights, a changed one can never find stale
///   ones), and each question is a dot product in member order however often cash changes.
///   M depends on the shape alone, so the answer never depends on which company was asked
///   first nor on what was cached. M sums every simple chain when a search can follow them all
///   within kChainWorkBudget, or, for a group of at most kSubsetMembers, over the subsets of
///   members each chain passes through. Otherwise M leaves out the branches whose weight times
///   the most a chain from their end can gather per unit of own worth is at most a threshold
///   (never a member's direct holdings); the threshold starts coarse and is made finer while
///   the work stays within budget, down to kChainTolerance. The weight left out is kept per
///   end member (E), so what a valuation left out of worth(r) is at most Σ_j E[r][j] · bound(j),
///   bound(j) bounding |worth| along any chain from j.
///
/// value_with_bound() returns that bound plus the rounding of the sums and the error carried in
/// from the groups held; coarsened() tells when a threshold above kChainTolerance was needed.
/// Compared with walking every group at every question, the answers differ only in groups whose
/// chains do not all fit kWorkBudget, where the walk pruned after attempts with coarser
/// thresholds and never knew by how much left out; now the bound says it.
class HoldingWeb {
public:
    /// Pruning threshold of the literal walk, relative to the sum of every node's |base|.
    static constexpr double kRelativeTolerance = 1e-17;
    /// Holdings one literal walk inside a group may look at before it starts again with a
    /// coarser threshold (kTightening times the last); the last of kMaxAttempts walks stops at
    /// the member's direct holdings. Groups valued this way never need a second attempt.
    static constexpr std::uint64_t kWorkBudget = 1u << 16;
    static constexpr double kTightening = 64.0;
    static constexpr int kMaxAttempts = 8;

    /// Chains of a larger group are pruned when weight × (most a chain from their end can
    /// gather per unit of own worth) is at most this; a group's chain weights may look at
    /// kChainWorkBudget holdings before the threshold is made kChainTightening times coarser.
    static constexpr double kChainTolerance = 1e-18;
    static constexpr std::uint64_t kChainWorkBudget = 1u << 16;
    static constexpr double kChainTightening = 16.0;
    /// The threshold of a group so tangled that even a coarse search does not fit the budget:
    /// only every member's direct holdings are followed.
    static constexpr double kDirectOnly = HUGE_VAL;
    /// Groups of at most this many members whose chains do not fit the budget are summed
    /// exactly over subsets of members, when that takes at most kSubsetWorkBudget steps.
    static constexpr std::size_t kSubsetMembers = 16;
    static constexpr std::uint64_t kSubsetWorkBudget = 1u << 25;

    /// A web of nodes worth base[i] on their own, without holdings yet.
    explicit HoldingWeb(std::vector<double> base);
    /// A web that is the part of a larger one a question reaches: the walk's pruning follows the
    /// larger web's sum of every node's |base|, `scale`, so the answers are the larger web's.
    /// Its bases are not changed afterwards.
    HoldingWeb(std::vector<double> base, double scale);
    ~HoldingWeb();
    HoldingWeb(const HoldingWeb&) = delete;
    HoldingWeb& operator=(const HoldingWeb&) = delete;

    /// Adds a holding from `from` in `to` of the given weight; a node's holdings are summed in
    /// the order added. A node holding itself adds nothing.
    void add_edge(std::size_t from, std::size_t to, double weight);

    /// New own values for the same nodes and holdings (cash moved, nothing changed hands).
    /// Worth computed before is forgotten when any base changed; the groups and their chain
    /// weights are kept.
    void set_base(std::vector<double> base);
    /// The same for one node's own value: only the worth of the nodes holding it, directly or
    /// along holdings, is forgotten (and of a walked group whose pruning the new sum of every
    /// node's |base| would change), so the answers are those of a web built anew.
    void set_base(std::size_t node, double base);

    /// The node's worth along every chain from it. Holdings may not be added after the first call.
    double value(std::size_t node);
    /// The same worth with a bound on what pruning and rounding left out.
    WebValue value_with_bound(std::size_t node);

    /// Whether a group valued so far needed a coarser chain threshold than kChainTolerance;
    /// the coarsest threshold used and the size of that group.
    bool coarsened() const { return coarsest_threshold_ > kChainTolerance; }
    double coarsest_threshold() const { return coarsest_threshold_; }
    std::size_t coarsened_group_size() const { return coarsened_group_size_; }

    std::size_t size() const { return base_.size(); }

    /// Drops the chain weights kept for the shapes seen lately (for benchmarks that must not
    /// find a December's shapes already worked out by the December timed before).
    static void forget_chain_weights();

private:
    struct Edge {
        std::uint32_t to;
        double weight;
    };
    struct Component {
        std::vector<std::uint32_t> members;  // ascending node ids
        std::vector<std::uint32_t> outside;  // nodes outside held by members, for dependency order
        std::vector<double> bound;           // per member (by position), |worth| ≤ bound
        bool prepared = false;               // bound computed for the current base
        bool classified = false;
        std::vector<double> own, own_error;  // per member: worth without the group, and its error
        bool own_known = false;              // own computed for the current base, but for
        std::vector<std::uint32_t> own_stale;  // the members (by position) whose own changed since
        std::shared_ptr<const ChainWeights> chains;  // null for a group walked chain by chain
        std::unique_ptr<GroupShape> shape;           // the group's holdings among its members
        std::uint32_t mark = 0;                      // the last invalidation that reached it
    };
    static constexpr std::uint32_t kUnvisited = UINT32_MAX;

    void base_changed();
    void forget_holders_of(std::uint32_t node);
    void settle_tolerance();
    double current_tolerance();
    void recompute_scale();
    void discover(std::uint32_t start);
    void ensure(std::uint32_t node);
    void prepare(Component& comp);
    void classify(Component& comp);
    void value_by_chain_weights(Component& comp, std::uint32_t member);
    double value_in_component(std::uint32_t root, double& left_out);
    bool walk(std::uint32_t root, double tolerance, bool direct_only, double& worth, double& left_out);

    std::vector<double> base_;
    std::vector<std::vector<Edge>> edges_;
    double tolerance_ = 0;

    // Tarjan's bookkeeping; component_ of a node is kUnvisited until its group is known.
    std::vector<std::uint32_t> index_, low_, component_, position_;
    std::vector<char> on_stack_;
    std::uint32_t next_index_ = 0;
    std::vector<Component> components_;

    std::vector<double> worth_;
    std::vector<double> error_;  // bound of |worth − the sum over every chain|
    std::vector<char> known_;
    std::vector<char> on_path_;
    // Who holds each node, for forgetting only what a changed base reaches (made on first need).
    std::vector<std::vector<std::uint32_t>> holders_;
    std::uint32_t invalidation_ = 0;
    // The sum of every |base| behind tolerance_: tolerance_ is that of the current bases unless
    // stale; approx_scale_ follows each change within approx_error_ of the exact sum.
    bool tolerance_stale_ = false;
    bool scale_changed_ = false;
    long double approx_scale_ = 0;
    long double approx_error_ = 0;
    // Nodes valued by a walk, and per node the tolerances for which its walk prunes the same
    // branches: [walk_lo_, walk_hi_); lo_max_/hi_min_ bound them all.
    std::vector<std::uint32_t> walked_;
    std::vector<double> walk_lo_, walk_hi_;
    double lo_max_ = -HUGE_VAL, hi_min_ = HUGE_VAL;
    bool track_bounds_ = false;  // bounds of weighted groups are worked out once asked for
    double coarsest_threshold_ = 0;
    std::size_t coarsened_group_size_ = 0;
};

}  // namespace mg
