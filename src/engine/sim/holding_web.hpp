// A weighted web of cross-holdings, valued along chains that never return to a company.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mg {

/// Nodes worth `base` on their own plus, per holding in the order added, weight × the held
/// node's worth, where a node already on the chain from the outermost question counts 0.
/// Both total assets (holder → held) and look-through ownership (held → holder) are this sum.
///
/// The groups of mutual holders (strongly connected components) are found once. A node in
/// another group than the chain's last node cannot reach back into the chain, so its worth is
/// the same on every chain and is computed once, groups in reverse topological order. Only
/// inside a group are simple chains followed one by one, dropping a branch whose weight times
/// a bound of its worth is within the tolerance.
class HoldingWeb {
public:
    /// Pruning threshold relative to the sum of every node's |base|: far below one yen per 10^12 yen.
    static constexpr double kRelativeTolerance = 1e-17;
    /// Holdings one walk inside a group may look at before it starts again with a coarser
    /// threshold (kTightening times the last); the last of kMaxAttempts walks stops at the
    /// member's direct holdings. See value_in_component().
    static constexpr std::uint64_t kWorkBudget = 1u << 16;
    static constexpr double kTightening = 64.0;
    static constexpr int kMaxAttempts = 8;

    /// A web of nodes worth base[i] on their own, without holdings yet.
    explicit HoldingWeb(std::vector<double> base);

    /// Adds a holding from `from` in `to` of the given weight; a node's holdings are summed in
    /// the order added. A node holding itself adds nothing.
    void add_edge(std::size_t from, std::size_t to, double weight);

    /// The node's worth along every chain from it. Holdings may not be added after the first call.
    double value(std::size_t node);

    std::size_t size() const { return base_.size(); }

private:
    struct Edge {
        std::uint32_t to;
        double weight;
    };
    struct Component {
        std::vector<std::uint32_t> members;
        std::vector<std::uint32_t> outside;  // nodes outside held by members, for dependency order
        std::vector<double> bound;           // per member (by position), |worth| ≤ bound
        bool prepared = false;
    };
    static constexpr std::uint32_t kUnvisited = UINT32_MAX;

    void discover(std::uint32_t start);
    void ensure(std::uint32_t node);
    void prepare(Component& comp);
    double value_in_component(std::uint32_t root);
    bool walk(std::uint32_t root, double tolerance, bool direct_only, double& worth);

    std::vector<double> base_;
    std::vector<std::vector<Edge>> edges_;
    double tolerance_ = 0;

    // Tarjan's bookkeeping; component_ of a node is kUnvisited until its group is known.
    std::vector<std::uint32_t> index_, low_, component_, position_;
    std::vector<char> on_stack_;
    std::uint32_t next_index_ = 0;
    std::vector<Component> components_;

    std::vector<double> worth_;
    std::vector<char> known_;
    std::vector<char> on_path_;
};

}  // namespace mg
