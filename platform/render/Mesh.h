// Mesh: vertices (position, uv, colour) and triangles, as mesh filters hand them to mesh
// renderers and skinned models build them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Bounds.h"
#include "platform/render/Color.h"

namespace platform::render {

class Mesh {
public:
    std::string Name;
    std::vector<glm::vec3> Vertices;
    std::vector<glm::vec2> Uv;         // empty or one per vertex
    std::vector<Color32> Colors;       // empty (white) or one per vertex
    std::vector<std::uint32_t> Triangles;  // three indices per triangle
    // Skinning (empty, or one per vertex each): bone buffer indices and weights of up to four
    // bones, and a vertex-morph delta (xyz) with the key (w) of the morph it follows. A mesh
    // with bone weights draws with the skinning data of its vertices (SkinStream).
    std::vector<glm::vec4> BoneIndices;
    std::vector<glm::vec4> BoneWeights;
    std::vector<glm::vec4> MorphDeltas;

    bool IsSkinned() const { return !BoneWeights.empty(); }

    void Clear();
    // Bounds of the vertices; zero-sized at the origin for an empty mesh.
    render::Bounds Bounds() const;
    // Counts agree and every index names a vertex.
    bool IsValid() const;
};

}  // namespace platform::render
