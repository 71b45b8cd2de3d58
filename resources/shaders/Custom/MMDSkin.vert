// Skinned models: poses each vertex on the GPU. The vertex's rest position (aRest, in the model
// object's space) first moves by the delta of its morph (aMorph.xyz) times the weight of the
// active morph whose key (_VMorphs[i].y) equals the vertex's key (aMorph.w); then each of its
// bones (aBones, weights aWeights) places it at _BonePos + _BoneRot applied to it, where a
// bone's position already holds its rotated offset (minus its rest position), so a bone at rest
// leaves the vertex where it is. _ObjectToWorld takes the pose to world space. A draw without
// skinning data (_Skinned 0) is drawn as the common vertex stage draws it.
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aRest;
layout(location = 4) in vec4 aBones;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in vec4 aMorph;

const int kMaxBones = 64;
const int kMaxMorphs = 32;

uniform mat4 _MVP;
uniform mat4 _ObjectToWorld;
uniform int _Skinned;
uniform vec4 _BonePos[kMaxBones];
uniform vec4 _BoneRot[kMaxBones];  // quaternions x, y, z, w
uniform vec4 _VMorphs[kMaxMorphs];  // x weight, y key
uniform vec4 _VMorphsCount;         // x active entries of _VMorphs

out vec2 vUv;
out vec4 vColor;
out vec2 vWorld;

vec3 Rotate(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }

vec3 Pose(vec3 rest) {
    vec3 p = rest;
    int morphs = min(int(_VMorphsCount.x + 0.5), kMaxMorphs);
    for (int i = 0; i < morphs; ++i)
        if (abs(_VMorphs[i].y - aMorph.w) < 0.5) p += aMorph.xyz * _VMorphs[i].x;
    float total = aWeights.x + aWeights.y + aWeights.z + aWeights.w;
    if (total <= 0.0) return p;
    vec3 posed = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        int bone = clamp(int(aBones[k] + 0.5), 0, kMaxBones - 1);
        posed += aWeights[k] * (_BonePos[bone].xyz + Rotate(_BoneRot[bone], p));
    }
    return posed / total;
}

void main() {
    vUv = aUv;
    vColor = aColor;
    vec3 world = aPos;
    if (_Skinned != 0) world = (_ObjectToWorld * vec4(Pose(aRest), 1.0)).xyz;
    vWorld = world.xy;
    gl_Position = _MVP * vec4(world, 1.0);
}
