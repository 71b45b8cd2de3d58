#version 330 core
// Put before every fragment shader: the inputs of Common.vert, the uniforms the backend sets
// for every draw, the clip test and shared helpers.
in vec2 vUv;
in vec4 vColor;
in vec2 vWorld;
out vec4 fragColor;

uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;  // 1 / width, 1 / height, width, height
uniform vec4 _ScreenParams;       // target width, height in pixels, and their inverses
uniform int _Pass;                // the pass of a multi-pass shader
uniform int _UseClipRect;
uniform vec4 _ClipRect;           // xMin, yMin, xMax, yMax in the vertices' plane

void Clip() {
    if (_UseClipRect != 0 &&
        (vWorld.x < _ClipRect.x || vWorld.y < _ClipRect.y || vWorld.x > _ClipRect.z || vWorld.y > _ClipRect.w))
        discard;
}

float Luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec3 SepiaTone(vec3 c) { return clamp(vec3(0.191, -0.054, -0.221) + Luminance(c), 0.0, 1.0); }
