// A sprite drawn in grey: the luminance of its colour, its alpha kept.
uniform vec4 _Color;

void main() {
    Clip();
    vec4 c = texture(_MainTex, vUv) * vColor * _Color;
    fragColor = vec4(vec3(Luminance(c.rgb)), c.a);
}
