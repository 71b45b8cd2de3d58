// The vertex stage of every shader without its own .vert: positions through _MVP (world to
// clip for cameras, pixels to clip for overlays, identity for effect passes).
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 _MVP;
out vec2 vUv;
out vec4 vColor;
out vec2 vWorld;  // the vertex's xy, where clip rectangles are given

void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPos.xy;
    gl_Position = _MVP * vec4(aPos, 1.0);
}
