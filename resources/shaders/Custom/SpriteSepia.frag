// A sprite drawn in sepia tone, its alpha kept.
uniform vec4 _Color;

void main() {
    Clip();
    vec4 c = texture(_MainTex, vUv) * vColor * _Color;
    fragColor = vec4(SepiaTone(c.rgb), c.a);
}
