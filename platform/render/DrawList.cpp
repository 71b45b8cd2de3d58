/*
 * Fills, reads and sorts the frame's draw commands. All geometry goes into two shared arrays, and
 * a command finds its part through the ranges that AddGeometry writes and VerticesOf and IndicesOf
 * read back. DrawSink::Add stores the geometry first, then files the command under its camera or
 * among the overlays with its insertion number. SortDraws later uses that number as the last
 * tie-breaker.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

// Leaves ScreenWidth, ScreenHeight and Frame as they were.
void DrawList::Clear() {
    Cameras.clear();
    Overlays.clear();
    Vertices.clear();
    Indices.clear();
}

void DrawList::AddGeometry(DrawCmd& cmd, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) {
    // The starts must be read before the inserts below. With 4 vertices and 6 indices stored, a
    // new quad gets FirstVertex 4 and FirstIndex 6, while its own indices stay 0 to 3.
    cmd.FirstVertex = static_cast<std::uint32_t>(Vertices.size());
    cmd.VertexCount = static_cast<std::uint32_t>(vertices.size());
    cmd.FirstIndex = static_cast<std::uint32_t>(Indices.size());
    cmd.IndexCount = static_cast<std::uint32_t>(indices.size());
    Vertices.insert(Vertices.end(), vertices.begin(), vertices.end());
    Indices.insert(Indices.end(), indices.begin(), indices.end());
}

std::span<const Vertex> DrawList::VerticesOf(const DrawCmd& cmd) const {
    // The sum is widened to size_t, so two large 32-bit values do not wrap past the check on a
    // 64-bit build. A stale range yields an empty span.
    if (static_cast<std::size_t>(cmd.FirstVertex) + cmd.VertexCount > Vertices.size()) return {};
    return std::span<const Vertex>(Vertices).subspan(cmd.FirstVertex, cmd.VertexCount);
}

std::span<const std::uint32_t> DrawList::IndicesOf(const DrawCmd& cmd) const {
    if (static_cast<std::size_t>(cmd.FirstIndex) + cmd.IndexCount > Indices.size()) return {};
    return std::span<const std::uint32_t>(Indices).subspan(cmd.FirstIndex, cmd.IndexCount);
}

const CameraPass* DrawList::FindCamera(std::string_view name) const {
    // The first match wins when names repeat. The pointer goes into the vector, so it lasts only
    // until Cameras is changed.
    for (const auto& c : Cameras)
        if (c.Name == name) return &c;
    return nullptr;
}

std::vector<std::string> DrawList::DrawNames(std::string_view camera) const {
    std::vector<std::string> out;
    if (const CameraPass* c = FindCamera(camera))
        for (const auto& d : c->Draws) out.push_back(d.Name);
    return out;
}

const DrawCmd* DrawList::FindDraw(std::string_view objectName) const {
    for (const auto& c : Cameras)
        for (const auto& d : c.Draws)
            if (d.Name == objectName) return &d;
    for (const auto& d : Overlays)
        if (d.Name == objectName) return &d;
    return nullptr;
}

std::size_t DrawList::DrawCount() const {
    std::size_t n = Overlays.size();
    for (const auto& c : Cameras) n += c.Draws.size();
    return n;
}

void SortDraws(std::vector<DrawCmd>& draws) {
    // NaN keys would break the ordering std::sort needs (and can make it read out of
    // range); such a command sorts as if at distance 0.
    for (auto& d : draws)
        if (std::isnan(d.Key.Distance)) d.Key.Distance = 0;
    const auto before = [](const DrawCmd& a, const DrawCmd& b) {
        if (a.Key.SortingOrder != b.Key.SortingOrder) return a.Key.SortingOrder < b.Key.SortingOrder;
        // The comparison is reversed to draw far commands first: distance 10 comes before distance
        // 5.
        if (a.Key.Distance != b.Key.Distance) return a.Key.Distance > b.Key.Distance;
        if (a.Key.Hierarchy != b.Key.Hierarchy) return a.Key.Hierarchy < b.Key.Hierarchy;
        // std::sort is not stable, so distinct sequence numbers are what keep equal commands in
        // insertion order.
        return a.Key.Sequence < b.Key.Sequence;
    };
    // Often already in order (one canvas's draws); the check is cheaper than moving them.
    if (!std::is_sorted(draws.begin(), draws.end(), before)) std::sort(draws.begin(), draws.end(), before);
}

const CameraPass* DrawSink::Camera() const {
    // An index past the end counts as no camera, so Add then files the command as an overlay.
    if (m_camera < 0 || static_cast<std::size_t>(m_camera) >= m_list.Cameras.size()) return nullptr;
    return &m_list.Cameras[static_cast<std::size_t>(m_camera)];
}

void DrawSink::Add(DrawCmd cmd, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) {
    m_list.AddGeometry(cmd, vertices, indices);
    if (const CameraPass* pass = Camera()) {
        CameraPass& p = m_list.Cameras[static_cast<std::size_t>(m_camera)];
        cmd.Camera = m_camera;
        // With effects the draws must land in the offscreen image that the passes read, so it
        // takes precedence over the camera's target.
        cmd.Target = pass->Image ? pass->Image : pass->Target;
        cmd.Key.Sequence = static_cast<int>(p.Draws.size());
        p.Draws.push_back(std::move(cmd));
    } else {
        cmd.Camera = -1;
        cmd.Target = nullptr;
        cmd.Key.Sequence = static_cast<int>(m_list.Overlays.size());
        m_list.Overlays.push_back(std::move(cmd));
    }
}

}  // namespace platform::render
