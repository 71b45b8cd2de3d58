// A scrolling, repeating texture. _Offset (xy) moves it, _Scale (xy) repeats it, and
// _Perspective narrows it towards one edge: x and z are the horizontal extents at the
// bottom and top rows, y and w the vertical extents at the left and right columns (1 each:
// a flat plane).
uniform vec4 _Color;
uniform vec4 _Offset;
uniform vec4 _Scale;
uniform vec4 _Perspective;

void main() {
    Clip();
    vec2 c = vUv - 0.5;
    float sx = max(mix(_Perspective.x, _Perspective.z, vUv.y), 0.001);
    float sy = max(mix(_Perspective.y, _Perspective.w, vUv.x), 0.001);
    vec2 uv = (vec2(c.x / sx, c.y / sy) + 0.5) * _Scale.xy + _Offset.xy;
    fragColor = texture(_MainTex, fract(uv)) * vColor * _Color;
}
