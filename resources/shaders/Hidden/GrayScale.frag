// Camera effect: the image in grey, the ramp shifted by _RampOffset.
uniform float _RampOffset;

void main() {
    vec4 c = texture(_MainTex, vUv);
    fragColor = vec4(vec3(clamp(Luminance(c.rgb) + _RampOffset, 0.0, 1.0)), c.a);
}
