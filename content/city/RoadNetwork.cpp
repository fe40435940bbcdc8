/*
 * Stores directed graphs as nodes that each hold their outgoing links, with a node known by its
 * position in the vector. AddNode hands out those indices, LinkBoth joins them and the searches
 * return them, so nodes must be added before they are linked. Nothing here removes a node, which
 * keeps indices valid as a graph grows.
 */
#include "content/city/RoadNetwork.h"

#include <bit>
#include <deque>

namespace Content {

int32_t RoadGraph::AddNode(const engine::Vector3& position, int32_t lineCount, float speedLimit) {
    RoadGraphNode n;
    n.position = position;
    n.lineCount = lineCount;
    n.speedLimit = speedLimit;
    nodes.push_back(std::move(n));
    return int32_t(nodes.size()) - 1;
}

// Each direction is tested on its own, so a link that exists one way gains only its partner and
// keeps its own width. Equal or out-of-range indices are ignored.
void RoadGraph::LinkBoth(int32_t a, int32_t b, float spacerLineWidth) {
    if (a == b || a < 0 || b < 0 || a >= int32_t(nodes.size()) || b >= int32_t(nodes.size())) return;
    if (!HasLink(a, b)) nodes[size_t(a)].links.push_back({b, spacerLineWidth});
    if (!HasLink(b, a)) nodes[size_t(b)].links.push_back({a, spacerLineWidth});
}

bool RoadGraph::HasLink(int32_t from, int32_t to) const {
    if (from < 0 || from >= int32_t(nodes.size())) return false;
    for (const RoadGraphLink& l : nodes[size_t(from)].links)
        if (l.target == to) return true;
    return false;
}

int32_t RoadGraph::LinkCount() const {
    int32_t n = 0;
    for (const RoadGraphNode& node : nodes) n += int32_t(node.links.size());
    return n;
}

int32_t RoadGraph::NearestNode(const engine::Vector3& point) const {
    int32_t best = -1;
    float bestD = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const float dx = nodes[i].position.x - point.x, dz = nodes[i].position.z - point.z;
        const float d = dx * dx + dz * dz;
        // The strict comparison leaves a tie with the lower index; best < 0 lets the first node in
        // at whatever distance.
        if (best < 0 || d < bestD) {
            best = int32_t(i);
            bestD = d;
        }
    }
    return best;
}

std::vector<int32_t> RoadGraph::Reachable(int32_t start) const {
    std::vector<int32_t> out;
    if (start < 0 || start >= int32_t(nodes.size())) return out;
    std::vector<bool> seen(nodes.size(), false);
    std::deque<int32_t> open{start};
    seen[size_t(start)] = true;
    while (!open.empty()) {
        const int32_t n = open.front();
        open.pop_front();
        out.push_back(n);
        for (const RoadGraphLink& l : nodes[size_t(n)].links)
            if (l.target >= 0 && l.target < int32_t(nodes.size()) && !seen[size_t(l.target)]) {
                // Marked when queued, not when taken out, so a node reached by two routes is
                // listed once.
                seen[size_t(l.target)] = true;
                open.push_back(l.target);
            }
    }
    return out;
}

engine::Vector3 ArmDirection(Arm a) {
    switch (a) {
        case Arm::North: return {0, 0, 1};
        case Arm::East: return {1, 0, 0};
        case Arm::South: return {0, 0, -1};
        case Arm::West: return {-1, 0, 0};
    }
    return {};
}

int32_t RoadJunction::ArmCount() const { return std::popcount(arms); }

}  // namespace Content
