// Camera effect: _Overlay (texture coordinates through the 2 x 2 matrix _UV_Transform) over
// the image, by _Intensity, one pass per blend mode: 0 additive, 1 screen, 2 multiply,
// 3 overlay, 4 alpha blend.
uniform sampler2D _Overlay;
uniform float _Intensity;
uniform vec4 _UV_Transform;

void main() {
    vec4 c = texture(_MainTex, vUv);
    vec2 uv = vec2(dot(vUv, _UV_Transform.xy), dot(vUv, _UV_Transform.zw));
    vec4 o = texture(_Overlay, uv);
    vec3 rgb;
    if (_Pass == 0) {
        rgb = c.rgb + o.rgb * _Intensity;
    } else if (_Pass == 1) {
        rgb = 1.0 - (1.0 - c.rgb) * (1.0 - o.rgb * _Intensity);
    } else if (_Pass == 2) {
        rgb = c.rgb * o.rgb * _Intensity;
    } else if (_Pass == 3) {
        vec3 high = step(0.5, c.rgb);
        vec3 blended = high * (1.0 - (1.0 - 2.0 * (c.rgb - 0.5)) * (1.0 - o.rgb)) + (1.0 - high) * (2.0 * c.rgb * o.rgb);
        rgb = mix(c.rgb, blended, _Intensity);
    } else {
        rgb = mix(c.rgb, o.rgb, o.a * _Intensity);
    }
    fragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
